#include "sim/windows/Processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Windows.h"
#include "sim/windows/Machine.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

// What identifies one process on the host: its start time in clock ticks since boot (a
// reused process id gets another) and its program file.
struct HostProcess {
  uint64_t startTicks = 0;
  std::string executable;
};

// The running (not ended, not zombie) process of that id, from /proc.
std::optional<HostProcess> Inspect(int32_t pid) {
  if (pid <= 0) return std::nullopt;
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream stat(dir + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // "pid (comm) state ..." where comm may hold blanks and parentheses.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  char state = 0;
  fields >> state;
  if (!fields || state == 'Z' || state == 'X' || state == 'x') return std::nullopt;
  std::string skip;
  for (int field = 4; field <= 21; ++field) fields >> skip;
  HostProcess p;
  fields >> p.startTicks;
  if (!fields) return std::nullopt;
  std::error_code ec;
  p.executable = fs::read_symlink(dir + "/exe", ec).string();
  // A program file replaced while it runs reads "<path> (deleted)"; the process is the same.
  const std::string deleted = " (deleted)";
  if (p.executable.size() > deleted.size() &&
      p.executable.compare(p.executable.size() - deleted.size(), deleted.size(), deleted) == 0)
    p.executable.resize(p.executable.size() - deleted.size());
  return p;
}

// The identity of each entry lives beside the machine's process table.
constexpr const char* kIdentityTable =
    "CREATE TABLE IF NOT EXISTS process_identity("
    "pid INTEGER PRIMARY KEY, host_executable TEXT NOT NULL, start_ticks INTEGER NOT NULL)";

void EnsureIdentityTable(Machine& m) {
  static std::mutex mutex;
  static uint64_t readyFor = 0;
  std::lock_guard lock(mutex);
  if (readyFor == m.Serial()) return;
  m.Db().Exec(kIdentityTable);
  readyFor = m.Serial();
}

// An entry whose process ended, or whose id now belongs to a later process than the one that
// registered (its start time, when the entry records it), is stale.
bool Stale(int64_t pid, std::optional<uint64_t> startTicks) {
  return HostProcessEnded(static_cast<int32_t>(pid), startTicks);
}

// The start time an entry records in column `column` (none for an entry without identity).
std::optional<uint64_t> StartTicksAt(SqliteStmt& s, int column) {
  if (s.IsNull(column)) return std::nullopt;
  return static_cast<uint64_t>(s.Int(column));
}

void RemoveEntry(SqliteDb& db, int64_t pid) {
  SqliteDb::Transaction t(db);
  db.Prepare("DELETE FROM processes WHERE pid = ?1").BindAll(pid).Run();
  db.Prepare("DELETE FROM process_identity WHERE pid = ?1").BindAll(pid).Run();
  t.Commit();
}

// This process's registration, for its removal at exit.
struct Registration {
  std::string root;
  int32_t pid = 0;
};
std::mutex& RegistrationMutex() {
  static std::mutex m;
  return m;
}
std::optional<Registration>& CurrentRegistration() {
  static std::optional<Registration> r;
  return r;
}

// Runs at normal exit: the machine of this process may be closed already, so the entry is
// removed through a connection of its own.
void RemoveRegistrationAtExit() {
  std::optional<Registration> r;
  {
    std::lock_guard lock(RegistrationMutex());
    r = CurrentRegistration();
    CurrentRegistration().reset();
  }
  if (!r || r->pid != static_cast<int32_t>(::getpid())) return;  // a forked child's copy
  try {
    SqliteDb db((fs::path(r->root) / "machine.db").string(), false);
    db.Exec(kIdentityTable);
    RemoveEntry(db, r->pid);
  } catch (...) {
    // the next listing drops the entry
  }
}

// WMI's CIM datetime of the machine's local time now, with its offset from UTC in minutes.
std::string CimNow() {
  const platform::SystemTime t = platform::win::GetLocalTime();
  platform::win::TimeZoneInformation tzi;
  const long zone = platform::win::GetTimeZoneInformation(tzi);
  long bias = tzi.Bias;
  if (zone == platform::win::TIME_ZONE_ID_STANDARD) bias += tzi.StandardBias;
  if (zone == platform::win::TIME_ZONE_ID_DAYLIGHT) bias += tzi.DaylightBias;
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d.%06d%+04ld", t.Year, t.Month, t.Day,
                t.Hour, t.Minute, t.Second, t.Milliseconds * 1000, -bias);
  return text;
}

// Sends SIGKILL to the process only while it is provably the one inspected: a pidfd pins the
// process, so the checks made after opening it cannot be outdated by a reused id.
class PinnedProcess {
 public:
  explicit PinnedProcess(int32_t pid) : pid_(pid) {
#ifdef SYS_pidfd_open
    fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd_ < 0 && errno != ENOSYS) gone_ = true;
#endif
  }
  ~PinnedProcess() {
    if (fd_ >= 0) ::close(fd_);
  }
  PinnedProcess(const PinnedProcess&) = delete;
  PinnedProcess& operator=(const PinnedProcess&) = delete;

  bool Gone() const { return gone_; }
  bool Kill() {
#ifdef SYS_pidfd_send_signal
    if (fd_ >= 0) return ::syscall(SYS_pidfd_send_signal, fd_, SIGKILL, nullptr, 0) == 0;
#endif
    return ::kill(pid_, SIGKILL) == 0;
  }
  // Waits until the killed process has ended (a zombie counts as ended), at most `ms`.
  void AwaitEnd(int ms) {
    if (fd_ >= 0) {
      pollfd p{fd_, POLLIN, 0};
      while (::poll(&p, 1, ms) < 0 && errno == EINTR) {
      }
      return;
    }
    for (int waited = 0; waited < ms && Inspect(pid_); waited += 5) ::usleep(5000);
  }

 private:
  int32_t pid_;
  int fd_ = -1;
  bool gone_ = false;
};

// Settings of the machine that carry an end request to a process marked EndsOnRequest; the
// mark holds the process's start time, so that a later process of the same id is not taken
// for it.
std::string MarkSetting(int32_t pid) { return "process." + std::to_string(pid) + ".ends-on-request"; }
std::string RequestSetting(int32_t pid) { return "process." + std::to_string(pid) + ".end-requested"; }

bool StillListed(SqliteDb& db, int32_t pid) {
  auto s = db.Prepare("SELECT 1 FROM processes WHERE pid = ?1");
  s.BindAll(pid);
  return s.Step();
}

// Asks a process marked EndsOnRequest to end its program; true once it has (its entry went,
// or the process ended), false when it did not answer in time.
bool RequestEnd(Machine& m, int32_t pid) {
  m.SetSetting(RequestSetting(pid), "1");
  for (int waited = 0; waited < kEndRequestSeconds * 1000; waited += 10) {
    if (!StillListed(m.Db(), pid) || !Inspect(pid)) return true;
    ::usleep(10000);
  }
  m.SetSetting(RequestSetting(pid), std::nullopt);
  return false;
}

}  // namespace

bool HostProcessEnded(int32_t pid, std::optional<uint64_t> startTicks) {
  const std::optional<HostProcess> host = Inspect(pid);
  return !host || (startTicks && *startTicks != host->startTicks);
}

std::optional<uint64_t> HostProcessStart(int32_t pid) {
  const std::optional<HostProcess> p = Inspect(pid);
  if (!p) return std::nullopt;
  return p->startTicks;
}

EndsOnRequest::EndsOnRequest() {
  const auto pid = static_cast<int32_t>(::getpid());
  const std::optional<HostProcess> self = Inspect(pid);
  MachineRef m;
  if (!m || !self) return;
  m->SetSetting(RequestSetting(pid), std::nullopt);
  m->SetSetting(MarkSetting(pid), std::to_string(self->startTicks));
}

EndsOnRequest::~EndsOnRequest() {
  try {
    const auto pid = static_cast<int32_t>(::getpid());
    MachineRef m;
    if (!m) return;
    m->SetSetting(MarkSetting(pid), std::nullopt);
    m->SetSetting(RequestSetting(pid), std::nullopt);
  } catch (...) {
    // the next mark of this id replaces the settings
  }
}

bool TakeEndRequest() {
  const auto pid = static_cast<int32_t>(::getpid());
  MachineRef m;
  if (!m || !m->Setting(RequestSetting(pid))) return false;
  m->SetSetting(RequestSetting(pid), std::nullopt);
  return true;
}

namespace {

// Lists the calling process (see RegisterProcess); when `sole`, only while no other running
// process is listed under the image name, whose id is returned instead.
int32_t Register(const std::string& imageName, const std::string& executablePath,
                 const std::string& commandLine, bool sole) {
  const auto pid = static_cast<int32_t>(::getpid());
  const std::optional<HostProcess> self = Inspect(pid);
  if (!self) throw std::runtime_error("cannot read this process's identity from /proc");
  const std::string created = CimNow();
  MachineRef m;
  if (!m) throw std::runtime_error("no sandbox machine is open");
  EnsureIdentityTable(*m);
  SqliteDb& db = m->Db();
  {
    // BEGIN IMMEDIATE: the look at the other entries and this one's insertion are one write.
    SqliteDb::Transaction t(db);
    if (sole) {
      std::vector<std::pair<int64_t, std::optional<uint64_t>>> others;
      {
        auto s = db.Prepare(
            "SELECT p.pid, i.start_ticks FROM processes p "
            "LEFT JOIN process_identity i ON i.pid = p.pid "
            "WHERE p.name = ?1 COLLATE NOCASE AND p.pid <> ?2 ORDER BY p.pid");
        s.BindAll(imageName, pid);
        while (s.Step()) others.emplace_back(s.Int(0), StartTicksAt(s, 1));
      }
      for (const auto& [other, startTicks] : others) {
        if (!Stale(other, startTicks)) {
          t.Commit();  // keeps the stale entries' removal
          return static_cast<int32_t>(other);
        }
        RemoveEntry(db, other);
      }
    }
    db.Prepare("INSERT OR REPLACE INTO processes(pid, name, executable_path, command_line, "
               "creation_date) VALUES (?1, ?2, ?3, ?4, ?5)")
        .BindAll(pid, imageName, executablePath, commandLine, created)
        .Run();
    db.Prepare("INSERT OR REPLACE INTO process_identity(pid, host_executable, start_ticks) "
               "VALUES (?1, ?2, ?3)")
        .BindAll(pid, self->executable, static_cast<int64_t>(self->startTicks))
        .Run();
    t.Commit();
  }
  std::lock_guard lock(RegistrationMutex());
  // The registration (a static) exists before the exit handler is set, so that it is destroyed
  // only after the handler has run.
  CurrentRegistration() = Registration{m->Root(), pid};
  static const bool atExit = std::atexit(RemoveRegistrationAtExit) == 0;
  (void)atExit;
  return 0;
}

}  // namespace

void RegisterProcess(const std::string& imageName, const std::string& executablePath,
                     const std::string& commandLine) {
  Register(imageName, executablePath, commandLine, false);
}

int32_t RegisterSoleProcess(const std::string& imageName, const std::string& executablePath,
                            const std::string& commandLine) {
  return Register(imageName, executablePath, commandLine, true);
}

void UnregisterProcess() {
  const auto pid = static_cast<int32_t>(::getpid());
  {
    std::lock_guard lock(RegistrationMutex());
    CurrentRegistration().reset();
  }
  MachineRef m;
  if (!m) return;
  EnsureIdentityTable(*m);
  RemoveEntry(m->Db(), pid);
}

std::vector<ProcessEntry> RunningProcesses() {
  MachineRef m;
  if (!m) return {};
  EnsureIdentityTable(*m);
  SqliteDb& db = m->Db();
  std::vector<ProcessEntry> running;
  std::vector<int64_t> stale;
  {
    auto s = db.Prepare(
        "SELECT p.pid, p.name, p.executable_path, p.command_line, p.creation_date, "
        "i.start_ticks FROM processes p LEFT JOIN process_identity i ON i.pid = p.pid "
        "ORDER BY p.pid");
    while (s.Step()) {
      const int64_t pid = s.Int(0);
      if (Stale(pid, StartTicksAt(s, 5))) {
        stale.push_back(pid);
        continue;
      }
      running.push_back(ProcessEntry{static_cast<int32_t>(pid), s.Text(1), s.Text(2), s.Text(3),
                                     s.Text(4)});
    }
  }
  for (int64_t pid : stale) RemoveEntry(db, pid);
  return running;
}

TerminateResult TerminateRegisteredProcess(int32_t processId) {
  MachineRef m;
  if (!m) return TerminateResult::Gone;
  EnsureIdentityTable(*m);
  SqliteDb& db = m->Db();
  std::optional<HostProcess> registered;
  bool listed = false;
  {
    auto s = db.Prepare(
        "SELECT i.host_executable, i.start_ticks FROM processes p "
        "LEFT JOIN process_identity i ON i.pid = p.pid WHERE p.pid = ?1");
    s.BindAll(processId);
    if (s.Step()) {
      listed = true;
      if (!s.IsNull(0)) registered = HostProcess{static_cast<uint64_t>(s.Int(1)), s.Text(0)};
    }
  }
  if (!listed) return TerminateResult::Gone;

  PinnedProcess target(processId);
  const std::optional<HostProcess> now = target.Gone() ? std::nullopt : Inspect(processId);
  if (!now || (registered && registered->startTicks != now->startTicks)) {
    RemoveEntry(db, processId);
    return TerminateResult::Gone;
  }
  // Only the process that registered itself, still running the stand-in Outlook's program.
  if (!registered || registered->executable != now->executable ||
      fs::path(now->executable).filename() != kTerminableProgram)
    return TerminateResult::Refused;
  if (m->Setting(MarkSetting(processId)) == std::to_string(now->startTicks) && RequestEnd(*m, processId))
    return TerminateResult::Ended;
  if (!target.Kill()) return errno == ESRCH ? TerminateResult::Gone : TerminateResult::Refused;
  // The end is not instant (a large process takes a moment to unmap); the caller learns of it
  // once it has happened, so that a listing right after no longer shows the process.
  target.AwaitEnd(2000);
  return TerminateResult::Ended;
}

}  // namespace sim
