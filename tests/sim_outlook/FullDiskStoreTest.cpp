// On a full disk Outlook opens and reads its personal folders files, as reading needs no space,
// and refuses each change with "There is not enough space on the disk.", keeping the file as
// it was; a new file cannot be made.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/outlook/Profile.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

namespace {

using namespace outlooktest;
namespace win = platform::win;
namespace fs = std::filesystem;

constexpr const char* kNoSpace = "There is not enough space on the disk.";
constexpr const char* kPath = "C:\\Users\\user\\Documents\\quorvel.pst";
constexpr const char* kFirstStore = "C:\\Users\\user\\AppData\\Local\\Microsoft\\Outlook\\Outlook.pst";

// The files of a host folder by name, with their bytes.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[e.path().filename().string()] = bytes.str();
  }
  return files;
}

std::string Names(const std::map<std::string, std::string>& files) {
  std::string names;
  for (const auto& [name, bytes] : files) names += name + " ";
  return names;
}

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
  // Quits this process's Outlook, so that another process starts its own.
  void Quit() {
    ns.reset();
    app.reset();
    sim::outlook::QuitOutlook();
  }
  // `make` (which makes the store at `windowsPath`, reads it and closes it) in another process
  // on a disk below the host folder `diskDir` with amounts of room from none to more than it
  // needs: it either makes the store whole, or raises "not enough space" and leaves nothing in
  // the store's folder, neither at its name nor beside it. Then `again` makes or opens the store
  // in this process, with room, and `forget` removes it.
  void WalkTheRoomOf(const std::string& windowsPath, const std::string& diskDir, const std::function<void()>& make,
                     const std::function<void()>& again, const std::function<void()>& forget) {
    const std::string host = sim::Sandbox::HostPath(windowsPath);
    const std::string dir = host.substr(0, host.rfind('/'));
    const std::string name = host.substr(host.rfind('/') + 1);
    const std::vector<long long> rooms = RoomsMetBy(diskDir, make);
    forget();
    int made = 0, refused = 0;
    for (const long long room : rooms) {
      SCOPED_TRACE("room: " + std::to_string(room));
      OnAHostDiskWithRoom(diskDir, room, [&] {
        const Raised raised = RaisedBy(make);
        if (raised.number != 0) {
          EXPECT_EQ(raised.number, ol::olerr::NotEnoughDisk);
          EXPECT_EQ(raised.description, kNoSpace);
        }
        EXPECT_EQ(fs::exists(host), raised.number == 0);
      });
      const auto files = FilesIn(dir);
      EXPECT_TRUE(files.empty() || (files.size() == 1 && files.count(name))) << Names(files);
      ++(files.empty() ? refused : made);
      again();
      forget();
    }
    EXPECT_GT(made, 0);
    EXPECT_GT(refused, 0);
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

// On a host disk with a little room, less than a new store needs, the store is made whole or not
// at all: closing its connection would move the store's log into its file, but the disk stops
// that part way, and the name would take a file without its content. Outlook then says that the
// disk is full, leaves no file of it behind, and makes the store once there is room.
TEST_F(FullDiskStore, OnAHostDiskWithLittleRoomANewStoreIsWholeOrNotMade) {
  Quit();
  const std::string host = sim::Sandbox::HostPath(kPath);
  WalkTheRoomOf(
      kPath, host.substr(0, host.rfind('/')),
      [&] {
        auto outlook = sim::outlook::StartOutlook()->GetNamespace("MAPI");
        outlook->AddStore(kPath);
        EXPECT_EQ(outlook->Folders()->Item(2)->Folders()->Item(1)->Name(), "Deleted Items");
        outlook->RemoveStore(outlook->Folders()->Item(2));
        sim::outlook::QuitOutlook();
      },
      [&] {
        Restart();
        ns->AddStore(kPath);
        AddEntry(Store(2)->Folders()->Item("Deleted Items"), "saved");
        ns->RemoveStore(Store(2));
        Quit();
      },
      [&] { fs::remove(host); });
}

// The same for Outlook's first start, which makes the profile's store: a start on a disk without
// room for it says so, and the next start with room makes it.
TEST_F(FullDiskStore, OnAHostDiskWithLittleRoomOutlooksFirstStartMakesItsWholeStoreOrNone) {
  const auto forget = [&] {
    Quit();
    fs::remove(sim::Sandbox::HostPath(kFirstStore));
    win::RegDeleteTree(win::Hive::CurrentUser, sim::outlook::profile::kProfilesKey);
  };
  forget();
  WalkTheRoomOf(
      kFirstStore, root() + "/c",
      [&] {
        auto outlook = sim::outlook::StartOutlook()->GetNamespace("MAPI");
        EXPECT_EQ(outlook->GetDefaultFolder(ol::olFolderInbox)->Name(), "Inbox");
        sim::outlook::QuitOutlook();
      },
      [&] {
        Restart();
        EXPECT_EQ(ns->GetDefaultFolder(ol::olFolderInbox)->Name(), "Inbox");
        AddEntry(ns->GetDefaultFolder(ol::olFolderJournal), "saved");
      },
      forget);
}

// On a copy-on-write disk every write needs room, over the bytes a file has too. A store that is
// written before it can be read (one not in WAL mode yet, which opening puts in it, or one whose
// save in rollback mode was killed, with the journal of the pages it changed beside it) then
// says that the disk is full, never that the file is damaged, and opens with its items once
// there is room.
TEST_F(FullDiskStore, OnACopyOnWriteDiskAStoreWrittenToBeReadSaysTheDiskIsFull) {
  StoreWithEntries(3);
  Quit();
  const std::string host = sim::Sandbox::HostPath(kPath);
  const std::string dir = host.substr(0, host.rfind('/'));
  const auto sql = [](const std::string& path, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  sql(host, "PRAGMA journal_mode=DELETE");
  const auto notInWalMode = FilesIn(dir);
  // A save whose changed pages went into the file before it was killed: its file and journal
  // as they stood then, taken from a copy whose connection is still in the transaction.
  const std::string copy = dir + "/saving.pst";
  fs::copy_file(host, copy);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA cache_size=1; BEGIN; UPDATE items SET subject = subject || '!';"
                         "CREATE TABLE pad(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1"
                         " FROM n WHERE i < 100) INSERT INTO pad SELECT randomblob(1000) FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::map<std::string, std::string> killedSave = FilesIn(dir);
  sqlite3_close(db);  // rolls the transaction back
  ASSERT_TRUE(killedSave.count("saving.pst-journal"));
  killedSave = {{"quorvel.pst", killedSave["saving.pst"]}, {"quorvel.pst-journal", killedSave["saving.pst-journal"]}};
  fs::remove(copy);

  for (const auto& [state, files] : {std::pair{"not in WAL mode", notInWalMode}, std::pair{"a killed save", killedSave}}) {
    SCOPED_TRACE(state);
    int refused = 0;  // rooms where the journal stays: the open could not write
    for (long room = 0; room <= 16384; room += 2048) {
      SCOPED_TRACE("room: " + std::to_string(room));
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (const auto& [name, bytes] : files) std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
      OnAHostDiskWithRoom(
          dir, room,
          [&] {
            auto outlook = sim::outlook::StartOutlook()->GetNamespace("MAPI");
            const Raised raised = RaisedBy([&] {
              outlook->AddStore(kPath);
              auto entries = outlook->Folders()->Item(2)->Folders()->Item("Entries");
              EXPECT_EQ(Subjects(*entries->Items()), (std::vector<std::string>{"entry 0", "entry 1", "entry 2"}));
            });
            EXPECT_TRUE(raised.number == 0 || raised.number == ol::olerr::NotEnoughDisk) << raised.description;
            if (raised.number != 0) {
              EXPECT_EQ(raised.description, kNoSpace);
            }
            sim::outlook::QuitOutlook();
          },
          true);
      refused += fs::exists(host + "-journal");
      Restart();
      ns->AddStore(kPath);
      EXPECT_EQ(Subjects(*Store(2)->Folders()->Item("Entries")->Items()),
                (std::vector<std::string>{"entry 0", "entry 1", "entry 2"}));
      Quit();
    }
    EXPECT_GT(refused, 0);
  }
}


}  // namespace
