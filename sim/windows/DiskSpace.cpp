#include "sim/windows/DiskSpace.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Sandbox.h"

namespace sim {

namespace {

constexpr const char* kSetting = "disk.full";

// What the process saw last: the machine, its drive's host folder (as given and with its links
// resolved, as SQLite may name a file), and whether the drive was full. Read without the
// machine's lock by a thread that cannot take it.
struct Seen {
  std::mutex mutex;
  uint64_t serial = 0;
  std::string drive, resolvedDrive;
  bool full = false;
};
Seen& LastSeen() {
  static auto* seen = new Seen;  // outlives static objects that close databases at exit
  return *seen;
}

bool Below(std::string_view host, const std::string& folder) {
  return !folder.empty() && host.size() > folder.size() + 1 && host.compare(0, folder.size(), folder) == 0 &&
         host[folder.size()] == '/';
}

// Under the Seen mutex.
bool OnDrive(const Seen& seen, std::string_view host) {
  return Below(host, seen.drive) || Below(host, seen.resolvedDrive);
}

// Notes the machine's drive (under the machine's lock).
void NoteMachine(Seen& seen, const Machine& machine) {
  if (seen.serial == machine.Serial()) return;
  std::error_code ec;
  seen.serial = machine.Serial();
  seen.drive = machine.DrivePath();
  seen.resolvedDrive = std::filesystem::weakly_canonical(machine.DrivePath(), ec).string();
  seen.full = false;
}

bool IsIndex(std::string_view host) {
  constexpr std::string_view kIndex = "-shm";
  return host.size() >= kIndex.size() && host.compare(host.size() - kIndex.size(), kIndex.size(), kIndex) == 0;
}

}  // namespace

bool DiskFull(Machine& machine) {
  static MachineCache<bool> cache;  // under the machine's lock, as its caller is
  const bool full = cache.Get(machine, [&] { return machine.IntSetting(kSetting, 0) != 0; });
  Seen& seen = LastSeen();
  std::lock_guard lock(seen.mutex);
  NoteMachine(seen, machine);
  seen.full = full;
  return full;
}

bool DiskRefusesWrite(std::string_view hostPath) {
  if (IsIndex(hostPath)) return false;
  Seen& seen = LastSeen();
  std::unique_lock machineLock(MachineMutex(), std::try_to_lock);
  Machine* m = machineLock.owns_lock() ? CurrentMachineUnlocked() : nullptr;
  if (machineLock.owns_lock() && !m) return false;
  {
    std::lock_guard lock(seen.mutex);
    if (m) NoteMachine(seen, *m);
    // The drive's files only: the machine's own database lies beside the drive, and is asked
    // nothing while it writes.
    if (!OnDrive(seen, hostPath)) return false;
    if (!m) return seen.full;
  }
  return DiskFull(*m);
}

bool NoRoom(int hostErrno) { return hostErrno == ENOSPC || hostErrno == EDQUOT; }

long HostError(int hostErrno, long otherwise) {
  using namespace platform::win;
  if (NoRoom(hostErrno)) return ERROR_DISK_FULL;
  switch (hostErrno) {
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EIO: return ERROR_IO_DEVICE;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    default: return otherwise;
  }
}

int CopyHostBytes(int in, int out, uint64_t count) {
  std::vector<char> buffer(1 << 16);
  while (count > 0) {
    const ssize_t got = ::read(in, buffer.data(), std::min<uint64_t>(buffer.size(), count));
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    count -= static_cast<uint64_t>(got);
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return put < 0 ? errno : EIO;
      done += put;
    }
  }
  return 0;
}

void Sandbox::SetDiskFull(bool full) {
  MachineRef m;
  if (!m) throw std::runtime_error("no sandbox machine is open");
  m->SetSetting(kSetting, full ? "1" : "0");
}

bool Sandbox::DiskFull() {
  MachineRef m;
  return m && sim::DiskFull(*m);
}

}  // namespace sim
