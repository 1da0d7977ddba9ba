#include "sim/ui/WindowManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "sim/ui/FormImpl.h"
#include "sim/windows/TranscriptText.h"

namespace sim::ui {

namespace {

struct Windows {
  ModalStep step;
  std::exception_ptr failure;
  std::vector<std::shared_ptr<FormImpl>> loaded;  // loaded forms keep themselves alive
  std::map<std::intptr_t, std::weak_ptr<FormImpl>> byHandle;
  std::weak_ptr<FormImpl> active;
  std::vector<std::weak_ptr<FormImpl>> activation;  // the order of activation, the last latest
  std::vector<std::weak_ptr<FormImpl>> modal;       // the last is on top
  std::map<std::string, SurfaceResolver> resolvers;
  std::vector<PointerChange> pointers;
  int16_t screenPointer = 0;
  std::intptr_t nextHandle = 0x10010;
  uint64_t showSequence = 0;
};

Windows& W() {
  static Windows* w = new Windows;  // lives to the process's end: forms may unload late
  return *w;
}

void Prune(std::vector<std::weak_ptr<FormImpl>>& list) {
  std::erase_if(list, [](const std::weak_ptr<FormImpl>& f) { return f.expired(); });
}

std::shared_ptr<FormImpl> Active() { return W().active.lock(); }

}  // namespace

void SetModalLoop(ModalStep step) { W().step = std::move(step); }

bool LoopFailurePending() { return static_cast<bool>(W().failure); }

std::exception_ptr TakeLoopFailure() {
  auto f = W().failure;
  W().failure = nullptr;
  return f;
}

std::shared_ptr<FormImpl> FindWindow(const std::string& formName) {
  auto& loaded = W().loaded;
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
    if ((*it)->Name() == formName) return *it;
  return nullptr;
}

std::vector<std::shared_ptr<FormImpl>> OpenWindows() { return W().loaded; }

std::shared_ptr<FormImpl> TopModalWindow() {
  Prune(W().modal);
  return W().modal.empty() ? nullptr : W().modal.back().lock();
}

std::string ModalRefusal() {
  auto top = TopModalWindow();
  if (!top) return {};
  return "the modal window " + top->Name() + " " + sim::Quoted(top->CaptionText()) + " is open";
}

void CancelModal(const std::shared_ptr<FormImpl>& form) {
  const auto open = [&] { return form->IsLoaded() && form->Visible(); };
  try {
    if (!form->PressKey(true) && open() && form->HasCloseBox()) form->CloseByUser();
  } catch (const std::exception&) {
    // A window that refuses input is abandoned below.
  }
  if (open()) form->Destroy(true);
}

bool BelongsToModal(const std::string& windowName, const FormImpl& modal) {
  const auto form = FindWindow(windowName.substr(0, windowName.find('.')));
  return form && (form.get() == &modal || (form->IsLoaded() && form->ShowSequence() > modal.ShowSequence()));
}

std::shared_ptr<FormImpl> ActiveWindow() { return Active(); }

void CloseAllWindows() {
  auto loaded = W().loaded;  // a copy: destroying unregisters
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) (*it)->Destroy(false);
  W().activation.clear();
  W().active.reset();
  W().modal.clear();
}

void RegisterSurfaceResolver(const std::string& head, SurfaceResolver resolver) {
  W().resolvers[head] = std::move(resolver);
}

void UnregisterSurfaceResolver(const std::string& head) { W().resolvers.erase(head); }

std::shared_ptr<Surface> ResolveSurface(const std::string& windowName) {
  const auto dot = windowName.find('.');
  const std::string head = windowName.substr(0, dot);
  if (auto it = W().resolvers.find(head); it != W().resolvers.end()) {
    auto surface = it->second(dot == std::string::npos ? std::string() : windowName.substr(dot + 1));
    if (!surface) throw std::runtime_error("there is no window " + windowName);
    return surface;
  }
  if (auto form = FindWindow(windowName)) return form;
  throw std::runtime_error("no window " + windowName + " is open");
}

const std::vector<PointerChange>& MousePointerChanges() { return W().pointers; }

void ClearMousePointerChanges() { W().pointers.clear(); }

int16_t ScreenMousePointer() { return W().screenPointer; }

void SetScreenMousePointer(int16_t pointer) {
  W().screenPointer = pointer;
  windows::RecordPointer("Screen", pointer);
}

namespace windows {

std::intptr_t Register(const std::shared_ptr<FormImpl>& form) {
  auto& w = W();
  w.loaded.push_back(form);
  const std::intptr_t handle = w.nextHandle;
  w.nextHandle += 4;
  w.byHandle[handle] = form;
  return handle;
}

void Unregister(FormImpl* form) {
  auto& w = W();
  w.byHandle.erase(form->Handle());
  std::erase_if(w.modal, [&](const std::weak_ptr<FormImpl>& f) { return f.expired() || f.lock().get() == form; });
  Deactivated(form);
  // Drop the registry's reference last: it may be the one keeping the form alive.
  std::shared_ptr<FormImpl> keep;
  for (auto it = w.loaded.begin(); it != w.loaded.end(); ++it)
    if (it->get() == form) {
      keep = *it;
      w.loaded.erase(it);
      break;
    }
}

std::shared_ptr<FormImpl> ByHandle(std::intptr_t hwnd) {
  auto it = W().byHandle.find(hwnd);
  return it == W().byHandle.end() ? nullptr : it->second.lock();
}

uint64_t NextShowSequence() { return ++W().showSequence; }

void Activate(const std::shared_ptr<FormImpl>& form) {
  auto& a = W().activation;
  Prune(a);
  auto previous = Active();
  if (previous == form) return;
  std::erase_if(a, [&](const std::weak_ptr<FormImpl>& f) { return f.lock() == form; });
  a.push_back(form);
  W().active = form;
  if (previous) previous->FireDeactivate();
  // A Deactivate handler may have moved the activation on; only the active form hears Activate.
  if (Active() != form) return;
  form->FireActivate();
  // The window's first control in tab order takes the focus when none has it.
  if (Active() == form && form->CanTakeFocus()) form->FocusFirst();
}

void Deactivated(FormImpl* form) {
  auto& a = W().activation;
  Prune(a);
  std::erase_if(a, [&](const std::weak_ptr<FormImpl>& f) { return f.lock().get() == form; });
  if (Active().get() != form) return;
  W().active.reset();
  // The window activated before it, if still shown, becomes active again.
  for (auto it = a.rbegin(); it != a.rend(); ++it) {
    auto next = it->lock();
    if (next && next->Shown()) {
      Activate(next);
      return;
    }
  }
}

void PushModal(const std::shared_ptr<FormImpl>& form) { W().modal.push_back(form); }

void PopModal(FormImpl* form) {
  auto& m = W().modal;
  for (auto it = m.rbegin(); it != m.rend(); ++it)
    if (it->lock().get() == form) {
      m.erase(std::next(it).base());
      return;
    }
}

bool RunStep(bool& noLoop) {
  noLoop = !W().step;
  if (noLoop) return false;
  auto step = W().step;  // the step may replace the hook
  return step();
}

void RecordFailure(std::exception_ptr failure) {
  if (!W().failure) W().failure = std::move(failure);
}

void RecordPointer(const std::string& window, int16_t pointer) { W().pointers.push_back({window, pointer}); }

}  // namespace windows

}  // namespace sim::ui
