// Time entries: journal folders through the MAPI-table component, calendar folders through
// Outlook's Restrict with recurrences expanded; one INSERT per entry, priced by its rate.
#include <cmath>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace ado = platform::ado;
namespace ol = platform::outlook;
namespace vb = platform::vb;
using platform::Variant;

namespace modReports {

namespace {

constexpr const char* kFixedAmount = "<Fixed Amount>";
constexpr const char* kByProject = "<By Project>";

// The first five columns of a time entry, with the aliases of its loader ("entry_" or "appt_").
void FirstColumns(double start, int32_t minutes, bool billable, bool calendar, std::string& cols,
                  std::string& vals) {
  const std::string a = calendar ? "appt_" : "";
  cols = "entry_type, entry_date, entry_time, billable_indicator, duration, ";
  vals = "0 AS " + a + "entry_type, ";
  vals += Quote(vb::ShortDate(std::floor(start))) + " AS " + a + "entry_date, ";
  vals += Quote(vb::FormatDate(start, "Short Time")) + " AS " + a + "entry_time, ";
  vals += std::string(billable ? "True" : "False") + " AS " + a + "billable_indicator, ";
  vals += Quote(vb::GeneralDate(minutes / 1440.0)) + " AS " + (calendar ? "appt_duration" : "entry_duration") + ", ";
}

bool NoSelection(const std::string& selectionId) { return selectionId == "All" || selectionId.empty(); }

}  // namespace

std::string BillableFilter(int32_t billableIndicator) {
  if (billableIndicator == 1) return " AND billable_indicator = 1";
  if (billableIndicator == 2) return " AND ((billable_indicator = 0) OR (billable_indicator IS NULL))";
  return {};
}

void PriceEntry(double start, int32_t minutes, const std::string& projectId, const std::string& activityId,
                const std::string& employeeId, std::string rateId, double ownAmount,
                const std::string& amountAlias, std::string& cols, std::string& vals) {
  if (rateId.empty()) return;
  if (rateId == kFixedAmount) {
    cols += " amount, ";
    vals += GetSQLDbl(ownAmount) + " AS appt_amount, ";
    return;
  }
  if (rateId == kByProject) rateId = GetRateByProject(projectId);
  const double rate = GetRateAmount(start, rateId, activityId, employeeId);
  // A price beyond a Double's range raises Overflow before any column is added.
  const double amount = vb::Div(vb::Mul(minutes, rate), 60.0);
  detail::AppendCatalog(4, rateId, cols, vals);
  cols += " amount, rate_cost, ";
  vals += GetSQLDbl(amount) + " AS " + amountAlias + ", " + GetSQLDbl(rate) + " AS ref_rate_cost, ";
}

std::string JournalQuery(double dateFrom, double dateTo, int32_t selectedFieldCode,
                         const std::string& selectionId, int32_t billableIndicator) {
  auto prop = [](const std::string& name, const std::string& alias) {
    return Quote(detail::UserPropDasl(name)) + " AS " + alias + ", ";
  };
  std::string sql = "SELECT ";
  sql += Quote("urn:schemas:httpmail:subject") + " AS entry_subject, ";
  sql += Quote("urn:schemas:httpmail:textdescription") + " AS entry_note, ";
  sql += prop("activity id", "activity_id") + prop("project id", "project_id") +
         prop("employee id", "employee_id") + prop("rate id", "rate_id") +
         prop("billable", "billable_indicator") + prop("time subject", "time_subject");
  sql += Quote(std::string(detail::kDaslPrefix) + "mapi/id/{0006200A-0000-0000-C000-000000000046}/87070003") +
         " AS duration, ";
  sql += prop("amount", "entry_amount");
  sql += "EntryID AS entry_id, Start, End";
  // The period ends before the day after its last day; the last day of the date range has no
  // day after it and ends with its last second.
  const double dayAfter = std::floor(dateTo) + 1.0;
  const std::string end = platform::ole::IsValid(dayAfter)
                              ? "' AND start < '" + vb::FormatDate(dayAfter, "yyyy-mm-dd hh:mm:ss")
                              : "' AND start <= '" + vb::FormatDate(std::floor(dateTo), "yyyy-mm-dd") + " 23:59:59";
  sql += " FROM Folder  WHERE start >= '" + vb::FormatDate(dateFrom, "yyyy-mm-dd hh:mm:ss") + end + "' ";
  return sql + BillableFilter(billableIndicator) + detail::SelectionFilter(selectedFieldCode, selectionId, false);
}

void LoadJournal(const std::shared_ptr<ol::MAPIFolder>& folder, double dateFrom, double dateTo,
                 int32_t selectedFieldCode, const std::string& selectionId, int32_t billableIndicator,
                 bool fullNotes) {
  quorvel::Guard g("modReports.LoadJournal");
  // An empty folder, or one whose first item is no journal item, is not read.
  if (!g([&] { detail::RequireJournalItems(folder); }))
    return;
  std::shared_ptr<ol::NameSpace> ns;
  if (fullNotes) g([&] { ns = quorvel::Deref(modGlobals::OutlookApp)->GetNamespace("MAPI"); });
  ado::RecordsetPtr rs;
  if (!g([&] { rs = detail::MapiQuery(folder, JournalQuery(dateFrom, dateTo, selectedFieldCode, selectionId, billableIndicator)); }))
    return;
  detail::ScratchTable scratch;
  if (!g([&] { scratch.Open(); })) return detail::CloseQuietly(rs);
  std::string storeId;
  g([&] { storeId = folder->StoreID(); });
  const bool byClient = selectedFieldCode == 12 && !NoSelection(selectionId);
  detail::ForEachRow(g, rs, [&] {
      const std::string projectId = detail::TextOrEmpty(rs, "project_id");
      if (byClient && GetCustomerByProject(projectId) != selectionId) return;
      const Variant startValue = detail::FieldValue(rs, "Start");
      if (startValue.IsNull()) return;  // an entry without start belongs to no period
      const double start = startValue.CDate();
      const Variant duration = detail::FieldValue(rs, "duration");
      const int32_t minutes = duration.IsNull() ? 0 : duration.CLng();
      const Variant billable = detail::FieldValue(rs, "billable_indicator");
      const bool isBillable = billable.Type() == platform::VarType::Boolean && billable.CBool();
      std::string cols, vals;
      FirstColumns(start, minutes, isBillable, false, cols, vals);
      const std::string activityId = detail::TextOrEmpty(rs, "activity_id");
      const std::string employeeId = detail::TextOrEmpty(rs, "employee_id");
      detail::AppendCatalog(0, projectId, cols, vals);
      detail::AppendCatalog(1, activityId, cols, vals);
      detail::AppendCatalog(2, employeeId, cols, vals);
      const Variant own = detail::FieldValue(rs, "entry_amount");
      const double ownAmount = own.Type() == platform::VarType::Double ? own.CDbl() : 0.0;
      // An entry that cannot be priced is loaded without its price (logged), as in the calendar.
      g([&] {
        PriceEntry(start, minutes, projectId, activityId, employeeId, detail::TextOrEmpty(rs, "rate_id"), ownAmount,
                   "entry_amount", cols, vals);
      });
      if (fullNotes && detail::IsText(detail::FieldValue(rs, "entry_note"))) {
        g([&] {
          const std::string body =
              quorvel::Deref(quorvel::Deref(ns)->GetItemFromID(detail::TextOrEmpty(rs, "entry_id"), storeId))->Body();
          cols += " notes, ";
          vals += Quote(GetSQLNote(body)) + " AS entry_note, ";
        });
      }
      const Variant plain = detail::FieldValue(rs, "time_subject");
      const std::string purpose = plain.IsString() ? plain.CStr() : detail::TextOrEmpty(rs, "entry_subject");
      cols += " purpose";
      vals += Quote(GetSQLPurpose(purpose)) + " AS entry_purpose";
      scratch.Insert("INSERT INTO expenses ( " + cols + " ) SELECT " + vals);
  }, [&] { return scratch.Stopped(); });
  detail::CloseQuietly(rs);
  if (!scratch.Stopped()) g([&] { scratch.Close(); });
}

std::string CalendarFilter(double dateFrom, double dateTo) {
  return "[Start] <= " + Quote(vb::ShortDate(dateTo) + " 11:59 PM") + " AND [End] > " +
         Quote(vb::ShortDate(dateFrom) + " 12:00 AM");
}

std::string GetSQLQuery(double start, int32_t minutes, bool billable, const std::string& projectId,
                        const std::string& activityId, const std::string& employeeId,
                        const std::string& rateId, double amount, const std::string& purpose,
                        const std::string& notes) {
  std::string cols, vals;
  quorvel::Guard g("modReports.GetSQLQuery");
  g([&] { FirstColumns(start, minutes, billable, true, cols, vals); });
  g([&] {
    detail::AppendCatalog(0, projectId, cols, vals);
    detail::AppendCatalog(1, activityId, cols, vals);
    detail::AppendCatalog(2, employeeId, cols, vals);
  });
  g([&] { PriceEntry(start, minutes, projectId, activityId, employeeId, rateId, amount, "appt_amount", cols, vals); });
  if (!notes.empty()) {
    cols += " notes, ";
    vals += Quote(GetSQLNote(notes)) + " AS appt_note, ";
  }
  cols += " purpose";
  vals += Quote(GetSQLPurpose(purpose)) + " AS appt_purpose";
  return "INSERT INTO expenses ( " + cols + " ) SELECT " + vals;
}

namespace {

// Whether a calendar item passes the billable choice and the selection.
bool CalendarItemKept(const std::shared_ptr<ol::Item>& item, bool billable, int32_t billableIndicator,
                      int32_t selectedFieldCode, const std::string& selectionId) {
  if (billableIndicator == 1 && !billable) return false;
  if (billableIndicator == 2 && billable) return false;
  switch (selectedFieldCode) {
    case -1: return true;
    case 0: return detail::UserPropText(item, "project id") == selectionId;
    case 1: return detail::UserPropText(item, "activity id") == selectionId;
    case 2: return detail::UserPropText(item, "employee id") == selectionId;
    case 12: return GetCustomerByProject(detail::UserPropText(item, "project id")) == selectionId;
    default: return false;
  }
}

}  // namespace

void LoadCalendar(const std::shared_ptr<ol::MAPIFolder>& folder, double dateFrom, double dateTo,
                  int32_t selectedFieldCode, const std::string& selectionId, int32_t billableIndicator,
                  bool fullNotes) {
  quorvel::Guard g("modReports.LoadCalendar");
  detail::ScratchTable scratch;
  if (!g([&] { scratch.Open(); })) return;
  std::shared_ptr<ol::Items> items, restricted;
  g([&] { items = folder->Items(); });
  g([&] { quorvel::Deref(items)->Sort("[Start]"); });
  g([&] { quorvel::Deref(items)->SetIncludeRecurrences(true); });
  g([&] { restricted = quorvel::Deref(items)->Restrict(CalendarFilter(dateFrom, dateTo)); });
  if (!restricted) restricted = items;
  std::shared_ptr<ol::Item> item;
  if (!restricted || !g([&] { item = restricted->GetFirst(); })) item.reset();
  while (item && !scratch.Stopped()) {
    platform::win::DoEvents();
    g([&] {
      auto appt = std::dynamic_pointer_cast<ol::AppointmentItem>(item);
      if (!appt) return;
      const Variant b = detail::UserProp(item, "billable");
      const bool billable = !b.IsEmpty() && !b.IsNull() && b.CBool();
      if (!CalendarItemKept(item, billable, billableIndicator, selectedFieldCode, selectionId)) return;
      const double start = appt->Start();
      const auto minutes = static_cast<int32_t>(std::llround((appt->End() - start) * 1440.0));
      const Variant own = detail::UserProp(item, "amount");
      const Variant plain = detail::UserProp(item, "time subject");
      const std::string purpose = plain.IsEmpty() || plain.IsNull() ? item->Subject() : plain.CStr();
      const std::string notes = fullNotes ? item->Body() : std::string();
      scratch.Insert(GetSQLQuery(start, minutes, billable, detail::UserPropText(item, "project id"),
                                detail::UserPropText(item, "activity id"),
                                detail::UserPropText(item, "employee id"),
                                detail::UserPropText(item, "rate id"),
                                own.IsEmpty() || own.IsNull() ? 0.0 : own.CDbl(), purpose, notes));
    });
    if (!g([&] { item = restricted->GetNext(); })) item.reset();
  }
  if (!scratch.Stopped()) g([&] { scratch.Close(); });
}

namespace {

std::string ProjectClient(const std::string& projectId) {
  std::string client;
  quorvel::Guard g("modReports.GetCustomerByProject");
  g([&] {
    auto folder = detail::RequireFolder(modCommon::FolderKind::Projects);
    auto rs = detail::MapiQuery(folder, "SELECT " + Quote("urn:schemas:contacts:billinginformation") +
                                            " AS project_id, " + Quote("urn:schemas:calendar:contact") +
                                            " AS project_client from Folder  where project_id = " +
                                            SqlApostrophe(projectId) + " ");
    if (!rs->Eof()) client = detail::TextOrEmpty(rs, "project_client");
  });
  return client;
}

}  // namespace

std::string GetCustomerByProject(const std::string& projectId) {
  if (projectId.empty()) return {};
  return detail::Remembered(&detail::LookupCache::clients, projectId, [&] { return ProjectClient(projectId); });
}

}  // namespace modReports
