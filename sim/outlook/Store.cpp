#include "sim/outlook/Store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <random>
#include <variant>

#include "platform/ComError.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookError.h"
#include "sim/outlook/Recurrence.h"
#include "sim/outlook/StoreSql.h"
#include "sim/windows/Companions.h"
#include "sim/windows/DiskSpace.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/TextFold.h"
#include "sim/windows/WriteAccess.h"
#include "sim/windows/WritePoints.h"

namespace sim::outlook {

using namespace platform::outlook;
using platform::Variant;

namespace {

constexpr int kFormat = 1;
constexpr const char* kEntryPrefix = "00000000";
constexpr const char* kItemTag = "0700";
constexpr const char* kFolderTag = "0300";
constexpr const char* kStoreIdPrefix =
    "0000000038A1BB1005E5101AA1BB08002B2A56C200006D7370737400";

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Hex12(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%012llX", static_cast<unsigned long long>(v));
  return buf;
}

std::string NewUid() {
  std::random_device rd;
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += static_cast<char>(rd() & 0xFF);
  return Hex(bytes);
}

const char* SqlType(ValueKind k) {
  switch (k) {
    case ValueKind::Text: return "TEXT NOT NULL DEFAULT ''";
    case ValueKind::Date: return "REAL NOT NULL DEFAULT 949998";
    case ValueKind::Number: return "REAL NOT NULL DEFAULT 0";
    default: return "INTEGER NOT NULL DEFAULT 0";
  }
}

// The columns of items in catalog order, each text followed by its folded key.
std::string ItemColumns() {
  std::string cols;
  for (const auto& f : AllFields()) {
    if (!cols.empty()) cols += ", ";
    cols += f.column;
    if (f.kind == ValueKind::Text) cols += std::string(", ") + f.column + "_k";
  }
  return cols;
}
// The columns an item is read from: the values only, in catalog order.
std::string ValueColumns() {
  std::string cols;
  for (const auto& f : AllFields()) {
    if (!cols.empty()) cols += ", ";
    cols += f.column;
  }
  return cols;
}
int ItemColumnCount() {
  int n = 0;
  for (const auto& f : AllFields()) n += f.kind == ValueKind::Text ? 2 : 1;
  return n;
}

// The recurrence pattern's columns of the items table, in the order they are read and written.
struct RecurrenceColumn {
  const char* name;
  const char* type;
};
constexpr RecurrenceColumn kRecurrenceColumns[] = {
    {"rec_type", "INTEGER"}, {"rec_interval", "INTEGER"}, {"rec_mask", "INTEGER"},
    {"rec_start", "REAL"},   {"rec_end", "REAL"},         {"rec_count", "INTEGER"},
    {"rec_noend", "INTEGER"}};

// The recurrence columns joined by ", ", each followed by `after` (its type, " = ?n", ...).
template <class After>
std::string RecurrenceColumnList(After after) {
  std::string list;
  for (const RecurrenceColumn& c : kRecurrenceColumns)
    list += std::string(list.empty() ? "" : ", ") + c.name + after(c);
  return list;
}
const std::string kRecColumns = RecurrenceColumnList([](const RecurrenceColumn&) { return ""; });

std::string DefaultViewName(OlItemType t) {
  switch (t) {
    case olAppointmentItem: return "Day/Week/Month";
    case olContactItem: return "Address Cards";
    case olTaskItem: return "Simple List";
    case olJournalItem: return "By Type";
    case olNoteItem: return "Icons";
    default: return "Messages";
  }
}

OlViewType DefaultViewType(OlItemType t) {
  switch (t) {
    case olAppointmentItem: return olCalendarView;
    case olContactItem: return olCardView;
    case olJournalItem: return olTimelineView;
    case olNoteItem: return olIconView;
    default: return olTableView;
  }
}

struct DefaultFolder {
  const char* name;
  OlItemType type;
  int32_t special;
};
// Outlook's default folders of a new personal folders file of a profile.
const DefaultFolder kDefaultFolders[] = {
    {"Calendar", olAppointmentItem, olFolderCalendar},
    {"Contacts", olContactItem, olFolderContacts},
    {"Drafts", olMailItem, olFolderDrafts},
    {"Inbox", olMailItem, olFolderInbox},
    {"Journal", olJournalItem, olFolderJournal},
    {"Notes", olNoteItem, olFolderNotes},
    {"Outbox", olMailItem, olFolderOutbox},
    {"Sent Items", olMailItem, olFolderSentMail},
    {"Tasks", olTaskItem, olFolderTasks},
};

}  // namespace

void RaiseNotFound() {
  Raise(olerr::NotFound, "The operation failed. An object could not be found.");
}

Store::Store(const std::string& windowsPath, std::unique_ptr<StoreDb> db)
    : path_(windowsPath), db_(std::move(db)) {}

namespace {

// The host file of a store's Windows path; raises when the path cannot name a file.
std::string StoreHostPath(const std::string& windowsPath) {
  std::string host = sim::Sandbox::HostPath(windowsPath);
  if (host.empty())
    Raise(olerr::InvalidArg, "The file name " + windowsPath + " is not valid.");
  return host;
}

// Whether the connection's file holds a store of this format.
bool OfThisFormat(StoreDb& db) {
  Stmt format(db, "SELECT value FROM meta WHERE key = 'format'");
  return format.Step() && format.Text(0) == std::to_string(kFormat);
}

// Whether the file holds a store of this format, found by reading it only: opening a file
// for writing already changes it (WAL mode), and a file Outlook refuses stays as it was.
// Raises ComError when it is no database.
// SQLite maps a log's index in regions of this size.
constexpr off_t kIndexRegion = 32768;

bool HoldsStore(const std::string& host) {
  // A test by reading leaves nothing beside the file: a log that the read made and left empty,
  // and an index it made that no connection can have mapped (empty, or cut short of a whole
  // region by a disk without room or a host that refused it), go.
  struct stat st;
  const std::string made[] = {host + "-wal", host + "-shm"};
  bool there[2];
  for (int i = 0; i < 2; ++i) there[i] = ::lstat(made[i].c_str(), &st) == 0;
  const auto removeEmpty = [&] {
    for (int i = 0; i < 2; ++i)
      if (!there[i] && ::lstat(made[i].c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          (st.st_size == 0 || (i == 1 && st.st_size % kIndexRegion != 0)))
        ::unlink(made[i].c_str());
  };
  try {
    bool holds;
    {
      StoreDb db(host, false, /*readOnly=*/true);
      holds = OfThisFormat(db);
    }
    removeEmpty();
    return holds;
  } catch (...) {
    removeEmpty();
    throw;
  }
}

// HoldsStore, and when the file cannot be read as it stands (a journal of a transaction that did
// not end is beside it, which a reader cannot roll back), HoldsStore again once what its last
// transactions left beside it, which is the file's own, has gone into it (only by a process that
// may write the file); "not enough space" when the disk has no room for that.
bool HoldsStoreOrItsCompanionsDo(const std::string& host, bool mayWrite) {
  try {
    return HoldsStore(host);
  } catch (const platform::ComError&) {
    if (!mayWrite) throw;
    switch (sim::SettleCompanions(host)) {
      case sim::Companions::None: return HoldsStore(host);
      case sim::Companions::NoSpace: RaiseNotEnoughDisk();
      default: throw;
    }
  }
}

// The folder of the store `host`: a store is built there under a temporary's name
// (sim::Temporary) and then linked into place, so that a store file exists complete or not at all.
std::string BuildingFolder(const std::string& host) { return std::filesystem::path(host).parent_path().string(); }

// Removes what processes now gone left in the store's folder of stores they were building (with
// their log, index or journal): a process killed while it made a store leaves it, and no other
// process would ever take it up. A running process's build stays.
void RemoveDeadBuilds(const std::string& host) { sim::RemoveEndedTemporariesIn(BuildingFolder(host)); }

}  // namespace

std::shared_ptr<Store> Store::Create(const std::string& windowsPath,
                                     const std::string& displayName, bool defaultFolders) {
  const std::string host = StoreHostPath(windowsPath);
  // A program folder is the user's to read only.
  if (!sim::MayWriteFile(windowsPath))
    Raise(olerr::Exception, "The file " + windowsPath + " could not be created.");
  RemoveDeadBuilds(host);
  const sim::Temporary build(BuildingFolder(host));
  const std::string& building = build.Path();
  try {
    {
      std::shared_ptr<Store> s(new Store(windowsPath, std::make_unique<StoreDb>(building, true)));
      StoreDb::Transaction tx(*s->db_);
      s->CreateSchema(displayName);
      s->LoadMeta();
      s->AddFolder(s->rootId_, "Deleted Items", olMailItem, olFolderDeletedItems);
      if (defaultFolders)
        for (const auto& f : kDefaultFolders) s->AddFolder(s->rootId_, f.name, f.type, f.special);
      tx.Commit();
      s->db_->Exec("ANALYZE sqlite_schema");  // the planner reads the statistics again
      // The whole store goes into the file before the file gets its name: the close would move
      // the log in too, but a disk without room for it stops that part way in silence, and the
      // name would take a file without its content.
      s->db_->MoveLogIntoFile();
    }
    // No log left at the name by a file deleted or replaced before is taken up by the new one.
    sim::SettleCompanions(host);
    // link() never replaces: a store another process made meanwhile stays as it is.
    sim::WritePoint("link", host);
    if (::link(building.c_str(), host.c_str()) != 0 && errno != EEXIST) {
      // A new name needs room in its folder, which a full disk may not have.
      if (sim::NoRoom(errno)) RaiseNotEnoughDisk();
      Raise(olerr::Exception, "The file " + windowsPath + " could not be created.");
    }
  } catch (...) {
    sim::DiscardWithCompanions(building);
    throw;
  }
  sim::DiscardWithCompanions(building);
  return Open(windowsPath);
}

std::shared_ptr<Store> Store::Open(const std::string& windowsPath) {
  const std::string host = StoreHostPath(windowsPath);
  std::shared_ptr<Store> s;
  try {
    const bool mayWrite = sim::MayWriteFile(windowsPath);
    // A process killed after it linked the store into place left its build too, and the next
    // one opens the store rather than makes it.
    if (mayWrite) RemoveDeadBuilds(host);
    if (!HoldsStoreOrItsCompanionsDo(host, mayWrite)) Raise(olerr::Exception, "not a store");
    // A file marked read-only, or one in a program folder, is opened for reading only, as
    // Outlook opens it.
    const uint32_t attributes = platform::win::GetFileAttributes(windowsPath);
    const bool readOnly = (attributes != platform::win::INVALID_FILE_ATTRIBUTES &&
                           (attributes & platform::win::FILE_ATTRIBUTE_READONLY)) ||
                          !mayWrite;
    s.reset(new Store(windowsPath, std::make_unique<StoreDb>(host, false, readOnly)));
    s->hold_ = std::make_unique<sim::FileHold>(windowsPath);
    s->LoadMeta();
    bool haveStats = readOnly;  // a read-only file is planned without them
    if (!haveStats) {
      Stmt stats(*s->db_, "SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_stat1'");
      haveStats = stats.Step() && stats.Int(0) > 0;
    }
    if (!haveStats) {
      // Written once, when the disk has space for them and takes the write: a store on a full
      // disk is read and planned without them, as a read-only one is.
      try {
        StoreDb::Transaction tx(*s->db_);
        s->WritePlannerStats();
        tx.Commit();
        s->db_->Exec("ANALYZE sqlite_schema");
      } catch (const platform::ComError& e) {
        // Nor on a disk that refuses the write (a read-only log): later writes say why.
        if (!IsHostRefusal(e.Number())) throw;
      }
    }
  } catch (const platform::ComError& e) {
    // A write the disk has no room for (a journal rolled back, the switch to WAL, a log moved
    // into the file) says so, and so does any other refusal of the host (the file, its log or
    // its index): the file's contents are not in question.
    if (e.Number() == olerr::NotEnoughDisk) throw;
    if (IsHostRefusal(e.Number()))
      Raise(e.Number(), "The file " + windowsPath + " cannot be accessed. " + e.Description());
    Raise(olerr::Exception, "The file " + windowsPath + " is not a personal folders file.");
  }
  return s;
}

void Store::CreateSchema(const std::string& displayName) {
  std::string items = "CREATE TABLE items(id INTEGER PRIMARY KEY AUTOINCREMENT, folder_id INTEGER "
                      "NOT NULL REFERENCES folders(id) ON DELETE CASCADE";
  for (const auto& f : AllFields()) {
    items += std::string(", ") + f.column + " " + SqlType(f.kind);
    if (f.kind == ValueKind::Text) items += std::string(", ") + f.column + "_k " + SqlType(f.kind);
  }
  items += ", " +
           RecurrenceColumnList([](const RecurrenceColumn& c) { return std::string(" ") + c.type; }) +
           ")";
  db_->Exec(
      "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
      "CREATE TABLE folders(id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " parent_id INTEGER REFERENCES folders(id) ON DELETE CASCADE,"
      " name TEXT NOT NULL, name_k TEXT NOT NULL, item_type INTEGER NOT NULL,"
      " message_class TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',"
      " web_view_url TEXT NOT NULL DEFAULT '', web_view_on INTEGER NOT NULL DEFAULT 0,"
      " current_view TEXT NOT NULL DEFAULT '', special INTEGER NOT NULL DEFAULT 0);"
      "CREATE UNIQUE INDEX folders_by_name ON folders(parent_id, name_k);"
      "CREATE TABLE propnames(id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
      " name_k TEXT NOT NULL UNIQUE);"
      "CREATE TABLE folder_fields(folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE"
      " CASCADE, pid INTEGER NOT NULL REFERENCES propnames(id), type INTEGER NOT NULL,"
      " PRIMARY KEY(folder_id, pid)) WITHOUT ROWID;"
      "CREATE TABLE folder_forms(folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE"
      " CASCADE, message_class TEXT NOT NULL, PRIMARY KEY(folder_id, message_class))"
      " WITHOUT ROWID;"
      "CREATE TABLE views(folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE,"
      " name TEXT NOT NULL, name_k TEXT NOT NULL, view_type INTEGER NOT NULL,"
      " filter TEXT NOT NULL, xml TEXT NOT NULL, UNIQUE(folder_id, name_k));");
  db_->Exec(items);
  for (const auto& f : AllFields())
    if (f.indexed)
      db_->Exec(std::string("CREATE INDEX items_by_") + f.column + " ON items(folder_id, " +
                KeyColumn(f) + ")");
  db_->Exec(
      "CREATE TABLE props(item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,"
      " pid INTEGER NOT NULL, folder_id INTEGER NOT NULL, seq INTEGER NOT NULL,"
      " type INTEGER NOT NULL, value, text TEXT, PRIMARY KEY(item_id, pid)) WITHOUT ROWID;"
      "CREATE INDEX props_by_value ON props(folder_id, pid, value);"
      "CREATE TABLE occurrences(item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE"
      " CASCADE, folder_id INTEGER NOT NULL, start_time REAL NOT NULL, end_time REAL NOT NULL,"
      " PRIMARY KEY(item_id, start_time)) WITHOUT ROWID;"
      "CREATE INDEX occurrences_by_start ON occurrences(folder_id, start_time);");
  WritePlannerStats();
  Stmt meta(*db_, "INSERT INTO meta(key, value) VALUES(?1, ?2)");
  meta.Bind(1, "format").Bind(2, std::to_string(kFormat)).Run();
  Stmt uid(*db_, "INSERT INTO meta(key, value) VALUES(?1, ?2)");
  uid.Bind(1, "uid").Bind(2, NewUid()).Run();
  Stmt root(*db_,
            "INSERT INTO folders(parent_id, name, name_k, item_type, message_class)"
            " VALUES(NULL, ?1, ?2, ?3, 'IPM.Note')");
  root.Bind(1, displayName).Bind(2, FoldText(displayName)).Bind(3, int64_t{olMailItem}).Run();
}

// Fixed statistics for the query planner, so that it reads a user property's matches through
// its index and looks the items up by id, rather than walking the whole folder: a folder holds
// many items, a field value few.
void Store::WritePlannerStats() {
  db_->Exec("ANALYZE sqlite_schema");  // makes sqlite_stat1
  db_->Exec("DELETE FROM sqlite_stat1");
  auto put = [&](const std::string& table, const std::string& index, const std::string& stat) {
    Stmt s(*db_, "INSERT INTO sqlite_stat1(tbl, idx, stat) VALUES(?1, ?2, ?3)");
    s.Bind(1, table).Bind(2, index).Bind(3, stat).Run();
  };
  for (const auto& f : AllFields())
    if (f.indexed) put("items", std::string("items_by_") + f.column, "100000 10000 10");
  put("props", "props", "300000 3 1");
  put("props", "props_by_value", "300000 30000 10000 10");
  put("occurrences", "occurrences", "10000 10 1");
  put("occurrences", "occurrences_by_start", "10000 1000 1");
}

void Store::LoadMeta() {
  if (!OfThisFormat(*db_)) db_->Fail("store format");
  {
    Stmt s(*db_, "SELECT value FROM meta WHERE key = 'uid'");
    if (!s.Step()) db_->Fail("store id");
    uid_ = s.Text(0);
  }
  Stmt r(*db_, "SELECT id FROM folders WHERE parent_id IS NULL ORDER BY id LIMIT 1");
  if (!r.Step()) db_->Fail("top folder");
  rootId_ = r.Int(0);
}

void Store::SetAttached(bool v) {
  attached_ = v;
  if (v) return;
  // A store out of the profile is closed, as Outlook closes its file: nothing of it stays
  // beside the file, which may then be copied, replaced or deleted.
  db_->Close();
  hold_.reset();
}

std::string Store::StoreID() const { return kStoreIdPrefix + uid_ + Hex(sim::FoldCase(path_)); }

// ---- Folders ----

std::optional<FolderRow> Store::Folder(int64_t id) {
  Stmt s(*db_,
         "SELECT parent_id, name, item_type, message_class, description, web_view_url,"
         " web_view_on, current_view, special FROM folders WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  FolderRow r;
  r.id = id;
  if (!s.IsNull(0)) r.parentId = s.Int(0);
  r.name = s.Text(1);
  r.itemType = static_cast<OlItemType>(s.Int(2));
  r.messageClass = s.Text(3);
  r.description = s.Text(4);
  r.webViewUrl = s.Text(5);
  r.webViewOn = s.Int(6) != 0;
  r.currentView = s.Text(7);
  r.special = static_cast<int32_t>(s.Int(8));
  return r;
}

FolderRow Store::RequireFolder(int64_t id) {
  if (!attached_) RaiseNotFound();
  auto r = Folder(id);
  if (!r) RaiseNotFound();
  return *r;
}

std::vector<int64_t> Store::Children(int64_t id) {
  Stmt s(*db_, "SELECT id FROM folders WHERE parent_id = ?1 ORDER BY id");
  s.Bind(1, id);
  std::vector<int64_t> out;
  while (s.Step()) out.push_back(s.Int(0));
  return out;
}

std::optional<int64_t> Store::ChildByName(int64_t parentId, const std::string& name) {
  Stmt s(*db_, "SELECT id FROM folders WHERE parent_id = ?1 AND name_k = ?2");
  s.Bind(1, parentId).Bind(2, FoldText(name));
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

int64_t Store::AddFolder(int64_t parentId, const std::string& name, OlItemType type,
                         int32_t special) {
  if (name.empty() || name.find('\\') != std::string::npos || ChildByName(parentId, name))
    Raise(olerr::Exception, "Cannot create the folder.");
  StoreDb::Transaction tx(*db_);
  Stmt s(*db_,
         "INSERT INTO folders(parent_id, name, name_k, item_type, message_class, current_view,"
         " special) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  s.Bind(1, parentId).Bind(2, name).Bind(3, FoldText(name)).Bind(4, int64_t{type});
  s.Bind(5, MessageClassOfItemType(type)).Bind(6, DefaultViewName(type)).Bind(7, int64_t{special});
  s.Run();
  int64_t id = db_->LastInsertId();
  PutView(id, ViewRow{DefaultViewName(type), DefaultViewType(type), "", ""});
  tx.Commit();
  return id;
}

void Store::UpdateFolder(const FolderRow& r) {
  if (r.parentId && r.name.find('\\') != std::string::npos)
    Raise(olerr::Exception, "Cannot rename the folder.");
  if (r.parentId) {
    auto other = ChildByName(*r.parentId, r.name);
    if (other && *other != r.id)
      Raise(olerr::Exception, "Cannot rename the folder.");
  }
  Stmt s(*db_,
         "UPDATE folders SET name = ?2, name_k = ?3, message_class = ?4, description = ?5,"
         " web_view_url = ?6, web_view_on = ?7, current_view = ?8 WHERE id = ?1");
  s.Bind(1, r.id).Bind(2, r.name).Bind(3, FoldText(r.name)).Bind(4, r.messageClass);
  s.Bind(5, r.description).Bind(6, r.webViewUrl).Bind(7, int64_t{r.webViewOn ? 1 : 0});
  s.Bind(8, r.currentView).Run();
}

void Store::DeleteFolder(int64_t id) {
  // The items of the folder and of every subfolder go with it (foreign keys cascade).
  StoreDb::Transaction tx(*db_);
  Stmt s(*db_, "DELETE FROM folders WHERE id = ?1");
  s.Bind(1, id).Run();
  tx.Commit();
  Notify([&](StoreListener& l) { l.Invalidate(); });
}

std::optional<int64_t> Store::SpecialFolder(int32_t code) {
  Stmt s(*db_, "SELECT id FROM folders WHERE special = ?1 ORDER BY id LIMIT 1");
  s.Bind(1, int64_t{code});
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

std::string Store::FolderEntryId(int64_t id) const {
  return kEntryPrefix + uid_ + kFolderTag + Hex12(id);
}

namespace {
std::optional<int64_t> ParseEntryId(const std::string& entryId, const std::string& uid,
                                    const char* tag) {
  if (entryId.size() != 56) return std::nullopt;
  std::string upper = entryId;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.compare(0, 8, kEntryPrefix) != 0 || upper.compare(8, 32, uid) != 0 ||
      upper.compare(40, 4, tag) != 0)
    return std::nullopt;
  int64_t v = 0;
  for (size_t i = 44; i < 56; ++i) {
    char c = upper[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}
}  // namespace

std::optional<int64_t> Store::FolderIdOfEntryId(const std::string& entryId) const {
  return ParseEntryId(entryId, uid_, kFolderTag);
}

// ---- Fields and forms ----

std::optional<OlUserPropertyType> Store::FolderFieldType(int64_t folderId,
                                                          const std::string& name) {
  Stmt s(*db_,
         "SELECT f.type FROM folder_fields f JOIN propnames n ON n.id = f.pid"
         " WHERE f.folder_id = ?1 AND n.name_k = ?2");
  s.Bind(1, folderId).Bind(2, FoldText(name));
  if (!s.Step()) return std::nullopt;
  return static_cast<OlUserPropertyType>(s.Int(0));
}

void Store::AddFolderField(int64_t folderId, const std::string& name, OlUserPropertyType type) {
  StoreDb::Transaction tx(*db_);
  int64_t pid = MakePropId(name);
  Stmt s(*db_, "INSERT OR IGNORE INTO folder_fields(folder_id, pid, type) VALUES(?1, ?2, ?3)");
  s.Bind(1, folderId).Bind(2, pid).Bind(3, int64_t{type}).Run();
  tx.Commit();
}

std::vector<std::pair<std::string, OlUserPropertyType>> Store::FolderFields(int64_t folderId) {
  Stmt s(*db_,
         "SELECT n.name, f.type FROM folder_fields f JOIN propnames n ON n.id = f.pid"
         " WHERE f.folder_id = ?1 ORDER BY n.name_k");
  s.Bind(1, folderId);
  std::vector<std::pair<std::string, OlUserPropertyType>> out;
  while (s.Step()) out.emplace_back(s.Text(0), static_cast<OlUserPropertyType>(s.Int(1)));
  return out;
}

std::optional<int64_t> Store::PropId(const std::string& name) {
  Stmt s(*db_, "SELECT id FROM propnames WHERE name_k = ?1");
  s.Bind(1, FoldText(name));
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

int64_t Store::MakePropId(const std::string& name) {
  if (auto id = PropId(name)) return *id;
  Stmt s(*db_, "INSERT INTO propnames(name, name_k) VALUES(?1, ?2)");
  s.Bind(1, name).Bind(2, FoldText(name)).Run();
  return db_->LastInsertId();
}

void Store::AddPublishedForm(int64_t folderId, const std::string& messageClass) {
  Stmt s(*db_, "INSERT OR IGNORE INTO folder_forms(folder_id, message_class) VALUES(?1, ?2)");
  s.Bind(1, folderId).Bind(2, messageClass).Run();
}

std::vector<std::string> Store::PublishedForms(int64_t folderId) {
  Stmt s(*db_, "SELECT message_class FROM folder_forms WHERE folder_id = ?1 ORDER BY 1");
  s.Bind(1, folderId);
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

// ---- Views ----

std::vector<ViewRow> Store::Views(int64_t folderId) {
  Stmt s(*db_,
         "SELECT name, view_type, filter, xml FROM views WHERE folder_id = ?1 ORDER BY rowid");
  s.Bind(1, folderId);
  std::vector<ViewRow> out;
  while (s.Step())
    out.push_back({s.Text(0), static_cast<OlViewType>(s.Int(1)), s.Text(2), s.Text(3)});
  return out;
}

std::optional<ViewRow> Store::View(int64_t folderId, const std::string& name) {
  Stmt s(*db_,
         "SELECT name, view_type, filter, xml FROM views WHERE folder_id = ?1 AND name_k = ?2");
  s.Bind(1, folderId).Bind(2, FoldText(name));
  if (!s.Step()) return std::nullopt;
  return ViewRow{s.Text(0), static_cast<OlViewType>(s.Int(1)), s.Text(2), s.Text(3)};
}

void Store::PutView(int64_t folderId, const ViewRow& v) {
  Stmt s(*db_,
         "INSERT INTO views(folder_id, name, name_k, view_type, filter, xml)"
         " VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(folder_id, name_k) DO UPDATE SET"
         " name = excluded.name, view_type = excluded.view_type, filter = excluded.filter,"
         " xml = excluded.xml");
  s.Bind(1, folderId).Bind(2, v.name).Bind(3, FoldText(v.name)).Bind(4, int64_t{v.type});
  s.Bind(5, v.filter).Bind(6, v.xml).Run();
}

void Store::DeleteView(int64_t folderId, const std::string& name) {
  Stmt s(*db_, "DELETE FROM views WHERE folder_id = ?1 AND name_k = ?2");
  s.Bind(1, folderId).Bind(2, FoldText(name)).Run();
}

// ---- Items ----

ItemRecord Store::LoadItem(int64_t id) {
  auto recs = LoadItems({id});
  if (recs.empty()) RaiseNotFound();
  return std::move(recs.front());
}

std::vector<ItemRecord> Store::LoadItems(const std::vector<int64_t>& ids) {
  static const std::string kSelect =
      "SELECT id, folder_id, " + ValueColumns() + ", " + kRecColumns + " FROM items WHERE id IN (";
  std::string in;
  for (size_t i = 0; i < ids.size(); ++i) in += i ? ",?" : "?";
  std::vector<ItemRecord> recs;
  std::unordered_map<int64_t, size_t> index;
  StoreDb::ReadScope read(*db_);
  {
    Stmt s(*db_, kSelect + in + ")");
    for (size_t i = 0; i < ids.size(); ++i) s.Bind(static_cast<int>(i + 1), ids[i]);
    while (s.Step()) {
      ItemRecord rec;
      rec.id = s.Int(0);
      rec.folderId = s.Int(1);
      int col = 2;
      for (const auto& f : AllFields()) rec.Set(f.id, ColumnVariant(s.Handle(), col++, f.kind));
      if (!s.IsNull(col)) {
        Recurrence r;
        r.type = static_cast<OlRecurrenceType>(s.Int(col));
        r.interval = static_cast<int32_t>(s.Int(col + 1));
        r.dayOfWeekMask = static_cast<int32_t>(s.Int(col + 2));
        r.patternStart = s.Real(col + 3);
        r.patternEnd = s.Real(col + 4);
        r.occurrences = static_cast<int32_t>(s.Int(col + 5));
        r.noEnd = s.Int(col + 6) != 0;
        rec.recurrence = r;
      }
      index[rec.id] = recs.size();
      recs.push_back(std::move(rec));
    }
  }
  Stmt p(*db_,
         "SELECT p.item_id, n.name, p.type, p.value, p.text FROM props p JOIN propnames n ON n.id = p.pid"
         " WHERE p.item_id IN (" + in + ") ORDER BY p.item_id, p.seq");
  for (size_t i = 0; i < ids.size(); ++i) p.Bind(static_cast<int>(i + 1), ids[i]);
  while (p.Step()) {
    auto it = index.find(p.Int(0));
    if (it == index.end()) continue;
    UserPropValue v;
    v.name = p.Text(1);
    v.type = static_cast<OlUserPropertyType>(p.Int(2));
    if (PropValueKind(v.type) == ValueKind::Text)
      v.value = Variant(p.Text(4));
    else if (v.type == olCurrency)
      v.value = Variant(platform::Currency::FromDouble(p.Real(3)));
    else
      v.value = ColumnVariant(p.Handle(), 3, PropValueKind(v.type));
    recs[it->second].props.push_back(std::move(v));
  }
  return recs;
}

bool Store::ItemExists(int64_t id) {
  Stmt s(*db_, "SELECT 1 FROM items WHERE id = ?1");
  s.Bind(1, id);
  return s.Step();
}

namespace {

// Binds a text value (Empty as "") at `at` and its folded key at `keyAt` (by default the next
// parameter), neither copied: a long text would otherwise stand in memory several times over.
// Texts made here (a conversion, a key that differs from the text) are kept in `made`.
void BindTextAndKey(Stmt& s, int at, const Variant& v, std::deque<std::string>& made, int keyAt = 0) {
  const std::string* text = std::get_if<std::string>(&v.Raw());
  if (!text) text = &made.emplace_back(v.IsEmpty() ? std::string() : v.CStr());
  const std::string* key = FoldChanges(*text) ? &made.emplace_back(sim::FoldCase(*text)) : text;
  s.BindUncopied(at, *text);
  s.BindUncopied(keyAt ? keyAt : at + 1, *key);
}

}  // namespace

void Store::SaveItem(ItemRecord& rec, double now) {
  if (!attached_) RaiseNotFound();
  RequireFolder(rec.folderId);
  int64_t oldFolder = rec.folderId;
  StoreDb::Transaction tx(*db_);
  rec.Set(Field::LastModificationTime, Variant::Date(now));
  if (rec.id == 0)
    rec.Set(Field::CreationTime, Variant::Date(now));
  else
    oldFolder = FolderOfItem(rec.id);  // not found for an item deleted elsewhere: never brought back
  const int n = ItemColumnCount();
  std::string sql;
  if (rec.id == 0) {
    sql = "INSERT INTO items(folder_id, " + ItemColumns() + ", " + kRecColumns + ") VALUES(?1";
    const int count = n + static_cast<int>(std::size(kRecurrenceColumns));
    for (int i = 0; i < count; ++i) sql += ", ?" + std::to_string(i + 2);
    sql += ")";
  } else {
    sql = "UPDATE items SET folder_id = ?1";
    int i = 2;
    for (const auto& f : AllFields()) {
      sql += std::string(", ") + f.column + " = ?" + std::to_string(i++);
      if (f.kind == ValueKind::Text) sql += std::string(", ") + f.column + "_k = ?" + std::to_string(i++);
    }
    sql += ", " + RecurrenceColumnList([&](const RecurrenceColumn&) { return " = ?" + std::to_string(i++); });
    sql += " WHERE id = ?" + std::to_string(i);
  }
  // The texts bound uncopied that are not the record's own (conversions and keys); a deque
  // keeps each where it was while more are added.
  std::deque<std::string> made;
  {
    Stmt s(*db_, sql);
    s.Bind(1, rec.folderId);
    int i = 2;
    for (const auto& f : AllFields()) {
      const Variant& v = rec.Get(f.id);
      switch (f.kind) {
        case ValueKind::Text: {
          BindTextAndKey(s, i, v, made);
          i += 2;
          break;
        }
        case ValueKind::Date: s.Bind(i++, rec.Date(f.id)); break;
        case ValueKind::Number: s.Bind(i++, v.IsEmpty() ? 0.0 : v.CDbl()); break;
        case ValueKind::Integer: s.Bind(i++, int64_t{rec.Int(f.id)}); break;
        case ValueKind::Bool: s.Bind(i++, int64_t{rec.Bool(f.id) ? 1 : 0}); break;
      }
    }
    if (rec.recurrence) {
      const Recurrence& r = *rec.recurrence;
      for (const Variant& v : {Variant(int32_t{r.type}), Variant(r.interval), Variant(r.dayOfWeekMask),
                               Variant(r.patternStart), Variant(r.patternEnd), Variant(r.occurrences),
                               Variant(int32_t{r.noEnd ? 1 : 0})})
        s.Bind(i++, v);
    } else {
      for (size_t k = 0; k < std::size(kRecurrenceColumns); ++k) s.BindNull(i++);
    }
    if (rec.id != 0) s.Bind(i, rec.id);
    s.Run();
  }
  // A new item's id is its own only once the save has committed: a failed save leaves it new.
  const bool inserted = rec.id == 0;
  const int64_t id = inserted ? db_->LastInsertId() : rec.id;
  {
    Stmt d(*db_, "DELETE FROM props WHERE item_id = ?1");
    d.Bind(1, id).Run();
  }
  int64_t seq = 0;
  for (const auto& p : rec.props) {
    Stmt s(*db_,
           "INSERT INTO props(item_id, pid, folder_id, seq, type, value, text)"
           " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.Bind(1, id).Bind(2, MakePropId(p.name)).Bind(3, rec.folderId).Bind(4, seq++);
    s.Bind(5, int64_t{p.type});
    if (PropValueKind(p.type) == ValueKind::Text) {
      BindTextAndKey(s, 7, p.value, made, 6);
    } else {
      s.Bind(6, p.value).BindNull(7);
    }
    s.Run();
  }
  WriteOccurrences(rec, id);
  tx.Commit();
  rec.id = id;
  const int64_t folder = rec.folderId;
  Notify([&](StoreListener& l) { l.ItemSaved(folder, id, inserted ? folder : oldFolder); });
}

void Store::WriteOccurrences(const ItemRecord& rec, int64_t id) {
  Stmt d(*db_, "DELETE FROM occurrences WHERE item_id = ?1");
  d.Bind(1, id).Run();
  if (!rec.recurrence || rec.Class() != olAppointment) return;
  for (const auto& o :
       ExpandOccurrences(*rec.recurrence, rec.Date(Field::Start), rec.Date(Field::End))) {
    Stmt s(*db_,
           "INSERT OR IGNORE INTO occurrences(item_id, folder_id, start_time, end_time)"
           " VALUES(?1, ?2, ?3, ?4)");
    s.Bind(1, id).Bind(2, rec.folderId).Bind(3, o.start).Bind(4, o.end).Run();
  }
}

int64_t Store::FolderOfItem(int64_t id) {
  Stmt f(*db_, "SELECT folder_id FROM items WHERE id = ?1");
  f.Bind(1, id);
  if (!f.Step()) RaiseNotFound();
  return f.Int(0);
}

void Store::DeleteItem(int64_t id) {
  const int64_t folder = FolderOfItem(id);
  StoreDb::Transaction tx(*db_);
  Stmt s(*db_, "DELETE FROM items WHERE id = ?1");
  s.Bind(1, id).Run();
  tx.Commit();
  Notify([&](StoreListener& l) { l.ItemDeleted(folder, id); });
}

void Store::MoveItem(int64_t id, int64_t folderId) {
  RequireFolder(folderId);
  const int64_t oldFolder = FolderOfItem(id);
  StoreDb::Transaction tx(*db_);
  for (const char* sql : {"UPDATE items SET folder_id = ?2 WHERE id = ?1",
                          "UPDATE props SET folder_id = ?2 WHERE item_id = ?1",
                          "UPDATE occurrences SET folder_id = ?2 WHERE item_id = ?1"}) {
    Stmt s(*db_, sql);
    s.Bind(1, id).Bind(2, folderId).Run();
  }
  tx.Commit();
  Notify([&](StoreListener& l) { l.ItemSaved(folderId, id, oldFolder); });
}

std::string Store::ItemEntryId(int64_t id) const { return kEntryPrefix + uid_ + kItemTag + Hex12(id); }

std::optional<int64_t> Store::ItemIdOfEntryId(const std::string& entryId) const {
  return ParseEntryId(entryId, uid_, kItemTag);
}

std::shared_ptr<ItemBase> Store::CachedItem(int64_t id) {
  auto it = items_.find(id);
  if (it == items_.end()) return nullptr;
  auto p = it->second.lock();
  if (!p) items_.erase(it);
  return p;
}

void Store::CacheItem(int64_t id, const std::shared_ptr<ItemBase>& item) {
  if (items_.size() > 4096)  // drop entries of released items now and then
    std::erase_if(items_, [](const auto& kv) { return kv.second.expired(); });
  items_[id] = item;
}

void Store::AddListener(const std::shared_ptr<StoreListener>& l) {
  std::erase_if(listeners_, [](const auto& w) { return w.expired(); });
  listeners_.push_back(l);
}

void Store::CheckExternalChanges() {
  if (db_->ChangedElsewhere()) Notify([](StoreListener& l) { l.Invalidate(); });
}

template <class F>
void Store::Notify(F&& f) {
  ++changes_;
  auto copy = listeners_;
  for (auto& w : copy)
    if (auto l = w.lock()) f(*l);
}

}  // namespace sim::outlook

// The add-in's test of a file before it copies it to a data file: the test Open applies to a
// file first, by reading only, so that nothing is written into the file or beside it.
bool platform::outlook::IsPersonalFoldersFile(const std::string& path) {
  const std::string host = sim::outlook::StoreHostPath(path);
  try {
    return sim::outlook::HoldsStore(host);
  } catch (const platform::ComError& e) {
    // The host refused the file: what it holds is not known.
    if (sim::outlook::IsHostRefusal(e.Number()))
      sim::outlook::Raise(e.Number(), "The file " + path + " cannot be accessed. " + e.Description());
    return false;  // no database, or one that cannot be read
  }
}
