// The Windows shell's file operation (SHFileOperation), as the setup programs call it.
#pragma once

#include <cstdint>
#include <string>

namespace modAPI {

constexpr int16_t FO_DELETE = 3;
constexpr int16_t FOF_SILENT = 4;          // no progress window
constexpr int16_t FOF_NOCONFIRMATION = 16;  // answer every confirmation with yes

// Runs one shell file operation on the source (one path; the list's double-NUL end is added
// here) and returns whether any operation was aborted (0: none). This shell offers deletion
// only: another operation raises 5. Not guarded.
int16_t FileOperation(int32_t owner, const std::string& source, const std::string& target,
                      int16_t operation, int16_t& flags);

}  // namespace modAPI
