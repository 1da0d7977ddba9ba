// The conditions of a report definition as a condition text over the scratch table.
#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Guard.h"
#include "common/modGlobals.h"
#include "platform/Vb.h"

namespace ado = platform::ado;
namespace vb = platform::vb;

namespace modReports {

namespace {

// "Active" (1) or "Inactive" (2) on an id field compares the status column of its kind;
// employees have no status and get no term.
std::string StatusTerm(const std::string& fieldName, int32_t indicator) {
  std::string status;
  if (vb::EqualsText(fieldName, "project_id")) status = "project_status";
  if (vb::EqualsText(fieldName, "activity_id")) status = "activity_status";
  if (vb::EqualsText(fieldName, "expense_type_id")) status = "expense_type_status";
  if (vb::EqualsText(fieldName, "rate_id")) status = "rate_status";
  if (status.empty()) return {};
  return "(expenses." + status + (indicator == 1 ? " = True)" : " = False)");
}

void Append(std::string& result, const std::string& term) {
  if (term.empty()) return;
  result = result.empty() ? term : result + " AND " + term;
}

// The term of one listed field: its values joined by OR, enclosed once more.
std::string ListedTerm(const ado::ConnectionPtr& conn, int32_t fieldId, const std::string& fieldName) {
  auto rs = detail::OpenRecordset(
      "SELECT field_id, condition_value FROM report_conditions WHERE (field_id = " + std::to_string(fieldId) + ")",
      conn);
  std::string term;
  while (!rs->Eof()) {
    const std::string literal = SqlText(detail::FieldValue(rs, "condition_value").CStr());
    term += term.empty() ? "(expenses." + fieldName + " = " + literal + ")"
                         : " OR ( expenses." + fieldName + " = " + literal + ")";
    rs->MoveNext();
  }
  rs->Close();
  return term.empty() ? term : "(" + term + ")";
}

}  // namespace

std::string GetReportSQLWhere(int32_t& reportId) {
  if (reportId < 1) return {};
  quorvel::Guard g("modReports.GetReportSQLWhere");
  std::string result;
  ado::ConnectionPtr conn;
  if (!g([&] { conn = detail::OpenConnection(modGlobals::ReportsConnection); })) return result;
  const std::string id = std::to_string(reportId);
  g([&] {
    auto rs = detail::OpenRecordset(
        "SELECT field_name, field_filter_indicator FROM report_fields  WHERE ((field_filter_indicator = 1) OR "
        "(field_filter_indicator = 2)) AND  (report_id = " + id + ")",
        conn);
    while (!rs->Eof()) {
      g([&] {
        const std::string name = ScratchColumn(detail::FieldValue(rs, "field_name").CStr());
        Append(result, StatusTerm(name, detail::FieldValue(rs, "field_filter_indicator").CLng()));
      });
      rs->MoveNext();
    }
    rs->Close();
  });
  g([&] {
    auto rs = detail::OpenRecordset(
        "SELECT report_conditions.field_id, report_fields.field_name FROM report_fields INNER JOIN "
        "report_conditions ON report_fields.field_id = report_conditions.field_id WHERE "
        "((report_fields.report_id = " + id + ")) GROUP BY report_conditions.field_id, report_fields.field_name",
        conn);
    while (!rs->Eof()) {
      g([&] {
        const std::string name = ScratchColumn(detail::FieldValue(rs, "field_name").CStr());
        Append(result, ListedTerm(conn, detail::FieldValue(rs, "field_id").CLng(), name));
      });
      rs->MoveNext();
    }
    rs->Close();
  });
  detail::CloseQuietly(conn);
  return result;
}

}  // namespace modReports
