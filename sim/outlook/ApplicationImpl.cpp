#include "sim/outlook/ApplicationImpl.h"

#include "platform/ComError.h"
#include "sim/outlook/ExplorerImpl.h"
#include "sim/outlook/ItemWindowImpl.h"
#include "sim/outlook/Installation.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/NameSpaceImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TextFold.h"

namespace sim::outlook {

using namespace platform::outlook;

namespace {

std::shared_ptr<ApplicationImpl>& Running() {
  static std::shared_ptr<ApplicationImpl> app;
  return app;
}

std::string CurrentRoot() {
  if (!sim::Sandbox::IsOpen() && !sim::Sandbox::OpenFromEnvironment()) return {};
  return sim::Sandbox::Root();
}

}  // namespace

ApplicationImpl::ApplicationImpl(std::string version, std::string sandboxRoot)
    : version_(std::move(version)),
      sandboxRoot_(std::move(sandboxRoot)),
      session_(std::make_shared<sim::outlook::Session>()) {}

std::shared_ptr<NameSpace> ApplicationImpl::GetNamespace(const std::string& type) {
  if (!sim::EqualsNoCase(type, "MAPI"))
    Raise(olerr::InvalidArg, "The namespace \"" + type + "\" is not supported.");
  return Session();
}

std::shared_ptr<NameSpace> ApplicationImpl::Session() {
  if (ended_) RaiseNotFound();
  if (!session_->LoggedOn()) {
    session_->Logon();
    MAPILogonComplete.Fire();
  }
  return session_->NameSpace();
}

std::shared_ptr<platform::outlook::Explorers> ApplicationImpl::Explorers() { return session_->Explorers(); }
std::shared_ptr<platform::outlook::Inspectors> ApplicationImpl::Inspectors() { return session_->Inspectors(); }

std::shared_ptr<Explorer> ApplicationImpl::ActiveExplorer() {
  auto e = session_->activeExplorer.lock();
  return e && !e->Closed() ? e : nullptr;
}

std::shared_ptr<Inspector> ApplicationImpl::ActiveInspector() {
  auto i = session_->activeInspector.lock();
  return i && i->Shown() ? i : nullptr;
}

std::shared_ptr<Item> ApplicationImpl::CreateItem(OlItemType type) {
  session_->Logon();
  auto store = session_->DefaultStore();
  auto folder = store ? store->SpecialFolder(DefaultFolderOfClass(ClassOfItemType(type))) : std::nullopt;
  return NewItem(session_, folder ? store : nullptr, folder.value_or(0), MessageClassOfItemType(type));
}

void ApplicationImpl::Quit() {
  if (ended_) return;
  auto keep = shared_from_this();
  QuitEvent.Fire();
  // Open item windows close without saving, then the explorer windows.
  while (!session_->inspectors.empty()) {
    auto insp = session_->inspectors.back();
    insp->CurrentItem()->Close(olDiscard);
    if (!session_->inspectors.empty() && session_->inspectors.back() == insp) insp->WindowClosed();
  }
  while (!session_->explorers.empty()) session_->explorers.back()->Close();
  session_->Logoff();
  ended_ = true;
  if (Running() == keep) Running().reset();
}

std::shared_ptr<ApplicationImpl> RunningApplication() {
  std::string root = CurrentRoot();
  auto& app = Running();
  if (app && (app->Ended() || app->SandboxRoot() != root)) app.reset();
  if (app) return app;
  if (!root.empty()) {
    sim::MachineRef m;
    if (m && !m->Setting("outlook.version")) SetInstalledVersion(kDefaultOutlookVersion);
  }
  std::string version = InstalledVersion();
  if (version.empty()) RaiseVb(platform::errnum::CantCreateObject);
  app = std::make_shared<ApplicationImpl>(version, root);
  app->GetSession()->SetApplication(app);
  return app;
}

std::shared_ptr<ApplicationImpl> CurrentApplication() {
  auto& app = Running();
  if (app && (app->Ended() || app->SandboxRoot() != CurrentRoot())) app.reset();
  return app;
}

}  // namespace sim::outlook
