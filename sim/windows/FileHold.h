// Files that a component of this process holds open without sharing them for writing or
// deletion, as Outlook holds the data files of its profile. Windows refuses to copy over,
// delete or move such a file (ERROR_SHARING_VIOLATION, which VB reports as 70 "Permission
// denied"); the disk calls of the stand-in ask IsHeld.
#pragma once

#include <string>

namespace sim {

class Machine;

class FileHold {
 public:
  // Holds the file of that Windows path on the current machine; nothing when there is none.
  explicit FileHold(const std::string& windowsPath);
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

 private:
  std::string key_;
};

// Whether a hold of this process is on the file of that folded full path (ResolvedPath::key).
bool IsHeld(const Machine& machine, const std::string& key);

}  // namespace sim
