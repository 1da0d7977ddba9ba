// Script commands that act on the machine from outside Outlook: the product's setup program
// and forms-cache cleaner, the machine's process list, and waiting while Outlook runs.
#include "host/SetupCommands.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "host/Commands.h"
#include "platform/Windows.h"
#include "platform/Wmi.h"
#include "sim/windows/Processes.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WriteAccess.h"

extern char** environ;

namespace host {

namespace {

namespace fs = std::filesystem;

std::string ProgramPath(const std::string& program) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  fs::path path = self.parent_path() / program;
  if (ec || !fs::exists(path))
    throw std::runtime_error("the program " + program + " is not beside outlook-sim (build the '" +
                             program + "' target)");
  return path.string();
}

// This process's environment with QUORVEL_SANDBOX naming the open sandbox, and the program
// elevated when this process is, as Windows starts it.
std::vector<std::string> ChildEnvironment() {
  const std::string prefix = std::string(sim::kSandboxEnv) + "=";
  const std::string elevated = std::string(sim::kElevatedEnv) + "=";
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0 && std::strncmp(*e, elevated.c_str(), elevated.size()) != 0)
      env.emplace_back(*e);
  env.push_back(prefix + fs::absolute(sim::Sandbox::Root()).string());
  env.push_back(elevated + (sim::IsElevated() ? "1" : "0"));
  return env;
}

class Pipe {
 public:
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

// When the running setup program ended "outlook.exe": the Outlook of this script ends as
// Outlook ends (its add-ins disconnect, its windows close), and the process leaves the list.
void EndOutlookOnRequest() {
  if (!sim::TakeEndRequest()) return;
  try {
    QuitOutlookAtEnd();
  } catch (const std::exception& e) {
    sim::Sandbox::Transcript(std::string("Outlook: ending it failed: ") + e.what());
  }
  sim::UnregisterProcess();
}

// Passes the child's output to the transcript, one line at a time. Meanwhile the child may
// end "outlook.exe": the Outlook of this script then ends as Outlook ends, and the script
// goes on.
void ForwardLines(int fd) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 20);
    EndOutlookOnRequest();
    if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
      sim::Sandbox::Transcript(pending.substr(start, nl - start));
    pending.erase(0, start);
  }
  if (!pending.empty()) sim::Sandbox::Transcript(pending);
}

void Wait(double seconds) {
  if (!(seconds >= 0 && seconds <= 3600))
    throw std::invalid_argument("sleep takes 0 to 3600 seconds");
  // Outlook's pending messages run while the host waits, as its message loop would.
  auto left = static_cast<uint32_t>(std::llround(seconds * 1000));
  while (left > 0) {
    const uint32_t slice = left < 100 ? left : 100;
    platform::win::Sleep(slice);
    platform::win::DoEvents();
    left -= slice;
  }
}

double ParseSeconds(const std::string& text) {
  size_t used = 0;
  double seconds = -1;
  try {
    seconds = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size())
    throw std::invalid_argument("not a number of seconds: \"" + text + "\"");
  return seconds;
}

}  // namespace

int RunSetupProgram(const std::string& program, const std::vector<std::string>& args) {
  const std::string path = ProgramPath(program);
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  Pipe out;
  const sim::EndsOnRequest endsOnRequest;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.Write(), STDOUT_FILENO);
  std::fflush(stdout);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
  out.CloseWrite();
  ForwardLines(out.Read());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  if (WIFSIGNALED(status))
    throw std::runtime_error(program + " ended by signal " + std::to_string(WTERMSIG(status)));
  return WEXITSTATUS(status);
}

void AddSetupCommands(CommandTable& t) {
  auto run = [](const std::string& program, const std::vector<std::string>& args) {
    if (int code = RunSetupProgram(program, args); code != 0)
      throw std::runtime_error(program + " ended with exit code " + std::to_string(code));
  };
  t.Add({"init", 0, -1, "init ARGS",
         [run](Runner&, const std::vector<std::string>& a) { run("init", a); }});
  t.Add({"vaporan", 0, 0, "vaporan",
         [run](Runner&, const std::vector<std::string>&) { run("vaporan", {}); }});
  t.Add({"dump processes", 0, 0, "dump processes",
         [](Runner&, const std::vector<std::string>&) {
           // What WMI lists, by image name (process ids differ from run to run).
           auto wmi = platform::wmi::GetObject("winmgmts:\\\\.\\root\\cimv2");
           sim::Sandbox::Transcript("[processes]");
           for (const auto& p : wmi->ExecQuery("SELECT Name FROM Win32_Process"))
             sim::Sandbox::Transcript("  " + p->Property("Name").CStr());
         }});
  t.Add({"sleep", 1, 1, "sleep SECONDS",
         [](Runner&, const std::vector<std::string>& a) { Wait(ParseSeconds(a[0])); }});
}

}  // namespace host
