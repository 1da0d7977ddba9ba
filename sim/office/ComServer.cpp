// The registration side of in-process COM servers (platform/ComServer.h) over the sandbox's
// registry.
#include "platform/ComServer.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/Windows.h"
#include "sim/office/RegistryText.h"
#include "sim/windows/Sandbox.h"

namespace platform::com {

namespace win = platform::win;

std::string ModuleFileName(const void* addressInModule) {
  Dl_info info{};
  if (!dladdr(addressInModule, &info) || !info.dli_fname || !*info.dli_fname)
    throw ComError(E_FAIL, "The module of that address is not known.", "COM");
  std::error_code ec;
  auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(info.dli_fname), ec);
  return ec ? std::string(info.dli_fname) : path.string();
}

void RegisterInprocServer(const ServedClass& c, const std::string& modulePath) {
  // A library is registered by its Windows path, as Windows records it; one off the sandbox's
  // drive cannot be registered.
  const std::string path = sim::Sandbox::WindowsPath(modulePath);
  if (path.empty())
    throw ComError(SELFREG_E_CLASS, modulePath + " is not on the machine's drive.", "COM");
  using sim::office::WriteRegistryText;
  WriteRegistryText(win::Hive::ClassesRoot, c.progId, "", c.description);
  WriteRegistryText(win::Hive::ClassesRoot, c.progId + "\\CLSID", "", c.clsid);
  const std::string classKey = "CLSID\\" + c.clsid;
  WriteRegistryText(win::Hive::ClassesRoot, classKey, "", c.description);
  WriteRegistryText(win::Hive::ClassesRoot, classKey + "\\ProgID", "", c.progId);
  WriteRegistryText(win::Hive::ClassesRoot, classKey + "\\InprocServer32", "", path);
  WriteRegistryText(win::Hive::ClassesRoot, classKey + "\\InprocServer32", "ThreadingModel", "Apartment");
}

void UnregisterInprocServer(const ServedClass& c) {
  for (const std::string& key : {c.progId, "CLSID\\" + c.clsid}) {
    long rc = win::RegDeleteTree(win::Hive::ClassesRoot, key);
    if (rc != win::ERROR_SUCCESS && rc != win::ERROR_FILE_NOT_FOUND)
      throw ComError(SELFREG_E_CLASS, "HKEY_CLASSES_ROOT\\" + key + " could not be removed.", "COM");
  }
}

}  // namespace platform::com
