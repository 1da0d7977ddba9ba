// The sandbox machine itself: its layout, opening and closing, and two processes sharing it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ComError.h"
#include "platform/Regional.h"
#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/RegistryValues.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/SqliteDb.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
namespace fs = std::filesystem;

namespace {

class SandboxTest : public testsupport::SandboxTest {};

TEST_F(SandboxTest, NewMachineHasTheUsersFolders) {
  for (const char* folder :
       {"C:\\Users\\user\\AppData\\Roaming", "C:\\Users\\user\\AppData\\Local\\Temp",
        "C:\\Users\\user\\Documents", "C:\\ProgramData", "C:\\Program Files", "C:\\Windows"})
    EXPECT_TRUE(DirectoryExists(folder)) << folder;
  EXPECT_TRUE(fs::is_directory(fs::path(root()) / "c" / "Users" / "user" / "AppData"));
  EXPECT_TRUE(fs::exists(fs::path(root()) / "machine.db"));
  EXPECT_EQ(sim::Sandbox::Root(), fs::absolute(root()).string());
}

TEST_F(SandboxTest, CreateRefusesAFolderThatHoldsAMachine) {
  EXPECT_THROW(sim::Sandbox::Create(root()), std::runtime_error);
  EXPECT_THROW(sim::Sandbox::Open(testsupport::MakeTempDir("quorvel-empty")), std::runtime_error);
  EXPECT_TRUE(sim::Sandbox::IsOpen());
}

TEST_F(SandboxTest, HostAndWindowsPathsMapEachOther) {
  EXPECT_EQ(host("c:\\users\\USER\\documents"), (fs::path(root()) / "c/Users/user/Documents").string());
  EXPECT_EQ(host("C:\\Users\\user\\New Folder"), (fs::path(root()) / "c/Users/user/New Folder").string());
  EXPECT_EQ(sim::Sandbox::WindowsPath(root() + "/c/Users/user"), "C:\\Users\\user");
  EXPECT_EQ(sim::Sandbox::WindowsPath(root() + "/c"), "C:\\");
  EXPECT_EQ(sim::Sandbox::WindowsPath(root()), "");
  EXPECT_EQ(host("D:\\x"), "");
}

TEST_F(SandboxTest, SettingsPersistAcrossOpening) {
  sim::Sandbox::SetClock({2026, 12, 0, 14, 9, 30, 0, 0});
  sim::Sandbox::QueueAnswer("Yes");
  ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, "Software\\Test", "v", "kept"), ERROR_SUCCESS);
  sim::Sandbox::Close();
  EXPECT_FALSE(sim::Sandbox::IsOpen());
  sim::Sandbox::Open(root());
  EXPECT_EQ(sim::reg::GetString(Hive::CurrentUser, "Software\\Test", "v"), "kept");
  auto clock = sim::Sandbox::FixedClock();
  ASSERT_TRUE(clock);
  EXPECT_EQ(clock->Hour, 9);
  EXPECT_EQ(clock->DayOfWeek, 1);  // 14 December 2026 is a Monday
  EXPECT_EQ(sim::Sandbox::TakeAnswer(), "Yes");
  EXPECT_EQ(sim::Sandbox::TakeAnswer(), std::nullopt);
}

TEST_F(SandboxTest, WithoutAMachineCallsFailQuietly) {
  sim::Sandbox::Close();
  unsetenv(sim::kSandboxEnv);
  HKEY key;
  EXPECT_NE(RegOpenKeyEx(Hive::CurrentUser, "Software", KEY_READ, key), ERROR_SUCCESS);
  EXPECT_NE(RegCreateKeyEx(Hive::CurrentUser, "Software\\X", KEY_WRITE, key), ERROR_SUCCESS);
  EXPECT_EQ(GetFileAttributes("C:\\Windows"), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(CreateDirectory("C:\\X"));
  std::string path = "unchanged";
  EXPECT_NE(SHGetFolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, path), 0);
  EXPECT_EQ(path, "");
  EXPECT_THROW(ReadFile("C:\\x.txt"), platform::ComError);
  EXPECT_EQ(platform::CurrentRegionalSettings().sShortDate, "M/d/yyyy");
  EXPECT_THROW(sim::Sandbox::Root(), std::runtime_error);
  sim::Sandbox::Open(root());
}

// The attribute queries stay prepared from one file operation to the next: each use ends its
// read, so that attributes another process sets count at this process's next operation, and
// closing the machine closes its database (the last connection takes its log away).
TEST_F(SandboxTest, KeptQueriesSeeAnotherProcesssAttributesAndCloseWithTheMachine) {
  AppendFile("C:\\f.txt", "a");
  ASSERT_TRUE(SetFileAttributes("C:\\f.txt", FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes("C:\\F.txt"), FILE_ATTRIBUTE_ARCHIVE);
  {
    sim::SqliteDb other((fs::path(root()) / "machine.db").string(), false);
    other.Exec("UPDATE file_attributes SET attributes = 1 WHERE path LIKE '%f.txt'");
  }
  EXPECT_EQ(GetFileAttributes("C:\\f.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(AppendFile("C:\\f.txt", "b"), platform::ComError);
  EXPECT_EQ(testsupport::SandboxTest::slurp(host("C:\\f.txt")), "a");
  sim::Sandbox::Close();
  EXPECT_FALSE(fs::exists(fs::path(root()) / "machine.db-wal"));
  sim::Sandbox::Open(root());
}

TEST_F(SandboxTest, AProcessFindsItsMachineInTheEnvironment) {
  sim::Sandbox::Close();
  setenv(sim::kSandboxEnv, root().c_str(), 1);
  // The first platform call opens the machine named by QUORVEL_SANDBOX.
  EXPECT_TRUE(DirectoryExists("C:\\Users\\user"));
  EXPECT_TRUE(sim::Sandbox::IsOpen());
  unsetenv(sim::kSandboxEnv);
}

// Two processes (as init and outlook-sim) write the same machine at once; nothing is lost
// and no queued answer is taken twice.
TEST_F(SandboxTest, TwoProcessesShareOneMachine) {
  constexpr int kValues = 150, kAnswers = 120;
  for (int i = 0; i < kAnswers; ++i) sim::Sandbox::QueueAnswer("a" + std::to_string(i));
  sim::Sandbox::Close();  // no database connection may cross the fork

  auto work = [&](const std::string& who) {
    sim::Sandbox::Open(root());
    std::string taken;
    for (int i = 0; i < kValues; ++i) {
      if (sim::reg::PutString(Hive::CurrentUser, "Software\\Shared", who + std::to_string(i),
                              "x") != ERROR_SUCCESS)
        return false;
      if (auto a = sim::Sandbox::TakeAnswer()) taken += *a + ",";
    }
    return sim::reg::PutString(Hive::CurrentUser, "Software\\Taken", who, taken) == ERROR_SUCCESS;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(work("child") ? 0 : 1);
  bool parentOk = work("parent");
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(parentOk);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(sim::reg::ValueNames(Hive::CurrentUser, "Software\\Shared").size(), 2u * kValues);
  std::multiset<std::string> all;
  for (const char* who : {"child", "parent"}) {
    std::string list = sim::reg::GetString(Hive::CurrentUser, "Software\\Taken", who).value_or("");
    for (size_t p = 0, q; (q = list.find(',', p)) != std::string::npos; p = q + 1)
      all.insert(list.substr(p, q - p));
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(kAnswers));
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), static_cast<size_t>(kAnswers));
}

// Windows hands a process the regional settings another process changed with a later
// message, not at once; the process's own changes count at once.
TEST_F(SandboxTest, AnotherProcessesRegionalSettingsArriveShortlyAfter) {
  ASSERT_TRUE(InAnotherProcess([] { EXPECT_EQ(platform::CurrentRegionalSettings().sShortDate, "M/d/yyyy"); },
                               [] {
                                 auto rs = platform::CurrentRegionalSettings();
                                 rs.sShortDate = "dd.MM.yyyy";
                                 sim::SetRegionalSettings(rs);
                               }));
  std::this_thread::sleep_for(sim::Machine::kRecheckInterval * 2);
  EXPECT_EQ(platform::CurrentRegionalSettings().sShortDate, "dd.MM.yyyy");
}

// What the other process of a test finds wrong fails the test, as a failure of its own would:
// a failed expectation, a failed assertion and an exception each end it with a failure that
// names the other process.
TEST_F(SandboxTest, AFailureInTheOtherProcessFailsTheTest) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"nothing", [] {}},
      {"an expectation", [] { EXPECT_EQ(1 + 1, 3) << "a failure the test expects"; }},
      {"an assertion", [] { ASSERT_TRUE(false) << "a failure the test expects"; }},
      {"an exception", [] { throw std::runtime_error("an exception the test expects"); }},
  };
  for (const auto& [what, there] : cases) {
    ::testing::TestPartResultArray failures;
    bool passed = false;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      passed = InAnotherProcess([] {}, there);
    }
    const bool fails = std::string(what) != "nothing";
    EXPECT_EQ(passed, !fails) << what;
    ASSERT_EQ(failures.size(), fails ? 1 : 0) << what;
    if (fails) {
      EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the other process failed"), std::string::npos)
          << what;
    }
  }
}

TEST_F(SandboxTest, ScreenDefaultsAndSetting) {
  auto s = GetScreenMetrics();
  EXPECT_EQ(s.WidthTwips, 19200);
  EXPECT_EQ(s.HeightTwips, 14400);
  EXPECT_EQ(s.TwipsPerPixelX, 15);
  sim::SetScreenSize(1920, 1080, 12);
  s = GetScreenMetrics();
  EXPECT_EQ(s.WidthTwips, 1920 * 12);
  EXPECT_EQ(s.TwipsPerPixelY, 12);
}

}  // namespace
