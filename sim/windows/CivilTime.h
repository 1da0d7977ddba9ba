// Calendar arithmetic for the machine's clock and time zone: proleptic Gregorian dates as
// milliseconds since 1 January 1970, converted to and from SYSTEMTIME and OLE dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/OleDate.h"

namespace sim::civil {

constexpr int64_t kMsPerMinute = 60'000;
constexpr int64_t kMsPerDay = 86'400'000;

int64_t DaysFromCivil(int year, int month, int day);  // days since 1970-01-01
void CivilFromDays(int64_t days, int& year, int& month, int& day);
int DaysInMonth(int year, int month);
int WeekdayOfDays(int64_t days);  // 0 = Sunday

int64_t ToMillis(const platform::SystemTime& st);  // DayOfWeek ignored
platform::SystemTime FromMillis(int64_t ms);       // DayOfWeek filled in

// OLE automation dates (negative dates keep a positive time fraction).
int64_t OleToMillis(double ole);
double MillisToOle(int64_t ms);

// "2026-12-14T09:30:00" (milliseconds added as ".250" when not 0); the parser also takes a
// blank for the "T", a missing time and missing seconds, and nothing else: every field has
// its digits, and no text may follow.
std::string FormatIso(const platform::SystemTime& st);
std::optional<platform::SystemTime> ParseIso(const std::string& text);

}  // namespace sim::civil
