#include "sim/windows/FileHold.h"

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

}  // namespace

FileHold::FileHold(const std::string& windowsPath) {
  MachineRef m;
  if (!m) return;
  const ResolvedPath r = ResolvePath(*m, windowsPath);
  if (!r.exists || r.isDirectory) return;
  key_ = HoldKey(*m, r.key);
  std::lock_guard lock(HoldsMutex());
  Holds().insert(key_);
}

FileHold::~FileHold() {
  if (key_.empty()) return;
  std::lock_guard lock(HoldsMutex());
  if (auto it = Holds().find(key_); it != Holds().end()) Holds().erase(it);
}

bool IsHeld(const Machine& machine, const std::string& key) {
  std::lock_guard lock(HoldsMutex());
  return Holds().count(HoldKey(machine, key)) != 0;
}

}  // namespace sim
