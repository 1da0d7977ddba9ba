#include "sim/windows/Sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "sim/windows/CivilTime.h"
#include "sim/windows/Machine.h"
#include "sim/windows/WinPath.h"
#include "sim/windows/WriteAccess.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

Machine& Require() {
  Machine* m = CurrentMachineUnlocked();
  if (!m) {
    Sandbox::OpenFromEnvironment();
    m = CurrentMachineUnlocked();
  }
  if (!m) throw std::runtime_error("no sandbox machine is open");
  return *m;
}

struct TranscriptState {
  std::mutex mutex;
  TranscriptSink sink;
};
TranscriptState& Transcripts() {
  static TranscriptState t;
  return t;
}

void WriteToStdout(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

const char* const kUserFolders[] = {
    "Users/user/AppData/Roaming", "Users/user/AppData/Local/Temp", "Users/user/Documents",
    "ProgramData", "Program Files", "Windows/System32"};

}  // namespace

void Sandbox::Create(const std::string& root) {
  std::lock_guard lock(MachineMutex());
  fs::path base = fs::absolute(root);
  if (fs::exists(base / "machine.db"))
    throw std::runtime_error(base.string() + " holds a sandbox machine already");
  fs::create_directories(base / "c");
  for (const char* folder : kUserFolders) fs::create_directories(base / "c" / folder);
  SetCurrentMachine(nullptr);
  SetCurrentMachine(std::make_unique<Machine>(base.string(), true));
  SetElevated(true);  // the process that makes a machine works on it as its administrator
  try {
    WriteMachineDefaults();
  } catch (...) {
    SetCurrentMachine(nullptr);
    throw;
  }
}

void Sandbox::Open(const std::string& root) {
  std::lock_guard lock(MachineMutex());
  fs::path base = fs::absolute(root);
  if (!fs::exists(base / "machine.db"))
    throw std::runtime_error(base.string() + " holds no sandbox machine");
  auto machine = std::make_unique<Machine>(base.string(), false);
  SetCurrentMachine(std::move(machine));
  SetElevated(true);  // until the process says it runs as the user
}

bool Sandbox::OpenFromEnvironment() {
  std::lock_guard lock(MachineMutex());
  if (CurrentMachineUnlocked()) return true;
  const char* root = std::getenv(kSandboxEnv);
  if (!root || !*root) return false;
  try {
    Open(root);
    // A program of the machine runs as the user, elevated only when its starter was.
    const char* elevated = std::getenv(kElevatedEnv);
    SetElevated(elevated && std::string(elevated) == "1");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Sandbox::IsOpen() {
  std::lock_guard lock(MachineMutex());
  return CurrentMachineUnlocked() != nullptr;
}

void Sandbox::Close() {
  SetCurrentMachine(nullptr);
  ForgetLoadedModules();
  SetTranscriptSink(nullptr);  // a sink may point into the closing test or host
}

const std::string& Sandbox::Root() {
  std::lock_guard lock(MachineMutex());
  return Require().Root();
}

std::string Sandbox::HostPath(const std::string& windowsPath) {
  std::lock_guard lock(MachineMutex());
  ResolvedPath r = ResolvePath(Require(), windowsPath);
  return r.error || r.device != Device::None ? std::string() : r.host;  // a device is no host file
}

std::string Sandbox::FullWindowsPath(const std::string& windowsPath) {
  std::lock_guard lock(MachineMutex());
  ResolvedPath r = ResolvePath(Require(), windowsPath);
  return r.error ? std::string() : r.windows;
}

std::string Sandbox::WindowsPath(const std::string& hostPath) {
  std::lock_guard lock(MachineMutex());
  fs::path drive = fs::path(Require().DrivePath()).lexically_normal();
  fs::path rel = fs::absolute(hostPath).lexically_normal().lexically_relative(drive);
  if (rel.empty() || *rel.begin() == "..") return {};
  std::vector<std::string> parts;
  for (const auto& p : rel)
    if (p != "." && !p.empty()) parts.push_back(p.string());
  return JoinWindowsPath(parts);
}

void Sandbox::SetClock(const platform::SystemTime& local) {
  std::lock_guard lock(MachineMutex());
  std::string text = civil::FormatIso(local);
  if (!civil::ParseIso(text)) throw std::invalid_argument("not a valid clock time: " + text);
  Require().SetSetting("clock", text);
}

void Sandbox::ClearClock() {
  std::lock_guard lock(MachineMutex());
  Require().SetSetting("clock", std::nullopt);
}

std::optional<platform::SystemTime> Sandbox::FixedClock() {
  MachineRef m;
  if (!m) return std::nullopt;
  auto v = m->Setting("clock");
  return v ? civil::ParseIso(*v) : std::nullopt;
}

void Sandbox::SetAdministrator(bool on) {
  std::lock_guard lock(MachineMutex());
  Require().SetSetting("administrator", on ? "1" : "0");
}

bool Sandbox::IsAdministrator() {
  MachineRef m;
  return m && m->IntSetting("administrator", 1) != 0;
}

void Sandbox::QueueAnswer(const std::string& answer) {
  std::lock_guard lock(MachineMutex());
  Require().PushAnswer("msgbox", answer);
}
void Sandbox::QueueFileAnswer(const std::string& path) {
  std::lock_guard lock(MachineMutex());
  Require().PushAnswer("file", path);
}
void Sandbox::QueueFolderAnswer(const std::string& path) {
  std::lock_guard lock(MachineMutex());
  Require().PushAnswer("folder", path);
}
void Sandbox::QueueInputAnswer(const std::optional<std::string>& text) {
  std::lock_guard lock(MachineMutex());
  // "=" marks a text, so that an empty text and Cancel stay apart in the queue.
  Require().PushAnswer("input", text ? "=" + *text : std::string());
}

std::optional<std::string> Sandbox::TakeAnswer() {
  MachineRef m;
  return m ? m->TakeAnswer("msgbox", nullptr) : std::nullopt;
}
std::optional<std::string> Sandbox::TakeFileAnswer() {
  MachineRef m;
  return m ? m->TakeAnswer("file", nullptr) : std::nullopt;
}
std::optional<std::string> Sandbox::TakeFolderAnswer() {
  MachineRef m;
  return m ? m->TakeAnswer("folder", nullptr) : std::nullopt;
}

int Sandbox::UnansweredPrompts() {
  MachineRef m;
  return m ? static_cast<int>(m->IntSetting("unanswered", 0)) : 0;
}

void Sandbox::CountUnansweredPrompt() {
  MachineRef m;
  if (m) m->CountUnanswered();
}

void Sandbox::SetTranscriptSink(TranscriptSink sink) {
  auto& t = Transcripts();
  std::lock_guard lock(t.mutex);
  t.sink = std::move(sink);
}

void Sandbox::Transcript(const std::string& line) {
  auto& t = Transcripts();
  std::lock_guard lock(t.mutex);
  if (t.sink)
    t.sink(line);
  else
    WriteToStdout(line);
}

// ---- Operating-system description (kept as settings "os.<property>") ----

namespace {
struct OsField {
  const char* name;
  std::string OperatingSystemInfo::*text;
  int OperatingSystemInfo::*number;
};
const OsField kOsFields[] = {
    {"CSName", &OperatingSystemInfo::CSName, nullptr},
    {"Caption", &OperatingSystemInfo::Caption, nullptr},
    {"Version", &OperatingSystemInfo::Version, nullptr},
    {"BuildNumber", &OperatingSystemInfo::BuildNumber, nullptr},
    {"BuildType", &OperatingSystemInfo::BuildType, nullptr},
    {"OSType", nullptr, &OperatingSystemInfo::OSType},
    {"ServicePackMajorVersion", nullptr, &OperatingSystemInfo::ServicePackMajorVersion},
    {"ServicePackMinorVersion", nullptr, &OperatingSystemInfo::ServicePackMinorVersion},
    {"CountryCode", &OperatingSystemInfo::CountryCode, nullptr},
    {"CodeSet", &OperatingSystemInfo::CodeSet, nullptr},
};
}  // namespace

OperatingSystemInfo GetOperatingSystemInfo() {
  OperatingSystemInfo info;
  MachineRef m;
  if (!m) return info;
  for (const auto& f : kOsFields) {
    auto v = m->Setting(std::string("os.") + f.name);
    if (!v) continue;
    if (f.text)
      info.*f.text = *v;
    else
      info.*f.number = static_cast<int>(m->IntSetting(std::string("os.") + f.name, info.*f.number));
  }
  info.OtherTypeDescription = m->Setting("os.OtherTypeDescription");
  return info;
}

void SetOperatingSystemInfo(const OperatingSystemInfo& info) {
  std::lock_guard lock(MachineMutex());
  Machine& m = Require();
  SqliteDb::Transaction t(m.Db());
  for (const auto& f : kOsFields)
    m.SetSetting(std::string("os.") + f.name,
                 f.text ? info.*f.text : std::to_string(info.*f.number));
  m.SetSetting("os.OtherTypeDescription", info.OtherTypeDescription);
  t.Commit();
}

}  // namespace sim
