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

}  // namespace quorvel
