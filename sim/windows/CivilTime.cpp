#include "sim/windows/CivilTime.h"

#include <cmath>
#include <cstdio>

namespace sim::civil {

namespace {
constexpr int64_t kOleEpochDays = -25569;  // 30 December 1899 counted from 1970-01-01

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t DaysFromCivil(int year, int month, int day) {
  int64_t y = year - (month <= 2);
  int64_t era = FloorDiv(y, 400);
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 719468;
  int64_t era = FloorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

int WeekdayOfDays(int64_t days) {
  int64_t w = (days + 4) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int64_t ToMillis(const platform::SystemTime& st) {
  return DaysFromCivil(st.Year, st.Month, st.Day) * kMsPerDay +
         ((st.Hour * 60LL + st.Minute) * 60 + st.Second) * 1000 + st.Milliseconds;
}

platform::SystemTime FromMillis(int64_t ms) {
  int64_t days = FloorDiv(ms, kMsPerDay);
  int64_t rest = ms - days * kMsPerDay;
  platform::SystemTime st;
  CivilFromDays(days, st.Year, st.Month, st.Day);
  st.DayOfWeek = WeekdayOfDays(days);
  st.Hour = static_cast<int>(rest / 3'600'000);
  st.Minute = static_cast<int>(rest / 60'000 % 60);
  st.Second = static_cast<int>(rest / 1000 % 60);
  st.Milliseconds = static_cast<int>(rest % 1000);
  return st;
}

int64_t OleToMillis(double ole) {
  double datePart = std::trunc(ole);
  double linear = datePart + std::fabs(ole - datePart);
  return std::llround(linear * kMsPerDay) + kOleEpochDays * kMsPerDay;
}

double MillisToOle(int64_t ms) {
  int64_t rel = ms - kOleEpochDays * kMsPerDay;
  double linear = static_cast<double>(rel) / kMsPerDay;
  if (linear >= 0) return linear;
  double day = std::floor(linear);
  double frac = linear - day;
  return frac == 0 ? day : day - frac;
}

std::string FormatIso(const platform::SystemTime& st) {
  char buf[48];
  if (st.Milliseconds)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", st.Year, st.Month, st.Day,
                  st.Hour, st.Minute, st.Second, st.Milliseconds);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", st.Year, st.Month, st.Day,
                  st.Hour, st.Minute, st.Second);
  return buf;
}

namespace {

// The number written with exactly `width` digits at `pos` of text; -1 when it is not.
int Digits(const std::string& text, size_t pos, size_t width) {
  if (pos + width > text.size()) return -1;
  int v = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

}  // namespace

std::optional<platform::SystemTime> ParseIso(const std::string& text) {
  const size_t n = text.size();
  // yyyy-mm-dd, then Thh:mm, then :ss, then .mmm; nothing else and nothing after.
  if (n != 10 && n != 16 && n != 19 && n != 23) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  if (n > 10 && (text[10] != 'T' || text[13] != ':')) return std::nullopt;
  if (n > 16 && text[16] != ':') return std::nullopt;
  if (n > 19 && text[19] != '.') return std::nullopt;
  const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const int h = n > 10 ? Digits(text, 11, 2) : 0, mi = n > 10 ? Digits(text, 14, 2) : 0;
  const int s = n > 16 ? Digits(text, 17, 2) : 0, ms = n > 19 ? Digits(text, 20, 3) : 0;
  if (y < 100 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 ||
      mi > 59 || s < 0 || s > 59 || ms < 0)
    return std::nullopt;
  platform::SystemTime st{y, mo, 0, d, h, mi, s, ms};
  return FromMillis(ToMillis(st));
}

}  // namespace sim::civil
