#include "setup/common/FormsCache.h"

#include <cctype>
#include <string_view>

#include "platform/Vb.h"
#include "platform/Windows.h"

namespace win = platform::win;

namespace setup {

namespace {

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ')
    return false;
  for (unsigned char c : name)
    if (c < 32 || std::string_view("<>:\"/|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

}  // namespace

bool IsPlainAbsolutePath(const std::string& path) {
  if (path.size() < 4 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':' ||
      path[2] != '\\')
    return false;
  for (const std::string& name : platform::vb::Split(path.substr(3), "\\"))
    if (!IsPlainName(name)) return false;
  return true;
}

std::string FormsCacheOf(const std::string& profile) {
  if (!IsPlainAbsolutePath(profile)) return "";
  const uint32_t attributes = win::GetFileAttributes(profile);
  if (attributes == win::INVALID_FILE_ATTRIBUTES || !(attributes & win::FILE_ATTRIBUTE_DIRECTORY))
    return "";
  return profile + FormsCacheFolder;
}

}  // namespace setup
