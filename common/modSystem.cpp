#include "common/modSystem.h"

#include "common/Guard.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace win = platform::win;

namespace modSystem {

std::string GetSpecialFolder(int code) {
  std::string path;
  if (code == TempFolder) {
    // GetTempPath counts the trailing backslash; drop it.
    const uint32_t count = win::GetTempPath(path);
    if (count == 0) return "";
    return platform::vb::Left(path, static_cast<int32_t>(count) - 1);
  }
  if (win::SHGetFolderPath(code | win::CSIDL_FLAG_CREATE, path) != 0) return "";
  return path.substr(0, path.find('\0'));
}

void ShellOpen(const std::string& target) {
  win::ShellExecute("Open", target, "", "", win::SW_SHOWNORMAL);
}

bool IsWebAddress(const std::string& address) {
  for (const std::string scheme : {"http://", "https://"}) {
    if (address.size() <= scheme.size() || !platform::vb::EqualsText(address.substr(0, scheme.size()), scheme)) continue;
    if (address[scheme.size()] == '/') return false;
    for (unsigned char c : address)
      if (c <= ' ' || c == '"') return false;
    return true;
  }
  return false;
}

namespace {

// FileCopy's error for the copy that failed last.
[[noreturn]] void RaiseCopyError() {
  switch (win::GetLastError()) {
    case win::ERROR_FILE_NOT_FOUND:
      throw platform::ComError::Vb(platform::errnum::FileNotFound);
    case win::ERROR_PATH_NOT_FOUND:
      throw platform::ComError::Vb(platform::errnum::PathNotFound);
    default:
      throw platform::ComError::Vb(platform::errnum::PermissionDenied);
  }
}

}  // namespace

void FileCopy(const std::string& from, const std::string& to) {
  if (!win::CopyFile(from, to, false)) RaiseCopyError();
}

std::string FileCopyToFreeName(const std::string& from, const std::string& base, const std::string& extension) {
  for (int n = 1;; ++n) {
    const std::string to = base + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
    if (win::CopyFile(from, to, true)) return to;
    if (win::GetLastError() != win::ERROR_FILE_EXISTS) RaiseCopyError();
  }
}

bool NamesDevice(const std::string& path) {
  std::string base = path.substr(path.rfind('\\') + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "CONIN$", "CONOUT$", "PRN", "AUX", "NUL"})
    if (platform::vb::EqualsText(base, device)) return true;
  if (base.size() < 4 || !(platform::vb::EqualsText(base.substr(0, 3), "COM") || platform::vb::EqualsText(base.substr(0, 3), "LPT")))
    return false;
  // One digit, or one of the superscript digits that Windows takes for digits (UTF-8).
  const std::string digit = base.substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
         digit == "\xC2\xB3";
}

std::string GetFilePath(const std::string& path) {
  std::string result;
  quorvel::Guard g("modSystem.GetFilePath");
  g([&] {
    const auto last = path.rfind('\\');
    if (last != std::string::npos) result = path.substr(0, last + 1);
  });
  return result;
}

}  // namespace modSystem
