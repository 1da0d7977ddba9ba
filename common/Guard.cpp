#include "common/Guard.h"

#include "common/modLogs.h"

namespace quorvel {

Guard::Guard(std::string procedureText) : text_(std::move(procedureText)), logger_(&modLogs::LogError) {}

void Guard::Failed(int32_t erl) noexcept {
  const bool first = !failed_;
  failed_ = true;
  try {
    platform::SetErrFromCurrentException(erl);
    if (first) firstFailure_ = platform::Err().Description;
    lastError_ = platform::Err().Description;
    if (logger_) logger_(text_);
  } catch (...) {
    // the logger swallows its own failures; nothing may escape a guard
  }
  platform::Err().Clear();
}

std::string AsClause(std::string description) {
  while (!description.empty() && (description.back() == '.' || description.back() == ' ')) description.pop_back();
  return description;
}

std::string WithCause(const std::string& what, const std::string& cause) {
  const std::string clause = AsClause(cause);
  return what + (clause.empty() ? "" : ": " + clause) + ".";
}

}  // namespace quorvel
