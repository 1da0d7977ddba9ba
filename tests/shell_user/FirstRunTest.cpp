// The first-run check: the five situations it tells apart, the per-user settings and files it
// writes, and what it does when a step fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <utility>

#include "addin/datafile/modTools.h"
#include "addin/shell/modStartup.h"
#include "common/modGlobals.h"
#include "common/modSystem.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WritePoints.h"
#include "tests/shell_user/ShellUserFixture.h"

namespace shelltest {
namespace {

namespace win = platform::win;

constexpr const char* kStoreFile = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst";
constexpr const char* kBackupFile =
    "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0930.pst";
constexpr const char* kTemporary = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\~quorvel_copy.tmp";
constexpr const char* kSuccess = "msgbox \"Quorvel\" \"Quorvel is successfully installed!\" [OK Information]";
constexpr const char* kDemoQuestion = "msgbox \"Quorvel\" \"Do you want to install the demo database?\" [YesNo Question]";
constexpr const char* kUpgradeQuestion = "msgbox \"Quorvel\" \"To upgrade the previous database of Quorvel";
constexpr const char* kUnfinished =
    "msgbox \"Quorvel\" \"The installation of Quorvel did not finish at an earlier start of Outlook. It will be "
    "finished now.\" [OK Information]";

namespace ol = platform::outlook;

// Outlook's profile as the add-in sees it, except that the store of the first top folder cannot
// tell its entry id (a store that is not reachable, as an Exchange store may be offline).
class UnreadableStoreIdRoot : public ol::MAPIFolder {
 public:
  explicit UnreadableStoreIdRoot(std::shared_ptr<ol::MAPIFolder> f) : f_(std::move(f)) {}
  std::string StoreID() const override {
    throw platform::ComError(ol::olerr::Exception, "The store is not available.");
  }
  std::string Name() const override { return f_->Name(); }
  void SetName(const std::string& v) override { f_->SetName(v); }
  platform::ObjectRef Parent() const override { return f_->Parent(); }
  std::string FolderPath() const override { return f_->FolderPath(); }
  std::shared_ptr<ol::Folders> Folders() override { return f_->Folders(); }
  std::shared_ptr<ol::Items> Items() override { return f_->Items(); }
  ol::OlItemType DefaultItemType() const override { return f_->DefaultItemType(); }
  std::string DefaultMessageClass() const override { return f_->DefaultMessageClass(); }
  std::string EntryID() const override { return f_->EntryID(); }
  std::string Description() const override { return f_->Description(); }
  void SetDescription(const std::string& v) override { f_->SetDescription(v); }
  std::shared_ptr<ol::Views> Views() override { return f_->Views(); }
  std::shared_ptr<ol::View> CurrentView() const override { return f_->CurrentView(); }
  std::string WebViewURL() const override { return f_->WebViewURL(); }
  void SetWebViewURL(const std::string& v) override { f_->SetWebViewURL(v); }
  bool WebViewOn() const override { return f_->WebViewOn(); }
  void SetWebViewOn(bool v) override { f_->SetWebViewOn(v); }
  void Display() override { f_->Display(); }
  void Delete() override { f_->Delete(); }

 private:
  std::shared_ptr<ol::MAPIFolder> f_;
};

class RootsWithUnreadableStoreId : public ol::Folders {
 public:
  explicit RootsWithUnreadableStoreId(std::shared_ptr<ol::Folders> f) : f_(std::move(f)) {}
  int32_t Count() const override { return f_->Count(); }
  std::shared_ptr<ol::MAPIFolder> Item(int32_t index) const override {
    auto folder = f_->Item(index);
    return index == 1 ? std::make_shared<UnreadableStoreIdRoot>(folder) : folder;
  }
  std::shared_ptr<ol::MAPIFolder> Item(const std::string& name) const override { return f_->Item(name); }
  std::shared_ptr<ol::MAPIFolder> Add(const std::string& name) override { return f_->Add(name); }
  std::shared_ptr<ol::MAPIFolder> Add(const std::string& name, ol::OlDefaultFolders type) override {
    return f_->Add(name, type);
  }
  void Remove(int32_t index) override { f_->Remove(index); }

 private:
  std::shared_ptr<ol::Folders> f_;
};

class NameSpaceWithUnreadableStoreId : public ForwardingNameSpace {
 public:
  explicit NameSpaceWithUnreadableStoreId(std::shared_ptr<ol::NameSpace> ns) : ForwardingNameSpace(ns), ns_(std::move(ns)) {}
  std::shared_ptr<ol::Folders> Folders() override { return std::make_shared<RootsWithUnreadableStoreId>(ns_->Folders()); }

 private:
  std::shared_ptr<ol::NameSpace> ns_;
};

class FirstRunTest : public ShellUserTest {
 protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    SetClock(2026, 12, 14, 9, 30);
    SetUserValue("Startup", "");
  }
  // The user walks through the assistant to its end and finishes it.
  void WalkAssistant() {
    for (int i = 0; i < 3; ++i) Then(Click("frmAssistant.cmdNav(3)"));
    Then(Click("frmAssistant.cmdNav(1)"));
  }
  // Runs the check as the add-in's initialisation does.
  void RunFirstStart() {
    if (modStartup::IsFirstStart() && modStartup::InstallFolder()) modStartup::FinishStart();
  }
  // Back to a machine without the store: the store out of the profile, no data file and no
  // backup copy in the data folder.
  void RemoveStoreAndDataFiles() {
    app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
    for (const auto& entry : win::FindFiles(std::string(kDataFolder) + "\\*.pst"))
      win::DeleteFile(std::string(kDataFolder) + "\\" + entry.FileName);
  }
  // Marks the file with an item, to tell it from a fresh copy of blank.pst.
  void MarkStore(const std::string& projects = "\\Quorvel\\Projects") {
    AddItem(projects, "IPM.Activity.Project", "Kept", "K1");
  }
  // Marks the file itself, without opening it as a store.
  void MarkStoreFile() {
    app->GetNamespace("MAPI")->AddStore(kStoreFile);
    MarkStore();
    app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
  }
  // What a reinstall killed while it copied blank.pst over the user's file leaves: the user's
  // file, its whole copy, part of blank.pst at the temporary (marked read-only, as blank.pst may
  // be) and the step.
  void LeaveAPartCopiedStore() {
    PlaceDataStoreFile();
    MarkStoreFile();
    ASSERT_TRUE(win::CopyFile(kStoreFile, kBackupFile, true));
    win::WriteFile(kTemporary, win::ReadFile(std::string(kCommonFolder) + "\\blank.pst").substr(0, 4096));
    ASSERT_TRUE(win::SetFileAttributes(kTemporary, win::FILE_ATTRIBUTE_READONLY));
    SetUserValue(modStartup::InstallStepSetting, "Store");
  }
  // Starts Outlook over a part copied store, walks the assistant, declines the demo and checks
  // that the store is installed, the user's copy kept as the only one, the part copy gone and the
  // first run recorded as done.
  void ExpectTheStoreInstalledOverThePartCopy() {
    FinishDecliningTheDemo(true);
    EXPECT_FALSE(Marked(kStoreFile));
    EXPECT_TRUE(Marked(kBackupFile));
    EXPECT_EQ(DataFolderNames(), (std::vector<std::string>{"quorvel.pst", "quorvel_backup_20261214-0930.pst"}));
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
    EXPECT_EQ(UserValue("Startup"), "3015");
  }
  // A start that installs the store (told first that a first run did not finish, when
  // `unfinished`): the assistant walked, the demo declined, the store in the profile and success
  // said.
  void FinishDecliningTheDemo(bool unfinished) {
    if (unfinished) sim::Sandbox::QueueAnswer("OK");
    WalkAssistant();
    sim::Sandbox::QueueAnswer("No");
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(TranscriptLines(kUnfinished).size(), unfinished ? 1u : 0u);
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_TRUE(DataStoreOpen());
  }
  // Back to a machine without the store, for a table's next case.
  void StartOver() {
    RemoveStoreAndDataFiles();
    SetUserValue("Startup", "");
    SetUserValue("Version_Previous", "");
    clearTranscript();
  }
  // The names in the data folder, in the listing's order, but for the log and index of a store
  // that is open (one file with it to every file operation).
  static std::vector<std::string> DataFolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : win::FindFiles(std::string(kDataFolder) + "\\*")) {
      const std::string& name = entry.FileName;
      if (name.size() < 4 || (name.compare(name.size() - 4, 4, "-wal") != 0 && name.compare(name.size() - 4, 4, "-shm") != 0))
        names.push_back(name);
    }
    return names;
  }
  // The message that blank.pst cannot be read.
  static std::string NoBlankStore() {
    return "msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) + " could not be installed (the file " +
           kCommonFolder + "\\blank.pst cannot be read: File not found).\" [OK Exclamation]";
  }
  bool Marked(const std::string& path) const {
    return slurp(host(path)).find("Kept") != std::string::npos;
  }
};

TEST_F(FirstRunTest, AFreshInstallSetsUpEverythingAndOffersTheDemo) {
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_TRUE(win::FileExists(kStoreFile));
  auto root = app->GetNamespace("MAPI")->Folders()->Item("Quorvel");
  EXPECT_EQ(root->WebViewURL(), "C:\\Program Files\\Nordavex\\Quorvel\\quorvel.html");
  EXPECT_TRUE(root->WebViewOn());
  // Settings: the defaults, then the user's calendar as a second time-entry folder.
  EXPECT_EQ(UserValue("Default_Rate"), "<By Project>");
  EXPECT_EQ(UserValue("Default_Billable"), "True");
  EXPECT_EQ(UserValue("Default_Duration"), "0");
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  EXPECT_EQ(UserValue("Path_RatesData"), "\\Quorvel\\Rates");
  EXPECT_FALSE(UserValueExists("Path_Invoices"));
  EXPECT_EQ(UserValue("Version_Previous"), "3015");
  EXPECT_TRUE(UserValueExists("Update"));
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(UserValue("Startup"), "3015");
  // The Outlook settings of the running version.
  EXPECT_EQ(UserValueNames("SOFTWARE\\Microsoft\\Office\\14.0\\Outlook\\Options\\General"),
            std::vector<std::string>{"PONT_STRING"});
  EXPECT_EQ(UserValueNames("Software\\Microsoft\\Office\\14.0\\Outlook\\Security"),
            std::vector<std::string>{"NonDefaultStoreScript"});
  // The per-user files.
  const std::string user = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\";
  EXPECT_TRUE(win::FileExists(user + "reports.mdb"));
  EXPECT_TRUE(win::FileExists(user + "temp.mdb"));
  EXPECT_TRUE(win::FileExists(user + "templates\\blank.xlt"));
  // The copy is logged as an informational line.
  const auto log = LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.front().find(" 0   Copy the new file from C:\\ProgramData\\Nordavex\\Quorvel\\blank.pst to "
                             "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst 3.4.1 0"),
            std::string::npos)
      << log.front();
  EXPECT_EQ(TranscriptLines("msgbox").size(), 2u);
  EXPECT_EQ(TranscriptLines(kDemoQuestion).size(), 1u);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(TranscriptLines("window open frmAssistant").size(), 1u);
}

TEST_F(FirstRunTest, TheDemoDatabaseIsLoadedWhenTheUserWantsIt) {
  Then(Click("frmAssistant.cmdNav(1)"));
  sim::Sandbox::QueueAnswer("Yes");
  RunFirstStart();
  EXPECT_GT(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 0u);
  EXPECT_EQ(TranscriptLines("window open frmProgressPrint").size(), 1u);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
}

TEST_F(FirstRunTest, ARepeatedFirstRunKeepsTheUsersSettingsAndShowsNoAssistant) {
  OpenDataStore();
  MarkStore();
  SetUserValue("Version_Previous", "3015");
  SetUserValue("Update", "1");
  SetUserValue("Default_Duration", "480");
  SetUserValue("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Somewhere\\Else");
  SetUserValue("Default_Project", "");
  RunFirstStart();
  EXPECT_EQ(UserValue("Default_Duration"), "480");
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Somewhere\\Else");
  EXPECT_EQ(UserValue("Default_Project"), "");      // an existing empty value stays
  EXPECT_EQ(UserValue("Default_Rate"), "<By Project>");  // a missing one gets its default
  EXPECT_EQ(UserValue("Update"), "");
  EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
  EXPECT_TRUE(TranscriptLines("window open frmAssistant").empty());
  EXPECT_TRUE(TranscriptLines(kDemoQuestion).empty());
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Item("Quorvel")->WebViewURL(),
            "C:\\Program Files\\Nordavex\\Quorvel\\quorvel.html");
}

TEST_F(FirstRunTest, AReinstallBacksTheOldFileUpAndInstallsTheBlankStore) {
  OpenDataStore();
  MarkStore();
  app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
  SetUserValue("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Somewhere\\Else");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_TRUE(Marked(kBackupFile));
  EXPECT_FALSE(Marked(kStoreFile));
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
}

// A step value that names no step ("store" in lower case, a stray text) is no first run under
// way: the user's file without its store is a reinstall, backed up before the blank store
// replaces it, never copied over as if it were the first run's own part copy.
TEST_F(FirstRunTest, AStepThatNamesNoStepIsAReinstallThatBacksTheFileUp) {
  for (const char* step : {"store", "Store ", "Installed"}) {
    SCOPED_TRACE(step);
    PlaceDataStoreFile();
    MarkStoreFile();
    SetUserValue(modStartup::InstallStepSetting, step);
    WalkAssistant();
    sim::Sandbox::QueueAnswer("No");
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_TRUE(TranscriptLines(kUnfinished).empty());
    EXPECT_TRUE(Marked(kBackupFile));
    EXPECT_FALSE(Marked(kStoreFile));
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
    // Back to a machine without the store for the next case.
    RemoveStoreAndDataFiles();
    SetUserValue("Startup", "");
    SetUserValue("Version_Previous", "");
    clearTranscript();
  }
}

// A demo load that did not finish, whose blank store cannot be copied again (blank.pst missing):
// found before the store is backed up, so that no copy is made; the step stays "Demo" and the
// store in the profile, so that the next start finishes the first run instead of taking it for
// a reinstall.
TEST_F(FirstRunTest, ADemoStepWhoseBlankStoreCannotBeCopiedStaysDemoWithItsStore) {
  const std::string blank = std::string(kCommonFolder) + "\\blank.pst", moved = blank + ".away";
  OpenDataStore();
  MarkStore();
  SetUserValue(modStartup::InstallStepSetting, "Demo");
  SetUserValue("Default_Duration", "480");
  ASSERT_TRUE(win::MoveFile(blank, moved));
  sim::Sandbox::QueueAnswer("OK");
  sim::Sandbox::QueueAnswer("OK");
  RunFirstStart();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(TranscriptLines(NoBlankStore()).size(), 1u);
  EXPECT_TRUE(TranscriptLines(kSuccess).empty());
  EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "Demo");
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_FALSE(win::FileExists(kBackupFile));
  EXPECT_EQ(UserValue("Startup"), "");
  // The next start, blank.pst back: the demo step is finished, the user's settings kept.
  ASSERT_TRUE(win::MoveFile(moved, blank));
  clearTranscript();
  SetClock(2026, 12, 14, 9, 31);
  sim::Sandbox::QueueAnswer("OK");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(TranscriptLines(kUnfinished).size(), 1u);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(UserValue("Default_Duration"), "480");
  EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_FALSE(Marked(kStoreFile));
  EXPECT_TRUE(Marked(std::string(kDataFolder) + "\\quorvel_backup_20261214-0931.pst"));
}

// A first run that installed its store and did not finish (Outlook ended in the assistant, in
// the demo load or before the version was recorded) is finished at the next start from the step
// it had reached, never taken for an upgrade: the store stays, the user is told once, and a demo
// loaded part way is replaced, so that each demo record stands once.
TEST_F(FirstRunTest, AFirstRunThatDidNotFinishIsFinishedFromWhereItStopped) {
  const std::string partial = std::string(kCommonFolder) + "\\partial_db.txt";
  {
    const std::string demo = win::ReadFile(std::string(kCommonFolder) + "\\sample_db.txt");
    size_t cut = 0;
    for (int i = 0; i < 40; ++i) cut = demo.find('\n', cut) + 1;
    win::WriteFile(partial, demo.substr(0, cut));
  }
  const struct {
    const char* step;
    const char* previousVersion;  // "" for none: a fresh install
    bool partialDemo;             // the demo load had begun
    bool fullDemo;                // the demo load had finished
    bool offered;                 // the assistant and the demo offer come again
    const char* answer;           // to the demo offer
    int projects;
  } cases[] = {
      {"Store", "", false, false, true, "Yes", 4},
      {"Store", "3010", false, false, true, "No", 0},
      {"Demo", "", true, false, true, "Yes", 4},
      {"Demo", "3010", true, false, true, "No", 0},
      {"Settings", "", false, true, false, "", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + c.previousVersion + " " + c.answer);
    OpenDataStore();
    SetUserValue("Update", "");
    if (*c.previousVersion) SetUserValue("Version_Previous", c.previousVersion);
    SetUserValue(modStartup::InstallStepSetting, c.step);
    if (c.partialDemo) modTools::LoadDataFromFile(true, "partial_db.txt");
    if (c.fullDemo) modTools::LoadDataFromFile(true, "sample_db.txt");
    win::DeleteFile("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\reports.mdb");
    clearTranscript();
    sim::Sandbox::QueueAnswer("OK");
    if (c.offered) {
      WalkAssistant();
      sim::Sandbox::QueueAnswer(c.answer);
    }
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_TRUE(TranscriptLines(kUpgradeQuestion).empty());
    EXPECT_EQ(TranscriptLines(kUnfinished).size(), 1u);
    EXPECT_EQ(TranscriptLines("window open frmAssistant").size(), c.offered ? 1u : 0u);
    EXPECT_EQ(TranscriptLines(kDemoQuestion).size(), c.offered ? 1u : 0u);
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Item("Quorvel")->WebViewURL(),
              "C:\\Program Files\\Nordavex\\Quorvel\\quorvel.html");
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), static_cast<size_t>(c.projects));
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Time Entries").size(), c.projects ? 99u : 0u);
    EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
    EXPECT_EQ(UserValue("Version_Previous"), "3015");
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
    EXPECT_EQ(UserValue("Startup"), "3015");
    EXPECT_TRUE(win::FileExists("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\reports.mdb"));
    // Back to a machine without the store for the next case.
    app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
    win::DeleteFile(kStoreFile);
    SetUserValue("Startup", "");
    SetUserValue("Version_Previous", "");
  }
}

// A step "Demo" left next to a store that holds the user's data (a value that was never
// emptied): the store is replaced only after its file has been copied, as a reinstall does; a
// copy that cannot be made, or a data file that is read-only, leaves the file as it is and its
// store in the profile.
TEST_F(FirstRunTest, ALeftoverDemoStepBacksTheStoreUpBeforeItIsReplaced) {
  enum class Case { Made, CopyFails, ReadOnly };
  for (const Case c : {Case::Made, Case::CopyFails, Case::ReadOnly}) {
    SCOPED_TRACE(c == Case::Made ? "the copy is made" : c == Case::CopyFails ? "the copy fails" : "read-only");
    OpenDataStore();
    MarkStore();
    SetUserValue(modStartup::InstallStepSetting, "Demo");
    if (c == Case::CopyFails) {
      // No copy can be made. (The store is opened again first, so that its file holds all its
      // saves: the sandbox cannot fold a store's log into it on a full disk.)
      auto ns = app->GetNamespace("MAPI");
      ns->RemoveStore(ns->Folders()->Item("Quorvel"));
      ns->AddStore(kStoreFile);
      sim::Sandbox::SetDiskFull(true);
    }
    if (c == Case::ReadOnly) win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_READONLY);
    sim::Sandbox::QueueAnswer("OK");
    if (c == Case::Made) {
      WalkAssistant();
      sim::Sandbox::QueueAnswer("No");
    }
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    if (c != Case::Made) {
      const std::string said =
          c == Case::CopyFails
              ? " could not be backed up (Disk full), so it was not replaced. The next start of Outlook will try again."
              : " could not be installed (it is read-only).";
      EXPECT_TRUE(DataStoreOpen());
      EXPECT_EQ(
          TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) + said + "\" [OK Exclamation]")
              .size(),
          1u);
      EXPECT_EQ(UserValue("Startup"), "");
      if (c == Case::CopyFails) {
        EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"quorvel.pst"});
        sim::Sandbox::SetDiskFull(false);
      }
      if (c == Case::ReadOnly) {
        EXPECT_FALSE(win::FileExists(kBackupFile));
        win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_NORMAL);
      }
    } else {
      EXPECT_TRUE(Marked(kBackupFile));
      EXPECT_TRUE(DataStoreOpen());
      EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
      EXPECT_EQ(UserValue("Startup"), "3015");
      win::DeleteFile(kBackupFile);
    }
    // Back to a machine without the store for the next case; the store's file is written as
    // it leaves the profile, and holds the user's data unless it was replaced.
    if (DataStoreOpen())
      app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
    EXPECT_EQ(Marked(kStoreFile), c != Case::Made);
    win::DeleteFile(kStoreFile);
    SetUserValue("Startup", "");
    clearTranscript();
  }
}

// A leftover step "Demo" in the same minute as an earlier copy (a reinstall copied the user's file
// to this minute's name, then Outlook was killed in the demo load): the earlier copy keeps its
// bytes, and the store goes to the first free name after it.
TEST_F(FirstRunTest, ALeftoverDemoStepNeverReplacesAnExistingBackup) {
  const std::string second =
      "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel_backup_20261214-0930-2.pst";
  OpenDataStore();
  MarkStore();
  SetUserValue(modStartup::InstallStepSetting, "Demo");
  win::WriteFile(kBackupFile, "the user's old data");
  sim::Sandbox::QueueAnswer("OK");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(win::ReadFile(kBackupFile) == "the user's old data");
  EXPECT_TRUE(Marked(second));
  EXPECT_FALSE(Marked(kStoreFile));
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(UserValue("Startup"), "3015");
}

// A first run that did not finish and whose store is out of the profile is finished, never taken
// for a reinstall: "Demo" (a start that took the store out to back it up was killed) backs the
// file up to the first free name, so that a copy of the user's file made earlier in the same
// minute keeps its bytes, and installs the blank store again; "Settings" (the store is complete)
// adds the store again as it is, with no copy and no assistant.
TEST_F(FirstRunTest, ADemoOrSettingsStepWithoutItsStoreIsAFirstRunToFinish) {
  const std::string second = std::string(kDataFolder) + "\\quorvel_backup_20261214-0930-2.pst";
  for (const char* step : {"Demo", "Settings"}) {
    SCOPED_TRACE(step);
    const bool demo = std::string(step) == "Demo";
    PlaceDataStoreFile();
    MarkStoreFile();
    if (demo) win::WriteFile(kBackupFile, "the user's old data");
    SetUserValue(modStartup::InstallStepSetting, step);
    sim::Sandbox::QueueAnswer("OK");
    if (demo) {
      WalkAssistant();
      sim::Sandbox::QueueAnswer("No");
    }
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_TRUE(TranscriptLines(kUpgradeQuestion).empty());
    EXPECT_EQ(TranscriptLines(kUnfinished).size(), 1u);
    EXPECT_EQ(TranscriptLines("window open frmAssistant").size(), demo ? 1u : 0u);
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), demo ? 0u : 1u);
    if (demo) {
      EXPECT_TRUE(win::ReadFile(kBackupFile) == "the user's old data");
      EXPECT_TRUE(Marked(second));
    }
    EXPECT_EQ(win::FindFiles(std::string(kDataFolder) + "\\quorvel_backup_*").size(), demo ? 2u : 0u);
    EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
    EXPECT_EQ(UserValue("Version_Previous"), "3015");
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
    EXPECT_EQ(UserValue("Startup"), "3015");
    // Back to a machine without the store for the next case.
    RemoveStoreAndDataFiles();
    SetUserValue("Startup", "");
    SetUserValue("Version_Previous", "");
    clearTranscript();
  }
}

// A reinstall in the same minute as an earlier copy of that minute's name: the earlier copy
// keeps its bytes and the old file goes to the first free name after it.
TEST_F(FirstRunTest, AReinstallsCopyNeverReplacesAnExistingFile) {
  PlaceDataStoreFile();
  MarkStoreFile();
  win::WriteFile(kBackupFile, "an earlier copy");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_TRUE(win::ReadFile(kBackupFile) == "an earlier copy");
  EXPECT_TRUE(Marked(std::string(kDataFolder) + "\\quorvel_backup_20261214-0930-2.pst"));
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
}

// A blank.pst marked read-only or hidden (a copy keeps the marks): the data file installed from
// it is neither, so that the demo loads, later saves are kept, and a later start that replaces
// it (a demo step left over) can: one copy of it, and the blank store again.
TEST_F(FirstRunTest, AMarkedBlankStoreGivesAPlainDataFileThatCanBeReplaced) {
  const std::string blank = std::string(kCommonFolder) + "\\blank.pst";
  for (const uint32_t marks : {win::FILE_ATTRIBUTE_READONLY, win::FILE_ATTRIBUTE_HIDDEN,
                               win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM}) {
    SCOPED_TRACE(marks);
    ASSERT_TRUE(win::SetFileAttributes(blank, marks));
    Then(Click("frmAssistant.cmdNav(1)"));
    sim::Sandbox::QueueAnswer("Yes");
    RunFirstStart();
    EXPECT_EQ(TranscriptLines("msgbox").size(), 2u);  // the demo question and the success
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 4u);
    EXPECT_FALSE(win::GetFileAttributes(kStoreFile) &
                 (win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(UserValue("Startup"), "3015");
    // A step "Demo" left next to it: the store is backed up once and replaced.
    SetUserValue(modStartup::InstallStepSetting, "Demo");
    SetUserValue("Startup", "");
    clearTranscript();
    FinishDecliningTheDemo(true);
    EXPECT_TRUE(sim::outlook::DumpFolder("\\Quorvel\\Projects").empty());
    EXPECT_EQ(DataFolderNames(), (std::vector<std::string>{"quorvel.pst", "quorvel_backup_20261214-0930.pst"}));
    EXPECT_EQ(UserValue("Startup"), "3015");
    StartOver();
  }
}

// A reinstall killed while it copied blank.pst (or before it added the store) left part of the
// copy at the temporary, the user's file at its name and its whole copy: the next start removes
// the part copy, finds the user's file copied already and installs the store, without another
// copy.
TEST_F(FirstRunTest, AFirstRunKilledWhileItCopiedItsStoreInstallsItAgainAndKeepsTheUsersCopy) {
  LeaveAPartCopiedStore();
  ExpectTheStoreInstalledOverThePartCopy();
  EXPECT_EQ(TranscriptLines(kUnfinished).size(), 1u);
  EXPECT_EQ(win::FindFiles(std::string(kDataFolder) + "\\quorvel_backup_*").size(), 1u);
}

// The same, when blank.pst cannot be read: said before anything is copied, the step stays and
// the start after that installs the store without another copy.
TEST_F(FirstRunTest, AFirstRunWhoseRetriedCopyFailsKeepsItsStepAndTheUsersCopy) {
  const std::string blank = std::string(kCommonFolder) + "\\blank.pst", shipped = win::ReadFile(blank);
  LeaveAPartCopiedStore();
  win::DeleteFile(blank);
  sim::Sandbox::QueueAnswer("OK");
  RunFirstStart();
  // Told that it will be finished, never that it is, then why it is not.
  EXPECT_EQ(TranscriptLines(kUnfinished).size(), 1u);
  EXPECT_EQ(TranscriptLines("msgbox").size(), 2u);
  EXPECT_EQ(TranscriptLines(NoBlankStore()).size(), 1u);
  EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "Store");
  EXPECT_EQ(UserValue("Startup"), "");
  win::WriteFile(blank, shipped);
  clearTranscript();
  ExpectTheStoreInstalledOverThePartCopy();
}

// A data file that is read-only cannot be replaced by the blank store (reinstall, upgrade): the
// message says why, no start piles up another copy of the same old file, and once the user has
// made the file writable the next start finishes.
TEST_F(FirstRunTest, AReadOnlyDataFileIsSaidAndFinishedOnceItIsWritable) {
  const std::string exported = std::string(kCommonFolder) + "\\quorvel_backup_20261214-0900.txt";
  for (const bool upgrade : {false, true}) {
    SCOPED_TRACE(upgrade ? "upgrade" : "reinstall");
    PlaceDataStoreFile();
    MarkStoreFile();
    if (upgrade) {
      SetUserValue("Update", "1");
      SetUserValue(modStartup::UpdateFileSetting, exported);
      win::WriteFile(exported, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
    }
    ASSERT_TRUE(win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_READONLY));
    for (int minute : {30, 31}) {
      SetClock(2026, 12, 14, 9, minute);
      RunFirstStart();
      EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
      EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                                " could not be installed (it is read-only).\" [OK Exclamation]")
                    .size(),
                1u);
      EXPECT_TRUE(win::FindFiles(std::string(kDataFolder) + "\\quorvel_backup_*").empty());
      EXPECT_FALSE(DataStoreOpen());
      EXPECT_EQ(UserValue("Startup"), "");
      clearTranscript();
    }
    ASSERT_TRUE(win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_NORMAL));
    if (upgrade) {
      sim::Sandbox::QueueAnswer("No");  // no backup of the user's own
    } else {
      WalkAssistant();
      sim::Sandbox::QueueAnswer("No");
    }
    RunFirstStart();
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), upgrade ? 1u : 0u);
    EXPECT_EQ(win::FindFiles(std::string(kDataFolder) + "\\quorvel_backup_*").size(), 1u);
    EXPECT_EQ(UserValue("Startup"), "3015");
    // Back to a machine without the store for the next case.
    RemoveStoreAndDataFiles();
    SetUserValue("Startup", "");
    clearTranscript();
  }
}

TEST_F(FirstRunTest, AFailedBackupKeepsTheOldFileAndTheDefaultsAndLeavesTheFirstRunDue) {
  OpenDataStore();
  MarkStore();
  app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
  SetUserValue("Default_Duration", "480");
  sim::Sandbox::SetDiskFull(true);  // no copy can be made
  RunFirstStart();
  EXPECT_TRUE(Marked(kStoreFile));
  EXPECT_FALSE(DataStoreOpen());
  EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"quorvel.pst"});  // no part of a copy
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                            " could not be backed up (Disk full), so it was not replaced. The next start of Outlook "
                            "will try again.\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
  EXPECT_EQ(UserValue("Default_Duration"), "480");
  EXPECT_FALSE(UserValueExists("Version_Previous"));
  EXPECT_EQ(UserValue("Startup"), "");
  // The next start tries again, and once the copy can be made the reinstall happens.
  sim::Sandbox::SetDiskFull(false);
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_TRUE(Marked(kBackupFile));
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(UserValue("Startup"), "3015");
}

TEST_F(FirstRunTest, AStoreKeptElsewhereIsLeftAlone) {
  auto ns = app->GetNamespace("MAPI");
  ns->AddStore("C:\\Users\\user\\Documents\\elsewhere.pst");
  ns->Folders()->Item(2)->SetName("Quorvel");
  RunFirstStart();
  EXPECT_TRUE(transcript().empty());
  EXPECT_FALSE(UserValueExists("Default_Rate"));
  EXPECT_EQ(UserValue("Startup"), "3015");
}

// Without the profile's stores the situation cannot be told apart: nothing is decided on a
// guess, and the next start looks again.
TEST_F(FirstRunTest, FactsThatCannotBeGatheredDecideNothingAndLeaveTheFirstRunDue) {
  auto ns = modGlobals::MapiNameSpace;
  modGlobals::MapiNameSpace.reset();
  RunFirstStart();
  modGlobals::MapiNameSpace = ns;
  EXPECT_TRUE(TranscriptLines("msgbox").empty());
  EXPECT_FALSE(UserValueExists("Default_Rate"));
  EXPECT_FALSE(win::FileExists(kStoreFile));
  EXPECT_EQ(Logged("modStartup.InstallFolder"), 1);
  EXPECT_EQ(UserValue("Startup"), "");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_EQ(UserValue("Startup"), "3015");
}

// A store whose entry id cannot be read is not the data file's: logged, and the start decides
// from the other stores (here a fresh install).
TEST_F(FirstRunTest, AStoreWhoseIdCannotBeReadIsNotTheDataFile) {
  modGlobals::MapiNameSpace = std::make_shared<NameSpaceWithUnreadableStoreId>(app->GetNamespace("MAPI"));
  sim::Sandbox::QueueAnswer("OK");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_EQ(UserValue("Startup"), "3015");
  EXPECT_EQ(Logged("modStartup.InstallFolder"), 1);
}

TEST_F(FirstRunTest, NothingRunsOnceTheFirstRunIsComplete) {
  SetUserValue("Startup", "3015");
  EXPECT_FALSE(modStartup::IsFirstStart());
  SetUserValue("Startup", "3015 ");
  EXPECT_TRUE(modStartup::IsFirstStart());
}

// A blank.pst that is missing, or no store (another file, or one cut short): said, naming it,
// before anything is copied or written, and reading it leaves nothing beside it; once it is whole
// again the next start installs the store and keeps no copy of anything.
TEST_F(FirstRunTest, AStoreThatCannotBeInstalledIsReportedAndNothingElseHappens) {
  const std::string blank = std::string(kCommonFolder) + "\\blank.pst", shipped = win::ReadFile(blank);
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    std::string reason;
    const char* logged;  // the procedure that logs the failure
  };
  const Case cases[] = {
      {"missing", [&] { win::DeleteFile(blank); }, "the file " + blank + " cannot be read: File not found",
       "modStartup.InstallFolder"},
      {"no store", [&] { win::WriteFile(blank, "not a data file"); }, "the file " + blank + " is not a personal folders file",
       "modStartup.InstallFolder"},
      {"cut short", [&] { win::WriteFile(blank, shipped.substr(0, 53248)); },
       "the file " + blank + " is not a personal folders file", "modStartup.InstallFolder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt();
    RunFirstStart();
    EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
    EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) + " could not be installed (" +
                              c.reason + ").\" [OK Exclamation]")
                  .size(),
              1u);
    EXPECT_TRUE(TranscriptLines("window open").empty());
    EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Count(), 1);  // no stray store
    EXPECT_FALSE(UserValueExists("Version_Previous"));
    EXPECT_EQ(UserValue("Startup"), "");
    EXPECT_GE(Logged(c.logged), 1);
    EXPECT_TRUE(DataFolderNames().empty());
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
    std::vector<std::string> beside;
    for (const auto& entry : win::FindFiles(blank + "*")) beside.push_back(entry.FileName);
    EXPECT_EQ(beside, std::vector<std::string>(win::FileExists(blank) ? 1 : 0, "blank.pst")) << ::testing::PrintToString(beside);
    clearTranscript();
  }
  win::WriteFile(blank, shipped);
  FinishDecliningTheDemo(false);
  EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"quorvel.pst"});
  EXPECT_EQ(UserValue("Startup"), "3015");
}

// The data file open in Outlook under another store's name (the user renamed its top folder):
// found before any copy is made or any setting written; the message says that it is open in
// Outlook and as which store, nothing else changes, and a start after it finds the same.
TEST_F(FirstRunTest, ADataFileOpenUnderAnotherNameIsSaidAndNothingElseChanges) {
  OpenDataStore()->SetName("Time Tracking");
  MarkStore("\\Time Tracking\\Projects");
  SetUserValue("Default_Duration", "480");
  SetUserValue("Path_Projects", "\\Time Tracking\\Projects");
  const std::string said = "msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                           " could not be installed (it is open in Outlook as \"\"Time Tracking\"\"). Rename that folder back "
                           "to \"\"Quorvel\"\", or take that data file out of Outlook, and start Outlook again.\" "
                           "[OK Exclamation]";
  for (int minute : {30, 31}) {
    SetClock(2026, 12, 14, 9, minute);
    RunFirstStart();
    EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
    EXPECT_EQ(TranscriptLines(said).size(), 1u);
    EXPECT_TRUE(win::FindFiles(std::string(kDataFolder) + "\\quorvel_backup_*").empty());
    EXPECT_EQ(UserValue("Default_Duration"), "480");
    EXPECT_EQ(UserValue("Path_Projects"), "\\Time Tracking\\Projects");
    EXPECT_FALSE(UserValueExists("Default_Rate"));
    EXPECT_FALSE(UserValueExists(modStartup::InstallStepSetting));
    EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Count(), 2);
    EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Item(2)->Name(), "Time Tracking");
    EXPECT_EQ(sim::outlook::DumpFolder("\\Time Tracking\\Projects").size(), 1u);
    EXPECT_EQ(Logged("modStartup.InstallFolder"), 0);
    EXPECT_EQ(UserValue("Startup"), "");
    clearTranscript();
  }
}

// A blank store that replaced the user's file but cannot be added (Outlook refuses it) leaves
// the user's file in place, in the reinstall and in the upgrade's second half, and the message
// says where the old data are. The starts after it make no second copy of the unchanged file.
TEST_F(FirstRunTest, AStoreThatCannotBeAddedAfterItsCopyPutsTheOldFileBack) {
  for (const bool upgrade : {false, true}) {
    SCOPED_TRACE(upgrade ? "upgrade" : "reinstall");
    PlaceDataStoreFile();
    win::WriteFile(kStoreFile, "the user's data");
    if (upgrade) {
      SetUserValue("Update", "1");
      SetUserValue(modStartup::UpdateFileSetting, std::string(kCommonFolder) + "\\quorvel_backup_20261214-0900.txt");
      win::WriteFile(std::string(kCommonFolder) + "\\quorvel_backup_20261214-0900.txt",
                     "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
      sim::Sandbox::QueueAnswer("No");  // no backup of the user's own
    }
    RefuseAddStore();
    RunFirstStart();
    if (!upgrade) {  // a reinstall fails the same way ten minutes later
      SetClock(2026, 12, 14, 9, 40);
      clearTranscript();
      RunFirstStart();
    }
    EXPECT_EQ(win::ReadFile(kStoreFile), "the user's data");
    EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                              " could not be installed (The file " + kStoreFile +
                              " is not a personal folders file). The old data file was put back in its place; a copy of "
                              "it is kept as " + kBackupFile + ".\" [OK Exclamation]")
                  .size(),
              1u);
    EXPECT_TRUE(TranscriptLines(kSuccess).empty());
    EXPECT_FALSE(DataStoreOpen());
    EXPECT_EQ(UserValue("Startup"), "");
    // The next start, the store taken again, finds the user's file and installs the store.
    AllowAddStore();
    clearTranscript();
    SetClock(2026, 12, 14, 9, 45);
    if (upgrade) {
      sim::Sandbox::QueueAnswer("OK");  // the upgrade that did not finish is finished now
    } else {
      WalkAssistant();
      sim::Sandbox::QueueAnswer("No");
    }
    RunFirstStart();
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    // The one copy of the old file holds the user's data, never the blank file.
    EXPECT_EQ(win::ReadFile(kBackupFile), "the user's data");
    EXPECT_EQ(DataFolderNames(), (std::vector<std::string>{"quorvel.pst", "quorvel_backup_20261214-0930.pst"}));
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), upgrade ? 1u : 0u);
    // Back to a machine without the store for the next case.
    RemoveStoreAndDataFiles();
    SetClock(2026, 12, 14, 9, 30);
    SetUserValue("Startup", "");
    SetUserValue("Update", "");
    clearTranscript();
  }
}

// Report files that cannot be copied (the report folder's name taken by a file) are reported in
// place of the success, and the first run stays due: the next start, a repeated first run,
// copies them.
TEST_F(FirstRunTest, ReportFilesThatCannotBeCopiedLeaveTheFirstRunDue) {
  const std::string reports = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports";
  win::CreateDirectoryTree("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel");
  win::WriteFile(reports, "a file in the folder's place");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_TRUE(DataStoreOpen());
  EXPECT_TRUE(TranscriptLines(kSuccess).empty());
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The report files could not be copied to the folder " + reports +
                            " (Path not found). The next start of Outlook will copy them again.\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_EQ(UserValue("Startup"), "");
  win::DeleteFile(reports);
  clearTranscript();
  RunFirstStart();
  EXPECT_TRUE(TranscriptLines("window open frmAssistant").empty());
  EXPECT_TRUE(TranscriptLines(kDemoQuestion).empty());
  EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_TRUE(win::FileExists(reports + "\\reports.mdb"));
  EXPECT_EQ(UserValue("Startup"), "3015");
}

TEST_F(FirstRunTest, WithoutAnInstallationFolderNoHomePageIsSet) {
  SetMachineValue("AppPath", "");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Item("Quorvel")->WebViewURL(), "");
  EXPECT_EQ(Logged("modStartup.NewInstall"), 1);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
}

TEST_F(FirstRunTest, OutlookTwoThousandThreeGetsOnlyTheFontSetting) {
  modGlobals::OutlookVersion = 11;
  modStartup::SetupUserSettings(false);
  EXPECT_EQ(UserValueNames("SOFTWARE\\Microsoft\\Office\\11.0\\Outlook\\Options\\General"),
            std::vector<std::string>{"PONT_STRING"});
  EXPECT_TRUE(UserValueNames("Software\\Microsoft\\Office\\11.0\\Outlook\\Security").empty());
}

TEST_F(FirstRunTest, UserTemplatesOfOtherNamesSurviveAndShippedOnesAreReplaced) {
  const std::string templates = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\templates\\";
  win::CreateDirectoryTree(templates);
  win::WriteFile(templates + "mine.xlt", "user's own");
  win::WriteFile(templates + "blank.xlt", "old copy");
  modStartup::SetupUserFiles();
  EXPECT_EQ(win::ReadFile(templates + "mine.xlt"), "user's own");
  EXPECT_EQ(win::ReadFile(templates + "blank.xlt"), win::ReadFile(std::string(kCommonFolder) + "\\reports\\templates\\blank.xlt"));
  EXPECT_EQ(Logged("modStartup.SetupUserFiles"), 0);
}

// Each copy a reinstall makes (the user's file to its backup name, blank.pst to the data file) is
// written at the temporary only and reaches its name by one move, so that a kill at any write
// leaves part of a copy at no name that a start reads. The run's writes are logged in a child
// process, as a kill sweep logs them; blank.pst is marked read-only and hidden.
TEST_F(FirstRunTest, AReinstallWritesItsCopiesAtTheTemporaryAndMovesThemIntoPlace) {
  PlaceDataStoreFile();
  MarkStoreFile();
  ASSERT_TRUE(win::SetFileAttributes(std::string(kCommonFolder) + "\\blank.pst",
                                     win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN));
  const std::string log = root() + "/points.log";
  const auto run = [&] {
    sim::StartWritePoints(log, 0);
    WalkAssistant();
    sim::Sandbox::QueueAnswer("No");
    RunFirstStart();
    std::_Exit(UserValue("Startup") == "3015" && !Marked(kStoreFile) && Marked(kBackupFile) ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  // The points at the three names, in order: "op name".
  const std::pair<std::string, const char*> names[] = {
      {host(kTemporary), "temporary"}, {host(kBackupFile), "backup"}, {host(kStoreFile), "data file"}};
  std::vector<std::string> points;
  std::istringstream lines(slurp(log));
  for (std::string line; std::getline(lines, line);) {
    const auto op = line.find('\t') + 1, path = line.find('\t', op) + 1;
    const std::string hostPath = line.substr(path, line.find('\t', path) - path);
    for (const auto& [name, text] : names)
      if (hostPath == name) points.push_back(line.substr(op, path - op - 1) + " " + text);
  }
  ASSERT_GE(points.size(), 6u) << ::testing::PrintToString(points);
  EXPECT_EQ(std::vector<std::string>(points.begin(), points.begin() + 6),
            (std::vector<std::string>{"copy temporary", "copy-half temporary", "move backup", "copy temporary",
                                      "copy-half temporary", "move data file"}));
  // No name but the temporary is ever copied to; after the data file is in place, only its
  // store writes to it.
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].rfind("copy", 0) == 0) { EXPECT_EQ(points[i].substr(points[i].find(' ')), " temporary") << i; }
    if (i >= 6) { EXPECT_EQ(points[i].rfind("write ", 0), 0u) << points[i]; }
  }
}

// What a kill in a copy leaves (part of a copy at the temporary, marked as its source was), or
// what an earlier version's kill left (a data file of blank.pst's bytes still read-only), is
// never kept: the next start removes the part copy before it copies anything, also when it
// copies nothing at all, makes no second copy of a file copied whole already, and finishes.
TEST_F(FirstRunTest, WhatAKilledCopyLeftIsRemovedAndTheNextStartFinishes) {
  const std::string blank = std::string(kCommonFolder) + "\\blank.pst";
  struct Case {
    const char* what;
    std::function<void()> leave;
    bool finishing;  // an unfinished first run: told so first
    std::vector<std::string> left;
    bool offered = true;  // the assistant and the demo offer follow
  };
  const auto partCopy = [&](const std::string& of, uint32_t marks) {
    win::SetFileAttributes(kTemporary, win::FILE_ATTRIBUTE_NORMAL);  // an earlier case's, if kept
    win::WriteFile(kTemporary, win::ReadFile(of).substr(0, 1000));
    ASSERT_TRUE(win::SetFileAttributes(kTemporary, marks));
  };
  const Case cases[] = {
      {"a reinstall killed in its backup copy",
       [&] {
         PlaceDataStoreFile();
         MarkStoreFile();
         partCopy(kStoreFile, win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
       },
       false, {"quorvel.pst", "quorvel_backup_20261214-0930.pst"}},
      {"a fresh install killed in its copy of blank.pst",
       [&] {
         win::CreateDirectoryTree(kDataFolder);
         partCopy(blank, win::FILE_ATTRIBUTE_READONLY);
         SetUserValue(modStartup::InstallStepSetting, "Store");
       },
       true, {"quorvel.pst"}},
      {"an earlier version killed before it made blank.pst's copy writable",
       [&] {
         PlaceDataStoreFile();
         ASSERT_TRUE(win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_READONLY));
         SetUserValue(modStartup::InstallStepSetting, "Store");
       },
       true, {"quorvel.pst"}},
      {"a first run killed in a copy, then at step \"Settings\" with its store: no copy follows",
       [&] {
         OpenDataStore();
         SetUserValue(modStartup::InstallStepSetting, "Settings");
         partCopy(blank, win::FILE_ATTRIBUTE_READONLY);
       },
       true, {"quorvel.pst"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.leave();
    if (c.offered) {
      FinishDecliningTheDemo(c.finishing);
    } else {
      sim::Sandbox::QueueAnswer("OK");
      RunFirstStart();
      EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    }
    EXPECT_EQ(DataFolderNames(), c.left);
    if (c.left.size() > 1) { EXPECT_TRUE(Marked(kBackupFile)); }
    EXPECT_FALSE(win::GetFileAttributes(kStoreFile) & win::FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(UserValue("Startup"), "3015");
    StartOver();
  }
}

// Without blank.pst, or with one that is no store (cut short), a start cannot install the store:
// it says what is wrong with that file before it copies the user's file, so that starts at
// 09:10, 09:20 and 09:30 make no copy at all, in each row that would back the file up first.
TEST_F(FirstRunTest, WithoutTheBlankStoreNoStartCopiesTheUsersFile) {
  const std::string exported = std::string(kCommonFolder) + "\\quorvel_backup_20261214-0900.txt";
  struct Case {
    const char* what;
    std::function<void()> state;
    bool unfinished;  // told first that an earlier start did not finish
  };
  const Case cases[] = {
      {"a reinstall", [] {}, false},
      {"an upgrade's second half",
       [&] {
         SetUserValue("Update", "1");
         SetUserValue(modStartup::UpdateFileSetting, exported);
         win::WriteFile(exported, "Project;P1;ALPHA;Alpha;Active;;Northwind Traders\r\n");
       },
       false},
      {"a store step", [] { SetUserValue(modStartup::InstallStepSetting, "Store"); }, true},
      {"a demo step", [] { SetUserValue(modStartup::InstallStepSetting, "Demo"); }, true},
  };
  const std::string blank = std::string(kCommonFolder) + "\\blank.pst", away = blank + ".away";
  const std::string cutShort = "msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                               " could not be installed (the file " + blank +
                               " is not a personal folders file).\" [OK Exclamation]";
  for (const bool cut : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (cut ? ", blank.pst cut short" : ", no blank.pst"));
    PlaceDataStoreFile();
    MarkStoreFile();
    c.state();
    ASSERT_TRUE(win::MoveFile(blank, away));
    if (cut) win::WriteFile(blank, win::ReadFile(away).substr(0, 53248));
    for (int minute : {10, 20, 30}) {
      SetClock(2026, 12, 14, 9, minute);
      if (c.unfinished) sim::Sandbox::QueueAnswer("OK");
      RunFirstStart();
      EXPECT_EQ(Pending(), 0u);
      EXPECT_EQ(TranscriptLines("msgbox").size(), c.unfinished ? 2u : 1u);
      EXPECT_EQ(TranscriptLines(cut ? cutShort : NoBlankStore()).size(), 1u);
      EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"quorvel.pst"});
      EXPECT_TRUE(Marked(kStoreFile));
      EXPECT_EQ(UserValue("Startup"), "");
      clearTranscript();
    }
    if (cut) win::DeleteFile(blank);
    ASSERT_TRUE(win::MoveFile(away, blank));
    win::DeleteFile(kStoreFile);
    SetUserValue("Update", "");
    SetUserValue(modStartup::InstallStepSetting, "");
  }
}

// A "Store" step without its store replaces the data file only once a whole copy of it exists,
// unless the file is blank.pst's bytes (the first run's own copy) or missing: a user's file put
// back there is copied first, or found copied already.
TEST_F(FirstRunTest, AStoreStepCopiesAnyDataFileButBlankStoresBeforeItIsReplaced) {
  struct Case {
    const char* what;
    bool file, usersFile, copiedBefore;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"no data file", false, false, false, {"quorvel.pst"}},
      {"blank.pst's copy", true, false, false, {"quorvel.pst"}},
      {"the user's file", true, true, false, {"quorvel.pst", "quorvel_backup_20261214-0930.pst"}},
      {"the user's file, copied before", true, true, true, {"quorvel.pst", "quorvel_backup_20261214-0915.pst"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::CreateDirectoryTree(kDataFolder);
    if (c.file) PlaceDataStoreFile();
    if (c.usersFile) MarkStoreFile();
    const std::string copy = std::string(kDataFolder) + "\\quorvel_backup_20261214-0915.pst";
    if (c.copiedBefore) { ASSERT_TRUE(win::CopyFile(kStoreFile, copy, true)); }
    SetUserValue(modStartup::InstallStepSetting, "Store");
    FinishDecliningTheDemo(true);
    EXPECT_FALSE(Marked(kStoreFile));
    EXPECT_EQ(DataFolderNames(), c.left);
    if (c.usersFile) { EXPECT_TRUE(Marked(std::string(kDataFolder) + "\\" + c.left[1])); }
    StartOver();
  }
}

// A start that does nothing (a "Quorvel" store of another file open, no data file) leaves no step
// behind: when the user later puts the data file back and the add-in is registered again, the
// next start backs it up before it replaces it, and no item is lost.
TEST_F(FirstRunTest, AStartThatDoesNothingLeavesNoStepBehind) {
  auto ns = app->GetNamespace("MAPI");
  ns->AddStore("C:\\Users\\user\\Documents\\elsewhere.pst");
  ns->Folders()->Item(2)->SetName("Quorvel");
  SetUserValue(modStartup::InstallStepSetting, "Store");
  RunFirstStart();
  EXPECT_TRUE(transcript().empty());
  EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
  EXPECT_EQ(UserValue("Startup"), "3015");
  // The other store leaves, the user's file comes back, and the setup program registers again.
  ns->RemoveStore(ns->Folders()->Item(2));
  PlaceDataStoreFile();
  MarkStoreFile();
  SetUserValue("Startup", "");
  WalkAssistant();
  sim::Sandbox::QueueAnswer("No");
  RunFirstStart();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
  EXPECT_TRUE(Marked(kBackupFile));
  EXPECT_FALSE(Marked(kStoreFile));
}

// A data file marked read-only is said, and the first run not marked done, in every row that
// would add its store or write to it (the home page, the assistant, the demo, the time-entry
// folders): the store is not added, the step stays, and once the file is writable the next start
// finishes.
TEST_F(FirstRunTest, AReadOnlyDataFileIsSaidInEveryRowThatWouldUseIt) {
  struct Case {
    const char* step;  // "" for none
    bool storeOpen;
    bool offered;      // the assistant and the demo offer follow once it is writable
  };
  const Case cases[] = {
      {"Settings", true, false},  // the store is complete
      {"Settings", false, false}, // the complete store left the profile
      {"Store", true, true},      // the store is in place and empty
      {"", true, false},          // a repeated first run
  };
  const std::string said = "msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                           " could not be installed (it is read-only).\" [OK Exclamation]";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.storeOpen ? " with its store" : " without its store"));
    PlaceDataStoreFile();
    SetUserValue("Version_Previous", *c.step ? "" : "3015");
    if (*c.step) SetUserValue(modStartup::InstallStepSetting, c.step);
    ASSERT_TRUE(win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_READONLY));
    if (c.storeOpen) app->GetNamespace("MAPI")->AddStore(kStoreFile);
    if (*c.step) sim::Sandbox::QueueAnswer("OK");
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(TranscriptLines(said).size(), 1u);
    EXPECT_TRUE(TranscriptLines(kSuccess).empty());
    EXPECT_EQ(DataStoreOpen(), c.storeOpen);
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), c.step);
    EXPECT_EQ(UserValue("Startup"), "");
    // Made writable (the store out of the profile while it changes), the next start finishes.
    if (c.storeOpen) app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
    ASSERT_TRUE(win::SetFileAttributes(kStoreFile, win::FILE_ATTRIBUTE_NORMAL));
    if (c.storeOpen) app->GetNamespace("MAPI")->AddStore(kStoreFile);
    clearTranscript();
    if (*c.step) sim::Sandbox::QueueAnswer("OK");
    if (c.offered) {
      WalkAssistant();
      sim::Sandbox::QueueAnswer("No");
    }
    RunFirstStart();
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_TRUE(DataStoreOpen());
    EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Item("Quorvel")->WebViewURL(),
              "C:\\Program Files\\Nordavex\\Quorvel\\quorvel.html");
    EXPECT_EQ(UserValue("Startup"), "3015");
    StartOver();
  }
}

// On a full disk the copy of blank.pst says so, and leaves no part of it.
TEST_F(FirstRunTest, AFullDiskIsSaidAsAFullDisk) {
  sim::Sandbox::SetDiskFull(true);
  RunFirstStart();
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) +
                            " could not be installed (Disk full).\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_TRUE(DataFolderNames().empty());
  EXPECT_FALSE(DataStoreOpen());
  EXPECT_EQ(UserValue("Startup"), "");
  sim::Sandbox::SetDiskFull(false);
}

// A folder at the copies' temporary name is no copy's: it is never removed, and each start that
// would copy says so, naming it, until the user moves it; then the next start finishes.
TEST_F(FirstRunTest, AFolderAtTheTemporaryNameIsNamedInTheMessage) {
  const std::string why = "Permission denied: the folder " + std::string(kTemporary) +
                          " has the name of the copies' temporary file; move or rename that folder";
  struct Case {
    const char* what;
    bool usersFile;
    std::string said;
  };
  const Case cases[] = {
      {"a fresh install", false, " could not be installed (" + why + ")."},
      {"a reinstall", true, " could not be backed up (" + why + "), so it was not replaced. The next start of Outlook will "
                            "try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::CreateDirectoryTree(kTemporary);
    if (c.usersFile) {
      PlaceDataStoreFile();
      MarkStoreFile();
    }
    RunFirstStart();
    EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
    EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) + c.said + "\" [OK Exclamation]")
                  .size(),
              1u)
        << ::testing::PrintToString(TranscriptLines("msgbox"));
    EXPECT_EQ(win::GetFileAttributes(kTemporary) & win::FILE_ATTRIBUTE_DIRECTORY, win::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(UserValue("Startup"), "");
    ASSERT_TRUE(win::RemoveDirectory(kTemporary));
    clearTranscript();
    FinishDecliningTheDemo(false);
    EXPECT_EQ(Marked(kBackupFile), c.usersFile);
    EXPECT_EQ(UserValue("Startup"), "3015");
    StartOver();
  }
}

// A first run whose home page the store refuses (a full disk) is not said as done: the user is
// told, the first run stays due, and the next start with room, a repeated first run, sets the
// page and says success.
TEST_F(FirstRunTest, AHomePageThatCannotBeWrittenLeavesTheFirstRunDue) {
  const std::string page = "C:\\Program Files\\Nordavex\\Quorvel\\quorvel.html";
  const std::string said = "msgbox \"Quorvel\" \"The home page of the Quorvel folder could not be set (There is not enough "
                           "space on the disk). The next start of Outlook will set it again.\" [OK Exclamation]";
  struct Case {
    const char* what;
    const char* step;
  };
  for (const Case c : {Case{"a repeated first run", ""}, Case{"a \"Store\" step with its store", "Store"}}) {
    SCOPED_TRACE(c.what);
    OpenDataStore();
    SetUserValue("Version_Previous", *c.step ? "" : "3015");
    SetUserValue(modStartup::InstallStepSetting, c.step);
    // The report files in place already: their copies fit on the full disk.
    ASSERT_EQ(modStartup::SetupUserFiles(), "");
    sim::Sandbox::SetDiskFull(true);
    if (*c.step) {
      sim::Sandbox::QueueAnswer("OK");
      WalkAssistant();
      sim::Sandbox::QueueAnswer("No");
    }
    RunFirstStart();
    sim::Sandbox::SetDiskFull(false);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(TranscriptLines(said).size(), 1u);
    EXPECT_TRUE(TranscriptLines(kSuccess).empty());
    EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Item("Quorvel")->WebViewURL(), "");
    EXPECT_EQ(UserValue("Startup"), "");
    clearTranscript();
    RunFirstStart();
    EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
    EXPECT_EQ(TranscriptLines(kSuccess).size(), 1u);
    EXPECT_EQ(app->GetNamespace("MAPI")->Folders()->Item("Quorvel")->WebViewURL(), page);
    EXPECT_EQ(UserValue("Startup"), "3015");
    StartOver();
  }
}

// Step "Copied": the data file is the first run's own copy of blank.pst, which Outlook began to
// add (so that it no longer equals blank.pst) and the profile does not record. The next start
// adds it as it is and backs nothing up; a file that the user put at that name since is added
// as it is too, never replaced; one that Outlook cannot open is installed again like any other
// file at a "Store" step, copied first.
TEST_F(FirstRunTest, TheFirstRunsOwnCopyIsAddedAgainAndNeverBackedUp) {
  struct Case {
    const char* what;
    std::function<void()> leave;
    bool added;  // the file is added as it is (else blank.pst is installed again)
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"its own copy, written by the add",
       [&] {
         OpenDataStore();
         app->GetNamespace("MAPI")->RemoveStore(app->GetNamespace("MAPI")->Folders()->Item("Quorvel"));
         ASSERT_FALSE(modSystem::SameBytes(kStoreFile, std::string(kCommonFolder) + "\\blank.pst"));
       },
       true, {"quorvel.pst"}},
      {"the user's file put back since",
       [&] {
         PlaceDataStoreFile();
         MarkStoreFile();
       },
       true, {"quorvel.pst"}},
      {"a file that is no store", [&] { win::WriteFile(kStoreFile, "no store"); }, false,
       {"quorvel.pst", "quorvel_backup_20261214-0930.pst"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::CreateDirectoryTree(kDataFolder);
    c.leave();
    const bool users = Marked(kStoreFile);
    SetUserValue(modStartup::InstallStepSetting, "Copied");
    FinishDecliningTheDemo(true);
    EXPECT_EQ(DataFolderNames(), c.left);
    EXPECT_EQ(Marked(kStoreFile), users);
    EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), users ? 1u : 0u);
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
    EXPECT_EQ(UserValue("Startup"), "3015");
    if (!c.added) { EXPECT_EQ(win::ReadFile(kBackupFile), "no store"); }
    StartOver();
  }
}

// A fresh install whose store Outlook refuses leaves the first run's own copy of blank.pst at the
// data file's name, at step "Copied", with no copy of it: it holds nothing of the user's. The next
// start, the store taken again, says that the installation did not finish, adds that file as it is
// and copies nothing.
TEST_F(FirstRunTest, AFreshInstallWhoseStoreIsRefusedLeavesItsOwnCopyAtStepCopied) {
  RefuseAddStore();
  RunFirstStart();
  EXPECT_EQ(TranscriptLines("msgbox").size(), 1u);
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The data file " + std::string(kStoreFile) + " could not be installed (The file " +
                            kStoreFile + " is not a personal folders file).\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_TRUE(TranscriptLines("window open").empty());
  EXPECT_FALSE(DataStoreOpen());
  EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "Copied");
  EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"quorvel.pst"});
  EXPECT_TRUE(modSystem::SameBytes(kStoreFile, std::string(kCommonFolder) + "\\blank.pst"));
  EXPECT_EQ(UserValue("Startup"), "");
  AllowAddStore();
  clearTranscript();
  SetClock(2026, 12, 14, 9, 31);
  FinishDecliningTheDemo(true);
  EXPECT_EQ(DataFolderNames(), std::vector<std::string>{"quorvel.pst"});
  EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
  EXPECT_EQ(UserValue("Startup"), "3015");
}

// blank.pst copied over the user's file and refused by Outlook: the user's file is put back, and the
// step says what the data file holds before the put-back begins. A start killed just after the
// user's file is back (at the first write after the put-back's move, counted in a logged run from
// the same state) leaves the step that fits that file, never "Copied": the next start backs it up
// (that is, finds its copy) and installs blank.pst, rather than adding the user's file as the first
// run's own copy (a demo load's file would get the demo a second time).
TEST_F(FirstRunTest, AStartKilledJustAfterItPutTheUsersFileBackLeavesTheStepOfThatFile) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    const char* step;  // Install_Step before the start, and after its kill
  };
  const Case cases[] = {{"a reinstall", ""}, {"a \"Store\" step", "Store"}, {"a demo load that did not finish", "Demo"}};
  const std::string log = root() + "/points.log", kept = root() + "/kept";
  const std::string dataFile = host(kStoreFile), userFolder = host("C:\\Users\\user\\AppData\\Roaming\\Nordavex");
  // The machine's database and the user's product folder, kept aside and put back while the
  // machine is closed, so that the killed run starts where the logged one did.
  const auto machineFiles = [&](const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("machine.db", 0) == 0) files.push_back(entry.path());
    return files;
  };
  const auto keep = [&] {
    WithMachineClosed([&] {
      fs::remove_all(kept);
      fs::create_directories(kept);
      for (const auto& file : machineFiles(root())) fs::copy_file(file, kept / file.filename());
      fs::copy(userFolder, kept + "/user", fs::copy_options::recursive);
    });
  };
  const auto putBack = [&] {
    WithMachineClosed([&] {
      for (const auto& file : machineFiles(root())) fs::remove(file);
      for (const auto& file : machineFiles(kept)) fs::copy_file(file, root() + "/" + file.filename().string());
      fs::remove_all(userFolder);
      fs::copy(kept + "/user", userFolder, fs::copy_options::recursive);
    });
  };
  // The start in another process, its add refused, its writes logged and killed before `killAt`.
  const auto start = [&](int64_t killAt) {
    fs::remove(log);
    WithMachineClosed([&] {
      EXPECT_EXIT(
          {
            sim::Sandbox::Open(root());
            sim::Sandbox::SetTranscriptSink([](const std::string&) {});
            sim::StartWritePoints(log, killAt);
            RefuseAddStore();
            RunFirstStart();
            std::_Exit(0);
          },
          [](int) { return true; }, "");
    });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceDataStoreFile();
    MarkStoreFile();
    if (*c.step) SetUserValue(modStartup::InstallStepSetting, c.step);
    keep();
    start(0);
    // The put-back's move is the last one onto the data file.
    int64_t putBackMove = 0;
    std::istringstream lines(slurp(log));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string number, op, path;
      std::getline(fields, number, '\t');
      std::getline(fields, op, '\t');
      std::getline(fields, path, '\t');
      if (op == "move" && path == dataFile) putBackMove = std::stoll(number);
    }
    ASSERT_GT(putBackMove, 0);
    putBack();
    start(putBackMove + 1);
    EXPECT_TRUE(Marked(kStoreFile));
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), c.step);
    // The next start, the store taken again.
    clearTranscript();
    FinishDecliningTheDemo(*c.step != '\0');
    EXPECT_FALSE(Marked(kStoreFile));
    EXPECT_TRUE(Marked(kBackupFile));
    EXPECT_EQ(DataFolderNames(), (std::vector<std::string>{"quorvel.pst", "quorvel_backup_20261214-0930.pst"}));
    EXPECT_EQ(UserValue(modStartup::InstallStepSetting), "");
    EXPECT_EQ(UserValue("Startup"), "3015");
    StartOver();
  }
}

}  // namespace
}  // namespace shelltest
