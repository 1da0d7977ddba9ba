#include "sim/office/OfficeHost.h"

#include <stdexcept>

#include "platform/Com.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

#include "sim/office/AddinHost.h"
#include "sim/office/ComAddInImpl.h"
#include "sim/office/CommandBarsImpl.h"
#include "sim/office/RegistryText.h"
#include "sim/office/RibbonHost.h"

namespace sim::office {

using namespace platform::office;

namespace {

std::shared_ptr<AddinHost>& Current() {
  static std::shared_ptr<AddinHost> host;
  return host;
}

// The add-ins of an Outlook that has ended are gone with it.
std::shared_ptr<AddinHost> Running() {
  auto& host = Current();
  if (host && host->ShutDown()) host.reset();
  return host;
}

std::string Path(const std::vector<std::string>& captions, size_t upTo) {
  std::string text;
  for (size_t i = 0; i <= upTo && i < captions.size(); ++i) text += (i ? " > " : "") + captions[i];
  return text;
}

}  // namespace

std::shared_ptr<platform::outlook::Application> StartOutlookWithAddins(bool withExplorer) {
  namespace ol = platform::outlook;
  if (Running()) throw std::logic_error("Outlook is already running with its add-ins");
  auto app = platform::CreateObjectAs<ol::Application>("Outlook.Application");
  std::shared_ptr<ol::Explorer> explorer;
  if (withExplorer) explorer = app->Explorers()->Add(app->GetNamespace("MAPI")->GetDefaultFolder(ol::olFolderInbox));
  StartAddins(app);
  // An add-in that called Application.Quit while connecting has ended Outlook: no window shows.
  if (!Running()) return app;
  if (explorer) explorer->Display();
  AddinsStartupComplete();
  return app;
}

void QuitOutlookWithAddins(const std::shared_ptr<platform::outlook::Application>& app) {
  namespace ol = platform::outlook;
  if (!app) return;
  // Windows that refuse to close (a Cancel in their Close event) are closed by Quit.
  for (auto inspectors = app->Inspectors(); inspectors->Count() > 0;) {
    const int32_t before = inspectors->Count();
    inspectors->Item(before)->Close(ol::olDiscard);
    if (inspectors->Count() >= before) break;
  }
  for (auto explorers = app->Explorers(); explorers->Count() > 0;) {
    const int32_t before = explorers->Count();
    explorers->Item(before)->Close();
    if (explorers->Count() >= before) break;
  }
  ShutdownAddins();
  app->Quit();
}

void StartAddins(const std::shared_ptr<platform::outlook::Application>& app) {
  if (Running()) throw std::logic_error("the add-ins of this Outlook are already running");
  auto host = std::make_shared<AddinHost>(app);
  Current() = host;
  host->LoadRegistered();
}

void AddinsStartupComplete() {
  if (auto host = Running()) host->StartupComplete();
}

void ShutdownAddins() {
  if (auto host = Running()) host->Shutdown();
  Current().reset();
}

std::vector<std::shared_ptr<COMAddIn>> ComAddIns() {
  std::vector<std::shared_ptr<COMAddIn>> list;
  if (auto host = Running())
    for (const auto& a : host->AddIns()) list.push_back(a);
  return list;
}

void SetAddinEnabled(const std::string& progId, bool enabled) {
  if (auto host = Running())
    for (const auto& a : host->AddIns())
      if (platform::vb::EqualsText(a->ProgId(), progId)) return a->SetConnect(enabled);
  namespace win = platform::win;
  const std::string key = std::string(kOutlookAddinsKey) + "\\" + progId;
  win::HKEY k;
  if (win::RegOpenKeyEx(win::Hive::CurrentUser, key, win::KEY_READ, k) != win::ERROR_SUCCESS)
    throw std::invalid_argument("no add-in " + progId + " is registered for Outlook");
  win::RegCloseKey(k);
  WriteRegistryDword(win::Hive::CurrentUser, key, "LoadBehavior", enabled ? 3 : 2);
}

void ClickMenu(CommandBars& bars, const std::vector<std::string>& captions) {
  if (captions.empty()) throw std::invalid_argument("no menu caption given");
  auto bar = bars.ActiveMenuBar();
  if (!bar) throw std::invalid_argument("the window has no menu bar");
  std::shared_ptr<CommandBarControls> controls = bar->Controls();
  for (size_t i = 0; i < captions.size(); ++i) {
    std::shared_ptr<CommandBarControl> found;
    for (int32_t k = 1; k <= controls->Count() && !found; ++k) {
      auto c = controls->Item(k);
      if (SameCaption(c->Caption(), captions[i])) found = c;
    }
    if (!found) throw std::invalid_argument("no menu item " + Path(captions, i));
    if (!found->Visible()) throw std::invalid_argument("the menu item " + Path(captions, i) + " is hidden");
    if (!found->Enabled()) throw std::invalid_argument("the menu item " + Path(captions, i) + " is disabled");
    if (i + 1 == captions.size()) {
      if (found->Type() == msoControlPopup) throw std::invalid_argument(Path(captions, i) + " is a menu, not a command");
      found->Execute();
      return;
    }
    auto popup = std::dynamic_pointer_cast<CommandBarPopup>(found);
    if (!popup) throw std::invalid_argument(Path(captions, i) + " is not a menu");
    controls = popup->Controls();
  }
}

void ClickRibbon(const platform::ObjectRef& window, const std::string& controlId) {
  auto host = Running();
  if (!host || !host->Ribbons()) throw std::invalid_argument("this Outlook shows no ribbon customizations");
  host->Ribbons()->Click(window, controlId);
}

bool RibbonShows(const platform::ObjectRef& window, const std::string& controlId) {
  auto host = Running();
  return host && host->Ribbons() && host->Ribbons()->Shows(window, controlId);
}

std::shared_ptr<CommandBars> NewExplorerCommandBars() { return CommandBarsImpl::ForWindow(WindowKind::Explorer); }

std::shared_ptr<CommandBars> NewInspectorCommandBars() { return CommandBarsImpl::ForWindow(WindowKind::Inspector); }

}  // namespace sim::office
