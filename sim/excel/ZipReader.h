// Reads the entries of a zip archive held in memory (minizip over an in-memory stream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace sim::excel {

class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZipReader {
 public:
  // Raises ZipError when the bytes are not a zip archive. The bytes must outlive the reader.
  explicit ZipReader(const std::string& bytes);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // The sum of the uncompressed sizes that the archive's directory declares for its entries.
  uint64_t DeclaredSize();

  // The uncompressed entry (name compared without regard to case, as package part names are);
  // nullopt when there is none. Raises ZipError for a damaged entry, one that declares more
  // than maxBytes, or one that inflates to more than it declares: inflating stops there, so
  // an entry never takes more memory than its declared size within the limit.
  std::optional<std::string> Read(const std::string& name, size_t maxBytes);

  // The in-memory stream minizip reads through.
  struct Stream {
    const std::string* data;
    size_t pos;
  };

 private:
  Stream stream_;
  void* zip_ = nullptr;
};

}  // namespace sim::excel
