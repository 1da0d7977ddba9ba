// One personal folders file (".pst"): a SQLite database of folders, their fields and views,
// and items with standard fields and typed user properties. Saves are transactions, so a
// process that dies mid-save leaves every earlier save intact. Internal to the stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Outlook.h"
#include "sim/outlook/ItemRecord.h"
#include "sim/outlook/StoreDb.h"
#include "sim/windows/FileHold.h"

namespace sim::outlook {

class ItemBase;

struct FolderRow {
  int64_t id = 0;
  std::optional<int64_t> parentId;  // none for the store's top folder
  std::string name;
  platform::outlook::OlItemType itemType = platform::outlook::olMailItem;
  std::string messageClass;  // the folder's default form
  std::string description;
  std::string webViewUrl;
  bool webViewOn = false;
  std::string currentView;
  int32_t special = 0;  // OlDefaultFolders code of a default folder, else 0
};

struct ViewRow {
  std::string name;
  platform::outlook::OlViewType type = platform::outlook::olTableView;
  std::string filter;
  std::string xml;
};

// Told about saves and deletions, so that live collections follow them.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  // The item was inserted or changed in folderId (it left oldFolderId when that differs).
  virtual void ItemSaved(int64_t folderId, int64_t itemId, int64_t oldFolderId) = 0;
  virtual void ItemDeleted(int64_t folderId, int64_t itemId) = 0;
  // Another process changed the file: everything may differ.
  virtual void Invalidate() = 0;
};

class Store : public std::enable_shared_from_this<Store> {
 public:
  // Makes a new store file (its folder must exist) with a top folder of that name and a
  // "Deleted Items" folder; the default store of a profile also gets Outlook's default folders.
  static std::shared_ptr<Store> Create(const std::string& windowsPath,
                                       const std::string& displayName, bool defaultFolders);
  // Opens an existing store file; raises when it is not one.
  static std::shared_ptr<Store> Open(const std::string& windowsPath);

  const std::string& Path() const { return path_; }  // the Windows path it was opened by
  const std::string& Uid() const { return uid_; }    // 32 hex digits, fixed at creation
  std::string StoreID() const;
  StoreDb& Db() { return *db_; }

  // Open in the session's profile; folders of a detached store raise "could not be found".
  // While attached, the file is held as Outlook holds it: not to be replaced, moved or deleted.
  bool Attached() const { return attached_; }
  void SetAttached(bool v);

  // ---- Folders ----
  int64_t RootId() const { return rootId_; }
  std::optional<FolderRow> Folder(int64_t id);
  FolderRow RequireFolder(int64_t id);  // raises "could not be found"
  std::vector<int64_t> Children(int64_t id);
  std::optional<int64_t> ChildByName(int64_t parentId, const std::string& name);
  int64_t AddFolder(int64_t parentId, const std::string& name,
                    platform::outlook::OlItemType type, int32_t special = 0);
  void UpdateFolder(const FolderRow& row);
  void DeleteFolder(int64_t id);
  std::optional<int64_t> SpecialFolder(int32_t code);
  std::string FolderEntryId(int64_t id) const;
  std::optional<int64_t> FolderIdOfEntryId(const std::string& entryId) const;

  // ---- Fields a folder defines (for filters and sorts) and published forms ----
  std::optional<platform::outlook::OlUserPropertyType> FolderFieldType(int64_t folderId,
                                                                       const std::string& name);
  void AddFolderField(int64_t folderId, const std::string& name,
                      platform::outlook::OlUserPropertyType type);
  std::vector<std::pair<std::string, platform::outlook::OlUserPropertyType>> FolderFields(
      int64_t folderId);
  // The id of a user property name in this store (made when asked); nullopt when unknown.
  std::optional<int64_t> PropId(const std::string& name);
  int64_t MakePropId(const std::string& name);
  void AddPublishedForm(int64_t folderId, const std::string& messageClass);
  std::vector<std::string> PublishedForms(int64_t folderId);

  // ---- Views ----
  std::vector<ViewRow> Views(int64_t folderId);
  std::optional<ViewRow> View(int64_t folderId, const std::string& name);
  void PutView(int64_t folderId, const ViewRow& view);  // adds or replaces by name
  void DeleteView(int64_t folderId, const std::string& name);

  // ---- Items ----
  ItemRecord LoadItem(int64_t id);  // raises "could not be found"
  // Several items at once (those that exist, in no particular order).
  std::vector<ItemRecord> LoadItems(const std::vector<int64_t>& ids);
  bool ItemExists(int64_t id);
  // Inserts or updates in one transaction (user properties and occurrences included); a new
  // item gets its id once the transaction has committed, so that a failed save leaves it new.
  // Updating an item that no longer exists raises "could not be found".
  void SaveItem(ItemRecord& rec, double now);
  void DeleteItem(int64_t id);
  // Moves a stored item (with its user properties and occurrences) to another folder.
  void MoveItem(int64_t id, int64_t folderId);
  std::string ItemEntryId(int64_t id) const;
  std::optional<int64_t> ItemIdOfEntryId(const std::string& entryId) const;

  // The live object of an item of this store, so that one item is one object per process.
  std::shared_ptr<ItemBase> CachedItem(int64_t id);
  void CacheItem(int64_t id, const std::shared_ptr<ItemBase>& item);

  // Live collections register here (held weakly).
  void AddListener(const std::shared_ptr<StoreListener>& l);
  // Tells listeners when another process changed the file since the last check.
  void CheckExternalChanges();
  // Goes up with every change that listeners are told of.
  uint64_t Changes() const { return changes_; }

 private:
  Store(const std::string& windowsPath, std::unique_ptr<StoreDb> db);
  void CreateSchema(const std::string& displayName);
  void LoadMeta();
  void WritePlannerStats();
  void WriteOccurrences(const ItemRecord& rec, int64_t id);
  int64_t FolderOfItem(int64_t id);  // raises "could not be found"
  template <class F>
  void Notify(F&& f);

  std::string path_;
  // Before the connection, so that the file is let go only after the connection closed it.
  std::unique_ptr<sim::FileHold> hold_;
  std::unique_ptr<StoreDb> db_;
  std::string uid_;
  int64_t rootId_ = 0;
  bool attached_ = true;
  std::unordered_map<int64_t, std::weak_ptr<ItemBase>> items_;
  std::vector<std::weak_ptr<StoreListener>> listeners_;
  uint64_t changes_ = 0;
};

// Raises Outlook's "The operation failed. An object could not be found."
[[noreturn]] void RaiseNotFound();

}  // namespace sim::outlook
