// The export of the earlier product's layout, from a store built in that layout through the
// object model: task items for the lists, journal items for time entries and expenses,
// references held as codes, folders named under the older product key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/modTools.h"
#include "common/modRegistry.h"
#include "platform/OleDate.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/datafile/DataFileFixture.h"

namespace {

using datafiletest::DataFileTest;
using platform::Variant;
namespace ol = platform::outlook;
namespace ole = platform::ole;
namespace win = platform::win;

constexpr const char* kProc = "modTools.SaveDataToFile2";

class Export2Test : public DataFileTest {
 protected:
  // A folder of the older layout below the store's root, named in its setting.
  void OldFolder(const std::string& name, ol::OlDefaultFolders type, const std::string& setting) {
    ns->Folders()->Item("Quorvel")->Folders()->Add(name, type);
    commontest::SetRegString(win::Hive::CurrentUser, modRegistry::OldProductKey, setting, "\\Quorvel\\" + name);
  }
  std::shared_ptr<ol::TaskItem> Task(const std::string& folder, const std::string& code, const std::string& name,
                                     const std::string& role = {}) {
    auto task = std::dynamic_pointer_cast<ol::TaskItem>(
        sim::outlook::FolderByPath("\\Quorvel\\" + folder)->Items()->Add(ol::olTaskItem));
    task->SetMileage(code);
    task->SetSubject(name);
    task->SetRole(role);
    task->Save();
    return task;
  }
  std::shared_ptr<ol::JournalItem> Journal(const std::string& folder, const std::string& subject, double start) {
    auto item = std::dynamic_pointer_cast<ol::JournalItem>(
        sim::outlook::FolderByPath("\\Quorvel\\" + folder)->Items()->Add(ol::olJournalItem));
    item->SetSubject(subject);
    item->SetStart(start);
    item->Save();
    return item;
  }
  static void Props(ol::Item& item, std::initializer_list<std::pair<const char*, Variant>> values) {
    for (const auto& [name, value] : values) {
      ol::OlUserPropertyType type = ol::olText;
      if (value.Type() == platform::VarType::Double) type = ol::olNumber;
      if (value.Type() == platform::VarType::Boolean) type = ol::olYesNo;
      if (value.Type() == platform::VarType::Date) type = ol::olDateTime;
      SetProp(item, name, value, type);
    }
    item.Save();
  }
  std::vector<std::vector<std::string>> Records() {
    std::vector<std::vector<std::string>> records;
    for (const auto& line : DataFileLines("old.txt")) records.push_back(DataFile::SplitFields(line));
    return records;
  }
};

std::string Join(const std::vector<std::string>& fields) { return DataFile::JoinFields(fields); }

TEST_F(Export2Test, WithoutTheOlderKeyTheFileIsCreatedEmpty) {
  EXPECT_TRUE(modTools::SaveDataToFile2("old.txt"));
  EXPECT_EQ(ReadDataFile("old.txt"), "");
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(Export2Test, EveryKindIsWrittenWithItsCodesTurnedIntoIdsAndNames) {
  OldFolder("Old Types", ol::olFolderTasks, "Path_ProjectTypes");
  OldFolder("Old Activities", ol::olFolderTasks, "Path_Activities");
  OldFolder("Old Employees", ol::olFolderTasks, "Path_Employees");
  OldFolder("Old Expense Types", ol::olFolderTasks, "Path_ExpenseTypes");
  OldFolder("Old Rates", ol::olFolderTasks, "Path_Rates");
  OldFolder("Old Projects", ol::olFolderTasks, "Path_Projects");
  OldFolder("Old Costs", ol::olFolderTasks, "Path_ExpenseTypesData");
  OldFolder("Old Rate Rows", ol::olFolderTasks, "Path_RatesData");
  OldFolder("Old Time", ol::olFolderJournal, "Path_TimeEntries");
  OldFolder("Old Expenses", ol::olFolderJournal, "Path_Expenses");

  auto type = Task("Old Types", "FIX", "Fixed price");
  auto dev = Task("Old Activities", "dev", "Development", "Active");
  auto dev2 = Task("Old Activities", "DEV", "Second development", "Active");
  auto ann = Task("Old Employees", "ANN", "Ann Lee");
  auto km = Task("Old Expense Types", "KM", "Mileage", "Active");
  Props(*km, {{"Unit", Variant("km")}, {"IsUnits", Variant(true)}, {"EstimateCost", Variant(false)}});
  auto rate = Task("Old Rates", "STD", "Standard", "Active");
  auto project = Task("Old Projects", "ALPHA", "Alpha", "Active");
  Props(*project, {{"Rate", Variant("NONE")}, {"Type", Variant("fix")}, {"TypeName", Variant("Fixed price")},
                   {"Budget", Variant(1000.5)}, {"Hours", Variant(40.0)}});
  project->SetStartDate(ole::DateSerial(2009, 3, 5));
  project->SetDueDate(ole::DateSerial(2009, 6, 30));
  project->Save();
  auto cost = Task("Old Costs", "", "");
  Props(*cost, {{"ExpenseType", Variant("km")}, {"Project", Variant("ALPHA")}, {"Employee", Variant("")},
                {"Amount", Variant(0.5)}, {"Begin", Variant::Date(ole::DateSerial(2009, 1, 2))}});
  auto row = Task("Old Rate Rows", "", "");
  Props(*row, {{"Rate", Variant("STD")}, {"Activity", Variant("DEV")}, {"Employee", Variant("ANN")},
               {"Amount", Variant(95.0)}, {"Begin", Variant::Date(ole::DateSerial(2009, 2, 1))}});
  auto time = Journal("Old Time", "Review", ole::DateSerial(2009, 3, 5) + ole::TimeSerial(8, 5, 0));
  time->SetDuration(90);
  Props(*time, {{"Project", Variant("alpha")}, {"Employee", Variant("")}, {"Activity", Variant("Dev")},
                {"Billable", Variant(true)}, {"Purpose", Variant("Code review")}});
  auto expense = Journal("Old Expenses", "Trip", ole::DateSerial(2009, 4, 3));
  for (int n = 0; n < 10; ++n) {
    const std::string i = std::to_string(n);
    const double amount = n == 0 ? 10 : n == 3 ? 5 : n == 9 ? 1 : 0;
    Props(*expense, {{("Amount" + i).c_str(), Variant(amount)}, {("ExpenseType" + i).c_str(), Variant(n == 3 ? "KM" : "")},
                     {("Count" + i).c_str(), Variant(n == 3 ? 12.0 : 1.0)}, {("Unit" + i).c_str(), Variant("km")},
                     {("Billable" + i).c_str(), Variant(n == 0)}});
  }
  Props(*expense, {{"Project", Variant("ALPHA")}, {"Employee", Variant("ann")}});

  EXPECT_TRUE(modTools::SaveDataToFile2("old.txt"));
  auto r = Records();
  ASSERT_EQ(r.size(), 13u);
  for (const auto& fields : r) EXPECT_EQ(fields.size(), 26u) << Join(fields);
  const std::string T = type->EntryID(), D = dev->EntryID(), D2 = dev2->EntryID(), A = ann->EntryID(),
                    K = km->EntryID(), R = rate->EntryID(), P = project->EntryID();
  EXPECT_EQ(Join(r[0]), "ProjectType;" + T + ";FIX;Fixed price;;;;;;;;;;;;;;;;;;;;;;");
  EXPECT_EQ(Join(r[1]), "Activity;" + D + ";dev;Development;Active;;;;;;;;;;;;;;;;;;;;;");
  EXPECT_EQ(Join(r[2]), "Activity;" + D2 + ";DEV;Second development;Active;;;;;;;;;;;;;;;;;;;;;");
  EXPECT_EQ(Join(r[3]), "Employee;" + A + ";Ann Lee;;;;;;;;;;;;;;;;;;;;;;;");
  EXPECT_EQ(Join(r[4]), "ExpenseType;" + K + ";KM;Mileage;Active;;km;True;False;;;;;;;;;;;;;;;;;");
  EXPECT_EQ(Join(r[5]), "Rate;" + R + ";STD;Standard;Active;;;;;;;;;;;;;;;;;;;;;");
  // An unknown rate code: no id, no name; the type's id through the code map.
  EXPECT_EQ(Join(r[6]), "Project;" + P + ";ALPHA;Alpha;Active;;;;NONE;;" + T +
                            ";fix;Fixed price;1000.5;40;False;5;3;2009;30;6;2009;1;1;4501;");
  EXPECT_EQ(Join(r[7]), "ExpenseTypeData;" + cost->EntryID() + ";" + K + ";km;Mileage;" + P +
                            ";ALPHA;Alpha;;;0.5;2;1;2009;;;;;;;;;;;;");
  // Codes that differ only in letter case resolve to the first item.
  EXPECT_EQ(Join(r[8]), "RateData;" + row->EntryID() + ";" + R + ";STD;Standard;" + D + ";DEV;Development;" + A +
                            ";Ann Lee;95;1;2;2009;;;;;;;;;;;;");
  EXPECT_EQ(Join(r[9]), "Time;" + P + ";alpha;Alpha;;;" + D +
                            ";Dev;Development;<By Project>;<By Project>;<By Project>;;True;Code review;Review;90;5;8;5;3;2009;;;;");
  EXPECT_EQ(Join(r[10]), "Expense;" + P + ";ALPHA;Alpha;" + A + ";Ann Lee;;;;;10;1;km;;True;True;0;0;0;0;Trip;3;4;2009;;");
  EXPECT_EQ(Join(r[11]), "Expense;" + P + ";ALPHA;Alpha;" + A + ";Ann Lee;" + K +
                             ";KM;Mileage;;5;12;km;;True;False;0;0;0;0;Trip;3;4;2009;;");
  EXPECT_EQ(Join(r[12]), "Expense;" + P + ";ALPHA;Alpha;" + A + ";Ann Lee;;;;;1;1;km;;True;False;0;0;0;0;Trip;3;4;2009;;");
  // The second activity's code was in the map already.
  EXPECT_EQ(Logged(kProc), 1);
}

TEST_F(Export2Test, AFolderThatIsMissingWritesNothingAndIsLogged) {
  commontest::SetRegString(win::Hive::CurrentUser, modRegistry::OldProductKey, "Path_Activities",
                           "\\Quorvel\\Nowhere");
  EXPECT_TRUE(modTools::SaveDataToFile2("old.txt"));
  EXPECT_EQ(ReadDataFile("old.txt"), "");
  EXPECT_GE(Logged(kProc), 1);
}

}  // namespace
