// The two halves of an upgrade: the first exports the old data, takes the old store out of the
// profile and ends Outlook; the second, at a later start, installs the blank store and imports
// the export.
#include <gtest/gtest.h>

#include "addin/shell/modStartup.h"
#include "common/modGlobals.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"
#include "tests/shell_user/ShellUserFixture.h"

namespace shelltest {
namespace {

namespace win = platform::win;

constexpr const char* kQuestion =
    "msgbox \"Quorvel\" \"To upgrade the previous database of Quorvel, press 'Yes'.\\n To install the blank database, "
    "press 'No'.\" [YesNo Question]";
constexpr const char* kRestart =
    "msgbox \"Quorvel\" \"In order to continue installing Quorvel close Outlook and restart your computer.\" [OK Information]";
constexpr const char* kExport = "C:\\ProgramData\\Nordavex\\Quorvel\\quorvel_backup_20261214-0930.txt";
constexpr const char* kStoreFile = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst";

class UpgradeTest : public ShellUserTest {
 protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    SetClock(2026, 12, 14, 9, 30);
    SetUserValue("Startup", "");
  }
  void RunFirstStart() {
    if (modStartup::IsFirstStart() && modStartup::InstallFolder()) modStartup::FinishStart();
  }
};

TEST_F(UpgradeTest, TheFirstHalfExportsRemovesTheStoreAndEndsOutlook) {
  OpenDataStore();
  sim::Sandbox::QueueAnswer("Yes");
  RunFirstStart();
  EXPECT_EQ(TranscriptLines(kQuestion).size(), 1u);
  EXPECT_EQ(TranscriptLines(kRestart).size(), 1u);
  EXPECT_EQ(UserValue("Update"), "1");
  EXPECT_EQ(UserValue(modStartup::UpdateFileSetting), kExport);
  EXPECT_EQ(sim::outlook::RunningOutlook(), nullptr);
  EXPECT_EQ(UserValue("Startup"), "3015");
  EXPECT_TRUE(win::FileExists(kStoreFile));
  // The old store is no longer in the profile when Outlook starts again.
  app = sim::outlook::StartOutlook();
  EXPECT_FALSE(DataStoreOpen());
}

TEST_F(UpgradeTest, TheOlderProductsLayoutIsExportedByItsOwnExport) {
  OpenDataStore();
  sim::Sandbox::SetAdministrator(true);
  win::HKEY k;
  win::RegCreateKeyEx(win::Hive::LocalMachine, "SOFTWARE\\Halvrin\\Quorvel", win::KEY_ALL_ACCESS, k);
  win::RegSetValueEx(k, "Version", win::REG_SZ, win::RegSzBytes("2.1"));
  win::RegCloseKey(k);
  sim::Sandbox::SetAdministrator(false);
  sim::Sandbox::QueueAnswer("Yes");
  RunFirstStart();
  EXPECT_EQ(Logged("modStartup.InstallFolder"), 0);
  EXPECT_EQ(UserValue("Update"), "1");
  EXPECT_EQ(UserValue(modStartup::UpdateFileSetting), kExport);
}

TEST_F(UpgradeTest, AnsweringNoExportsNothingButStillRemovesTheStore) {
  OpenDataStore();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_FALSE(UserValueExists("Update"));
  EXPECT_FALSE(UserValueExists(modStartup::UpdateFileSetting));
  EXPECT_EQ(TranscriptLines(kRestart).size(), 1u);
  EXPECT_EQ(sim::outlook::RunningOutlook(), nullptr);
}

TEST_F(UpgradeTest, APendingUpdateIsNotExportedAgain) {
  OpenDataStore();
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, "C:\\ProgramData\\Nordavex\\Quorvel\\earlier.txt");
  sim::Sandbox::QueueAnswer("Yes");
  RunFirstStart();
  EXPECT_EQ(UserValue("Update"), "1");
  EXPECT_EQ(UserValue(modStartup::UpdateFileSetting), "C:\\ProgramData\\Nordavex\\Quorvel\\earlier.txt");
}

TEST_F(UpgradeTest, TheSecondHalfInstallsTheBlankStoreWithTheUsersBackup) {
  PlaceDataStoreFile();
  win::WriteFile(kStoreFile, "the old store");
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, kExport);
  win::WriteFile(kExport, "");
  const std::string chosen = "C:\\Users\\user\\Documents\\before-upgrade.pst";
  win::WriteFile(chosen, "an older backup");
  sim::Sandbox::QueueAnswer("Yes");               // create a backup
  sim::Sandbox::QueueFileAnswer(chosen);          // ... there,
  sim::Sandbox::QueueAnswer("No");                // ... but do not replace the older one,
  sim::Sandbox::QueueFileAnswer("C:\\Users\\user\\Documents\\upgrade.pst");  // take this one
  RunFirstStart();
  EXPECT_EQ(win::ReadFile(chosen), "an older backup");
  EXPECT_EQ(win::ReadFile("C:\\Users\\user\\Documents\\upgrade.pst"), "the old store");
  EXPECT_EQ(win::ReadFile("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0930.pst"),
            "the old store");
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_TRUE(TranscriptLines("window open frmAssistant").empty());
  EXPECT_EQ(TranscriptLines("file-save \"Backup the data file\" in \"C:\\Users\\user\\AppData\\Roaming\" filter "
                            "\"Outlook data files|*.pst|All files|*.*\" name \"quorvel_backup.pst\"")
                .size(),
            2u);
  EXPECT_EQ(TranscriptLines("msgbox \"Confirm Save As\" \"before-upgrade.pst already exists.").size(), 1u);
  EXPECT_EQ(UserValue("Version_Previous"), "3015");
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"Quorvel is successfully installed!\"").size(), 1u);
}

TEST_F(UpgradeTest, TheSecondHalfImportsWhatTheFirstHalfExportedAtAnEarlierMinute) {
  OpenDataStore();
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Kept through the upgrade", "K1");
  sim::Sandbox::QueueAnswer("Yes");
  RunFirstStart();
  ASSERT_TRUE(win::FileExists(kExport));
  // A later start, after the setup program emptied Startup again.
  SetClock(2026, 12, 15, 8, 5);
  SetUserValue("Startup", "");
  app = sim::outlook::StartOutlook();
  modGlobals::OutlookApp = app;
  modGlobals::MapiNameSpace = app->GetNamespace("MAPI");
  sim::Sandbox::QueueAnswer("No");  // no backup of its own
  RunFirstStart();
  EXPECT_TRUE(DataStoreOpen());
  const auto projects = sim::outlook::DumpFolder("\\Quorvel\\Projects");
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_NE(projects[0].find("Kept through the upgrade"), std::string::npos);
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(Logged("modTools.LoadDataFromFile"), 0);
}

TEST_F(UpgradeTest, AFailedBackupLeavesTheUpgradeWaitingWithTheOldFileAndSettings) {
  PlaceDataStoreFile();
  win::WriteFile(kStoreFile, "the old store");
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, kExport);
  SetUserValue("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Somewhere\\Else");
  win::CreateDirectory("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0930.pst");
  RunFirstStart();
  EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) + " could not be backed up").size(), 1u);
  EXPECT_EQ(win::ReadFile(kStoreFile), "the old store");
  EXPECT_FALSE(DataStoreOpen());
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Somewhere\\Else");
  EXPECT_EQ(UserValue("Update"), "1");
  EXPECT_EQ(UserValue("Startup"), "");
}

TEST_F(UpgradeTest, AFailedImportLeavesTheUpgradeWaitingForTheNextStart) {
  PlaceDataStoreFile();
  win::WriteFile(kStoreFile, "the old store");
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, kExport);  // no such file
  sim::Sandbox::QueueAnswer("No");                       // no backup of its own
  RunFirstStart();
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The old data could not be imported from the file " +
                            std::string(kExport) + ". The old data file is kept as " +
                            "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0930.pst"
                            ". The next start of Outlook will try the import again.\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_TRUE(TranscriptLines("msgbox \"Quorvel\" \"Quorvel is successfully installed!\"").empty());
  EXPECT_EQ(UserValue("Update"), "1");
  EXPECT_EQ(UserValue(modStartup::UpdateFileSetting), kExport);
  EXPECT_EQ(UserValue("Startup"), "");
  EXPECT_FALSE(UserValueExists("Version_Previous"));
  EXPECT_FALSE(DataStoreOpen());
  EXPECT_EQ(win::ReadFile(kStoreFile), "the old store");
  EXPECT_EQ(Logged("modStartup.InstallFolder"), 1);
  // The next start, with the export in place, imports it.
  win::WriteFile(kExport, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
  SetClock(2026, 12, 14, 9, 45);
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(UserValue("Startup"), "3015");
}

TEST_F(UpgradeTest, ACancelledBackupDialogCopiesNothing) {
  PlaceDataStoreFile();
  SetUserValue("Update", "1");
  sim::Sandbox::QueueAnswer("Yes");
  sim::Sandbox::QueueFileAnswer("");
  RunFirstStart();
  EXPECT_TRUE(win::FileExists("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0930.pst"));
  EXPECT_FALSE(win::FileExists("C:\\Users\\user\\AppData\\Roaming\\quorvel_backup.pst"));
  EXPECT_TRUE(DataStoreOpen());
}

}  // namespace
}  // namespace shelltest
