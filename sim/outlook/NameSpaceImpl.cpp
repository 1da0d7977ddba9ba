#include "sim/outlook/NameSpaceImpl.h"

#include "platform/ComError.h"
#include "sim/outlook/ApplicationImpl.h"
#include "sim/outlook/FolderImpl.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/Sandbox.h"

namespace sim::outlook {

using namespace platform::outlook;

std::shared_ptr<Session> NameSpaceImpl::Get() const {
  auto s = session_.lock();
  if (!s) RaiseNotFound();
  if (!s->LoggedOn()) s->Logon();
  return s;
}

std::shared_ptr<platform::outlook::Application> NameSpaceImpl::Application() const {
  return Get()->Application();
}

std::shared_ptr<Folders> NameSpaceImpl::Folders() { return std::make_shared<StoreFoldersImpl>(Get()); }

void NameSpaceImpl::AddStore(const std::string& path) { Get()->AddStore(path); }

void NameSpaceImpl::RemoveStore(const std::shared_ptr<MAPIFolder>& folder) {
  auto f = std::dynamic_pointer_cast<FolderImpl>(folder);
  if (!f) RaiseVb(platform::errnum::InvalidProcedureCall);
  f->GetStore()->RequireFolder(f->Id());
  Get()->RemoveStore(f->GetStore());
}

std::shared_ptr<MAPIFolder> NameSpaceImpl::GetDefaultFolder(OlDefaultFolders folder) {
  auto s = Get();
  auto store = s->DefaultStore();
  auto id = store ? store->SpecialFolder(folder) : std::nullopt;
  if (!id) RaiseNotFound();
  return s->Folder(store, *id);
}

std::vector<std::shared_ptr<Store>> NameSpaceImpl::Candidates(const std::string& storeId) const {
  auto s = Get();
  if (!storeId.empty()) {
    auto store = s->StoreOfStoreId(storeId);
    if (!store) RaiseNotFound();
    return {store};
  }
  return s->Stores();
}

std::shared_ptr<Item> NameSpaceImpl::GetItemFromID(const std::string& entryId,
                                                   const std::string& storeId) {
  auto s = Get();
  for (const auto& store : Candidates(storeId))
    if (auto id = store->ItemIdOfEntryId(entryId); id && store->ItemExists(*id))
      return LoadItem(s, store, *id);
  RaiseNotFound();
}

std::shared_ptr<MAPIFolder> NameSpaceImpl::GetFolderFromID(const std::string& entryId,
                                                           const std::string& storeId) {
  auto s = Get();
  for (const auto& store : Candidates(storeId))
    if (auto id = store->FolderIdOfEntryId(entryId); id && store->Folder(*id))
      return s->Folder(store, *id);
  RaiseNotFound();
}

std::shared_ptr<MAPIFolder> NameSpaceImpl::PickFolder() {
  auto s = Get();
  auto answer = sim::Sandbox::TakeFolderAnswer();
  std::string shown = answer ? (answer->empty() ? "cancel" : *answer) : "cancel";
  sim::Sandbox::Transcript("Outlook: Select Folder -> " + shown);
  if (!answer || answer->empty()) return nullptr;
  return FolderOfPath(s, *answer);
}

std::string NameSpaceImpl::CurrentProfileName() const { return "Outlook"; }

std::shared_ptr<MAPIFolder> FolderOfPath(const std::shared_ptr<Session>& session,
                                         const std::string& path) {
  size_t pos = 0;
  while (pos < path.size() && path[pos] == '\\') ++pos;
  std::vector<std::string> parts;
  while (pos <= path.size()) {
    size_t next = path.find('\\', pos);
    if (next == std::string::npos) next = path.size();
    parts.push_back(path.substr(pos, next - pos));
    pos = next + 1;
  }
  if (!parts.empty() && parts.back().empty()) parts.pop_back();  // a trailing backslash
  if (parts.empty()) RaiseNotFound();
  if (!session->LoggedOn()) session->Logon();
  auto folder = StoreFoldersImpl(session).Item(parts[0]);
  for (size_t i = 1; i < parts.size(); ++i) folder = folder->Folders()->Item(parts[i]);
  return folder;
}

}  // namespace sim::outlook
