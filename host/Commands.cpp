#include "host/Commands.h"

#include <exception>

#include "platform/ComError.h"
#include "sim/ui/WindowManager.h"

namespace host {

void CommandTable::Add(Command c) {
  auto key = c.name;
  byName_[key] = std::move(c);
}

const Command* CommandTable::Match(const std::vector<std::string>& words, size_t& nameWords) const {
  const Command* best = nullptr;
  std::string name;
  for (size_t i = 0; i < words.size() && i < 3; ++i) {
    name += (i ? " " : "") + words[i];
    auto it = byName_.find(name);
    if (it != byName_.end()) {
      best = &it->second;
      nameWords = i + 1;
    }
  }
  return best;
}

std::vector<const Command*> CommandTable::All() const {
  std::vector<const Command*> all;
  for (auto& [name, c] : byName_) all.push_back(&c);
  return all;
}

const CommandTable& Commands() {
  static const CommandTable table = [] {
    CommandTable t;
    AddMachineCommands(t);
    AddSetupCommands(t);
    AddUiCommands(t);
    AddOutlookCommands(t);
    AddJetCommands(t);
    return t;
  }();
  return table;
}

bool Runner::Step() {
  if (next_ >= lines_.size()) return false;
  const ScriptLine& line = lines_[next_++];
  current_ = line.number;
  size_t nameWords = 0;
  const Command* c = Commands().Match(line.words, nameWords);
  if (!c) throw ScriptError(line.number, "unknown command \"" + line.words[0] + "\"");
  std::vector<std::string> args(line.words.begin() + static_cast<long>(nameWords), line.words.end());
  // A modal window waits on this line (its message loop runs it) but the line is for Outlook
  // or for another window: the user ends the waiting window as Cancel, so that the code that
  // showed it goes on; the line runs once the window's loop has returned.
  if (depth_ > 0 && (c->forOutlook || c->forWindow))
    if (auto waiting = sim::ui::TopModalWindow();
        waiting && (c->forOutlook || args.empty() || !sim::ui::BelongsToModal(args[0], *waiting))) {
      --next_;
      sim::ui::CancelModal(waiting);
      return true;
    }
  const int n = static_cast<int>(args.size());
  if (n < c->minArgs || (c->maxArgs >= 0 && n > c->maxArgs))
    throw ScriptError(line.number, "usage: " + c->usage);
  std::exception_ptr failed;
  ++depth_;
  try {
    c->run(*this, args);
  } catch (...) {
    failed = std::current_exception();
  }
  --depth_;
  // A modal window whose message loop failed inside this line (a later line failed, or the
  // script ended while it was open) is reported here, at the outermost line.
  bool loopFailure = false;
  if (depth_ == 0)
    if (auto loop = sim::ui::TakeLoopFailure()) {
      failed = loop;
      loopFailure = true;
    }
  if (!failed) return true;
  try {
    std::rethrow_exception(failed);
  } catch (const ScriptError&) {
    throw;
  } catch (const platform::ComError& e) {
    throw ScriptError(line.number, c->name + " failed: " + e.Description() + " (error " +
                                       std::to_string(e.Number()) + ")");
  } catch (const std::exception& e) {
    throw ScriptError(line.number, loopFailure ? std::string(e.what()) : c->name + " failed: " + e.what());
  }
  return true;
}

}  // namespace host
