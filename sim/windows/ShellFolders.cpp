// Special folders of the machine's user, the temp folder and the installation folder.
#include "platform/Windows.h"
#include "sim/windows/TextFold.h"

namespace platform::win {

namespace {

constexpr long S_OK = 0;
constexpr long S_FALSE = 1;
constexpr long E_INVALIDARG = static_cast<long>(0x80070057);
constexpr int CSIDL_FLAG_DONT_VERIFY = 0x4000;

const char* FolderOf(int csidl) {
  switch (csidl) {
    case CSIDL_APPDATA: return "C:\\Users\\user\\AppData\\Roaming";
    case CSIDL_LOCAL_APPDATA: return "C:\\Users\\user\\AppData\\Local";
    case CSIDL_COMMON_APPDATA: return "C:\\ProgramData";
    case CSIDL_PERSONAL: return "C:\\Users\\user\\Documents";
    case CSIDL_PROGRAM_FILES: return "C:\\Program Files";
    case 0x24: return "C:\\Windows";        // CSIDL_WINDOWS
    case 0x28: return "C:\\Users\\user";    // CSIDL_PROFILE
    default: return nullptr;
  }
}

}  // namespace

long SHGetFolderPath(int csidl, std::string& path) {
  path.clear();
  const char* folder = FolderOf(csidl & 0xFF);
  if (!folder || (csidl & 0xFF00 & ~(CSIDL_FLAG_CREATE | CSIDL_FLAG_DONT_VERIFY)))
    return E_INVALIDARG;
  if (!(csidl & CSIDL_FLAG_DONT_VERIFY) && !DirectoryExists(folder)) {
    // Without CSIDL_FLAG_CREATE the ANSI call reports a missing folder with S_FALSE.
    if (!(csidl & CSIDL_FLAG_CREATE)) return S_FALSE;
    if (!CreateDirectoryTree(folder) && !DirectoryExists(folder))
      return static_cast<long>(0x80070000 | (GetLastError() & 0xFFFF));
  }
  path = folder;
  return S_OK;
}

uint32_t GetTempPath(std::string& path) {
  path.clear();
  for (const char* name : {"TMP", "TEMP", "USERPROFILE", "SystemRoot"}) {
    std::string v = GetEnvironmentVariable(name);
    if (v.empty()) continue;
    if (v.back() != '\\') v += '\\';
    path = v;
    return static_cast<uint32_t>(sim::CharCount(path));
  }
  return 0;
}

std::string GetModuleFolder() { return "C:\\Program Files\\Nordavex\\Quorvel"; }

}  // namespace platform::win
