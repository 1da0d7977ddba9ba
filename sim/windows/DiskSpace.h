// The free space of drive C:. The sandbox's drive is either full or not ("disk.full" among the
// machine's settings, so that every process of the machine sees it); while it is full, every
// write that needs space on C: is refused as Windows refuses it (ERROR_DISK_FULL, VB's 61,
// SQLITE_FULL for a database), and what needs none (an empty file, a folder, a rename, a
// deletion, attributes) still works. Internal to the stand-in.
#pragma once

#include <cstdint>

#include <string_view>

namespace sim {

class Machine;

// Whether the machine's drive is full, as this process sees it: its own change at once,
// another process's within Machine::kRecheckInterval. The caller holds the machine's lock.
bool DiskFull(Machine& machine);

// Whether a write of bytes to the host file is refused for want of space: a file on the
// current machine's drive while it is full, except a database's shared-memory index ("-shm"),
// which is memory rather than disk space. Never waits for the machine's lock: a thread that
// finds it taken goes by what the process saw last.
bool DiskRefusesWrite(std::string_view hostPath);

// Whether a host call failed for want of room: no space left on the device (ENOSPC), or none
// left of the user's quota (EDQUOT), which Windows reports alike.
bool NoRoom(int hostErrno);

// Windows' error for a host call that failed with `hostErrno`, the nearest code of each host
// error the stand-in meets: no room or quota left is a full disk (ERROR_DISK_FULL), a file-size
// limit ERROR_FILE_TOO_LARGE, another file system ERROR_NOT_SAME_DEVICE, a read-only one
// ERROR_WRITE_PROTECT, a device error ERROR_IO_DEVICE, a refusal of access ERROR_ACCESS_DENIED;
// anything else `otherwise`, the call's own error.
long HostError(int hostErrno, long otherwise);

// Copies up to `count` bytes (UINT64_MAX: to the end) from the host file open as `in` to the one
// open as `out` with read(2) and write(2), so that the disk's own error is kept: a write that
// finds room for part of its bytes is short, and the next one says why not. 0, or the errno of
// the call that failed.
int CopyHostBytes(int in, int out, uint64_t count);

}  // namespace sim
