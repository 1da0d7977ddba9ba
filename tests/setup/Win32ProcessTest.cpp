// WMI's Win32_Process over the sandbox's registered processes, and its Terminate.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Wmi.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Processes.h"
#include "tests/setup/SetupTestSupport.h"

namespace {

using setuptest::SetupTest;
using ChildProcessRef = setuptest::ChildProcess&;

constexpr const char* kMoniker = "winmgmts:{impersonationLevel=impersonate}!\\\\.\\root\\cimv2";

platform::wmi::ObjectList Query(const std::string& wql) {
  return platform::wmi::GetObject(kMoniker)->ExecQuery(wql);
}
platform::wmi::ObjectList Outlooks() {
  return Query("Select * from Win32_Process Where Name = 'outlook.exe'");
}

int64_t RowsFor(int32_t pid) {
  sim::MachineRef m;
  auto s = m->Db().Prepare("SELECT count(*) FROM processes WHERE pid = ?1");
  s.BindAll(pid);
  s.Step();
  return s.Int(0);
}

class Win32Process : public SetupTest {};

TEST_F(Win32Process, ListsTheRegisteredOutlookProcessesByName) {
  EXPECT_TRUE(Outlooks().empty());
  auto& outlook = StartOutlookProcess(true);
  auto list = Outlooks();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Property("ProcessId").CLng(), outlook.Pid());
  EXPECT_EQ(list[0]->Property("Name").CStr(), "outlook.exe");
  EXPECT_EQ(list[0]->Property("Handle").CStr(), std::to_string(outlook.Pid()));
  // WQL compares text without regard to case, as WMI does.
  auto partial = Query("SELECT ProcessId FROM Win32_Process WHERE Name = 'OUTLOOK.EXE'");
  ASSERT_EQ(partial.size(), 1u);
  // A partial instance leaves out what was not asked for, but WMI always fills the key.
  EXPECT_TRUE(partial[0]->Property("Name").IsNull());
  EXPECT_EQ(partial[0]->Property("Handle").CStr(), std::to_string(outlook.Pid()));
  EXPECT_TRUE(Query("Select * from Win32_Process Where Name = 'excel.exe'").empty());
}

TEST_F(Win32Process, AProcessThatExitsIsNoLongerListed) {
  auto& outlook = StartOutlookProcess(true);
  const pid_t pid = outlook.Pid();
  outlook.CloseInput();
  ASSERT_TRUE(WIFEXITED(outlook.Wait()));
  EXPECT_EQ(RowsFor(pid), 0);  // its entry went at its normal exit
  EXPECT_TRUE(Outlooks().empty());
}

TEST_F(Win32Process, AnEntryLeftByAProcessThatWasKilledIsDropped) {
  auto& outlook = StartOutlookProcess(true);
  const pid_t pid = outlook.Pid();
  ::kill(pid, SIGKILL);
  outlook.Wait();
  EXPECT_EQ(RowsFor(pid), 1);
  EXPECT_TRUE(Outlooks().empty());
  EXPECT_EQ(RowsFor(pid), 0);
}

TEST_F(Win32Process, TerminateEndsTheStandInOutlookProcessAtOnce) {
  auto& outlook = StartOutlookProcess(true);
  auto list = Query("SELECT Name FROM Win32_Process");  // the key is enough to end it
  ASSERT_EQ(list.size(), 1u);
  // Win32_Process.Terminate returns 0 on success; the process gets no chance to clean up.
  EXPECT_EQ(list[0]->Terminate(), 0);
  const int status = outlook.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_TRUE(Outlooks().empty());
  // The object of a process that has ended reports "path not found" (9).
  EXPECT_EQ(list[0]->Terminate(), 9);
}

TEST_F(Win32Process, TerminateRefusesAProcessThatIsNotAStandInOutlook) {
  auto& other = StartOutlookProcess(false);
  auto list = Outlooks();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Terminate(), 2);  // access denied
  EXPECT_TRUE(other.Running());
  EXPECT_EQ(Outlooks().size(), 1u);

  // Not even this test's own process, once it has listed itself.
  sim::RegisterProcess("outlook.exe");
  EXPECT_EQ(Outlooks().size(), 2u);
  for (const auto& p : Outlooks()) EXPECT_EQ(p->Terminate(), 2);
  sim::UnregisterProcess();
  EXPECT_EQ(RowsFor(static_cast<int32_t>(::getpid())), 0);
}

TEST_F(Win32Process, AnEntryWhoseIdNowBelongsToAnotherProcessIsNeverSignalled) {
  auto& victim = StartOutlookProcess(true);
  {
    // The entry says the id was registered by a process that started at another time.
    sim::MachineRef m;
    m->Db().Prepare("UPDATE process_identity SET start_ticks = start_ticks + 1 WHERE pid = ?1")
        .BindAll(static_cast<int32_t>(victim.Pid()))
        .Run();
  }
  EXPECT_EQ(sim::TerminateRegisteredProcess(victim.Pid()), sim::TerminateResult::Gone);
  EXPECT_TRUE(victim.Running());
  EXPECT_TRUE(Outlooks().empty());

  // An entry that nothing identifies (not made by RegisterProcess) is listed but not ended.
  {
    sim::MachineRef m;
    m->Db().Prepare("INSERT INTO processes(pid, name) VALUES (?1, 'outlook.exe')")
        .BindAll(static_cast<int32_t>(victim.Pid()))
        .Run();
  }
  auto list = Outlooks();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Terminate(), 2);
  EXPECT_TRUE(victim.Running());
}

// A start of Outlook claims the machine's "outlook.exe" with RegisterSoleProcess.
TEST_F(Win32Process, ASoleRegistrationIsRefusedWhileAnotherProcessOfTheNameRuns) {
  auto& outlook = StartOutlookProcess(true);
  const auto self = static_cast<int32_t>(::getpid());
  // Names compare as Windows compares them, without regard to case.
  EXPECT_EQ(sim::RegisterSoleProcess("OUTLOOK.EXE"), outlook.Pid());
  EXPECT_EQ(RowsFor(self), 0);
  EXPECT_EQ(Outlooks().size(), 1u);
  // Another name is free.
  EXPECT_EQ(sim::RegisterSoleProcess("excel.exe"), 0);
  EXPECT_EQ(RowsFor(self), 1);
  // Once the running one has ended, the name is free.
  outlook.CloseInput();
  outlook.Wait();
  EXPECT_EQ(sim::RegisterSoleProcess("outlook.exe"), 0);
  auto list = Outlooks();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Property("ProcessId").CLng(), self);
  // The calling process's own entry never holds the name against it.
  EXPECT_EQ(sim::RegisterSoleProcess("outlook.exe"), 0);
  sim::UnregisterProcess();
}

TEST_F(Win32Process, ASoleRegistrationCountsOnlyEntriesOfRunningProcesses) {
  struct Case {
    const char* what;
    std::function<void(ChildProcessRef)> make;  // turns the running process's entry into the case
    bool holds;
  };
  const std::vector<Case> cases{
      {"its process was killed",
       [](ChildProcessRef p) {
         ::kill(p.Pid(), SIGKILL);
         p.Wait();
       },
       false},
      {"its id now belongs to a later process",
       [](ChildProcessRef p) {
         sim::MachineRef m;
         m->Db().Prepare("UPDATE process_identity SET start_ticks = start_ticks + 1 WHERE pid = ?1")
             .BindAll(static_cast<int32_t>(p.Pid()))
             .Run();
       },
       false},
      {"nothing identifies it, but its id runs",
       [](ChildProcessRef p) {
         sim::MachineRef m;
         m->Db().Prepare("DELETE FROM process_identity WHERE pid = ?1").BindAll(static_cast<int32_t>(p.Pid())).Run();
       },
       true},
      {"it runs", [](ChildProcessRef) {}, true},
  };
  const auto self = static_cast<int32_t>(::getpid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& other = StartOutlookProcess(true);
    const pid_t pid = other.Pid();
    c.make(other);
    EXPECT_EQ(sim::RegisterSoleProcess("outlook.exe"), c.holds ? pid : 0);
    EXPECT_EQ(RowsFor(self), c.holds ? 0 : 1);
    EXPECT_EQ(RowsFor(pid), c.holds ? 1 : 0);  // a stale entry goes
    sim::UnregisterProcess();
    ::kill(pid, SIGKILL);
    other.Wait();
    Outlooks();  // drops the killed one's entry
  }
}

TEST_F(Win32Process, OfProcessesClaimingTheNameAtOnceExactlyOneIsListed) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<setuptest::ChildProcess>> claims;
    for (int i = 0; i < 8; ++i) {
      claims.push_back(std::make_unique<setuptest::ChildProcess>(FAKE_OUTLOOK_SIM, std::vector<std::string>{"sole"}, root()));
      ASSERT_EQ(claims.back()->ReadLine(), "set");
    }
    for (auto& c : claims) c->CloseInput();  // all claim at once
    std::vector<std::string> said;
    pid_t winner = 0;
    for (auto& c : claims) {
      said.push_back(c->ReadLine());
      if (said.back() == "ready") {
        EXPECT_EQ(winner, 0) << "two processes were listed";
        winner = c->Pid();
      }
    }
    ASSERT_NE(winner, 0) << ::testing::PrintToString(said);
    const auto refusals = std::count(said.begin(), said.end(), "refused " + std::to_string(winner));
    EXPECT_EQ(refusals, static_cast<long>(said.size()) - 1) << ::testing::PrintToString(said);
    auto list = Outlooks();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Property("ProcessId").CLng(), winner);
    claims.clear();  // killed
    EXPECT_TRUE(Outlooks().empty());
  }
}

}  // namespace
