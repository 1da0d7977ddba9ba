// The standard file dialogs, answered from the machine's file-answer queue and written to the
// transcript:
//
//   file-open "TITLE" in "FOLDER" filter "DESC|PATTERN|..." name "PROPOSED" -> "PATH"
//   file-save ... -> cancel [(no answer queued)]
//   file-open ... -> "PATH" (does not fit)
//
// TITLE is the system's "Open" or "Save As" when the caller gives none; FOLDER is the initial
// folder, the add-in's installation folder when none is given. A relative answer is taken
// from that folder. Of the flags only OFN_OVERWRITEPROMPT is honoured: the save dialog asks
// before it replaces an existing file (a message box of its own), and on No stays open for the
// next answer. The open dialog accepts a file that does not exist.
#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TextFold.h"
#include "sim/windows/TranscriptText.h"
#include "sim/windows/WinPath.h"

namespace platform::win {

namespace {

// The filter's NUL-separated parts, shown joined by "|".
std::string FilterText(const std::string& filter) {
  std::string text;
  size_t pos = 0;
  while (pos < filter.size()) {
    size_t nul = filter.find('\0', pos);
    std::string part = filter.substr(pos, nul == std::string::npos ? nul : nul - pos);
    if (part.empty()) break;  // the closing double NUL
    if (!text.empty()) text += '|';
    text += part;
    if (nul == std::string::npos) break;
    pos = nul + 1;
  }
  return text;
}

// The full path of an answer; "" when it cannot name a file.
std::string FullPathOf(const std::string& answer, const std::string& folder,
                       const std::string& defaultExt) {
  sim::MachineRef m;
  if (!m) return {};
  auto base = sim::MakeFullPath(folder, m->currentDirectory);
  if (base.error) return {};
  auto full = sim::MakeFullPath(answer, sim::JoinWindowsPath(base.parts));
  if (full.error || full.parts.empty()) return {};
  if (!defaultExt.empty() && full.parts.back().find('.') == std::string::npos)
    full.parts.back() += "." + defaultExt;
  return sim::ResolveParts(*m, full.parts).windows;
}

// One answer of the queue: 1 a path was chosen (ofn filled), 0 cancelled or failed, -1 the user
// declined to replace an existing file and the dialog stays open.
int TakeFileAnswer(OpenFileName& ofn, const std::string& line, const std::string& folder, bool save) {
  std::optional<std::string> answer;
  try {
    sim::MachineRef m;
    if (m) answer = m->TakeAnswer("file", nullptr);
  } catch (const std::exception&) {
  }
  if (!answer) {
    sim::Sandbox::Transcript(line + "cancel (no answer queued)");
    sim::Sandbox::CountUnansweredPrompt();
    return 0;
  }
  if (answer->empty()) {
    sim::Sandbox::Transcript(line + "cancel");
    return 0;
  }
  std::string path = FullPathOf(*answer, folder, ofn.DefExt);
  if (path.empty()) {
    sim::Sandbox::Transcript(line + sim::Quoted(*answer) + " (invalid path)");
    return 0;
  }
  // The chosen path must fit the caller's buffer with its closing NUL.
  if (ofn.MaxFile == 0 || sim::CharCount(path) > ofn.MaxFile - 1) {
    sim::Sandbox::Transcript(line + sim::Quoted(path) + " (does not fit)");
    return 0;
  }
  sim::Sandbox::Transcript(line + sim::Quoted(path));
  const std::string title = path.substr(path.find_last_of('\\') + 1);
  // Windows' own question before a save replaces a file; No returns to the dialog.
  if (save && (ofn.Flags & OFN_OVERWRITEPROMPT) && FileExists(path) &&
      MsgBox(title + " already exists.\nDo you want to replace it?", vbYesNo | vbExclamation, "Confirm Save As") != vbYes)
    return -1;
  ofn.File = path;
  ofn.FileTitle = title;
  return 1;
}

int ShowFileDialog(OpenFileName& ofn, const char* kind, const char* systemTitle) {
  std::string folder = ofn.InitialDir.empty() ? GetModuleFolder() : ofn.InitialDir;
  std::string line = std::string(kind) + " " +
                     sim::Quoted(ofn.Title.empty() ? systemTitle : ofn.Title) + " in " +
                     sim::Quoted(folder) + " filter " + sim::Quoted(FilterText(ofn.Filter)) +
                     " name " + sim::Quoted(ofn.File.substr(0, ofn.File.find('\0'))) + " -> ";
  const bool save = std::string(kind) == "file-save";
  int result;
  while ((result = TakeFileAnswer(ofn, line, folder, save)) < 0) {
  }
  return result;
}

}  // namespace

int GetOpenFileName(OpenFileName& ofn) { return ShowFileDialog(ofn, "file-open", "Open"); }
int GetSaveFileName(OpenFileName& ofn) { return ShowFileDialog(ofn, "file-save", "Save As"); }

}  // namespace platform::win
