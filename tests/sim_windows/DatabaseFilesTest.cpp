// A database file of the machine (a ".pst", an ".mdb") is one file to the disk's file operations,
// as on Windows, although SQLite keeps a log or a journal beside it: a copy holds every change
// committed before its writer was killed, a file put at a name never takes up the log another
// file left there, and a deleted file leaves nothing of itself behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/ComError.h"
#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_windows/ErrorOf.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
using simtest::ErrorOf;

namespace {

namespace fs = std::filesystem;

constexpr const char* kData = "C:\\Users\\user\\Documents";

// How the writer ends.
enum class End {
  AfterCommits,           // killed after its commits, which stay in the write-ahead log
  InsideATransaction,     // rollback journal: killed part way through a transaction that spilled
                          // changed pages into the file, so that the journal is hot
};

// A child process that makes the database (when missing) with `rows` rows of `tag`, one commit
// each, and is killed with SIGKILL as `end` says.
void KilledWriter(const std::string& host, int rows, const std::string& tag, End end) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(host.c_str(), &db) != SQLITE_OK) ::_exit(2);
    const char* setup = end == End::AfterCommits
                            ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                            : "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2;";
    sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS t(tag TEXT, filler TEXT)", nullptr, nullptr, nullptr);
    for (int i = 0; i < rows; ++i) {
      const std::string insert = "INSERT INTO t VALUES('" + tag + "', zeroblob(900))";
      if (sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
    }
    if (end == End::InsideATransaction) {
      sqlite3_exec(db, "BEGIN; UPDATE t SET tag = 'torn', filler = zeroblob(950);", nullptr, nullptr, nullptr);
    }
    ::kill(::getpid(), SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with " << WEXITSTATUS(status);
}

// A database of `rows` rows of `tag`, closed: one file.
void ClosedDatabase(const std::string& host, int rows, const std::string& tag) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(host.c_str(), &db), SQLITE_OK);
  std::string sql = "CREATE TABLE t(tag TEXT, filler TEXT);";
  for (int i = 0; i < rows; ++i) sql += "INSERT INTO t VALUES('" + tag + "', '');";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// "n tag" for each tag of the rows, or SQLite's error; the integrity check's answer when it finds a fault.
std::string Rows(const std::string& host) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out = "cannot open";
  } else {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*), tag FROM t GROUP BY tag ORDER BY tag", -1, &s, nullptr) != SQLITE_OK) {
      out = sqlite3_errmsg(db);
    } else {
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        out += (out.empty() ? "" : ", ") + std::to_string(sqlite3_column_int(s, 0)) + " " +
               reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      if (rc != SQLITE_DONE) out = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) != "ok")
      out = "integrity: " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

class DatabaseFilesTest : public testsupport::SandboxTest {
 public:
  std::string Path(const std::string& name) const { return std::string(kData) + "\\" + name; }
  std::string Host(const std::string& name) const { return host(Path(name)); }
  // The file is neither copied, moved nor deleted: each says that the disk is full.
  void ExpectCopyMoveAndDeleteNeedRoom(const std::string& name) const {
    EXPECT_FALSE(CopyFile(Path(name), Path("copy.pst"), true));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(MoveFile(Path(name), Path("moved.pst")));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(DeleteFile(Path(name)));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  }
  // The companions beside a file, by suffix.
  std::string Companions(const std::string& name) const {
    std::string found;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      if (fs::exists(Host(name) + suffix)) found += suffix;
    return found;
  }
};

TEST_F(DatabaseFilesTest, ACopyHoldsEveryChangeCommittedBeforeTheWriterWasKilled) {
  KilledWriter(Host("a.pst"), 40, "saved", End::AfterCommits);
  ASSERT_NE(Companions("a.pst"), "") << "the writer's log stays beside the file";
  ASSERT_TRUE(CopyFile(Path("a.pst"), Path("copy.pst"), true));
  EXPECT_EQ(Companions("copy.pst"), "");
  EXPECT_EQ(Rows(Host("copy.pst")), "40 saved");
  // The source is one file now too, and unchanged in what it holds.
  EXPECT_EQ(Companions("a.pst"), "");
  EXPECT_EQ(Rows(Host("a.pst")), "40 saved");
}

TEST_F(DatabaseFilesTest, ACopyOfAFileKilledInsideATransactionHoldsItsLastCommit) {
  KilledWriter(Host("a.pst"), 300, "saved", End::InsideATransaction);
  ASSERT_NE(Companions("a.pst").find("-journal"), std::string::npos);
  ASSERT_TRUE(CopyFile(Path("a.pst"), Path("copy.pst"), false));
  EXPECT_EQ(Rows(Host("copy.pst")), "300 saved");
  EXPECT_EQ(Companions("copy.pst"), "");
}

TEST_F(DatabaseFilesTest, AFilePutAtANameNeverTakesUpTheLogOfTheFileThatWasThere) {
  // Each way of putting a file at a name where a killed writer's file and log are.
  const struct {
    const char* how;
    std::function<void(DatabaseFilesTest&)> put;
  } cases[] = {
      {"copy over it", [](DatabaseFilesTest& t) { EXPECT_TRUE(CopyFile(t.Path("new.pst"), t.Path("a.pst"), false)); }},
      {"delete, then copy",
       [](DatabaseFilesTest& t) {
         EXPECT_TRUE(DeleteFile(t.Path("a.pst")));
         EXPECT_EQ(t.Companions("a.pst"), "");
         EXPECT_TRUE(CopyFile(t.Path("new.pst"), t.Path("a.pst"), true));
       }},
      {"delete, then move",
       [](DatabaseFilesTest& t) {
         EXPECT_TRUE(DeleteFile(t.Path("a.pst")));
         EXPECT_TRUE(MoveFile(t.Path("new.pst"), t.Path("a.pst")));
       }},
      {"a log left without its file (deleted outside), then move",
       [](DatabaseFilesTest& t) {
         fs::remove(t.Host("a.pst"));
         EXPECT_TRUE(MoveFile(t.Path("new.pst"), t.Path("a.pst")));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ClosedDatabase(Host("new.pst"), 3, "new");
    KilledWriter(Host("a.pst"), 25, "old", End::AfterCommits);
    ASSERT_NE(Companions("a.pst"), "");
    c.put(*this);
    EXPECT_EQ(Companions("a.pst"), "");
    EXPECT_EQ(Rows(Host("a.pst")), "3 new");
    fs::remove(Host("a.pst"));
    fs::remove(Host("new.pst"));
  }
}

TEST_F(DatabaseFilesTest, WritingTextAtADatabasesNameLeavesNoneOfItsLog) {
  KilledWriter(Host("a.pst"), 5, "old", End::AfterCommits);
  WriteFile(Path("a.pst"), "text");
  EXPECT_EQ(ReadFile(Path("a.pst")), "text");
  EXPECT_EQ(Companions("a.pst"), "");
}

TEST_F(DatabaseFilesTest, AMovedFileTakesItsCommittedChangesAlong) {
  KilledWriter(Host("a.pst"), 12, "saved", End::AfterCommits);
  ASSERT_TRUE(MoveFile(Path("a.pst"), Path("b.pst")));
  EXPECT_EQ(Companions("a.pst") + Companions("b.pst"), "");
  EXPECT_EQ(Rows(Host("b.pst")), "12 saved");
}

TEST_F(DatabaseFilesTest, AFileThatAnotherConnectionWritesIsNotReplacedNorDeleted) {
  KilledWriter(Host("a.pst"), 4, "saved", End::AfterCommits);
  KilledWriter(Host("b.pst"), 2, "other", End::AfterCommits);
  // A connection that keeps the file open in the middle of a transaction, as a program does
  // that has it open.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Host("a.pst").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO t VALUES('pending', '')", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_FALSE(CopyFile(Path("b.pst"), Path("a.pst"), false));
  EXPECT_EQ(GetLastError(), 32);  // ERROR_SHARING_VIOLATION
  EXPECT_FALSE(DeleteFile(Path("a.pst")));
  EXPECT_EQ(GetLastError(), 32);
  EXPECT_FALSE(MoveFile(Path("a.pst"), Path("c.pst")));
  EXPECT_EQ(GetLastError(), 32);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // Open but idle: a copy of it holds every commit.
  ASSERT_TRUE(CopyFile(Path("a.pst"), Path("copy.pst"), false));
  EXPECT_EQ(Rows(Host("copy.pst")), "1 pending, 4 saved");
  sqlite3_close(db);
  EXPECT_EQ(Rows(Host("a.pst")), "1 pending, 4 saved");
}

TEST_F(DatabaseFilesTest, AFileNamedLikeACompanionThatIsNoneIsLeftAlone) {
  KilledWriter(Host("a.pst"), 1, "old", End::AfterCommits);
  ASSERT_TRUE(DeleteFile(Path("a.pst")));
  // A user's file named after another file, with what SQLite would not have written there: no
  // signature, or none but an empty file or a zeroed journal header (which SQLite ignores).
  const struct {
    const char* companion;
    std::string bytes;
  } cases[] = {
      {"notes-wal", "the user's own file"},
      {"notes-wal", ""},
      {"notes-shm", ""},
      {"notes-journal", ""},
      {"notes-journal", std::string(8, '\0') + "a diary of 31 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.companion) + " of " + std::to_string(c.bytes.size()) + " bytes");
    WriteFile(Path("notes"), "notes");
    WriteFile(Path(c.companion), c.bytes);
    EXPECT_EQ(ReadFile(Path("notes")), "notes");
    ASSERT_TRUE(fs::exists(Host(c.companion))) << "reading the file removed it";
    ASSERT_TRUE(CopyFile(Path("notes"), Path("notes.bak"), false));
    ASSERT_TRUE(DeleteFile(Path("notes")));
    ASSERT_TRUE(CopyFile(Path("notes.bak"), Path("notes"), true));
    ASSERT_TRUE(fs::exists(Host(c.companion)));
    EXPECT_EQ(ReadFile(Path(c.companion)), c.bytes);
    ASSERT_TRUE(DeleteFile(Path(c.companion)));
  }
}

TEST_F(DatabaseFilesTest, AnEmptyJournalBesideALoggedDatabaseGoesWithIt) {
  // SQLite ignores an empty journal (it is no transaction's) beside a database in WAL mode.
  ClosedDatabase(Host("a.pst"), 2, "saved");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Host("a.pst").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  WriteFile(Path("a.pst-journal"), "");
  EXPECT_EQ(Rows(Host("a.pst")), "2 saved");
  ASSERT_TRUE(CopyFile(Path("a.pst"), Path("b.pst"), false));
  EXPECT_EQ(Companions("a.pst"), "");
  WriteFile(Path("b.pst-journal"), "");
  EXPECT_TRUE(DeleteFile(Path("b.pst"))) << GetLastError();
  EXPECT_EQ(Companions("b.pst"), "");
}

}  // namespace

namespace {

// On a full disk the last saves left beside a file cannot go into it: the file is neither
// copied, moved nor deleted without them (ERROR_DISK_FULL), and they stay beside it, never
// taken for leftovers, until the disk has room.
TEST_F(DatabaseFilesTest, OnAFullDiskTheLastSavesBesideAFileStayUntilThereIsRoom) {
  for (const End end : {End::AfterCommits, End::InsideATransaction}) {
    SCOPED_TRACE(end == End::AfterCommits ? "log" : "journal");
    KilledWriter(Host("a.pst"), 30, "saved", end);
    const std::string beside = Companions("a.pst");
    ASSERT_NE(beside, "");
    sim::Sandbox::SetDiskFull(true);
    ExpectCopyMoveAndDeleteNeedRoom("a.pst");
    EXPECT_EQ(Companions("a.pst"), beside);
    sim::Sandbox::SetDiskFull(false);
    ASSERT_TRUE(CopyFile(Path("a.pst"), Path("copy.pst"), true));
    EXPECT_EQ(Rows(Host("copy.pst")), "30 saved");
    EXPECT_TRUE(DeleteFile(Path("a.pst")));
    EXPECT_TRUE(DeleteFile(Path("copy.pst")));
  }
}

// The same when the host's file system has no room (ENOSPC), where not even the log's index can be
// made: the saves in the log are the file's, never taken for leftovers, and each file operation that
// would need them in the file says that the disk is full.
TEST_F(DatabaseFilesTest, OnAFullHostDiskTheLastSavesBesideAFileStayToo) {
  KilledWriter(Host("a.pst"), 30, "saved", End::AfterCommits);
  const std::string beside = Companions("a.pst");
  ASSERT_NE(beside.find("-wal"), std::string::npos);
  OnAFullHostDisk(root() + "/c", [&] {
    ExpectCopyMoveAndDeleteNeedRoom("a.pst");
    EXPECT_EQ(ErrorOf([&] { ReadFile(Path("a.pst")); }), platform::errnum::DiskFull);
  });
  EXPECT_EQ(Companions("a.pst"), beside);
  ASSERT_TRUE(CopyFile(Path("a.pst"), Path("copy.pst"), true));
  EXPECT_EQ(Rows(Host("copy.pst")), "30 saved");
}

}  // namespace
