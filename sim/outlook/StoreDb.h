// The SQLite connection of one store file: pooled prepared statements, typed binding and
// immediate transactions. Internal to the Outlook stand-in.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Variant.h"
#include "sim/windows/SqliteDb.h"

namespace sim::outlook {

class StoreDb;

// A prepared statement taken from the connection's pool; it goes back, reset, when released.
class Stmt {
 public:
  Stmt(StoreDb& db, const std::string& sql);
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt();

  Stmt& Bind(int index, int64_t v);
  Stmt& Bind(int index, int v) { return Bind(index, static_cast<int64_t>(v)); }
  Stmt& Bind(int index, double v);
  Stmt& Bind(int index, const std::string& v);
  // Binds the text without copying it: it must stay as it is until the statement has run.
  Stmt& BindUncopied(int index, std::string_view v);
  Stmt& Bind(int index, const char* v) { return Bind(index, std::string(v)); }
  Stmt& BindNull(int index);
  // Booleans as 0/1, dates as OLE numbers, Empty and Null as NULL.
  Stmt& Bind(int index, const platform::Variant& v);

  bool Step();  // true while a row is available
  void Run();   // runs to the end

  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  double Real(int col) const { return sqlite3_column_double(stmt_, col); }
  std::string Text(int col) const;
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  StoreDb& db_;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
};

class StoreDb {
 public:
  // Opens the file (creating it when asked) in WAL mode with a busy timeout; read-only, every
  // write raises Outlook's permission error; read only because the host refuses writes (a
  // read-only folder), every write raises that refusal. Raises ComError when the file cannot be
  // opened (a refusal of the host in Windows' words) or is not a database.
  StoreDb(const std::string& hostPath, bool create, bool readOnly = false);
  StoreDb(const StoreDb&) = delete;
  StoreDb& operator=(const StoreDb&) = delete;
  ~StoreDb();

  // Closes the file: SQLite moves its log into it and removes the log (a reading connection
  // cannot: the empty log and index it made go unless another connection uses them). Every later call raises
  // "could not be found"; a statement still running keeps the file open until it ends.
  void Close();

  // Moves everything committed in the log into the file and empties the log, so that the file
  // holds its whole content by itself. Raises "not enough space" when the disk refuses that
  // (the log then stays as it was, holding what the file lacks).
  void MoveLogIntoFile();

  void Exec(const std::string& sql);
  sqlite3* Handle() const { return db_; }
  int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  // Changes made by other connections since the last call (PRAGMA data_version).
  bool ChangedElsewhere();
  // Raises the error of the last SQLite call as a ComError (what names the operation).
  [[noreturn]] void Fail(const std::string& what) const;

  // BEGIN .. COMMIT around several reads, so that they share one snapshot and one lock;
  // nothing when a transaction is open already.
  class ReadScope {
   public:
    explicit ReadScope(StoreDb& db);
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    ~ReadScope();

   private:
    StoreDb& db_;
    bool began_ = false;
  };

  using Transaction = NestedTransaction<StoreDb>;

 private:
  friend class Stmt;
  friend class NestedTransaction<StoreDb>;
  sqlite3_stmt* Take(const std::string& sql);
  void Give(const std::string& sql, sqlite3_stmt* stmt);
  // Raises Outlook's error for a write the file refused: the host's refusal in Windows' words
  // (a full disk's "not enough space", a read-only file system, a refusal of access, a file-size
  // limit, a device error), a file opened read-only its permission error.
  void RefuseWrite() const;

  sqlite3* db_ = nullptr;
  std::string hostPath_;
  int refusal_ = 0;  // the host's errno for which the file is read only (OpenStandInDatabase)
  bool madeLog_ = false;  // a reading connection that found no log beside the file
  int transactionDepth_ = 0;
  int64_t dataVersion_ = -1;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> pool_;
};

}  // namespace sim::outlook
