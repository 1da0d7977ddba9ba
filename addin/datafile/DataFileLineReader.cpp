#include "addin/datafile/DataFileLineReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/Unicode.h"

namespace DataFile {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A field's room is used again for the next line's field up to this size; a larger one (a
// huge value the line before) is given back.
constexpr size_t kReusedCapacity = 64 * 1024;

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

LineReader::LineReader(Source source, size_t keptFields, size_t bufferSize)
    : lines_(std::move(source), bufferSize), kept_(std::max<size_t>(keptFields, 1)) {}

void LineReader::KeepOnly(FieldsOf fieldsOf, size_t keywordBytes) {
  fieldsOf_ = std::move(fieldsOf);
  keywordBytes_ = keywordBytes;
}

void LineReader::Limit(FieldsOf limitedOf, size_t bytes) {
  limitedOf_ = std::move(limitedOf);
  limitBytes_ = bytes;
}

bool LineReader::Keeps(const Record& record) const {
  const size_t index = record.count - 1;
  return record.count <= kept_ && (index == 0 || index >= 32 || ((keep_ >> index) & 1u));
}

void LineReader::Append(Record& record, const char* from, const char* to) {
  if (!Keeps(record)) return;
  const size_t index = record.count - 1;
  std::string& field = record.fields[index];
  const bool limited = index > 0 && index < 32 && ((limited_ >> index) & 1u);
  const size_t most = index == 0 ? keywordBytes_ : limited ? limitBytes_ : SIZE_MAX;
  if (field.size() + static_cast<size_t>(to - from) > most) {
    to = from + (most - std::min(most, field.size()));
    if (index == 0) record.keywordCut = true;
    else record.cutFields |= 1u << index;
  }
  field.append(from, to);
}

void LineReader::EndField(Record& record) {
  if (!Keeps(record)) return;
  const size_t index = record.count - 1;
  std::string& field = record.fields[index];
  if (index == 0) {
    if (record.keywordCut) platform::unicode::DropIncompleteEnd(field);
    // A keyword cut short is none, whatever the cut leaves: its line reads nothing more.
    keep_ = !fieldsOf_ ? UINT32_MAX : record.keywordCut ? 1u : fieldsOf_(field);
    limited_ = limitedOf_ && !record.keywordCut ? limitedOf_(field) : 0;
  } else if (index < 32 && ((record.cutFields >> index) & 1u)) {
    platform::unicode::DropIncompleteEnd(field);
  }
  if (ReplaceNonUtf8(field)) record.replaced = true;
}

bool LineReader::ReadRecord(Record& record) {
  if (!started_) {
    started_ = true;
    lines_.SkipPrefix(kByteOrderMark);
  }
  record.count = 0;
  record.replaced = false;
  record.keywordCut = false;
  record.cutFields = 0;
  keep_ = UINT32_MAX;
  limited_ = 0;
  const auto startField = [&] {
    if (++record.count > kept_) return;
    if (record.fields.size() < record.count) record.fields.emplace_back();
    else if (record.fields[record.count - 1].capacity() > kReusedCapacity) std::string().swap(record.fields[record.count - 1]);
    else record.fields[record.count - 1].clear();
  };
  startField();
  const bool more = lines_.ReadLine([&](const char* from, const char* to) {
    for (;;) {
      const auto* separator = static_cast<const char*>(std::memchr(from, ';', static_cast<size_t>(to - from)));
      const char* stop = separator ? separator : to;
      Append(record, from, stop);
      if (!separator) return;
      EndField(record);
      startField();
      from = separator + 1;
    }
  });
  if (!more) return false;
  EndField(record);
  record.fields.resize(std::min(record.count, kept_));
  return true;
}

}  // namespace DataFile
