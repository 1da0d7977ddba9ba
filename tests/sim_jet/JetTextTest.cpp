// Jet's text rules: comparisons ignore case, accented letters sort beside their base letter,
// LIKE takes the ANSI-92 wildcards of the OLE DB provider.
#include <gtest/gtest.h>

#include "sim/jet/JetText.h"

namespace {

using namespace sim::jet;

// Jet compares text without regard to case, for accented Latin, Greek and Cyrillic letters too.
TEST(JetText, CaseIsIgnoredBeyondAscii) {
  EXPECT_TRUE(text::Equal("ÄPFEL Ärger", "äpfel ärger"));
  EXPECT_TRUE(text::Equal("ПРИВЕТ Ёж", "привет ёж"));
  EXPECT_TRUE(text::Equal("ΣΟΦΊΑ", "σοφία"));
  EXPECT_TRUE(text::Equal("ŁÓDŹ", "łódź"));
  EXPECT_FALSE(text::Equal("école", "ecole"));  // accents still count
  EXPECT_EQ(text::Upper("straße ёлка"), "STRAßE ЁЛКА");
  EXPECT_EQ(text::Lower("ÀÉÎ ДОМ"), "àéî дом");
  // A final sigma compares equal to sigma, and LCASE leaves it as it is.
  EXPECT_TRUE(text::Equal("λόγος", "ΛΌΓΟΣ"));
  EXPECT_TRUE(text::Equal("λόγος", "λόγοσ"));
  EXPECT_EQ(text::Lower("ΛΌΓΟς"), "λόγος");
  EXPECT_TRUE(text::Equal("ΪΫ Ѣ", "ϊϋ ѣ"));
}

// Jet's General sort order puts an accented letter next to its base letter, not after 'z';
// texts equal but for accents order the unaccented first.
TEST(JetText, AccentedLettersSortBesideTheirBaseLetter) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"école", "ezra", -1},  {"ecole", "école", -1}, {"école", "ecoles", -1},
      {"Zebra", "apple", 1},  {"apple", "APPLE", 0},  {"abc", "abcd", -1},
      {"ёж", "еж", 1},        {"Ärger", "Bach", -1},  {"", "a", -1},
  };
  for (const auto& c : cases) {
    int r = text::Compare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(-((r > 0) - (r < 0)), (text::Compare(c.b, c.a) > 0) - (text::Compare(c.b, c.a) < 0));
  }
}

// Through ADO, Jet runs in ANSI-92 mode: % and _ are the wildcards, * and ? stand for
// themselves; [list], [a-z] and [!list] match one character; case is ignored.
TEST(JetText, LikePatterns) {
  struct Case {
    const char* value;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"Hello", "h%", true},       {"Hello", "%LL%", true},    {"Hello", "h_llo", true},
      {"Hello", "h_lo", false},    {"Hello", "H*", false},     {"a*b", "a*b", true},
      {"a?b", "a?b", true},        {"Bob", "[a-c]ob", true},   {"Rob", "[!a-c]ob", true},
      {"Bob", "[!a-c]ob", false},  {"Ärger", "är%", true},     {"", "%", true},
      {"x", "", false},            {"[x", "[x", true},         {"aaa", "%a%a%a%", true},
      {"aa", "%a%a%a%", false},
  };
  for (const auto& c : cases) EXPECT_EQ(text::Like(c.value, c.pattern), c.match) << c.value << " LIKE " << c.pattern;
}

}  // namespace
