// On a full disk Outlook opens and reads its personal folders files, as reading needs no space,
// and refuses each change with "There is not enough space on the disk.", keeping the file as
// it was; a new file cannot be made.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

namespace {

using namespace outlooktest;
namespace win = platform::win;
namespace fs = std::filesystem;

constexpr const char* kNoSpace = "There is not enough space on the disk.";
constexpr const char* kPath = "C:\\Users\\user\\Documents\\quorvel.pst";

class FullDiskStore : public OutlookTest {
 protected:
  void TearDown() override {
    sim::Sandbox::SetDiskFull(false);
    OutlookTest::TearDown();
  }
  std::shared_ptr<ol::MAPIFolder> Store(int i) { return ns->Folders()->Item(i); }
  // A store of the profile holding `count` entries, closed again.
  void StoreWithEntries(int count) {
    ns->AddStore(kPath);
    auto entries = Store(2)->Folders()->Add("Entries", ol::olFolderJournal);
    for (int i = 0; i < count; ++i) AddEntry(entries, "entry " + std::to_string(i));
    ns->RemoveStore(Store(2));
  }
};

TEST_F(FullDiskStore, AnIntactStoreOpensAndIsReadButTakesNoChange) {
  StoreWithEntries(3);
  // A file that lacks the planner's statistics (Outlook adds them when it may write).
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(sim::Sandbox::HostPath(kPath).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE sqlite_stat1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string before = win::ReadFile(kPath);
  sim::Sandbox::SetDiskFull(true);
  ns->AddStore(kPath);
  auto entries = Store(2)->Folders()->Item("Entries");
  EXPECT_EQ(Subjects(*entries->Items()), (std::vector<std::string>{"entry 0", "entry 1", "entry 2"}));
  EXPECT_EQ(entries->Items()->Restrict("[Subject] = 'entry 1'")->Count(), 1);
  // Each kind of change is refused with the disk's words.
  const Raised saved = RaisedBy([&] { AddEntry(entries, "new"); });
  EXPECT_EQ(saved.number, ol::olerr::NotEnoughDisk);
  EXPECT_EQ(saved.description, kNoSpace);
  EXPECT_EQ(RaisedBy([&] { Store(2)->Folders()->Add("More", ol::olFolderJournal); }).description, kNoSpace);
  EXPECT_EQ(RaisedBy([&] { entries->Items()->Item(1)->Delete(); }).description, kNoSpace);
  EXPECT_EQ(entries->Items()->Count(), 3);
  ns->RemoveStore(Store(2));
  EXPECT_EQ(win::ReadFile(kPath), before);
  // Once the disk has space again, the same store takes changes.
  sim::Sandbox::SetDiskFull(false);
  ns->AddStore(kPath);
  AddEntry(Store(2)->Folders()->Item("Entries"), "new");
  EXPECT_EQ(Store(2)->Folders()->Item("Entries")->Items()->Count(), 4);
}

TEST_F(FullDiskStore, OutlookStartsWithItsProfileOnAFullDisk) {
  StoreWithEntries(2);
  ns->AddStore(kPath);
  sim::Sandbox::SetDiskFull(true);
  Restart();
  ASSERT_EQ(ns->Folders()->Count(), 2);
  EXPECT_EQ(Store(2)->Folders()->Item("Entries")->Items()->Count(), 2);
  EXPECT_EQ(Root()->Folders()->Item("Inbox")->Items()->Count(), 0);
}

TEST_F(FullDiskStore, NoStoreIsMadeOnAFullDisk) {
  sim::Sandbox::SetDiskFull(true);
  const Raised made = RaisedBy([&] { ns->AddStore(kPath); });
  EXPECT_EQ(made.number, ol::olerr::NotEnoughDisk);
  EXPECT_EQ(made.description, kNoSpace);
  EXPECT_EQ(ns->Folders()->Count(), 1);
  // Nothing of it is left, under its name or the one it was built under.
  EXPECT_TRUE(fs::is_empty(sim::Sandbox::HostPath("C:\\Users\\user\\Documents")));
  sim::Sandbox::SetDiskFull(false);
  ns->AddStore(kPath);
  EXPECT_EQ(ns->Folders()->Count(), 2);
}

// The same when the host's file system itself has no room (ENOSPC), full from the start or
// filling halfway, where SQLite cannot make or size the index of the store's log beside it: the
// store opens and is read, each change says that the disk is full, and once it leaves the profile
// the file is as it was, with nothing beside it.
TEST_F(FullDiskStore, OnAFullHostDiskAnIntactStoreOpensAndIsReadButTakesNoChange) {
  StoreWithEntries(3);
  const std::string before = win::ReadFile(kPath);
  const std::string host = sim::Sandbox::HostPath(kPath);
  for (const long allowedWrites : {0L, 1L, 5L, 9L, 40L}) {
    SCOPED_TRACE("writes allowed: " + std::to_string(allowedWrites));
    ns.reset();
    app.reset();
    sim::outlook::QuitOutlook();
    OnAFullHostDisk(
        sim::Sandbox::HostPath("C:\\Users\\user\\Documents"),
        [&] {
          auto outlook = sim::outlook::StartOutlook()->GetNamespace("MAPI");
          outlook->AddStore(kPath);
          ASSERT_EQ(outlook->Folders()->Count(), 2);
          auto entries = outlook->Folders()->Item(2)->Folders()->Item("Entries");
          EXPECT_EQ(Subjects(*entries->Items()), (std::vector<std::string>{"entry 0", "entry 1", "entry 2"}));
          const Raised saved = RaisedBy([&] { AddEntry(entries, "new"); });
          EXPECT_EQ(saved.number, ol::olerr::NotEnoughDisk);
          EXPECT_EQ(saved.description, kNoSpace);
          EXPECT_EQ(entries->Items()->Count(), 3);
          outlook->RemoveStore(outlook->Folders()->Item(2));
          sim::outlook::QuitOutlook();
        },
        allowedWrites);
    Restart();
    EXPECT_EQ(win::ReadFile(kPath), before);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(host + suffix)) << suffix;
  }
}

}  // namespace
