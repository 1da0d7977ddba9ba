// The cross report writer: one crosstab statement (TRANSFORM ... PIVOT) over the scratch
// table, its value columns laid out side by side, with optional sum formulas for a totals
// column and a totals row.
#include <algorithm>
#include <vector>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modGlobals.h"
#include "platform/Vb.h"

namespace ado = platform::ado;
namespace xl = platform::excel;
namespace vb = platform::vb;
using platform::Variant;

namespace modReports {

namespace {

struct CrossQuery {
  std::string transform, selectList, groupList, orderClause, pivot, where;
  std::string valueField;
  // The fields Jet can order the crosstab by: the grouped row fields and the column field.
  std::vector<std::string> orderable;
  int32_t rowFields = 0;
  int32_t totals = 0;
  std::string Statement() const {
    return transform + " SELECT " + selectList + " FROM expenses " + where + groupList + orderClause + pivot;
  }
};

std::string Id(int32_t reportId) { return std::to_string(reportId); }

std::string FieldName(const ado::RecordsetPtr& rs) { return ScratchColumn(detail::FieldValue(rs, "field_name").CStr()); }

void ReadRowFields(CrossQuery& q, const ado::ConnectionPtr& reports, int32_t reportId) {
  auto rs = detail::OpenRecordset("SELECT * FROM report_fields WHERE ((field_location_indicator = 0) AND "
                                  "(field_position > 0) AND (report_id = " + Id(reportId) + ")) ORDER BY field_position",
                                  reports);
  int32_t k = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    ++k;
    const std::string f = FieldName(rs);
    const int32_t grouping = detail::FieldValue(rs, "field_grouping_indicator").CLng();
    if (grouping == 0 || grouping == 1) {
      q.selectList += " expenses." + f + " AS F" + std::to_string(k) + ",";
      q.groupList += " expenses." + f + ",";
      q.orderable.push_back(f);
    } else if (grouping == 2) {
      q.selectList += " Sum(expenses." + f + ") AS F" + std::to_string(k) + ",";
    }
  }
  rs->Close();
  if (q.selectList.empty())
    throw platform::ComError(platform::errnum::InvalidProcedureCall, "The cross report has no row fields.", "modReports");
  q.selectList.pop_back();
  if (!q.groupList.empty()) {
    q.groupList.pop_back();
    q.groupList = " GROUP BY " + q.groupList;
  }
  q.rowFields = k;
}

// The first field of a location (1 the column field, 2 the value field), "" when none.
std::string FirstOfLocation(const ado::ConnectionPtr& reports, int32_t reportId, int32_t location) {
  auto rs = detail::OpenRecordset("SELECT * FROM report_fields WHERE ((field_location_indicator = " +
                                      std::to_string(location) + ") And (report_id = " + Id(reportId) +
                                      ")) ORDER BY field_position",
                                  reports);
  std::string f = rs->Eof() ? std::string() : FieldName(rs);
  rs->Close();
  return f;
}

void ReadOrder(CrossQuery& q, const ado::ConnectionPtr& reports, int32_t reportId) {
  auto rs = detail::OpenRecordset(
      "SELECT * FROM report_fields WHERE (report_id = " + Id(reportId) + ") ORDER BY field_sorting_indicator", reports);
  std::string keys;
  for (; !rs->Eof(); rs->MoveNext()) {
    const int32_t sorting = detail::FieldValue(rs, "field_sorting_indicator").CLng();
    if (sorting != 1 && sorting != 2) continue;
    const std::string f = FieldName(rs);
    if (std::none_of(q.orderable.begin(), q.orderable.end(), [&](const std::string& o) { return vb::EqualsText(o, f); }))
      throw detail::RunFailure(
          platform::ComError(platform::errnum::InvalidProcedureCall,
                             "The cross report is sorted by the field '" + f + "', which is neither a row field nor its column field.",
                             "modReports"),
          "it is sorted by the field \"" + f + "\", which is neither one of its row fields nor its column field");
    keys += " expenses." + f + (sorting == 2 ? " DESC," : ",");
  }
  rs->Close();
  if (!keys.empty()) {
    keys.pop_back();
    q.orderClause = " ORDER BY " + keys;
  }
}

int32_t ReadTotals(const ado::ConnectionPtr& reports, int32_t reportId) {
  auto rs = detail::OpenRecordset(
      "SELECT report_fields.field_total_indicator FROM report_fields WHERE (report_fields.field_position = 0) AND "
      "(report_fields.field_location_indicator = 2) AND (report_fields.report_id = " + Id(reportId) + ")",
      reports);
  const int32_t code = rs->Eof() ? 0 : detail::FieldValue(rs, "field_total_indicator").CLng();
  rs->Close();
  return code;
}

CrossQuery BuildQuery(const ado::ConnectionPtr& reports, int32_t reportId) {
  CrossQuery q;
  ReadRowFields(q, reports, reportId);
  const std::string column = FirstOfLocation(reports, reportId, 1);
  if (!column.empty()) q.pivot = " PIVOT expenses." + column;
  if (!column.empty()) q.orderable.push_back(column);
  q.valueField = FirstOfLocation(reports, reportId, 2);
  if (!q.valueField.empty()) q.transform = "TRANSFORM Sum(Expenses." + q.valueField + ") AS [FSum] ";
  ReadOrder(q, reports, reportId);
  int32_t id = reportId;
  std::string where = GetReportSQLWhere(id);
  if (q.valueField == "Amount") {
    const std::string term = "((expenses." + q.valueField + ") > 0)";
    where = where.empty() ? term : where + " AND" + term;
  }
  if (!where.empty()) q.where = " WHERE (" + where + ")";
  q.totals = ReadTotals(reports, reportId);
  return q;
}

std::string HeadingQuery(const std::string& where, int32_t reportId, bool withTotal) {
  return std::string("SELECT field_settings.column_header, field_settings.column_width, field_settings.field_format") +
         (withTotal ? ", report_fields.field_total_indicator" : "") + " FROM report_fields, field_settings WHERE " +
         where + "(report_fields.report_id = " + Id(reportId) +
         ") AND (report_fields.field_name = field_settings.field_name) ORDER BY report_fields.field_position";
}

void WriteHeadings(const detail::ReportRun& run, const ado::ConnectionPtr& reports, int32_t reportId, int32_t n) {
  const auto& s = run.anchor;
  auto rs = detail::OpenRecordset(
      HeadingQuery("(report_fields.field_position > 0) AND (report_fields.field_location_indicator = 0) AND ", reportId, false),
      reports);
  for (int32_t k = 1; !rs->Eof(); rs->MoveNext(), ++k) {
    const int32_t format = detail::FieldValue(rs, "field_format").CLng();
    s->Cells(1, k)->SetValue(detail::FieldValue(rs, "column_header"));
    s->Cells(1, k)->SetColumnWidth(30);
    FormatCell(s->Cells(1, k), 0, true);
    FormatCell(s->Cells(2, k), format, false);
    FormatCell(s->Cells(3, k), format, false);
  }
  rs->Close();
  rs = detail::OpenRecordset(
      HeadingQuery("(report_fields.field_position = 0) AND (report_fields.field_location_indicator = 1) AND ", reportId, false),
      reports);
  if (!rs->Eof()) {
    auto corner = s->Cells(1, n);
    corner->SetValue(Variant(corner->Value().CStr() + "/" + detail::FieldValue(rs, "column_header").CStr()));
    for (int32_t c : {n + 1, n + 2}) {
      s->Cells(1, c)->SetColumnWidth(14);
      FormatCell(s->Cells(1, c), 0, true);
    }
  }
  rs->Close();
  rs = detail::OpenRecordset(
      HeadingQuery("(report_fields.field_position = 0) AND (report_fields.field_location_indicator = 2) AND ", reportId, true),
      reports);
  if (!rs->Eof()) {
    const int32_t format = detail::FieldValue(rs, "field_format").CLng();
    for (int32_t r : {2, 3})
      for (int32_t c : {n + 1, n + 2}) FormatCell(s->Cells(r, c), format, false);
    const int32_t totals = detail::FieldValue(rs, "field_total_indicator").CLng();
    if (totals == 1 || totals == 3) s->Cells(1, n + 2)->SetValue(Variant("Total"));
    if (totals == 2 || totals == 3) {
      auto label = s->Cells(3, n);
      label->SetValue(Variant("Total:"));
      label->SetHorizontalAlignment(xl::xlRight);
      label->Font()->SetBold(true);
    }
  }
  rs->Close();
}

std::string SumFormula(const xl::RangePtr& first, const xl::RangePtr& last) {
  return "=sum(" + first->Address() + ":" + last->Address() + ")";
}

void WriteCrossCell(const xl::RangePtr& cell, const ado::FieldPtr& field) {
  const Variant v = field->Value();
  if (v.IsNull()) {
    if (field->Type() == ado::adDouble) cell->SetValue(Variant(0.0));
    return;
  }
  if (v.IsString()) return WriteText(cell, v.CStr());
  cell->SetValue(v);
}

// The value-column names, the data rows and the sum formulas.
void WriteTable(const detail::ReportRun& run, const ado::RecordsetPtr& rs, const CrossQuery& q) {
  const auto& s = run.anchor;
  const int32_t n = q.rowFields;
  const int32_t f = rs->Fields()->Count();
  const bool totalsColumn = q.totals == 1 || q.totals == 3;
  const bool totalsRow = q.totals == 2 || q.totals == 3;
  for (int32_t c = n + 1; c <= f; ++c) {
    WriteText(s->Cells(1, c), rs->Fields()->Item(c - 1)->Name());
    if (c < f) {
      s->Cells(1, c + 1)->EntireColumn()->Insert();
      s->Select();
    }
  }
  int32_t i = 0;
  while (!rs->Eof()) {
    ++i;
    for (int32_t c = 1; c <= f; ++c) WriteCrossCell(s->Cells(i + 1, c), rs->Fields()->Item(c - 1));
    if (totalsColumn) s->Cells(i + 1, f + 1)->SetFormula(SumFormula(s->Cells(i + 1, n + 1), s->Cells(i + 1, f)));
    rs->MoveNext();
    if (!rs->Eof()) {
      s->Cells(i + 2, 1)->EntireRow()->Insert();
      s->Select();
    }
  }
  if (!totalsRow || i == 0) return;
  for (int32_t c = n + 1; c <= f; ++c) s->Cells(i + 2, c)->SetFormula(SumFormula(s->Cells(2, c), s->Cells(i + 1, c)));
  if (totalsColumn) s->Cells(i + 2, f + 1)->SetFormula(SumFormula(s->Cells(2, f + 1), s->Cells(i + 1, f + 1)));
}

}  // namespace

std::string detail::CrossStatement(const ado::ConnectionPtr& reports, int32_t reportId) {
  return BuildQuery(reports, reportId).Statement();
}

void PrintCrossReport(double dateFrom, double dateTo, int32_t reportId, const std::string& reportName,
                      int32_t sourceCode, const std::string& templateName, int32_t selectedFieldCode,
                      const std::string& selectionId, const std::string& selectionText,
                      int32_t billableIndicator, bool /*formattingIndicator*/) {
  const std::string procedure = "modReports.PrintCrossReport";
  detail::ReportRun run = detail::OpenReportWorkbook(procedure, reportName, dateFrom, dateTo, selectedFieldCode,
                                                     selectionText, templateName);
  ado::ConnectionPtr reports, temp;
  ado::RecordsetPtr rs;
  detail::RunReport(procedure, run, reportName, [&] {
    detail::LoadReportData(run, dateFrom, dateTo, sourceCode, selectedFieldCode, selectionId, billableIndicator);
    run.stage = detail::kStageScratch;
    temp = detail::OpenConnection(modGlobals::TempConnection);
    run.stage = detail::kStageDefinition;
    reports = detail::OpenConnection(modGlobals::ReportsConnection);
    detail::CheckDefinitionFields(reportId, reports);
    const CrossQuery q = BuildQuery(reports, reportId);
    if (run.defaultHeader) WriteHeadings(run, reports, reportId, q.rowFields);
    ShowProgress(60);
    run.stage = detail::kStageQuery;
    rs = detail::OpenRecordset(q.Statement(), temp);
    run.stage = detail::kStageWorkbook;
    WriteTable(run, rs, q);
    rs->Close();
  });
  detail::CloseQuietly(rs);
  detail::CloseQuietly(temp);
  detail::CloseQuietly(reports);
}

}  // namespace modReports
