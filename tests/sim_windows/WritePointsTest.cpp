// The numbered writes of a process, logged and killed at, as the kill sweeps of the host use them.
// Each run is a child process (a death test), since a started count stays for the process.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/WritePoints.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;

namespace {

struct Point {
  std::string op, path, note;
};

class WritePointsTest : public testsupport::SandboxTest {
 protected:
  std::string log() const { return root() + "/points.log"; }
  std::string host(const std::string& name) const { return root() + "/c/D/" + name; }

  // The writes of one run: a folder, a file written whole, copied, moved and deleted, and a new
  // SQLite database with one row.
  void Run(int64_t killAt) {
    sim::StartWritePoints(log(), killAt);
    CreateDirectory("C:\\D");
    WriteFile("C:\\D\\a.txt", "abcdefgh");
    CopyFile("C:\\D\\a.txt", "C:\\D\\b.txt", false);
    MoveFile("C:\\D\\b.txt", "C:\\D\\c.txt");
    DeleteFile("C:\\D\\a.txt");
    sqlite3* db = nullptr;
    sqlite3_open_v2(host("x.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "CREATE TABLE t(v); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::exit(0);
  }

  std::vector<Point> Logged() const {
    std::vector<Point> points;
    std::ifstream in(log());
    std::string line;
    for (int64_t n = 1; std::getline(in, line); ++n) {
      std::istringstream fields(line);
      std::string number;
      Point p;
      std::getline(fields, number, '\t');
      std::getline(fields, p.op, '\t');
      std::getline(fields, p.path, '\t');
      std::getline(fields, p.note);
      EXPECT_EQ(number, std::to_string(n)) << "the points are numbered in order from 1";
      points.push_back(p);
    }
    return points;
  }

  // The numbers of the points of a logged run that write the drive's files, in order: the
  // machine's own database (its registry, its records of temporaries) is written between them.
  std::vector<int64_t> DrivePoints() const {
    std::vector<int64_t> numbers;
    const auto points = Logged();
    for (size_t i = 0; i < points.size(); ++i)
      if (points[i].path.rfind(root() + "/c/", 0) == 0) numbers.push_back(static_cast<int64_t>(i + 1));
    return numbers;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(WritePointsTest, EveryWriteOfARunIsLoggedInOrder) {
  EXPECT_EXIT(Run(0), testing::ExitedWithCode(0), "");
  const auto all = Logged();
  std::vector<Point> points;
  for (int64_t n : DrivePoints()) points.push_back(all[n - 1]);
  std::vector<std::string> ops;
  for (const auto& p : points) ops.push_back(p.op);
  ASSERT_GE(ops.size(), 9u);
  const std::vector<std::string> disk(ops.begin(), ops.begin() + 7);
  EXPECT_EQ(disk, (std::vector<std::string>{"mkdir", "write-file", "rename", "copy", "copy-half", "move", "delete"}));
  EXPECT_EQ(points[2].path, host("a.txt"));
  EXPECT_EQ(points[4].path, host("b.txt"));
  EXPECT_EQ(points[5].path, host("c.txt"));
  // The database: made, then written (its journal or log too).
  EXPECT_EQ(points[7].op, "create");
  EXPECT_EQ(points[7].path, host("x.db"));
  bool wroteDb = false;
  for (size_t i = 8; i < points.size(); ++i) wroteDb |= points[i].op == "write" && points[i].path == host("x.db");
  EXPECT_TRUE(wroteDb);
}

TEST_F(WritePointsTest, EachCommitFrameOfAWriteAheadLogIsMarked) {
  const auto run = [this] {
    sim::StartWritePoints(log(), 0);
    CreateDirectory("C:\\D");
    sqlite3* db = nullptr;
    sqlite3_open_v2(host("x.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(v);", nullptr, nullptr, nullptr);
    // Three transactions in the log, one of several pages.
    sqlite3_exec(db, "INSERT INTO t VALUES (1); BEGIN; INSERT INTO t VALUES (zeroblob(20000)); COMMIT;",
                 nullptr, nullptr, nullptr);
    std::_Exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  const auto points = Logged();
  std::vector<size_t> commits;
  size_t frames = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].note.empty()) continue;
    EXPECT_EQ(points[i].note, "commit");
    EXPECT_EQ(points[i].path, host("x.db-wal"));
    commits.push_back(i);
  }
  for (const auto& p : points) frames += p.path == host("x.db-wal") && p.op == "write";
  ASSERT_EQ(commits.size(), 3u);
  // Each is followed by the page of its frame; the last transaction wrote several frames.
  for (size_t i : commits) {
    ASSERT_LT(i + 1, points.size());
    EXPECT_EQ(points[i + 1].path, host("x.db-wal"));
  }
  EXPECT_GT(frames, 2 * 3 + 2u);
}

TEST_F(WritePointsTest, AKillAtAPointLeavesTheWritesBeforeItAndNoneAfter) {
  struct Case {
    size_t point;  // the kill's point among the writes of the drive's files, from 1
    std::vector<std::string> present, missing;
    std::string partCopy;  // the part-written copy, when the kill is within it
  };
  const std::vector<Case> cases{
      {1, {}, {"a.txt"}, ""},
      {3, {}, {"a.txt"}, ""},                       // written beside it, not yet renamed
      {5, {"a.txt", "b.txt"}, {"c.txt"}, "abcd"},   // within the copy: half of it
      {6, {"a.txt", "b.txt"}, {"c.txt"}, "abcdefgh"},
      {7, {"a.txt", "c.txt"}, {"b.txt", "x.db"}, ""},
      {8, {"c.txt"}, {"a.txt", "x.db"}, ""},
  };
  EXPECT_EXIT(Run(0), testing::ExitedWithCode(0), "");
  const std::vector<int64_t> drive = DrivePoints();
  ASSERT_GE(drive.size(), 8u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    std::filesystem::remove_all(root() + "/c/D");
    std::filesystem::remove(log());
    const int64_t at = drive[c.point - 1];
    EXPECT_EXIT(Run(at), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(Logged().size(), static_cast<size_t>(at - 1));
    for (const auto& name : c.present) EXPECT_TRUE(std::filesystem::exists(host(name))) << name;
    for (const auto& name : c.missing) EXPECT_FALSE(std::filesystem::exists(host(name))) << name;
    if (!c.partCopy.empty()) {
      EXPECT_EQ(Read(host("b.txt")), c.partCopy);
    }
  }
}

// A write killed after its bytes went beside the file and before they took its name leaves that
// temporary; the next write of the file finishes and takes it away (the process that wrote it
// has ended), and so does the machine's sweep at Outlook's next start.
TEST_F(WritePointsTest, AWriteKilledBeforeItsRenameLeavesATemporaryThatTheNextWriteRemoves) {
  const auto run = [&](int64_t killAt) {
    sim::StartWritePoints(log(), killAt);
    CreateDirectory("C:\\D");
    WriteFile("C:\\D\\a.txt", "abcdefgh");
    std::exit(0);
  };
  EXPECT_EXIT(run(0), testing::ExitedWithCode(0), "");
  // The folder, the bytes beside the file, then its rename.
  const std::vector<int64_t> drive = DrivePoints();
  ASSERT_EQ(drive.size(), 3u);
  const auto temporaries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root() + "/c/D"))
      if (sim::IsTemporaryName(e.path().filename().string())) names.push_back(e.path().filename());
    return names;
  };
  const struct {
    const char* what;
    std::function<void()> next;
  } cases[] = {
      {"the next write", [] {
         WriteFile("C:\\D\\A.TXT", "written");
         EXPECT_EQ(ReadFile("C:\\D\\a.txt"), "written");
       }},
      {"the next start", [] { sim::RemoveEndedTemporaries(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root() + "/c/D");
    EXPECT_EXIT(run(drive[2]), testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(temporaries().size(), 1u) << "the killed write left its bytes beside the file";
    c.next();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
  }
}

}  // namespace
