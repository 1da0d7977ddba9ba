// The plain report writer: the definition's fields turned into one statement per level, the
// top level written here, the lower levels by InsertGroup, and the grand total row.
#include "addin/reports/frmReports.h"
#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modGlobals.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

namespace ado = platform::ado;
namespace xl = platform::excel;
namespace vb = platform::vb;
using platform::Variant;

namespace modReports {

namespace {

// The text a field adds to a group level's select list by its total: none shows a blank.
std::string TotalText(int32_t total, const std::string& f, const std::string& alias) {
  static const char* const kFunctions[] = {nullptr, "Sum", "Count", "Max", "Min", "Avg"};
  if (total == 0) return " Max(' ') AS " + alias + ",";
  if (total < 0 || total > 5) return {};
  return std::string(" ") + kFunctions[total] + "(expenses." + f + ") AS " + alias + ",";
}

std::string WithoutLast(const std::string& s) {
  if (s.empty()) throw platform::ComError(platform::errnum::InvalidProcedureCall, "Invalid procedure call or argument");
  return s.substr(0, s.size() - 1);
}

// One field of the definition (n counting from 1) added to the pieces.
void AddField(detail::PlainQuery& q, const ado::RecordsetPtr& rs, int32_t n, bool reportSummary) {
  const std::string f = ScratchColumn(detail::FieldValue(rs, "field_name").CStr());
  const int32_t grouping = detail::FieldValue(rs, "field_grouping_indicator").CLng();
  const int32_t position = detail::FieldValue(rs, "field_grouping_position").CLng();
  const int32_t sorting = detail::FieldValue(rs, "field_sorting_indicator").CLng();
  const int32_t total = detail::FieldValue(rs, "field_total_indicator").CLng();
  const std::string alias = "F" + std::to_string(n);
  auto& lv = q.levels;
  if (grouping == 0) {
    lv[0].selectList += " expenses." + f + " AS " + alias + ",";
    for (size_t l = 1; l <= 4; ++l) {
      lv[l].selectList += TotalText(total, f, alias);
      lv[l].totalList += TotalText(total, f, alias);
    }
    if (total > 0) q.totals = true;
    if (!reportSummary) q.detailFlag = 1;
  } else if (grouping == 1) {
    if (position < 1 || position > 4) throw platform::ComError(platform::errnum::SubscriptOutOfRange, "Subscript out of range");
    lv[0].selectList += " ' ' AS " + alias + ",";
    for (int32_t l = 1; l <= 4; ++l) {
      auto& p = lv[static_cast<size_t>(l)];
      p.selectList += l == position ? " expenses." + f + " AS " + alias + "," : " Max(' ') AS " + alias + ",";
      p.totalList += l == position ? "  Max(' ') AS " + alias + "," : " Max(' ') AS " + alias + ",";
    }
    auto& p = lv[static_cast<size_t>(position)];
    p.groupList += " expenses." + f + ",";
    p.groupField = f;
    p.groupAlias = alias;
    p.orderClause = sorting == 1 ? " ORDER BY expenses." + f + " " : sorting == 2 ? " ORDER BY expenses." + f + " DESC" : "";
    ++q.groupLevels;
  } else if (grouping == 2) {
    lv[0].selectList += " expenses." + f + " AS " + alias + ",";
    for (size_t l = 1; l <= 4; ++l) {
      lv[l].selectList += " Sum(expenses." + f + ") AS " + alias + ",";
      lv[l].totalList += " Sum(expenses." + f + ") AS " + alias + ",";
    }
  }
}

}  // namespace

int32_t detail::ReadPlainFields(detail::PlainQuery& q, const ado::ConnectionPtr& reports, int32_t reportId, bool reportSummary) {
  auto rs = detail::OpenRecordset("SELECT * FROM report_fields WHERE (field_position > 0) And (report_id = " +
                                      std::to_string(reportId) + ") ORDER BY field_position",
                                  reports);
  q.groupLevels = 0;
  q.totals = false;
  int32_t n = 0;
  for (; !rs->Eof(); rs->MoveNext()) AddField(q, rs, ++n, reportSummary);
  rs->Close();
  for (auto& p : q.levels) {
    if (!p.groupList.empty()) p.groupList = " GROUP BY " + WithoutLast(p.groupList);
    p.selectList = WithoutLast(p.selectList);
  }
  return n;
}

void detail::ReadPlainDetailOrder(detail::PlainQuery& q, const ado::ConnectionPtr& reports, int32_t reportId) {
  auto rs = detail::OpenRecordset("SELECT field_name, field_sorting_indicator FROM report_fields  WHERE (report_id = " +
                                      std::to_string(reportId) +
                                      ") AND (field_sorting_indicator > 0 ) AND (field_grouping_indicator = 0) "
                                      "ORDER BY field_sorting_position",
                                  reports);
  std::string& order = q.levels[0].orderClause;
  for (; !rs->Eof(); rs->MoveNext()) {
    const std::string f = ScratchColumn(detail::FieldValue(rs, "field_name").CStr());
    const int32_t sorting = detail::FieldValue(rs, "field_sorting_indicator").CLng();
    if (sorting == 1) order += " expenses." + f + ",";
    if (sorting == 2) order += " expenses." + f + " DESC,";
  }
  rs->Close();
  if (!order.empty()) order = " ORDER BY " + WithoutLast(order);
}

std::string detail::PlainTopSql(const detail::PlainQuery& q, const std::string& where) {
  if (q.groupLevels == 0) return "SELECT " + q.levels[0].selectList + " FROM expenses " + where + q.levels[0].orderClause;
  const auto& top = q.levels[1];
  return "SELECT " + top.selectList + " FROM expenses " + where + top.groupList + top.orderClause;
}

std::string detail::PlainTotalSql(const detail::PlainQuery& q, const std::string& where) {
  return "SELECT " + WithoutLast(q.levels[1].totalList) + " FROM expenses " + where;
}

namespace {

void WriteHeadings(const detail::ReportRun& run, const ado::ConnectionPtr& reports, int32_t reportId) {
  auto rs = detail::OpenRecordset(
      "SELECT field_settings.column_header, field_settings.column_width, field_settings.field_format FROM "
      "report_fields, field_settings WHERE (report_fields.field_position > 0) AND (report_fields.report_id = " +
          std::to_string(reportId) +
          ") AND (report_fields.field_name = field_settings.field_name) ORDER BY report_fields.field_position",
      reports);
  int32_t n = 0;
  for (; !rs->Eof(); rs->MoveNext())
    detail::WriteColumnHeader(run.excel->Cells(7, ++n), detail::FieldValue(rs, "column_header").CStr(),
                              detail::FieldValue(rs, "column_width").CDbl(),
                              detail::FieldValue(rs, "field_format").CLng());
  rs->Close();
}

void WriteRow(const detail::ReportRun& run, const ado::RecordsetPtr& rs, int32_t row, int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    detail::WritePlainCell(run.anchor->Cells(row + 1, i), rs->Fields()->Item("F" + std::to_string(i)));
}

// The top statement's rows, each group row followed by its lower levels.
int32_t WriteTopRows(const detail::ReportRun& run, const ado::RecordsetPtr& rs, int32_t n, const std::string& conditions) {
  auto& q = detail::Plain();
  int32_t rowCounter = 0;
  while (!rs->Eof()) {
    ++rowCounter;
    WriteRow(run, rs, rowCounter, n);
    if (q.groupLevels + q.detailFlag > 1) {
      detail::SetGroupValue(q.levels[1], rs);
      InsertGroup(run.anchor, rowCounter, 2, static_cast<int16_t>(n), conditions);
      detail::InsertBodyRow(run.anchor, rowCounter + 1);
    }
    rs->MoveNext();
    if (!rs->Eof()) detail::InsertBodyRow(run.anchor, rowCounter + 1);
  }
  return rowCounter;
}

void SetDialogPointer(int16_t pointer) noexcept {
  try {
    frmReports::Instance().SetPointer(pointer);
  } catch (...) {
  }
}

}  // namespace

void PrintPlainReport(double dateFrom, double dateTo, int32_t reportId, const std::string& reportName,
                      int32_t sourceCode, const std::string& templateName, int32_t selectedFieldCode,
                      const std::string& selectionId, const std::string& selectionText,
                      int32_t billableIndicator, bool /*formattingIndicator*/, bool reportSummary) {
  const std::string procedure = "modReports.PrintPlainReport";
  SetDialogPointer(platform::ui::vbHourglass);
  auto& q = detail::Plain();
  q = detail::PlainQuery{};
  detail::ReportRun run = detail::OpenReportWorkbook(procedure, reportName, dateFrom, dateTo, selectedFieldCode,
                                                     selectionText, templateName);
  ado::ConnectionPtr reports, temp;
  ado::RecordsetPtr rs;
  detail::RunReport(procedure, run, reportName, [&] {
    detail::LoadReportData(run, dateFrom, dateTo, sourceCode, selectedFieldCode, selectionId, billableIndicator);
    run.stage = detail::kStageScratch;
    temp = detail::OpenConnection(modGlobals::TempConnection);
    q.scratch = temp;
    run.stage = detail::kStageDefinition;
    reports = detail::OpenConnection(modGlobals::ReportsConnection);
    detail::CheckDefinitionFields(reportId, reports);
    if (run.defaultHeader) WriteHeadings(run, reports, reportId);
    const int32_t n = detail::ReadPlainFields(q, reports, reportId, reportSummary);
    detail::ReadPlainDetailOrder(q, reports, reportId);
    int32_t id = reportId;
    const std::string conditions = GetReportSQLWhere(id);
    const std::string where = conditions.empty() ? std::string() : " WHERE (" + conditions + ")";
    ShowProgress(60);
    run.stage = detail::kStageQuery;
    rs = detail::OpenRecordset(detail::PlainTopSql(q, where), temp);
    run.stage = detail::kStageWorkbook;
    int32_t rowCounter = WriteTopRows(run, rs, n, conditions);
    rs->Close();
    ShowProgress(90);
    if (q.totals) {
      run.anchor->Select();
      rowCounter += 2;
      run.stage = detail::kStageQuery;
      rs = detail::OpenRecordset(detail::PlainTotalSql(q, where), temp);
      run.stage = detail::kStageWorkbook;
      WriteRow(run, rs, rowCounter, n);
      auto first = run.anchor->Cells(rowCounter + 1, 1);
      first->Font()->SetBold(true);
      first->SetValue(Variant("Total:"));
      rs->Close();
    }
  });
  q.scratch.reset();
  detail::CloseQuietly(rs);
  detail::CloseQuietly(temp);
  detail::CloseQuietly(reports);
  SetDialogPointer(platform::ui::vbDefault);
}

}  // namespace modReports
