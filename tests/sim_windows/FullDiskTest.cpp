// A full drive C: refuses what needs space on it as Windows does, and nothing else: a copy or
// a write of bytes fails (ERROR_DISK_FULL, VB's 61 "Disk full") and leaves no part of itself,
// while an empty file, a folder, a rename, a deletion or attributes need no space and work.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/ComError.h"
#include "platform/FileStream.h"
#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_windows/ErrorOf.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
using simtest::ErrorOf;

namespace {

namespace fs = std::filesystem;

constexpr const char* kDocs = "C:\\Users\\user\\Documents\\";

std::string Doc(const std::string& name) { return kDocs + name; }

// What a call did: 0 when it succeeded, else GetLastError's code for a call that returns false
// or the VB error number it raised.
using Call = std::function<bool()>;
long Outcome(const Call& call) {
  bool ok = false;
  if (const int32_t vb = ErrorOf([&] { ok = call(); })) return vb;
  return ok ? 0 : GetLastError();
}

class FullDiskTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    Files();
  }
  // The documents folder holds data.txt "data", empty.txt "", old.txt "old" and a folder.
  void Files() {
    for (const auto& e : fs::directory_iterator(host(kDocs))) ASSERT_EQ(ShFileOperationDelete(Doc(e.path().filename())), 0);
    WriteFile(Doc("data.txt"), "data");
    WriteFile(Doc("empty.txt"), "");
    WriteFile(Doc("old.txt"), "old");
    ASSERT_TRUE(CreateDirectory(Doc("folder")));
  }
};

TEST_F(FullDiskTest, EachFileOperationIsRefusedOnlyWhenItNeedsSpace) {
  constexpr long kDiskFull = platform::errnum::DiskFull;
  struct Case {
    const char* what;
    Call call;
    long outcome;        // 0: done
    const char* target;  // the name the call wrote to
    const char* holds;   // what it holds afterwards (nullptr: no file)
  };
  const Case cases[] = {
      {"copy to a new name", [] { return CopyFile(Doc("data.txt"), Doc("copy.txt"), true); }, ERROR_DISK_FULL,
       "copy.txt", nullptr},
      // Windows' copy opens its target afresh, and deletes it when the bytes find no space.
      {"copy over a file", [] { return CopyFile(Doc("data.txt"), Doc("old.txt"), false); }, ERROR_DISK_FULL, "old.txt",
       nullptr},
      // The file it replaces frees its space first: a copy no larger than it fits.
      {"copy over a larger file", [] { return CopyFile(Doc("old.txt"), Doc("data.txt"), false); }, 0, "data.txt", "old"},
      {"copy an empty file", [] { return CopyFile(Doc("empty.txt"), Doc("copy.txt"), true); }, 0, "copy.txt", ""},
      {"write a file", [] { WriteFile(Doc("old.txt"), "new"); return true; }, kDiskFull, "old.txt", "old"},
      {"write a new file", [] { WriteFile(Doc("new.txt"), "new"); return true; }, kDiskFull, "new.txt", nullptr},
      {"write an empty file", [] { WriteFile(Doc("new.txt"), ""); return true; }, 0, "new.txt", ""},
      {"append to a file", [] { AppendFile(Doc("old.txt"), "er"); return true; }, kDiskFull, "old.txt", "old"},
      {"open a stream for writing", [] { OpenFileStream(Doc("new.txt"), FileMode::Output)->Close(); return true; }, 0,
       "new.txt", ""},
      {"write to a stream", [] { OpenFileStream(Doc("old.txt"), FileMode::Append)->Write("er"); return true; },
       kDiskFull, "old.txt", "old"},
      {"read a file", [] { return ReadFile(Doc("old.txt")) == "old"; }, 0, "old.txt", "old"},
      {"make a folder", [] { return CreateDirectory(Doc("new")); }, 0, "new", nullptr},
      {"make a tree", [] { return CreateDirectoryTree(Doc("a\\b")); }, 0, "a\\b", nullptr},
      {"remove a folder", [] { return RemoveDirectory(Doc("folder")); }, 0, "folder", nullptr},
      {"move a file", [] { return MoveFile(Doc("old.txt"), Doc("new.txt")); }, 0, "new.txt", "old"},
      {"move a file over another", [] { return MoveFileEx(Doc("data.txt"), Doc("old.txt"), MOVEFILE_REPLACE_EXISTING); },
       0, "old.txt", "data"},
      {"delete a file", [] { return DeleteFile(Doc("old.txt")); }, 0, "old.txt", nullptr},
      {"set attributes", [] { return SetFileAttributes(Doc("old.txt"), FILE_ATTRIBUTE_HIDDEN); }, 0, "old.txt", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files();
    sim::Sandbox::SetDiskFull(true);
    ASSERT_TRUE(sim::Sandbox::DiskFull());
    EXPECT_EQ(Outcome(c.call), c.outcome);
    sim::Sandbox::SetDiskFull(false);
    if (c.holds) {
      EXPECT_EQ(ReadFile(Doc(c.target)), c.holds);
    } else {
      EXPECT_FALSE(FileExists(Doc(c.target)));
    }
    // No part-written file is left under another name either.
    for (const auto& e : fs::directory_iterator(host(kDocs)))
      EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << e.path();
  }
}

TEST_F(FullDiskTest, AFreedDiskTakesWritesAgain) {
  sim::Sandbox::SetDiskFull(true);
  EXPECT_FALSE(CopyFile(Doc("data.txt"), Doc("copy.txt"), true));
  EXPECT_EQ(ErrorOf([] { AppendFile(Doc("old.txt"), "er"); }), platform::errnum::DiskFull);
  sim::Sandbox::SetDiskFull(false);
  EXPECT_FALSE(sim::Sandbox::DiskFull());
  EXPECT_TRUE(CopyFile(Doc("data.txt"), Doc("copy.txt"), true));
  EXPECT_EQ(ReadFile(Doc("copy.txt")), "data");
  AppendFile(Doc("old.txt"), "er");
  EXPECT_EQ(ReadFile(Doc("old.txt")), "older");
}

// A database on the drive takes no write while the disk is full (SQLite's disk-full error), is
// still read, and takes writes again once the disk is freed; the machine's own database, which
// is not on the drive, keeps working.
TEST_F(FullDiskTest, ADatabaseOnTheDriveIsReadButNotWritten) {
  const std::string file = host(Doc("base.db"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(v); INSERT INTO t VALUES(1)", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sim::Sandbox::SetDiskFull(true);
  EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES(2)", nullptr, nullptr, nullptr), SQLITE_FULL);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  sqlite3_finalize(s);
  // The registry is no file of the drive.
  sim::Sandbox::SetAdministrator(false);
  EXPECT_FALSE(sim::Sandbox::IsAdministrator());
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES(2)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// The setting is the machine's: another process sees it (after the short while in which a
// process keeps what it read of the machine).
TEST_F(FullDiskTest, AnotherProcessSeesTheDiskFull) {
  ASSERT_TRUE(InAnotherProcess([] { EXPECT_TRUE(CopyFile(Doc("data.txt"), Doc("first.txt"), true)); },
                               [] { sim::Sandbox::SetDiskFull(true); }));
  std::this_thread::sleep_for(sim::Machine::kRecheckInterval * 2);
  EXPECT_FALSE(CopyFile(Doc("data.txt"), Doc("second.txt"), true));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
}

}  // namespace
