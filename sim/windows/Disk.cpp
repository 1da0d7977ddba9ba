// Drive C: of the sandbox machine: <root>/c on the host, names matched without regard to
// case, with the attributes that a Linux file system cannot keep (read-only, hidden, system,
// archive) held in the machine's attribute table under the folded full path.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>
#include <unistd.h>

#include "platform/ComError.h"
#include "platform/FileStream.h"
#include "platform/Windows.h"
#include "sim/windows/Companions.h"
#include "sim/windows/DiskSpace.h"
#include "sim/windows/FileHold.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/TextFold.h"
#include "sim/windows/WinPath.h"
#include "sim/windows/Wildcard.h"
#include "sim/windows/WriteAccess.h"
#include "sim/windows/WritePoints.h"

namespace platform::win {

namespace {

namespace fs = std::filesystem;
using sim::Companions;
using sim::Machine;
using sim::MachineRef;
using sim::ResolvedPath;

constexpr uint32_t kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | 0x100 /*temporary*/ |
                               0x1000 /*offline*/ | 0x2000 /*not content indexed*/;

bool Fail(long code) {
  sim::SetLastErrorCode(code);
  return false;
}
bool Succeed() {
  sim::SetLastErrorCode(ERROR_SUCCESS);
  return true;
}

using sim::HostError;

// The error for a path that names nothing: its folder is missing, or only the last part is.
long MissingError(const ResolvedPath& r) {
  return r.error ? r.error : r.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

using sim::Device;

// Windows opens the device behind a reserved name in any folder: NUL opens; the console and
// the ports fail to open on this machine, which has no console in a windowed process and no
// ports. The error of opening it (0 for NUL).
long DeviceOpenError(Device d) {
  switch (d) {
    case Device::None:
    case Device::Null: return ERROR_SUCCESS;
    case Device::Console: return ERROR_INVALID_HANDLE;
    case Device::Port: return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

// The error of an operation that needs a file or folder where a device is: the device's open
// error, or for NUL, which opens, `nulError`.
long NoFileError(Device d, long nulError) { return d == Device::Null ? nulError : DeviceOpenError(d); }

// NoFileError for a device in an existing folder; 0 for any other path.
long DeviceInTheWay(const ResolvedPath& r, long nulError) {
  return r.device != Device::None && r.parentExists ? NoFileError(r.device, nulError) : ERROR_SUCCESS;
}

// Runs a disk call on the current machine; host or database failures fail the call.
template <class F>
bool WithMachine(F&& f) {
  try {
    MachineRef m;
    if (!m) return Fail(ERROR_PATH_NOT_FOUND);
    return f(*m);
  } catch (const std::exception&) {
    return Fail(ERROR_ACCESS_DENIED);
  }
}

// ---- Attribute table ----

std::optional<uint32_t> Stored(Machine& m, const std::string& key) {
  auto s = m.Db().Cached("SELECT attributes FROM file_attributes WHERE path = ?1");
  s->BindAll(key);
  if (!s->Step()) return std::nullopt;
  return static_cast<uint32_t>(s->Int(0));
}

void Store(Machine& m, const std::string& key, uint32_t bits) {
  m.Db().Cached("INSERT INTO file_attributes(path, attributes) VALUES (?1, ?2) "
                "ON CONFLICT(path) DO UPDATE SET attributes = excluded.attributes")
      ->BindAll(key, bits)
      .Run();
}

// Drops the rows of a path and of everything below it.
void Forget(Machine& m, const std::string& key) {
  m.Db().Prepare("DELETE FROM file_attributes WHERE path = ?1 OR "
                 "substr(path, 1, length(?1) + 1) = ?1 || '\\'")
      .BindAll(key)
      .Run();
}

// Carries the rows of a path and everything below it to a new path.
void Rename(Machine& m, const std::string& from, const std::string& to) {
  m.Db().Prepare("UPDATE file_attributes SET path = ?2 || substr(path, length(?1) + 1) "
                 "WHERE path = ?1 OR substr(path, 1, length(?1) + 1) = ?1 || '\\'")
      .BindAll(from, to)
      .Run();
}

uint32_t AttributesOf(Machine& m, const ResolvedPath& r) {
  auto stored = Stored(m, r.key);
  if (r.isDirectory) return FILE_ATTRIBUTE_DIRECTORY | stored.value_or(0);
  uint32_t bits = stored.value_or(FILE_ATTRIBUTE_ARCHIVE);  // a new file is marked for backup
  return bits ? bits : FILE_ATTRIBUTE_NORMAL;
}

bool IsReadOnly(Machine& m, const ResolvedPath& r) {
  return (Stored(m, r.key).value_or(0) & FILE_ATTRIBUTE_READONLY) != 0;
}

// A written file is marked for backup again (a file without a row has the mark already).
void MarkArchive(Machine& m, const ResolvedPath& r) {
  auto bits = Stored(m, r.key);
  if (bits && !(*bits & FILE_ATTRIBUTE_ARCHIVE)) Store(m, r.key, *bits | FILE_ATTRIBUTE_ARCHIVE);
}

// A host file descriptor, closed when it goes.
class HostFd {
 public:
  explicit HostFd(int fd) : fd_(fd) {}
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;
  ~HostFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes it; 0, or the errno of a close that failed (a file system may report no room there).
  int Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Copies a file's bytes with the source's permissions, in two halves with a write point between
// them, so that a process killed there leaves the part-written target that a copy ended by a
// kill leaves. 0, or the errno of the host call that failed; `opened` tells whether the target
// was opened, and so may hold part of the copy or have lost what it held. A target that is the
// source itself (a link to it) is left as it is (EEXIST).
int CopyBytes(const std::string& from, const std::string& to, bool& opened) {
  opened = false;
  const HostFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat source, target;
  if (in.get() < 0 || ::fstat(in.get(), &source) != 0) return errno;
  HostFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (out.get() < 0 || ::fstat(out.get(), &target) != 0) return errno;
  if (source.st_dev == target.st_dev && source.st_ino == target.st_ino) return EEXIST;
  opened = true;
  if (::ftruncate(out.get(), 0) != 0 || ::fchmod(out.get(), source.st_mode & 07777) != 0) return errno;
  if (const int error = sim::CopyHostBytes(in.get(), out.get(), static_cast<uint64_t>(source.st_size) / 2))
    return error;
  sim::WritePoint("copy-half", to);
  if (const int error = sim::CopyHostBytes(in.get(), out.get(), UINT64_MAX)) return error;
  return out.Close();
}

uint64_t SizeOf(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Copies a file of the drive to the host path `to` as Windows' copy writes its target, which
// frees the `freed` bytes of a file it replaces first: a full drive refuses a copy larger than
// that once the target is open (ENOSPC). 0 or the errno of the failure; `opened` as CopyBytes.
int CopyOnDrive(Machine& m, const std::string& from, const std::string& to, uint64_t freed, bool& opened) {
  opened = true;
  if (SizeOf(from) > freed && sim::DiskFull(m)) return ENOSPC;
  return CopyBytes(from, to, opened);
}

// The folder of a host path.
std::string FolderOf(const std::string& host) { return fs::path(host).parent_path().string(); }

// The error of a file whose companions could not be moved into it: another connection keeps
// them, or the disk has no room for them in the file.
long UnsettledError(Companions c) { return c == Companions::NoSpace ? ERROR_DISK_FULL : ERROR_SHARING_VIOLATION; }

// VB's file errors for a path that cannot be opened for reading or writing.
[[noreturn]] void RaiseFileError(int32_t number) { throw ComError::Vb(number); }

// VB's error for bytes that the host refused with `hostErrno`, by Windows' code of the refusal:
// "Disk full" for no room, "Device I/O error", "Permission denied" for a write-protected disk, a
// code VB has no number of its own for as that Windows error (HRESULT_FROM_WIN32) with Windows'
// text, and "Path/File access error" for any other.
[[noreturn]] void RaiseWriteError(int hostErrno) {
  switch (const long code = HostError(hostErrno, ERROR_SUCCESS)) {
    case ERROR_DISK_FULL: RaiseFileError(errnum::DiskFull);
    case ERROR_IO_DEVICE: RaiseFileError(errnum::DeviceIOError);
    case ERROR_WRITE_PROTECT: RaiseFileError(errnum::PermissionDenied);
    case ERROR_FILE_TOO_LARGE:
      throw ComError(HResultFromWin32(code), FormatMessage(code));
    default: RaiseFileError(errnum::PathFileAccessError);
  }
}

// Bytes to be written to the machine's drive need space on it.
void RequireSpace(Machine& m, std::string_view bytes) {
  if (!bytes.empty() && sim::DiskFull(m)) RaiseFileError(errnum::DiskFull);
}

// The path of a file to open for reading or writing. A device name in an existing folder is
// returned as it is for NUL (the caller reads nothing and keeps nothing) and raises VB's error
// of its failed opening for the others.
ResolvedPath ResolveForFile(Machine& m, const std::string& path, bool forWrite) {
  ResolvedPath r = sim::ResolvePath(m, path);
  if (r.error == ERROR_INVALID_NAME || r.error == ERROR_BAD_NETPATH)
    RaiseFileError(errnum::BadFileNameOrNumber);
  if (r.error == ERROR_ACCESS_DENIED) RaiseFileError(errnum::PermissionDenied);  // no plain file
  if (r.error) RaiseFileError(errnum::PathNotFound);
  if (r.device != Device::None) {
    if (!r.parentExists) RaiseFileError(errnum::PathNotFound);
    if (r.device == Device::Port) RaiseFileError(errnum::FileNotFound);
    if (r.device == Device::Console) RaiseFileError(errnum::PathFileAccessError);
    return r;
  }
  if (r.isDirectory) RaiseFileError(errnum::PathFileAccessError);
  if (!r.exists) {
    if (!r.parentExists) RaiseFileError(errnum::PathNotFound);
    if (!forWrite) RaiseFileError(errnum::FileNotFound);
  }
  if (forWrite && r.exists && IsReadOnly(m, r)) RaiseFileError(errnum::PathFileAccessError);
  if (forWrite && sim::ProgramFolderRefusal(r)) RaiseFileError(errnum::PathFileAccessError);
  if (forWrite && r.exists && sim::IsLoadedModule(r.host)) RaiseFileError(errnum::PermissionDenied);
  if (sim::HeldByAnotherProcess(m, r)) RaiseFileError(errnum::PermissionDenied);  // not shared
  // A database's last changes are read with it, and a file written at a name never takes up
  // the log another file left there.
  if (!forWrite && sim::ProgramFolderRefusal(r)) {
    // A file this process may not write is read as it stands, and never without its last saves.
    if (sim::HasUnsettledChanges(r.host)) RaiseFileError(errnum::PermissionDenied);
  } else if (const Companions c = sim::SettleCompanions(r.host); c == Companions::NoSpace) {
    RaiseFileError(errnum::DiskFull);
  } else if (c != Companions::None && forWrite) {
    RaiseFileError(errnum::PermissionDenied);
  }
  return r;
}

// Whether the file is, or the folder holds, a module loaded into this process.
bool HoldsLoadedModule(const ResolvedPath& r) {
  if (!r.exists) return false;
  if (!r.isDirectory) return sim::IsLoadedModule(r.host);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(r.host, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec) && sim::IsLoadedModule(it->path().string())) return true;
  return false;
}

// Cuts a file back to the size it had before bytes were refused.
void CutBack(const std::string& host, uint64_t size) {
  [[maybe_unused]] const int cut = ::truncate(host.c_str(), static_cast<off_t>(size));
}

Machine& RequireMachine(MachineRef& m) {
  if (!m) RaiseFileError(errnum::PathNotFound);
  return *m;
}

}  // namespace

long GetLastError() { return sim::LastErrorCode(); }

std::string FormatMessage(long code) {
  static const std::unordered_map<long, const char*> texts = {
      {ERROR_SUCCESS, "The operation completed successfully."},
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
      {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
      {ERROR_ACCESS_DENIED, "Access is denied."},
      {ERROR_INVALID_HANDLE, "The handle is invalid."},
      {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
      {ERROR_WRITE_PROTECT, "The media is write protected."},
      {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
      {ERROR_HANDLE_DISK_FULL, "The disk is full."},
      {ERROR_FILE_EXISTS, "The file exists."},
      {ERROR_DISK_FULL, "There is not enough space on the disk."},
      {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
      {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
      {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
      {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
      {ERROR_DIRECTORY, "The directory name is invalid."},
      {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error."},
  };
  const auto it = texts.find(code);
  return it == texts.end() ? std::string() : it->second;
}

uint32_t GetFileAttributes(const std::string& path) {
  uint32_t result = INVALID_FILE_ATTRIBUTES;
  WithMachine([&](Machine& m) {
    ResolvedPath r = sim::ResolvePath(m, path);
    if (const long e = DeviceInTheWay(r, ERROR_FILE_NOT_FOUND)) return Fail(e);
    if (!r.exists) return Fail(MissingError(r));
    result = AttributesOf(m, r);
    return Succeed();
  });
  return result;
}

bool SetFileAttributes(const std::string& path, uint32_t attributes) {
  return WithMachine([&](Machine& m) {
    ResolvedPath r = sim::ResolvePath(m, path);
    if (const long e = DeviceInTheWay(r, ERROR_FILE_NOT_FOUND)) return Fail(e);
    if (!r.exists) return Fail(MissingError(r));
    if (const long e = sim::ProgramFolderRefusal(r)) return Fail(e);
    Store(m, r.key, attributes & kSettable);
    return Succeed();
  });
}

bool FileExists(const std::string& path) {
  uint32_t a = GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  uint32_t a = GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectory(const std::string& path) {
  return WithMachine([&](Machine& m) {
    ResolvedPath r = sim::ResolvePath(m, path);
    if (r.error) return Fail(r.error);
    if (const long e = DeviceInTheWay(r, ERROR_DIRECTORY)) return Fail(e);
    if (r.exists) return Fail(ERROR_ALREADY_EXISTS);
    if (!r.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
    if (const long e = sim::ProgramFolderRefusal(r)) return Fail(e);
    sim::WritePoint("mkdir", r.host);
    // A folder made there meanwhile by another program is one that exists, as Windows says.
    if (::mkdir(r.host.c_str(), 0777) != 0)
      return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : HostError(errno, ERROR_ACCESS_DENIED));
    Forget(m, r.key);  // no stale attributes from an earlier entry of that name
    return Succeed();
  });
}

bool CreateDirectoryTree(const std::string& path) {
  return WithMachine([&](Machine& m) {
    ResolvedPath r = sim::ResolvePath(m, path);
    if (r.error) return Fail(r.error);
    if (r.device != Device::None) return Fail(NoFileError(r.device, ERROR_DIRECTORY));
    if (r.exists) return Fail(ERROR_ALREADY_EXISTS);
    // Each level is made as CreateDirectory makes it: a device name is no folder to make, nor
    // to make another one in (nothing is made at all).
    for (size_t from = 3; from < r.windows.size();) {
      const size_t end = std::min(r.windows.find('\\', from), r.windows.size());
      if (const Device d = sim::DeviceOf(r.windows.substr(from, end - from)); d != Device::None)
        return Fail(NoFileError(d, ERROR_DIRECTORY));
      from = end + 1;
    }
    if (const long e = sim::ProgramFolderRefusal(r)) return Fail(e);
    sim::WritePoint("mkdir", r.host);
    std::error_code ec;
    fs::create_directories(r.host, ec);
    // A file that stands where a folder should be is a path not found.
    if (ec) return Fail(HostError(ec.value(), ERROR_PATH_NOT_FOUND));
    return Succeed();
  });
}

bool RemoveDirectory(const std::string& path) {
  return WithMachine([&](Machine& m) {
    ResolvedPath r = sim::ResolvePath(m, path);
    if (const long e = DeviceInTheWay(r, ERROR_DIRECTORY)) return Fail(e);
    if (!r.exists) return Fail(MissingError(r));
    if (!r.isDirectory) return Fail(ERROR_DIRECTORY);
    if (r.name.empty() || IsReadOnly(m, r)) return Fail(ERROR_ACCESS_DENIED);
    if (const long e = sim::ProgramFolderRefusal(r)) return Fail(e);
    // A folder that lists as empty may hold what a killed write left; a live write's stays.
    sim::RemoveEndedTemporariesIn(r.host);
    std::error_code ec;
    if (!fs::is_empty(r.host, ec)) return Fail(ERROR_DIR_NOT_EMPTY);
    sim::WritePoint("rmdir", r.host);
    if (::rmdir(r.host.c_str()) != 0) return Fail(HostError(errno, ERROR_ACCESS_DENIED));
    Forget(m, r.key);
    return Succeed();
  });
}

bool DeleteFile(const std::string& path) {
  return WithMachine([&](Machine& m) {
    ResolvedPath r = sim::ResolvePath(m, path);
    if (const long e = DeviceInTheWay(r, ERROR_ACCESS_DENIED)) return Fail(e);
    if (!r.exists) return Fail(MissingError(r));
    if (r.isDirectory || IsReadOnly(m, r)) return Fail(ERROR_ACCESS_DENIED);
    if (const long e = sim::ProgramFolderRefusal(r)) return Fail(e);
    if (sim::IsLoadedModule(r.host)) return Fail(ERROR_ACCESS_DENIED);
    if (sim::HeldByAnyProcess(m, r)) return Fail(ERROR_SHARING_VIOLATION);
    // The file goes with its companions; one that a connection elsewhere keeps open stays.
    if (const Companions c = sim::SettleCompanions(r.host); c != Companions::None) return Fail(UnsettledError(c));
    sim::WritePoint("delete", r.host);
    if (::unlink(r.host.c_str()) != 0) return Fail(HostError(errno, ERROR_ACCESS_DENIED));
    Forget(m, r.key);
    return Succeed();
  });
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  return WithMachine([&](Machine& m) {
    ResolvedPath src = sim::ResolvePath(m, from);
    if (const long e = DeviceInTheWay(src, ERROR_ACCESS_DENIED)) return Fail(e);
    if (!src.exists) return Fail(MissingError(src));
    if (src.isDirectory) return Fail(ERROR_ACCESS_DENIED);
    // Windows opens the source first: one that another process holds is not read.
    if (sim::HeldByAnotherProcess(m, src)) return Fail(ERROR_SHARING_VIOLATION);
    ResolvedPath dst = sim::ResolvePath(m, to);
    if (dst.error) return Fail(dst.error);
    if (!dst.exists && !dst.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
    // A copy to NUL is made and kept nowhere; the other devices cannot be opened.
    if (dst.device != Device::None)
      return dst.device == Device::Null ? Succeed() : Fail(DeviceOpenError(dst.device));
    if (const long e = sim::ProgramFolderRefusal(dst)) return Fail(e);
    if (dst.exists) {
      // Windows asks whether the target exists before it opens it.
      if (failIfExists) return Fail(ERROR_FILE_EXISTS);
      if (dst.key == src.key || sim::HeldByAnyProcess(m, dst) || sim::IsLoadedModule(dst.host))
        return Fail(ERROR_SHARING_VIOLATION);
      // Windows refuses to replace a read-only or hidden file, and a folder.
      if (dst.isDirectory ||
          (AttributesOf(m, dst) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)))
        return Fail(ERROR_ACCESS_DENIED);
    }
    // The copy holds every change committed to the source, and the target's name keeps no log
    // of the file it replaces (or of one deleted before).
    // A source this process may not write is copied as it stands, never without its last saves.
    const bool settleSource = !sim::ProgramFolderRefusal(src);
    if (!settleSource && sim::HasUnsettledChanges(src.host)) return Fail(ERROR_SHARING_VIOLATION);
    if (const Companions c = settleSource ? sim::SettleCompanions(src.host) : Companions::None;
        c == Companions::InUse || c == Companions::NoSpace)
      return Fail(UnsettledError(c));
    if (const Companions c = sim::SettleCompanions(dst.host); c != Companions::None) return Fail(UnsettledError(c));
    sim::WritePoint("copy", dst.host);
    bool opened = false;
    if (const int error = CopyOnDrive(m, src.host, dst.host, dst.exists ? SizeOf(dst.host) : 0, opened)) {
      // Windows' copy opens the target afresh and deletes a target it could not finish, whatever
      // stopped it: no part of a copy is left, nor the file it replaced.
      std::error_code ignored;
      if (opened && fs::remove(dst.host, ignored)) Forget(m, dst.key);
      return Fail(HostError(error, ERROR_ACCESS_DENIED));
    }
    std::error_code ec;
    fs::last_write_time(dst.host, fs::last_write_time(src.host, ec), ec);
    // The copy takes the source's attributes.
    if (auto bits = Stored(m, src.key))
      Store(m, dst.key, *bits);
    else
      Forget(m, dst.key);
    return Succeed();
  });
}

bool MoveFile(const std::string& from, const std::string& to) {
  return MoveFileEx(from, to, MOVEFILE_COPY_ALLOWED);
}

namespace {

// A file moved to another file system as Windows moves it there, by a copy and a deletion: the
// copy is made beside the target and renamed onto it, so that the target is whole or not there
// (as it was), and then the source goes. A source that cannot be deleted stays and the move
// still succeeds, as on Windows. The target takes the source's attributes and time.
bool MoveAcross(Machine& m, const ResolvedPath& src, const ResolvedPath& dst, bool replace) {
  // The copy replaces the target as Windows' copy would, never a hidden file.
  if (dst.exists && (AttributesOf(m, dst) & FILE_ATTRIBUTE_HIDDEN)) return Fail(ERROR_ACCESS_DENIED);
  sim::RemoveEndedTemporariesIn(FolderOf(dst.host));
  const sim::Temporary copy(FolderOf(dst.host));
  const std::string& temporary = copy.Path();
  sim::WritePoint("copy", temporary);
  // The copy is a new file beside the target: the target's bytes are freed only once it is replaced.
  bool opened = false;
  if (const int error = CopyOnDrive(m, src.host, temporary, 0, opened)) {
    if (opened) ::unlink(temporary.c_str());
    return Fail(HostError(error, ERROR_ACCESS_DENIED));
  }
  std::error_code ec;
  fs::last_write_time(temporary, fs::last_write_time(src.host, ec), ec);
  sim::WritePoint("rename", dst.host);
  // A file that took the target's name during the copy is replaced only when that was asked for.
  const bool mayReplace = replace || dst.exists;
  int renamed = mayReplace ? ::rename(temporary.c_str(), dst.host.c_str())
                           : ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, dst.host.c_str(), RENAME_NOREPLACE);
  if (renamed != 0 && !mayReplace && (errno == EINVAL || errno == ENOSYS))  // no such flag here
    renamed = ::rename(temporary.c_str(), dst.host.c_str());
  if (renamed != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Fail(error == EEXIST ? ERROR_ALREADY_EXISTS : HostError(error, ERROR_ACCESS_DENIED));
  }
  // The source is deleted as DeleteFile deletes it: a read-only file or a loaded module stays.
  bool deleted = false;
  if (!IsReadOnly(m, src) && !sim::IsLoadedModule(src.host)) {
    sim::WritePoint("delete", src.host);
    deleted = ::unlink(src.host.c_str()) == 0;
  }
  sim::SqliteDb::Transaction t(m.Db());
  Forget(m, dst.key);
  if (deleted)
    Rename(m, src.key, dst.key);
  else if (auto bits = Stored(m, src.key))
    Store(m, dst.key, *bits);
  t.Commit();
  return Succeed();
}

}  // namespace

bool MoveFileEx(const std::string& from, const std::string& to, uint32_t flags) {
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0, copyAllowed = (flags & MOVEFILE_COPY_ALLOWED) != 0;
  return WithMachine([&](Machine& m) {
    ResolvedPath src = sim::ResolvePath(m, from);
    if (const long e = DeviceInTheWay(src, ERROR_ACCESS_DENIED)) return Fail(e);
    if (!src.exists) return Fail(MissingError(src));
    if (src.name.empty()) return Fail(ERROR_ACCESS_DENIED);
    if (const long e = sim::ProgramFolderRefusal(src)) return Fail(e);
    if (sim::HeldByAnyProcess(m, src)) return Fail(ERROR_SHARING_VIOLATION);
    ResolvedPath dst = sim::ResolvePath(m, to);
    if (dst.error) return Fail(dst.error);
    // A device name is taken: renaming a file to it is refused as renaming onto an existing file.
    if (dst.device != Device::None && dst.parentExists) return Fail(ERROR_ALREADY_EXISTS);
    // Renaming to the same name in another case is allowed; any other existing target only
    // when asked to replace it, and then only a file by a file that Windows may delete.
    const bool replacing = dst.exists && dst.key != src.key;
    if (replacing) {
      if (!replace) return Fail(ERROR_ALREADY_EXISTS);
      if (src.isDirectory || dst.isDirectory || IsReadOnly(m, dst) || sim::IsLoadedModule(dst.host))
        return Fail(ERROR_ACCESS_DENIED);
      if (sim::HeldByAnyProcess(m, dst)) return Fail(ERROR_SHARING_VIOLATION);
    }
    if (!dst.exists && !dst.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
    if (src.isDirectory && dst.key.rfind(src.key + "\\", 0) == 0) return Fail(ERROR_ACCESS_DENIED);
    if (const long e = sim::ProgramFolderRefusal(dst)) return Fail(e);
    // The file moves with every change committed to it, and takes up no log left at its new name.
    if (!src.isDirectory) {
      if (const Companions c = sim::SettleCompanions(src.host); c != Companions::None) return Fail(UnsettledError(c));
      if (const Companions c = dst.key != src.key ? sim::SettleCompanions(dst.host) : Companions::None;
          c != Companions::None)
        return Fail(UnsettledError(c));
    }
    std::string target = dst.host;
    if (dst.exists && !replacing) {
      // The case-only rename: the new name as given.
      auto full = sim::MakeFullPath(to, m.currentDirectory);
      target = (fs::path(dst.host).parent_path() / full.parts.back()).string();
    }
    sim::WritePoint("move", target);
    if (::rename(src.host.c_str(), target.c_str()) != 0) {
      const int error = errno;
      // Another file system: a file may get there by a copy when the flag allows it, a folder never.
      if (error == EXDEV && copyAllowed) return src.isDirectory ? Fail(ERROR_ACCESS_DENIED) : MoveAcross(m, src, dst, replace);
      return Fail(HostError(error, ERROR_ACCESS_DENIED));
    }
    sim::SqliteDb::Transaction t(m.Db());
    if (dst.key != src.key) Forget(m, dst.key);
    Rename(m, src.key, dst.key);
    t.Commit();
    return Succeed();
  });
}

std::vector<FindData> FindFiles(const std::string& pattern) {
  std::vector<FindData> found;
  WithMachine([&](Machine& m) {
    if (!pattern.empty() && (pattern.back() == '\\' || pattern.back() == '/'))
      return Fail(ERROR_FILE_NOT_FOUND);
    auto full = sim::MakeFullPath(pattern, m.currentDirectory, true);
    if (full.error) return Fail(full.error);
    if (full.parts.empty()) return Fail(ERROR_FILE_NOT_FOUND);
    std::string namePattern = full.parts.back();
    full.parts.pop_back();
    ResolvedPath folder = sim::ResolveParts(m, full.parts);
    if (!folder.exists || !folder.isDirectory) return Fail(ERROR_PATH_NOT_FOUND);
    for (const auto& e : fs::directory_iterator(folder.host)) {
      std::string name = e.path().filename().string();
      // The machine's own temporaries have names no Windows program can hold: never listed.
      if (sim::IsTemporaryName(name) || !sim::MatchesWildcard(name, namePattern)) continue;
      auto parts = full.parts;
      parts.push_back(name);
      ResolvedPath r = sim::ResolveParts(m, parts);
      if (!r.exists) continue;  // also a host entry named as a device, which Windows cannot list
      found.push_back(FindData{name, AttributesOf(m, r), r.isDirectory ? 0 : SizeOf(r.host)});
    }
    // NTFS lists a folder in the order of its upper-cased names.
    std::sort(found.begin(), found.end(), [](const FindData& a, const FindData& b) {
      return sim::FoldCase(a.FileName) < sim::FoldCase(b.FileName);
    });
    return found.empty() ? Fail(ERROR_FILE_NOT_FOUND) : Succeed();
  });
  return found;
}

int ShFileOperationDelete(const std::string& path) {
  int result = 0;
  WithMachine([&](Machine& m) {
    auto full = sim::MakeFullPath(path, m.currentDirectory, true);
    if (full.error || full.parts.empty()) return Fail(result = ERROR_ACCESS_DENIED);
    std::vector<ResolvedPath> targets;
    if (sim::HasWildcard(full.parts.back())) {
      std::string namePattern = full.parts.back();
      full.parts.pop_back();
      ResolvedPath folder = sim::ResolveParts(m, full.parts);
      if (!folder.isDirectory) return Fail(result = ERROR_PATH_NOT_FOUND);
      for (const auto& e : fs::directory_iterator(folder.host)) {
        std::string name = e.path().filename().string();
        if (sim::IsTemporaryName(name) || !sim::MatchesWildcard(name, namePattern)) continue;
        auto parts = full.parts;
        parts.push_back(name);
        ResolvedPath r = sim::ResolveParts(m, parts);
        if (!r.error && r.device == Device::None) targets.push_back(r);
      }
    } else {
      ResolvedPath r = sim::ResolveParts(m, full.parts);
      if (r.device != Device::None && r.parentExists) return Fail(result = ERROR_ACCESS_DENIED);
      if (!r.exists) return Fail(result = static_cast<int>(MissingError(r)));
      targets.push_back(r);
    }
    for (const auto& r : targets) {
      if (sim::ProgramFolderRefusal(r) || HoldsLoadedModule(r)) return Fail(result = ERROR_ACCESS_DENIED);
    }
    // Each file's companions first go into it (a listing may put a log before its file), so that
    // no file is ever left without its log.
    for (const auto& r : targets)
      if (const Companions c = !r.isDirectory && r.exists ? sim::SettleCompanions(r.host) : Companions::None;
          c != Companions::None)
        return Fail(result = static_cast<int>(UnsettledError(c)));
    for (const auto& r : targets) {
      sim::WritePoint("delete", r.host);
      std::error_code ec;
      fs::remove_all(r.host, ec);
      if (ec) return Fail(result = static_cast<int>(HostError(ec.value(), ERROR_ACCESS_DENIED)));
      Forget(m, r.key);
    }
    return Succeed();
  });
  return result;
}

std::string ReadFile(const std::string& path) {
  MachineRef m;
  ResolvedPath r = ResolveForFile(RequireMachine(m), path, false);
  if (r.device == Device::Null) return {};
  std::ifstream in(r.host, std::ios::binary);
  if (!in) RaiseFileError(errnum::PermissionDenied);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  MachineRef m;
  ResolvedPath r = ResolveForFile(RequireMachine(m), path, true);
  if (r.device == Device::Null) return;
  RequireSpace(*m, bytes);  // the file stays as it was
  // Written beside the file and renamed over it, so that a reader never sees half a file; what a
  // write killed before its rename left there goes first.
  sim::RemoveEndedTemporariesIn(FolderOf(r.host));
  const sim::Temporary written(FolderOf(r.host));
  const std::string& temp = written.Path();
  sim::WritePoint("write-file", temp);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      const int error = errno;
      ::unlink(temp.c_str());
      RaiseWriteError(error);
    }
  }
  sim::WritePoint("rename", r.host);
  if (::rename(temp.c_str(), r.host.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    RaiseWriteError(error);
  }
  if (!r.exists) Forget(*m, r.key);
  MarkArchive(*m, r);
}

void AppendFile(const std::string& path, const std::string& bytes) {
  MachineRef m;
  ResolvedPath r = ResolveForFile(RequireMachine(m), path, true);
  if (r.device == Device::Null) return;
  RequireSpace(*m, bytes);
  sim::WritePoint("append-file", r.host);
  const uint64_t before = SizeOf(r.host);
  std::ofstream out(r.host, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    // The bytes that found room go again: the file stays as it was, or is not there.
    const int error = errno;
    out.close();
    if (r.exists)
      CutBack(r.host, before);
    else
      ::unlink(r.host.c_str());
    RaiseWriteError(error);
  }
  if (!r.exists) Forget(*m, r.key);
  MarkArchive(*m, r);
}

namespace {

// A file open for sequential reading or writing through the host's buffered stream. Written
// bytes go to the host when the buffer fills, and are flushed at the end of a write once this
// much is pending: bytes the host refuses cut the file back to what it held after the last such
// flush (or as opened), so that no part of a write is left.
class HostFileStream final : public FileStream {
 public:
  static constexpr uint64_t kFlushAfter = 1 << 16;

  // `kept`: the size of the file as opened.
  HostFileStream(std::fstream stream, FileMode mode, std::string host, uint64_t kept)
      : stream_(std::move(stream)), mode_(mode), host_(std::move(host)), kept_(kept) {}
  ~HostFileStream() override {
    try {
      Close();
    } catch (...) {
    }
  }
  size_t Read(char* buffer, size_t size) override {
    if (mode_ != FileMode::Input || !stream_.is_open()) RaiseFileError(errnum::BadFileNameOrNumber);
    stream_.read(buffer, static_cast<std::streamsize>(size));
    if (stream_.bad()) RaiseFileError(errnum::PermissionDenied);
    return static_cast<size_t>(stream_.gcount());
  }
  void Write(std::string_view bytes) override {
    if (mode_ == FileMode::Input || !stream_.is_open()) RaiseFileError(errnum::BadFileNameOrNumber);
    {
      MachineRef m;
      if (m) RequireSpace(*m, bytes);
    }
    sim::WritePoint("stream-write", host_);
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    pending_ += bytes.size();
    if (stream_ && pending_ >= kFlushAfter) stream_.flush();
    if (!stream_) Refused();
    if (pending_ >= kFlushAfter) kept_ += std::exchange(pending_, 0);
  }
  void Close() override {
    if (!stream_.is_open()) return;
    if (mode_ != FileMode::Input && !stream_.flush()) Refused();
    stream_.close();
  }

 private:
  // A write the host refused: the stream is closed and the file cut back to what it held after
  // the last flush that went through, so that no part of the refused bytes stays.
  [[noreturn]] void Refused() {
    const int error = errno;
    stream_.close();  // may write some of what is still buffered
    CutBack(host_, kept_);
    RaiseWriteError(error);
  }

  std::fstream stream_;
  FileMode mode_;
  std::string host_;
  uint64_t kept_;        // the size of the file after the last flush that went through
  uint64_t pending_ = 0;  // bytes written since
};

// NUL open: reads nothing, takes every write and keeps nothing.
class NullFileStream final : public FileStream {
 public:
  explicit NullFileStream(FileMode mode) : mode_(mode) {}
  size_t Read(char*, size_t) override {
    if (mode_ != FileMode::Input || closed_) RaiseFileError(errnum::BadFileNameOrNumber);
    return 0;
  }
  void Write(std::string_view) override {
    if (mode_ == FileMode::Input || closed_) RaiseFileError(errnum::BadFileNameOrNumber);
  }
  void Close() override { closed_ = true; }

 private:
  FileMode mode_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<FileStream> OpenFileStream(const std::string& path, FileMode mode) {
  MachineRef m;
  bool forWrite = mode != FileMode::Input;
  ResolvedPath r = ResolveForFile(RequireMachine(m), path, forWrite);
  if (r.device == Device::Null) return std::make_unique<NullFileStream>(mode);
  auto flags = std::ios::binary | (mode == FileMode::Input    ? std::ios::in
                                   : mode == FileMode::Output ? std::ios::out | std::ios::trunc
                                                              : std::ios::out | std::ios::app);
  if (forWrite) sim::WritePoint("open-write", r.host);
  std::fstream stream(r.host, flags);
  if (!stream.is_open()) {
    if (forWrite) RaiseWriteError(errno);
    RaiseFileError(errnum::PermissionDenied);
  }
  if (forWrite) {
    if (!r.exists) Forget(*m, r.key);
    MarkArchive(*m, r);
  }
  return std::make_unique<HostFileStream>(std::move(stream), mode, r.host, forWrite ? SizeOf(r.host) : 0);
}

std::string GetCurrentDirectory() {
  MachineRef m;
  return m ? m->currentDirectory : std::string();
}

bool SetCurrentDirectory(const std::string& path) {
  return WithMachine([&](Machine& m) {
    ResolvedPath r = sim::ResolvePath(m, path);
    if (!r.exists) return Fail(MissingError(r));
    if (!r.isDirectory) return Fail(ERROR_DIRECTORY);
    m.currentDirectory = r.windows;
    return Succeed();
  });
}

}  // namespace platform::win
