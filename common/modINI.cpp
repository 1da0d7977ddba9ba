#include "common/modINI.h"

#include "platform/Vb.h"
#include "platform/Windows.h"

namespace modINI {

namespace {
constexpr uint32_t kBufferSize = 255;  // 254 characters and the closing NUL
// Given as the reader's default, it tells a missing key: no value holds a line end.
constexpr const char* kMissing = "\n";
}

std::string ReadIniString(const std::string& filePath, const std::string& section,
                          const std::string& key, const std::string& defaultText) {
  std::string buffer;
  const uint32_t count =
      platform::win::GetPrivateProfileString(section, key, kMissing, buffer, kBufferSize, filePath);
  const std::string value = platform::vb::Left(buffer, static_cast<int32_t>(count));
  return value == kMissing ? defaultText : value;
}

}  // namespace modINI
