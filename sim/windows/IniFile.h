// The profile reader's own measure, for the stand-in's tests.
#pragma once

#include <cstdint>

namespace sim {

// The bytes of profile files that GetPrivateProfileString has scanned in this process: its
// work, which grows with the files read, not with the number of lookups.
uint64_t ProfileBytesScanned();

}  // namespace sim
