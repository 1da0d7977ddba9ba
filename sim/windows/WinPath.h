// Windows paths of the machine's drive C: made full (current directory, "." and ".."), and
// matched to the host folder <root>/c part by part without regard to case.
#pragma once

#include <string>
#include <vector>

namespace sim {

class Machine;

// The parts below C:\ of a full path, or the Windows error that makes the path unusable
// (ERROR_PATH_NOT_FOUND for another drive, ERROR_BAD_NETPATH for a network path,
// ERROR_INVALID_NAME for characters Windows does not allow in names). With `wildcards` the
// last part may hold "*" and "?".
struct FullPath {
  long error = 0;
  std::vector<std::string> parts;
};
FullPath MakeFullPath(const std::string& path, const std::string& currentDirectory,
                      bool wildcards = false);
// The devices that Windows finds behind a file name in every folder, whatever its extension.
enum class Device {
  None,
  Null,     // NUL: opens, reads nothing, takes every write and keeps nothing
  Console,  // CON, CONIN$, CONOUT$: the console, which a windowed process has none of
  Port,     // PRN, AUX, COM0-COM9, LPT0-LPT9 (also COM¹²³, LPT¹²³): ports this machine lacks
};
// The device a file name names: its text before the first dot, trailing blanks dropped, in any
// case ("nul.txt", "Com1 .pst", "LPT².log"); Device::None for any other name.
Device DeviceOf(const std::string& name);
inline bool IsReservedDeviceName(const std::string& name) { return DeviceOf(name) != Device::None; }
// "C:\" followed by the parts joined with backslashes.
std::string JoinWindowsPath(const std::vector<std::string>& parts);

struct ResolvedPath {
  long error = 0;          // set when the path cannot name anything on C:
  std::string windows;     // full path, existing parts in their stored case
  std::string host;        // the host path
  std::string key;         // the folded full path: the key of the attribute table
  std::string name;        // last part ("" for the root)
  bool exists = false;
  bool isDirectory = false;
  bool parentExists = false;  // the folder that would hold it exists
  Device device = Device::None;  // the last part names a device: nothing exists there as a file
};
ResolvedPath ResolvePath(Machine& machine, const std::string& path, bool wildcards = false);
ResolvedPath ResolveParts(Machine& machine, const std::vector<std::string>& parts);

}  // namespace sim
