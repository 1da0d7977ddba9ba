// The parts of the VB run time that the system's code uses: clock, formatting, texts.
// Texts are UTF-8; lengths and positions count characters (code points), as VB's do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Variant.h"

namespace platform::vb {

// The machine's clock, in local time.
double Now();    // local date and time
double Date();   // today at midnight
double Time();   // the time part of Now
double Timer();  // seconds since midnight

// VB's Format for dates with a user pattern: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
// s ss AM/PM am/pm; "m" right after an hour is minutes; "/" and ":" are the regional date and
// time separators; "\x" and "..." are literal. Also the named formats "General Date",
// "Short Date", "Long Date", "Short Time", "Long Time".
std::string FormatDate(double oleDate, std::string_view pattern);
// VB's Format for numbers with a user pattern made of 0 # . , % and literals, or the named
// formats "General Number", "Fixed", "Standard", "Percent". The decimal and thousands
// separators are the regional ones.
std::string FormatNumber(double value, std::string_view pattern);
// Format(value, pattern) on a Variant: dates as dates, numbers as numbers, texts unchanged.
std::string Format(const Variant& value, std::string_view pattern = {});

// The regional short date, long time and general date (CStr of a date: date and time, the
// date alone at midnight, the time alone on day 0).
std::string ShortDate(double oleDate);
std::string LongTime(double oleDate);
std::string GeneralDate(double oleDate);

// Text functions with VB's meaning (positions are 1-based; out-of-range counts clamp).
int32_t Len(std::string_view s);
std::string Left(std::string_view s, int32_t n);
std::string Right(std::string_view s, int32_t n);
std::string Mid(std::string_view s, int32_t start, int32_t length = -1);
// InStr with binary comparison; compareText ignores case. 0 when not found.
int32_t InStr(int32_t start, std::string_view s, std::string_view find, bool compareText = false);
int32_t InStr(std::string_view s, std::string_view find);
int32_t InStrRev(std::string_view s, std::string_view find);
std::string UCase(std::string_view s);  // Unicode-aware (Latin, Greek, Cyrillic)
std::string LCase(std::string_view s);
std::string Trim(std::string_view s);   // blanks only, as VB
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Replace(std::string_view s, std::string_view find, std::string_view with);
std::vector<std::string> Split(std::string_view s, std::string_view delimiter);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter);
std::string Chr(int32_t code);  // the character of a code point
int32_t AscW(std::string_view s);  // code point of the first character; 5 on an empty text
// Case-insensitive comparison as VB's Option Compare Text / StrComp vbTextCompare: -1, 0, 1.
int StrCompText(std::string_view a, std::string_view b);
bool EqualsText(std::string_view a, std::string_view b);

// Val: the leading number of a text, "." as decimal separator whatever the region. Blanks,
// tabs and line feeds anywhere are skipped ("1 2" is 12); reading stops at the first other
// character; "&H"/"&O" numbers are read as VB literals. 0 when there is no number.
double Val(std::string_view s);
// The decimal number that Val reads, as a text without blanks ("e" for its exponent's letter);
// empty when Val reads none or reads an "&H"/"&O" number.
std::string ValNumber(std::string_view s);
// Str: the number with "." as decimal separator and a leading blank for non-negative values.
std::string Str(double value);

// VB's arithmetic on Doubles (+, -, *, /). A result beyond a Double's range raises 6
// (Overflow), and so does 0 / 0; any other number divided by 0 raises 11 (Division by zero). A
// result too small for a Double is 0, as in VB. No VB number is infinite or NaN: such an
// operand raises 6 as well. Finite results are exactly the machine's.
double Add(double a, double b);
double Sub(double a, double b);
double Mul(double a, double b);
double Div(double a, double b);

// The month (1..12) and day (1 Sunday .. 7 Saturday) names of the regional language.
// Out-of-range numbers raise 5.
std::string MonthName(int month, bool abbreviate = false);
std::string WeekdayName(int weekday, bool abbreviate = false);

}  // namespace platform::vb
