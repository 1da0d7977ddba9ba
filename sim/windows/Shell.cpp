// Shell requests and HTML help: recorded in the transcript, not run.
//
//   shell VERB "TARGET" ["PARAMETERS"] [(file not found)|(path not found)]
//   help "TARGET" COMMAND DATA: TOPIC "TITLE"     (or, shown nothing: (file not found), ...)
//
// VERB is the verb as passed ("(default)" when none). A local target that does not exist
// fails as ShellExecute fails (SE_ERR_FNF 2, SE_ERR_PNF 3); web and mail addresses, and any
// other "scheme:" target, succeed.
#include <algorithm>
#include <cctype>

#include "platform/Windows.h"
#include "sim/windows/CompiledHelp.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TranscriptText.h"
#include "sim/windows/WinPath.h"

namespace platform::win {

namespace {

constexpr intptr_t kShellOk = 42;
constexpr intptr_t SE_ERR_FNF = 2;
constexpr intptr_t SE_ERR_PNF = 3;

// "http:", "mailto:" ...: a scheme of two or more letters (one letter is a drive).
bool IsAddress(const std::string& target) {
  size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = target[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

// SE_ERR_FNF / SE_ERR_PNF for a local path that does not exist, 0 when it does.
intptr_t LocalPathError(const std::string& path, const std::string& directory) {
  sim::MachineRef m;
  if (!m) return SE_ERR_PNF;
  std::string base = directory.empty() ? m->currentDirectory : directory;
  auto baseFull = sim::MakeFullPath(base, m->currentDirectory);
  if (baseFull.error) return SE_ERR_PNF;
  auto full = sim::MakeFullPath(path, sim::JoinWindowsPath(baseFull.parts));
  if (full.error) return full.error == ERROR_INVALID_NAME ? SE_ERR_FNF : SE_ERR_PNF;
  sim::ResolvedPath r = sim::ResolveParts(*m, full.parts);
  if (r.exists) return 0;
  return r.parentExists ? SE_ERR_FNF : SE_ERR_PNF;
}


// A path relative to the machine's current folder made full.
std::string FullWindowsPath(const std::string& path) {
  sim::MachineRef m;
  if (!m) return path;
  auto full = sim::MakeFullPath(path, m->currentDirectory);
  return full.error ? path : sim::JoinWindowsPath(full.parts);
}

constexpr uint32_t HH_DISPLAY_TOPIC = 0;
constexpr uint32_t HH_HELP_CONTEXT = 15;

// What the viewer shows for a request: ": TOPIC \"TITLE\"", or why it shows nothing. A
// target of "file.chm::/topic.htm" names its topic; "file.chm>window" a window type, which
// the file must define.
std::string HelpShown(const std::string& target, uint32_t command, uintptr_t data) {
  const size_t mark = target.find('>');
  const std::string window = mark == std::string::npos ? std::string() : target.substr(mark + 1);
  std::string chm = target.substr(0, mark);
  std::string topic;
  if (size_t sep = chm.find("::"); sep != std::string::npos) {
    topic = chm.substr(sep + 2);
    chm = chm.substr(0, sep);
  }
  if (!FileExists(chm)) return " (file not found)";
  try {
    sim::CompiledHelp help(sim::Sandbox::HostPath(FullWindowsPath(chm)));
    if (!window.empty()) {
      const auto types = help.WindowTypes();
      if (std::find(types.begin(), types.end(), window) == types.end())
        return " (no window type " + sim::Quoted(window) + ")";
    }
    if (command == HH_HELP_CONTEXT) {
      auto mapped = help.TopicOfContext(static_cast<uint32_t>(data));
      if (!mapped) return " (context id " + std::to_string(data) + " not mapped)";
      topic = *mapped;
    } else if (command != HH_DISPLAY_TOPIC) {
      return " (command not supported here)";
    }
    if (topic.empty()) topic = help.DefaultTopic();
    const std::string page = help.Page(topic);
    if (page.empty()) return " (no topic " + sim::Quoted(topic) + ")";
    return ": " + topic + " " + sim::Quoted(sim::CompiledHelp::TitleOf(page));
  } catch (const std::exception&) {
    return " (not a help file)";
  }
}

}  // namespace

intptr_t ShellExecute(const std::string& verb, const std::string& file,
                      const std::string& parameters, const std::string& directory, int) {
  std::string line = "shell " + (verb.empty() ? std::string("(default)") : verb) + " " +
                     sim::Quoted(file);
  if (!parameters.empty()) line += " " + sim::Quoted(parameters);
  intptr_t result = kShellOk;
  if (!IsAddress(file)) {
    try {
      result = file.empty() ? SE_ERR_FNF : LocalPathError(file, directory);
    } catch (const std::exception&) {
      result = SE_ERR_PNF;
    }
    if (result == SE_ERR_FNF) line += " (file not found)";
    if (result == SE_ERR_PNF) line += " (path not found)";
    if (result == 0) result = kShellOk;
  }
  sim::Sandbox::Transcript(line);
  return result;
}

// HtmlHelp opens "FILE" or "FILE>WINDOW" at the default topic (HH_DISPLAY_TOPIC) or at the
// topic mapped to a context id (HH_HELP_CONTEXT), as the help file itself defines them.
void HtmlHelp(const std::string& file, uint32_t command, uintptr_t data) {
  std::string line = "help " + sim::Quoted(file) + " " + std::to_string(command) + " " +
                     std::to_string(data);
  sim::Sandbox::Transcript(line + HelpShown(file, command, data));
}

}  // namespace platform::win
