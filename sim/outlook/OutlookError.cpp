#include "sim/outlook/OutlookError.h"

#include "platform/ComError.h"
#include "platform/Outlook.h"

namespace sim::outlook {

void RaiseVb(int32_t number) { throw platform::ComError::Vb(number, kOutlookSource); }

void Raise(int32_t number, const std::string& text) {
  throw platform::ComError(number, text, kOutlookSource);
}

void RaiseNotEnoughDisk() {
  Raise(platform::outlook::olerr::NotEnoughDisk, "There is not enough space on the disk.");
}

}  // namespace sim::outlook
