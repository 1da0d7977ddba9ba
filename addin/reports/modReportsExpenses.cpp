// Expenses: one MAPI-table query per expense folder, the expense date compared and read in
// UTC, one INSERT per expense with its project, employee and expense type columns.
#include <array>
#include <cmath>
#include <string_view>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/clsTimeZone.h"
#include "common/modGlobals.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace ado = platform::ado;
namespace ol = platform::outlook;
namespace vb = platform::vb;
using platform::Variant;

namespace modReports {

namespace {

struct QueryColumn {
  std::string_view alias;
  std::string_view property;
};

// The user properties read after the subject and the body, in the order of the select list.
constexpr std::array<QueryColumn, 16> kExpenseColumns = {{
    {"expense_date", "expense date"},
    {"project_id", "project id"},
    {"expense_type_id", "expense type id"},
    {"employee_id", "employee id"},
    {"purchase_order_code", "purchase order code"},
    {"reference_number", "reference number"},
    {"expense_amount", "expense amount"},
    {"expense_quantity", "expense quantity"},
    {"unit_name", "unit name"},
    {"markup_rate", "markup rate"},
    {"billable_indicator", "billable indicator"},
    {"request_reimbursement_indicator", "request reimbursement indicator"},
    {"fixed_amount", "fixed amount"},
    {"client_cost_amount", "client cost amount"},
    {"tax_1_rate", "tax 1 rate"},
    {"tax_2_rate", "tax 2 rate"},
}};

double NumberOrZero(const ado::RecordsetPtr& rs, const std::string& name) {
  const Variant v = detail::FieldValue(rs, name);
  return v.IsNull() || v.IsEmpty() ? 0.0 : v.CDbl();
}

std::string BoolWord(const ado::RecordsetPtr& rs, const std::string& name) {
  const Variant v = detail::FieldValue(rs, name);
  return !v.IsNull() && !v.IsEmpty() && v.CBool() ? "True" : "False";
}

// The column and value lists of one expense's own fifteen values.
void ExpenseValues(const ado::RecordsetPtr& rs, double local, std::string& cols, std::string& vals) {
  cols = "entry_type, entry_date, entry_time, billable_indicator, purchase_order_code, "
         "reference_number, amount, expense_quantity, unit_name, markup_rate, request_reimbursement_indicator, "
         "fixed_amount, client_cost_amount, tax_1_rate, tax_2_rate, ";
  auto text = [&](const char* name) { return SqlText(detail::TextOrEmpty(rs, name)); };
  auto number = [&](const char* name) { return GetSQLDbl(NumberOrZero(rs, name)); };
  vals = "1 AS exp_entry_type, ";
  vals += Quote(vb::ShortDate(std::floor(local))) + " AS exp_entry_date, ";
  vals += Quote(vb::FormatDate(local, "Short Time")) + " AS exp_entry_time, ";
  vals += BoolWord(rs, "billable_indicator") + " AS exp_billable_indicator, ";
  vals += text("purchase_order_code") + " AS exp_purchase_order_code, ";
  vals += text("reference_number") + " AS exp_reference_number, ";
  vals += number("expense_amount") + " AS exp_amount, ";
  vals += number("expense_quantity") + " AS exp_quantity, ";
  vals += text("unit_name") + " AS exp_unit_name, ";
  vals += number("markup_rate") + " AS exp_markup_rate, ";
  vals += BoolWord(rs, "request_reimbursement_indicator") + " AS exp_request_reimbursement_indicator, ";
  vals += number("fixed_amount") + " AS exp_fixed_amount, ";
  vals += number("client_cost_amount") + " AS exp_client_cost_amount, ";
  vals += number("tax_1_rate") + " AS exp_tax_1_rate, ";
  vals += number("tax_2_rate") + " AS exp_tax_2_rate, ";
}

}  // namespace

std::string ExpenseQuery(double utcFrom, double utcTo, int32_t selectedFieldCode,
                         const std::string& selectionId, int32_t billableIndicator) {
  std::string sql = "SELECT " + Quote("urn:schemas:httpmail:subject") + " AS expense_purpose, ";
  sql += " " + Quote("urn:schemas:httpmail:textdescription") + " AS expense_note,";
  for (size_t i = 0; i < kExpenseColumns.size(); ++i) {
    sql += " " + Quote(detail::UserPropDasl(std::string(kExpenseColumns[i].property))) + " AS " +
           std::string(kExpenseColumns[i].alias) + (i + 1 < kExpenseColumns.size() ? "," : " ");
  }
  sql += " FROM Folder  WHERE expense_date >= '" + vb::FormatDate(utcFrom, "yyyy-mm-dd hh:mm:ss") +
         "' AND expense_date <= '" + vb::FormatDate(utcTo, "yyyy-mm-dd hh:mm:ss") + "'";
  return sql + BillableFilter(billableIndicator) + detail::SelectionFilter(selectedFieldCode, selectionId, true);
}

void LoadExpenses(const std::shared_ptr<ol::MAPIFolder>& folder, double dateFrom, double dateTo,
                  int32_t selectedFieldCode, const std::string& selectionId, int32_t billableIndicator,
                  bool fullNotes) {
  quorvel::Guard g("modReports.LoadExpenses");
  if (!g([&] { detail::RequireJournalItems(folder); }))
    return;
  // Each date is moved by the bias in force at that date, not by today's.
  clsTimeZone zone;
  ado::RecordsetPtr rs;
  if (!g([&] {
        rs = detail::MapiQuery(folder, ExpenseQuery(dateFrom + zone.BiasAt(dateFrom) / 1440.0,
                                                    dateTo + zone.BiasAt(dateTo) / 1440.0, selectedFieldCode,
                                                    selectionId, billableIndicator));
      }))
    return;
  detail::ScratchTable scratch;
  if (!g([&] { scratch.Open(); })) return detail::CloseQuietly(rs);
  const bool byClient = selectedFieldCode == 12 && selectionId != "All" && !selectionId.empty();
  detail::ForEachRow(g, rs, [&] {
      const std::string projectId = detail::TextOrEmpty(rs, "project_id");
      if (byClient && GetCustomerByProject(projectId) != selectionId) return;
      const double utc = detail::FieldValue(rs, "expense_date").CDate();
      const double local = utc - zone.BiasAtUtc(utc) / 1440.0;
      std::string cols, vals;
      ExpenseValues(rs, local, cols, vals);
      detail::AppendCatalog(0, projectId, cols, vals);
      detail::AppendCatalog(2, detail::TextOrEmpty(rs, "employee_id"), cols, vals);
      detail::AppendCatalog(3, detail::TextOrEmpty(rs, "expense_type_id"), cols, vals);
      const Variant note = detail::FieldValue(rs, "expense_note");
      if (fullNotes && note.IsString()) {
        cols += " notes, ";
        vals += Quote(GetSQLNote(note.CStr())) + " AS exp_note, ";
      }
      // An expense without subject is written with an empty purpose rather than lost.
      cols += " purpose";
      vals += Quote(GetSQLPurpose(detail::TextOrEmpty(rs, "expense_purpose"))) + " AS exp_purpose";
      scratch.Insert("INSERT INTO expenses ( " + cols + " ) SELECT " + vals);
  }, [&] { return scratch.Stopped(); });
  detail::CloseQuietly(rs);
  if (!scratch.Stopped()) g([&] { scratch.Close(); });
}

}  // namespace modReports
