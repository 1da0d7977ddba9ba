// What Windows lets a process write. The program folders (C:\Program Files and C:\Windows) are
// the user's to read only: only an elevated process (the installer, and the programs it starts)
// writes there. A module loaded into this process cannot be written over or deleted by it,
// elevated or not.
#pragma once

#include <string>

namespace sim {

class Machine;
struct ResolvedPath;

// Whether this process runs elevated. A process that makes or opens a machine itself (the
// installer, a test) is elevated until it says otherwise, each time it makes or opens one; a
// program of the machine, which finds its machine in the environment, is the user's unless its
// starter was elevated (kElevatedEnv "1", which outlook-sim sets for the programs an elevated
// process starts).
constexpr const char* kElevatedEnv = "QUORVEL_ELEVATED";
void SetElevated(bool elevated);
bool IsElevated();

// A library this process has loaded (its host file): refused as a target of any write.
void NoteLoadedModule(const std::string& hostPath);
bool IsLoadedModule(const std::string& hostPath);
// The machine closes: its files, known by device and inode, are no longer this process's modules
// (a file made later may take over an inode).
void ForgetLoadedModules();

// Whether a folded full path (ResolvedPath::key) lies in a program folder.
bool IsProgramFolderKey(const std::string& key);

// The Windows error of writing, replacing or deleting the file or folder: ERROR_ACCESS_DENIED
// for a program folder's entry in a process that is not elevated; 0 when Windows allows it
// (loaded modules are asked separately, as their error differs by operation).
long ProgramFolderRefusal(const ResolvedPath& r);

// Whether this process may change the file of that Windows path (for stand-ins that write files
// themselves): not in a program folder unless elevated, and not a loaded module.
bool MayWriteFile(const std::string& windowsPath);

}  // namespace sim
