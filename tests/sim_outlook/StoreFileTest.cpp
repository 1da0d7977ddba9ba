// A personal folders file is one file, as on Windows: Outlook closes it when its store leaves the
// profile, opens it with what its last transaction left beside it taken in, and, as the user's
// process, writes no store in a program folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Processes.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/WriteAccess.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

namespace {

using namespace outlooktest;
namespace win = platform::win;
namespace fs = std::filesystem;

class StoreFile : public OutlookTest {
 protected:
  void TearDown() override {
    sim::SetElevated(true);
    OutlookTest::TearDown();
  }
  static std::string Companions(const std::string& path) {
    const std::string host = sim::Sandbox::HostPath(path);
    std::string found;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      if (fs::exists(host + suffix)) found += suffix;
    return found;
  }
  // The store of the profile at that position (its top folder).
  std::shared_ptr<ol::MAPIFolder> Store(int i) { return ns->Folders()->Item(i); }
};

TEST_F(StoreFile, AStoreOutOfTheProfileIsClosedAndItsFileMayThenBeReplaced) {
  win::CreateDirectoryTree("C:\\Data");
  ns->AddStore("C:\\Data\\other.pst");
  AddEntry(Store(2)->Folders()->Add("Other", ol::olFolderJournal), "kept elsewhere");
  ns->RemoveStore(Store(2));
  ns->AddStore("C:\\Data\\quorvel.pst");
  auto entries = Store(2)->Folders()->Add("Entries", ol::olFolderJournal);
  for (int i = 0; i < 20; ++i) AddEntry(entries, "entry " + std::to_string(i));
  ASSERT_NE(Companions("C:\\Data\\quorvel.pst"), "");
  // Its folder is still held by the add-in, as a program holds an object it got before.
  ns->RemoveStore(Store(2));
  EXPECT_EQ(Companions("C:\\Data\\quorvel.pst"), "");
  EXPECT_EQ(RaisedBy([&] { entries->Items()->Count(); }).number, ol::olerr::NotFound);
  // Replaced by another store, the file is that store alone.
  ASSERT_TRUE(win::CopyFile("C:\\Data\\other.pst", "C:\\Data\\quorvel.pst", false));
  ns->AddStore("C:\\Data\\quorvel.pst");
  EXPECT_EQ(Store(2)->Folders()->Count(), 2);  // Deleted Items and Other
  EXPECT_EQ(Subjects(*Store(2)->Folders()->Item("Other")->Items()), (std::vector<std::string>{"kept elsewhere"}));
  // Outlook's quit closes every store: nothing stays beside the files.
  entries.reset();
  ns.reset();
  app.reset();
  sim::outlook::QuitOutlook();
  EXPECT_EQ(Companions("C:\\Data\\quorvel.pst") + Companions("C:\\Data\\other.pst"), "");
  app = sim::outlook::StartOutlook();
  ns = app->GetNamespace("MAPI");
}

TEST_F(StoreFile, AStoreWhoseWriterWasKilledInsideATransactionOpensWithItsLastCommit) {
  const std::string path = "C:\\Users\\user\\Documents\\data.pst";
  ns->AddStore(path);
  auto entries = Store(2)->Folders()->Add("Entries", ol::olFolderJournal);
  for (int i = 0; i < 150; ++i) {
    auto item = entries->Items()->Add();
    item->SetSubject("entry");
    item->SetBody(std::string(1500, 'x'));
    item->Save();
  }
  entries.reset();
  ns->RemoveStore(Store(2));
  // A file in rollback-journal mode (as the shipped blank store is) whose writer was killed part
  // way through a transaction that had written changed pages into the file: its journal is hot.
  const std::string host = sim::Sandbox::HostPath(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(host.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sqlite3* w = nullptr;
    sqlite3_open(host.c_str(), &w);
    sqlite3_exec(w, "PRAGMA cache_size=2; BEGIN; UPDATE items SET subject = 'torn', body = zeroblob(1600);",
                 nullptr, nullptr, nullptr);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_NE(Companions(path).find("-journal"), std::string::npos);
  ns->AddStore(path);
  auto items = Store(2)->Folders()->Item("Entries")->Items();
  EXPECT_EQ(items->Count(), 150);
  EXPECT_EQ(items->Restrict("[Subject] = 'entry'")->Count(), 150);
  EXPECT_EQ(Companions(path).find("-journal"), std::string::npos);
}

TEST_F(StoreFile, TheUsersOutlookMakesNoStoreInAProgramFolderAndChangesNoneThere) {
  const std::string folder = "C:\\Program Files\\Nordavex\\Quorvel";
  ASSERT_TRUE(win::CreateDirectoryTree(folder));
  // Put there by the installer (elevated).
  ns->AddStore(folder + "\\shipped.pst");
  AddEntry(Store(2)->Folders()->Add("Entries", ol::olFolderJournal), "shipped");
  ns->RemoveStore(Store(2));
  const std::string before = win::ReadFile(folder + "\\shipped.pst");
  sim::SetElevated(false);
  const Raised made = RaisedBy([&] { ns->AddStore(folder + "\\new.pst"); });
  EXPECT_EQ(made.description, "The file " + folder + "\\new.pst could not be created.");
  EXPECT_FALSE(win::FileExists(folder + "\\new.pst"));
  EXPECT_EQ(ns->Folders()->Count(), 1);
  // A store there is shown and never changed.
  ns->AddStore(folder + "\\shipped.pst");
  auto entries = Store(2)->Folders()->Item("Entries");
  EXPECT_EQ(Subjects(*entries->Items()), (std::vector<std::string>{"shipped"}));
  const Raised saved = RaisedBy([&] { AddEntry(entries, "more"); });
  EXPECT_EQ(saved.description, "You don't have appropriate permission to perform this operation.");
  ns->RemoveStore(Store(2));
  EXPECT_EQ(Companions(folder + "\\shipped.pst"), "");
  EXPECT_EQ(win::ReadFile(folder + "\\shipped.pst"), before);
}

TEST_F(StoreFile, AStoreOpenedForReadingOnlyLeavesNothingBesideItsFile) {
  ASSERT_TRUE(win::CreateDirectoryTree("C:\\Data"));
  ns->AddStore("C:\\Data\\kept.pst");
  AddEntry(Store(2)->Folders()->Add("Entries", ol::olFolderJournal), "kept");
  ns->RemoveStore(Store(2));
  ASSERT_TRUE(win::SetFileAttributes("C:\\Data\\kept.pst", win::FILE_ATTRIBUTE_READONLY));
  ns->AddStore("C:\\Data\\kept.pst");
  EXPECT_EQ(Subjects(*Store(2)->Folders()->Item("Entries")->Items()), (std::vector<std::string>{"kept"}));
  ns->RemoveStore(Store(2));
  EXPECT_EQ(Companions("C:\\Data\\kept.pst"), "");
}

// A store is built beside its name under a temporary's name and then linked into place: what a
// process killed meanwhile left of it goes when a store is made or opened there, by a process
// that finds its maker gone; a running process's build stays, and so does every file a user
// could have named, those of the old names of builds included.
TEST_F(StoreFile, WhatAGoneProcessLeftOfAStoreItWasMakingGoesWhenTheStoreIsMadeOrOpened) {
  ASSERT_TRUE(win::CreateDirectoryTree("C:\\Data"));
  ns->AddStore("C:\\Data\\old.pst");
  ns->RemoveStore(Store(2));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = sim::TemporaryName(child, 1, 1);
  const std::string running = sim::TemporaryName(::getppid(), sim::HostProcessStart(::getppid()).value(), 1);
  const std::string folder = fs::path(sim::Sandbox::HostPath("C:\\Data\\old.pst")).parent_path().string();
  const std::string ended = std::to_string(child);
  for (const char* store : {"new.pst", "old.pst"}) {  // made by AddStore, and opened
    SCOPED_TRACE(store);
    const std::string name = store;
    const std::vector<std::string> removed = {gone, gone + "-wal", gone + "-shm", gone + "-journal"};
    const std::vector<std::string> kept = {running, running + "-wal", "~" + name + "." + ended + ".tmp",
                                           "~" + name + "." + ended + ".tmp-wal", "~" + name + "." + ended + ".txt",
                                           name + "." + ended + ".tmp"};
    for (const auto& file : removed) std::ofstream(folder + "/" + file) << "part of a store";
    for (const auto& file : kept) std::ofstream(folder + "/" + file) << "part of a store";
    ns->AddStore("C:\\Data\\" + name);
    ASSERT_EQ(ns->Folders()->Count(), 2);
    for (const auto& file : removed) EXPECT_FALSE(fs::exists(folder + "/" + file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(folder + "/" + file)) << file;
    ns->RemoveStore(Store(2));
    for (const auto& file : kept) fs::remove(folder + "/" + file);
  }
}

}  // namespace
