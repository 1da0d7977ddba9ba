// Reads the lines of a byte source as Line Input does, piece by piece, without holding the
// source or a whole line: CR LF, a lone CR and a lone LF each end a line.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

class LineEndReader {
 public:
  // Fills the buffer with up to `size` bytes and returns their count; 0 at the end. May raise.
  using Source = std::function<size_t(char* buffer, size_t size)>;

  explicit LineEndReader(Source source, size_t bufferSize = 64 * 1024)
      : source_(std::move(source)), buffer_(bufferSize ? bufferSize : 1, '\0') {}

  // Skips `prefix` (a byte-order mark) when the source starts with it. Only before the first
  // line: it reads on until the prefix's bytes are there or the source ends.
  void SkipPrefix(std::string_view prefix) {
    if (buffer_.size() < prefix.size()) buffer_.resize(prefix.size());
    while (end_ < prefix.size() && !eof_) {
      const size_t n = source_(buffer_.data() + end_, buffer_.size() - end_);
      if (n == 0) eof_ = true;
      end_ += n;
    }
    if (end_ >= prefix.size() && std::memcmp(buffer_.data(), prefix.data(), prefix.size()) == 0) pos_ = prefix.size();
  }

  // Hands the next line's bytes, without its end, to `take(from, to)` in one or more pieces (none
  // for an empty line); false when the source is exhausted. A last line without an end counts; an
  // empty source has no line. Raises what the source raises.
  template <class Take>
  bool ReadLine(Take&& take) {
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !Fill()) return any;
      if (afterCr_) {
        afterCr_ = false;
        if (buffer_[pos_] == '\n') {
          ++pos_;
          continue;
        }
      }
      any = true;
      const char* from = buffer_.data() + pos_;
      const char* last = buffer_.data() + end_;
      const char* at = from;
      while (at != last && *at != '\r' && *at != '\n') ++at;
      if (at != from) take(from, at);
      if (at == last) {
        pos_ = end_;
        continue;
      }
      afterCr_ = *at == '\r';
      pos_ = static_cast<size_t>(at - buffer_.data()) + 1;
      return true;
    }
  }

 private:
  bool Fill() {
    if (eof_) return false;
    pos_ = 0;
    end_ = source_(buffer_.data(), buffer_.size());
    if (end_ == 0) eof_ = true;
    return end_ != 0;
  }

  Source source_;
  std::string buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool afterCr_ = false;  // the last line ended at a CR, so that a LF right after it belongs to it
};

}  // namespace quorvel
