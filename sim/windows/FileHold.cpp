#include "sim/windows/FileHold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "sim/windows/Machine.h"
#include "sim/windows/WinPath.h"

namespace sim {

namespace {

// Both live until the process ends: a store held by another static object lets its file go
// during the exit, after statics of this file would already be gone.
std::mutex& HoldsMutex() {
  static auto* m = new std::mutex;
  return *m;
}

// Machine root and folded path, so that two sandboxes of one process never mix.
std::multiset<std::string>& Holds() {
  static auto* holds = new std::multiset<std::string>;
  return *holds;
}

std::string HoldKey(const Machine& machine, const std::string& key) { return machine.Root() + "|" + key; }

// The lock file of a host file, by its device and inode: one file however its path is spelled
// ("" when it cannot be looked at).
std::string LockPathOf(const Machine& machine, const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return {};
  return machine.Root() + "/holds/" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

}  // namespace

FileHold::FileHold(const std::string& windowsPath) {
  MachineRef m;
  if (!m) return;
  const ResolvedPath r = ResolvePath(*m, windowsPath);
  if (!r.exists || r.isDirectory) return;
  key_ = HoldKey(*m, r.key);
  {
    std::lock_guard lock(HoldsMutex());
    Holds().insert(key_);
  }
  lockPath_ = LockPathOf(*m, r.host);
  if (lockPath_.empty()) return;
  ::mkdir((m->Root() + "/holds").c_str(), 0777);
  lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lockFd_ >= 0) ::flock(lockFd_, LOCK_SH);
}

FileHold::~FileHold() {
  if (key_.empty()) return;
  {
    std::lock_guard lock(HoldsMutex());
    if (auto it = Holds().find(key_); it != Holds().end()) Holds().erase(it);
  }
  if (lockFd_ < 0) return;
  // The lock file goes with the last hold on it; one another process still holds stays.
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) ::unlink(lockPath_.c_str());
  ::close(lockFd_);
}

bool IsHeld(const Machine& machine, const std::string& key) {
  std::lock_guard lock(HoldsMutex());
  return Holds().count(HoldKey(machine, key)) != 0;
}

bool HeldByAnotherProcess(const Machine& machine, const ResolvedPath& r) {
  if (!r.exists || r.isDirectory || IsHeld(machine, r.key)) return false;
  const std::string lockPath = LockPathOf(machine, r.host);
  if (lockPath.empty()) return false;
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // never held, or no longer
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

bool HeldByAnyProcess(const Machine& machine, const ResolvedPath& r) {
  return IsHeld(machine, r.key) || HeldByAnotherProcess(machine, r);
}

}  // namespace sim
