// SQL literals of the scratch table's statements and the check of field names read from a
// report definition.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Guard.h"
#include "platform/ComError.h"
#include "platform/Vb.h"

namespace vb = platform::vb;

namespace modReports {

namespace {

// The columns of the scratch table `expenses`.
constexpr std::array<std::string_view, 38> kScratchColumns = {
    "entry_type", "entry_date", "entry_time", "billable_indicator", "duration", "project_id",
    "project_code", "project_name", "customer", "project_status", "activity_id", "activity_code",
    "activity_name", "activity_status", "employee_id", "employee_name", "expense_type_id",
    "expense_type_code", "expense_type_name", "expense_type_status", "rate_id", "rate_code",
    "rate_name", "rate_status", "amount", "rate_cost", "purchase_order_code", "reference_number",
    "unit_name", "expense_quantity", "markup_rate", "fixed_amount", "client_cost_amount",
    "tax_1_rate", "tax_2_rate", "request_reimbursement_indicator", "notes", "purpose"};

}  // namespace

std::string GetSQLDbl(double value) {
  detail::LookupCache* cache = detail::ActiveLookups();
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if (cache) {
    auto it = cache->numbers.find(bits);
    if (it != cache->numbers.end()) return it->second;
  }
  std::string s;
  quorvel::Guard g("modReports.GetSQLDbl");
  g([&] {
    s = vb::FormatNumber(value, "###0.00");
    const int32_t n = vb::Len(s);
    // The regional decimal separator, whatever it is, becomes ".".
    s = vb::Left(s, n - 3) + "." + vb::Right(s, 2);
  });
  if (cache && !g.AnyFailed()) cache->numbers.emplace(bits, s);
  return s;
}

std::string GetSQLPurpose(const std::string& text) {
  std::string s;
  quorvel::Guard g("modReports.GetSQLPurpose");
  g([&] { s = vb::Replace(vb::Left(text, 150), "\"", "'"); });
  return s;
}

std::string GetSQLNote(const std::string& text) {
  std::string s;
  quorvel::Guard g("modReports.GetSQLNote");
  g([&] {
    s = vb::Replace(text, "\"", "'");
    s = vb::Replace(s, "\t", " ");
    s = vb::Replace(s, "\r", "");
    s = vb::Replace(s, "\n", " ");
  });
  return s;
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

std::string SqlText(const std::string& text) { return "\"" + vb::Replace(text, "\"", "\"\"") + "\""; }

std::string SqlApostrophe(const std::string& text) { return "'" + vb::Replace(text, "'", "''") + "'"; }

bool IsScratchColumn(const std::string& name) {
  for (std::string_view c : kScratchColumns)
    if (vb::EqualsText(c, name)) return true;
  return false;
}

const std::string& ScratchColumn(const std::string& name) {
  if (!IsScratchColumn(name))
    throw platform::ComError(platform::errnum::InvalidProcedureCall,
                             "The report definition names the field '" + name +
                                 "', which is no column of the scratch table.",
                             "modReports");
  return name;
}

}  // namespace modReports
