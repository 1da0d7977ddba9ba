// Sequential file access, as VB's Open ... For Input / Output / Append As #n: a file read or
// written piece by piece, never held whole. Paths are Windows paths, as in platform/Windows.h.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::win {

enum class FileMode { Input, Output, Append };

class FileStream {
 public:
  virtual ~FileStream() = default;
  // Up to `size` bytes into `buffer`; 0 at the end of the file. Raises 70 when the file cannot
  // be read, 52 on a file opened for writing.
  virtual size_t Read(char* buffer, size_t size) = 0;
  // Raises 75 when the bytes cannot be written, 52 on a file opened for input.
  virtual void Write(std::string_view bytes) = 0;
  // Writes what is pending and closes; raises 75 when that fails. Later calls do nothing.
  // Destroying an open stream closes it and swallows the failure.
  virtual void Close() = 0;
};

// Opening raises as ReadFile (Input) and WriteFile (Output, Append) do: 53 File not found,
// 76 Path not found, 75 for a folder or a read-only file, 52 for a name that is not valid.
// Output empties an existing file; Append keeps its content.
std::unique_ptr<FileStream> OpenFileStream(const std::string& path, FileMode mode);

}  // namespace platform::win
