#include "sim/outlook/StoreDb.h"

#include "platform/ComError.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookError.h"
#include "sim/outlook/StoreSql.h"
#include "sim/windows/Companions.h"

#include <unistd.h>

namespace sim::outlook {

namespace olerr = platform::outlook::olerr;

// ---- Stmt ----

Stmt::Stmt(StoreDb& db, const std::string& sql) : db_(db), sql_(sql), stmt_(db.Take(sql)) {}

Stmt::~Stmt() { db_.Give(sql_, stmt_); }

Stmt& Stmt::Bind(int index, int64_t v) {
  sqlite3_bind_int64(stmt_, index, v);
  return *this;
}
Stmt& Stmt::Bind(int index, double v) {
  sqlite3_bind_double(stmt_, index, v);
  return *this;
}
Stmt& Stmt::Bind(int index, const std::string& v) {
  sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}
Stmt& Stmt::BindUncopied(int index, std::string_view v) {
  sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  return *this;
}
Stmt& Stmt::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Stmt& Stmt::Bind(int index, const platform::Variant& v) {
  BindVariant(stmt_, index, v);
  return *this;
}

bool Stmt::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail("step");
}

void Stmt::Run() {
  while (Step()) {
  }
}

std::string Stmt::Text(int col) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  if (!p) return {};
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
}

// ---- StoreDb ----

StoreDb::StoreDb(const std::string& hostPath, bool create, bool readOnly) {
  // Only a named file is a store: SQLite would take "" (or ":memory:") for a scratch
  // database that vanishes with the connection.
  if (hostPath.empty() || hostPath[0] != '/')
    Raise(olerr::Failed, "The file cannot be opened: no file is named.");
  // SQLite reads a file in WAL mode through a log and an index that it makes when they are
  // missing, and that a connection opened for reading cannot remove.
  hostPath_ = hostPath;
  madeLog_ = readOnly && ::access((hostPath + "-wal").c_str(), F_OK) != 0;
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
              (create ? SQLITE_OPEN_CREATE : 0);
  // Read without the log's shared index when the disk has no room for it, and as it stands in a
  // folder that refuses writes.
  if (sim::OpenStandInDatabase(hostPath, flags, 10000, &db_, &refusal_) != SQLITE_OK) {
    const long refused = sim::SqliteHostRefusal(db_, 0);
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    if (refused) RaiseHostRefusal(refused);
    Raise(olerr::Failed, "The file cannot be opened: " + msg);
  }
  sqlite3_extended_result_codes(db_, 1);
  try {
    // A file that is not in WAL mode yet stays as it is when the disk has no space for the
    // change, or the host lets it be read only: it is read all the same.
    if (!readOnly && !refusal_ && sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK &&
        (sqlite3_extended_errcode(db_) & 0xFF) != SQLITE_FULL)
      Fail("journal mode");
    // WAL with NORMAL sync: a committed save survives the process being killed.
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
    // Reads of a large store go through memory instead of a read call per page.
    Exec("PRAGMA cache_size=-32768");
    Exec("PRAGMA mmap_size=1073741824");
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

StoreDb::~StoreDb() { Close(); }

void StoreDb::Close() {
  for (auto& [sql, list] : pool_)
    for (auto* s : list) sqlite3_finalize(s);
  pool_.clear();
  const bool wasOpen = db_ != nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  if (wasOpen && madeLog_) sim::RemoveUnusedLog(hostPath_);
}

namespace {
void RequireOpen(sqlite3* db) {
  if (!db) Raise(olerr::NotFound, "The operation failed. An object could not be found.");
}
}  // namespace

void StoreDb::Exec(const std::string& sql) {
  RequireOpen(db_);
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    RefuseWrite();
    Raise(olerr::Failed, "The operation failed: " + msg);
  }
}

void StoreDb::RefuseWrite() const {
  // A refusal of the host (the file, its log or its index), in Windows' words.
  // A full disk is one of them.
  if (const long refused = sim::SqliteHostRefusal(db_, refusal_)) RaiseHostRefusal(refused);
  if ((sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_READONLY)
    Raise(olerr::Exception, "You don't have appropriate permission to perform this operation.");
}

void StoreDb::MoveLogIntoFile() {
  Stmt checkpoint(*this, "PRAGMA wal_checkpoint(TRUNCATE)");
  // busy, frames in the log, frames moved
  if (!checkpoint.Step() || checkpoint.Int(0) != 0 || checkpoint.Int(1) != checkpoint.Int(2)) Fail("checkpoint");
}

bool StoreDb::ChangedElsewhere() {
  Stmt s(*this, "PRAGMA data_version");
  s.Step();
  int64_t v = s.Int(0);
  bool changed = dataVersion_ != -1 && v != dataVersion_;
  dataVersion_ = v;
  return changed;
}

void StoreDb::Fail(const std::string& what) const {
  RefuseWrite();
  Raise(olerr::Failed,
                           "The operation failed: " + what + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* StoreDb::Take(const std::string& sql) {
  RequireOpen(db_);
  auto it = pool_.find(sql);
  if (it != pool_.end() && !it->second.empty()) {
    sqlite3_stmt* s = it->second.back();
    it->second.pop_back();
    return s;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &s, nullptr) != SQLITE_OK)
    Fail("prepare");
  return s;
}

void StoreDb::Give(const std::string& sql, sqlite3_stmt* stmt) {
  if (!stmt) return;
  if (!db_) {  // closed meanwhile
    sqlite3_finalize(stmt);
    return;
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  auto it = pool_.find(sql);
  if (it == pool_.end()) {
    if (pool_.size() >= 512) {  // many distinct filters: keep the pool bounded
      sqlite3_finalize(stmt);
      return;
    }
    it = pool_.emplace(sql, std::vector<sqlite3_stmt*>{}).first;
  }
  auto& list = it->second;
  if (list.size() < 4)
    list.push_back(stmt);
  else
    sqlite3_finalize(stmt);
}

}  // namespace sim::outlook

namespace sim::outlook {

StoreDb::ReadScope::ReadScope(StoreDb& db) : db_(db) {
  if (db_.db_ && db_.transactionDepth_ == 0 && sqlite3_get_autocommit(db_.db_))
    began_ = sqlite3_exec(db_.db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

StoreDb::ReadScope::~ReadScope() {
  if (began_ && db_.db_) sqlite3_exec(db_.db_, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace sim::outlook
