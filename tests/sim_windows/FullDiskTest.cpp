// A full drive C: refuses what needs space on it as Windows does, and nothing else: a copy or
// a write of bytes fails (ERROR_DISK_FULL, VB's 61 "Disk full") and leaves no part of itself,
// while an empty file, a folder, a rename, a deletion or attributes need no space and work.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/ComError.h"
#include "platform/FileStream.h"
#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/SqliteDb.h"
#include "sim/windows/WritePoints.h"
#include "tests/sim_windows/ErrorOf.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
using simtest::ErrorOf;

namespace {

namespace fs = std::filesystem;

constexpr const char* kDocs = "C:\\Users\\user\\Documents\\";

std::string Doc(const std::string& name) { return kDocs + name; }

// SQLite's unix VFS reads a file with these system calls; those of FailReads fail with EIO for
// the descriptor `failingFd`.
int failingFd = -1;
sqlite3_syscall_ptr realPread = nullptr, realPread64 = nullptr, realRead = nullptr;
ssize_t FailingPread(int fd, void* buffer, size_t n, off_t offset) {
  if (fd == failingFd) return errno = EIO, -1;
  return reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(realPread)(fd, buffer, n, offset);
}
ssize_t FailingPread64(int fd, void* buffer, size_t n, off64_t offset) {
  if (fd == failingFd) return errno = EIO, -1;
  return reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(realPread64)(fd, buffer, n, offset);
}
ssize_t FailingRead(int fd, void* buffer, size_t n) {
  if (fd == failingFd) return errno = EIO, -1;
  return reinterpret_cast<ssize_t (*)(int, void*, size_t)>(realRead)(fd, buffer, n);
}
// Gives SQLite's unix VFS the failing reads, or its own again; false when it has none to change.
bool FailReads(bool fail) {
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall) return false;
  const struct {
    const char* name;
    sqlite3_syscall_ptr* real;
    sqlite3_syscall_ptr failing;
  } calls[] = {
      {"pread", &realPread, reinterpret_cast<sqlite3_syscall_ptr>(FailingPread)},
      {"pread64", &realPread64, reinterpret_cast<sqlite3_syscall_ptr>(FailingPread64)},
      {"read", &realRead, reinterpret_cast<sqlite3_syscall_ptr>(FailingRead)},
  };
  for (const auto& c : calls) {
    if (fail) *c.real = vfs->xGetSystemCall(vfs, c.name);
    if (*c.real && vfs->xSetSystemCall(vfs, c.name, fail ? c.failing : nullptr) != SQLITE_OK) return false;
  }
  return true;
}

// The descriptor of this process that has the host file open, or -1.
int HostFdOf(const std::string& hostPath) {
  const fs::path file = fs::canonical(hostPath);
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) == file) return std::stoi(e.path().filename().string());
  }
  return -1;
}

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
  // No part-written file is left under another name.
  void ExpectNoPartFileElsewhere() {
    for (const auto& e : fs::directory_iterator(host(kDocs)))
      EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << e.path();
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
    ExpectNoPartFileElsewhere();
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

// ---- A host disk with a little room left, as the host's file system gives it ----

// The platform behaviour the tests below rely on: the write that crosses the room is written in
// part (a short count), the next one is refused with ENOSPC, whichever call writes; bytes written
// over a file's own need no room, unless the file system copies on write.
TEST_F(FullDiskTest, AHostDiskWithRoomTakesTheCrossingWriteInPartThenNoMore) {
  const std::string dir = root() + "/room";
  fs::create_directory(dir);
  { std::ofstream(dir + "/source") << "0123456789"; }
  { std::ofstream(dir + "/old") << "old"; }
  using Writer = std::function<ssize_t(int out, int in)>;  // writes the 10 bytes of the source
  const struct {
    const char* call;
    Writer write;
  } writers[] = {
      {"write", [](int out, int) { return ::write(out, "0123456789", 10); }},
      {"sendfile", [](int out, int in) { off_t at = 0; return ::sendfile(out, in, &at, 10); }},
      {"copy_file_range",
       [](int out, int in) { off64_t at = 0; return ::copy_file_range(in, &at, out, nullptr, 10, 0); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.call);
    fs::remove(dir + "/new");
    EXPECT_TRUE(OnAHostDiskWithRoom(dir, 6, [&] {
      const int in = ::open((dir + "/source").c_str(), O_RDONLY);
      const int out = ::open((dir + "/new").c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(in, 0);
      ASSERT_GE(out, 0);
      EXPECT_EQ(w.write(out, in), 6);
      errno = 0;
      EXPECT_EQ(w.write(out, in), -1);
      EXPECT_EQ(errno, ENOSPC);
      ::close(in);
      ::close(out);
    }));
    EXPECT_EQ(slurp(dir + "/new"), "012345");
  }
  for (const bool copyOnWrite : {false, true}) {
    SCOPED_TRACE(copyOnWrite ? "copy on write" : "in place");
    EXPECT_TRUE(OnAHostDiskWithRoom(
        dir, 0,
        [&] {
          const int fd = ::open((dir + "/old").c_str(), O_WRONLY);
          ASSERT_GE(fd, 0);
          errno = 0;
          EXPECT_EQ(::pwrite(fd, "new", 3, 0), copyOnWrite ? -1 : 3);
          EXPECT_EQ(errno, copyOnWrite ? ENOSPC : 0);
          ::close(fd);
        },
        copyOnWrite));
  }
}

// The bytes of the source file of the tests below: more than one buffer of a copy.
std::string Source() {
  std::string bytes(200'000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// A copy is whole at its target or not there, whatever room the disk has: one that finds too
// little fails as a full disk (not as a refusal of access) and leaves no part of itself.
TEST_F(FullDiskTest, OnAHostDiskWithLittleRoomACopyIsWholeOrNotThere) {
  const std::string source = Source();
  const long long size = static_cast<long long>(source.size());
  for (const long long room : {0LL, 3LL, size / 2, size - 1, size}) {
    // Windows' copy opens a file it replaces afresh, emptying it, and deletes it when the bytes
    // find no room: a copy that fails over a file leaves no file there either.
    for (const char* target : {"copy.bin", "old.txt"}) {
      SCOPED_TRACE(std::to_string(room) + " bytes of room, copy to " + target);
      Files();
      WriteFile(Doc("source.bin"), source);
      const bool fits = room >= size;
      EXPECT_TRUE(OnAHostDiskWithRoom(root() + "/c", room, [&] {
        EXPECT_EQ(Outcome([&] { return CopyFile(Doc("source.bin"), Doc(target), false); }),
                  fits ? 0 : ERROR_DISK_FULL);
      }));
      if (fits)
        EXPECT_EQ(ReadFile(Doc(target)), source);
      else
        EXPECT_FALSE(FileExists(Doc(target)));
      ExpectNoPartFileElsewhere();
    }
  }
}

// A copy that the disk stops part way fails with the code of the host's cause, whatever it is,
// and leaves no file at its target: Windows' copy deletes a target it could not finish, a file
// it replaced included.
TEST_F(FullDiskTest, ACopyStoppedPartWayForAnyCauseLeavesNoFile) {
  const std::string source = Source();
  const struct {
    const char* error;  // the host's, as the preload names it
    long code;
  } refusals[] = {{"ENOSPC", ERROR_DISK_FULL},
                  {"EDQUOT", ERROR_DISK_FULL},
                  {"EFBIG", ERROR_FILE_TOO_LARGE},
                  {"EIO", ERROR_IO_DEVICE},
                  {"EROFS", ERROR_WRITE_PROTECT}};
  for (const auto& r : refusals)
    for (const char* target : {"copy.bin", "old.txt"}) {
      SCOPED_TRACE(std::string(r.error) + ", copy to " + target);
      Files();
      WriteFile(Doc("source.bin"), source);
      EXPECT_TRUE(OnAHostDiskWithRoom(root() + "/c", static_cast<long long>(source.size() / 2), [&] {
        ::setenv("QUORVEL_NOSPACE_ERRNO", r.error, 1);
        EXPECT_EQ(Outcome([&] { return CopyFile(Doc("source.bin"), Doc(target), false); }), r.code);
      }));
      EXPECT_FALSE(FileExists(Doc(target)));
      EXPECT_EQ(ReadFile(Doc("source.bin")), source);
      ExpectNoPartFileElsewhere();
    }
}

// Bytes that the host refuses for a cause other than room raise VB's error of that cause, and
// leave the file as it was: a failing device "Device I/O error" (57), a write-protected disk
// "Permission denied" (70), a file too large Windows' own error in its words.
TEST_F(FullDiskTest, AWriteRefusedForAnotherCauseSaysIt) {
  const std::string source = Source();
  const struct {
    const char* error;
    int32_t number;
    const char* description;
  } refusals[] = {
      {"EDQUOT", platform::errnum::DiskFull, "Disk full"},
      {"EIO", 57, "Device I/O error"},
      {"EROFS", platform::errnum::PermissionDenied, "Permission denied"},
      {"EFBIG", static_cast<int32_t>(0x800700DF), "The file size exceeds the limit allowed and cannot be saved."},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.error);
    Files();
    EXPECT_TRUE(OnAHostDiskWithRoom(root() + "/c", 1000, [&] {
      ::setenv("QUORVEL_NOSPACE_ERRNO", r.error, 1);
      try {
        WriteFile(Doc("old.txt"), source);
        ADD_FAILURE() << "written";
      } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), r.number);
        EXPECT_EQ(e.Description(), r.description);
      }
    }));
    EXPECT_EQ(ReadFile(Doc("old.txt")), "old");
    ExpectNoPartFileElsewhere();
  }
}

// A database whose read fails on the host's device says that device error: the thread's last
// failed host call, which is said where SQLite keeps no errno of its own, is that read, not an
// earlier refusal on the same thread (a write refused as on a read-only disk); and a database
// opened afresh carries no earlier cause.
TEST_F(FullDiskTest, AFailedReadOfADatabaseSaysItsOwnCause) {
  const std::string readDb = host(Doc("read.db")), writtenDb = host(Doc("written.db"));
  const auto run = [](sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(readDb.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  ASSERT_EQ(run(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1)"), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_TRUE(OnAHostDiskWithRoom(root() + "/c", 0, [&] {
    ::setenv("QUORVEL_NOSPACE_ERRNO", "EROFS", 1);
    sqlite3* r = nullptr;
    ASSERT_EQ(sqlite3_open_v2(readDb.c_str(), &r, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    failingFd = HostFdOf(readDb);
    ASSERT_GE(failingFd, 0);
    sqlite3* w = nullptr;
    ASSERT_EQ(sqlite3_open_v2(writtenDb.c_str(), &w, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_NE(run(w, "CREATE TABLE t(x)"), SQLITE_OK);
    EXPECT_EQ(sim::SqliteHostRefusal(w, 0), ERROR_WRITE_PROTECT);
    // The reads of the other database's file fail with EIO (SQLite's unix VFS, which the
    // wrapper passes its calls to, reads through the system calls it is given).
    ASSERT_TRUE(FailReads(true));
    EXPECT_NE(run(r, "SELECT count(*) FROM t"), SQLITE_OK);
    EXPECT_EQ(sim::LastSqliteHostErrno(), EIO);
    EXPECT_EQ(sim::SqliteHostRefusal(r, 0), ERROR_IO_DEVICE) << sqlite3_errmsg(r);
    FailReads(false);
    sqlite3_close(r);
    sqlite3_close(w);
    // Opened afresh, a database carries none of these causes.
    EXPECT_EQ(sim::OpenStandInDatabase(readDb, SQLITE_OPEN_READONLY, 0, &r), SQLITE_OK);
    EXPECT_EQ(sim::LastSqliteHostErrno(), 0);
    sqlite3_close(r);
  }));
}

// Bytes written to a file on a disk without room for them raise "Disk full" (61), and the file
// stays as it was: no part of the bytes is kept, although the host took some of them.
TEST_F(FullDiskTest, OnAHostDiskWithLittleRoomAWriteLeavesTheFileAsItWas) {
  constexpr long kDiskFull = platform::errnum::DiskFull;
  const std::string source = Source();
  struct Case {
    const char* what;
    long long room;
    Call call;
    long outcome;
    const char* target;
    std::optional<std::string> holds;  // nullopt: no file
  };
  const Case cases[] = {
      {"write a file", 0, [&] { WriteFile(Doc("old.txt"), source); return true; }, kDiskFull, "old.txt", "old"},
      {"write a file, room for part", 1000, [&] { WriteFile(Doc("old.txt"), source); return true; }, kDiskFull,
       "old.txt", "old"},
      {"append to a file", 1, [] { AppendFile(Doc("old.txt"), "er"); return true; }, kDiskFull, "old.txt", "old"},
      {"append to a new file", 1, [] { AppendFile(Doc("new.txt"), "er"); return true; }, kDiskFull, "new.txt",
       std::nullopt},
      {"append to a file, room for it", 2, [] { AppendFile(Doc("old.txt"), "er"); return true; }, 0, "old.txt",
       "older"},
      {"write to a stream", 1,
       [] {
         auto stream = OpenFileStream(Doc("old.txt"), FileMode::Append);
         stream->Write("er");
         stream->Close();
         return true;
       },
       kDiskFull, "old.txt", "old"},
      // A file opened for output is empty as it is opened.
      {"write to a new stream, room for part", 1000,
       [&] {
         auto stream = OpenFileStream(Doc("new.txt"), FileMode::Output);
         stream->Write(source);
         stream->Close();
         return true;
       },
       kDiskFull, "new.txt", ""},
      // What went to the host whole before the bytes that found no room stays.
      {"write to a stream after a large write", static_cast<long long>(source.size()) + 1,
       [&] {
         auto stream = OpenFileStream(Doc("new.txt"), FileMode::Output);
         stream->Write(source);
         stream->Write("er");
         stream->Close();
         return true;
       },
       kDiskFull, "new.txt", source},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files();
    EXPECT_TRUE(OnAHostDiskWithRoom(root() + "/c", c.room, [&] { EXPECT_EQ(Outcome(c.call), c.outcome); }));
    if (c.holds)
      EXPECT_EQ(ReadFile(Doc(c.target)), *c.holds);
    else
      EXPECT_FALSE(FileExists(Doc(c.target)));
    ExpectNoPartFileElsewhere();
  }
}

}  // namespace
