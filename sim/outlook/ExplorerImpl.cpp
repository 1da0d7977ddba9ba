#include "sim/outlook/ExplorerImpl.h"

#include <algorithm>

#include "platform/ComError.h"
#include "sim/office/OfficeHost.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/Sandbox.h"

namespace sim::outlook {

using namespace platform::outlook;

namespace {
std::string PathOf(const std::shared_ptr<MAPIFolder>& f) {
  try {
    return f ? f->FolderPath() : std::string();
  } catch (const platform::ComError&) {
    return {};
  }
}
}  // namespace

ExplorerImpl::ExplorerImpl(std::shared_ptr<Session> session, std::shared_ptr<MAPIFolder> folder)
    : WindowT(0, 0, 1024, 768), session_(std::move(session)), folder_(std::move(folder)) {}

void ExplorerImpl::SetCurrentFolder(const std::shared_ptr<MAPIFolder>& folder) {
  if (closed_) RaiseNotFound();
  if (!folder) RaiseVb(platform::errnum::ObjectNotSet);
  folder->Name();  // a folder that no longer exists cannot be shown
  auto keep = shared_from_this();
  bool cancel = false;
  BeforeFolderSwitch.Fire(folder, cancel);
  if (cancel) return;
  folder_ = folder;
  if (shown_) sim::Sandbox::Transcript("Outlook: explorer shows " + PathOf(folder_));
  FolderSwitch.Fire();
}

std::string ExplorerImpl::Caption() const {
  std::string name;
  try {
    name = folder_ ? folder_->Name() : std::string();
  } catch (const platform::ComError&) {
  }
  return name + " - Microsoft Outlook";
}

void ExplorerImpl::Activate() {
  if (closed_) RaiseNotFound();
  auto keep = shared_from_this();
  auto previous = session_->activeExplorer.lock();
  if (previous.get() == this) return;
  session_->activeExplorer = keep;
  if (previous && !previous->closed_) previous->Deactivate.Fire();
  ActivateEvent.Fire();
}

void ExplorerImpl::Display() {
  if (closed_) RaiseNotFound();
  if (!shown_) {
    shown_ = true;
    sim::Sandbox::Transcript("Outlook: explorer opened " + PathOf(folder_));
  }
  Activate();
}

// A closing window is no longer the active one when its Close event runs: ActiveExplorer then
// gives the most recent other shown explorer, or Nothing when the last one closes (add-ins
// shut down on that).
void ExplorerImpl::Close() {
  if (closed_) return;
  auto keep = shared_from_this();
  auto& list = session_->explorers;
  if (session_->activeExplorer.lock() == keep) {
    session_->activeExplorer.reset();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it != keep && (*it)->shown_ && !(*it)->closed_) {
        session_->activeExplorer = *it;
        break;
      }
  }
  CloseEvent.Fire();
  closed_ = true;
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  if (shown_) sim::Sandbox::Transcript("Outlook: explorer closed " + PathOf(folder_));
}

std::shared_ptr<platform::office::CommandBars> ExplorerImpl::CommandBars() {
  if (!commandBars_) commandBars_ = sim::office::NewExplorerCommandBars();
  return commandBars_;
}

std::shared_ptr<Session> ExplorersImpl::Get() const {
  auto s = session_.lock();
  if (!s) RaiseNotFound();
  return s;
}

int32_t ExplorersImpl::Count() const { return static_cast<int32_t>(Get()->explorers.size()); }

std::shared_ptr<Explorer> ExplorersImpl::Item(int32_t index) const {
  auto s = Get();
  if (index < 1 || static_cast<size_t>(index) > s->explorers.size())
    Raise(olerr::Exception, "Array index out of bounds.");
  return s->explorers[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Explorer> ExplorersImpl::Add(const std::shared_ptr<MAPIFolder>& folder) {
  auto s = Get();
  if (!folder) RaiseVb(platform::errnum::ObjectNotSet);
  folder->Name();
  auto e = std::make_shared<ExplorerImpl>(s, folder);
  s->explorers.push_back(e);
  NewExplorer.Fire(e);
  return e;
}

}  // namespace sim::outlook
