#include "sim/windows/WinPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/TextFold.h"

namespace sim {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitParts(const std::string& s) { return SplitNonEmpty(s, "\\/"); }

bool ValidName(const std::string& name, bool wildcards) {
  for (unsigned char c : name) {
    if (c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|') return false;
    if (!wildcards && (c == '?' || c == '*')) return false;
  }
  return true;
}

// The entry of a host folder whose name matches `name` without regard to case; the exact
// spelling wins when the host holds both.
// `st` receives the entry's own status (lstat).
bool FindEntry(const std::string& folder, const std::string& name, std::string& found, struct stat& st) {
  if (::lstat((folder + "/" + name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return false;
  const std::string want = FoldCase(name);
  while (dirent* e = ::readdir(dir.get())) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (FoldCase(n) == want) {
      found = n;
      // An entry gone since the listing is no entry.
      return ::lstat((folder + "/" + n).c_str(), &st) == 0;
    }
  }
  return false;
}

}  // namespace

FullPath MakeFullPath(const std::string& path, const std::string& currentDirectory,
                      bool wildcards) {
  using namespace platform::win;
  FullPath r;
  std::string p = path;
  if (p.rfind("\\\\?\\", 0) == 0) p = p.substr(4);  // the long-path prefix
  if (p.empty()) {
    r.error = ERROR_PATH_NOT_FOUND;
    return r;
  }
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    r.error = ERROR_BAD_NETPATH;
    return r;
  }
  std::vector<std::string> parts;
  std::string rest;
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    if (std::tolower(static_cast<unsigned char>(p[0])) != 'c') {
      r.error = ERROR_PATH_NOT_FOUND;  // the machine has no other drive
      return r;
    }
    rest = p.substr(2);
    if (rest.empty() || !IsSeparator(rest[0])) parts = SplitParts(currentDirectory.substr(2));
  } else {
    rest = p;
    if (!IsSeparator(rest[0])) parts = SplitParts(currentDirectory.substr(2));
  }
  std::vector<std::string> given = SplitParts(rest);
  for (size_t i = 0; i < given.size(); ++i) {
    std::string part = given[i];
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // above the root stays at the root
      continue;
    }
    bool pattern = wildcards && part.find_first_of("*?") != std::string::npos;
    if (i + 1 == given.size() && !pattern) {
      // Windows drops trailing dots and blanks of the last name ("a.txt." is "a.txt").
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
      if (part.empty()) continue;
    }
    if (!ValidName(part, wildcards && i + 1 == given.size())) {
      r.error = ERROR_INVALID_NAME;
      return r;
    }
    parts.push_back(part);
  }
  r.parts = std::move(parts);
  return r;
}

Device DeviceOf(const std::string& name) {
  std::string base = FoldCase(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "nul") return Device::Null;
  if (base == "con" || base == "conin$" || base == "conout$") return Device::Console;
  if (base == "prn" || base == "aux") return Device::Port;
  if (base.rfind("com", 0) != 0 && base.rfind("lpt", 0) != 0) return Device::None;
  // A port's number: one digit, or one of the superscript digits that Windows takes for digits
  // (U+00B9, U+00B2, U+00B3 in this machine's UTF-8).
  const std::string digit = base.substr(3);
  const bool port = (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
                    digit == "\xC2\xB2" || digit == "\xC2\xB3";
  return port ? Device::Port : Device::None;
}

std::string JoinWindowsPath(const std::vector<std::string>& parts) {
  std::string s = "C:\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

namespace {

constexpr long kErrorCantResolveFilename = 1921;  // ERROR_CANT_RESOLVE_FILENAME: a link loop

// Whether `host` is `root` or lies below it.
bool Within(const std::string& host, const std::string& root) {
  return host == root || (host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
                          host[root.size()] == '/');
}

// The error of an entry that the machine cannot use: a symbolic link that leads out of the
// drive or nowhere (the path is not found), a link loop, or a FIFO, device or socket, which
// are no files of a Windows drive. 0 for a plain file or folder. `st` holds the entry's own
// status and is left holding the status of what it leads to.
long EntryError(const std::string& drive, const std::string& host, struct stat& st) {
  if (S_ISLNK(st.st_mode)) {
    char* target = ::realpath(host.c_str(), nullptr);
    if (!target) return errno == ELOOP ? kErrorCantResolveFilename : platform::win::ERROR_PATH_NOT_FOUND;
    const std::string resolved = target;
    std::free(target);
    char* root = ::realpath(drive.c_str(), nullptr);
    const bool inside = root && Within(resolved, root);
    std::free(root);
    if (!inside) return platform::win::ERROR_PATH_NOT_FOUND;
    if (::stat(host.c_str(), &st) != 0) return platform::win::ERROR_PATH_NOT_FOUND;
  }
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return platform::win::ERROR_ACCESS_DENIED;
  return 0;
}

}  // namespace

ResolvedPath ResolveParts(Machine& machine, const std::vector<std::string>& parts) {
  ResolvedPath r;
  std::string host = machine.DrivePath();
  std::vector<std::string> stored;
  bool existing = true;  // every part so far exists as a folder
  // The status of the last part when it exists (one status call a part: path lookups are on
  // the path of every file operation, the error log's line among them).
  struct stat st;
  bool lastFound = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string found;
    if (existing && FindEntry(host, parts[i], found, st)) {
      stored.push_back(found);
      host += "/" + found;
      if (long error = EntryError(machine.DrivePath(), host, st)) {
        r.error = error;
        return r;
      }
      if (i + 1 < parts.size()) existing = S_ISDIR(st.st_mode);
      else lastFound = true;
    } else {
      if (i + 1 == parts.size()) r.parentExists = existing;
      existing = false;
      stored.push_back(parts[i]);
      host += "/" + parts[i];
    }
  }
  if (parts.empty()) r.parentExists = true;
  if (!parts.empty()) r.device = DeviceOf(parts.back());
  if (r.device != Device::None && existing) r.parentExists = true;  // a host entry of that name is ignored
  r.windows = JoinWindowsPath(stored);
  r.host = host;
  r.key = FoldCase(r.windows);
  r.name = stored.empty() ? std::string() : stored.back();
  if (parts.empty()) lastFound = ::stat(host.c_str(), &st) == 0;
  if (r.device == Device::None && existing && lastFound) {
    r.exists = true;
    r.parentExists = true;
    r.isDirectory = S_ISDIR(st.st_mode);
  }
  return r;
}

ResolvedPath ResolvePath(Machine& machine, const std::string& path, bool wildcards) {
  FullPath full = MakeFullPath(path, machine.currentDirectory, wildcards);
  if (full.error) {
    ResolvedPath r;
    r.error = full.error;
    return r;
  }
  return ResolveParts(machine, full.parts);
}

}  // namespace sim
