#include "platform/Vb.h"

#include <charconv>
#include <cmath>

#include "platform/ComError.h"
#include "platform/Locale.h"
#include "platform/OleDate.h"
#include "platform/Regional.h"
#include "platform/Unicode.h"
#include "platform/VbFormat.h"
#include "platform/Windows.h"

namespace platform::vb {

// ---- Clock ----

double Now() {
  SystemTime st = win::GetLocalTime();
  st.Milliseconds = 0;  // VB's Now has whole seconds
  return ole::FromSystemTime(st);
}
// Date and Time are built from the clock's fields, so they equal DateSerial and TimeSerial
// of them exactly (splitting Now would lose bits of the fraction).
double Date() {
  const SystemTime st = win::GetLocalTime();
  return ole::DateSerial(st.Year, st.Month, st.Day);
}
double Time() {
  const SystemTime st = win::GetLocalTime();
  return ole::TimeSerial(st.Hour, st.Minute, st.Second);
}
double Timer() {
  const SystemTime st = win::GetLocalTime();
  return st.Hour * 3600.0 + st.Minute * 60.0 + st.Second + st.Milliseconds / 1000.0;
}

// ---- Texts ----

namespace {

using unicode::AppendUtf8;
using unicode::Decode;
using unicode::ToLower;
using unicode::ToUpper;

size_t CharLength(std::string_view s, size_t i) {
  char32_t cp;
  bool valid;
  return Decode(s, i, cp, valid);
}

// Byte offset after the first n characters (the end when s is shorter).
size_t OffsetOf(std::string_view s, int64_t n) {
  size_t i = 0;
  while (n-- > 0 && i < s.size()) i += CharLength(s, i);
  return i;
}

// Characters in s[0, byteEnd).
int32_t CountTo(std::string_view s, size_t byteEnd) {
  int32_t n = 0;
  for (size_t i = 0; i < byteEnd && i < s.size(); i += CharLength(s, i)) ++n;
  return n;
}

template <class Map>
std::string MapCase(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    bool valid;
    const size_t n = Decode(s, i, cp, valid);
    if (valid) AppendUtf8(map(cp), out);
    else out += s[i];
    i += n;
  }
  return out;
}

[[noreturn]] void InvalidArgument() { throw ComError::Vb(errnum::InvalidProcedureCall); }

int32_t Find(std::string_view s, std::string_view find, int32_t start) {
  const size_t from = OffsetOf(s, start - 1);
  const size_t at = s.find(find, from);
  return at == std::string_view::npos ? 0 : CountTo(s, at) + 1;
}

bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

int32_t Len(std::string_view s) { return CountTo(s, s.size()); }

std::string Left(std::string_view s, int32_t n) {
  if (n < 0) InvalidArgument();
  return std::string(s.substr(0, OffsetOf(s, n)));
}

std::string Right(std::string_view s, int32_t n) {
  if (n < 0) InvalidArgument();
  const int32_t len = Len(s);
  if (n >= len) return std::string(s);
  return std::string(s.substr(OffsetOf(s, len - n)));
}

std::string Mid(std::string_view s, int32_t start, int32_t length) {
  if (start < 1 || length < -1) InvalidArgument();
  const size_t from = OffsetOf(s, start - 1);
  if (length == -1) return std::string(s.substr(from));
  const std::string_view rest = s.substr(from);
  return std::string(rest.substr(0, OffsetOf(rest, length)));
}

int32_t InStr(int32_t start, std::string_view s, std::string_view find, bool compareText) {
  if (start < 1) InvalidArgument();
  if (s.empty() || start > Len(s)) return 0;
  if (find.empty()) return start;
  if (!compareText) return Find(s, find, start);
  // Upper-casing maps each character to one character, so positions stay the same.
  return Find(UCase(s), UCase(find), start);
}

int32_t InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

int32_t InStrRev(std::string_view s, std::string_view find) {
  if (s.empty()) return 0;
  if (find.empty()) return Len(s);
  const size_t at = s.rfind(find);
  return at == std::string_view::npos ? 0 : CountTo(s, at) + 1;
}

std::string UCase(std::string_view s) { return MapCase(s, ToUpper); }
std::string LCase(std::string_view s) { return MapCase(s, ToLower); }

std::string LTrim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}
std::string RTrim(std::string_view s) {
  const size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}
std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(s);
  std::string out;
  size_t from = 0;
  for (size_t at; (at = s.find(find, from)) != std::string_view::npos; from = at + find.size()) {
    out.append(s.substr(from, at - from));
    out.append(with);
  }
  out.append(s.substr(from));
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter) {
  std::vector<std::string> parts;
  if (s.empty()) return parts;  // VB's Split of "" is an empty array, not one empty element
  if (delimiter.empty()) return {std::string(s)};
  size_t from = 0;
  for (size_t at; (at = s.find(delimiter, from)) != std::string_view::npos; from = at + delimiter.size())
    parts.emplace_back(s.substr(from, at - from));
  parts.emplace_back(s.substr(from));
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(delimiter);
    out += parts[i];
  }
  return out;
}

std::string Chr(int32_t code) {
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) InvalidArgument();
  std::string out;
  AppendUtf8(static_cast<char32_t>(code), out);
  return out;
}

int32_t AscW(std::string_view s) {
  if (s.empty()) InvalidArgument();
  char32_t cp;
  bool valid;
  Decode(s, 0, cp, valid);
  return static_cast<int32_t>(cp);
}

int StrCompText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x, y;
    bool vx, vy;
    i += Decode(a, i, x, vx);
    j += Decode(b, j, y, vy);
    if (vx) x = ToUpper(x);
    if (vy) y = ToUpper(y);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsText(std::string_view a, std::string_view b) { return StrCompText(a, b) == 0; }

namespace {

std::string WithoutValBlanks(std::string_view s) {
  std::string t;
  for (char c : s)
    if (!IsValBlank(c)) t += c;
  return t;
}

bool IsValRadix(const std::string& t) { return t.size() >= 2 && t[0] == '&'; }

// The decimal number at the start of a text without blanks: sign, digits, decimal part and
// exponent ("e" for "E", "d" and "D"); empty when it has no digit.
std::string LeadingNumber(const std::string& t) {
  size_t i = 0;
  std::string number;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) number += t[i++];
  bool digits = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') number += t[i++], digits = true;
  if (i < t.size() && t[i] == '.') {
    number += t[i++];
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') number += t[i++], digits = true;
  }
  if (!digits) return {};
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    size_t k = i + 1;
    std::string exp = "e";
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) exp += t[k++];
    if (k < t.size() && t[k] >= '0' && t[k] <= '9') {
      while (k < t.size() && t[k] >= '0' && t[k] <= '9') exp += t[k++];
      number += exp;
    }
  }
  return number;
}

}  // namespace

double Val(std::string_view s) {
  const std::string t = WithoutValBlanks(s);
  if (IsValRadix(t)) {
    const char kind = static_cast<char>(t[1] | 0x20);
    const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
    if (base == 0) return 0;
    uint64_t v = 0;
    for (size_t i = 2; i < t.size(); ++i) {
      const char c = static_cast<char>(t[i] | 0x20);
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
      if (d >= base || v > 0xFFFFFFFFull) break;
      v = v * base + d;
    }
    // As VB's literals: up to 16 bits "&HFFFF" is -1, up to 32 bits "&HFFFFFFFF" is -1.
    if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
    if (v <= 0xFFFFFFFFull) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<double>(v);
  }
  const std::string number = LeadingNumber(t);
  if (number.empty()) return 0;
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), v);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) throw ComError::Vb(errnum::Overflow);
  return v;
}

std::string ValNumber(std::string_view s) {
  const std::string t = WithoutValBlanks(s);
  return IsValRadix(t) ? std::string() : LeadingNumber(t);
}

namespace {

// The result of one operation on two VB numbers: 6 for an operand or a result that no Double holds.
double Checked(double a, double b, double result) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(result)) throw ComError::Vb(errnum::Overflow);
  return result;
}

}  // namespace

double Add(double a, double b) { return Checked(a, b, a + b); }
double Sub(double a, double b) { return Checked(a, b, a - b); }
double Mul(double a, double b) { return Checked(a, b, a * b); }
double Div(double a, double b) {
  if (b == 0 && a != 0 && std::isfinite(a)) throw ComError::Vb(errnum::DivisionByZero);
  return Checked(a, b, a / b);  // 0 / 0 is NaN: Overflow
}

std::string Str(double value) {
  const std::string text = NumberText(value, RegionalSettings{});  // "." whatever the region
  return value >= 0 ? " " + text : text;
}

std::string MonthName(int month, bool abbreviate) {
  if (month < 1 || month > 12) InvalidArgument();
  const LocaleNames& names = NamesFor(CurrentRegionalSettings());
  return abbreviate ? names.shortMonths[static_cast<size_t>(month - 1)] : names.months[static_cast<size_t>(month - 1)];
}

std::string WeekdayName(int weekday, bool abbreviate) {
  if (weekday < 1 || weekday > 7) InvalidArgument();
  const LocaleNames& names = NamesFor(CurrentRegionalSettings());
  return abbreviate ? names.shortDays[static_cast<size_t>(weekday - 1)] : names.days[static_cast<size_t>(weekday - 1)];
}

}  // namespace platform::vb
