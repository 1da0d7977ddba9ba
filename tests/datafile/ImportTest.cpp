// The import of a database text file into the data folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/datafile/modTools.h"
#include "common/frmProgressPrint.h"
#include "common/modCommon.h"
#include "common/modLogs.h"
#include "platform/OleDate.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Clock.h"
#include "tests/datafile/DataFileFixture.h"

namespace {

using datafiletest::DataFileTest;
namespace ol = platform::outlook;
namespace ole = platform::ole;

constexpr const char* kProc = "modTools.LoadDataFromFile";
constexpr const char* kTime = "\\Quorvel\\Time Entries";
constexpr const char* kProjects = "\\Quorvel\\Projects";
constexpr const char* kProjectTypes = "\\Quorvel\\Projects\\Project Types";

// A record of 26 fields from its leading values.
std::string Record(std::vector<std::string> values) {
  values.resize(26);
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) line += (i ? ";" : "") + values[i];
  return line + "\r\n";
}

class ImportTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    SetClock(2026, 11, 15);
    AddItem(kProjectTypes, "IPM.Activity.ProjectType")->SetSubject("Old type");
    clearTranscript();
  }
  void TearDown() override {
    sim::SetDoEventsHook(nullptr);
    DataFileTest::TearDown();
  }
  std::shared_ptr<ol::JournalItem> OnlyTimeEntry() {
    auto items = sim::outlook::FolderByPath(kTime)->Items();
    EXPECT_EQ(items->Count(), 1);
    return std::dynamic_pointer_cast<ol::JournalItem>(items->Item(1));
  }
};

TEST_F(ImportTest, AMissingFileChangesNothingShowsNothingAndLogsNothing) {
  EXPECT_FALSE(modTools::LoadDataFromFile(true, "sample_db.txt"));
  EXPECT_EQ(CountItems(kProjectTypes), 1);
  EXPECT_EQ(sim::ui::FindWindow("frmProgressPrint"), nullptr);
  EXPECT_EQ(transcript(), std::vector<std::string>{});
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, AHiddenFileCountsAsMissing) {
  WriteDataFile("hidden.txt", Record({"ProjectType", "T1", "C", "Type"}));
  platform::win::SetFileAttributes(std::string(datafiletest::kDataFolder) + "\\hidden.txt",
                                   platform::win::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(modTools::LoadDataFromFile(false, "hidden.txt"));
  EXPECT_EQ(Dump(kProjectTypes).size(), 1u);
}

TEST_F(ImportTest, AnEmptyFileEmptiesTheProjectTypesAndShowsTheWindowAtZero) {
  WriteDataFile("empty.txt", "");
  std::vector<std::string> shown;
  sim::SetDoEventsHook([&] { shown.push_back(frmProgressPrint::Instance().lblComplete()->Caption()); });
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "empty.txt"));
  EXPECT_EQ(CountItems(kProjectTypes), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"0 % Complete"}));
  EXPECT_EQ(sim::ui::FindWindow("frmProgressPrint"), nullptr);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, TheCounterRunsToAHundredAndStaysThere) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += Record({"Activity", "A" + std::to_string(i), "C", "Name"});
  WriteDataFile("many.txt", text);
  std::vector<std::string> shown;
  std::vector<double> bar;
  sim::SetDoEventsHook([&] {
    shown.push_back(frmProgressPrint::Instance().lblComplete()->Caption());
    bar.push_back(frmProgressPrint::Instance().prgPrinting()->Value());
  });
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "many.txt"));
  ASSERT_EQ(shown.size(), 251u);  // once per line, and once more before finding the end
  EXPECT_EQ(shown[0], "0 % Complete");
  EXPECT_EQ(shown[99], "99 % Complete");
  EXPECT_EQ(shown[100], "100 % Complete");
  EXPECT_EQ(shown[250], "100 % Complete");
  EXPECT_EQ(bar[57], 57);
  EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 250);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, ReferenceRecordsFillTheirPropertiesAndMarkers) {
  WriteDataFile("refs.txt",
                Record({"ProjectType", "T1", "FIX", "Fixed price"}) +
                    Record({"Rate", "R1", "STD", "Standard", "Active"}) +
                    Record({"RateData", "RD1", "R1", "STD", "Standard", "A1", "DEV", "Development", "E1",
                            "Ann Lee", "95", "1", "2", "2010"}) +
                    Record({"ExpenseType", "X1", "KM", "Mileage", "Active", "", "km", "True", "1"}) +
                    Record({"Employee", "E1", "Ann Lee", "ignored"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "refs.txt"));
  EXPECT_EQ(Dump(kProjectTypes), (std::vector<std::string>{
                                     "IPM.Activity.ProjectType \"Fixed price\" {status id=\"Active\"}"}));
  auto rates = Dump("\\Quorvel\\Rates");
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_EQ(rates[0], "IPM.Activity.Rate \"Standard\" {rate indicator=True; status id=\"Active\"}");
  EXPECT_NE(rates[1].find("rate amount=95"), std::string::npos) << rates[1];
  EXPECT_NE(rates[1].find("rate indicator=False"), std::string::npos) << rates[1];
  EXPECT_NE(rates[1].find("begin date=2/1/2010"), std::string::npos) << rates[1];
  auto types = Dump("\\Quorvel\\Expenses\\Expense Types");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_NE(types[0].find("estimate costs indicator=True; expense type indicator=True"), std::string::npos);
  EXPECT_NE(types[0].find("unit amount indicator=True"), std::string::npos);
  auto employee = sim::outlook::FolderByPath("\\Quorvel\\Employees")->Items()->Item(1);
  EXPECT_EQ(std::dynamic_pointer_cast<ol::ContactItem>(employee)->FullName(), "Ann Lee");
  EXPECT_EQ(employee->BillingInformation(), "E1");
  EXPECT_EQ(employee->UserProperties()->Count(), 0);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, ATimeRecordBecomesAJournalTimeEntry) {
  WriteDataFile("time.txt", Record({"Time", "P1", "ALPHA", "Alpha", "E1", "Ann Lee", "A1", "DEV", "Development",
                                    "<Fixed Amount>", "<Fixed Amount>", "<Fixed Amount>", "150", "True",
                                    "Review", "Review - Project: Alpha", "90", "30", "9", "31", "1", "2009"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "time.txt"));
  auto entry = OnlyTimeEntry();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->MessageClass(), "IPM.Activity");
  EXPECT_EQ(entry->Subject(), "Review - Project: Alpha");
  EXPECT_EQ(entry->Duration(), 90);
  EXPECT_EQ(entry->Type(), "Task");
  EXPECT_EQ(entry->Start(), ole::DateSerial(2009, 1, 31) + ole::TimeSerial(9, 30, 0));
  EXPECT_EQ(entry->UserProperties()->Find("amount")->Value().CDbl(), 150.0);
  EXPECT_EQ(entry->UserProperties()->Find("billable")->Value().CBool(), true);
  EXPECT_EQ(entry->UserProperties()->Find("rate id")->Value().CStr(), "<Fixed Amount>");
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, TheDemoFlagMovesDatesIntoThisMonth) {
  WriteDataFile("sample.txt",
                Record({"Time", "P1", "", "", "", "", "", "", "", "", "", "", "", "False", "", "S", "60", "30", "9",
                        "31", "1", "2009"}) +
                    Record({"Project", "P1", "ALPHA", "Alpha", "Active", "", "", "", "", "", "", "", "", "1000",
                            "40", "False", "3", "2", "2009", "28", "6", "2009", "1", "1", "4501"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(true, "sample.txt"));
  EXPECT_EQ(OnlyTimeEntry()->Start(), ole::DateSerial(2026, 12, 1) + ole::TimeSerial(9, 30, 0));
  auto project = sim::outlook::FolderByPath(kProjects)->Items()->Item(1);
  EXPECT_EQ(project->UserProperties()->Find("assigned date")->Value().CDate(), ole::DateSerial(2026, 11, 3));
  EXPECT_EQ(project->UserProperties()->Find("due project date")->Value().CDate(), ole::DateSerial(2026, 11, 28));
  EXPECT_EQ(project->UserProperties()->Find("completed date")->Value().CDate(), ol::kNoneDate);
}

TEST_F(ImportTest, WithoutTheDemoFlagDatesStayAsWritten) {
  WriteDataFile("t.txt", Record({"Time", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "S", "60", "30",
                                 "9", "31", "1", "2009"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "t.txt"));
  EXPECT_EQ(OnlyTimeEntry()->Start(), ole::DateSerial(2009, 1, 31) + ole::TimeSerial(9, 30, 0));
}

TEST_F(ImportTest, AValueThatCannotBeReadIsLoggedAndTheItemSavedWithoutIt) {
  WriteDataFile("bad.txt", Record({"Time", "P1", "", "", "", "", "", "", "", "", "", "", "x", "maybe", "", "S",
                                   "40000", "30", "9", "31", "1", "2009"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "bad.txt"));
  auto entry = OnlyTimeEntry();
  EXPECT_EQ(entry->Subject(), "S");
  EXPECT_EQ(entry->UserProperties()->Find("project id")->Value().CStr(), "P1");
  // The properties were added before their values failed: they keep their type's empty value.
  EXPECT_EQ(entry->UserProperties()->Find("amount")->Value().CDbl(), 0.0);
  EXPECT_EQ(entry->UserProperties()->Find("billable")->Value().CBool(), false);
  EXPECT_EQ(Logged(kProc), 3);  // amount, billable, duration
}

TEST_F(ImportTest, AValueThatCannotBeReadIsLoggedWithItsLineAndField) {
  WriteDataFile("where.txt", Record({"Activity", "A1", "C", "N"}) +
                                 Record({"Project", "P1", "", "", "", "", "", "", "", "", "", "", "", "lots"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "where.txt"));
  const auto log = LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find(" 13 Type mismatch (line 2, field 13) "), std::string::npos) << log[0];
}

// Every value that cannot be read names its line and its own field: also a text that a typed
// property refuses, and a date's year that leaves the calendar within a start of five fields.
TEST_F(ImportTest, EachUnreadableValueNamesItsOwnLineAndField) {
  WriteDataFile("fields.txt",
                Record({"ExpenseType", "T1", "KM", "Mileage", "Active", "", "km", "maybe", "True"}) +
                    Record({"ExpenseType", "T2", "KM", "Mileage", "Active", "", "km", "True", "perhaps"}) +
                    Record({"Time", "P1", "", "", "", "", "", "", "", "", "", "", "", "True", "", "S", "30", "0", "9",
                            "1", "2", "99999"}) +
                    Record({"Time", "P1", "", "", "", "", "", "", "", "", "", "", "", "True", "", "S", "30", "0", "9",
                            "1", "x", "2009"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "fields.txt"));
  const auto log = LogLines();
  const char* const where[] = {"(line 1, field 7)", "(line 2, field 8)", "(line 3, field 21)", "(line 4, field 20)"};
  ASSERT_EQ(log.size(), std::size(where)) << ::testing::PrintToString(log);
  for (size_t i = 0; i < log.size(); ++i) EXPECT_NE(log[i].find(where[i]), std::string::npos) << log[i];
}

// An expense type's indicator longer than any value is not kept whole, and what its cut would
// leave is never given to the item as another value ("000...0" of "000...01" would be False):
// the indicator is refused as a text the property cannot take, and the type saved without it.
TEST_F(ImportTest, AnIndicatorTooLongToKeepIsRefusedNeverCut) {
  struct Case {
    int field;
    std::string text;
  };
  const Case cases[] = {{7, std::string(70000, '0') + "1"}, {8, std::string(70000, '0') + "1"},
                        {7, "1" + std::string(70000, ' ')}, {8, "True" + std::string(70000, 'x')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<std::string> values = {"ExpenseType", "X1", "KM", "Mileage", "Active", "", "km", "False", "False"};
    values[static_cast<size_t>(c.field)] = c.text;
    WriteDataFile("long.txt", Record(values));
    EXPECT_TRUE(modTools::LoadDataFromFile(false, "long.txt"));
    const auto types = Dump("\\Quorvel\\Expenses\\Expense Types");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_NE(types[0].find("estimate costs indicator=False"), std::string::npos) << types[0];
    EXPECT_NE(types[0].find("unit amount indicator=False"), std::string::npos) << types[0];
    const auto log = LogLines();
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_NE(log[0].find(" 13 Type mismatch (line 1, field " + std::to_string(c.field) + ") "), std::string::npos)
        << log[0];
    sim::outlook::FolderByPath("\\Quorvel\\Expenses\\Expense Types")->Items()->Remove(1);
    std::filesystem::remove(host(modLogs::LogFilePath()));
  }
}

// A keyword is kept only as far as a keyword can be long, so that neither memory nor the log
// holds a huge one; what a line holds in fields that its record does not read is not kept: bytes
// that are no text there are never read, so nothing is said of them.
TEST_F(ImportTest, AHugeKeywordIsQuotedCutAndUnreadFieldsAreNotKept) {
  const std::string huge = std::string(100000, 'K') + ";\xFF\r\n";
  WriteDataFile("huge.txt", Record({"Activity", "A1", "C", "N", "Active", "\xFF"}) + huge +
                                Record({"Activity", "A2", "D", "M", "Active", "", "", "", "", "", "", "\xFE"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "huge.txt"));
  EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 2);
  const auto log = LogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no folder for the record keyword \"KKKKKKKKKKKKKKKK...\""), std::string::npos) << log[0];
  EXPECT_LT(log[0].size(), 400u);
}

// A keyword longer than every keyword is none of them, whatever its cut leaves: the line makes
// nothing, and the next line of that very keyword opens its own folder.
TEST_F(ImportTest, ACutKeywordIsNeverAKeyword) {
  for (const std::string longer : {"ExpenseTypeData\xE2\x82\xAC", "ExpenseTypeDataXY", "Activity\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"}) {
    SCOPED_TRACE(longer);
    WriteDataFile("cut.txt", Record({"Activity", "A1", "C", "N"}) + Record({longer, "X1", "T1", "KM", "Mileage"}) +
                                 Record({"ExpenseTypeData", "X2", "T1", "KM", "Mileage", "", "", "", "", "", "0.5", "1",
                                         "12", "2026"}));
    EXPECT_TRUE(modTools::LoadDataFromFile(false, "cut.txt"));
    const auto rows = Dump("\\Quorvel\\Expenses\\Expense Types");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("expense type id=\"T1\""), std::string::npos) << rows[0];
    EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 1);
    const auto log = LogLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Line 2: no folder for the record keyword \"" + longer.substr(0, 8)), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("...\""), std::string::npos) << log[0];
    sim::outlook::FolderByPath("\\Quorvel\\Activities")->Items()->Remove(1);
    sim::outlook::FolderByPath("\\Quorvel\\Expenses\\Expense Types")->Items()->Remove(1);
    std::filesystem::remove(host(modLogs::LogFilePath()));
  }
}

TEST_F(ImportTest, LinesFromOtherEditorsReadRecordByRecord) {
  const std::string records = "ProjectType;T1;FIX;Fixed price\nProjectType;T2;TM;Time and material\n"
                              "Activity;A1;DEV;Development;Active\r\nActivity;A2;QA;Testing;Active\r";
  for (const std::string& bytes : {records, "\xEF\xBB\xBF" + records}) {
    WriteDataFile("editor.txt", bytes);
    EXPECT_TRUE(modTools::LoadDataFromFile(false, "editor.txt"));
    EXPECT_EQ(Dump(kProjectTypes), (std::vector<std::string>{"IPM.Activity.ProjectType \"Fixed price\" {status id=\"Active\"}",
                                                             "IPM.Activity.ProjectType \"Time and material\" {status id=\"Active\"}"}));
    EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 2);
    sim::outlook::FolderByPath("\\Quorvel\\Activities")->Items()->Remove(2);
    sim::outlook::FolderByPath("\\Quorvel\\Activities")->Items()->Remove(1);
  }
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, AProjectsClientBecomesItsContact) {
  WriteDataFile("client.txt", Record({"Project", "P1", "ALPHA", "Alpha", "Active", "", "Northwind Traders"}) +
                                  Record({"Project", "P2", "BETA", "Beta", "Active", "", ""}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "client.txt"));
  auto items = sim::outlook::FolderByPath(kProjects)->Items();
  EXPECT_EQ(std::dynamic_pointer_cast<ol::JournalItem>(items->Item(1))->ContactNames(), "Northwind Traders");
  EXPECT_EQ(std::dynamic_pointer_cast<ol::JournalItem>(items->Item(2))->ContactNames(), "");
  // As the reports and the export find it.
  EXPECT_EQ(modTools::GetCustomerByProject("P1"), "Northwind Traders");
}

TEST_F(ImportTest, DataRowsStartAndEndOnTheirBeginDay) {
  WriteDataFile("rows.txt", Record({"ExpenseTypeData", "XD1", "X1", "KM", "Mileage", "", "", "", "", "", "0.6",
                                    "10", "12", "2026"}) +
                                Record({"RateData", "RD1", "R1", "STD", "Standard", "", "", "", "", "", "95", "1",
                                        "2", "2010"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "rows.txt"));
  auto cost = std::dynamic_pointer_cast<ol::JournalItem>(
      sim::outlook::FolderByPath("\\Quorvel\\Expenses\\Expense Types")->Items()->Item(1));
  EXPECT_EQ(cost->Start(), ole::DateSerial(2026, 12, 10));
  EXPECT_EQ(cost->End(), ole::DateSerial(2026, 12, 10));
  auto rate = std::dynamic_pointer_cast<ol::JournalItem>(sim::outlook::FolderByPath("\\Quorvel\\Rates")->Items()->Item(1));
  EXPECT_EQ(rate->Start(), ole::DateSerial(2010, 2, 1));
  EXPECT_EQ(rate->End(), ole::DateSerial(2010, 2, 1));
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, AShortTimeRecordIsSavedWithoutAStart) {
  WriteDataFile("short.txt", "Time;P1;C;N;E1;Emp;A1;AC;AN;R1;RC;RN;5;True;sub;Subject;45\r\n");
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "short.txt"));
  auto entry = OnlyTimeEntry();
  EXPECT_EQ(entry->Duration(), 45);
  EXPECT_EQ(entry->Type(), "Task");
  EXPECT_EQ(entry->UserProperties()->Find("time subject")->Value().CStr(), "sub");
  EXPECT_EQ(Logged(kProc), 1);  // the start
}

TEST_F(ImportTest, AnUnknownFirstKeywordEndsTheImport) {
  WriteDataFile("unknown.txt", Record({"Invoice", "1"}) + Record({"Activity", "A1", "C", "N"}));
  // The caller is told where and why the import ended, not an earlier error of the import.
  std::string failure;
  EXPECT_FALSE(modTools::LoadDataFromFile(false, "unknown.txt", &failure));
  EXPECT_EQ(failure, "Line 1: no folder for the record keyword \"Invoice\"");
  EXPECT_EQ(CountItems(kProjectTypes), 0);
  EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 0);
  EXPECT_EQ(sim::ui::FindWindow("frmProgressPrint"), nullptr);
  EXPECT_EQ(Logged(kProc), 1);  // the lookup, which names the line where the import ends
}

TEST_F(ImportTest, AnUnknownKeywordBetweenRecordsMakesNothingAndTheImportGoesOn) {
  // (An empty regional number or date is logged too; activities have none.)
  WriteDataFile("mixed.txt", Record({"Activity", "P1", "A", "Alpha"}) + Record({"Activiti", "P2", "B", "Beta"}) +
                                 "\r\n" + Record({"Activity", "P3", "C", "Gamma"}) + Record({"time", "x"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "mixed.txt"));
  auto projects = Dump("\\Quorvel\\Activities");
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_NE(projects[0].find("\"Alpha\""), std::string::npos);
  EXPECT_NE(projects[1].find("\"Gamma\""), std::string::npos);
  EXPECT_EQ(CountItems(kTime), 0);  // "time" finds the folder but makes no item
  EXPECT_EQ(Logged(kProc), 1);
}

// A line whose keyword is empty: before any keyword no folder is opened, each such line is
// logged once and makes nothing, and the lines after it load; after a keyword it is a keyword
// that is none of the eleven, logged once with its line, and its lines make nothing.
TEST_F(ImportTest, ALineWithoutKeywordMakesNothingAndTheImportGoesOn) {
  struct Case {
    std::string bytes;
    std::vector<std::string> logged;
  };
  const std::string empties = ";A1;C;N\r\n" + std::string(";\r\n;\r\n;;;\r\n");
  const Case cases[] = {
      {empties + Record({"Activity", "A1", "C", "N"}) + Record({"Activity", "A2", "C", "N"}),
       {"Line 1: no record keyword", "Line 2: no record keyword", "Line 3: no record keyword",
        "Line 4: no record keyword"}},
      {Record({"Activity", "A1", "C", "N"}) + empties + Record({"Activity", "A2", "C", "N"}),
       {"Line 2: no folder for the record keyword \"\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged.front());
    WriteDataFile("nokey.txt", c.bytes);
    EXPECT_TRUE(modTools::LoadDataFromFile(false, "nokey.txt"));
    EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 2);
    const auto log = LogLines();
    ASSERT_EQ(log.size(), c.logged.size());
    for (size_t i = 0; i < log.size(); ++i) EXPECT_NE(log[i].find(c.logged[i]), std::string::npos) << log[i];
    for (int32_t i = 2; i > 0; --i) sim::outlook::FolderByPath("\\Quorvel\\Activities")->Items()->Remove(i);
    std::filesystem::remove(host(modLogs::LogFilePath()));
  }
}

TEST_F(ImportTest, ALineWithOnlyAKeywordMakesAnItemWithNothingStored) {
  WriteDataFile("bare.txt", "Activity\r\n");
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "bare.txt"));
  EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 1);
  EXPECT_EQ(Logged(kProc), 4);  // fields 1 to 4
}

TEST_F(ImportTest, AKeywordWithoutFolderPathEndsTheImport) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "||\\Quorvel\\Time Entries");
  WriteDataFile("nopath.txt", Record({"Activity", "A1", "C", "N"}) + Record({"Time", "x"}) +
                                  Record({"Activity", "A2", "C", "N"}));
  EXPECT_FALSE(modTools::LoadDataFromFile(false, "nopath.txt"));
  EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 1);
  EXPECT_EQ(Logged(kProc), 1);
}

TEST_F(ImportTest, CalendarRecordsBecomeAppointmentsOfTheCalendarFolder) {
  WriteDataFile("cal.txt", Record({"Calendar", "P1", "", "", "", "", "", "", "", "", "", "", "", "False", "", "Visit",
                                   "120", "0", "14", "2", "3", "2010"}));
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "cal.txt"));
  auto item = sim::outlook::FolderByPath("\\Quorvel\\Calendar")->Items()->Item(1);
  auto appt = std::dynamic_pointer_cast<ol::AppointmentItem>(item);
  ASSERT_TRUE(appt);
  EXPECT_EQ(appt->Start(), ole::DateSerial(2010, 3, 2) + ole::TimeSerial(14, 0, 0));
  EXPECT_EQ(appt->Duration(), 120);
  EXPECT_EQ(appt->UserProperties()->Find("project id")->Value().CStr(), "P1");
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ImportTest, MalformedLinesAreLoggedAndNeverStopTheImport) {
  WriteDataFile("malformed.txt", std::string("Activity;A1;caf\xE9;N\r\n") + "Project;P1;;;;;;;;;;;;1e999;x\r\n" +
                                     "Project;P2;;;;;;;;;;;;;;maybe;99;99;99999\r\n" + "Expense;;;;;;;;;;1,5\r" +
                                     "Expense;;;;;;;;;;;;;;;;;;;;Subject;x;y;z;;;;;;;;;;;\r\n" + "Activity;A2;C");
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "malformed.txt"));
  EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 2);
  EXPECT_EQ(CountItems(kProjects), 2);
  EXPECT_EQ(CountItems("\\Quorvel\\Expenses"), 2);
  auto activity = sim::outlook::FolderByPath("\\Quorvel\\Activities")->Items()->Item(1);
  EXPECT_EQ(activity->Mileage(), "caf\xEF\xBF\xBD");
  EXPECT_GE(Logged(kProc), 10);
}

}  // namespace
