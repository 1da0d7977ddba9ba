// The plain and the cross report writers end to end: loaded entries, the workbook they show,
// the progress window, and runs that are abandoned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "addin/reports/modReports.h"
#include "platform/Windows.h"
#include <map>

#include "common/frmProgressPrint.h"
#include "common/modCommon.h"
#include "common/modLogs.h"
#include "sim/jet/JetWriteDelay.h"
#include "sim/windows/Clock.h"
#include "sim/windows/Sandbox.h"
#include "sim/excel/WorkbookDump.h"
#include "tests/reports/ReportsFixture.h"

namespace reportstest {
namespace {

using platform::Variant;

class WritersTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    AddProject("P1", "Office", "Acme");
    AddProject("P2", "=1+2", "Beta");  // a data text that looks like a formula
    AddActivity("A1", "General");
    AddActivity("A2", "0012");         // and one that looks like a number
    AddEmployee("E1", "Ann");
    AddEmployee("E2", "Bob");
    auto entry = [&](int day, int hour, int minutes, const char* p, const char* a, const char* e, double amount) {
      AddTimeEntry(Date(2010, 5, day, hour), minutes,
                   {{"project id", Variant(p)}, {"activity id", Variant(a)}, {"employee id", Variant(e)},
                    {"rate id", Variant("<Fixed Amount>")}, {"amount", Variant(amount)}, {"billable", Variant(true)}},
                   std::string("T") + std::to_string(day) + "-" + std::to_string(hour));
    };
    entry(3, 9, 60, "P1", "A1", "E1", 10);
    entry(3, 10, 30, "P1", "A2", "E2", 5);
    entry(4, 9, 90, "P2", "A1", "E1", 20);
    entry(4, 11, 120, "P1", "A1", "E2", 40);
  }
  // The cells of the workbook the run showed (the last "excel shows" line).
  std::vector<std::string> Shown() {
    for (auto it = transcript().rbegin(); it != transcript().rend(); ++it) {
      const std::string head = "excel shows \"";
      if (it->rfind(head, 0) == 0) return sim::excel::DumpWorkbook(it->substr(head.size(), it->size() - head.size() - 1));
    }
    ADD_FAILURE() << "no workbook was shown";
    return {};
  }
  // The path of the workbook the run showed.
  std::string ShownPath() {
    for (auto it = transcript().rbegin(); it != transcript().rend(); ++it) {
      const std::string head = "excel shows \"";
      if (it->rfind(head, 0) == 0) return it->substr(head.size(), it->size() - head.size() - 1);
    }
    return {};
  }
  static bool Has(const std::vector<std::string>& cells, const std::string& line) {
    return std::find(cells.begin(), cells.end(), line) != cells.end();
  }
  void Plain(int32_t id, bool summary = false) {
    modReports::PrintPlainReport(Date(2010, 5, 1), Date(2010, 5, 31), id, "Plain", 4, "blank.xlt", 0, "", "All", 0,
                                 false, summary);
  }
};

TEST_F(WritersTest, APlainReportWithGroupsTotalsAndGrandTotal) {
  // Grouped by project, then activity; purpose listed; duration and amount summed.
  const int32_t id = AddDefinition("Plain", 0, 4, 0,
                                   {"project_name:0:1:1:1:1:0:0", "activity_name:0:2:1:2:1:0:0",
                                    "purpose:0:3:0:0:1:0:2", "Amount:0:4:0:0:0:0:1"});
  Plain(id);
  const auto cells = Shown();
  for (const char* line : {
           "Sheet1!A1 \"Report:\"", "Sheet1!B1 \"Plain\"", "Sheet1!A5 \"Project:\"", "Sheet1!B5 \"All\"",
           "Sheet1!A7 \"Project\"", "Sheet1!B7 \"Activity\"", "Sheet1!C7 \"Purpose\"", "Sheet1!D7 \"Amount\"",
           // the project "=1+2" stays its text; the activity "0012" too
           "Sheet1!A8 \"=1+2\"", "Sheet1!C8 1", "Sheet1!D8 20 format \"#,##0.00\"",
           "Sheet1!B9 \"General\"", "Sheet1!C10 \"T4-9\"", "Sheet1!D10 20 format \"#,##0.00\"",
           "Sheet1!A11 \"Office\"", "Sheet1!C11 3", "Sheet1!D11 55 format \"#,##0.00\"",
           "Sheet1!B12 \"0012\"", "Sheet1!B14 \"General\"", "Sheet1!C14 2",
           "Sheet1!A18 \"Total:\"", "Sheet1!C18 4", "Sheet1!D18 75 format \"#,##0.00\"",
       })
    EXPECT_TRUE(Has(cells, line)) << line;
  EXPECT_TRUE(Has(cells, "Sheet1!C13 \"T3-10\"") && Has(cells, "Sheet1!C15 \"T3-9\"") && Has(cells, "Sheet1!C16 \"T4-11\""));
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return c.rfind("Sheet1!A17", 0) == 0; }), 0);
  EXPECT_TRUE(LogLines().empty());
}

// A group on a yes/no, number or date field selects its rows by a value of the field's own
// type: every group row has its entries below it.
TEST_F(WritersTest, GroupsOnYesNoNumberAndDateFieldsListTheirRows) {
  for (const std::string field : {"billable_indicator", "amount", "entry_time", "duration", "entry_date"}) {
    const int32_t id = AddDefinition("By " + field, 0, 4, 0, {field + ":0:1:1:1:1:0:0", "purpose:0:2:0:0:1:0:0"});
    Plain(id);
    const auto cells = Shown();
    const auto details = std::count_if(cells.begin(), cells.end(), [](const std::string& c) {
      return c.rfind("Sheet1!B", 0) == 0 && c.find(" \"T") != std::string::npos;
    });
    EXPECT_EQ(details, 4) << field;
  }
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(WritersTest, SummaryOnlyLeavesOutTheDetailRows) {
  const int32_t id = AddDefinition("Summary", 0, 4, 0,
                                   {"project_name:0:1:1:1:1:0:0", "purpose:0:2:0:0:1:0:2", "Amount:0:3:0:0:0:0:1"}, true);
  Plain(id, true);
  const auto cells = Shown();
  for (const char* line : {"Sheet1!A8 \"=1+2\"", "Sheet1!B8 1", "Sheet1!A9 \"Office\"", "Sheet1!B9 3",
                           "Sheet1!C9 55 format \"#,##0.00\"", "Sheet1!A11 \"Total:\"", "Sheet1!B11 4"})
    EXPECT_TRUE(Has(cells, line)) << line;
  EXPECT_FALSE(Has(cells, "Sheet1!B10 \"T3-9\""));
}

TEST_F(WritersTest, ACrossReportWithTotalsColumnAndRow) {
  const int32_t id = AddDefinition("Cross", 1, 4, -1,
                                   {"project_name:0:1:1:0:1:0:0", "employee_name:1:0:0:0:0:0:0", "Amount:2:0:0:0:0:0:3"});
  modReports::PrintCrossReport(Date(2010, 5, 1), Date(2010, 5, 31), id, "Cross", 4, "blank.xlt", -1, "", "", 0, false);
  const auto cells = Shown();
  for (const char* line : {
           "Sheet1!A7 \"Project/Employee\"", "Sheet1!B7 \"Ann\"", "Sheet1!C7 \"Bob\"", "Sheet1!D7 \"Total\"",
           "Sheet1!A8 \"=1+2\"", "Sheet1!B8 20 format \"#,##0.00\"", "Sheet1!C8 0 format \"#,##0.00\"",
           "Sheet1!D8 20 formula \"=SUM($B$8:$C$8)\" format \"#,##0.00\"", "Sheet1!A9 \"Office\"",
           "Sheet1!A10 \"Total:\"", "Sheet1!B10 30 formula \"=SUM($B$8:$B$9)\" format \"#,##0.00\"",
           "Sheet1!D10 75 formula \"=SUM($D$8:$D$9)\" format \"#,##0.00\"",
       })
    EXPECT_TRUE(Has(cells, line)) << line;
}

// The column field as a sort key orders the value columns; the row field keeps ordering the rows.
TEST_F(WritersTest, ACrossReportSortedByItsColumnField) {
  const int32_t id = AddDefinition("Cross", 1, 4, -1,
                                   {"project_name:0:1:1:0:2:0:0", "employee_name:1:0:0:0:2:1:0", "Amount:2:0:0:0:0:0:1"});
  modReports::PrintCrossReport(Date(2010, 5, 1), Date(2010, 5, 31), id, "Cross", 4, "blank.xlt", -1, "", "", 0, false);
  const auto cells = Shown();
  for (const char* line : {"Sheet1!B7 \"Bob\"", "Sheet1!C7 \"Ann\"", "Sheet1!A8 \"Office\"", "Sheet1!B8 45 format \"#,##0.00\"",
                           "Sheet1!A9 \"=1+2\"", "Sheet1!D9 20 formula \"=SUM($B$9:$C$9)\" format \"#,##0.00\""})
    EXPECT_TRUE(Has(cells, line)) << line;
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(WritersTest, AnEmptyPeriodWritesHeadingsOnly) {
  const int32_t id = AddDefinition("Cross", 1, 4, -1,
                                   {"project_name:0:1:1:0:1:0:0", "employee_name:1:0:0:0:0:0:0", "Amount:2:0:0:0:0:0:3"});
  modReports::PrintCrossReport(Date(2011, 5, 1), Date(2011, 5, 31), id, "Cross", 4, "blank.xlt", -1, "", "", 0, false);
  const auto cells = Shown();
  EXPECT_TRUE(Has(cells, "Sheet1!A7 \"Project/Employee\""));
  EXPECT_TRUE(Has(cells, "Sheet1!C7 \"Total\""));
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return c.rfind("Sheet1!A8", 0) == 0; }), 0);
}

TEST_F(WritersTest, ADefinitionNamingABadFieldWritesNoReport) {
  const int32_t id = AddDefinition("Bad", 0, 4, 0, {"project_name:0:1:1:1:1:0:0", "Amount:0:2:0:0:0:0:1"});
  Exec("reports.mdb", "UPDATE report_fields SET field_name = 'Amount) FROM expenses; --' WHERE report_id = " +
                          std::to_string(id) + " AND field_position = 2");
  Plain(id);
  EXPECT_EQ(Logged("modReports.PrintPlainReport"), 1);
  for (const auto& line : transcript()) EXPECT_EQ(line.find("excel shows"), std::string::npos) << line;
}

// A run that writes no workbook tells the user in one message why (where it failed, and Jet's
// reason when Jet gave one), and logs its cause once. A scratch table that cannot be emptied
// would add the previous run's rows to the totals, so such a run writes no workbook either.
class FailedRunTest;

struct FailedRun {
  const char* what;
  void (*spoil)(FailedRunTest& t, const std::string& reports);
  bool cross;
  const char* reason;
};

void PrintTo(const FailedRun& run, std::ostream* os) { *os << run.what; }

class FailedRunTest : public WritersTest, public ::testing::WithParamInterface<FailedRun> {
 public:
  using ReportsTest::AddTimeEntry;
  using ReportsTest::Exec;
  using SandboxTest::host;
};

void Damage(FailedRunTest& t, const std::string& path) {
  std::ofstream(t.host(path), std::ios::binary | std::ios::trunc) << "no database, no workbook";
}
void Remove(FailedRunTest& t, const std::string& path) { std::filesystem::remove(t.host(path)); }
void Exec(FailedRunTest& t, const std::string& database, const std::string& sql) { t.Exec(database, sql); }
// Two entries whose fixed amounts are each a Double, but whose sum is none.
void HugeAmounts(FailedRunTest& t) {
  for (int hour : {13, 14})
    t.AddTimeEntry(Date(2010, 5, 5, hour), 60,
                   {{"project id", Variant("P1")}, {"activity id", Variant("A1")}, {"employee id", Variant("E1")},
                    {"rate id", Variant("<Fixed Amount>")}, {"amount", Variant(1.7e308)}, {"billable", Variant(true)}});
}

TEST_P(FailedRunTest, SaysWhyInOneMessage) {
  const std::string reports = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\";
  const int32_t plain = AddDefinition("Plain", 0, 4, 0,
                                      {"project_name:0:1:1:1:1:0:0", "purpose:0:2:0:0:0:0:0", "Amount:0:3:0:0:0:0:1"});
  const int32_t cross = AddDefinition("Cross", 1, 4, -1,
                                      {"project_name:0:1:1:0:1:0:0", "Amount:0:2:2:0:0:0:0", "employee_name:1:0:0:0:0:0:0",
                                       "duration:2:0:0:0:0:0:3"});
  GetParam().spoil(*this, reports);
  if (GetParam().cross)
    modReports::PrintCrossReport(Date(2010, 5, 1), Date(2010, 5, 31), cross, "Mine", 4, "blank.xlt", -1, "", "", 0, false);
  else
    modReports::PrintPlainReport(Date(2010, 5, 1), Date(2010, 5, 31), plain, "Mine", 4, "blank.xlt", 0, "", "All", 0, false,
                                 false);
  std::string expected = "msgbox \"Quorvel\" \"The report \"\"Mine\"\" could not be made: ";
  for (const char* c = GetParam().reason; *c; ++c) expected += *c == '"' ? std::string("\"\"") : std::string(1, *c);
  int messages = 0;
  for (const auto& line : transcript()) {
    EXPECT_EQ(line.find("excel shows"), std::string::npos) << line;
    if (line.rfind("msgbox", 0) != 0) continue;
    ++messages;
    EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
  }
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(LogLines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedRunTest,
    ::testing::Values(
        FailedRun{"NoScratchDatabase", [](FailedRunTest& t, const std::string& r) { Remove(t, r + "temp.mdb"); }, false,
                  "the scratch database temp.mdb cannot be opened (Could not find file 'C:\\"},
        FailedRun{"DamagedScratchDatabase", [](FailedRunTest& t, const std::string& r) { Damage(t, r + "temp.mdb"); }, true,
                  "the scratch database temp.mdb cannot be opened (Unrecognized database format 'C:\\"},
        FailedRun{"NoScratchTable", [](FailedRunTest& t, const std::string&) { Exec(t, "temp.mdb", "DROP TABLE expenses"); },
                  false,
                  "the scratch table in temp.mdb cannot be emptied (The Microsoft Jet database engine cannot find the "
                  "input table or query 'expenses'.  Make sure it exists and that its name is spelled correctly)."},
        FailedRun{"ReadOnlyScratchDatabase",
                  [](FailedRunTest&, const std::string& r) {
                    platform::win::SetFileAttributes(r + "temp.mdb", platform::win::FILE_ATTRIBUTE_READONLY);
                  },
                  false, "the scratch table in temp.mdb cannot be emptied (Cannot update.  Database or object is read-only)."},
        FailedRun{"NoDefinitionDatabase", [](FailedRunTest& t, const std::string& r) { Remove(t, r + "reports.mdb"); }, true,
                  "its definition in reports.mdb cannot be read ("},
        FailedRun{"DamagedTemplate", [](FailedRunTest& t, const std::string& r) { Damage(t, r + "templates\\blank.xlt"); },
                  false, "the template \"blank.xlt\" cannot be opened."},
        FailedRun{"NoTemplate", [](FailedRunTest& t, const std::string& r) { Remove(t, r + "templates\\blank.xlt"); }, true,
                  "the template \"blank.xlt\" cannot be opened."},
        FailedRun{"UnknownField",
                  [](FailedRunTest& t, const std::string&) {
                    Exec(t, "reports.mdb", "UPDATE report_fields SET field_name = 'nothing' WHERE field_name = 'purpose'");
                  },
                  false, "its definition names the field \"nothing\", which is no report field."},
        FailedRun{"CrossSortedBySummedRowField",
                  [](FailedRunTest& t, const std::string&) {
                    Exec(t, "reports.mdb", "UPDATE report_fields SET field_sorting_indicator = 1 WHERE field_name = 'Amount'");
                  },
                  true, "it is sorted by the field \"Amount\", which is neither one of its row fields nor its column field."},
        FailedRun{"PlainSumBeyondADouble", [](FailedRunTest& t, const std::string&) { HugeAmounts(t); }, false,
                  "a number in it is too large (Overflow)."},
        FailedRun{"CrossSumBeyondADouble",
                  [](FailedRunTest& t, const std::string&) {
                    HugeAmounts(t);
                    // The amounts summed in the cells.
                    Exec(t, "reports.mdb",
                         "UPDATE report_fields SET field_name = IIf(field_name = 'Amount', 'duration', 'Amount') "
                         "WHERE field_name IN ('Amount', 'duration')");
                  },
                  true, "a number in it is too large (Overflow)."}),
    [](const ::testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.what); });

// A run whose writes to temp.mdb the disk refuses, with the disk full from the start or filling
// during the loading, tells the user so in one message in Jet's words and shows no workbook: a
// refused write is no fault of its entry, whose row the report would go on without. The disk
// fills at the loading's third message pump: before its second entry, or before a calendar
// item that is left out, so that only the close after the last entry meets the full disk.
TEST_F(WritersTest, ARunWhoseScratchWritesTheDiskRefusesSaysSo) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  AddAppointment(Date(2010, 5, 6, 9), 60, {{"project id", Variant("P1")}, {"billable", Variant(true)}}, "kept");
  AddAppointment(Date(2010, 5, 6, 11), 60, {{"project id", Variant("P1")}, {"billable", Variant(false)}}, "left out");
  const int32_t id = AddDefinition("Plain", 0, 4, 0, {"project_name:0:1:1:1:1:0:0", "Amount:0:2:0:0:0:0:1"});
  const std::string filled = "the scratch table in temp.mdb cannot be filled (Not enough space on disk).";
  struct Case {
    const char* what;
    bool fullFromTheStart;
    int32_t source;  // 4 journal time entries, 1 calendar items
    const char* reason;
  };
  const Case cases[] = {
      {"full from the start", true, 4, "the scratch table in temp.mdb cannot be emptied (Not enough space on disk)."},
      {"filling halfway", false, 4, filled.c_str()},
      {"filling before the close", false, 1, filled.c_str()},
  };
  sim::jet::writedelay::SetDelay(60'000);  // deferred rows wait for their commit until the close
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = transcript().size();
    sim::jet::writedelay::FlushAll();
    int pumps = 0;
    sim::SetDoEventsHook([&] {
      if (frmProgressPrint::Instance().lblComplete()->Caption() == "20 % Complete" && ++pumps == 3)
        sim::Sandbox::SetDiskFull(true);
    });
    if (c.fullFromTheStart) sim::Sandbox::SetDiskFull(true);
    modReports::PrintPlainReport(Date(2010, 5, 1), Date(2010, 5, 31), id, "Mine", c.source, "blank.xlt", 0, "", "All",
                                 1, false, false);
    sim::SetDoEventsHook(nullptr);
    sim::Sandbox::SetDiskFull(false);
    const std::string expected = std::string("msgbox \"Quorvel\" \"The report \"\"Mine\"\" could not be made: ") + c.reason + "\"";
    int messages = 0;
    for (size_t i = from; i < transcript().size(); ++i) {
      const std::string& line = transcript()[i];
      EXPECT_EQ(line.find("excel shows"), std::string::npos) << line;
      if (line.rfind("msgbox", 0) != 0) continue;
      ++messages;
      EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
    }
    EXPECT_EQ(messages, 1);
    // With room again the same run shows its workbook, with the entries.
    const size_t again = transcript().size();
    modReports::PrintPlainReport(Date(2010, 5, 1), Date(2010, 5, 31), id, "Mine", c.source, "blank.xlt", 0, "", "All",
                                 1, false, false);
    ASSERT_GT(transcript().size(), again);
    EXPECT_EQ(transcript().back().rfind("excel shows", 0), 0u) << transcript().back();
  }
  sim::jet::writedelay::SetDelay(sim::jet::writedelay::kDefaultDelayMs);
}

// A loader whose connection to temp.mdb cannot be opened (the file away for a moment once the
// table is emptied, back at the next message pump) would leave its entries out of a report that
// looks whole: the run stops there, says why in one message and shows no workbook. The same run
// then shows it.
TEST_F(WritersTest, ALoaderThatCannotOpenTheScratchTableStopsTheRun) {
  namespace win = platform::win;
  const int32_t id = AddDefinition("Plain", 0, 4, 0, {"project_name:0:1:1:1:1:0:0", "Amount:0:2:0:0:0:0:1"});
  const std::string temp = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\temp.mdb", away = temp + ".away";
  bool taken = false, back = false;
  sim::jet::writedelay::FlushAll();
  // Taken at the first message pump after the emptying, before the journal's loader opens its
  // connection.
  sim::SetDoEventsHook([&] {
    if (!taken && frmProgressPrint::Instance().lblComplete()->Caption() == "20 % Complete")
      taken = win::MoveFile(temp, away);
    else if (taken && !back)
      back = win::MoveFile(away, temp);
  });
  Plain(id);
  sim::SetDoEventsHook(nullptr);
  ASSERT_TRUE(taken);
  if (!back) { ASSERT_TRUE(win::MoveFile(away, temp)); }
  std::vector<std::string> messages;
  for (const auto& line : transcript()) {
    EXPECT_EQ(line.find("excel shows"), std::string::npos) << line;
    if (line.rfind("msgbox", 0) == 0) messages.push_back(line);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("msgbox \"Quorvel\" \"The report \"\"Plain\"\" could not be made: the scratch database "
                              "temp.mdb cannot be opened (Could not find file '" + temp + "').\"",
                              0),
            0u)
      << messages[0];
  EXPECT_EQ(Logged("modReports.LoadJournal"), 1);
  Plain(id);
  EXPECT_TRUE(Has(Shown(), "Sheet1!B15 75 format \"#,##0.00\""));
}

// Definitions in a file marked read-only are only read: the report runs.
TEST_F(WritersTest, ReadOnlyDefinitionsStillRun) {
  const int32_t id = AddDefinition("Plain", 0, 4, 0, {"project_name:0:1:1:1:1:0:0", "Amount:0:2:0:0:0:0:1"});
  ASSERT_TRUE(platform::win::SetFileAttributes("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\reports.mdb",
                                               platform::win::FILE_ATTRIBUTE_READONLY));
  Plain(id);
  EXPECT_TRUE(Has(Shown(), "Sheet1!B15 75 format \"#,##0.00\""));
  EXPECT_TRUE(LogLines().empty());
}

// The cells of a CSV file by A1 address (plain CSV as LibreOffice writes it, no quoted commas).
std::map<std::string, std::string> CsvCells(const std::string& text) {
  std::map<std::string, std::string> cells;
  std::istringstream in(text);
  std::string line;
  for (int row = 1; std::getline(in, line); ++row) {
    std::istringstream fields(line);
    std::string field;
    for (int col = 0; std::getline(fields, field, ','); ++col) {
      if (!field.empty() && field.front() == '"') field = field.substr(1, field.size() - 2);
      cells[std::string(1, static_cast<char>('A' + col)) + std::to_string(row)] = field;
    }
  }
  return cells;
}

// LibreOffice opens both written workbooks (a repair would fail the conversion) and computes
// the same sums for their formula cells as Excel does.
TEST_F(WritersTest, LibreOfficeOpensTheReportsAndAgreesWithTheirSums) {
  if (std::system("command -v libreoffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  const int32_t plain = AddDefinition("Plain", 0, 4, 0, {"project_name:0:1:1:1:1:0:0", "Amount:0:2:0:0:0:0:1"});
  Plain(plain);
  const std::string plainPath = ShownPath();
  const int32_t cross = AddDefinition("Cross", 1, 4, -1,
                                      {"project_name:0:1:1:0:1:0:0", "employee_name:1:0:0:0:0:0:0", "Amount:2:0:0:0:0:0:3"});
  modReports::PrintCrossReport(Date(2010, 5, 1), Date(2010, 5, 31), cross, "Cross", 4, "blank.xlt", -1, "", "", 0, false);
  const std::string crossPath = ShownPath();
  ASSERT_NE(plainPath, crossPath);
  const std::string out = testsupport::MakeTempDir("quorvel-lo");
  const std::string cmd = "cd '" + out + "' && HOME='" + out + "' timeout 240 libreoffice --headless --convert-to csv --outdir '" +
                          out + "' '" + host(plainPath) + "' '" + host(crossPath) + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto stem = [](const std::string& p) { return p.substr(p.rfind('\\') + 1, p.size() - p.rfind('\\') - 6); };
  const auto plainCsv = CsvCells(slurp(out + "/" + stem(plainPath) + ".csv"));
  EXPECT_EQ(plainCsv.at("A1"), "Report:");
  const auto crossCsv = CsvCells(slurp(out + "/" + stem(crossPath) + ".csv"));
  int formulas = 0;
  for (const auto& line : sim::excel::DumpWorkbook(crossPath)) {
    if (line.find(" formula ") == std::string::npos) continue;
    const std::string address = line.substr(7, line.find(' ') - 7);  // after "Sheet1!"
    const std::string value = line.substr(line.find(' ') + 1, line.find(" formula ") - line.find(' ') - 1);
    EXPECT_DOUBLE_EQ(std::stod(crossCsv.at(address)), std::stod(value)) << line;
    ++formulas;
  }
  EXPECT_EQ(formulas, 5);  // two row sums, two column sums and the grand total
  std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace reportstest
