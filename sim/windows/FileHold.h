// Files that a component holds open without sharing them, as Outlook holds the data files of its
// profile. Windows refuses the holder to copy over, delete or move such a file, and any other
// process to open it at all (ERROR_SHARING_VIOLATION, which VB reports as 70 "Permission
// denied"); the disk calls of the stand-in ask IsHeld and HeldByAnotherProcess.
//
// A hold is known to its own process by its path, and to the machine's other processes by a
// lock (flock(2)) that the holder keeps on a file named after the held file's identity under
// <root>/holds. The lock goes with the process, however it ends; a lock file left behind
// unlocked holds nothing. The held file itself is never locked nor opened by another process's
// test, so that no SQLite lock on it is touched.
#pragma once

#include <string>

namespace sim {

class Machine;
struct ResolvedPath;

class FileHold {
 public:
  // Holds the file of that Windows path on the current machine; nothing when there is none.
  explicit FileHold(const std::string& windowsPath);
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

 private:
  std::string key_;
  std::string lockPath_;
  int lockFd_ = -1;
};

// Whether a hold of this process is on the file of that folded full path (ResolvedPath::key).
bool IsHeld(const Machine& machine, const std::string& key);

// Whether another process of the machine holds the existing file.
bool HeldByAnotherProcess(const Machine& machine, const ResolvedPath& r);

// Whether this process or another holds the file: what may not be replaced, moved or deleted.
bool HeldByAnyProcess(const Machine& machine, const ResolvedPath& r);

}  // namespace sim
