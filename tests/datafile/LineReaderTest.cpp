// Lines of the database text file: where they end, which fields are kept, and what happens to
// bytes that are no text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "addin/datafile/DataFileLineReader.h"

namespace {

struct Read {
  std::vector<std::vector<std::string>> records;
  std::vector<size_t> counts;
  std::vector<bool> replaced;
};

// A reader of the bytes through a buffer of the given size, keeping up to `kept` fields a line;
// `at` holds its place in them.
DataFile::LineReader ReaderOf(const std::string& bytes, size_t& at, size_t bufferSize, size_t kept = 26) {
  return DataFile::LineReader(
      [&bytes, &at](char* buffer, size_t size) {
        const size_t n = std::min(size, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return n;
      },
      kept, bufferSize);
}

Read ReadAll(const std::string& bytes, size_t bufferSize, size_t kept = 26) {
  size_t at = 0;
  DataFile::LineReader reader = ReaderOf(bytes, at, bufferSize, kept);
  Read r;
  DataFile::Record record;
  while (reader.ReadRecord(record)) {
    r.records.push_back(record.fields);
    r.counts.push_back(record.count);
    r.replaced.push_back(record.replaced);
  }
  return r;
}

// The lines of the bytes, each with its fields joined again.
std::vector<std::string> Lines(const std::string& bytes, size_t bufferSize) {
  std::vector<std::string> lines;
  for (const auto& fields : ReadAll(bytes, bufferSize).records) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + fields[i];
    lines.push_back(line);
  }
  return lines;
}

TEST(LineReaderTest, CrLfALoneCrAndALoneLfEachEndALine) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\r\nc", {"a", "b", "c"}},
      {"a\nb\n", {"a", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"x;y\nz;;w\r", {"x;y", "z;;w"}},
  };
  for (const auto& c : cases)
    for (size_t buffer : {1u, 2u, 3u, 4u, 4096u}) EXPECT_EQ(Lines(c.bytes, buffer), c.lines) << c.bytes;
}

TEST(LineReaderTest, AByteOrderMarkAtTheStartIsSkipped) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFProject;P1\r\n", {"Project;P1"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\r\nx", {"", "x"}},
      // Only at the start of the file; elsewhere it is a character of the value.
      {"a\r\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
      // A start that only looks like one is kept (and replaced where it is no UTF-8).
      {"\xEF\xBB", {"\xEF\xBF\xBD"}},
  };
  for (const auto& c : cases)
    for (size_t buffer : {1u, 2u, 3u, 4096u}) EXPECT_EQ(Lines(c.bytes, buffer), c.lines) << c.bytes;
}

TEST(LineReaderTest, OnlyTheFirstFieldsAreKeptAndTheOthersCounted) {
  const std::string many = "Time;1;2;3" + std::string(1000, ';') + "\r\nA;b\r\n;\r\n\r\n";
  for (size_t buffer : {1u, 7u, 4096u}) {
    const auto r = ReadAll(many, buffer, 3);
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(r.records[0], (std::vector<std::string>{"Time", "1", "2"}));
    EXPECT_EQ(r.counts[0], 1004u);
    EXPECT_EQ(r.records[1], (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(r.counts[1], 2u);
    EXPECT_EQ(r.records[2], (std::vector<std::string>{"", ""}));
    EXPECT_EQ(r.counts[2], 2u);
    EXPECT_EQ(r.records[3], (std::vector<std::string>{""}));
    EXPECT_EQ(r.counts[3], 1u);
  }
}

TEST(LineReaderTest, OnlyTheFieldsTheKeywordReadsAreKeptAndTheKeywordOnlySoLong) {
  // "A" reads fields 1 and 3; any other keyword nothing but itself, kept to 6 bytes.
  const std::string bytes = "A;one;two;three;" + std::string(5000, 'x') + "\r\nB;one\r\nKeyword;1\r\n" +
                            "K\xC3\xA9\xC3\xA9\xC3\xA9;2\r\nA\r\n";
  for (size_t buffer : {1u, 5u, 4096u}) {
    size_t at = 0;
    DataFile::LineReader reader = ReaderOf(bytes, at, buffer);
    reader.KeepOnly([](std::string_view keyword) { return keyword == "A" ? 0b1011u : 1u; }, 6);
    DataFile::Record r;
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"A", "one", "", "three", ""}));
    EXPECT_EQ(r.count, 5u);
    EXPECT_EQ(r.fields[4].capacity() < 5000, true);  // the unread field was never held
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"B", ""}));
    EXPECT_FALSE(r.keywordCut);
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"Keywor", ""}));
    EXPECT_TRUE(r.keywordCut);
    // A cut never leaves half a character, nor takes it for a byte that is no text.
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields[0], "K\xC3\xA9\xC3\xA9");
    EXPECT_FALSE(r.replaced);
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields, std::vector<std::string>{"A"});
    EXPECT_FALSE(r.keywordCut);
  }
}

// What is left of a keyword cut short may spell a keyword: its line still keeps no field.
TEST(LineReaderTest, ALineWhoseKeywordWasCutKeepsNoField) {
  const std::string bytes = "A\xC3\xA9;one;two;three\r\nA;one;two;three\r\n";
  size_t at = 0;
  DataFile::LineReader reader = ReaderOf(bytes, at, 4096);
  reader.KeepOnly([](std::string_view keyword) { return keyword == "A" ? 0b1011u : 1u; }, 2);
  DataFile::Record r;
  ASSERT_TRUE(reader.ReadRecord(r));
  EXPECT_EQ(r.fields, (std::vector<std::string>{"A", "", "", ""}));
  EXPECT_TRUE(r.keywordCut);
  ASSERT_TRUE(reader.ReadRecord(r));
  EXPECT_EQ(r.fields, (std::vector<std::string>{"A", "one", "", "three"}));
  EXPECT_FALSE(r.keywordCut);
}

// Limited fields are kept up to their length (never half a character) and the record names
// those it cut; the others, and the fields of the next line, are whole.
TEST(LineReaderTest, LimitedFieldsAreCutAndNamed) {
  const std::string bytes = "A;123456789;\xC3\xA9\xC3\xA9\xC3\xA9;" + std::string(100, 'x') + ";12\r\nA;1;2;3\r\nB;123456789\r\n";
  for (size_t buffer : {1u, 3u, 4096u}) {
    size_t at = 0;
    DataFile::LineReader reader = ReaderOf(bytes, at, buffer);
    reader.KeepOnly([](std::string_view) { return 0b11111u; }, 6);
    reader.Limit([](std::string_view keyword) { return keyword == "A" ? 0b10110u : 0u; }, 5);
    DataFile::Record r;
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"A", "12345", "\xC3\xA9\xC3\xA9", std::string(100, 'x'), "12"}));
    EXPECT_EQ(r.cutFields, 0b110u);
    EXPECT_FALSE(r.replaced);
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"A", "1", "2", "3"}));
    EXPECT_EQ(r.cutFields, 0u);
    ASSERT_TRUE(reader.ReadRecord(r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{"B", "123456789"}));
    EXPECT_EQ(r.cutFields, 0u);
  }
}

TEST(LineReaderTest, BytesThatAreNoUtf8AreReplacedAndTheRecordSaysSo) {
  const std::string bytes = "caf\xC3\xA9\r\ncaf\xE9;x\r\n\xF0\x9F\x98\x80\r\n\xC3\r\n\xED\xA0\x80\r\na;b;\xE9";
  auto r = ReadAll(bytes, 3, 2);
  EXPECT_EQ(r.records, (std::vector<std::vector<std::string>>{{"caf\xC3\xA9"},
                                                              {"caf\xEF\xBF\xBD", "x"},
                                                              {"\xF0\x9F\x98\x80"},
                                                              {"\xEF\xBF\xBD"},
                                                              {"\xEF\xBF\xBD"},
                                                              {"a", "b"}}));
  // The last line's bad byte lies in a field that is not kept.
  EXPECT_EQ(r.replaced, (std::vector<bool>{false, true, false, true, true, false}));
}

}  // namespace
