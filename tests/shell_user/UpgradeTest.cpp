// The two halves of an upgrade: the first exports the old data, takes the old store out of the
// profile and ends Outlook; the second, at a later start, installs the blank store and imports
// the export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "addin/datafile/modTools.h"
#include "addin/shell/modStartup.h"
#include "common/modGlobals.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Clock.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WritePoints.h"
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
constexpr const char* kBackupFile =
    "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0930.pst";
constexpr const char* kTemporary = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\~quorvel_copy.tmp";
constexpr const char* kSuccess = "msgbox \"Quorvel\" \"Quorvel is successfully installed!\" [OK Information]";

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
  // Outlook started again after the first half ended it.
  void StartAgain() {
    app = sim::outlook::StartOutlook();
    modGlobals::OutlookApp = app;
    modGlobals::MapiNameSpace = app->GetNamespace("MAPI");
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

// A first half that ended after it recorded the upgrade and before the store left the profile
// asks again at the next start; "No" then gives the blank database, as the question says: the
// pending upgrade is dropped and the old data are not imported.
TEST_F(UpgradeTest, NoAfterAnInterruptedFirstHalfGivesTheBlankDatabase) {
  OpenDataStore();
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Old project", "K1");
  ASSERT_TRUE(modTools::SaveDataToFile("quorvel_backup_20261214-0930.txt"));
  SetUserValue(modStartup::UpdateFileSetting, kExport);
  SetUserValue("Update", "1");
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_EQ(TranscriptLines(kQuestion).size(), 1u);
  EXPECT_EQ(TranscriptLines(kRestart).size(), 1u);
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(sim::outlook::RunningOutlook(), nullptr);
  // The next start installs the blank database.
  SetClock(2026, 12, 15, 8, 5);
  SetUserValue("Startup", "");
  StartAgain();
  for (int i = 0; i < 3; ++i) Then(Click("frmAssistant.cmdNav(3)"));
  Then(Click("frmAssistant.cmdNav(1)"));
  sim::Sandbox::QueueAnswer("No");  // no demo
  RunFirstStart();
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_TRUE(sim::outlook::DumpFolder("\\Quorvel\\Projects").empty());
  EXPECT_EQ(Logged("modTools.LoadDataFromFile"), 0);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_TRUE(win::FileExists("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261215-0805.pst"));
}

// A copy that an earlier upgrade left recorded (Update_Backup not emptied) is never taken for
// this upgrade's: the first half empties it, and the second half backs up the current file
// and imports its data, without a word of an unfinished upgrade.
TEST_F(UpgradeTest, ACopyLeftByAnEarlierUpgradeIsNotTakenForThisOnes) {
  const std::string earlier = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20251201-0800.pst";
  OpenDataStore();
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Current project", "C1");
  win::WriteFile(earlier, "an earlier upgrade's old file");
  SetUserValue(modStartup::UpdateBackupSetting, earlier);
  sim::Sandbox::QueueAnswer("Yes");
  RunFirstStart();
  EXPECT_EQ(UserValue("Update"), "1");
  EXPECT_EQ(UserValue(modStartup::UpdateBackupSetting), "");
  SetClock(2026, 12, 15, 8, 5);
  SetUserValue("Startup", "");
  StartAgain();
  sim::Sandbox::QueueAnswer("No");  // no backup of its own
  RunFirstStart();
  EXPECT_TRUE(TranscriptLines("msgbox \"Quorvel\" \"The upgrade of Quorvel did not finish").empty());
  const std::string backup = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261215-0805.pst";
  ASSERT_TRUE(win::FileExists(backup));
  EXPECT_NE(slurp(host(backup)).find("Current project"), std::string::npos);
  EXPECT_EQ(win::ReadFile(earlier), "an earlier upgrade's old file");
  const auto projects = sim::outlook::DumpFolder("\\Quorvel\\Projects");
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_NE(projects[0].find("Current project"), std::string::npos);
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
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

// The user's own backup is never part of a copy at its name: it is copied to the data folder's
// temporary, which the next start removes, and moved onto the chosen name whole.
TEST_F(UpgradeTest, TheUsersBackupIsMovedToItsNameWhole) {
  PlaceDataStoreFile();
  win::WriteFile(kStoreFile, "the old store");
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, kExport);
  win::WriteFile(kExport, "");
  const std::string chosen = "C:\\Users\\user\\Documents\\upgrade.pst";
  win::WriteFile(chosen, "an older backup");
  const std::string log = root() + "/points.log";
  const auto run = [&] {
    sim::StartWritePoints(log, 0);
    sim::Sandbox::QueueAnswer("Yes");  // create a backup
    sim::Sandbox::QueueFileAnswer(chosen);
    sim::Sandbox::QueueAnswer("Yes");  // replace the older one
    RunFirstStart();
    std::_Exit(win::ReadFile(chosen) == "the old store" && !win::FileExists(kTemporary) ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  std::vector<std::string> ops;
  std::istringstream lines(slurp(log));
  for (std::string line; std::getline(lines, line);) {
    const auto op = line.find('\t') + 1, path = line.find('\t', op) + 1;
    if (line.substr(path, line.find('\t', path) - path) == host(chosen)) ops.push_back(line.substr(op, path - op - 1));
  }
  EXPECT_EQ(ops, std::vector<std::string>{"move"});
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
  sim::Sandbox::SetDiskFull(true);  // no copy can be made
  RunFirstStart();
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                            " could not be backed up (Disk full), so it was not replaced. The next start of Outlook will "
                            "try again.\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_EQ(win::FindFiles(std::string(kDataFolder) + "\\*").size(), 1u);  // no part of a copy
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
                            std::string(kExport) + " (File not found). The old data file is kept as " +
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
  // The next start, with the export in place, finishes the upgrade from the old file's copy.
  win::WriteFile(kExport, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
  SetClock(2026, 12, 14, 9, 45);
  clearTranscript();
  sim::Sandbox::QueueAnswer("OK");
  RunFirstStart();
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The upgrade of Quorvel did not finish at an earlier start of Outlook. It "
                            "will be finished now from the old data file " + std::string(kBackupFile) + ".\" [OK Information]")
                .size(),
            1u);
  EXPECT_FALSE(win::FileExists("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0945.pst"));
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(UserValue(modStartup::UpdateBackupSetting), "");
  EXPECT_EQ(UserValue("Startup"), "3015");
}

// A copy of the old file that is read-only (the user's file was) gives its attribute to no
// data file it is put back as, at the start of an unfinished second half or after a store that
// could not be added: the upgrade finishes.
TEST_F(UpgradeTest, AReadOnlyCopyOfTheOldFileIsPutBackWritable) {
  for (const bool blankBroken : {false, true}) {
    SCOPED_TRACE(blankBroken ? "the store cannot be added" : "the store is added");
    PlaceDataStoreFile();
    SetUserValue("Update", "1");
    SetUserValue(modStartup::UpdateFileSetting, kExport);
    win::WriteFile(kExport, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
    win::WriteFile(kBackupFile, "the old store");
    ASSERT_TRUE(win::SetFileAttributes(kBackupFile, win::FILE_ATTRIBUTE_READONLY));
    SetUserValue(modStartup::UpdateBackupSetting, kBackupFile);
    if (blankBroken) {
      RefuseAddStore();
      sim::Sandbox::QueueAnswer("OK");  // did not finish
      RunFirstStart();
      EXPECT_EQ(win::ReadFile(kStoreFile), "the old store");
      EXPECT_FALSE(win::GetFileAttributes(kStoreFile) & win::FILE_ATTRIBUTE_READONLY);
      EXPECT_EQ(UserValue("Startup"), "");
      AllowAddStore();
      clearTranscript();
    }
    sim::Sandbox::QueueAnswer("OK");  // did not finish
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
    EXPECT_FALSE(win::GetFileAttributes(kStoreFile) & win::FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(UserValue("Startup"), "3015");
    // Back to a machine without the store for the next case.
    app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
    win::SetFileAttributes(kBackupFile, win::FILE_ATTRIBUTE_NORMAL);
    win::DeleteFile(kBackupFile);
    SetUserValue("Startup", "");
    clearTranscript();
  }
}

// An unfinished second half whose new store an earlier version left read-only (killed between
// its copy of a read-only blank.pst and making it writable): the old file is put back over it all
// the same, from its copy, and the upgrade finishes, instead of failing the same way at every
// start.
TEST_F(UpgradeTest, AReadOnlyNewStoreOfAnUnfinishedSecondHalfIsReplaced) {
  PlaceDataStoreFile();
  ASSERT_TRUE(win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_READONLY));
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, kExport);
  win::WriteFile(kExport, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
  win::WriteFile(kBackupFile, "the old store");
  SetUserValue(modStartup::UpdateBackupSetting, kBackupFile);
  sim::Sandbox::QueueAnswer("OK");  // did not finish
  RunFirstStart();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(TranscriptLines("msgbox \"Quorvel\" \"The old data file could not be put back").empty());
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
  EXPECT_EQ(win::ReadFile(kBackupFile), "the old store");
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(UserValue("Startup"), "3015");
}

// The second half's automatic copy in the same minute as an earlier copy of that minute's name:
// the earlier copy keeps its bytes and the old file goes to the first free name after it. A
// blank.pst marked read-only gives a writable store all the same, which takes the old data.
TEST_F(UpgradeTest, TheAutomaticCopyReplacesNoFileAndAReadOnlyBlankStoreTakesTheData) {
  const std::string second = std::string(kDataFolder) + "\\quorvel_backup_20261214-0930-2.pst";
  PlaceDataStoreFile();
  win::WriteFile(kStoreFile, "the old store");
  win::WriteFile(kBackupFile, "an earlier copy");
  ASSERT_TRUE(win::SetFileAttributes(std::string(kCommonFolder) + "\\blank.pst", win::FILE_ATTRIBUTE_READONLY));
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, kExport);
  win::WriteFile(kExport, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
  sim::Sandbox::QueueAnswer("No");  // no backup of its own
  RunFirstStart();
  EXPECT_EQ(win::ReadFile(kBackupFile), "an earlier copy");
  EXPECT_EQ(win::ReadFile(second), "the old store");
  EXPECT_EQ(TranscriptLines("msgbox").size(), 2u);  // the backup question and the success
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
  EXPECT_FALSE(win::GetFileAttributes(kStoreFile) & win::FILE_ATTRIBUTE_READONLY);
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

// An export that is not complete (its file name taken by a folder or by a read-only file) is
// reported with the file and the reason; nothing is recorded, the store stays in the profile,
// Outlook goes on, and the next start asks again.
TEST_F(UpgradeTest, AnExportThatCannotBeWrittenLeavesTheStoreAndTheFirstHalfDue) {
  OpenDataStore();
  struct Case {
    const char* what;
    std::function<void()> takeName;
  };
  const Case cases[] = {
      {"a folder", [] { win::CreateDirectory(kExport); }},
      {"a read-only file",
       [] {
         win::WriteFile(kExport, "Project;P9;STALE;Stale;Active;;Nobody\r\n");
         win::SetFileAttributes(kExport, win::FILE_ATTRIBUTE_READONLY);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.takeName();
    clearTranscript();
    SetUserValue("Startup", "");
    sim::Sandbox::QueueAnswer("Yes");
    RunFirstStart();
    EXPECT_EQ(TranscriptLines("msgbox").size(), 2u);
    EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The old data could not be exported to the file " + std::string(kExport) +
                              " (Path/File access error). The upgrade has not begun: the data file stays in Outlook, and "
                              "the next start of Outlook will offer the upgrade again.\" [OK Exclamation]")
                  .size(),
              1u);
    EXPECT_TRUE(TranscriptLines(kRestart).empty());
    EXPECT_FALSE(UserValueExists("Update"));
    EXPECT_FALSE(UserValueExists(modStartup::UpdateFileSetting));
    EXPECT_EQ(UserValue("Startup"), "");
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(sim::outlook::RunningOutlook(), app);
    win::RemoveDirectory(kExport);  // the folder of the first case
  }
  // The stale file is left as it was, never taken for an export.
  EXPECT_EQ(win::ReadFile(kExport), "Project;P9;STALE;Stale;Active;;Nobody\r\n");
}

// The user's own backup to a target that cannot take it is reported with the target and the
// reason, and the upgrade goes on; the data file, the export, the automatic copy of the old
// file and the files that the installation reads are refused as targets, since a copy onto
// them destroys what the upgrade or a later installation needs, and so is a device, which keeps
// nothing.
TEST_F(UpgradeTest, AUsersBackupThatCannotBeMadeIsReportedAndTheUpgradeGoesOn) {
  struct Case {
    std::string target;
    bool exists;  // the dialog asks before replacing it
    std::string reason;
  };
  const char* kInstallationFile = "it is a file that the installation reads";
  const char* kDevice = "it names a device, not a file";
  const char* kCompanion = "it is a file that Outlook keeps beside the data file that is being upgraded";
  const Case cases[] = {
      {"C:\\No such folder\\backup.pst", false, "Path not found"},
      {"C:\\Users\\user\\Documents\\read-only.pst", true, "Permission denied"},
      {kStoreFile, true, "it is the data file that is being upgraded"},
      {kExport, true, "it is the file of the old data that the upgrade imports"},
      {kBackupFile, true, "it is the copy of the old data file that the upgrade keeps"},
      {kTemporary, false, "it is the temporary file of the copies, which the installation removes"},
      {kCommonFolder + std::string("\\blank.pst"), true, kInstallationFile},
      {kCommonFolder + std::string("\\sample_db.txt"), true, kInstallationFile},
      {kCommonFolder + std::string("\\reports\\reports.mdb"), true, kInstallationFile},
      {kCommonFolder + std::string("\\reports\\templates\\blank.xlt"), true, kInstallationFile},
      {kCommonFolder + std::string("\\reports\\update\\reports.mdb"), true, kInstallationFile},
      {kCommonFolder + std::string("\\reports\\update\\temp.mdb"), true, kInstallationFile},
      {kCommonFolder + std::string("\\reports\\update\\templates\\blank.xlt"), true, kInstallationFile},
      {"C:\\Users\\user\\Documents\\NUL", false, kDevice},
      {"C:\\Users\\user\\Documents\\nul .pst", false, kDevice},
      {"C:\\Users\\user\\Documents\\CON.pst", false, kDevice},
      {kStoreFile + std::string("-journal"), false, kCompanion},
      {std::string(kDataFolder) + "\\QUORVEL.PST-WAL", false, kCompanion},
      {kStoreFile + std::string("-Shm"), false, kCompanion},
  };
  const std::string records = "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n";
  win::WriteFile(cases[1].target, "an older backup");
  win::SetFileAttributes(cases[1].target, win::FILE_ATTRIBUTE_READONLY);
  // What the setup program's report refresh copies to every user.
  const std::string update = kCommonFolder + std::string("\\reports\\update");
  win::CreateDirectoryTree(update + "\\templates");
  for (const char* file : {"\\reports.mdb", "\\temp.mdb", "\\templates\\blank.xlt"}) win::WriteFile(update + file, "shipped");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    PlaceDataStoreFile();
    win::WriteFile(kStoreFile, "the old store");
    SetUserValue("Update", "1");
    SetUserValue(modStartup::UpdateFileSetting, kExport);
    win::WriteFile(kExport, records);
    sim::Sandbox::QueueAnswer("Yes");  // create a backup
    sim::Sandbox::QueueFileAnswer(c.target);
    if (c.exists) sim::Sandbox::QueueAnswer("Yes");  // replace it
    const bool installationFile = c.reason == kInstallationFile;
    const std::string before = installationFile ? win::ReadFile(c.target) : "";
    RunFirstStart();
    if (installationFile) {
      EXPECT_TRUE(win::ReadFile(c.target) == before);
    }
    EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"No backup was made to " + c.target + " (" + c.reason +
                              "). The old data file is kept as " + kBackupFile + "; the upgrade goes on.\" [OK Exclamation]")
                  .size(),
              1u);
    EXPECT_EQ(win::ReadFile(kExport), records);
    EXPECT_EQ(win::ReadFile(kBackupFile), "the old store");
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_EQ(UserValue("Update"), "");
    // Back to the first half's end for the next case.
    app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
    win::DeleteFile(kBackupFile);
    SetUserValue("Startup", "");
    clearTranscript();
  }
}

// An import that the store refuses (the disk fills as the import begins) says why, in the store's
// own words, and the upgrade waits for the next start.
TEST_F(UpgradeTest, AnImportThatTheStoreRefusesSaysWhy) {
  PlaceDataStoreFile();
  win::WriteFile(kStoreFile, "the old store");
  SetUserValue("Update", "1");
  SetUserValue(modStartup::UpdateFileSetting, kExport);
  win::WriteFile(kExport, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
  sim::Sandbox::QueueAnswer("No");  // no backup of its own
  sim::SetDoEventsHook([] { sim::Sandbox::SetDiskFull(true); });
  RunFirstStart();
  sim::SetDoEventsHook(nullptr);
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The old data could not be imported from the file " + std::string(kExport) +
                            " (There is not enough space on the disk). The old data file is kept as " + kBackupFile +
                            ". The next start of Outlook will try the import again.\" [OK Exclamation]")
                .size(),
            1u)
      << ::testing::PrintToString(TranscriptLines("msgbox"));
  EXPECT_TRUE(TranscriptLines(kSuccess).empty());
  EXPECT_EQ(UserValue("Update"), "1");
  EXPECT_EQ(UserValue("Startup"), "");
}

}  // namespace
}  // namespace shelltest
