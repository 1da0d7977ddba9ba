// Jet says a refusal of the host (the database's file, its log or its index) in Windows' words,
// by the one host-error table, and keeps its own "Not enough space on disk." for no room: a
// read-only disk is write-protected, a refusal of access is access denied, a file-size limit a
// file too large, a device error an I/O device error. None of them is "Unrecognized database
// format", which is said only of a file that holds no database.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/Ado.h"
#include "platform/ComError.h"
#include "sim/jet/JetError.h"
#include "sim/windows/DiskSpace.h"

namespace {

struct Cause {
  int hostErrno;
  const char* text;
  int32_t jetNumber;  // Jet's own number of the error, which the report writers tell it by
};

const Cause kCauses[] = {
    {EROFS, "The media is write protected.", platform::ado::jeterr::ReadOnly},
    {EACCES, "Access is denied.", platform::ado::jeterr::ReadOnly},
    {EPERM, "Access is denied.", platform::ado::jeterr::ReadOnly},
    {EFBIG, "The file size exceeds the limit allowed and cannot be saved.", 0},
    {EIO, "The request could not be performed because of an I/O device error.", 0},
    {ENOSPC, "Not enough space on disk.", platform::ado::jeterr::DiskFull},
    {EDQUOT, "Not enough space on disk.", platform::ado::jeterr::DiskFull},
};

TEST(JetHostRefusal, EachCauseIsSaidInWindowsWords) {
  for (const Cause& c : kCauses) {
    SCOPED_TRACE("errno " + std::to_string(c.hostErrno));
    const long code = sim::HostError(c.hostErrno, 0);
    ASSERT_NE(code, 0);
    const platform::ComError e = sim::jet::error::HostRefusal(code);
    EXPECT_EQ(e.Number(), sim::jet::error::kUnspecified);
    EXPECT_EQ(e.Description(), c.text);
    EXPECT_EQ(e.Source(), sim::jet::error::kSource);
    EXPECT_EQ(e.ProviderError(), c.jetNumber);
  }
}

}  // namespace
