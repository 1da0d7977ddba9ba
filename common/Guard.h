// The error guard of every guarded procedure: a failing step is logged under the procedure's
// text and the next step runs, as "On Error Resume Next" with a logging handler does.
//
//   Guard g("modCommon.NewEntry");
//   g([&] { folder = modCommon::GetFolderObject(kind); });
//   g([&] { item = folder->Items()->Add(messageClass); });
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/ComError.h"

namespace quorvel {

// The logger a guard reports to: reads platform::Err() and writes one line.
using ErrorLogger = void (*)(const std::string& procedureText);

class Guard {
 public:
  // Logs through the add-in library's modLogs::LogError.
  explicit Guard(std::string procedureText);
  Guard(std::string procedureText, ErrorLogger logger) : text_(std::move(procedureText)), logger_(logger) {}

  // Runs one step; on failure sets Err, logs and clears it. Returns whether the step succeeded.
  template <class F>
  bool operator()(F&& step) noexcept {
    try {
      std::forward<F>(step)();
      return true;
    } catch (...) {
      Failed(0);
      return false;
    }
  }
  // The same for a numbered statement (the control library numbers its steps in tens).
  template <class F>
  bool Step(int32_t erl, F&& step) noexcept {
    try {
      std::forward<F>(step)();
      return true;
    } catch (...) {
      Failed(erl);
      return false;
    }
  }
  // Whether any step of this guard has failed.
  bool AnyFailed() const { return failed_; }
  // The descriptions of the last and of the first failed step's error ("" while none has
  // failed), for a message that tells the user why: the step that just failed, or the cause of
  // the failures that followed it.
  const std::string& LastError() const { return lastError_; }
  const std::string& FirstFailure() const { return firstFailure_; }
  const std::string& Text() const { return text_; }

 private:
  void Failed(int32_t erl) noexcept;
  std::string text_;
  ErrorLogger logger_;
  bool failed_ = false;
  std::string lastError_;
  std::string firstFailure_;
};

// An error description as a clause of a longer message: without the full stops and blanks that
// end it.
std::string AsClause(std::string description);
// "<what>: <cause>." for a message that tells the user why; "<what>." without a cause.
std::string WithCause(const std::string& what, const std::string& cause);

}  // namespace quorvel
