#include "common/modSystem.h"

#include "common/Guard.h"
#include "platform/Vb.h"
#include "platform/FileStream.h"
#include "platform/Windows.h"

#include <cstring>
#include <vector>

namespace win = platform::win;

namespace modSystem {

std::string GetSpecialFolder(int code) {
  std::string path;
  if (code == TempFolder) {
    // GetTempPath counts the trailing backslash; drop it.
    const uint32_t count = win::GetTempPath(path);
    if (count == 0) return "";
    return platform::vb::Left(path, static_cast<int32_t>(count) - 1);
  }
  if (win::SHGetFolderPath(code | win::CSIDL_FLAG_CREATE, path) != 0) return "";
  return path.substr(0, path.find('\0'));
}

void ShellOpen(const std::string& target) {
  win::ShellExecute("Open", target, "", "", win::SW_SHOWNORMAL);
}

bool IsWebAddress(const std::string& address) {
  for (const std::string scheme : {"http://", "https://"}) {
    if (address.size() <= scheme.size() || !platform::vb::EqualsText(address.substr(0, scheme.size()), scheme)) continue;
    if (address[scheme.size()] == '/') return false;
    for (unsigned char c : address)
      if (c <= ' ' || c == '"') return false;
    return true;
  }
  return false;
}

namespace {

// FileCopy's error for a file operation that failed with that Windows code, as VB's file
// statements raise it: VB's own error where it has one (a refusal of any kind is "Permission
// denied"), and a code it has none for as that Windows error (HRESULT_FROM_WIN32) in Windows' words.
[[noreturn]] void RaiseCopyError(long code) {
  using platform::ComError;
  namespace errnum = platform::errnum;
  switch (code) {
    case win::ERROR_FILE_NOT_FOUND: throw ComError::Vb(errnum::FileNotFound);
    case win::ERROR_PATH_NOT_FOUND: throw ComError::Vb(errnum::PathNotFound);
    case win::ERROR_DISK_FULL:
    case win::ERROR_HANDLE_DISK_FULL: throw ComError::Vb(errnum::DiskFull);
    case win::ERROR_IO_DEVICE: throw ComError::Vb(errnum::DeviceIOError);
    case win::ERROR_NOT_SAME_DEVICE: throw ComError::Vb(errnum::CantRenameWithDifferentDrive);
    case win::ERROR_FILE_TOO_LARGE:
      throw ComError(win::HResultFromWin32(code), win::FormatMessage(code));
    default: throw ComError::Vb(errnum::PermissionDenied);
  }
}
[[noreturn]] void RaiseCopyError() { RaiseCopyError(win::GetLastError()); }

// MkDir's error for a folder that could not be made, by its Windows code: a missing parent is
// VB's "Path not found", any other refusal that error (HRESULT_FROM_WIN32) in Windows' words, so
// that a write-protected disk and a folder without the right to write are told apart.
[[noreturn]] void RaiseFolderError(long code) {
  if (code == win::ERROR_PATH_NOT_FOUND || code == win::ERROR_FILE_NOT_FOUND || win::FormatMessage(code).empty())
    throw platform::ComError::Vb(platform::errnum::PathNotFound);
  throw platform::ComError(win::HResultFromWin32(code), win::FormatMessage(code));
}

// The marks that keep a file from being written, replaced or deleted, or from being seen.
constexpr uint32_t kMarks = win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM;

// Removes the temporary whatever its marks; false when one is there and stays. A folder of that
// name is no copy's, and is never removed: that is raised, naming it, so that the user can.
bool DeleteTemporary(const std::string& temporary) {
  const Leftover left = RemoveLeftover(temporary);
  if (left == Leftover::Folder)
    throw platform::ComError(platform::errnum::PermissionDenied,
                             "Permission denied: the folder " + temporary +
                                 " has the name of the copies' temporary file; move or rename that folder");
  return left == Leftover::Gone;
}

// The temporary beside a target: in its folder, or the current one for a bare name.
std::string TemporaryBeside(const std::string& target) {
  return target.substr(0, target.rfind('\\') + 1) + CopyTemporary;
}

// Copies `from` to the temporary (any leftover removed first); raises as FileCopy, leaving no
// temporary.
void CopyToTemporary(const std::string& from, const std::string& temporary) {
  if (!DeleteTemporary(temporary)) throw platform::ComError::Vb(platform::errnum::PermissionDenied);
  if (win::CopyFile(from, temporary, true)) return;
  const long code = win::GetLastError();
  DeleteTemporary(temporary);
  RaiseCopyError(code);
}

// Raises the error of the step that failed last, once the temporary is gone.
[[noreturn]] void DropTemporaryAndRaise(const std::string& temporary) {
  const long code = win::GetLastError();
  DeleteTemporary(temporary);
  RaiseCopyError(code);
}

}  // namespace

Leftover RemoveLeftover(const std::string& path) {
  const uint32_t attributes = win::GetFileAttributes(path);
  if (attributes == win::INVALID_FILE_ATTRIBUTES) return Leftover::Gone;
  if (attributes & win::FILE_ATTRIBUTE_DIRECTORY) return Leftover::Folder;
  if (attributes & kMarks) win::SetFileAttributes(path, win::FILE_ATTRIBUTE_NORMAL);
  return win::DeleteFile(path) ? Leftover::Gone : Leftover::Stays;
}

void FileCopy(const std::string& from, const std::string& to) {
  if (!win::CopyFile(from, to, false)) RaiseCopyError();
}

void RemoveCopyTemporary(const std::string& folder) {
  if (!DeleteTemporary(folder + "\\" + CopyTemporary)) throw platform::ComError::Vb(platform::errnum::PermissionDenied);
}

void FileCopyOver(const std::string& from, const std::string& to, const std::string& temporaryFolder) {
  const std::string temporary = temporaryFolder.empty() ? TemporaryBeside(to) : temporaryFolder + "\\" + CopyTemporary;
  CopyToTemporary(from, temporary);
  // The copy has the source's marks; the file it becomes must be one that can be written and
  // replaced.
  const uint32_t attributes = win::GetFileAttributes(temporary);
  if (attributes == win::INVALID_FILE_ATTRIBUTES) DropTemporaryAndRaise(temporary);
  if (attributes & kMarks) {
    const uint32_t rest = attributes & ~kMarks;
    if (!win::SetFileAttributes(temporary, rest ? rest : win::FILE_ATTRIBUTE_NORMAL)) DropTemporaryAndRaise(temporary);
  }
  // A target on another drive than the temporary's folder is reached by a copy.
  const uint32_t flags = win::MOVEFILE_REPLACE_EXISTING | (temporaryFolder.empty() ? 0 : win::MOVEFILE_COPY_ALLOWED);
  if (!win::MoveFileEx(temporary, to, flags)) DropTemporaryAndRaise(temporary);
}

std::string FileCopyToFreeName(const std::string& from, const std::string& base, const std::string& extension) {
  const std::string temporary = TemporaryBeside(base);
  CopyToTemporary(from, temporary);
  for (int n = 1;; ++n) {
    const std::string to = base + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
    if (win::MoveFile(temporary, to)) return to;
    const long code = win::GetLastError();
    if (code != win::ERROR_ALREADY_EXISTS && code != win::ERROR_FILE_EXISTS) DropTemporaryAndRaise(temporary);
  }
}

bool SameBytes(const std::string& a, const std::string& b) {
  const auto sizeOf = [](const std::string& path) -> uint64_t {
    for (const auto& entry : win::FindFiles(path))
      if (!(entry.Attributes & win::FILE_ATTRIBUTE_DIRECTORY)) return entry.Size;
    throw platform::ComError::Vb(platform::errnum::FileNotFound);
  };
  if (sizeOf(a) != sizeOf(b)) return false;
  auto first = win::OpenFileStream(a, win::FileMode::Input), second = win::OpenFileStream(b, win::FileMode::Input);
  std::vector<char> x(1 << 16), y(1 << 16);
  for (;;) {
    const size_t n = first->Read(x.data(), x.size());
    // A file read in full pieces until its end; the other must give the same piece.
    size_t m = 0;
    while (m < n) {
      const size_t got = second->Read(y.data() + m, n - m);
      if (got == 0) return false;
      m += got;
    }
    if (n == 0) return second->Read(y.data(), 1) == 0;
    if (std::memcmp(x.data(), y.data(), n) != 0) return false;
  }
}

bool NamesDevice(const std::string& path) {
  std::string base = path.substr(path.rfind('\\') + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "CONIN$", "CONOUT$", "PRN", "AUX", "NUL"})
    if (platform::vb::EqualsText(base, device)) return true;
  if (base.size() < 4 || !(platform::vb::EqualsText(base.substr(0, 3), "COM") || platform::vb::EqualsText(base.substr(0, 3), "LPT")))
    return false;
  // One digit, or one of the superscript digits that Windows takes for digits (UTF-8).
  const std::string digit = base.substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
         digit == "\xC2\xB3";
}

std::string GetFilePath(const std::string& path) {
  std::string result;
  quorvel::Guard g("modSystem.GetFilePath");
  g([&] {
    const auto last = path.rfind('\\');
    if (last != std::string::npos) result = path.substr(0, last + 1);
  });
  return result;
}

void MakeMissingFolder(const std::string& path) {
  if (!win::FindFiles(path).empty() || win::CreateDirectory(path)) return;
  long code = win::GetLastError();
  // A missing parent is made first, so that the refusal said is the disk's where there is one.
  const size_t slash = path.find_last_of('\\');
  if (code == win::ERROR_PATH_NOT_FOUND && slash != std::string::npos && slash > 2) {
    MakeMissingFolder(path.substr(0, slash));
    if (win::CreateDirectory(path)) return;
    code = win::GetLastError();
  }
  // Made meanwhile by another program: the folder is there.
  if (code == win::ERROR_ALREADY_EXISTS && win::DirectoryExists(path)) return;
  RaiseFolderError(code);
}

}  // namespace modSystem
