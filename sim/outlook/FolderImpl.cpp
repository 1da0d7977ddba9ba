#include "sim/outlook/FolderImpl.h"

#include "platform/ComError.h"
#include "sim/outlook/ExplorerImpl.h"
#include "sim/outlook/ItemsImpl.h"
#include "sim/outlook/NameSpaceImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/outlook/StoreSql.h"

namespace sim::outlook {

using namespace platform::outlook;

namespace {


[[noreturn]] void OutOfBounds() {
  Raise(olerr::Exception, "Array index out of bounds.");
}

}  // namespace

OlItemType ItemTypeOfFolderType(OlDefaultFolders type) {
  switch (type) {
    case olFolderCalendar: return olAppointmentItem;
    case olFolderContacts: return olContactItem;
    case olFolderJournal: return olJournalItem;
    case olFolderNotes: return olNoteItem;
    case olFolderTasks: return olTaskItem;
    case olFolderDeletedItems:
    case olFolderOutbox:
    case olFolderSentMail:
    case olFolderInbox:
    case olFolderDrafts:
      return olMailItem;
  }
  Raise(olerr::InvalidArg, "The folder type is not valid.");
}

// ---- FolderImpl ----

FolderImpl::FolderImpl(std::shared_ptr<Session> session, std::shared_ptr<Store> store, int64_t id)
    : session_(std::move(session)), store_(std::move(store)), id_(id) {}

std::string FolderImpl::Name() const { return Row().name; }

void FolderImpl::SetName(const std::string& v) {
  auto r = Row();
  r.name = v;
  store_->UpdateFolder(r);
}

platform::ObjectRef FolderImpl::Parent() const {
  auto r = Row();
  if (!r.parentId) return session_->NameSpace();
  return session_->Folder(store_, *r.parentId);
}

std::string FolderImpl::FolderPath() const {
  std::string path;
  for (std::optional<int64_t> id = id_; id;) {
    auto r = store_->RequireFolder(*id);
    path = "\\" + r.name + path;
    id = r.parentId;
  }
  return "\\" + path;
}

std::shared_ptr<Folders> FolderImpl::Folders() {
  Row();
  return std::make_shared<FoldersImpl>(session_, store_, id_);
}

std::shared_ptr<Items> FolderImpl::Items() {
  Row();
  return std::make_shared<ItemsImpl>(session_, std::make_shared<ItemQuery>(store_, id_));
}

OlItemType FolderImpl::DefaultItemType() const { return Row().itemType; }
std::string FolderImpl::DefaultMessageClass() const { return Row().messageClass; }
std::string FolderImpl::EntryID() const {
  Row();
  return store_->FolderEntryId(id_);
}
std::string FolderImpl::StoreID() const {
  Row();
  return store_->StoreID();
}
std::string FolderImpl::Description() const { return Row().description; }
void FolderImpl::SetDescription(const std::string& v) {
  auto r = Row();
  r.description = v;
  store_->UpdateFolder(r);
}

std::shared_ptr<Views> FolderImpl::Views() {
  Row();
  return std::make_shared<ViewsImpl>(store_, id_);
}

std::shared_ptr<View> FolderImpl::CurrentView() const {
  auto r = Row();
  if (!store_->View(id_, r.currentView)) {
    auto all = store_->Views(id_);
    if (all.empty()) return nullptr;
    return std::make_shared<ViewImpl>(store_, id_, all.front().name);
  }
  return std::make_shared<ViewImpl>(store_, id_, store_->View(id_, r.currentView)->name);
}

std::string FolderImpl::WebViewURL() const { return Row().webViewUrl; }
void FolderImpl::SetWebViewURL(const std::string& v) {
  auto r = Row();
  r.webViewUrl = v;
  store_->UpdateFolder(r);
}
bool FolderImpl::WebViewOn() const { return Row().webViewOn; }
void FolderImpl::SetWebViewOn(bool v) {
  auto r = Row();
  r.webViewOn = v;
  store_->UpdateFolder(r);
}

void FolderImpl::Display() {
  Row();
  auto e = session_->Explorers()->Add(session_->Folder(store_, id_));
  e->Display();
}

void FolderImpl::Delete() {
  auto r = Row();
  if (!r.parentId || r.special != 0)
    Raise(olerr::Exception, "Cannot delete this folder.");
  store_->DeleteFolder(id_);
}

// ---- FoldersImpl ----

FoldersImpl::FoldersImpl(std::shared_ptr<Session> session, std::shared_ptr<Store> store, int64_t parentId)
    : session_(std::move(session)), store_(std::move(store)), parentId_(parentId) {}

int32_t FoldersImpl::Count() const {
  store_->RequireFolder(parentId_);
  return static_cast<int32_t>(store_->Children(parentId_).size());
}

std::shared_ptr<MAPIFolder> FoldersImpl::Item(int32_t index) const {
  store_->RequireFolder(parentId_);
  auto ids = store_->Children(parentId_);
  if (index < 1 || static_cast<size_t>(index) > ids.size()) OutOfBounds();
  return session_->Folder(store_, ids[static_cast<size_t>(index - 1)]);
}

std::shared_ptr<MAPIFolder> FoldersImpl::Item(const std::string& name) const {
  store_->RequireFolder(parentId_);
  auto id = store_->ChildByName(parentId_, name);
  if (!id) RaiseNotFound();
  return session_->Folder(store_, *id);
}

std::shared_ptr<MAPIFolder> FoldersImpl::Add(const std::string& name) {
  auto parent = store_->RequireFolder(parentId_);
  return session_->Folder(store_, store_->AddFolder(parentId_, name, parent.itemType));
}

std::shared_ptr<MAPIFolder> FoldersImpl::Add(const std::string& name, OlDefaultFolders type) {
  store_->RequireFolder(parentId_);
  return session_->Folder(store_, store_->AddFolder(parentId_, name, ItemTypeOfFolderType(type)));
}

void FoldersImpl::Remove(int32_t index) {
  auto folder = Item(index);
  static_cast<FolderImpl&>(*folder).Delete();
}

// ---- StoreFoldersImpl ----

int32_t StoreFoldersImpl::Count() const { return static_cast<int32_t>(session_->Stores().size()); }

std::shared_ptr<MAPIFolder> StoreFoldersImpl::Item(int32_t index) const {
  const auto& stores = session_->Stores();
  if (index < 1 || static_cast<size_t>(index) > stores.size()) OutOfBounds();
  const auto& s = stores[static_cast<size_t>(index - 1)];
  return session_->Folder(s, s->RootId());
}

std::shared_ptr<MAPIFolder> StoreFoldersImpl::Item(const std::string& name) const {
  for (const auto& s : session_->Stores()) {
    auto root = s->Folder(s->RootId());
    if (root && sim::outlook::FoldText(root->name) == sim::outlook::FoldText(name))
      return session_->Folder(s, s->RootId());
  }
  RaiseNotFound();
}

std::shared_ptr<MAPIFolder> StoreFoldersImpl::Add(const std::string&) {
  Raise(olerr::Exception, "Cannot create the folder.");
}

std::shared_ptr<MAPIFolder> StoreFoldersImpl::Add(const std::string&, OlDefaultFolders) {
  Raise(olerr::Exception, "Cannot create the folder.");
}

void StoreFoldersImpl::Remove(int32_t index) {
  const auto& stores = session_->Stores();
  if (index < 1 || static_cast<size_t>(index) > stores.size()) OutOfBounds();
  session_->RemoveStore(stores[static_cast<size_t>(index - 1)]);
}

// ---- Views ----

ViewImpl::ViewImpl(std::shared_ptr<Store> store, int64_t folderId, std::string name)
    : store_(std::move(store)), folderId_(folderId), name_(std::move(name)) {}

ViewRow ViewImpl::Row() const {
  store_->RequireFolder(folderId_);
  auto v = store_->View(folderId_, name_);
  if (!v) RaiseNotFound();
  return *v;
}

OlViewType ViewImpl::ViewType() const { return Row().type; }
std::string ViewImpl::Filter() const { return Row().filter; }
void ViewImpl::SetFilter(const std::string& v) {
  auto r = Row();
  r.filter = v;
  store_->PutView(folderId_, r);
}
std::string ViewImpl::XML() const { return Row().xml; }
void ViewImpl::SetXML(const std::string& v) {
  auto r = Row();
  r.xml = v;
  store_->PutView(folderId_, r);
}
void ViewImpl::Apply() {
  Row();
  auto f = store_->RequireFolder(folderId_);
  f.currentView = name_;
  store_->UpdateFolder(f);
}
void ViewImpl::Delete() {
  Row();
  store_->DeleteView(folderId_, name_);
}

int32_t ViewsImpl::Count() const {
  store_->RequireFolder(folderId_);
  return static_cast<int32_t>(store_->Views(folderId_).size());
}

std::shared_ptr<View> ViewsImpl::Item(int32_t index) const {
  store_->RequireFolder(folderId_);
  auto all = store_->Views(folderId_);
  if (index < 1 || static_cast<size_t>(index) > all.size()) OutOfBounds();
  return std::make_shared<ViewImpl>(store_, folderId_, all[static_cast<size_t>(index - 1)].name);
}

std::shared_ptr<View> ViewsImpl::Item(const std::string& name) const {
  store_->RequireFolder(folderId_);
  auto v = store_->View(folderId_, name);
  if (!v) RaiseNotFound();
  return std::make_shared<ViewImpl>(store_, folderId_, v->name);
}

std::shared_ptr<View> ViewsImpl::Add(const std::string& name, OlViewType type) {
  store_->RequireFolder(folderId_);
  if (name.empty() || store_->View(folderId_, name))
    Raise(olerr::Exception, "A view with this name already exists.");
  store_->PutView(folderId_, ViewRow{name, type, "", ""});
  return std::make_shared<ViewImpl>(store_, folderId_, name);
}

void ViewsImpl::Remove(int32_t index) { Item(index)->Delete(); }

}  // namespace sim::outlook
