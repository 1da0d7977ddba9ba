// Durations between the Options dialog's wording and whole minutes.
#include <gtest/gtest.h>

#include "addin/shell/modOptions.h"
#include "platform/Windows.h"
#include "tests/support/TestSandbox.h"

namespace {

namespace win = platform::win;

class DurationTest : public testsupport::SandboxTest {
 protected:
  // The regional decimal sign (English, United States by default).
  static void SetDecimal(const std::string& sign) {
    win::HKEY k;
    win::RegCreateKeyEx(win::Hive::CurrentUser, "Control Panel\\International", win::KEY_ALL_ACCESS, k);
    win::RegSetValueEx(k, "sDecimal", win::REG_SZ, win::RegSzBytes(sign));
    win::RegCloseKey(k);
  }
};

TEST_F(DurationTest, ReadsMinutesFromTheTextsAUserTypes) {
  const std::pair<const char*, int32_t> cases[] = {
      {"45", 45}, {"1,5 hours", 90}, {"1.5 h", 90}, {"0.5 days", 720}, {"-5", -5},
      {"2.5", 2},  // halves go to the even neighbour
      {"3.5 minutes", 4},
      {"2 Hours", 2},              // upper-case letters are no units
      {"2 hours 30 minutes", 2},   // "m" is looked for first; the number ends at the first letter
      {"abc", 0}, {"", 0}, {" 1 2 minutes", 12}, {"8 hours", 480}, {"2 days", 2880},
  };
  for (const auto& [text, minutes] : cases) EXPECT_EQ(modOptions::GetDurationMinutes(text), minutes) << text;
}

TEST_F(DurationTest, ANumberBeyondThirtyTwoBitsReadsZero) {
  EXPECT_EQ(modOptions::GetDurationMinutes("2147483648"), 0);
  EXPECT_EQ(modOptions::GetDurationMinutes("2147483647"), 2147483647);
  EXPECT_EQ(modOptions::GetDurationMinutes("40000000 hours"), 0);
  EXPECT_EQ(modOptions::GetDurationMinutes("1E+307 days"), 0);  // beyond a Double once in minutes
}

TEST_F(DurationTest, WordsMinutesAsTheDialogShowsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0 minutes"},    {"1", "1 minute"},     {"45", "45 minutes"},  {"60", "1 hour"},
      {"61", "61 minutes"},  {"75", "1.25 hours"},  {"90", "1.5 hours"},   {"100", "100 minutes"},
      {"480", "8 hours"},    {"660", "11 hours"},   {"720", "0.5 days"},   {"780", "13 hours"},
      {"864", "0.6 days"},   {"1080", "0.75 days"}, {"1440", "1 day"},     {"2880", "2 days"},
      {"-5", "-5 minutes"},  {"1,5 h", "1.5 hours"},
  };
  for (const auto& [text, wording] : cases) EXPECT_EQ(modOptions::GetDurationString(text), wording) << text;
}

TEST_F(DurationTest, EveryPresetComesBackUnchanged) {
  for (const char* preset : {"0 minutes", "5 minutes", "10 minutes", "15 minutes", "30 minutes", "1 hour", "2 hours",
                             "3 hours", "4 hours", "5 hours", "6 hours", "7 hours", "8 hours", "9 hours", "10 hours",
                             "11 hours", "0.5 days", "1 day", "2 days"})
    EXPECT_EQ(modOptions::GetDurationString(preset), preset);
}

TEST_F(DurationTest, AQuotientTakesTheRegionalDecimalSign) {
  SetDecimal(",");
  EXPECT_EQ(modOptions::GetDurationString("720"), "0,5 days");
  EXPECT_EQ(modOptions::GetDurationString("1,5 h"), "1,5 hours");
  EXPECT_EQ(modOptions::GetDurationString("480"), "8 hours");
}

}  // namespace
