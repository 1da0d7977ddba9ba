// Loading the scratch table: time entries from journal and calendar folders, expenses, their
// catalog columns and prices, the selections, and the queries sent to the MAPI table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "addin/reports/modReports.h"
#include "common/clsTimeZone.h"
#include "common/modCommon.h"
#include "platform/Vb.h"
#include "platform/Windows.h"
#include "sim/windows/ComRegistry.h"
#include "tests/reports/ReportsFixture.h"

namespace reportstest {
namespace {

using platform::Variant;
namespace ado = platform::ado;

class LoadingTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    AddRate("R1", "Standard");
    AddRateData("R1", "", "", Date(2010, 1, 1), 40);
    AddProject("P1", "Office", "Acme", "R1");
    AddProject("P2", "O'Brien \"Site\"", "Beta");
    AddActivity("A1", "General");
    AddEmployee("E1", "Ann Lee");
  }
  // The loaded rows of the period May 2010, one text per row.
  std::vector<std::string> Load(int32_t source, int32_t code = -1, const std::string& id = {}, int32_t billable = 0) {
    EXPECT_TRUE(modReports::LoadData(Date(2010, 5, 1), Date(2010, 5, 31), source, code, id, billable, true));
    return Rows("temp.mdb",
                "SELECT entry_type, entry_date, entry_time, billable_indicator, duration, project_name, customer, "
                "project_status, activity_name, employee_name, rate_name, amount, rate_cost, notes, purpose "
                "FROM expenses ORDER BY entry_type, entry_date, entry_time, purpose");
  }
};

TEST_F(LoadingTest, TimeEntriesArePricedByTheirRate) {
  AddTimeEntry(Date(2010, 5, 3, 9), 90, {{"project id", Variant("P1")}, {"activity id", Variant("A1")},
                                         {"employee id", Variant("E1")}, {"rate id", Variant("R1")},
                                         {"billable", Variant(true)}, {"time subject", Variant("Plans")}});
  AddTimeEntry(Date(2010, 5, 4, 9), 60, {{"rate id", Variant("<Fixed Amount>")}, {"amount", Variant(12.5)}}, "Fixed");
  AddTimeEntry(Date(2010, 5, 5, 9), 30, {{"project id", Variant("P1")}, {"rate id", Variant("<By Project>")}}, "ByProject");
  AddTimeEntry(Date(2010, 5, 6, 9), 30, {{"project id", Variant("P2")}, {"rate id", Variant("<By Project>")}}, "NoRate");
  AddTimeEntry(Date(2010, 5, 7, 9), 15, {}, "Plain \"quoted\"");
  EXPECT_EQ(Load(4), (std::vector<std::string>{
                         "0|5/3/2010|9:00:00 AM|True|1:30:00 AM|Office|Acme|True|General|Ann Lee|Standard|60|40||Plans",
                         // a Yes/No column is never Null in Jet: without a project its status is False
                         "0|5/4/2010|9:00:00 AM|False|1:00:00 AM|||False||||12.5|||Fixed",
                         "0|5/5/2010|9:00:00 AM|False|12:30:00 AM|Office|Acme|True|||Standard|20|40||ByProject",
                         "0|5/6/2010|9:00:00 AM|False|12:30:00 AM|O'Brien \"Site\"|Beta|True||||0|0||NoRate",
                         "0|5/7/2010|9:00:00 AM|False|12:15:00 AM|||False|||||||Plain 'quoted'",
                     }));
}

// A rate whose price of an entry leaves a Double's range: the loading logs Overflow and keeps
// the entry, without a price, in journals and calendars alike.
TEST_F(LoadingTest, AnEntryPricedBeyondADoublesRangeIsLoadedWithoutItsPrice) {
  AddRate("R9", "Huge");
  AddRateData("R9", "", "", Date(2010, 1, 1), 1e308);
  AddTimeEntry(Date(2010, 5, 3, 9), 90, {{"rate id", Variant("R9")}}, "Journal");
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  AddAppointment(Date(2010, 5, 4, 9), 90, {{"rate id", Variant("R9")}}, "Calendar");
  EXPECT_EQ(Load(5), (std::vector<std::string>{
                         "0|5/3/2010|9:00:00 AM|False|1:30:00 AM|||False|||||||Journal",
                         "0|5/4/2010|9:00:00 AM|False|1:30:00 AM|||False|||||||Calendar",
                     }));
  const auto lines = LogLines();
  EXPECT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_NE(line.find(" 6 Overflow "), std::string::npos) << line;
}

// Texts longer than 255 characters (names, ids, purchase order, reference) keep their entry,
// whole.
TEST_F(LoadingTest, LongTextsKeepTheirEntries) {
  const std::string longId(300, 'i'), longName(400, 'n'), order(300, 'o'), reference(256, 'r');
  AddProject(longId, longName, longName);
  AddActivity("A2", longName);
  AddEmployee("E2", longName);
  AddTimeEntry(Date(2010, 5, 3, 9), 30, {{"project id", Variant(longId)}, {"activity id", Variant("A2")},
                                         {"employee id", Variant("E2")}});
  AddExpense(Date(2010, 5, 4), {{"project id", Variant(longId)}, {"purchase order code", Variant(order)},
                                {"reference number", Variant(reference)}, {"expense amount", Variant(7.0)}});
  EXPECT_TRUE(modReports::LoadData(Date(2010, 5, 1), Date(2010, 5, 31), 6, -1, "", 0, true));
  EXPECT_EQ(Rows("temp.mdb", "SELECT entry_type, Len(project_id), Len(project_name), Len(customer), Len(activity_name), "
                             "Len(employee_name), Len(purchase_order_code), Len(reference_number) FROM expenses "
                             "ORDER BY entry_type"),
            (std::vector<std::string>{"0|300|400|400|400|400||", "1|300|400|400|||300|256"}));
  EXPECT_TRUE(LogLines().empty());
}

// The last day of the date range is a valid end of a period: its entries are loaded.
TEST_F(LoadingTest, APeriodEndingOnTheLastDayOfTheDateRange) {
  const double last = Date(9999, 12, 31);
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  AddTimeEntry(last + 9 / 24.0, 30, {}, "journal");
  AddAppointment(last + 10 / 24.0, 30, {}, "calendar");
  AddExpense(last, {{"expense amount", Variant(7.0)}}, "expense");
  AddTimeEntry(Date(9999, 12, 1, 9), 30, {}, "before");
  EXPECT_TRUE(modReports::LoadData(Date(9999, 12, 31), last, 7, -1, "", 0, true));
  EXPECT_EQ(Rows("temp.mdb", "SELECT purpose FROM expenses ORDER BY purpose"),
            (std::vector<std::string>{"calendar", "expense", "journal"}));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(LoadingTest, ThePeriodEndsBeforeTheDayAfterItsLastDay) {
  AddTimeEntry(Date(2010, 5, 1, 0), 10, {}, "first");
  AddTimeEntry(Date(2010, 5, 31, 23, 59), 10, {}, "last");
  AddTimeEntry(Date(2010, 6, 1, 0), 10, {}, "after");
  AddTimeEntry(Date(2010, 4, 30, 23, 59), 10, {}, "before");
  const auto rows = Load(4);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].ends_with("first"));
  EXPECT_TRUE(rows[1].ends_with("last"));
}

// A period across the year's end and one ending on 31 January take every source's entries of
// their days, and none of the day before or after.
TEST_F(LoadingTest, PeriodsAcrossTheYearAndEndingOnTheLastOfJanuary) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  for (const auto& [day, name] : std::vector<std::pair<double, std::string>>{
           {Date(2010, 12, 14), "dec14"}, {Date(2010, 12, 15), "dec15"}, {Date(2010, 12, 31), "dec31"},
           {Date(2011, 1, 1), "jan01"},   {Date(2011, 1, 15), "jan15"},  {Date(2011, 1, 16), "jan16"},
           {Date(2011, 1, 31), "jan31"},  {Date(2011, 2, 1), "feb01"}}) {
    AddTimeEntry(day + 23.5 / 24, 20, {}, name + " journal");
    AddAppointment(day + 9 / 24.0, 30, {}, name + " calendar");
    AddExpense(day, {{"expense amount", Variant(1.0)}}, name + " expense");
  }
  const auto loaded = [&](double from, double to) {
    EXPECT_TRUE(modReports::LoadData(from, to, 7, -1, "", 0, true));
    std::string days;
    for (const auto& row : Rows("temp.mdb", "SELECT entry_date, purpose FROM expenses ORDER BY entry_date, purpose"))
      days += row + "; ";
    return days;
  };
  EXPECT_EQ(loaded(Date(2010, 12, 15), Date(2011, 1, 15)),
            "12/15/2010|dec15 calendar; 12/15/2010|dec15 expense; 12/15/2010|dec15 journal; "
            "12/31/2010|dec31 calendar; 12/31/2010|dec31 expense; 12/31/2010|dec31 journal; "
            "1/1/2011|jan01 calendar; 1/1/2011|jan01 expense; 1/1/2011|jan01 journal; "
            "1/15/2011|jan15 calendar; 1/15/2011|jan15 expense; 1/15/2011|jan15 journal; ");
  EXPECT_EQ(loaded(Date(2011, 1, 1), Date(2011, 1, 31)),
            "1/1/2011|jan01 calendar; 1/1/2011|jan01 expense; 1/1/2011|jan01 journal; "
            "1/15/2011|jan15 calendar; 1/15/2011|jan15 expense; 1/15/2011|jan15 journal; "
            "1/16/2011|jan16 calendar; 1/16/2011|jan16 expense; 1/16/2011|jan16 journal; "
            "1/31/2011|jan31 calendar; 1/31/2011|jan31 expense; 1/31/2011|jan31 journal; ");
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(LoadingTest, SelectionsAndTheBillableChoiceFilterTheEntries) {
  AddTimeEntry(Date(2010, 5, 3, 9), 60, {{"project id", Variant("P1")}, {"billable", Variant(true)}}, "p1");
  AddTimeEntry(Date(2010, 5, 3, 10), 60, {{"project id", Variant("P2")}, {"employee id", Variant("E1")}}, "p2");
  AddTimeEntry(Date(2010, 5, 3, 11), 60, {}, "none");
  auto purposes = [](const std::vector<std::string>& rows) {
    std::string all;
    for (const auto& r : rows) all += r.substr(r.rfind('|') + 1) + " ";
    return all;
  };
  EXPECT_EQ(purposes(Load(4, 0, "P1")), "p1 ");
  EXPECT_EQ(purposes(Load(4, 2, "E1")), "p2 ");
  EXPECT_EQ(purposes(Load(4, 0, "All")), "p1 p2 none ");
  EXPECT_EQ(purposes(Load(4, 12, "Beta")), "p2 ");   // the project's client, exactly
  EXPECT_EQ(purposes(Load(4, 12, "beta")), "");
  EXPECT_EQ(purposes(Load(4, -1, {}, 1)), "p1 ");
  EXPECT_EQ(purposes(Load(4, -1, {}, 2)), "p2 none ");  // no billable value counts as not billable
  EXPECT_EQ(purposes(Load(4, 3, "X1")), "p1 p2 none ");  // journal entries have no expense type
}

TEST_F(LoadingTest, CalendarEntriesOverlappingThePeriodAreLoaded) {
  // The calendar is the second folder of the time-entry list; its journal folder loads nothing here.
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  AddAppointment(Date(2010, 4, 30, 23), 120, {{"project id", Variant("P1")}, {"rate id", Variant("R1")}}, "overnight");
  AddAppointment(Date(2010, 5, 10, 14), 45, {{"billable", Variant(true)}}, "meeting");
  AddAppointment(Date(2010, 6, 1, 0), 30, {}, "june");
  const auto rows = Load(1);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "0|4/30/2010|11:00:00 PM|False|2:00:00 AM|Office|Acme|True|||Standard|80|40||overnight",
                      "0|5/10/2010|2:00:00 PM|True|12:45:00 AM|||False|||||||meeting",
                  }));
  // An expense-type selection skips every calendar entry.
  EXPECT_TRUE(Load(1, 3, "X1").empty());
}

TEST_F(LoadingTest, ExpensesAreLoadedWithTheirCatalogColumns) {
  AddItem("Expenses\\Expense Types", "IPM.Activity.ExpenseType", "Travel", "X1",
          {{"expense type indicator", Variant(true)}, {"status id", Variant("active")}}, "TRV");
  AddExpense(Date(2010, 5, 12), {{"project id", Variant("P1")}, {"employee id", Variant("E1")},
                                 {"expense type id", Variant("X1")}, {"expense amount", Variant(25.5)},
                                 {"purchase order code", Variant("PO \"7\"")}, {"billable indicator", Variant(true)}},
             "Taxi");
  AddExpense(Date(2010, 5, 13), {}, "Bare");
  EXPECT_TRUE(modReports::LoadData(Date(2010, 5, 1), Date(2010, 5, 31), 2, -1, {}, 0, true));
  EXPECT_EQ(Rows("temp.mdb", "SELECT entry_type, entry_date, entry_time, billable_indicator, purchase_order_code, "
                             "amount, markup_rate, project_name, employee_name, expense_type_name, "
                             "expense_type_status, activity_id, purpose FROM expenses ORDER BY entry_date"),
            (std::vector<std::string>{
                "1|5/12/2010|12:00:00 AM|True|PO \"7\"|25.5|0|Office|Ann Lee|Travel|False||Taxi",
                "1|5/13/2010|12:00:00 AM|False||0|0||||False||Bare",
            }));
}

TEST_F(LoadingTest, ExpenseDatesMoveByTheBiasOfTheirOwnDate) {
  // A report made in summer over January: the January expense keeps its day.
  SetClock(2010, 7, 15);
  AddExpense(Date(2010, 1, 31), {}, "January");
  AddExpense(Date(2010, 2, 1), {}, "February");
  EXPECT_TRUE(modReports::LoadData(Date(2010, 1, 1), Date(2010, 1, 31), 2, -1, {}, 0, true));
  EXPECT_EQ(Rows("temp.mdb", "SELECT entry_date, entry_time, purpose FROM expenses"),
            (std::vector<std::string>{"1/31/2010|12:00:00 AM|January"}));
  clsTimeZone zone;
  EXPECT_EQ(zone.BiasAt(Date(2010, 1, 31)), 300);  // Eastern standard time
  EXPECT_EQ(zone.BiasAt(Date(2010, 7, 1)), 240);   // Eastern daylight time
  EXPECT_EQ(zone.BiasAtUtc(Date(2010, 1, 31, 5)), 300);
}

TEST_F(LoadingTest, TheExpenseQueryBoundsAreInUtc) {
  const std::string sql = modReports::ExpenseQuery(Date(2010, 11, 30, 23), Date(2010, 12, 30, 23), 0, "O'Neil", 2);
  EXPECT_NE(sql.find(" FROM Folder  WHERE expense_date >= '2010-11-30 23:00:00' AND expense_date <= "
                     "'2010-12-30 23:00:00' AND ((billable_indicator = 0) OR (billable_indicator IS NULL)) "
                     "AND project_id = 'O''Neil'"),
            std::string::npos)
      << sql;
  EXPECT_EQ(sql.rfind("SELECT \"urn:schemas:httpmail:subject\" AS expense_purpose,  "
                      "\"urn:schemas:httpmail:textdescription\" AS expense_note, \"http://schemas.microsoft.com/"
                      "mapi/string/{00020329-0000-0000-C000-000000000046}/expense date\" AS expense_date,", 0),
            0u);
  EXPECT_NE(sql.find("/tax 2 rate\" AS tax_2_rate  FROM Folder"), std::string::npos);
}

TEST_F(LoadingTest, TheJournalQueryFiltersPeriodBillableAndSelection) {
  const std::string sql = modReports::JournalQuery(Date(2010, 5, 1), Date(2010, 5, 31), 2, "E'1", 1);
  EXPECT_NE(sql.find("EntryID AS entry_id, Start, End FROM Folder  WHERE start >= '2010-05-01 00:00:00' AND "
                     "start < '2010-06-01 00:00:00'  AND billable_indicator = 1 AND employee_id = 'E''1'"),
            std::string::npos)
      << sql;
  EXPECT_EQ(modReports::CalendarFilter(Date(2010, 5, 1), Date(2010, 5, 31)),
            "[Start] <= \"5/31/2010 11:59 PM\" AND [End] > \"5/1/2010 12:00 AM\"");
}

TEST_F(LoadingTest, AnEmptyJournalFolderLogsOnceAndLoadsNothing) {
  modReports::LoadJournal(Folder("Time Entries"), Date(2010, 5, 1), Date(2010, 5, 31), -1, {}, 0, true);
  EXPECT_EQ(Logged("modReports.LoadJournal"), 1);
  EXPECT_TRUE(Rows("temp.mdb", "SELECT * FROM expenses").empty());
}

TEST_F(LoadingTest, ARunWhoseTableCannotBeEmptiedSaysSo) {
  std::filesystem::remove(host("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\temp.mdb"));
  EXPECT_FALSE(modReports::LoadData(Date(2010, 5, 1), Date(2010, 5, 31), 4, -1, {}, 0, true));
  EXPECT_EQ(Logged("modReports.LoadData"), 1);
}

// Jet of another language as the add-in reaches it through ADO: each call passed on to the
// stand-in's connection, and a write refused to the whole file raised in German, with Jet's own
// number beside it as the provider reports it.
class GermanJetConnection : public ado::Connection {
 public:
  explicit GermanJetConnection(ado::ConnectionPtr c) : c_(std::move(c)) {}
  std::string ConnectionString() const override { return c_->ConnectionString(); }
  void SetConnectionString(const std::string& text) override { c_->SetConnectionString(text); }
  int32_t CursorLocation() const override { return c_->CursorLocation(); }
  void SetCursorLocation(int32_t location) override { c_->SetCursorLocation(location); }
  void Open(const std::string& text, const std::string& user, const std::string& password, int32_t options) override {
    Translated([&] { c_->Open(text, user, password, options); });
  }
  void Close() override { Translated([&] { c_->Close(); }); }
  int32_t State() const override { return c_->State(); }
  ado::RecordsetPtr Execute(const std::string& sql, int32_t* affected, int32_t options) override {
    ado::RecordsetPtr rs;
    Translated([&] { rs = c_->Execute(sql, affected, options); });
    return rs;
  }
  int32_t BeginTrans() override { return c_->BeginTrans(); }
  void CommitTrans() override { Translated([&] { c_->CommitTrans(); }); }
  void RollbackTrans() override { c_->RollbackTrans(); }

 private:
  template <class F>
  static void Translated(F&& call) {
    try {
      call();
    } catch (const platform::ComError& e) {
      if (e.ProviderError() == ado::jeterr::DiskFull)
        throw platform::ComError(e.Number(), "Nicht genügend Speicherplatz auf dem Datenträger.", e.Source(), 3026);
      if (e.ProviderError() == ado::jeterr::ReadOnly)
        throw platform::ComError(e.Number(), "Aktualisieren nicht möglich. Datenbank oder Objekt ist schreibgeschützt.",
                                 e.Source(), 3027);
      throw;
    }
  }
  ado::ConnectionPtr c_;
};

// A write that Jet refuses (here to a file it may only read) is no fault of the entry being
// written: each loader stops at it, logged once, rather than trying every entry after it. Jet
// of another language says it in its own words: the refusal is known by Jet's number.
TEST_F(LoadingTest, EachLoaderStopsAtAWriteJetRefuses) {
  for (int day : {3, 4, 5}) {
    AddTimeEntry(Date(2010, 5, day, 9), 30, {}, "journal");
    AddAppointment(Date(2010, 5, day, 9), 30, {}, "calendar");
    AddExpense(Date(2010, 5, day), {{"expense amount", Variant(7.0)}}, "expense");
  }
  ASSERT_TRUE(platform::win::SetFileAttributes("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\temp.mdb",
                                               platform::win::FILE_ATTRIBUTE_READONLY));
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    sim::ObjectFactory english;
    if (german)
      english = sim::RegisterProgId("ADODB.Connection", [&english] {
        return std::make_shared<GermanJetConnection>(std::dynamic_pointer_cast<ado::Connection>(english()));
      });
    const size_t lines = LogLines().size();
    const double from = Date(2010, 5, 1), to = Date(2010, 5, 31);
    modReports::LoadJournal(Folder("Time Entries"), from, to, -1, {}, 0, true);
    modReports::LoadCalendar(Folder("Calendar"), from, to, -1, {}, 0, true);
    modReports::LoadExpenses(Folder("Expenses"), from, to, -1, {}, 0, true);
    if (german) sim::RegisterProgId("ADODB.Connection", english);
    for (const char* loader : {"modReports.LoadJournal", "modReports.LoadCalendar", "modReports.LoadExpenses"})
      EXPECT_EQ(Logged(loader), german ? 2 : 1) << loader;
    EXPECT_EQ(LogLines().size(), lines + 3);
  }
}

TEST_F(LoadingTest, RatesPreferTheLatestBeginDateThenTheMostSpecific) {
  AddRate("R2", "Special");
  AddRateData("R2", "A1", "E1", Date(2010, 1, 1), 80);
  AddRateData("R2", "", "", Date(2010, 2, 1), 60);
  AddRateData("R2", "A1", "", Date(2010, 2, 1), 70);
  AddRateData("R2", "", "E1", Date(2010, 2, 1), 65);
  AddRateData("R2", "", "", Date(2011, 1, 1), 99);
  EXPECT_EQ(modReports::GetRateAmount(Date(2010, 3, 5), "R2", "A1", "E1"), 70);  // latest date, then activity
  EXPECT_EQ(modReports::GetRateAmount(Date(2010, 3, 5), "R2", "", "E1"), 65);
  EXPECT_EQ(modReports::GetRateAmount(Date(2010, 1, 15), "R2", "A1", "E1"), 80);
  EXPECT_EQ(modReports::GetRateAmount(Date(2009, 12, 31), "R2", "A1", "E1"), 0);  // nothing begun yet
  EXPECT_EQ(modReports::GetRateAmount(Date(2010, 3, 5), "", "A1", "E1"), 0);
  EXPECT_EQ(modReports::GetRateByProject("P1"), "R1");
  EXPECT_EQ(modReports::GetRateByProject("nope"), "");
}

// A run remembers each rate search for the days between which no begin date of the rate
// falls: entries on either side of a begin date, on it, and of other activities and
// employees are priced as a lookup of their own would price them.
TEST_F(LoadingTest, ARunPricesEveryDayAsItsOwnLookupWould) {
  AddEmployee("E2", "Bob");
  AddActivity("A2", "Travel");
  AddRate("R2", "Special");
  const struct {
    const char *activity, *employee;
    int day;
    double amount;
  } rateData[] = {{"", "", 1, 60}, {"A1", "", 10, 70}, {"", "E1", 20, 65}, {"A1", "E1", 20, 90}, {"", "", 25, 50}};
  for (const auto& r : rateData) AddRateData("R2", r.activity, r.employee, Date(2010, 5, r.day), r.amount);
  std::vector<std::string> expected;
  for (int day : {3, 9, 10, 11, 19, 20, 21, 24, 25, 31})
    for (const char* activity : {"A1", "A2"})
      for (const char* employee : {"E1", "E2"}) {
        const std::string subject = std::to_string(day) + activity + employee;
        AddTimeEntry(Date(2010, 5, day, 9), 60,
                     {{"activity id", Variant(activity)}, {"employee id", Variant(employee)}, {"rate id", Variant("R2")}},
                     subject);
        expected.push_back(subject + "|" +
                           platform::Variant(modReports::GetRateAmount(Date(2010, 5, day, 9), "R2", activity, employee)).CStr());
      }
  ASSERT_TRUE(modReports::LoadData(Date(2010, 5, 1), Date(2010, 5, 31), 4, -1, {}, 0, true));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Rows("temp.mdb", "SELECT purpose, rate_cost FROM expenses ORDER BY purpose"), expected);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "20A1E1|90"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "19A1E1|70"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "31A2E2|50"), expected.end());
}

TEST_F(LoadingTest, CatalogColumnsNameWhatTheItemHolds) {
  std::string cols, vals;
  modReports::GetItemInfoSQL(0, "P2", cols, vals);
  EXPECT_EQ(cols, " project_id, project_code, project_name, project_status, customer, ");
  EXPECT_EQ(vals, "\"P2\" AS ref_project_id, \"P-P2\" AS ref_project_code, \"O'Brien \"\"Site\"\"\" AS "
                  "ref_project_name, True AS ref_project_status, \"Beta\" AS ref_project_customer, ");
  // An employee without BillingInformation is known by its EntryID.
  auto anon = AddEmployee("", "No Id");
  modReports::GetItemInfoSQL(2, anon->EntryID(), cols, vals);
  EXPECT_EQ(vals, "\"" + anon->EntryID() + "\" AS ref_employee_id, \"No Id\" AS ref_employee_name, ");
  for (int kind : {5, -1}) {
    modReports::GetItemInfoSQL(kind, "P1", cols, vals);
    EXPECT_EQ(cols + vals, "");
  }
  modReports::GetItemInfoSQL(1, "missing", cols, vals);
  EXPECT_EQ(cols + vals, "");
}

}  // namespace
}  // namespace reportstest
