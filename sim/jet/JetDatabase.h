// One open .mdb: a SQLite connection with Jet's collation and functions, the catalogue of
// Jet types, and the plans of the statements run on it, cached by statement shape.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Variant.h"
#include "sim/jet/JetCatalog.h"
#include "sim/jet/JetTranslator.h"
#include "sim/jet/JetValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sim::jet {

struct ResultColumn {
  std::string name;
  int32_t adoType = 0;
};

struct Result {
  bool hasRows = false;  // a row-returning statement (possibly with no rows)
  std::vector<ResultColumn> columns;
  std::vector<std::vector<platform::Variant>> rows;
  int64_t recordsAffected = -1;
};

class JetDatabase {
 public:
  // Opens an existing file (host path); `shownPath` is the path Jet's messages name. A file
  // marked read-only is opened for reading only: every write raises Jet's read-only error.
  // Raises "Could not find file" when it is missing, "Unrecognized database format" when it
  // is no database.
  static std::unique_ptr<JetDatabase> Open(const std::string& hostPath, const std::string& shownPath,
                                           bool readOnly = false);
  // Makes a new, empty database file; raises when the file exists.
  static std::unique_ptr<JetDatabase> Create(const std::string& hostPath, const std::string& shownPath);

  ~JetDatabase();
  JetDatabase(const JetDatabase&) = delete;
  JetDatabase& operator=(const JetDatabase&) = delete;

  // Runs one Jet SQL statement; each statement is atomic. Outside an explicit transaction its
  // commit may be deferred (Jet's asynchronous write delay, JetWriteDelay.h).
  Result Execute(std::string_view sql);

  // Commits what this connection deferred; FlushIfDue only when it waited that long and the
  // connection is not busy. A failure loses the deferred writes, as Jet's background write does
  // on a full disk, and is kept for the connection's next write to raise.
  void FlushDeferred() noexcept;
  void FlushIfDue(uint32_t delayMs) noexcept;
  bool HasDeferred() const { return deferred_; }

  // Ends the connection's use of the file: commits what it deferred, and raises what those
  // writes, or writes lost at an earlier commit, could not be saved for ("Not enough space on
  // disk."). The database is to be destroyed afterwards either way.
  void Close();

  void BeginTransaction();
  void CommitTransaction();
  void RollbackTransaction();
  bool InTransaction() const { return inTransaction_; }

  const JetCatalog& Catalog() const { return catalog_; }
  size_t CachedPlans() const { return cache_.size(); }

 private:
  struct CachedPlan;

  JetDatabase(sqlite3* db, std::string shownPath);
  void Configure();
  void ReloadCatalog();
  bool SchemaChanged();
  CachedPlan& PlanFor(std::string_view sql, const Lexed& lexed);
  sqlite3_stmt* Prepare(const std::string& sql);
  void Bind(sqlite3_stmt* st, const CachedPlan& plan, const Lexed& lexed);
  // Steps to the next row; false (and the statement reset) at the end. Raises on errors.
  bool NextRow(sqlite3_stmt* st);
  void Step(sqlite3_stmt* st, const std::vector<OutputColumn>& columns, Result& out);
  Result RunPivot(CachedPlan& plan, const Lexed& lexed);
  Result RunSinglePivot(CachedPlan& plan, const Lexed& lexed);
  std::vector<SqlValue> FixedPivotValues(const CachedPlan& plan, const Lexed& lexed);
  std::string PivotColumnName(const SqlValue& v, JetType type) const;
  static void CheckCrosstabWidth(size_t headings, size_t values);
  void RunSchema(const Plan& plan);
  void Exec(const std::string& sql);
  // Jet's error for SQLite's `rc`; `hostRefusal`, the Windows error of the host's refusal behind
  // it (sim::SqliteHostRefusal; by default the connection's last error's), is said first.
  [[noreturn]] void RaiseSqlite(int rc, const std::string& message);
  [[noreturn]] void RaiseSqlite(int rc, const std::string& message, long hostRefusal);
  long HostRefusal() const;
  Result ExecuteLocked(std::string_view sql);
  // Opens the transaction that gathers deferred commits, when none is open.
  void DeferCommits();
  // False when the deferred writes could not be committed (a full disk) and were rolled back;
  // why is kept for the next write to say.
  bool CommitDeferred() noexcept;
  // Raises Jet's error for deferred writes that a failed commit lost, once.
  void RaiseLostDeferred();
  // CommitDeferred for a step that writes: when the writes could not be committed, now or at an
  // earlier commit, the step says why ("Not enough space on disk.") rather than going on.
  void CommitDeferredOrRaise();

  sqlite3* db_ = nullptr;
  std::string shownPath_;
  JetCatalog catalog_;
  int64_t schemaVersion_ = -1;
  ValueConverter conv_;
  std::unordered_map<std::string, std::unique_ptr<CachedPlan>> cache_;
  bool inTransaction_ = false;
  bool staleCache_ = false;
  std::mutex mutex_;  // the background commit runs on another thread
  bool deferred_ = false;
  // What ended deferred writes that a failed commit lost (0: none); said by the next
  // use of this connection, a query or the close included.
  int lostRc_ = 0;
  long lostRefusal_ = 0;
  std::string lostMessage_;
  // What refused the commit of the open transaction after rolling its writes back (0: none);
  // said again by every CommitTrans until RollbackTrans ends the transaction.
  int refusedRc_ = 0;
  long refusedRefusal_ = 0;
  std::string refusedMessage_;
  // The host's errno for which the file is read only (a read-only folder; OpenStandInDatabase).
  int refusal_ = 0;
  std::chrono::steady_clock::time_point deferredSince_;
};

}  // namespace sim::jet
