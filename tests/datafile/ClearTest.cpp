// Clearing the data folders: which folders, in which order, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/datafile/modTools.h"
#include "common/modCommon.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/datafile/DataFileFixture.h"

namespace {

using datafiletest::DataFileTest;
namespace ol = platform::outlook;

class ClearTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    for (const auto& [path, cls] : kFilled) AddItem(path, cls);
  }
  // Every folder that holds items before the clearing.
  static constexpr std::pair<const char*, const char*> kFilled[] = {
      {"\\Quorvel\\Time Entries", "IPM.Activity"},
      {"\\Quorvel\\Expenses", "IPM.Activity.Expense"},
      {"\\Quorvel\\Activities", "IPM.Activity.Activity"},
      {"\\Quorvel\\Employees", "IPM.Contact"},
      {"\\Quorvel\\Expenses\\Expense Types", "IPM.Activity.ExpenseType"},
      {"\\Quorvel\\Expenses\\Expense Types", "IPM.Activity.ExpenseTypeData"},
      {"\\Quorvel\\Projects", "IPM.Activity.Project"},
      {"\\Quorvel\\Projects\\Project Types", "IPM.Activity.ProjectType"},
      {"\\Quorvel\\Rates", "IPM.Activity.Rate"},
      {"\\Quorvel\\Rates", "IPM.Activity.RateData"},
      {"\\Quorvel\\Calendar", "IPM.Appointment"},
      {"\\Quorvel\\Invoices", "IPM.Activity"},
      {"\\Quorvel\\Invoices\\Payments", "IPM.Activity"},
  };
};

TEST_F(ClearTest, AllEightEmptyTheDataFoldersInTheirOrderAndNothingElse) {
  EXPECT_TRUE(modTools::ClearFolders(true, true, true, true, true, true, true, true));
  for (const char* path : {"\\Quorvel\\Time Entries", "\\Quorvel\\Expenses", "\\Quorvel\\Activities",
                           "\\Quorvel\\Employees", "\\Quorvel\\Expenses\\Expense Types", "\\Quorvel\\Projects",
                           "\\Quorvel\\Projects\\Project Types", "\\Quorvel\\Rates"})
    EXPECT_EQ(CountItems(path), 0) << path;
  for (const char* path : {"\\Quorvel\\Calendar", "\\Quorvel\\Invoices", "\\Quorvel\\Invoices\\Payments"})
    EXPECT_EQ(CountItems(path), 1) << path;
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ClearTest, EachFlagClearsItsOwnFolderOnly) {
  const char* folders[] = {"\\Quorvel\\Time Entries", "\\Quorvel\\Expenses", "\\Quorvel\\Activities",
                           "\\Quorvel\\Employees", "\\Quorvel\\Expenses\\Expense Types", "\\Quorvel\\Projects",
                           "\\Quorvel\\Projects\\Project Types", "\\Quorvel\\Rates"};
  bool flags[8] = {};
  for (int k = 0; k < 8; ++k) {
    flags[k] = true;
    modTools::ClearFolders(flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], flags[6], flags[7]);
    for (int j = 0; j < 8; ++j) {
      // The expenses folder holds one item; its subfolder's items are not its own.
      const int32_t before = j == 4 || j == 7 ? 2 : 1;
      EXPECT_EQ(CountItems(folders[j]), j <= k ? 0 : before) << "after flag " << k << ": " << folders[j];
    }
  }
}

TEST_F(ClearTest, AllFalseDeletesNothing) {
  modTools::ClearFolders(false, false, false, false, false, false, false, false);
  EXPECT_EQ(CountItems("\\Quorvel\\Rates"), 2);
  EXPECT_EQ(CountItems("\\Quorvel\\Time Entries"), 1);
}

TEST_F(ClearTest, OnlyTheFirstTimeEntryFolderIsCleared) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::TimeEntries, "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  modTools::ClearFolders(true, false, false, false, false, false, false, false);
  EXPECT_EQ(CountItems("\\Quorvel\\Time Entries"), 0);
  EXPECT_EQ(CountItems("\\Quorvel\\Calendar"), 1);
}

TEST_F(ClearTest, TwoKindsOnOneFolderAndSeparateDataFolders) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::Projects, "\\Quorvel\\Activities");
  modTools::ClearFolders(false, false, true, false, false, true, false, false);
  EXPECT_EQ(CountItems("\\Quorvel\\Activities"), 0);
  EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 1);
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ClearTest, AMissingFolderIsLoggedAndTheNextKindFollows) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::Activities, "\\Quorvel\\Nowhere");
  EXPECT_TRUE(modTools::ClearFolders(false, false, true, true, false, false, false, false));
  EXPECT_EQ(CountItems("\\Quorvel\\Employees"), 0);
  EXPECT_EQ(Logged("modCommon.GetFolderObject"), 1);
}

// A store that refuses deletes (its file marked read-only): nothing goes, each folder logs one
// line, not one per item, and the caller learns why.
TEST_F(ClearTest, AStoreThatRefusesDeletesLogsOneLinePerFolderAndSaysWhy) {
  for (int i = 0; i < 5; ++i) AddItem("\\Quorvel\\Projects", "IPM.Activity.Project");
  ns->RemoveStore(ns->Folders()->Item("Quorvel"));
  ASSERT_TRUE(platform::win::SetFileAttributes(folderstest::kStorePath, platform::win::FILE_ATTRIBUTE_READONLY));
  ns->AddStore(folderstest::kStorePath);
  std::string failure;
  EXPECT_TRUE(modTools::ClearFolders(true, true, true, true, true, true, true, true, &failure));
  EXPECT_NE(failure, "");
  EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 6);
  EXPECT_EQ(CountItems("\\Quorvel\\Rates"), 2);
  EXPECT_EQ(Logged("modTools.ClearFolders"), 8);
  EXPECT_EQ(LogLines().size(), 8u);
  // A store that takes them says nothing.
  ns->RemoveStore(ns->Folders()->Item("Quorvel"));
  ASSERT_TRUE(platform::win::SetFileAttributes(folderstest::kStorePath, platform::win::FILE_ATTRIBUTE_NORMAL));
  ns->AddStore(folderstest::kStorePath);
  failure.clear();
  modTools::ClearFolders(true, true, true, true, true, true, true, true, &failure);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 0);
}

TEST_F(ClearTest, ClearFolderEmptiesAnyFolderAndLogsNothingWhenEmpty) {
  auto folder = sim::outlook::FolderByPath("\\Quorvel\\Invoices");
  for (int i = 0; i < 5; ++i) AddItem("\\Quorvel\\Invoices", "IPM.Activity");
  EXPECT_TRUE(modTools::ClearFolder(folder));
  EXPECT_EQ(CountItems("\\Quorvel\\Invoices"), 0);
  EXPECT_TRUE(modTools::ClearFolder(folder));
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
  EXPECT_TRUE(modTools::ClearFolder(nullptr));
  EXPECT_EQ(Logged("modTools.ClearFolder"), 1);
}

}  // namespace
