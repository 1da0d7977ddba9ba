#include "addin/datafile/DataFileLineReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace DataFile {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkSize = 3;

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

bool ReplaceNonUtf8(std::string& text) {
  size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  if (at == text.size()) return false;
  std::string out = text.substr(0, at);
  bool replaced = false;
  while (at < text.size()) {
    const size_t n = ValidSequence(text, at);
    if (n) {
      out.append(text, at, n);
      at += n;
      continue;
    }
    // One replacement for the lead byte and the continuation bytes that follow it.
    out += kReplacement;
    replaced = true;
    ++at;
    while (at < text.size() && IsContinuation(static_cast<unsigned char>(text[at]))) ++at;
  }
  if (replaced) text = std::move(out);
  return replaced;
}

// The buffer holds at least the byte-order mark, so that it is seen whole.
LineReader::LineReader(Source source, size_t keptFields, size_t bufferSize)
    : source_(std::move(source)),
      kept_(std::max<size_t>(keptFields, 1)),
      buffer_(std::max(bufferSize, kByteOrderMarkSize), '\0') {}

bool LineReader::Fill() {
  if (eof_) return false;
  pos_ = 0;
  end_ = source_(buffer_.data(), buffer_.size());
  if (end_ == 0) eof_ = true;
  return end_ != 0;
}

// The first fill reads on until the mark's three bytes are there (or the file ends).
void LineReader::SkipByteOrderMark() {
  pos_ = end_ = 0;
  while (end_ < kByteOrderMarkSize && !eof_) {
    const size_t n = source_(buffer_.data() + end_, buffer_.size() - end_);
    if (n == 0) eof_ = true;
    end_ += n;
  }
  if (end_ >= kByteOrderMarkSize && std::memcmp(buffer_.data(), kByteOrderMark, kByteOrderMarkSize) == 0)
    pos_ = kByteOrderMarkSize;
}

void LineReader::EndField(Record& record) {
  if (record.count <= kept_ && ReplaceNonUtf8(record.fields[record.count - 1])) record.replaced = true;
}

bool LineReader::ReadRecord(Record& record) {
  if (!started_) {
    started_ = true;
    SkipByteOrderMark();
  }
  record.count = 0;
  record.replaced = false;
  const auto startField = [&] {
    if (++record.count > kept_) return;
    if (record.fields.size() < record.count) record.fields.emplace_back();
    else record.fields[record.count - 1].clear();
  };
  const auto finish = [&] {
    EndField(record);
    record.fields.resize(std::min(record.count, kept_));
    return true;
  };
  startField();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;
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
    while (at != last && *at != ';' && *at != '\r' && *at != '\n') ++at;
    if (record.count <= kept_) record.fields[record.count - 1].append(from, at);
    if (at == last) {
      pos_ = end_;
      continue;
    }
    pos_ = static_cast<size_t>(at - buffer_.data()) + 1;
    if (*at == ';') {
      EndField(record);
      startField();
      continue;
    }
    afterCr_ = *at == '\r';
    return finish();
  }
  return any && finish();
}

}  // namespace DataFile
