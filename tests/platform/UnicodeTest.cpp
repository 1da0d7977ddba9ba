// The shared UTF-8 coding and case table behind VB's texts, Windows' names and Jet's texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/Unicode.h"

namespace unicode = platform::unicode;

namespace {

struct LetterCase {
  char32_t letter;
  char32_t upper;
  char32_t lower;
  char32_t folded;
  const char* why;
};

TEST(UnicodeTest, CaseTableMapsOneLetterToOne) {
  const LetterCase cases[] = {
      {U'a', U'A', U'a', U'a', "ASCII"},
      {U'\u00c4', U'\u00c4', U'\u00e4', U'\u00e4', "Latin-1 capital"},
      {U'\u00e9', U'\u00c9', U'\u00e9', U'\u00e9', "Latin-1 small"},
      {U'\u00d7', U'\u00d7', U'\u00d7', U'\u00d7', "the multiplication sign is no letter"},
      {U'\u00df', U'\u00df', U'\u00df', U'\u00df', "sharp s has no single capital"},
      {U'\u00ff', U'\u0178', U'\u00ff', U'\u00ff', "y with diaeresis: its capital is in Latin Extended-A"},
      {U'\u0141', U'\u0141', U'\u0142', U'\u0142', "Latin Extended-A, capital at the odd code point"},
      {U'\u0151', U'\u0150', U'\u0151', U'\u0151', "Latin Extended-A, capital at the even code point"},
      {U'\u0130', U'\u0130', U'i', U'i', "capital I with dot"},
      {U'\u0131', U'I', U'\u0131', U'\u0131', "dotless i"},
      {U'\u017f', U'S', U'\u017f', U'\u017f', "long s"},
      {U'\u03aa', U'\u03aa', U'\u03ca', U'\u03ca', "Greek capital iota with dialytika"},
      {U'\u03c3', U'\u03a3', U'\u03c3', U'\u03c3', "sigma"},
      {U'\u03c2', U'\u03a3', U'\u03c2', U'\u03c3', "final sigma: LCase keeps it, comparison folds it"},
      {U'\u038f', U'\u038f', U'\u03ce', U'\u03ce', "Greek omega with tonos"},
      {U'\u0401', U'\u0401', U'\u0451', U'\u0451', "Cyrillic yo"},
      {U'\u0462', U'\u0462', U'\u0463', U'\u0463', "Cyrillic extensions: yat"},
      {U'\u04c1', U'\u04c1', U'\u04c2', U'\u04c2', "Cyrillic extensions, capital at the odd code point"},
      {U'\u04c0', U'\u04c0', U'\u04cf', U'\u04cf', "palochka"},
      {U'\u0441', U'\u0421', U'\u0441', U'\u0441', "Cyrillic es stays apart from Latin c"},
      {U'\u65e5', U'\u65e5', U'\u65e5', U'\u65e5', "no case"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unicode::ToUpper(c.letter), c.upper) << c.why;
    EXPECT_EQ(unicode::ToLower(c.letter), c.lower) << c.why;
    EXPECT_EQ(unicode::Fold(c.letter), c.folded) << c.why;
  }
}

struct Coding {
  std::string bytes;
  char32_t cp;
  size_t length;
  bool valid;
  const char* why;
};

TEST(UnicodeTest, DecodingTakesAMalformedByteAsOneCharacter) {
  const Coding cases[] = {
      {"A", U'A', 1, true, "ASCII"},
      {"\xc3\xa4", U'\u00e4', 2, true, "two bytes"},
      {"\xe2\x82\xac", U'\u20ac', 3, true, "three bytes"},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4, true, "four bytes"},
      {"\xc3", 0xC3, 1, false, "truncated"},
      {"\xc3" "A", 0xC3, 1, false, "no continuation byte"},
      {"\xc0\x80", 0xC0, 1, false, "overlong"},
      {"\xed\xa0\x80", 0xED, 1, false, "a surrogate"},
      {"\xf4\x90\x80\x80", 0xF4, 1, false, "beyond U+10FFFF"},
      {"\x80", 0x80, 1, false, "a lone continuation byte"},
  };
  for (const auto& c : cases) {
    char32_t cp = 0;
    bool valid = !c.valid;
    EXPECT_EQ(unicode::Decode(c.bytes, 0, cp, valid), c.length) << c.why;
    EXPECT_EQ(cp, c.cp) << c.why;
    EXPECT_EQ(valid, c.valid) << c.why;
    if (c.valid) {
      std::string out;
      unicode::AppendUtf8(c.cp, out);
      EXPECT_EQ(out, c.bytes) << c.why;
    }
  }
}

TEST(UnicodeTest, ACharacterCutAtTheEndIsDropped) {
  const struct {
    std::string text, kept, why;
  } cases[] = {
      {"ab", "ab", "ASCII"},
      {"a\xc3\xa4", "a\xc3\xa4", "a whole two-byte character"},
      {"a\xc3", "a", "the lead byte of two alone"},
      {"a\xe2\x82", "a", "two bytes of three"},
      {"a\xf0\x9f\x98", "a", "three bytes of four"},
      {"a\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80", "a whole four-byte character"},
      {"", "", "empty"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    unicode::DropIncompleteEnd(text);
    EXPECT_EQ(text, c.kept) << c.why;
  }
}

}  // namespace
