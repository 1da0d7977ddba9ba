#include "addin/datafile/DataFileLineReader.h"

#include <cstring>
#include <utility>

namespace DataFile {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at`, or 0 when it is none.
size_t ValidSequence(const std::string& s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  if (c < 0x80) return 1;
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) need = 1;
  else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (at + need >= s.size()) return 0;
  const auto second = static_cast<unsigned char>(s[at + 1]);
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k <= need; ++k)
    if (!IsContinuation(static_cast<unsigned char>(s[at + k]))) return 0;
  return need + 1;
}

}  // namespace

LineReader::LineReader(Source source, size_t bufferSize)
    : source_(std::move(source)), buffer_(bufferSize ? bufferSize : 1, '\0') {}

bool LineReader::Fill() {
  if (eof_) return false;
  pos_ = 0;
  end_ = source_(buffer_.data(), buffer_.size());
  if (end_ == 0) eof_ = true;
  return end_ != 0;
}

bool LineReader::ReadLine(std::string& line) {
  line.clear();
  bool started = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;
    started = true;
    const char* from = buffer_.data() + pos_;
    const void* cr = std::memchr(from, '\r', end_ - pos_);
    if (!cr) {
      line.append(from, end_ - pos_);
      pos_ = end_;
      continue;
    }
    const size_t at = static_cast<size_t>(static_cast<const char*>(cr) - buffer_.data());
    line.append(from, at - pos_);
    pos_ = at + 1;
    // CR LF ends the line with both; a lone CR ends it by itself.
    if (pos_ == end_) Fill();
    if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    break;
  }
  Sanitize(line);
  return started;
}

void LineReader::Sanitize(std::string& line) {
  replaced_ = false;
  size_t at = 0;
  while (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80) ++at;
  if (at == line.size()) return;
  std::string out = line.substr(0, at);
  while (at < line.size()) {
    const size_t n = ValidSequence(line, at);
    if (n) {
      out.append(line, at, n);
      at += n;
      continue;
    }
    // One replacement for the lead byte and the continuation bytes that follow it.
    out += kReplacement;
    replaced_ = true;
    ++at;
    while (at < line.size() && IsContinuation(static_cast<unsigned char>(line[at]))) ++at;
  }
  line = std::move(out);
}

}  // namespace DataFile
