#include "sim/office/InprocServer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/Windows.h"
#include "sim/office/RegistryText.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WriteAccess.h"

namespace sim::office {

namespace win = platform::win;
namespace com = platform::com;

namespace {

std::string Hex(com::HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

// The name of a library in messages: its path on the machine, never the host's.
std::string Shown(const std::string& hostPath) {
  const std::string windows = sim::Sandbox::WindowsPath(hostPath);
  return windows.empty() ? std::filesystem::path(hostPath).filename().string() : windows;
}

// A loader's message with the host path of the library replaced by its machine path.
std::string ShownReason(std::string why, const std::string& hostPath) {
  const std::string shown = Shown(hostPath);
  for (size_t at = why.find(hostPath); at != std::string::npos; at = why.find(hostPath, at + shown.size()))
    why.replace(at, hostPath.size(), shown);
  return why;
}

// Loaded libraries by host path; never unloaded. Only a library on the machine's drive is
// loaded: a path that leaves it ("" from the path mapping) names none.
void* Load(const std::string& hostPath, const std::string& named) {
  if (hostPath.empty()) throw ServerLoadError("the library " + named + " is not on the machine's drive");
  static std::map<std::string, void*> loaded;
  auto it = loaded.find(hostPath);
  if (it != loaded.end()) {
    sim::NoteLoadedModule(hostPath);  // again for a machine opened since it was loaded
    return it->second;
  }
  if (!std::filesystem::exists(hostPath)) throw ServerLoadError("the library " + Shown(hostPath) + " does not exist");
  void* handle = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    throw ServerLoadError("the library " + Shown(hostPath) +
                          " could not be loaded: " + (why ? ShownReason(why, hostPath) : "unknown error"));
  }
  loaded.emplace(hostPath, handle);
  sim::NoteLoadedModule(hostPath);  // Windows refuses every write over a loaded module
  return handle;
}

template <class Fn>
Fn EntryPoint(void* handle, const char* name, const std::string& hostPath) {
  void* f = ::dlsym(handle, name);
  if (!f) throw ServerLoadError("the library " + Shown(hostPath) + " does not export " + name);
  return reinterpret_cast<Fn>(f);
}

bool IsWindowsPath(const std::string& path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

void RunRegistration(const std::string& library, const char* entry) {
  const std::string path = ResolveServerLibrary(library);
  auto fn = EntryPoint<com::DllRegisterServerFn>(Load(path, library), entry, path);
  com::HRESULT hr = fn();
  if (hr != com::S_OK) throw ServerLoadError(std::string(entry) + " of " + Shown(path) + " failed with " + Hex(hr));
}

}  // namespace

ServerLoadError::ServerLoadError(std::string reason)
    : platform::ComError(platform::ComError::Vb(platform::errnum::CantCreateObject, "COM")),
      reason_(std::move(reason)) {}

std::string HostPathOfServer(const std::string& registeredPath) {
  return IsWindowsPath(registeredPath) ? sim::Sandbox::HostPath(registeredPath) : std::string();
}

ServerRegistration FindServer(const std::string& progId) {
  ServerRegistration r;
  r.progId = progId;
  auto clsid = ReadRegistryText(win::Hive::ClassesRoot, progId + "\\CLSID", "");
  if (!clsid || clsid->empty()) throw ServerLoadError("the class " + progId + " is not registered");
  r.clsid = *clsid;
  auto path = ReadRegistryText(win::Hive::ClassesRoot, "CLSID\\" + r.clsid + "\\InprocServer32", "");
  if (!path || path->empty()) throw ServerLoadError("the class " + progId + " " + r.clsid + " names no library");
  r.path = *path;
  r.hostPath = HostPathOfServer(r.path);
  return r;
}

platform::ObjectRef CreateRegisteredObject(const std::string& progId) {
  const ServerRegistration r = FindServer(progId);
  auto getClassObject =
      EntryPoint<com::DllGetClassObjectFn>(Load(r.hostPath, r.path), "DllGetClassObject", r.hostPath);
  void* classObject = nullptr;
  com::HRESULT hr = getClassObject(r.clsid.c_str(), com::IID_IClassFactory, &classObject);
  if (hr != com::S_OK || !classObject)
    throw ServerLoadError("the library " + Shown(r.hostPath) + " does not serve " + progId + " " + r.clsid + " (" +
                          Hex(hr) + ")");
  auto* factory = static_cast<com::IClassFactory*>(classObject);
  platform::ObjectRef object;
  try {
    object = factory->CreateInstance();
  } catch (const platform::ComError& e) {
    throw ServerLoadError("the class factory of " + progId + " failed: " + e.Description() + " (error " +
                          std::to_string(e.Number()) + ")");
  } catch (const std::exception& e) {
    throw ServerLoadError("the class factory of " + progId + " failed: " + e.what());
  } catch (...) {
    throw ServerLoadError("the class factory of " + progId + " failed");
  }
  if (!object) throw ServerLoadError("the class factory of " + progId + " made no object");
  return object;
}

std::string ResolveServerLibrary(const std::string& library) {
  if (library.find_first_of("/\\") == std::string::npos) {
    // A bare name: the system folder first, then the current directory, as Windows searches.
    const std::string system = sim::Sandbox::HostPath("C:\\Windows\\System32\\" + library);
    if (!system.empty() && std::filesystem::is_regular_file(system)) return system;
    return sim::Sandbox::HostPath(library);
  }
  if (!library.empty() && library[0] == '/') {
    // A host path counts only when it lies on the machine's drive.
    const std::string windows = sim::Sandbox::WindowsPath(library);
    return windows.empty() ? std::string() : sim::Sandbox::HostPath(windows);
  }
  return sim::Sandbox::HostPath(library);
}

void RegisterServer(const std::string& library) { RunRegistration(library, "DllRegisterServer"); }

void UnregisterServer(const std::string& library) { RunRegistration(library, "DllUnregisterServer"); }

}  // namespace sim::office
