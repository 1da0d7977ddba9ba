// A folder of drive C: on a file system of its own, as a second disk mounted there makes it (the
// host's preload: renames into or out of that folder fail with EXDEV). A file moves there as
// Windows moves it to another volume: with MOVEFILE_COPY_ALLOWED by a copy and a deletion of its
// source, the target whole or as it was whatever stops the copy; without the flag, and for a
// folder, not at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/WritePoints.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;

namespace {

namespace fs = std::filesystem;

constexpr const char* kDocs = "C:\\Users\\user\\Documents\\";
constexpr const char* kOther = "C:\\Users\\user\\Documents\\Other\\";

std::string Doc(const std::string& name) { return kDocs + name; }
std::string Other(const std::string& name) { return kOther + name; }

// The bytes of the file moved: more than one buffer of a copy.
std::string Source() {
  std::string bytes(200'000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// Sets the preload's variable for the rest of this process, or until the object goes.
class Env {
 public:
  Env(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  ~Env() { ::unsetenv(name_); }

 private:
  const char* name_;
};

class OtherFileSystemTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_TRUE(CreateDirectory(kOther));
  }
  // Documents holds a.txt (the source) and Other old.txt, and nothing else but what a killed
  // move left (which no call of the machine names).
  void Files(const std::string& source = "alpha") {
    for (const auto& e : fs::directory_iterator(host(kDocs))) {
      if (e.path().filename() != "Other" && !sim::IsTemporaryName(e.path().filename().string())) {
        ASSERT_EQ(ShFileOperationDelete(Doc(e.path().filename())), 0);
      }
    }
    for (const auto& e : fs::directory_iterator(host(kOther))) {
      if (!sim::IsTemporaryName(e.path().filename().string())) {
        ASSERT_EQ(ShFileOperationDelete(Other(e.path().filename())), 0);
      }
    }
    WriteFile(Doc("a.txt"), source);
    WriteFile(Other("old.txt"), "old");
  }
  // The host folder of Other, which stands for another file system.
  std::string OtherHost() const { return host("C:\\Users\\user\\Documents\\Other"); }
  // No temporary of a copy is left in either folder.
  void ExpectNoTemporary() {
    for (const char* folder : {kDocs, kOther})
      for (const auto& e : fs::directory_iterator(host(folder)))
        EXPECT_FALSE(sim::IsTemporaryName(e.path().filename().string())) << e.path();
  }
  // 0 when the call succeeded, else GetLastError.
  static long Outcome(bool ok) { return ok ? 0 : GetLastError(); }
};

TEST_F(OtherFileSystemTest, AFileMovesThereByACopyOnlyWhenAllowed) {
  constexpr uint32_t kCopy = MOVEFILE_COPY_ALLOWED, kReplace = MOVEFILE_REPLACE_EXISTING;
  constexpr uint32_t kMarks = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  struct Case {
    const char* what;
    std::string from, to;
    uint32_t flags;
    uint32_t targetMarks;             // set on Other\old.txt first
    uint32_t sourceMarks;             // set on the source first (besides kMarks)
    long outcome;
    std::optional<std::string> holds;  // the target's bytes afterwards (nullopt: no file)
    bool sourceStays;
  };
  const Case cases[] = {
      {"into it", Doc("a.txt"), Other("a.txt"), kCopy, 0, 0, 0, "alpha", false},
      {"into it without the flag", Doc("a.txt"), Other("a.txt"), 0, 0, 0, ERROR_NOT_SAME_DEVICE, std::nullopt, true},
      {"over a file", Doc("a.txt"), Other("old.txt"), kCopy | kReplace, 0, 0, 0, "alpha", false},
      {"over a file without the flag", Doc("a.txt"), Other("old.txt"), kReplace, 0, 0, ERROR_NOT_SAME_DEVICE, "old",
       true},
      {"over a file without replacing", Doc("a.txt"), Other("old.txt"), kCopy, 0, 0, ERROR_ALREADY_EXISTS, "old",
       true},
      // The copy replaces as CopyFile does: never a hidden or read-only file.
      {"over a hidden file", Doc("a.txt"), Other("old.txt"), kCopy | kReplace, FILE_ATTRIBUTE_HIDDEN, 0,
       ERROR_ACCESS_DENIED, "old", true},
      {"over a read-only file", Doc("a.txt"), Other("old.txt"), kCopy | kReplace, FILE_ATTRIBUTE_READONLY, 0,
       ERROR_ACCESS_DENIED, "old", true},
      {"out of it", Other("old.txt"), Doc("b.txt"), kCopy, kMarks, 0, 0, "old", false},
      // A source that cannot be deleted once copied stays, and the move succeeds.
      {"a read-only source", Doc("a.txt"), Other("a.txt"), kCopy, 0, FILE_ATTRIBUTE_READONLY, 0, "alpha", true},
  };
  const Env across("QUORVEL_XDEV_UNDER", OtherHost());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files();
    ASSERT_TRUE(SetFileAttributes(Doc("a.txt"), kMarks | c.sourceMarks));
    if (c.targetMarks) {
      ASSERT_TRUE(SetFileAttributes(Other("old.txt"), c.targetMarks));
    }
    const std::string source = ReadFile(c.from);
    const uint32_t sourceAttributes = GetFileAttributes(c.from);
    EXPECT_EQ(Outcome(MoveFileEx(c.from, c.to, c.flags)), c.outcome);
    if (c.holds) {
      EXPECT_EQ(ReadFile(c.to), *c.holds);
    } else {
      EXPECT_FALSE(FileExists(c.to));
    }
    // A moved file takes its attributes along.
    if (c.outcome == 0) {
      EXPECT_EQ(GetFileAttributes(c.to), sourceAttributes);
    }
    EXPECT_EQ(FileExists(c.from), c.sourceStays);
    if (c.sourceStays) {
      EXPECT_EQ(ReadFile(c.from), source);
    }
    ExpectNoTemporary();
  }
  // MoveFile allows the copy, as Windows' MoveFile does.
  Files();
  EXPECT_TRUE(MoveFile(Doc("a.txt"), Other("a.txt")));
  EXPECT_EQ(ReadFile(Other("a.txt")), "alpha");
  EXPECT_FALSE(FileExists(Doc("a.txt")));
}

// A folder stays on its file system: refused as access denied with the flag, as another device
// without it.
TEST_F(OtherFileSystemTest, AFolderDoesNotMoveThere) {
  ASSERT_TRUE(CreateDirectory(Doc("Folder")));
  WriteFile(Doc("Folder\\inside.txt"), "inside");
  const Env across("QUORVEL_XDEV_UNDER", OtherHost());
  for (const auto& [flags, error] : {std::pair{MOVEFILE_COPY_ALLOWED, ERROR_ACCESS_DENIED}, std::pair{0u, ERROR_NOT_SAME_DEVICE}}) {
    SCOPED_TRACE(flags);
    EXPECT_EQ(Outcome(MoveFileEx(Doc("Folder"), Other("Folder"), flags)), error);
    EXPECT_EQ(ReadFile(Doc("Folder\\inside.txt")), "inside");
    EXPECT_EQ(GetFileAttributes(Other("Folder")), INVALID_FILE_ATTRIBUTES);
  }
}

// A copy there that the disk stops part way, for want of room or for another cause, fails with
// that cause's code and leaves the target as it was (or not there) and the source whole.
TEST_F(OtherFileSystemTest, AMoveStoppedPartWayLeavesTheTargetAsItWas) {
  const std::string source = Source();
  const long long size = static_cast<long long>(source.size());
  struct Refusal {
    const char* error;
    long code;
  };
  const Refusal refusals[] = {{"ENOSPC", ERROR_DISK_FULL}, {"EFBIG", ERROR_FILE_TOO_LARGE}, {"EIO", ERROR_IO_DEVICE}};
  for (const auto& r : refusals)
    for (const long long room : {0LL, size / 2, size - 1, size})
      for (const char* target : {"a.txt", "old.txt"}) {
        SCOPED_TRACE(std::string(r.error) + ", " + std::to_string(room) + " bytes of room, to " + target);
        Files(source);
        const bool fits = room >= size;
        EXPECT_TRUE(OnAHostDiskWithRoom(OtherHost(), room, [&] {
          const Env across("QUORVEL_XDEV_UNDER", OtherHost());
          const Env error("QUORVEL_NOSPACE_ERRNO", r.error);
          EXPECT_EQ(Outcome(MoveFileEx(Doc("a.txt"), Other(target), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)),
                    fits ? 0 : r.code);
        }));
        if (fits) {
          EXPECT_EQ(ReadFile(Other(target)), source);
          EXPECT_FALSE(FileExists(Doc("a.txt")));
        } else {
          EXPECT_EQ(ReadFile(Doc("a.txt")), source);
          if (std::string(target) == "old.txt") {
            EXPECT_EQ(ReadFile(Other(target)), "old");
          } else {
            EXPECT_FALSE(FileExists(Other(target)));
          }
        }
        ExpectNoTemporary();
      }
}

// On a full drive the copy beside the target needs room of its own, even where the file it is to
// replace is larger: the move fails as a full disk and leaves both files as they were.
TEST_F(OtherFileSystemTest, OnAFullDriveAMoveThereOverALargerFileIsRefused) {
  Files("small");
  WriteFile(Other("old.txt"), Source());
  const Env across("QUORVEL_XDEV_UNDER", OtherHost());
  sim::Sandbox::SetDiskFull(true);
  const long outcome = Outcome(MoveFileEx(Doc("a.txt"), Other("old.txt"), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING));
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(outcome, ERROR_DISK_FULL);
  EXPECT_EQ(ReadFile(Doc("a.txt")), "small");
  EXPECT_EQ(ReadFile(Other("old.txt")), Source());
  ExpectNoTemporary();
}

// Killed at any write of the move (the copy, its half, the rename onto the target, the source's
// deletion), a move leaves the target whole or as it was, and the source whole until the target is;
// the same move made again finishes and leaves no temporary of the killed one.
TEST_F(OtherFileSystemTest, AMoveKilledAtAnyWriteLeavesAWholeFile) {
  const std::string source = Source(), log = root() + "/points.log";
  const auto run = [&](int64_t killAt) {
    sim::StartWritePoints(log, killAt);
    MoveFileEx(Doc("a.txt"), Other("old.txt"), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING);
    std::_Exit(0);
  };
  const Env across("QUORVEL_XDEV_UNDER", OtherHost());
  Files(source);
  EXPECT_EXIT(run(0), testing::ExitedWithCode(0), "");
  // The writes of the drive's files (the machine's own database is written between them).
  std::vector<std::string> ops;
  std::vector<int64_t> points;
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string number, op, path;
      std::getline(fields, number, '\t');
      std::getline(fields, op, '\t');
      std::getline(fields, path, '\t');
      if (path.rfind(root() + "/c/", 0) != 0) continue;
      ops.push_back(op);
      points.push_back(std::stoll(number));
    }
  }
  EXPECT_EQ(ops, (std::vector<std::string>{"move", "copy", "copy-half", "rename", "delete"}));
  for (size_t i = 0; i < points.size(); ++i) {
    const int64_t point = points[i];
    SCOPED_TRACE(ops[i]);
    Files(source);
    fs::remove(log);
    EXPECT_EXIT(run(point), testing::KilledBySignal(SIGKILL), "");
    const std::string target = slurp(host(Other("old.txt")));
    EXPECT_TRUE(target == "old" || target == source) << target.size() << " bytes at the target";
    if (target != source) {
      EXPECT_EQ(slurp(host(Doc("a.txt"))), source);
    }
    // The move made again finishes, and takes away what the killed one left beside the target.
    EXPECT_TRUE(MoveFileEx(Doc("a.txt"), Other("old.txt"), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
        << GetLastError();
    EXPECT_EQ(slurp(host(Other("old.txt"))), source);
    ExpectNoTemporary();
  }
}

}  // namespace
