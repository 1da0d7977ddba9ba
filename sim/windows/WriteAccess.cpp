#include "sim/windows/WriteAccess.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/WinPath.h"

namespace sim {

namespace {

std::atomic<bool>& Elevated() {
  static std::atomic<bool> elevated{true};
  return elevated;
}

// Loaded modules by device and inode: one file however its path is spelled.
using FileId = std::pair<dev_t, ino_t>;
std::mutex& ModulesMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::set<FileId>& Modules() {
  static auto* modules = new std::set<FileId>;
  return *modules;
}

bool IdOf(const std::string& hostPath, FileId& id) {
  struct stat st;
  if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

bool Below(const std::string& key, const std::string& folder) {
  return key == folder || (key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
                           key[folder.size()] == '\\');
}

}  // namespace

void SetElevated(bool elevated) { Elevated() = elevated; }
bool IsElevated() { return Elevated(); }

void NoteLoadedModule(const std::string& hostPath) {
  FileId id;
  if (!IdOf(hostPath, id)) return;
  std::lock_guard lock(ModulesMutex());
  Modules().insert(id);
}

void ForgetLoadedModules() {
  std::lock_guard lock(ModulesMutex());
  Modules().clear();
}

bool IsLoadedModule(const std::string& hostPath) {
  FileId id;
  if (!IdOf(hostPath, id)) return false;
  std::lock_guard lock(ModulesMutex());
  return Modules().count(id) != 0;
}

bool IsProgramFolderKey(const std::string& key) {
  for (const char* folder : {"c:\\program files", "c:\\program files (x86)", "c:\\windows"})
    if (Below(key, folder)) return true;
  return false;
}

long ProgramFolderRefusal(const ResolvedPath& r) {
  return !IsElevated() && IsProgramFolderKey(r.key) ? platform::win::ERROR_ACCESS_DENIED : 0;
}

bool MayWriteFile(const std::string& windowsPath) {
  MachineRef m;
  if (!m) return false;
  const ResolvedPath r = ResolvePath(*m, windowsPath);
  if (r.error || ProgramFolderRefusal(r)) return false;
  return !(r.exists && IsLoadedModule(r.host));
}

}  // namespace sim
