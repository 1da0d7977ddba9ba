#include "sim/office/TaskPanes.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/Ui.h"
#include "sim/office/InprocServer.h"
#include "sim/office/OfficeError.h"
#include "sim/ui/UserControlImpl.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"

namespace sim::office {

using namespace platform::office;
namespace ol = platform::outlook;
using platform::ObjectRef;

namespace {

const char* DockText(MsoCTPDockPosition p) {
  switch (p) {
    case msoCTPDockPositionLeft: return "left";
    case msoCTPDockPositionTop: return "top";
    case msoCTPDockPositionRight: return "right";
    case msoCTPDockPositionBottom: return "bottom";
    case msoCTPDockPositionFloating: return "floating";
  }
  return "?";
}

// The panes that are not deleted, for scripts that act on the active item window's pane.
std::vector<std::weak_ptr<CustomTaskPaneImpl>>& LivePanes() {
  static std::vector<std::weak_ptr<CustomTaskPaneImpl>> panes;
  return panes;
}

// The surface of the control a pane hosts, when the control draws on one.
std::shared_ptr<sim::ui::UserControlImpl> SurfaceOf(const ObjectRef& control) {
  auto activeX = std::dynamic_pointer_cast<platform::ui::ActiveXControl>(control);
  if (!activeX) return nullptr;
  return std::dynamic_pointer_cast<sim::ui::UserControlImpl>(activeX->HostedSurface());
}

// "pane": the control of the shown task pane of the active item window.
std::shared_ptr<sim::ui::Surface> ActivePaneSurface() {
  std::shared_ptr<CustomTaskPaneImpl> found;
  for (auto& weak : LivePanes()) {
    auto pane = weak.lock();
    if (!pane || !pane->InActiveInspector()) continue;
    if (!found || (pane->Visible() && !found->Visible())) found = pane;
  }
  if (!found) throw std::runtime_error("the active item window has no task pane");
  auto surface = SurfaceOf(found->ContentControl());
  if (!surface) throw std::runtime_error("the task pane \"" + found->Title() + "\" hosts no control with a surface");
  return surface;
}

const bool kPaneResolver = [] {
  sim::ui::RegisterSurfaceResolver("pane", [](const std::string& rest) -> std::shared_ptr<sim::ui::Surface> {
    if (!rest.empty()) throw std::runtime_error("write pane.CONTROL: a task pane has no pages");
    return ActivePaneSurface();
  });
  return true;
}();

}  // namespace

CustomTaskPaneImpl::CustomTaskPaneImpl(std::string title, ObjectRef window, ObjectRef control,
                                       std::weak_ptr<ol::Application> app)
    : title_(std::move(title)), window_(window), control_(std::move(control)), app_(std::move(app)) {}

bool CustomTaskPaneImpl::InActiveInspector() const {
  auto app = app_.lock();
  auto window = window_.lock();
  return !deleted_ && app && window && app->ActiveInspector() == window;
}

void CustomTaskPaneImpl::SiteControl() {
  (void)kPaneResolver;
  LivePanes().push_back(shared_from_this());
  auto surface = SurfaceOf(control_);
  if (!surface) return;
  std::weak_ptr<platform::IDispatch> window = window_;
  surface->Site("task pane \"" + title_ + "\" of " + WindowText(), [window] {
    auto w = window.lock();
    if (auto i = std::dynamic_pointer_cast<ol::Inspector>(w)) i->Activate();
    if (auto e = std::dynamic_pointer_cast<ol::Explorer>(w)) e->Activate();
  });
}

void CustomTaskPaneImpl::Attach() {
  std::weak_ptr<CustomTaskPaneImpl> weak = shared_from_this();
  auto onClose = [weak] {
    if (auto pane = weak.lock()) pane->Delete();
  };
  auto window = window_.lock();
  if (auto e = std::dynamic_pointer_cast<ol::Explorer>(window)) windowClose_ = e->CloseEvent.Connect(onClose);
  if (auto i = std::dynamic_pointer_cast<ol::Inspector>(window)) windowClose_ = i->CloseEvent.Connect(onClose);
}

void CustomTaskPaneImpl::RequireLive() const {
  if (deleted_) RaiseFailed("The custom task pane has been deleted.");
}

std::string CustomTaskPaneImpl::WindowText() const {
  auto window = window_.lock();
  if (auto e = std::dynamic_pointer_cast<ol::Explorer>(window)) return "\"" + e->Caption() + "\"";
  if (auto i = std::dynamic_pointer_cast<ol::Inspector>(window)) return "\"" + i->Caption() + "\"";
  return "a closed window";
}

std::string CustomTaskPaneImpl::Title() const {
  RequireLive();
  return title_;
}

ObjectRef CustomTaskPaneImpl::Window() const {
  RequireLive();
  return window_.lock();
}

ObjectRef CustomTaskPaneImpl::ContentControl() const {
  RequireLive();
  return control_;
}

bool CustomTaskPaneImpl::Visible() const {
  RequireLive();
  return visible_;
}

void CustomTaskPaneImpl::SetVisible(bool v) {
  RequireLive();
  if (v == visible_) return;
  visible_ = v;
  if (auto surface = SurfaceOf(control_)) surface->SetShown(v);
  if (v)
    sim::Sandbox::Transcript("Outlook: task pane \"" + title_ + "\" shown, docked " + DockText(dock_) + ", in " +
                             WindowText());
  else
    sim::Sandbox::Transcript("Outlook: task pane \"" + title_ + "\" hidden in " + WindowText());
  auto keep = shared_from_this();
  VisibleStateChange.Fire(keep);
}

MsoCTPDockPosition CustomTaskPaneImpl::DockPosition() const {
  RequireLive();
  return dock_;
}

void CustomTaskPaneImpl::SetDockPosition(MsoCTPDockPosition v) {
  RequireLive();
  if (v < msoCTPDockPositionLeft || v > msoCTPDockPositionFloating) RaiseInvalidArgument();
  if (v == dock_) return;
  dock_ = v;
  auto keep = shared_from_this();
  DockPositionStateChange.Fire(keep);
}

MsoCTPDockPositionRestrict CustomTaskPaneImpl::DockPositionRestrict() const {
  RequireLive();
  return restrict_;
}

void CustomTaskPaneImpl::SetDockPositionRestrict(MsoCTPDockPositionRestrict v) {
  RequireLive();
  if (v < msoCTPDockPositionRestrictNone || v > msoCTPDockPositionRestrictNoVertical) RaiseInvalidArgument();
  restrict_ = v;
}

int32_t CustomTaskPaneImpl::Width() const {
  RequireLive();
  return width_;
}

void CustomTaskPaneImpl::SetWidth(int32_t v) {
  RequireLive();
  if (v < 0) RaiseInvalidArgument();
  width_ = v;
}

int32_t CustomTaskPaneImpl::Height() const {
  RequireLive();
  return height_;
}

void CustomTaskPaneImpl::SetHeight(int32_t v) {
  RequireLive();
  if (v < 0) RaiseInvalidArgument();
  height_ = v;
}

void CustomTaskPaneImpl::Delete() {
  if (deleted_) return;
  deleted_ = true;
  visible_ = false;
  if (auto surface = SurfaceOf(control_)) surface->Unsite();
  auto& live = LivePanes();
  live.erase(std::remove_if(live.begin(), live.end(),
                            [this](const std::weak_ptr<CustomTaskPaneImpl>& w) {
                              auto p = w.lock();
                              return !p || p.get() == this;
                            }),
             live.end());
  // Office destroys the hosted control; whoever still holds it keeps only its own reference.
  control_.reset();
  windowClose_.Disconnect();
}

std::shared_ptr<CustomTaskPane> CTPFactoryImpl::CreateCTP(const std::string& progId, const std::string& title,
                                                          const ObjectRef& window) {
  ObjectRef target = window;
  if (!target) {
    auto app = app_.lock();
    target = app ? app->ActiveExplorer() : nullptr;
    if (!target) RaiseFailed("There is no window for the custom task pane.");
  }
  if (!std::dynamic_pointer_cast<ol::Explorer>(target) && !std::dynamic_pointer_cast<ol::Inspector>(target))
    RaiseInvalidArgument();
  ObjectRef control;
  try {
    control = CreateRegisteredObject(progId);
  } catch (const ServerLoadError& e) {
    RaiseFailed("The ActiveX control " + progId + " could not be created: " + e.Reason() + ".");
  }
  auto pane = std::make_shared<CustomTaskPaneImpl>(title, target, control, app_);
  pane->Attach();
  pane->SiteControl();
  return pane;
}

}  // namespace sim::office
