// Lines of the database text file: where they end, and what happens to bytes that are no text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "addin/datafile/DataFileLineReader.h"

namespace {

struct Read {
  std::vector<std::string> lines;
  std::vector<bool> replaced;
};

// Reads the bytes through a buffer of the given size.
Read ReadAll(const std::string& bytes, size_t bufferSize) {
  size_t at = 0;
  DataFile::LineReader reader(
      [&](char* buffer, size_t size) {
        const size_t n = std::min(size, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return n;
      },
      bufferSize);
  Read r;
  std::string line;
  while (reader.ReadLine(line)) {
    r.lines.push_back(line);
    r.replaced.push_back(reader.Replaced());
  }
  return r;
}

TEST(LineReaderTest, LinesEndAtCrLfOrALoneCrButNotAtALoneLf) {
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
      {"a\nb\r\nc", {"a\nb", "c"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n", {"\n"}},
  };
  for (const auto& c : cases)
    for (size_t buffer : {1u, 2u, 3u, 4096u}) EXPECT_EQ(ReadAll(c.bytes, buffer).lines, c.lines) << c.bytes;
}

TEST(LineReaderTest, BytesThatAreNoUtf8AreReplacedAndTheLineSaysSo) {
  const std::string bytes = "caf\xC3\xA9\r\ncaf\xE9;x\r\n\xF0\x9F\x98\x80\r\n\xC3\r\n\xED\xA0\x80";
  auto r = ReadAll(bytes, 3);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"caf\xC3\xA9", "caf\xEF\xBF\xBD;x", "\xF0\x9F\x98\x80",
                                                "\xEF\xBF\xBD", "\xEF\xBF\xBD"}));
  EXPECT_EQ(r.replaced, (std::vector<bool>{false, true, false, true, true}));
}

}  // namespace
