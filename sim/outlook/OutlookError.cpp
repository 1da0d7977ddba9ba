#include "sim/outlook/OutlookError.h"

#include "platform/ComError.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"

namespace sim::outlook {

void RaiseVb(int32_t number) { throw platform::ComError::Vb(number, kOutlookSource); }

void Raise(int32_t number, const std::string& text) {
  throw platform::ComError(number, text, kOutlookSource);
}

void RaiseNotEnoughDisk() {
  Raise(platform::outlook::olerr::NotEnoughDisk, "There is not enough space on the disk.");
}

namespace {
namespace win = platform::win;
// The refusals of the host that the stand-in meets (sim::HostError), but a full disk.
constexpr long kRefusals[] = {win::ERROR_WRITE_PROTECT, win::ERROR_ACCESS_DENIED, win::ERROR_FILE_TOO_LARGE,
                              win::ERROR_IO_DEVICE, win::ERROR_NOT_SAME_DEVICE};
}  // namespace

void RaiseHostRefusal(long win32Code) {
  if (win32Code == win::ERROR_DISK_FULL) RaiseNotEnoughDisk();
  Raise(win::HResultFromWin32(win32Code), win::FormatMessage(win32Code));
}

bool IsHostRefusal(int32_t number) {
  if (number == platform::outlook::olerr::NotEnoughDisk) return true;
  for (const long code : kRefusals)
    if (number == win::HResultFromWin32(code)) return true;
  return false;
}

}  // namespace sim::outlook
