// The export of the current data layout, and the round trip through the import.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/DataFileWriter.h"
#include "addin/datafile/modTools.h"
#include "addin/items/modOutInsp.h"
#include "common/modCommon.h"
#include "platform/OleDate.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/datafile/DataFileFixture.h"

namespace {

using datafiletest::DataFileTest;
using platform::Variant;
namespace ol = platform::outlook;
namespace ole = platform::ole;

constexpr const char* kProc = "modTools.SaveDataToFile";

const char* const kFolders[] = {
    "\\Quorvel\\Projects\\Project Types", "\\Quorvel\\Activities", "\\Quorvel\\Employees",
    "\\Quorvel\\Expenses\\Expense Types", "\\Quorvel\\Projects",   "\\Quorvel\\Rates",
    "\\Quorvel\\Time Entries",           "\\Quorvel\\Expenses",
};

class ExportTest : public DataFileTest {
 protected:
  std::shared_ptr<ol::Item> Reference(const char* folder, const char* cls, const char* id, const char* code,
                                      const char* name) {
    auto item = AddItem(folder, cls);
    item->SetBillingInformation(id);
    item->SetMileage(code);
    item->SetSubject(name);
    item->Save();
    return item;
  }
  // A store with one or two items of every kind, every property the format carries set.
  void FillStore() {
    Reference("\\Quorvel\\Projects\\Project Types", "IPM.Activity.ProjectType", "T1", "FIX", "Fixed price");
    auto activity = Reference("\\Quorvel\\Activities", "IPM.Activity.Activity", "A1", "DEV", "Development");
    SetProp(*activity, "status id", Variant("Inactive"));
    activity->Save();
    auto employee = AddItem("\\Quorvel\\Employees", "IPM.Contact");
    employee->SetBillingInformation("E1");
    std::dynamic_pointer_cast<ol::ContactItem>(employee)->SetFullName("Ann Lee");
    employee->Save();
    auto type = Reference("\\Quorvel\\Expenses\\Expense Types", "IPM.Activity.ExpenseType", "X1", "KM", "Mileage");
    SetProp(*type, "unit name", Variant("km"));
    SetProp(*type, "unit amount indicator", Variant(true));
    type->Save();
    auto cost = AddItem("\\Quorvel\\Expenses\\Expense Types", "IPM.Activity.ExpenseTypeData");
    cost->SetBillingInformation("XD1");
    for (auto [name, value] : {std::pair{"expense type id", "X1"}, {"expense type code", "KM"},
                               {"expense type name", "Mileage"}, {"employee id", "E1"}, {"employee name", "Ann Lee"}})
      SetProp(*cost, name, Variant(value));
    SetProp(*cost, "cost per unit", Variant(0.35));
    SetProp(*cost, "begin date", Variant::Date(ole::DateSerial(2009, 1, 1)));
    cost->Save();
    auto project = Reference("\\Quorvel\\Projects", "IPM.Activity.Project", "P1", "ALPHA", "Alpha, the first");
    std::dynamic_pointer_cast<ol::JournalItem>(project)->SetContactNames("Northwind Traders");
    for (auto [name, value] : {std::pair{"rate id", "R1"}, {"rate code", "STD"}, {"rate name", "Standard"},
                               {"type id", "T1"}, {"type code", "FIX"}, {"type name", "Fixed price"}})
      SetProp(*project, name, Variant(value));
    SetProp(*project, "budget amount", Variant(12500.5));
    SetProp(*project, "hours amount", Variant(120.0));
    SetProp(*project, "completed indicator", Variant(true));
    SetProp(*project, "assigned date", Variant::Date(ole::DateSerial(2009, 3, 5)));
    SetProp(*project, "due project date", Variant::Date(ole::DateSerial(2009, 12, 31)));
    SetProp(*project, "completed date", Variant::Date(ol::kNoneDate));
    project->Save();
    Reference("\\Quorvel\\Rates", "IPM.Activity.Rate", "R1", "STD", "Standard");
    auto row = AddItem("\\Quorvel\\Rates", "IPM.Activity.RateData");
    row->SetBillingInformation("RD1");
    for (auto [name, value] : {std::pair{"rate id", "R1"}, {"rate code", "STD"}, {"rate name", "Standard"},
                               {"activity id", "A1"}, {"activity code", "DEV"}, {"activity name", "Development"}})
      SetProp(*row, name, Variant(value));
    SetProp(*row, "rate amount", Variant(95.0));
    SetProp(*row, "begin date", Variant::Date(ole::DateSerial(2009, 2, 1)));
    row->Save();
    AddTimeEntry();
    auto expense = AddItem("\\Quorvel\\Expenses", "IPM.Activity.Expense");
    expense->SetSubject("Trip to Bern");
    for (auto [name, value] : {std::pair{"project id", "P1"}, {"project code", "ALPHA"}, {"project name", "Alpha"},
                               {"employee id", "E1"}, {"employee name", "Ann Lee"}, {"expense type id", "X1"},
                               {"expense type code", "KM"}, {"expense type name", "Mileage"},
                               {"purchase order code", "PO-7"}, {"unit name", "km"}, {"reference number", "17"}})
      SetProp(*expense, name, Variant(value));
    for (auto [name, value] : {std::pair{"expense amount", 42.7}, {"expense quantity", 122.0}, {"markup rate", 0.1},
                               {"fixed amount", 5.0}, {"tax 1 rate", 7.7}, {"tax 2 rate", 0.0}})
      SetProp(*expense, name, Variant(value));
    SetProp(*expense, "request reimbursement indicator", Variant(true));
    SetProp(*expense, "billable indicator", Variant(false));
    SetProp(*expense, "expense date", Variant::Date(ole::DateSerial(2009, 4, 3)));
    expense->Save();
  }
  void AddTimeEntry() {
    auto entry = std::dynamic_pointer_cast<ol::JournalItem>(AddItem("\\Quorvel\\Time Entries", "IPM.Activity"));
    const char* texts[][2] = {{"project id", "P1"},      {"project code", "ALPHA"},   {"project name", "Alpha"},
                              {"employee id", "E1"},     {"employee name", "Ann Lee"}, {"activity id", "A1"},
                              {"activity code", "DEV"},  {"activity name", "Development"},
                              {"rate id", "<By Project>"}, {"rate code", ""},          {"rate name", ""},
                              {"time subject", "Review"}};
    for (auto& [name, value] : texts) SetProp(*entry, name, Variant(value));
    SetProp(*entry, "amount", Variant(0.0), ol::olNumber);
    SetProp(*entry, "billable", Variant(true), ol::olYesNo);
    entry->SetSubject("Review - Project: Alpha");
    entry->SetDuration(75);
    entry->SetType("Task");
    entry->SetStart(ole::DateSerial(2009, 4, 6) + ole::TimeSerial(8, 5, 0));
    entry->Save();
  }
  // Whether the folder of the database text files holds the temporary of an export.
  static bool TemporaryLeft() {
    return platform::win::GetFileAttributes(DataFile::FilePath(DataFile::WriteTemporary())) !=
           platform::win::INVALID_FILE_ATTRIBUTES;
  }
  std::vector<std::vector<std::string>> DumpAll() {
    std::vector<std::vector<std::string>> all;
    for (const char* folder : kFolders) all.push_back(FullDump(folder));
    return all;
  }
};

TEST_F(ExportTest, ARoundTripReproducesEveryItemAndProperty) {
  FillStore();
  const auto before = DumpAll();
  EXPECT_TRUE(modTools::SaveDataToFile("backup.txt"));
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
  ReplaceStore("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\second.pst");
  ASSERT_EQ(CountItems("\\Quorvel\\Projects"), 0);
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "backup.txt"));
  EXPECT_EQ(DumpAll(), before);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
  // And the new store exports to the same file.
  EXPECT_TRUE(modTools::SaveDataToFile("again.txt"));
  EXPECT_EQ(ReadDataFile("again.txt"), ReadDataFile("backup.txt"));
}

TEST_F(ExportTest, SectionsComeInTheirOrderWithEveryRecordOf26Fields) {
  FillStore();
  modTools::SaveDataToFile("backup.txt");
  std::vector<std::string> keywords;
  for (const auto& line : DataFileLines("backup.txt")) {
    auto fields = DataFile::SplitFields(line);
    EXPECT_EQ(fields.size(), 26u) << line;
    keywords.push_back(fields[0]);
  }
  EXPECT_EQ(keywords, (std::vector<std::string>{"ProjectType", "Activity", "Employee", "ExpenseType",
                                                "ExpenseTypeData", "Project", "Rate", "RateData", "Time", "Expense"}));
  auto lines = DataFileLines("backup.txt");
  EXPECT_EQ(lines[5], "Project;P1;ALPHA;Alpha, the first;Active;;Northwind Traders;R1;STD;Standard;T1;FIX;Fixed price;12500.5;120;"
                      "True;5;3;2009;31;12;2009;1;1;4501;");
  EXPECT_EQ(lines[8], "Time;P1;ALPHA;Alpha;E1;Ann Lee;A1;DEV;Development;<By Project>;;;0;True;Review;"
                      "Review - Project: Alpha;75;5;8;6;4;2009;;;;");
  EXPECT_EQ(lines[9], "Expense;P1;ALPHA;Alpha;E1;Ann Lee;X1;KM;Mileage;PO-7;42.7;122;km;17;True;False;0.1;5;7.7;0;"
                      "Trip to Bern;3;4;2009;;");
}

TEST_F(ExportTest, CalendarAppointmentsAreTimeRecords) {
  auto appt = std::dynamic_pointer_cast<ol::AppointmentItem>(AddItem("\\Quorvel\\Calendar", "IPM.Appointment"));
  appt->SetStart(ole::DateSerial(2009, 4, 3) + ole::TimeSerial(9, 5, 0));
  appt->SetDuration(90);
  appt->SetSubject("Visit");
  appt->Save();
  modTools::SaveDataToFile("cal.txt");
  auto lines = DataFileLines("cal.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Time;;;;;;;;;;;;;;;Visit;90;5;9;3;4;2009;;;;");
}

TEST_F(ExportTest, AProjectWithoutIdHasNoIdAndNoClientAndAClientIsWritten) {
  auto withClient = AddItem("\\Quorvel\\Projects", "IPM.Activity.Project");
  withClient->SetBillingInformation("P'1");
  withClient->SetSubject("Line\r\nbreak;semicolon");
  std::dynamic_pointer_cast<ol::JournalItem>(withClient)->SetContactNames("Acme; Ltd");
  withClient->Save();
  auto anonymous = AddItem("\\Quorvel\\Projects", "IPM.Activity.Project");
  std::dynamic_pointer_cast<ol::JournalItem>(anonymous)->SetContactNames("Nobody");
  anonymous->Save();
  modTools::SaveDataToFile("p.txt");
  auto lines = DataFileLines("p.txt");
  ASSERT_EQ(lines.size(), 2u);
  auto first = DataFile::SplitFields(lines[0]);
  auto second = DataFile::SplitFields(lines[1]);
  EXPECT_EQ(first[1], "P'1");
  EXPECT_EQ(first[3], "Line  break semicolon");
  EXPECT_EQ(first[6], "Acme  Ltd");
  EXPECT_EQ(second[1], "");
  EXPECT_EQ(second[6], "");
}

TEST_F(ExportTest, AnEarlierFileIsReplacedNotAppendedTo) {
  WriteDataFile("backup.txt", "Activity;OLD;;\r\n");
  Reference("\\Quorvel\\Activities", "IPM.Activity.Activity", "A1", "DEV", "Development");
  modTools::SaveDataToFile("backup.txt");
  modTools::SaveDataToFile("backup.txt");
  auto lines = DataFileLines("backup.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 12), "Activity;A1;");
}

// An export that cannot write its file says so, with the first failure's reason, so that no
// caller takes a partial or stale file for the data: its name taken by a folder or by a
// read-only file.
TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAsIncomplete) {
  namespace win = platform::win;
  Reference("\\Quorvel\\Activities", "IPM.Activity.Activity", "A1", "DEV", "Development");
  win::CreateDirectory(DataFile::FilePath("folder.txt"));
  WriteDataFile("read-only.txt", "Activity;OLD;;\r\n");
  win::SetFileAttributes(DataFile::FilePath("read-only.txt"), win::FILE_ATTRIBUTE_READONLY);
  for (const auto& export_ : {&modTools::SaveDataToFile, &modTools::SaveDataToFile2}) {
    for (const char* name : {"folder.txt", "read-only.txt"}) {
      SCOPED_TRACE(name);
      std::string failure;
      EXPECT_FALSE(export_(name, &failure));
      EXPECT_EQ(failure, "Path/File access error");
      EXPECT_FALSE(TemporaryLeft());
    }
    std::string failure = "untouched";
    EXPECT_TRUE(export_("written.txt", &failure));
    EXPECT_EQ(failure, "untouched");
    EXPECT_FALSE(TemporaryLeft());
  }
  EXPECT_EQ(DataFileLines("read-only.txt"), std::vector<std::string>{"Activity;OLD;;"});
}

// An export whose writes fail gives its name nothing: an earlier file of that name stays as it
// was, and no temporary is left.
TEST_F(ExportTest, AnExportWhoseWritesFailLeavesAnEarlierFileOfItsNameAsItWas) {
  Reference("\\Quorvel\\Activities", "IPM.Activity.Activity", "A1", "DEV", "Development");
  WriteDataFile("backup.txt", "Activity;OLD;;\r\n");
  sim::Sandbox::SetDiskFull(true);
  std::string failure;
  EXPECT_FALSE(modTools::SaveDataToFile("backup.txt", &failure));
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(failure, "Disk full");
  EXPECT_EQ(DataFileLines("backup.txt"), std::vector<std::string>{"Activity;OLD;;"});
  EXPECT_FALSE(TemporaryLeft());
}

// The file takes its name only once it is closed whole; a name taken meanwhile by a folder or a
// read-only file is reported as the open reports it, and the temporary goes.
TEST_F(ExportTest, TheNameIsGivenOnlyToAWholeFileAndOneTakenMeanwhileIsReported) {
  namespace win = platform::win;
  const std::string path = DataFile::FilePath("late.txt");
  const std::vector<std::string> record = {"Activity", "A1"};
  const std::function<void()> takers[] = {
      [] {},
      [&] { win::CreateDirectory(path); },
      [&] {
        WriteDataFile("late.txt", "Activity;OLD;;\r\n");
        win::SetFileAttributes(path, win::FILE_ATTRIBUTE_READONLY);
      },
  };
  int n = 0;
  for (const auto& take : takers) {
    SCOPED_TRACE(n++);
    DataFile::RecordWriter writer;
    writer.Open(path);
    writer.Write(record);
    EXPECT_EQ(win::GetFileAttributes(path), win::INVALID_FILE_ATTRIBUTES) << "the name holds part of the file";
    take();
    const bool taken = win::GetFileAttributes(path) != win::INVALID_FILE_ATTRIBUTES;
    std::string failure;
    if (taken) {
      EXPECT_THROW(writer.Close(), platform::ComError);
      EXPECT_FALSE(writer.Complete(&failure));
      EXPECT_EQ(failure, "Path/File access error");
    } else {
      writer.Close();
      EXPECT_TRUE(writer.Complete(&failure));
      EXPECT_EQ(DataFileLines("late.txt"), std::vector<std::string>{"Activity;A1"});
    }
    EXPECT_FALSE(TemporaryLeft());
    win::SetFileAttributes(path, win::FILE_ATTRIBUTE_NORMAL);
    win::RemoveDirectory(path);
    win::DeleteFile(path);
  }
}

// What a killed export left (its temporary, whatever its marks) is removed by the next export
// and by RemoveExportTemporary; a folder at the temporary's name is named in the failure and
// the export gives its name nothing.
TEST_F(ExportTest, AKilledExportsTemporaryIsRemovedAndAFolderThereIsNamed) {
  namespace win = platform::win;
  const std::string temporary = DataFile::FilePath(DataFile::WriteTemporary());
  Reference("\\Quorvel\\Activities", "IPM.Activity.Activity", "A1", "DEV", "Development");
  for (const auto& export_ : {&modTools::SaveDataToFile, &modTools::SaveDataToFile2}) {
    WriteDataFile(DataFile::WriteTemporary(), "Activity;PART");
    win::SetFileAttributes(temporary, win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
    std::string failure;
    EXPECT_TRUE(export_("after.txt", &failure)) << failure;
    EXPECT_FALSE(TemporaryLeft());
    EXPECT_EQ(ReadDataFile("after.txt").find("PART"), std::string::npos);
  }
  WriteDataFile(DataFile::WriteTemporary(), "Activity;PART");
  win::SetFileAttributes(temporary, win::FILE_ATTRIBUTE_READONLY);
  modTools::RemoveExportTemporary();
  EXPECT_FALSE(TemporaryLeft());

  win::CreateDirectory(temporary);
  for (const auto& export_ : {&modTools::SaveDataToFile, &modTools::SaveDataToFile2}) {
    std::string failure;
    EXPECT_FALSE(export_("blocked.txt", &failure));
    EXPECT_EQ(failure, "the folder " + temporary + " is in the way");
    EXPECT_EQ(win::GetFileAttributes(DataFile::FilePath("blocked.txt")), win::INVALID_FILE_ATTRIBUTES);
  }
  const int before = Logged("modTools.RemoveExportTemporary");
  modTools::RemoveExportTemporary();
  EXPECT_EQ(Logged("modTools.RemoveExportTemporary"), before + 1);
}

// Two users of the machine export at once into the folder that all users share: each writes a
// temporary of their own, named after their logon, and neither the other's start nor the other's
// export removes it. Ann's export, under way while this user starts Outlook and exports, finishes
// whole; what this user's own killed export left is removed.
TEST_F(ExportTest, EachUserOfTheMachineExportsThroughATemporaryOfTheirOwn) {
  namespace win = platform::win;
  const auto logOn = [](const std::string& user) {
    commontest::SetRegString(win::Hive::CurrentUser, "Volatile Environment", "USERNAME", user);
  };
  Reference("\\Quorvel\\Activities", "IPM.Activity.Activity", "A1", "DEV", "Development");
  logOn("ann");
  const std::string annsTemporary = DataFile::FilePath(DataFile::WriteTemporary());
  EXPECT_EQ(annsTemporary, std::string(datafiletest::kDataFolder) + "\\~quorvel_export.ann@QUORVEL-PC.tmp");
  DataFile::RecordWriter ann;
  ann.Open(DataFile::FilePath("ann.txt"));
  ann.Write({"Activity", "ANN"});
  logOn("user");
  const std::string ownTemporary = DataFile::FilePath(DataFile::WriteTemporary());
  EXPECT_EQ(ownTemporary, std::string(datafiletest::kDataFolder) + "\\~quorvel_export.user@QUORVEL-PC.tmp");
  WriteDataFile(DataFile::WriteTemporary(), "Activity;PART");
  modTools::RemoveExportTemporary();  // this user's start
  EXPECT_EQ(win::GetFileAttributes(ownTemporary), win::INVALID_FILE_ATTRIBUTES);
  std::string failure;
  EXPECT_TRUE(modTools::SaveDataToFile("user.txt", &failure)) << failure;
  EXPECT_EQ(DataFileLines("user.txt").size(), 1u);
  EXPECT_NE(win::GetFileAttributes(annsTemporary), win::INVALID_FILE_ATTRIBUTES);
  logOn("ann");
  ann.Close();
  EXPECT_TRUE(ann.Complete(&failure)) << failure;
  EXPECT_EQ(ReadDataFile("ann.txt"), "Activity;ANN\r\n");
  EXPECT_EQ(win::GetFileAttributes(annsTemporary), win::INVALID_FILE_ATTRIBUTES);
}

TEST_F(ExportTest, AMissingFolderWritesNoRecordsAndTheNextSectionFollows) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::ProjectTypes, "\\Quorvel\\Nowhere");
  Reference("\\Quorvel\\Activities", "IPM.Activity.Activity", "A1", "DEV", "Development");
  EXPECT_TRUE(modTools::SaveDataToFile("backup.txt"));
  auto lines = DataFileLines("backup.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 9), "Activity;");
  EXPECT_EQ(Logged("modCommon.GetFolderObject"), 1);
}

TEST_F(ExportTest, ItemsWithoutIndicatorOrOfAnotherTypeAreLeftOut) {
  auto rate = Reference("\\Quorvel\\Rates", "IPM.Activity.Rate", "R1", "STD", "Standard");
  auto row = AddItem("\\Quorvel\\Rates", "IPM.Activity.RateData");
  row->UserProperties()->Find("rate indicator")->Delete();
  row->Save();
  AddItem("\\Quorvel\\Activities", "IPM.Note");
  modTools::SaveDataToFile("r.txt");
  auto lines = DataFileLines("r.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 8), "Rate;R1;");
}

TEST_F(ExportTest, TheExpensesOfEveryExpenseFolderAreWritten) {
  sim::outlook::FolderByPath("\\Quorvel\\Expenses")->Folders()->Add("Archive");
  modCommon::SetDataFolderPath(modCommon::FolderKind::Expenses, "\\Quorvel\\Expenses||\\Quorvel\\Expenses\\Archive");
  AddItem("\\Quorvel\\Expenses", "IPM.Activity.Expense")->SetSubject("Current");
  auto archived = AddItem("\\Quorvel\\Expenses\\Archive", "IPM.Activity.Expense");
  archived->SetSubject("Archived");
  archived->Save();
  modTools::SaveDataToFile("e.txt");
  auto lines = DataFileLines("e.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(DataFile::SplitFields(lines[1])[20], "Archived");
}

// An upgrade's round trip of the demo data with what the demo lacks: a project's client, two
// cost rows of one type made in reverse order of their begin dates, and an expense in a second
// expense folder. Every item comes back with every field the format carries, and the cost
// lookup still finds the row of the later begin date.
class UpgradeRoundTripTest : public ExportTest {
 protected:
  static constexpr const char* kExpenses = "\\Quorvel\\Expenses";
  static constexpr const char* kArchive = "\\Quorvel\\Expenses\\Archive";

  // A cost row as its window saves it: the begin day in "begin date" and in End.
  void CostRow(const char* id, double cost, double day) {
    auto row = std::dynamic_pointer_cast<ol::JournalItem>(AddItem("\\Quorvel\\Expenses\\Expense Types",
                                                                   "IPM.Activity.ExpenseTypeData"));
    row->SetBillingInformation(id);
    for (auto [name, value] : {std::pair{"expense type id", "X-TRN"}, {"expense type code", "TRN"},
                               {"expense type name", "Train tickets"}})
      SetProp(*row, name, Variant(value));
    SetProp(*row, "cost per unit", Variant(cost));
    SetProp(*row, "begin date", Variant::Date(day));
    row->SetEnd(day);
    row->Save();
  }
  // Every item of the data folders; the expenses of `archive` after the first expense folder's.
  std::vector<std::string> Everything(const char* archive = nullptr) {
    std::vector<std::string> all;
    for (const std::string folder : kFolders) {
      for (auto& line : FullDump(folder)) all.push_back(folder + ": " + line);
      if (archive && folder == kExpenses)
        for (auto& line : FullDump(archive)) all.push_back(folder + ": " + line);
    }
    return all;
  }
  double TrainCost() { return modOutInsp::GetCostPerUnit(ole::DateSerial(2026, 12, 15), "X-TRN", "", ""); }
};

TEST_F(UpgradeRoundTripTest, DemoDataWithClientsDatedRowsAndASecondExpenseFolderComeBackWhole) {
  SetClock(2026, 12, 14);
  WriteDataFile("sample_db.txt", slurp(folderstest::SourcePath("resources/data/sample_db.txt")));
  ASSERT_TRUE(modTools::LoadDataFromFile(true, "sample_db.txt"));
  std::dynamic_pointer_cast<ol::JournalItem>(sim::outlook::FolderByPath("\\Quorvel\\Projects")->Items()->Item(1))
      ->SetContactNames("Fabrikam, Inc.");
  CostRow("XD-LATE", 0.60, ole::DateSerial(2026, 12, 10));
  CostRow("XD-EARLY", 0.50, ole::DateSerial(2026, 12, 1));
  sim::outlook::FolderByPath(kExpenses)->Folders()->Add("Archive");
  modCommon::SetDataFolderPath(modCommon::FolderKind::Expenses, std::string(kExpenses) + "||" + kArchive);
  auto archived = AddItem(kArchive, "IPM.Activity.Expense");
  archived->SetSubject("Archived trip");
  SetProp(*archived, "expense amount", Variant(12.5));
  SetProp(*archived, "expense date", Variant::Date(ole::DateSerial(2025, 6, 30)));
  archived->Save();
  ASSERT_EQ(TrainCost(), 0.60);
  // The archive's expenses come back in the first expense folder, after its own.
  const auto before = Everything(kArchive);

  EXPECT_TRUE(modTools::SaveDataToFile("upgrade.txt"));
  ReplaceStore("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\second.pst");
  EXPECT_TRUE(modTools::LoadDataFromFile(false, "upgrade.txt"));

  const auto after = Everything();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(TrainCost(), 0.60);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

}  // namespace
