#include "sim/jet/JetDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/Ado.h"
#include "platform/Regional.h"
#include "sim/jet/JetError.h"
#include "sim/jet/JetFunctions.h"
#include "sim/jet/JetLexer.h"
#include "sim/jet/JetParser.h"
#include "sim/jet/JetWriteDelay.h"
#include "sim/windows/Companions.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/SqliteDb.h"

namespace sim::jet {

namespace fs = std::filesystem;

namespace {

// Jet's limit on the fields of one result.
constexpr size_t kMaxFields = 255;
constexpr size_t kMaxCachedPlans = 512;
constexpr int kBusyTimeoutMs = 5000;

SqlValue LiteralValue(const Literal& lit) {
  switch (lit.kind) {
    case Literal::Kind::Text: return SqlValue::Text(lit.text);
    case Literal::Kind::Integer: return SqlValue::Int(lit.integer);
    case Literal::Kind::Real:
    case Literal::Kind::Date: return SqlValue::Real(lit.real);
  }
  return SqlValue{};
}

std::string ReplaceAll(std::string s, std::string_view what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

}  // namespace

struct JetDatabase::CachedPlan {
  Plan plan;
  sqlite3_stmt* main = nullptr;
  sqlite3_stmt* values = nullptr;
  std::map<std::string, sqlite3_stmt*> cells;  // crosstab statements by their value layout

  ~CachedPlan() {
    sqlite3_finalize(main);
    sqlite3_finalize(values);
    for (auto& [k, st] : cells) sqlite3_finalize(st);
  }
};

JetDatabase::JetDatabase(sqlite3* db, std::string shownPath)
    : db_(db), shownPath_(std::move(shownPath)), conv_(platform::CurrentRegionalSettings()) {}

JetDatabase::~JetDatabase() {
  writedelay::Unregister(this);
  std::lock_guard lock(mutex_);
  CommitDeferred();
  cache_.clear();
  if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
}

std::unique_ptr<JetDatabase> JetDatabase::Open(const std::string& hostPath,
                                               const std::string& shownPath, bool readOnly) {
  std::error_code ec;
  if (hostPath.empty() || !fs::is_regular_file(hostPath, ec)) throw error::FileNotFound(shownPath);
  sqlite3* db = nullptr;
  int refusal = 0;
  // Read without the log's shared index when the disk has no room for it, and as it stands in a
  // folder that refuses writes.
  int rc = sim::OpenStandInDatabase(hostPath, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX,
                                    kBusyTimeoutMs, &db, &refusal);
  if (rc != SQLITE_OK && !readOnly) {
    sqlite3_close_v2(db);
    db = nullptr;
    rc = sim::OpenStandInDatabase(hostPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, kBusyTimeoutMs, &db, &refusal);
  }
  if (rc != SQLITE_OK) {
    const long refused = sim::SqliteHostRefusal(db, 0);
    sqlite3_close_v2(db);
    if (refused) throw error::HostRefusal(refused);
    throw error::Make(error::kUnspecified, "Could not use '" + shownPath + "'; file already in use.");
  }
  std::unique_ptr<JetDatabase> jd(new JetDatabase(db, shownPath));
  jd->refusal_ = refusal;
  jd->Configure();
  writedelay::Register(jd.get(), fs::weakly_canonical(hostPath, ec).string());
  writedelay::FlushOthers(jd.get());
  return jd;
}

std::unique_ptr<JetDatabase> JetDatabase::Create(const std::string& hostPath,
                                                 const std::string& shownPath) {
  std::error_code ec;
  if (fs::exists(hostPath, ec)) throw error::Make(static_cast<int32_t>(0x80040E17), "Database already exists.");
  fs::path parent = fs::path(hostPath).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw error::Make(error::kUnspecified,
                      "'" + shownPath + "' is not a valid path.  Make sure that the path name is "
                      "spelled correctly and that you are connected to the server on which the "
                      "file resides.");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(hostPath.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw error::Make(error::kUnspecified, "Could not create '" + shownPath + "'.");
  }
  std::unique_ptr<JetDatabase> jd(new JetDatabase(db, shownPath));
  try {
    jd->Configure();
    jd->Exec(JetCatalog::CreateCatalogSql());
    jd->ReloadCatalog();
  } catch (...) {
    // A database that could not be made (the disk is full) leaves no file behind, nor the log
    // and index that SQLite began beside it.
    jd.reset();
    sim::DiscardWithCompanions(hostPath);
    throw;
  }
  writedelay::Register(jd.get(), fs::weakly_canonical(hostPath, ec).string());
  return jd;
}

void JetDatabase::Configure() {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  RegisterJetFunctions(db_, &conv_);
  // Jet writes lazily and does not wait for the disk after every statement; WAL with normal
  // syncing keeps each statement atomic and a crash from corrupting the file.
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
  sqlite3_free(err);
  // A file that cannot be read for want of space, or while another connection keeps it, is
  // said so: its format is not in question.
  if (rc != SQLITE_OK)
    if (const long refused = HostRefusal()) throw error::HostRefusal(refused);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    throw error::Make(error::kUnspecified, "Could not use '" + shownPath_ + "'; file already in use.");
  if (rc != SQLITE_OK)
    throw error::Make(error::kUnspecified, "Unrecognized database format '" + shownPath_ + "'.");
  ReloadCatalog();
}

void JetDatabase::ReloadCatalog() {
  try {
    catalog_.Load(db_);
  } catch (const std::exception& e) {
    throw error::Make(error::kUnspecified, "Unrecognized database format '" + shownPath_ + "'.");
  }
  schemaVersion_ = -1;
  SchemaChanged();
  cache_.clear();
}

bool JetDatabase::SchemaChanged() {
  sqlite3_stmt* st = nullptr;
  int64_t v = -1;
  if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  bool changed = v != schemaVersion_;
  schemaVersion_ = v;
  return changed;
}

void JetDatabase::Exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    RaiseSqlite(sqlite3_extended_errcode(db_), msg);
  }
}

long JetDatabase::HostRefusal() const { return sim::SqliteHostRefusal(db_, refusal_); }

void JetDatabase::RaiseSqlite(int rc, const std::string& message) { RaiseSqlite(rc, message, HostRefusal()); }

void JetDatabase::RaiseSqlite(int rc, const std::string& message, long hostRefusal) {
  if (auto e = ErrorFromFunctionMessage(message)) throw *e;
  if (hostRefusal) throw error::HostRefusal(hostRefusal);
  switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID:
      throw error::Make(error::kUnspecified,
                        "The changes you requested to the table were not successful because they "
                        "would create duplicate values in the index, primary key, or relationship.  "
                        "Change the data in the field or fields that contain duplicate data, remove "
                        "the index, or redefine the index to permit duplicate entries and try again.");
    case SQLITE_CONSTRAINT_NOTNULL: {
      std::string field = message;
      size_t colon = field.rfind(": ");
      if (colon != std::string::npos) field = field.substr(colon + 2);
      throw error::Make(error::kUnspecified,
                        "The field '" + field + "' cannot contain a Null value because the Required "
                        "property for this field is set to True.  Enter a value in this field.");
    }
    default: break;
  }
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw error::Make(error::kUnspecified, "Could not update; currently locked.");
    case SQLITE_READONLY:
      throw error::ReadOnly();
    case SQLITE_FULL:
      throw error::DiskFull();
    case SQLITE_IOERR:
      throw error::Make(error::kUnspecified, "Disk or network error.");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw error::Make(error::kUnspecified, "Unrecognized database format '" + shownPath_ + "'.");
    default: break;
  }
  if (message.rfind("no such table: ", 0) == 0) {
    staleCache_ = true;  // another connection dropped it: plan afresh next time
    throw error::UnknownTable(message.substr(15));
  }
  if (message.rfind("no such column", 0) == 0) throw error::UnknownName();
  throw error::Make(error::kUnspecified, message);
}

sqlite3_stmt* JetDatabase::Prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                              &st, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db_);
    int ext = sqlite3_extended_errcode(db_);
    sqlite3_finalize(st);
    RaiseSqlite(ext, msg);
  }
  return st;
}

JetDatabase::CachedPlan& JetDatabase::PlanFor(std::string_view sql, const Lexed& lexed) {
  auto it = cache_.find(lexed.shape);
  if (it != cache_.end()) return *it->second;
  auto cp = std::make_unique<CachedPlan>();
  for (int attempt = 0;; ++attempt) {
    try {
      ast::Statement st = Parse(sql, lexed);
      cp->plan = Translate(st, lexed, catalog_, sql);
      break;
    } catch (const platform::ComError& e) {
      // Another connection may have changed the tables since the catalogue was read.
      bool nameError = e.Number() == error::kNoTable || e.Number() == error::kParameters ||
                       e.Number() == error::kSyntax;
      if (attempt > 0 || !nameError || !SchemaChanged()) throw;
      ReloadCatalog();
    }
  }
  if (cache_.size() >= kMaxCachedPlans) cache_.clear();
  auto& slot = cache_[lexed.shape];
  slot = std::move(cp);
  return *slot;
}

void JetDatabase::Bind(sqlite3_stmt* st, const CachedPlan& cp, const Lexed& lexed) {
  const int count = sqlite3_bind_parameter_count(st);
  for (size_t i = 0; i < lexed.literals.size() && static_cast<int>(i) < count; ++i) {
    SqlValue v = LiteralValue(lexed.literals[i]);
    const ParamSpec& spec = cp.plan.params[i];
    switch (spec.conv) {
      case ParamSpec::Conv::AsIs: break;
      case ParamSpec::Conv::ToDate:
        if (v.kind == SqlValue::Kind::Text) {
          auto d = conv_.TextToDate(v.text);
          if (!d) throw error::TypeMismatch();
          v = SqlValue::Real(*d);
        }
        break;
      case ParamSpec::Conv::ToColumn: v = conv_.ToColumn(v, spec.type, spec.size); break;
    }
    v.Bind(st, static_cast<int>(i) + 1);
  }
}

bool JetDatabase::NextRow(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(st);
    return false;
  }
  std::string msg = sqlite3_errmsg(db_);
  int ext = sqlite3_extended_errcode(db_);
  sqlite3_reset(st);
  RaiseSqlite(ext, msg);
}

void JetDatabase::Step(sqlite3_stmt* st, const std::vector<OutputColumn>& columns, Result& out) {
  const int n = sqlite3_column_count(st);
  std::vector<JetType> types(static_cast<size_t>(n), JetType::Variant);
  for (int c = 0; c < n && static_cast<size_t>(c) < columns.size(); ++c) types[c] = columns[c].type;
  std::vector<int32_t> seen(static_cast<size_t>(n), 0);  // Variant columns: type of first value
  while (NextRow(st)) {
    std::vector<platform::Variant> row;
    row.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      SqlValue v = SqlValue::FromColumn(st, c);
      if (types[c] == JetType::Variant && seen[c] == 0 && !v.IsNull()) {
        seen[c] = v.kind == SqlValue::Kind::Text      ? platform::ado::adVarWChar
                  : v.kind == SqlValue::Kind::Integer ? platform::ado::adInteger
                                                      : platform::ado::adDouble;
      }
      row.push_back(conv_.ToVariant(v, types[c]));
    }
    out.rows.push_back(std::move(row));
  }
  out.columns.clear();
  for (int c = 0; c < n; ++c) {
    ResultColumn rc;
    rc.name = static_cast<size_t>(c) < columns.size() ? columns[c].name : sqlite3_column_name(st, c);
    rc.adoType = types[c] == JetType::Variant ? (seen[c] ? seen[c] : platform::ado::adVarWChar)
                                              : AdoTypeOf(types[c]);
    out.columns.push_back(std::move(rc));
  }
}

Result JetDatabase::Execute(std::string_view sql) {
  // Another connection's deferred writes are committed before this one reads or writes.
  writedelay::FlushOthers(this);
  std::lock_guard lock(mutex_);
  return ExecuteLocked(sql);
}

void JetDatabase::DeferCommits() {
  if (inTransaction_) return;
  // On a full disk each statement commits at once, so that it fails itself when the disk has
  // no space for it, rather than a later commit in the background. Writes deferred before the
  // disk filled are committed first; when they cannot be, this statement says so.
  if (sim::Sandbox::DiskFull()) {
    CommitDeferredOrRaise();
    return;
  }
  if (deferred_) return;
  Exec("BEGIN");
  deferred_ = true;
  deferredSince_ = std::chrono::steady_clock::now();
}

bool JetDatabase::CommitDeferred() noexcept {
  if (!deferred_) return true;
  if (sqlite3_get_autocommit(db_) || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
    deferred_ = false;  // committed, or an error already ended the transaction
    return true;
  }
  deferred_ = false;
  lostRc_ = sqlite3_extended_errcode(db_);
  lostRefusal_ = HostRefusal();
  lostMessage_ = sqlite3_errmsg(db_);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

void JetDatabase::RaiseLostDeferred() {
  if (lostRc_ == SQLITE_OK) return;
  const int rc = lostRc_;
  lostRc_ = SQLITE_OK;
  RaiseSqlite(rc, std::exchange(lostMessage_, {}), std::exchange(lostRefusal_, 0));
}

void JetDatabase::CommitDeferredOrRaise() {
  CommitDeferred();
  RaiseLostDeferred();
}

void JetDatabase::Close() {
  std::lock_guard lock(mutex_);
  CommitDeferredOrRaise();
}

void JetDatabase::FlushDeferred() noexcept {
  std::lock_guard lock(mutex_);
  CommitDeferred();
}

void JetDatabase::FlushIfDue(uint32_t delayMs) noexcept {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !deferred_) return;
  if (std::chrono::steady_clock::now() - deferredSince_ >= std::chrono::milliseconds(delayMs)) CommitDeferred();
}

Result JetDatabase::ExecuteLocked(std::string_view sql) {
  // A query would answer without the writes that a failed commit lost: it says so first.
  RaiseLostDeferred();
  if (staleCache_) {
    staleCache_ = false;
    ReloadCatalog();
  }
  Lexed lexed = Lex(sql);
  CachedPlan& cp = PlanFor(sql, lexed);
  Result out;
  switch (cp.plan.kind) {
    case Plan::Kind::Rows: {
      if (!cp.main) cp.main = Prepare(cp.plan.sql);
      sqlite3_clear_bindings(cp.main);
      Bind(cp.main, cp, lexed);
      out.hasRows = true;
      Step(cp.main, cp.plan.columns, out);
      return out;
    }
    case Plan::Kind::Action: {
      DeferCommits();
      if (!cp.main) cp.main = Prepare(cp.plan.sql);
      sqlite3_clear_bindings(cp.main);
      Bind(cp.main, cp, lexed);
      Step(cp.main, {}, out);
      out.columns.clear();
      out.rows.clear();
      out.recordsAffected = sqlite3_changes64(db_);
      if (std::chrono::steady_clock::now() - deferredSince_ >= std::chrono::milliseconds(writedelay::Delay()))
        CommitDeferredOrRaise();  // the statement's own write is among them
      return out;
    }
    case Plan::Kind::Pivot: {
      Exec("SAVEPOINT jet_crosstab");
      try {
        out = RunPivot(cp, lexed);
      } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO jet_crosstab; RELEASE jet_crosstab", nullptr, nullptr, nullptr);
        throw;
      }
      Exec("RELEASE jet_crosstab");
      return out;
    }
    case Plan::Kind::Schema: {
      CommitDeferredOrRaise();
      Plan plan = cp.plan;  // the cache is emptied by the schema change
      RunSchema(plan);
      return out;
    }
  }
  return out;
}

std::vector<SqlValue> JetDatabase::FixedPivotValues(const CachedPlan& cp, const Lexed& lexed) {
  std::vector<SqlValue> values;
  for (int lit : cp.plan.pivot.fixedValues) {
    SqlValue v = LiteralValue(lexed.literals[lit]);
    if (cp.plan.params[lit].conv == ParamSpec::Conv::ToDate && v.kind == SqlValue::Kind::Text) {
      auto d = conv_.TextToDate(v.text);
      if (!d) throw error::TypeMismatch();
      v = SqlValue::Real(*d);
    }
    // Currency pivot values are ten-thousandths, as the pivot expression's are.
    if (cp.plan.pivot.pivotType == JetType::Currency) v = conv_.ToColumn(v, JetType::Currency, 0);
    values.push_back(std::move(v));
  }
  return values;
}

std::string JetDatabase::PivotColumnName(const SqlValue& v, JetType type) const {
  return v.IsNull() ? "<>" : conv_.ToText(v, type);
}

void JetDatabase::CheckCrosstabWidth(size_t headings, size_t values) {
  if (headings + values > kMaxFields)
    throw error::Make(error::kUnspecified,
                      "Too many crosstab column headers (" + std::to_string(values) + ").");
}

// One grouped statement: a row per row heading and pivot value, laid side by side here.
Result JetDatabase::RunSinglePivot(CachedPlan& cp, const Lexed& lexed) {
  const PivotPlan& pv = cp.plan.pivot;
  const size_t n = cp.plan.columns.size();
  const size_t keys = pv.groupCount;
  if (!cp.main) cp.main = Prepare(pv.singleSql);
  sqlite3_clear_bindings(cp.main);
  Bind(cp.main, cp, lexed);

  struct Part {
    std::vector<SqlValue> cols;  // headings, group keys, pivot value, cell
  };
  std::vector<Part> parts;
  while (NextRow(cp.main)) {
    Part p;
    p.cols.reserve(n + keys + 2);
    for (size_t c = 0; c < n + keys + 2; ++c) p.cols.push_back(SqlValue::FromColumn(cp.main, static_cast<int>(c)));
    parts.push_back(std::move(p));
  }

  const size_t pivotCol = n + keys, cellCol = n + keys + 1;
  std::vector<SqlValue> values;
  if (pv.fixed) {
    values = FixedPivotValues(cp, lexed);
  } else {
    for (const auto& p : parts) {
      const SqlValue& v = p.cols[pivotCol];
      bool known = false;
      for (const auto& x : values) known = known || CompareValues(x, v) == 0;
      if (!known) values.push_back(v);
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const SqlValue& a, const SqlValue& b) { return CompareValues(a, b) < 0; });
    if (pv.desc) std::reverse(values.begin(), values.end());
  }
  CheckCrosstabWidth(n, values.size());

  Result out;
  out.hasRows = true;
  for (const auto& c : cp.plan.columns) out.columns.push_back({c.name, AdoTypeOf(c.type)});
  for (const auto& v : values) out.columns.push_back({PivotColumnName(v, pv.pivotType), AdoTypeOf(pv.valueType)});

  auto sameRow = [&](const Part& a, const Part& b) {
    for (size_t k = n; k < n + keys; ++k)
      if (CompareValues(a.cols[k], b.cols[k]) != 0) return false;
    return true;
  };
  for (size_t i = 0; i < parts.size();) {
    size_t j = i;
    std::vector<SqlValue> headings(parts[i].cols.begin(), parts[i].cols.begin() + static_cast<long>(n));
    std::vector<SqlValue> cells(values.size());
    for (; j < parts.size() && sameRow(parts[i], parts[j]); ++j) {
      const Part& p = parts[j];
      for (size_t c = 0; c < n && j > i; ++c) {
        const SqlValue& v = p.cols[c];
        SqlValue& h = headings[c];
        switch (pv.combine[c]) {
          case PivotPlan::Combine::None: break;
          case PivotPlan::Combine::Sum:
            if (v.IsNull()) break;
            if (h.IsNull()) {
              h = v;
              break;
            }
            // The sum goes to a local first: a wrapped one must not stand in `h` for the Double below.
            if (int64_t sum = 0; h.kind == SqlValue::Kind::Integer && v.kind == SqlValue::Kind::Integer &&
                                 !__builtin_add_overflow(h.integer, v.integer, &sum)) {
              h.integer = sum;
            } else if (cp.plan.columns[c].type == JetType::Currency) {
              throw error::Overflow();  // a Currency sum beyond its range
            } else {
              h = SqlValue::Real(h.Number() + v.Number());
            }
            break;
          case PivotPlan::Combine::Min:
            if (!v.IsNull() && (h.IsNull() || CompareValues(v, h) < 0)) h = v;
            break;
          case PivotPlan::Combine::Max:
            if (!v.IsNull() && (h.IsNull() || CompareValues(v, h) > 0)) h = v;
            break;
        }
      }
      for (size_t k = 0; k < values.size(); ++k)
        if (CompareValues(values[k], p.cols[pivotCol]) == 0) {
          cells[k] = p.cols[cellCol];
          break;
        }
    }
    std::vector<platform::Variant> row;
    row.reserve(n + values.size());
    for (size_t c = 0; c < n; ++c) row.push_back(conv_.ToVariant(headings[c], cp.plan.columns[c].type));
    for (const auto& cell : cells) row.push_back(conv_.ToVariant(cell, pv.valueType));
    out.rows.push_back(std::move(row));
    i = j;
  }
  return out;
}

Result JetDatabase::RunPivot(CachedPlan& cp, const Lexed& lexed) {
  const PivotPlan& pv = cp.plan.pivot;
  if (pv.single) return RunSinglePivot(cp, lexed);
  const int firstValueParam = static_cast<int>(lexed.literals.size()) + 1;
  std::vector<SqlValue> values;
  std::vector<int> params;  // the parameter that carries each value (0: Null)
  if (pv.fixed) {
    values = FixedPivotValues(cp, lexed);
    for (int lit : pv.fixedValues) params.push_back(lit + 1);
  } else {
    if (!cp.values) cp.values = Prepare(pv.valuesSql);
    sqlite3_clear_bindings(cp.values);
    Bind(cp.values, cp, lexed);
    while (NextRow(cp.values)) {
      SqlValue v = SqlValue::FromColumn(cp.values, 0);
      params.push_back(v.IsNull() ? 0 : firstValueParam + static_cast<int>(values.size()));
      values.push_back(std::move(v));
    }
  }
  CheckCrosstabWidth(cp.plan.columns.size(), values.size());

  // The statement depends only on how many values there are and which one is Null.
  std::string layout = pv.fixed ? "fixed" : std::to_string(values.size());
  if (!pv.fixed && std::any_of(values.begin(), values.end(), [](const SqlValue& v) { return v.IsNull(); }))
    layout += "n";  // first in ascending order, last in descending
  sqlite3_stmt*& st = cp.cells[layout];
  std::vector<OutputColumn> columns = cp.plan.columns;
  std::string sql = pv.head;
  for (size_t k = 0; k < values.size(); ++k) {
    std::string cond = values[k].IsNull()
                           ? "(" + pv.pivotSql + " IS NULL)"
                           : "(" + pv.pivotSql + (pv.pivotText ? " COLLATE JETTEXT" : "") + " = ?" +
                                 std::to_string(params[k]) + ")";
    sql += ", " + ReplaceAll(pv.cell, kPivotCondition, cond) + " AS " +
           QuoteIdentifier("v" + std::to_string(k));
    OutputColumn col;
    col.name = PivotColumnName(values[k], pv.pivotType);
    col.type = pv.valueType;
    columns.push_back(std::move(col));
  }
  sql += pv.tail;
  if (!st) st = Prepare(sql);
  sqlite3_clear_bindings(st);
  Bind(st, cp, lexed);
  if (!pv.fixed)
    for (size_t k = 0; k < values.size(); ++k)
      if (params[k] > 0) values[k].Bind(st, params[k]);
  Result out;
  out.hasRows = true;
  Step(st, columns, out);
  return out;
}

void JetDatabase::RunSchema(const Plan& plan) {
  Exec("SAVEPOINT jet_schema");
  try {
    for (const auto& sql : plan.schemaSql) Exec(sql);
    // Outside a transaction the release commits, and may fail (a full disk): the change is
    // then undone, not left open.
    Exec("RELEASE jet_schema");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK TO jet_schema; RELEASE jet_schema", nullptr, nullptr, nullptr);
    ReloadCatalog();
    throw;
  }
  ReloadCatalog();
}

void JetDatabase::BeginTransaction() {
  std::lock_guard lock(mutex_);
  CommitDeferredOrRaise();
  if (inTransaction_)
    throw error::Make(error::kUnspecified, "Cannot start more transactions on this session.");
  Exec("BEGIN");
  inTransaction_ = true;
}

void JetDatabase::CommitTransaction() {
  std::lock_guard lock(mutex_);
  if (!inTransaction_) throw error::Make(static_cast<int32_t>(0x8004D00E), "No transaction is active.");
  // A commit that fails leaves the transaction to RollbackTrans. One that the failure (a full
  // disk) has rolled back already is begun again, empty, so that nothing written until then
  // commits on its own, and every later commit says the failure again: its writes are gone.
  if (refusedRc_ != SQLITE_OK) RaiseSqlite(refusedRc_, refusedMessage_, refusedRefusal_);
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int rc = sqlite3_extended_errcode(db_);
    const std::string message = sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_)) {
      refusedRc_ = rc;
      refusedRefusal_ = HostRefusal();
      refusedMessage_ = message;
      sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    }
    RaiseSqlite(rc, message);
  }
  inTransaction_ = false;
}

void JetDatabase::RollbackTransaction() {
  std::lock_guard lock(mutex_);
  if (!inTransaction_) throw error::Make(static_cast<int32_t>(0x8004D00E), "No transaction is active.");
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");  // an error may have ended it already
  inTransaction_ = false;
  refusedRc_ = SQLITE_OK;
  refusedRefusal_ = 0;
  refusedMessage_.clear();
  ReloadCatalog();  // tables made or dropped inside the transaction are undone
}

}  // namespace sim::jet
