#include "sim/windows/SqliteDb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Windows.h"
#include "sim/windows/DiskSpace.h"
#include "sim/windows/WritePoints.h"

namespace sim {

namespace {
// Windows' words for a full disk.
std::string DiskFullText() { return platform::win::FormatMessage(platform::win::ERROR_DISK_FULL); }

// Whether the connection's last call failed for want of room: SQLite's disk-full error (a short
// write), or an I/O error whose host call was refused for room (a log, its index or the file
// that could not grow).
bool WantOfRoom(sqlite3* db) {
  const int rc = sqlite3_extended_errcode(db) & 0xFF;
  return rc == SQLITE_FULL || (rc == SQLITE_IOERR && NoRoom(sqlite3_system_errno(db)));
}

[[noreturn]] void Fail(sqlite3* db, const std::string& what, bool ofMachine) {
  if (!db) throw SqliteError(what + ": out of memory", SQLITE_NOMEM);
  if (ofMachine && WantOfRoom(db)) throw SqliteError(DiskFullText(), sqlite3_extended_errcode(db));
  throw SqliteError(what + ": " + sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

// Opens the connection; raises (and leaves nothing open) when it cannot.
sqlite3* OpenConnection(const std::string& path, int flags, bool ofMachine) {
  sqlite3* db = nullptr;
  if (const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
    std::string msg = !db ? "out of memory" : ofMachine && WantOfRoom(db) ? DiskFullText() : std::string(sqlite3_errmsg(db));
    sqlite3_close(db);
    throw SqliteError("cannot open " + path + ": " + msg, rc);
  }
  return db;
}
}  // namespace

SqliteStmt::SqliteStmt(sqlite3* db, const char* sql) : SqliteStmt(db, sql, false) {}

SqliteStmt::SqliteStmt(sqlite3* db, const char* sql, bool ofMachine) : db_(db), ofMachine_(ofMachine) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
    Fail(db, std::string("prepare '") + sql + "'", ofMachine_);
}

SqliteStmt::~SqliteStmt() { sqlite3_finalize(stmt_); }

SqliteStmt& SqliteStmt::Bind(int index, int64_t v) {
  sqlite3_bind_int64(stmt_, index, v);
  return *this;
}
SqliteStmt& SqliteStmt::Bind(int index, const std::string& v) {
  sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}
SqliteStmt& SqliteStmt::Bind(int index, const std::vector<uint8_t>& v) {
  // A zero-length blob must still be a blob, not NULL.
  sqlite3_bind_blob(stmt_, index, v.empty() ? "" : static_cast<const void*>(v.data()),
                    static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}
SqliteStmt& SqliteStmt::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool SqliteStmt::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step", ofMachine_);
}

void SqliteStmt::Run() {
  while (Step()) {
  }
}

bool SqliteStmt::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
int64_t SqliteStmt::Int(int col) const { return sqlite3_column_int64(stmt_, col); }
std::string SqliteStmt::Text(int col) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
}
std::vector<uint8_t> SqliteStmt::Blob(int col) const {
  auto p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

SqliteDb::SqliteDb(const std::string& path, bool create)
    : db_(OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0), true)),
      ofMachine_(true) {
  sqlite3_busy_timeout(db_, 30000);
  try {
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
  } catch (const SqliteError& e) {
    sqlite3_close_v2(db_);  // the destructor does not run for a constructor that throws
    throw SqliteError("cannot open " + path + ": " + e.what(), e.Code());
  } catch (...) {
    sqlite3_close_v2(db_);
    throw;
  }
}

SqliteDb::SqliteDb(const std::string& path, AsItIs options)
    : db_(OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, false)) {
  sqlite3_busy_timeout(db_, options.busyTimeoutMs);
}

SqliteDb::~SqliteDb() {
  cached_.clear();  // finalized first, so that the connection closes now
  sqlite3_close_v2(db_);
}

CachedStmt SqliteDb::Cached(const char* sql) {
  for (auto& [text, stmt] : cached_)
    if (text == sql) return CachedStmt(*stmt);
  cached_.emplace_back(sql, std::unique_ptr<SqliteStmt>(new SqliteStmt(db_, sql, ofMachine_)));
  return CachedStmt(*cached_.back().second);
}

void SqliteDb::Exec(const std::string& sql) {
  char* err = nullptr;
  if (const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
    std::string msg = err ? err : "error";
    sqlite3_free(err);
    if (ofMachine_ && WantOfRoom(db_)) throw SqliteError(DiskFullText(), sqlite3_extended_errcode(db_));
    throw SqliteError(msg + " in '" + sql + "'", sqlite3_extended_errcode(db_));
  }
}

namespace {
constexpr const char* kFirstRead = "SELECT count(*) FROM sqlite_schema";

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool HoldsBytes(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}
}  // namespace

namespace {
// The host's errno of a refused write into the folder of `path` (0 when it takes writes).
int FolderRefusal(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return ::access(folder.c_str(), W_OK) == 0 ? 0 : errno;
}

bool IsRefusal(int hostErrno) { return hostErrno == EROFS || hostErrno == EACCES || hostErrno == EPERM; }

// The URI of a file that is read as it stands: SQLite's "immutable" file.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      static const char* digits = "0123456789ABCDEF";
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}
}  // namespace

long SqliteHostRefusal(sqlite3* db, int refusal) {
  if (!db) return 0;
  switch (sqlite3_extended_errcode(db) & 0xFF) {
    case SQLITE_FULL: return platform::win::ERROR_DISK_FULL;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
      const int hostErrno = sqlite3_system_errno(db);
      return HostError(hostErrno ? hostErrno : LastSqliteHostErrno(), 0);
    }
    case SQLITE_READONLY: return refusal ? HostError(refusal, platform::win::ERROR_ACCESS_DENIED) : 0;
    default: return 0;
  }
}

int OpenStandInDatabase(const std::string& path, int flags, int busyTimeoutMs, sqlite3** db, int* refusal) {
  if (refusal) *refusal = 0;
  ForgetSqliteHostErrno();
  const bool hadLog = HoldsBytes(path + "-wal");
  std::string name = path;
  const auto open = [&](int openFlags, const char* vfs) {
    const int rc = sqlite3_open_v2(name.c_str(), db, openFlags, vfs);
    if (*db) sqlite3_busy_timeout(*db, busyTimeoutMs);
    return rc;
  };
  const bool forReading = (flags & SQLITE_OPEN_READONLY) != 0;
  // A file opened for writing goes into WAL mode here (its users put it there next), so that an
  // index without room is met here too.
  const auto read = [&] {
    if (sqlite3_exec(*db, kFirstRead, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (forReading) return true;
    sqlite3_exec(*db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);  // as it is without room
    return sqlite3_exec(*db, kFirstRead, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  if (const int rc = open(flags, nullptr); rc != SQLITE_OK) return rc;
  if (read()) {
    // A file the host let open for reading alone, though writing was asked.
    if (refusal && !forReading && sqlite3_db_readonly(*db, "main") == 1 && ::access(path.c_str(), W_OK) != 0 &&
        IsRefusal(errno))
      *refusal = errno;
    return SQLITE_OK;
  }
  const int failed = sqlite3_extended_errcode(*db) & 0xFF;
  if (failed == SQLITE_CANTOPEN || failed == SQLITE_READONLY || failed == SQLITE_IOERR) {
    // No index can be made in a folder that refuses writes: the file alone is read, when nothing
    // beside it holds changes it lacks (a log), nor changes that must leave it (the journal of a
    // transaction killed before its commit, which only a write can roll back). Otherwise the
    // error that the caller meets is said as the folder's refusal.
    const int folderRefusal = FolderRefusal(path);
    if (refusal && IsRefusal(folderRefusal)) *refusal = folderRefusal;
    if (IsRefusal(folderRefusal) && !hadLog && !Exists(path + "-shm") && !HoldsBytes(path + "-journal")) {
      sqlite3_close_v2(*db);
      *db = nullptr;
      name = ImmutableUri(path);
      const int immutableFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      if (const int rc = open(immutableFlags, nullptr); rc != SQLITE_OK) return rc;
      sqlite3_exec(*db, kFirstRead, nullptr, nullptr, nullptr);  // its error is the caller's to meet
    }
    return SQLITE_OK;
  }
  if (failed != SQLITE_FULL) return SQLITE_OK;
  // No room for the index: this process locks the file for itself and keeps the index in memory.
  sqlite3_close_v2(*db);
  *db = nullptr;
  const int lockedFlags = forReading ? (flags & ~SQLITE_OPEN_READONLY) | SQLITE_OPEN_READWRITE : flags;
  if (const int rc = open(lockedFlags, ProcessLockedSqliteVfs()); rc != SQLITE_OK) return rc;
  if (forReading) {
    sqlite3_exec(*db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    // A log that holds changes stays beside the file as it was found (an empty one made for
    // the read goes at close, as SQLite removes it).
    if (hadLog) sqlite3_db_config(*db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  // The read takes the process's lock, which no other process gets while it uses an index file,
  // and no connection of this one uses such a file (its first read would have used it too): the
  // index that the failed read made, or another connection left, is nobody's.
  if (read() && Exists(path + "-shm")) {
    WritePoint("delete", path + "-shm");
    ::unlink((path + "-shm").c_str());
  }
  return SQLITE_OK;
}

}  // namespace sim
