#include "sim/jet/JetText.h"

#include <algorithm>
#include <vector>

#include "platform/Unicode.h"

namespace sim::jet::text {

namespace unicode = platform::unicode;

namespace {

// Base letters of Latin Extended-A (U+0100..U+017F), '.' where the letter has none.
constexpr std::string_view kLatinExtABase =
    "aaaaaa"        // 100-105 A macron, breve, ogonek
    "cccccccc"      // 106-10D
    "dddd"          // 10E-111
    "eeeeeeeeee"    // 112-11B
    "gggggggg"      // 11C-123
    "hhhh"          // 124-127
    "iiiiiiiiii"    // 128-131
    ".."            // 132-133 IJ
    "jj"            // 134-135
    "kk"            // 136-137
    "."             // 138 kra
    "llllllllll"    // 139-142
    "nnnnnnn"       // 143-149
    ".."            // 14A-14B eng
    "oooooo"        // 14C-151
    ".."            // 152-153 OE
    "rrrrrr"        // 154-159
    "ssssssss"      // 15A-161
    "tttttt"        // 162-167
    "uuuuuuuuuuuu"  // 168-173
    "ww"            // 174-175
    "yyy"           // 176-178
    "zzzzzz"        // 179-17E
    "s";            // 17F long s
static_assert(kLatinExtABase.size() == 0x80);

// Base letters of Latin-1 lower case U+00E0..U+00FF ('.' none).
constexpr std::string_view kLatin1Base = "aaaaaa.ceeeeiiiidnooooo.ouuuuy.y";
static_assert(kLatin1Base.size() == 0x20);

// The folded (lower-case) letter with its diacritic removed: the primary sort weight.
char32_t Primary(char32_t folded) {
  if (folded < 0x80) return folded;
  if (folded >= 0xE0 && folded <= 0xFF) {
    char b = kLatin1Base[folded - 0xE0];
    return b == '.' ? folded : static_cast<char32_t>(b);
  }
  if (folded >= 0x100 && folded <= 0x17F) {
    char b = kLatinExtABase[folded - 0x100];
    return b == '.' ? folded : static_cast<char32_t>(b);
  }
  switch (folded) {  // Greek with tonos or dialytika
    case 0x3AC: return 0x3B1;
    case 0x3AD: return 0x3B5;
    case 0x3AE: return 0x3B7;
    case 0x3AF: case 0x3CA: case 0x390: return 0x3B9;
    case 0x3CC: return 0x3BF;
    case 0x3CD: case 0x3CB: case 0x3B0: return 0x3C5;
    case 0x3CE: return 0x3C9;
    case 0x451: return 0x435;  // Cyrillic yo sorts with ye
    default: return folded;
  }
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::vector<char32_t> FoldedCodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(unicode::Fold(NextCodePoint(s, i)));
  return out;
}

}  // namespace

char32_t NextCodePoint(std::string_view s, size_t& i) {
  char32_t cp;
  bool valid;
  i += unicode::Decode(s, i, cp, valid);
  return cp;  // a stray byte is the Latin-1 character of its value
}

namespace {

std::string Mapped(std::string_view s, char32_t (*map)(char32_t)) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) unicode::AppendUtf8(map(NextCodePoint(s, i)), out);
  return out;
}

}  // namespace

std::string Lower(std::string_view s) { return Mapped(s, unicode::ToLower); }
std::string Upper(std::string_view s) { return Mapped(s, unicode::ToUpper); }
std::string Fold(std::string_view s) { return Mapped(s, unicode::Fold); }

int Compare(std::string_view a, std::string_view b) {
  // ASCII, the common case: one pass, case folded.
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  for (; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) & 0x80) break;
    if (x == y) continue;
    x = static_cast<unsigned char>(AsciiLower(static_cast<char>(x)));
    y = static_cast<unsigned char>(AsciiLower(static_cast<char>(y)));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  // First by base letters, then by the letters themselves (accents).
  for (int level = 0; level < 2; ++level) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      char32_t x = unicode::Fold(NextCodePoint(a, i)), y = unicode::Fold(NextCodePoint(b, j));
      if (level == 0) {
        x = Primary(x);
        y = Primary(y);
      }
      if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
  }
  return 0;
}

namespace {

// One element of a compiled LIKE pattern.
struct PatternItem {
  enum Kind { AnyRun, AnyOne, Char, Class };
  explicit PatternItem(Kind k) : kind(k) {}
  Kind kind;
  char32_t c = 0;
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool Matches(char32_t x) const {
    if (kind == AnyOne) return true;
    if (kind == Char) return x == c;
    bool hit = false;
    for (auto [lo, hi] : ranges)
      if (x >= lo && x <= hi) hit = true;
    return hit != negate;
  }
};

std::vector<PatternItem> CompilePattern(const std::vector<char32_t>& pat) {
  std::vector<PatternItem> items;
  for (size_t p = 0; p < pat.size();) {
    char32_t pc = pat[p];
    if (pc == '%') {
      if (items.empty() || items.back().kind != PatternItem::AnyRun)
        items.emplace_back(PatternItem::AnyRun);
      ++p;
      continue;
    }
    if (pc == '_') {
      items.emplace_back(PatternItem::AnyOne);
      ++p;
      continue;
    }
    if (pc == '[') {
      PatternItem item(PatternItem::Class);
      size_t q = p + 1;
      if (q < pat.size() && (pat[q] == '!' || pat[q] == '^')) {
        item.negate = true;
        ++q;
      }
      bool first = true;
      while (q < pat.size() && (pat[q] != ']' || first)) {
        first = false;
        char32_t lo = pat[q++], hi = lo;
        if (q + 1 < pat.size() && pat[q] == '-' && pat[q + 1] != ']') {
          hi = pat[q + 1];
          q += 2;
        }
        item.ranges.emplace_back(lo, hi);
      }
      if (q < pat.size()) {  // closed class
        items.push_back(std::move(item));
        p = q + 1;
        continue;
      }
      // An unclosed '[' stands for itself.
    }
    PatternItem ch(PatternItem::Char);
    ch.c = pc;
    items.push_back(std::move(ch));
    ++p;
  }
  return items;
}

}  // namespace

bool Like(std::string_view value, std::string_view pattern) {
  auto v = FoldedCodePoints(value);
  auto items = CompilePattern(FoldedCodePoints(pattern));
  // can[j]: the items so far match the first j characters (linear in both lengths).
  std::vector<char> can(v.size() + 1, 0), next(v.size() + 1, 0);
  can[0] = 1;
  for (const auto& item : items) {
    std::fill(next.begin(), next.end(), 0);
    if (item.kind == PatternItem::AnyRun) {
      char reach = 0;
      for (size_t j = 0; j <= v.size(); ++j) {
        reach = reach || can[j];
        next[j] = reach;
      }
    } else {
      for (size_t j = 0; j < v.size(); ++j)
        if (can[j] && item.Matches(v[j])) next[j + 1] = 1;
    }
    can.swap(next);
  }
  return can[v.size()] != 0;
}

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) NextCodePoint(s, i);
  return n;
}

}  // namespace sim::jet::text
