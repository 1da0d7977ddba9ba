#include "platform/Unicode.h"

namespace platform::unicode {

namespace {

struct Lead {
  size_t length;
  char32_t bits;
  char32_t min;  // the smallest code point that needs this length (shorter forms are overlong)
};

Lead LeadOf(unsigned char b) {
  if ((b & 0xE0) == 0xC0) return {2, char32_t{b} & 0x1F, 0x80};
  if ((b & 0xF0) == 0xE0) return {3, char32_t{b} & 0x0F, 0x800};
  if ((b & 0xF8) == 0xF0) return {4, char32_t{b} & 0x07, 0x10000};
  return {0, 0, 0};
}

bool Odd(char32_t c) { return c & 1; }
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Latin Extended-A and Cyrillic's extensions pair capital and small letter; which of the two
// comes first (at the even code point) depends on the block.
bool PairedEvenCapital(char32_t c) {
  return In(c, 0x100, 0x12F) || In(c, 0x132, 0x137) || In(c, 0x14A, 0x177) ||
         In(c, 0x460, 0x481) || In(c, 0x48A, 0x4BF) || In(c, 0x4D0, 0x52F);
}
bool PairedOddCapital(char32_t c) {
  return In(c, 0x139, 0x148) || In(c, 0x179, 0x17E) || In(c, 0x4C1, 0x4CE);
}

}  // namespace

size_t Decode(std::string_view s, size_t i, char32_t& cp, bool& valid) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  cp = b0;
  valid = b0 < 0x80;
  if (valid) return 1;
  const Lead lead = LeadOf(b0);
  if (lead.length == 0 || i + lead.length > s.size()) return 1;
  char32_t value = lead.bits;
  for (size_t k = 1; k < lead.length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 1;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < lead.min || value > 0x10FFFF || In(value, 0xD800, 0xDFFF)) return 1;
  cp = value;
  valid = true;
  return lead.length;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void DropIncompleteEnd(std::string& text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length > back) text.resize(text.size() - back);
    return;
  }
}

char32_t ToUpper(char32_t c) {
  if (c < 0x80) return In(c, 'a', 'z') ? c - 32 : c;
  if (In(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;  // Latin-1, not the division sign
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';  // dotless i
  if (c == 0x17F) return 'S';  // long s
  if (PairedEvenCapital(c) && Odd(c)) return c - 1;
  if (PairedOddCapital(c) && !Odd(c)) return c - 1;
  if (In(c, 0x3B1, 0x3CB)) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // Greek; final sigma is Σ
  if (c == 0x3AC) return 0x386;
  if (In(c, 0x3AD, 0x3AF)) return c - 0x25;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
  if (In(c, 0x430, 0x44F)) return c - 0x20;  // Cyrillic
  if (In(c, 0x450, 0x45F)) return c - 0x50;
  if (c == 0x4CF) return 0x4C0;  // palochka
  return c;
}

char32_t ToLower(char32_t c) {
  if (c < 0x80) return In(c, 'A', 'Z') ? c + 32 : c;
  if (In(c, 0xC0, 0xDE) && c != 0xD7) return c + 0x20;  // Latin-1, not the multiplication sign
  if (c == 0x178) return 0xFF;
  if (c == 0x130) return 'i';  // capital I with dot
  if (PairedEvenCapital(c) && !Odd(c)) return c + 1;
  if (PairedOddCapital(c) && Odd(c)) return c + 1;
  if (In(c, 0x391, 0x3AB) && c != 0x3A2) return c + 0x20;  // Greek
  if (c == 0x386) return 0x3AC;
  if (In(c, 0x388, 0x38A)) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (In(c, 0x410, 0x42F)) return c + 0x20;  // Cyrillic
  if (In(c, 0x400, 0x40F)) return c + 0x50;
  if (c == 0x4C0) return 0x4CF;  // palochka
  return c;
}

char32_t Fold(char32_t c) { return c == 0x3C2 ? 0x3C3 : ToLower(c); }

}  // namespace platform::unicode
