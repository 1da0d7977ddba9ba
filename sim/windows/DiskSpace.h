// The free space of drive C:. The sandbox's drive is either full or not ("disk.full" among the
// machine's settings, so that every process of the machine sees it); while it is full, every
// write that needs space on C: is refused as Windows refuses it (ERROR_DISK_FULL, VB's 61,
// SQLITE_FULL for a database), and what needs none (an empty file, a folder, a rename, a
// deletion, attributes) still works. Internal to the stand-in.
#pragma once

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

}  // namespace sim
