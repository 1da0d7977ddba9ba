// The commands of outlook-sim scripts. Each command is registered under its words ("clock",
// "dump registry") with its argument counts; the runner picks the longest matching name.
// Commands report failures by throwing; the runner names the line and stops.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Script.h"

namespace host {

class Runner;

struct Command {
  std::string name;   // one or more words
  int minArgs = 0;
  int maxArgs = 0;    // -1: any number
  std::string usage;  // shown in errors and in --help
  std::function<void(Runner&, const std::vector<std::string>& args)> run;
  // Acts on Outlook, not on the add-in's windows: while a modal window waits on the script,
  // such a command first ends that window as its Cancel does.
  bool forOutlook = false;
  // Acts on the window its first argument names: one that is neither the waiting modal window
  // nor shown above it ends that window first, as a command for Outlook does.
  bool forWindow = false;
};

class CommandTable {
 public:
  void Add(Command c);
  // The command whose name matches the most leading words, and the count of those words.
  const Command* Match(const std::vector<std::string>& words, size_t& nameWords) const;
  std::vector<const Command*> All() const;

 private:
  std::map<std::string, Command> byName_;
};

// The table with every command the host knows.
const CommandTable& Commands();

// Runs a parsed script line by line. A window shown modally runs a nested loop that keeps
// taking the script's next lines (Step) until the window closes.
class Runner {
 public:
  explicit Runner(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {}
  // Runs the next line; false when the script is done. Throws ScriptError on a failing line.
  bool Step();
  void RunToEnd() {
    while (Step()) {
    }
  }
  int CurrentLine() const { return current_; }

 private:
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  int current_ = 0;
  int depth_ = 0;  // lines running: more than one inside a modal window's loop
};

// Registration of each group of commands (one per source file).
void AddMachineCommands(CommandTable& table);
void AddSetupCommands(CommandTable& table);  // init, vaporan, dump processes, sleep
void AddUiCommands(CommandTable& table);     // set, select, click, check, dismiss, press, dump window
// start, quit, add-store, folder, new, open, field, prop, save, close, menu, ribbon, dump folder,
// dump workbook, register, unregister
void AddOutlookCommands(CommandTable& table);
void AddJetCommands(CommandTable& table);  // jet
// Ends the Outlook that `start` began, as `quit` does, when it still runs (end of a script).
void QuitOutlookAtEnd();

}  // namespace host
