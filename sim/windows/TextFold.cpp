/*
 * Folds UTF-8 text to a case-insensitive form, and counts, splits and cuts it by code point.
 * Decode turns each invalid byte into U+DC80..U+DCFF, and AppendUtf8 writes that range back as the
 * raw byte, so stray bytes pass through folding unchanged.
 */
#include "sim/windows/TextFold.h"

#include "platform/Unicode.h"

namespace sim {

namespace unicode = platform::unicode;

namespace {

// A stray byte is kept as U+DC80..U+DCFF, so that folding and AppendUtf8 give it back unchanged.
constexpr char32_t kStrayByte = 0xDC00;

// Decodes one code point at `i` (advancing it).
char32_t Decode(std::string_view s, size_t& i) {
  char32_t cp;
  bool valid;
  i += unicode::Decode(s, i, cp, valid);
  // An invalid sequence is offset by kStrayByte, which moves it into the stray range.
  return valid ? cp : kStrayByte + cp;
}

}  // namespace

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp >= kStrayByte + 0x80 && cp <= kStrayByte + 0xFF)
    out += static_cast<char>(cp - kStrayByte);
  else
    unicode::AppendUtf8(cp, out);
}

// Windows compares names in the shared case table's folded form (platform/Unicode.h).
std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // ASCII folds inline, and only A-Z shifts by 32 (for example, 'Q' 0x51 becomes 'q' 0x71);
    // other bytes are decoded, folded and encoded again.
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
    } else {
      AppendUtf8(unicode::Fold(Decode(text, i)), out);
    }
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) out += Decode(text, i);
  return out;
}

std::vector<std::string> SplitNonEmpty(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    // Empty runs are dropped, so "a,,b" gives "a" and "b"; an empty text gives no parts.
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

size_t CharCount(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) Decode(text, i);
  return n;
}

std::string LeftChars(std::string_view text, size_t count) {
  size_t i = 0;
  // The cut falls on a code-point boundary, and a count past the end returns the whole text.
  for (size_t n = 0; n < count && i < text.size(); ++n) Decode(text, i);
  return std::string(text.substr(0, i));
}

}  // namespace sim
