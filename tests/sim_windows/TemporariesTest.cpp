// The machine's temporaries: names no Windows program can make, removed only once their process
// has ended, and never a file or folder that a user could have named.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Processes.h"
#include "sim/windows/Temporaries.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
namespace fs = std::filesystem;

namespace {

class TemporariesTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_TRUE(CreateDirectory("C:\\D"));
  }
  std::string folder() const { return root() + "/c/D"; }
  // The names in the folder, sorted, folders with a trailing "/" and what they hold.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder()))
      names.push_back(fs::relative(e.path(), folder()).string() + (e.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
  }
  // The id of a process that has ended.
  static pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }
};

// Names that look like the temporaries of other programs, or of this machine before, are a
// user's; so is every name but one of a temporary's form whose process has ended (or whose id a
// later process has). A temporary's file goes with what SQLite keeps beside it, its folder with
// what it holds. The next write in the folder and a sweep of the folder remove the same.
TEST_F(TemporariesTest, OnlyTemporariesOfEndedProcessesAreRemoved) {
  const pid_t ended = EndedProcess();
  const std::string gone = std::to_string(ended);
  const uint64_t parentStart = sim::HostProcessStart(::getppid()).value();
  const uint64_t ownStart = sim::HostProcessStart(::getpid()).value();
  const std::vector<std::string> users = {"notes.txt.~" + gone, "budget.xlsx.part" + gone, "~mybackup.pst." + gone + ".tmp",
                                          "~mybackup.pst." + gone + ".tmp-wal", "~xlsx" + gone + "/", "~xlsx" + gone + "/Book1.xlsx",
                                          "~|notes", "~|" + gone + ".1", "~|0" + gone + ".1.1"};
  const std::string left = sim::TemporaryName(ended, 1, 1), leftFolder = sim::TemporaryName(ended, 1, 2),
                    reused = sim::TemporaryName(::getpid(), ownStart + 1, 1),
                    running = sim::TemporaryName(::getppid(), parentStart, 1);
  const std::vector<std::string> removed = {left, left + "-wal", left + "-journal", leftFolder + "/",
                                            leftFolder + "/Book1.xlsx", reused};
  const std::vector<std::string> kept = {running, running + "-wal"};
  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"the next write there", [] { WriteFile("C:\\D\\a.txt", "written"); }},
      {"a sweep of the folder", [&] { sim::RemoveEndedTemporariesIn(folder()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder());
    fs::create_directory(folder());
    for (const auto* list : {&users, &removed, &kept})
      for (const std::string& name : *list) {
        if (name.back() == '/')
          fs::create_directory(folder() + "/" + name);
        else
          std::ofstream(folder() + "/" + name) << "bytes of " << name;
      }
    c.act();
    std::vector<std::string> expected = users;
    expected.insert(expected.end(), kept.begin(), kept.end());
    if (fs::exists(folder() + "/a.txt")) expected.push_back("a.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    for (const std::string& name : users) {
      if (name.back() != '/') {
        EXPECT_EQ(slurp(folder() + "/" + name), "bytes of " + name) << name;
      }
    }
  }
}

// A temporary's name is no name of Windows: no call of the machine opens it, and listings leave
// it out, as they leave out the file system's own files.
TEST_F(TemporariesTest, ATemporaryIsNeitherOpenedNorListed) {
  const std::string name = sim::TemporaryName(::getppid(), sim::HostProcessStart(::getppid()).value(), 7);
  std::ofstream(folder() + "/" + name) << "a copy in progress";
  WriteFile("C:\\D\\a.txt", "mine");
  EXPECT_EQ(GetFileAttributes("C:\\D\\" + name), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  const auto found = FindFiles("C:\\D\\*");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].FileName, "a.txt");
  EXPECT_TRUE(FindFiles("C:\\D\\~*").empty());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A temporary is recorded before it is made: one that a killed process left is removed by the
// machine's sweep wherever it lies, and its record goes with it; a running process's stays. A
// write's temporary is short whatever the file's name, so that a name as long as the host holds
// is written.
TEST_F(TemporariesTest, RecordedTemporariesOfEndedProcessesAreRemovedWhereverTheyLie) {
  const std::string ownFolder = root() + "/c/Users";
  ASSERT_TRUE(InAnotherProcess([] {}, [&] {
    sim::Temporary made(ownFolder);
    std::ofstream(made.Path()) << "a copy part way";
    const sim::Temporary folder(this->folder());
    fs::create_directory(folder.Path());
    std::ofstream(folder.Path() + "/Book1.xlsx") << "half a workbook";
    std::_Exit(0);  // as a killed process: nothing of it removes anything
  }));
  const auto temporaries = [&](const std::string& in) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(in))
      if (sim::IsTemporaryName(e.path().filename().string())) names.push_back(e.path().filename());
    return names;
  };
  ASSERT_EQ(temporaries(ownFolder).size(), 1u);
  ASSERT_EQ(temporaries(folder()).size(), 1u);
  sim::Temporary mine(folder());
  std::ofstream(mine.Path()) << "still being written";
  sim::RemoveEndedTemporaries();
  EXPECT_EQ(temporaries(ownFolder), std::vector<std::string>{});
  EXPECT_EQ(temporaries(folder()), std::vector<std::string>{fs::path(mine.Path()).filename().string()});
  const std::string longName = "C:\\D\\" + std::string(246, 'n') + ".txt";
  WriteFile(longName, "a long name");
  EXPECT_EQ(ReadFile(longName), "a long name");
}

// A record goes with its temporary, also when the folder it was made in is gone (deleted, or
// never made): records do not pile up for folders that will not come back.
TEST_F(TemporariesTest, ARecordGoesWithAFolderThatIsGone) {
  const auto records = [] {
    sim::MachineRef m;
    auto s = m->Db().Prepare("SELECT count(*) FROM temporaries");
    return s.Step() ? s.Int(0) : -1;
  };
  const std::string stick = root() + "/c/Stick";
  fs::create_directory(stick);
  ASSERT_TRUE(InAnotherProcess([] {}, [&] {
    sim::Temporary made(stick);
    std::ofstream(made.Path()) << "a copy part way";
    std::_Exit(0);  // as a killed process
  }));
  ASSERT_EQ(records(), 1);
  fs::remove_all(stick);
  sim::RemoveEndedTemporaries();
  EXPECT_EQ(records(), 0);
  { const sim::Temporary nowhere(root() + "/c/Never"); }
  EXPECT_EQ(records(), 0);
}

// A folder that lists as empty is removed though a killed write left its temporary there; one
// that holds a running process's temporary is not empty, as Windows finds a folder with an open file.
TEST_F(TemporariesTest, AFolderThatListsAsEmptyIsRemovedOverAKilledWritesTemporary) {
  ASSERT_TRUE(CreateDirectory("C:\\D\\Gone"));
  ASSERT_TRUE(InAnotherProcess([] {}, [&] {
    sim::Temporary made(folder() + "/Gone");
    std::ofstream(made.Path()) << "a copy part way";
    std::_Exit(0);  // as a killed process
  }));
  EXPECT_TRUE(RemoveDirectory("C:\\D\\Gone")) << GetLastError();
  EXPECT_FALSE(fs::exists(folder() + "/Gone"));
  ASSERT_TRUE(CreateDirectory("C:\\D\\Busy"));
  sim::Temporary mine(folder() + "/Busy");
  std::ofstream(mine.Path()) << "still being written";
  EXPECT_FALSE(RemoveDirectory("C:\\D\\Busy"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
}

// The record is the machine's own bookkeeping: a machine database that refuses it (a full host
// disk) leaves every write to go ahead as it would without it, and nothing of it behind.
TEST_F(TemporariesTest, AWriteGoesAheadWhenItsTemporaryCannotBeRecorded) {
  {
    sim::MachineRef m;
    m->Db().Exec(
        "CREATE TRIGGER no_record BEFORE INSERT ON temporaries BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;"
        "CREATE TRIGGER no_forgetting BEFORE DELETE ON temporaries BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;");
  }
  WriteFile("C:\\D\\a.txt", "written");
  EXPECT_EQ(ReadFile("C:\\D\\a.txt"), "written");
  // A move to another file system (the preload's, linked into this program), by a copy.
  ASSERT_TRUE(CreateDirectory("C:\\D\\Other"));
  ::setenv("QUORVEL_XDEV_UNDER", (folder() + "/Other").c_str(), 1);
  const bool moved = MoveFileEx("C:\\D\\a.txt", "C:\\D\\Other\\b.txt", MOVEFILE_COPY_ALLOWED);
  ::unsetenv("QUORVEL_XDEV_UNDER");
  EXPECT_TRUE(moved) << GetLastError();
  const std::vector<std::string> names = {"Other/", "Other/b.txt"};
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(ReadFile("C:\\D\\Other\\b.txt"), "written");
  sim::RemoveEndedTemporaries();
  EXPECT_EQ(Names(), names);
}

}  // namespace
