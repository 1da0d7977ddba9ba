// Helpers shared by the sources of modReports: database connections and recordsets opened as
// the engine opens them, typed reads of fields, and the MAPI-table component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/Guard.h"
#include "platform/Ado.h"
#include "platform/MapiTable.h"
#include "platform/Outlook.h"
#include "platform/Variant.h"

namespace modReports::detail {

// A new connection with a client-side cursor, opened on the connection string.
platform::ado::ConnectionPtr OpenConnection(const std::string& connectionString);
// A static, optimistic recordset of a statement on the connection (options -1).
platform::ado::RecordsetPtr OpenRecordset(const std::string& sql, const platform::ado::ConnectionPtr& conn);
// Closes a recordset or connection that may be open; never raises.
void CloseQuietly(const platform::ado::RecordsetPtr& rs) noexcept;
void CloseQuietly(const platform::ado::ConnectionPtr& conn) noexcept;

platform::Variant FieldValue(const platform::ado::RecordsetPtr& rs, const std::string& name);
// The field's text; "" when it is no text (Null above all).
std::string TextOrEmpty(const platform::ado::RecordsetPtr& rs, const std::string& name);
bool IsText(const platform::Variant& v);

// A MAPI-table component over a folder's items, and one query on it.
platform::ado::RecordsetPtr MapiQuery(const std::shared_ptr<platform::outlook::MAPIFolder>& folder,
                                      const std::string& sql);

// A user property's value, or Empty when the item has none of that name.
platform::Variant UserProp(const std::shared_ptr<platform::outlook::Item>& item, const std::string& name);
std::string UserPropText(const std::shared_ptr<platform::outlook::Item>& item, const std::string& name);

// The MAPI-table filter of a selection: " AND project_id = '...'" for code 0, activity_id (1,
// time entries only), employee_id (2) or expense_type_id (3, expenses only); "" for no selection.
std::string SelectionFilter(int32_t selectedFieldCode, const std::string& selectionId, bool expenses);
// Walks a recordset from its current row to its end, letting pending messages run before each
// row; a failing row is logged by the guard and the walk goes on, until `stop` says so.
void ForEachRow(quorvel::Guard& g, const platform::ado::RecordsetPtr& rs, const std::function<void()>& row,
                const std::function<bool()>& stop);

// A loading run (LoadData): what ended it, which the loaders called meanwhile note there: the
// first write to the scratch table that Jet refused, or a connection to it that could not be
// opened (the entries of that loader would be missing from a report that looks whole).
class ScratchRun {
 public:
  ScratchRun();
  ~ScratchRun();
  ScratchRun(const ScratchRun&) = delete;
  ScratchRun& operator=(const ScratchRun&) = delete;
  // Why the run ended, as the user is told it ("the scratch table in temp.mdb cannot be filled
  // (Not enough space on disk)"); "" while it goes on.
  const std::string& Stopped() const { return stopped_; }

 private:
  friend class ScratchTable;
  std::string stopped_;
  ScratchRun* outer_;
};

// A loader's connection to the scratch table. A connection that cannot be opened, or a write
// that Jet refuses (a full disk, a file it may only read), is no fault of the entry being
// written, as a bad value is: the loader stops at it, and so does the loading run. Rows that Jet
// could not save are said by the close.
class ScratchTable {
 public:
  ScratchTable() = default;
  ~ScratchTable();  // closes quietly what is still open
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;
  // Opens the connection on TempConnection; raises its failure, which ends the run.
  void Open();
  // Runs an INSERT; raises its failure.
  void Insert(const std::string& sql);
  // Closes the connection; raises what Jet says there (the rows it could not save), which
  // counts as a refused write.
  void Close();
  // Whether the loader must stop: its connection could not be opened or Jet refused a write.
  bool Stopped() const { return stopped_; }

 private:
  // Notes that the loader stops, and why the run ends (where, and Jet's description).
  void Stop(const char* stage, const platform::ComError& e);
  platform::ado::ConnectionPtr conn_;
  bool stopped_ = false;
};
// The caption of a selection code ("Project:", ...), nullptr for codes without one.
const char* SelectionCaption(int32_t code);

// Appends the catalog columns of a reference item (kind 0 to 4) when its id is not empty.
void AppendCatalog(int32_t kind, const std::string& id, std::string& cols, std::string& vals);

// The DASL name of a user property ("http://schemas.microsoft.com/mapi/string/{...}/name").
std::string UserPropDasl(const std::string& name);
// The documented DASL namespace in front of mapi/ and exchange/ names.
inline constexpr const char* kDaslPrefix = "http://schemas.microsoft.com/";

}  // namespace modReports::detail

#include "platform/Excel.h"

namespace modReports::detail {

// The Excel side of one report run: the application, the anchor cell of the body and whether
// the default header block was written.
struct ReportRun {
  platform::excel::ApplicationPtr excel;
  platform::excel::RangePtr anchor;
  bool defaultHeader = false;
  // Why the workbook could not be made ("" when it was); the failure is logged already.
  std::string failure;
  // What the run is doing, as the user is told it when it fails there.
  std::string stage;
};

// What a failing run tells the user, by where it failed.
inline constexpr const char* kStageScratch = "the scratch database temp.mdb cannot be opened";
inline constexpr const char* kStageDefinition = "its definition in reports.mdb cannot be read";
inline constexpr const char* kStageQuery = "its query cannot be run";
inline constexpr const char* kStageFilling = "the scratch table in temp.mdb cannot be filled";
inline constexpr const char* kStageWorkbook = "the workbook cannot be written";

// Where a run failed, and the platform's description of why in parentheses, as "the scratch
// table in temp.mdb cannot be emptied (Not enough space on disk)"; the stage alone without one.
std::string WithReason(const std::string& stage, const std::string& description);

// A failure that ends a run with its own reason for the user (a clause, as "the template
// \"x.xlt\" cannot be opened"); `logged` when its cause has been logged where it happened.
class RunFailure : public platform::ComError {
 public:
  RunFailure(const platform::ComError& cause, std::string reason)
      : ComError(cause), reason_(std::move(reason)), logged_(false) {}
  explicit RunFailure(std::string reason)
      : ComError(platform::errnum::InvalidProcedureCall, reason, "modReports"), reason_(std::move(reason)), logged_(true) {}
  const std::string& Reason() const { return reason_; }
  bool Logged() const { return logged_; }

 private:
  std::string reason_;
  bool logged_;
};

// Shows the progress window, starts Excel, makes the workbook from the template and writes
// the header. Failures up to the workbook are logged under the writer's procedure text; the
// header is filled silently.
ReportRun OpenReportWorkbook(const std::string& procedureText, const std::string& reportName, double dateFrom,
                             double dateTo, int32_t selectedFieldCode, const std::string& selectionText,
                             const std::string& templateName);
// The writer's steps from the loading on, then the end of the run: finished (progress 100,
// the progress window unloaded, Excel visible and let go), or, at the first failure, abandoned
// (the cause logged once under the writer's text, Excel quit unseen, the progress window
// unloaded) and the user told in one message why the report could not be made. A run whose
// workbook could not be made is abandoned at once.
void RunReport(const std::string& procedureText, ReportRun& run, const std::string& reportName,
               const std::function<void()>& steps) noexcept;
// A column heading cell: the heading, the width, the header style, and the four cells below
// it formatted with the column's format code.
void WriteColumnHeader(const platform::excel::RangePtr& cell, const std::string& header, double width,
                       int32_t formatCode);
// The writers' step from the loading on: the scratch table loaded (a table that could not be
// emptied raises), progress 50, and the run's workbook required.
void LoadReportData(const ReportRun& run, double dateFrom, double dateTo, int32_t sourceCode,
                    int32_t selectedFieldCode, const std::string& selectionId, int32_t billableIndicator);
// Raises (a RunFailure) when a field name of the definition is no column of the scratch table.
void CheckDefinitionFields(int32_t reportId, const platform::ado::ConnectionPtr& reports);
// A required folder of a kind; raises 91 when it cannot be opened.
std::shared_ptr<platform::outlook::MAPIFolder> RequireFolder(int32_t kind);
// Raises 91 when the folder's first item is no journal item (or it has none).
void RequireJournalItems(const std::shared_ptr<platform::outlook::MAPIFolder>& folder);

}  // namespace modReports::detail

#include <array>

namespace modReports::detail {

// The pieces of the plain report's statements, one row per level (0 the detail level, 1 to 4
// the group levels), shared by the plain writer and the group rows of one run.
struct LevelPieces {
  std::string selectList, groupList, groupField, groupAlias, orderClause, totalList;
  // The group field's value in the group row being expanded, and its field's ADO type.
  platform::Variant groupValue;
  int32_t groupType = 0;
};
struct PlainQuery {
  std::array<LevelPieces, 5> levels;
  int32_t groupLevels = 0;
  int32_t detailFlag = 0;
  bool totals = false;
  // The run's connection to the scratch database, on which the group rows' statements run
  // (opening a connection per group row costs more than its statement); set while a plain
  // report is written.
  platform::ado::ConnectionPtr scratch;
};
PlainQuery& Plain();

// The plain report's statements. ReadPlainFields fills the pieces from the definition's
// fields and returns their number; ReadPlainDetailOrder adds the detail level's order.
int32_t ReadPlainFields(PlainQuery& q, const platform::ado::ConnectionPtr& reports, int32_t reportId,
                        bool reportSummary);
void ReadPlainDetailOrder(PlainQuery& q, const platform::ado::ConnectionPtr& reports, int32_t reportId);
// The top statement, the grand total statement ("where" is the WHERE clause or "").
std::string PlainTopSql(const PlainQuery& q, const std::string& where);
std::string PlainTotalSql(const PlainQuery& q, const std::string& where);
// The statement of a lower level (2 up to the group levels plus the detail flag), restricted
// to the group values of the levels above it.
std::string GroupSql(const PlainQuery& q, int32_t level, const std::string& conditions);
// Takes a group row's value of the level's group field from the record.
void SetGroupValue(LevelPieces& level, const platform::ado::RecordsetPtr& rs);
// The cross report's crosstab statement of a definition.
std::string CrossStatement(const platform::ado::ConnectionPtr& reports, int32_t reportId);

// The plain writer's cell rule (top rows and the grand total) and the group rows' own.
void WritePlainCell(const platform::excel::RangePtr& cell, const platform::ado::FieldPtr& field);
void WriteGroupCell(const platform::excel::RangePtr& cell, const platform::ado::FieldPtr& field);
// Inserts an entire worksheet row k rows below the anchor and selects the anchor again.
void InsertBodyRow(const platform::excel::RangePtr& anchor, int32_t k);

}  // namespace modReports::detail

#include <map>
#include <unordered_map>
#include <vector>

namespace modReports::detail {

// The lookups of one loading run (catalog columns, rate amounts, project rates and clients),
// remembered while a LookupScope is open: the entries of a period point to few projects,
// activities, employees and rates, and each is looked up once per run instead of once per row.
struct LookupCache {
  std::map<std::string, std::pair<std::string, std::string>> catalog;  // kind and id
  std::map<std::string, double> rates;                                  // day, rate, activity, employee
  std::map<std::string, std::string> projectRates, clients;             // project id
  // A rate's candidate search (begin date and amount of its latest match), by the dates that
  // the rate's begin dates cannot tell apart, the candidate and its ids.
  std::map<std::string, std::pair<double, double>> rateSlots;
  // The days of a rate's begin dates, ascending; empty with `known` false when unread.
  struct BeginDays {
    bool known = false;
    std::vector<int64_t> days;
  };
  std::map<std::string, BeginDays> rateBeginDays;                       // rate id
  // The number literals written, by the bits of their value: a period's amounts and rates
  // repeat, and formatting is dearer than finding.
  std::unordered_map<uint64_t, std::string> numbers;
};
// The cache of the open scope, or nullptr outside a loading run.
LookupCache* ActiveLookups();
class LookupScope {
 public:
  LookupScope();
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;

 private:
  LookupCache cache_;
  LookupCache* outer_;
};

// Looks a key up in a map of the active cache, or computes and remembers it.
template <class Map, class Compute>
typename Map::mapped_type Remembered(Map LookupCache::*map, const std::string& key, Compute compute) {
  LookupCache* cache = ActiveLookups();
  if (!cache) return compute();
  auto& m = cache->*map;
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  auto value = compute();
  m.emplace(key, value);
  return value;
}

}  // namespace modReports::detail
