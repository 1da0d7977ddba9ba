// A small RAII layer over SQLite for the machine database: one connection, prepared
// statements with positional binding, and immediate (write-locking) transactions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  // SQLite's (extended) result code.
  int Code() const { return code_; }

 private:
  int code_;
};

class SqliteStmt {
 public:
  SqliteStmt(sqlite3* db, const char* sql);
  SqliteStmt(const SqliteStmt&) = delete;
  SqliteStmt& operator=(const SqliteStmt&) = delete;
  ~SqliteStmt();
  sqlite3_stmt* Handle() const { return stmt_; }

  SqliteStmt& Bind(int index, int64_t v);
  SqliteStmt& Bind(int index, const std::string& v);
  SqliteStmt& Bind(int index, const std::vector<uint8_t>& v);
  SqliteStmt& BindNull(int index);
  // Binds the arguments to ?1, ?2, ... in order.
  template <class... Args>
  SqliteStmt& BindAll(const Args&... args) {
    int i = 0;
    (BindOne(++i, args), ...);
    return *this;
  }

  // True while a row is available.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  bool IsNull(int col) const;
  int64_t Int(int col) const;
  std::string Text(int col) const;
  std::vector<uint8_t> Blob(int col) const;

 private:
  friend class SqliteDb;
  // A statement of the machine's database (SqliteDb::Prepare, Cached): a failure for want of
  // room is said as Windows says a full disk.
  SqliteStmt(sqlite3* db, const char* sql, bool ofMachine);
  void BindOne(int i, int v) { Bind(i, static_cast<int64_t>(v)); }
  void BindOne(int i, long v) { Bind(i, static_cast<int64_t>(v)); }
  void BindOne(int i, long long v) { Bind(i, static_cast<int64_t>(v)); }
  void BindOne(int i, unsigned v) { Bind(i, static_cast<int64_t>(v)); }
  void BindOne(int i, const std::string& v) { Bind(i, v); }
  void BindOne(int i, const char* v) { Bind(i, std::string(v)); }
  void BindOne(int i, const std::vector<uint8_t>& v) { Bind(i, v); }
  void BindOne(int i, const std::optional<std::string>& v) {
    if (v) Bind(i, *v); else BindNull(i);
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool ofMachine_ = false;
};

// BEGIN IMMEDIATE .. COMMIT on a connection of Db, rolled back unless committed. A transaction
// begun inside another on the same connection joins it: only the outermost begins, commits and
// rolls back. A COMMIT that fails (busy, a deferred constraint) leaves the transaction open, so
// the end of the scope rolls it back. Db gives Exec, Handle and the counter transactionDepth_.
template <class Db>
class NestedTransaction {
 public:
  explicit NestedTransaction(Db& db) : db_(db), outer_(db.transactionDepth_ == 0) {
    if (outer_) db_.Exec("BEGIN IMMEDIATE");
    ++db_.transactionDepth_;
  }
  NestedTransaction(const NestedTransaction&) = delete;
  NestedTransaction& operator=(const NestedTransaction&) = delete;
  ~NestedTransaction() {
    --db_.transactionDepth_;
    if (outer_ && !done_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    if (outer_ && !done_) db_.Exec("COMMIT");
    done_ = true;
  }

 private:
  Db& db_;
  bool outer_;
  bool done_ = false;
};

// A use of a statement that its connection keeps (SqliteDb::Cached): when the use ends the
// statement is reset, which ends its read or write, and its bindings are cleared.
class CachedStmt {
 public:
  explicit CachedStmt(SqliteStmt& stmt) : stmt_(stmt) {}
  CachedStmt(const CachedStmt&) = delete;
  CachedStmt& operator=(const CachedStmt&) = delete;
  ~CachedStmt() {
    sqlite3_reset(stmt_.Handle());
    sqlite3_clear_bindings(stmt_.Handle());
  }
  SqliteStmt* operator->() const { return &stmt_; }

 private:
  SqliteStmt& stmt_;
};

// Opens a stand-in's database file (a store, an .mdb) as sqlite3_open_v2 does, with the busy
// timeout, puts a file opened for writing in WAL mode (where the disk has room for the change),
// and reads its schema. SQLite reads a database in WAL mode through an index in a
// file beside it ("-shm") that this first read makes and sizes; when the disk has no room for it
// (SQLITE_FULL), the file is opened again through SQLite's "unix-excl" VFS, which locks it for
// this process alone and keeps the index in memory, so that it is read all the same (by every
// connection of this process; no other process uses it meanwhile). A connection for reading only
// is then opened for writing with every write refused as on a read-only file (the process's lock
// is a write lock), and moves nothing of a log it found into the file. The index file beside it
// (one that the failed read made, or a reader left) is removed, as no connection uses it.
// A file in a folder that refuses writes (a read-only file system, a folder without the right
// to write) cannot get an index beside it: when no log beside it holds changes and no journal
// beside it holds a transaction to roll back, it is read as it stands without one (SQLite's
// "immutable" file: opened for reading, with no lock and no index), as Windows programs read a
// file there; `refusal` (when given) gets the host's errno of that folder's refusal, or of a file
// opened for reading alone because the host refused it for writing (0 when none), so that a
// write, or a read that needs one (a rollback), says why it cannot be made.
// Returns the open's result; other errors of the first read are left to the caller, whose own
// first statement meets them again.
int OpenStandInDatabase(const std::string& path, int flags, int busyTimeoutMs, sqlite3** db, int* refusal = nullptr);

// Windows' error (sim::HostError) of the host's refusal behind the connection's last error: no
// room (SQLITE_FULL, or an I/O error for want of room) is ERROR_DISK_FULL; an I/O error or a
// file that could not be opened, by the host's errno (a read-only file system, a refusal of
// access, a file-size limit, a device error); a write refused on a connection that reads a
// file only because the host refused writing it (`refusal`, from OpenStandInDatabase), by that
// refusal. 0 when the error is none of these (the file's contents, a lock, a statement).
long SqliteHostRefusal(sqlite3* db, int refusal);

class SqliteDb {
 public:
  // Opens (creating when asked) the database file with WAL journaling and a busy timeout,
  // so that several processes can share it: the machine's own database. A failure for want of
  // room (SQLite's disk-full error, or the host's ENOSPC or EDQUOT under an I/O error) is said
  // as Windows says a full disk, "There is not enough space on the disk.", by the connection
  // and by its statements (Prepare, Cached).
  SqliteDb(const std::string& path, bool create);
  // A connection to an existing database file of another kind (a store, an .mdb) for a short
  // look at it: opened as it is, no setting changed, waiting up to `busyTimeoutMs` for another
  // connection's lock.
  struct AsItIs {
    int busyTimeoutMs;
  };
  SqliteDb(const std::string& path, AsItIs options);
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  ~SqliteDb();

  void Exec(const std::string& sql);
  SqliteStmt Prepare(const char* sql) { return SqliteStmt(db_, sql, ofMachine_); }
  // The statement of `sql`, prepared at its first use and kept until the connection closes,
  // for the queries of every file operation, whose preparing cost more than their running.
  // `sql` is a string literal (looked up by its address); one use of a statement ends before
  // the next use of the same statement begins.
  CachedStmt Cached(const char* sql);
  int64_t Changes() const { return sqlite3_changes64(db_); }
  sqlite3* Handle() const { return db_; }

  using Transaction = NestedTransaction<SqliteDb>;

 private:
  friend class NestedTransaction<SqliteDb>;
  sqlite3* db_ = nullptr;
  bool ofMachine_ = false;
  int transactionDepth_ = 0;
  std::vector<std::pair<const char*, std::unique_ptr<SqliteStmt>>> cached_;
};

}  // namespace sim
