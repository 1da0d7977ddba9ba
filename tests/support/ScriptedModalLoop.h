// What the user does inside modal windows, queued by a test: each action runs as one step of
// the modal loops, and a loop that finds the queue empty ends (its windows abandoned).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "sim/ui/WindowManager.h"

namespace testsupport {

class ScriptedModalLoop {
 public:
  // Makes the queue the step of the modal loops (from a fixture's SetUp).
  void Install() {
    sim::ui::SetModalLoop([this] {
      if (actions_.empty()) return false;
      auto action = std::move(actions_.front());
      actions_.pop_front();
      action();
      return true;
    });
  }
  // Takes the step away and drops a loop failure left behind (from a fixture's TearDown).
  static void Remove() {
    sim::ui::SetModalLoop(nullptr);
    sim::ui::TakeLoopFailure();
  }

  void Push(std::function<void()> action) { actions_.push_back(std::move(action)); }
  size_t Pending() const { return actions_.size(); }

 private:
  std::deque<std::function<void()>> actions_;
};

}  // namespace testsupport
