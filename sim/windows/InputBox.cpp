// Input boxes, answered from the machine's input-answer queue and written to the transcript:
//
//   inputbox "TITLE" "PROMPT" default "DEFAULT" -> "TEXT"
//   inputbox "TITLE" "PROMPT" default "DEFAULT" -> cancel [(no answer queued)]
//
// An input box with no queued answer is cancelled, as nothing was typed and nothing confirmed.
#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TranscriptText.h"

namespace platform::win {

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  std::string line = "inputbox " + sim::Quoted(title) + " " + sim::Quoted(prompt) + " default " +
                     sim::Quoted(defaultText) + " -> ";
  std::optional<std::string> answer;
  try {
    sim::MachineRef m;
    if (m) answer = m->TakeAnswer("input", nullptr);
  } catch (const std::exception&) {
  }
  if (!answer) {
    sim::Sandbox::Transcript(line + "cancel (no answer queued)");
    sim::Sandbox::CountUnansweredPrompt();
    return {};
  }
  // Cancel returns the empty text, as VB's InputBox does.
  if (answer->empty()) {
    sim::Sandbox::Transcript(line + "cancel");
    return {};
  }
  const std::string text = answer->substr(1);
  sim::Sandbox::Transcript(line + sim::Quoted(text));
  return text;
}

}  // namespace platform::win
