// Outlook says a refusal of the host (the store's file, its log or its index) with Windows' error
// and words, by the one host-error table: a read-only disk is write-protected, a refusal of
// access is access denied, a file-size limit a file too large, a device error an I/O device
// error, no room a full disk (MAPI_E_NOT_ENOUGH_DISK). None of them is taken for a file that is
// not a personal folders file.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/ComError.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/DiskSpace.h"

namespace {

namespace win = platform::win;

struct Cause {
  int hostErrno;
  int32_t number;
  const char* text;
};

const Cause kCauses[] = {
    {EROFS, win::HResultFromWin32(win::ERROR_WRITE_PROTECT), "The media is write protected."},
    {EACCES, win::HResultFromWin32(win::ERROR_ACCESS_DENIED), "Access is denied."},
    {EPERM, win::HResultFromWin32(win::ERROR_ACCESS_DENIED), "Access is denied."},
    {EFBIG, win::HResultFromWin32(win::ERROR_FILE_TOO_LARGE), "The file size exceeds the limit allowed and cannot be saved."},
    {EIO, win::HResultFromWin32(win::ERROR_IO_DEVICE), "The request could not be performed because of an I/O device error."},
    {ENOSPC, platform::outlook::olerr::NotEnoughDisk, "There is not enough space on the disk."},
    {EDQUOT, platform::outlook::olerr::NotEnoughDisk, "There is not enough space on the disk."},
};

TEST(HostRefusal, EachCauseIsSaidInWindowsWords) {
  for (const Cause& c : kCauses) {
    SCOPED_TRACE("errno " + std::to_string(c.hostErrno));
    const long code = sim::HostError(c.hostErrno, 0);
    ASSERT_NE(code, 0);
    try {
      sim::outlook::RaiseHostRefusal(code);
      FAIL() << "nothing raised";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_EQ(e.Description(), c.text);
      EXPECT_TRUE(sim::outlook::IsHostRefusal(e.Number()));
    }
  }
}

TEST(HostRefusal, NoOtherErrorIsTakenForOne) {
  namespace olerr = platform::outlook::olerr;
  // "not a personal folders file", a failed operation, a rejected argument, "could not be found"
  for (const int32_t number : {olerr::Exception, olerr::Failed, olerr::InvalidArg, olerr::NotFound})
    EXPECT_FALSE(sim::outlook::IsHostRefusal(number)) << number;
  // An errno the table does not know is no refusal of the host.
  EXPECT_EQ(sim::HostError(ENOENT, 0), 0);
}

}  // namespace
