// Reads the lines of a database text file from a byte source, one at a time, without holding
// the file: a line ends at CR LF or at a lone CR; a lone LF stays in the line. The file is in
// the machine's ANSI code page (UTF-8 here): bytes that are no UTF-8 are replaced by U+FFFD, as
// the system's conversion does, and the line says so.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace DataFile {

class LineReader {
 public:
  // Fills the buffer with up to `size` bytes and returns their count; 0 at the end. May raise.
  using Source = std::function<size_t(char* buffer, size_t size)>;

  explicit LineReader(Source source, size_t bufferSize = 64 * 1024);

  // The next line without its end; false when the source is exhausted. A last line without
  // an end counts; an empty source has no line. Raises what the source raises.
  bool ReadLine(std::string& line);
  // Whether the line last read held bytes that were replaced.
  bool Replaced() const { return replaced_; }

 private:
  bool Fill();
  // Replaces every byte sequence of the line that is no UTF-8.
  void Sanitize(std::string& line);

  Source source_;
  std::string buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool replaced_ = false;
};

}  // namespace DataFile
