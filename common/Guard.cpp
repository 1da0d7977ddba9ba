#include "common/Guard.h"

#include "common/modLogs.h"

namespace quorvel {

Guard::Guard(std::string procedureText) : text_(std::move(procedureText)), logger_(&modLogs::LogError) {}

void Guard::Failed(int32_t erl) noexcept {
  failed_ = true;
  try {
    platform::SetErrFromCurrentException(erl);
    lastError_ = platform::Err().Description;
    if (logger_) logger_(text_);
  } catch (...) {
    // the logger swallows its own failures; nothing may escape a guard
  }
  platform::Err().Clear();
}

}  // namespace quorvel
