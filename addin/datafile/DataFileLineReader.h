// Reads the records of a database text file from a byte source, one line at a time, without
// holding the file or a whole line: CR LF, a lone CR and a lone LF each end a line (the writers
// never leave a line break inside a value, and files from other editors end lines with LF), and
// a UTF-8 byte-order mark at the start of the file is skipped. Of each line only the first
// fields are kept, as many as any layout reads, and of those only the ones that the line's
// keyword reads (KeepOnly); the others are only counted, so that memory stays bounded by
// what a record stores whatever a line holds. The file is in the machine's ANSI code
// page (UTF-8 here): bytes that are no UTF-8 are replaced by U+FFFD, as the system's conversion
// does, and the record says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/LineEndReader.h"

namespace DataFile {

// One line of the file, split at every ";".
struct Record {
  std::vector<std::string> fields;  // the first fields of the line, at most the reader's limit;
                                    // those the keyword does not read are left empty
  size_t count = 0;                 // how many fields the line has (1 for an empty line)
  bool replaced = false;            // whether a kept field held bytes that were replaced
  bool keywordCut = false;          // whether field 0 was longer than the reader keeps
  uint32_t cutFields = 0;           // the limited fields (bit i for field i) that were cut

  // Whether the line holds nothing at all.
  bool Empty() const { return count == 1 && fields.front().empty(); }
};

class LineReader {
 public:
  using Source = quorvel::LineEndReader::Source;

  // Keeps up to `keptFields` fields of each line (at least 1).
  LineReader(Source source, size_t keptFields, size_t bufferSize = 64 * 1024);

  // Which fields a line keeps, by its keyword (field 0): bit i keeps field i. Field 0 itself is
  // kept up to `keywordBytes` bytes (cut at a character's start); a line whose keyword was cut
  // keeps no other field. Without it, every field whole.
  using FieldsOf = std::function<uint32_t(std::string_view keyword)>;
  void KeepOnly(FieldsOf fieldsOf, size_t keywordBytes);
  // Of the kept fields, those that `limitedOf` gives for the keyword are kept up to `bytes`
  // bytes (cut at a character's start), and the record names those it cut.
  void Limit(FieldsOf limitedOf, size_t bytes);

  // The next line; false when the source is exhausted. A last line without an end counts; an
  // empty source has no line. Raises what the source raises.
  bool ReadRecord(Record& record);

 private:
  // Ends the field being read: kept ones are checked for bytes that are no UTF-8.
  void EndField(Record& record);
  // Whether the field being read (its 1-based number is the record's count) is kept.
  bool Keeps(const Record& record) const;
  void Append(Record& record, const char* from, const char* to);

  quorvel::LineEndReader lines_;
  size_t kept_;
  FieldsOf fieldsOf_;
  size_t keywordBytes_ = SIZE_MAX;
  FieldsOf limitedOf_;
  size_t limitBytes_ = SIZE_MAX;
  uint32_t keep_ = UINT32_MAX;  // the fields the current line keeps, once its keyword is read
  uint32_t limited_ = 0;        // the fields it keeps only so long
  bool started_ = false;
};

// Replaces every byte sequence of the text that is no UTF-8 by U+FFFD; true when it did.
bool ReplaceNonUtf8(std::string& text);

}  // namespace DataFile
