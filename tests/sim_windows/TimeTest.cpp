// The clock and the time zone, as Windows derives them from the zone's registry record.
#include <gtest/gtest.h>

#include "platform/Windows.h"
#include "sim/windows/CivilTime.h"
#include "sim/windows/Clock.h"
#include "sim/windows/RegistryValues.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TimeZone.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
using platform::SystemTime;

namespace {

double Ole(int y, int mo, int d, int h = 0, int mi = 0) {
  return sim::civil::MillisToOle(sim::civil::ToMillis(SystemTime{y, mo, 0, d, h, mi, 0, 0}));
}

std::string Text(double ole) { return sim::civil::FormatIso(sim::civil::FromMillis(sim::civil::OleToMillis(ole))); }

TEST(ClockText, TakesWholeTimesAndRefusesEverythingElse) {
  const std::pair<const char*, const char*> good[] = {
      {"2026-12-14T09:30:00", "2026-12-14T09:30:00"}, {"2026-12-14T09:30", "2026-12-14T09:30:00"},
      {"2026-12-14", "2026-12-14T00:00:00"},
      {"2024-02-29T23:59:59", "2024-02-29T23:59:59"}, {"2026-12-14T09:30:00.250", "2026-12-14T09:30:00.250"},
  };
  for (const auto& [text, read] : good) {
    auto t = sim::civil::ParseIso(text);
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(sim::civil::FormatIso(*t), read);
  }
  for (const char* bad :
       {"2026-12-14T09:-5:00", "2026-12-14 09:30:00", "2026-12-14T09:30:00Z", "2026-12-14T09:30:00.5", "2026-12-14T09:30:00 x",
        "2026-12-14T9:30:00", "2026-12-14T09:30:", "2026-12-14T24:00:00", "2026-12-14T09:60:00",
        "2026-02-29", "2026-13-01", "2026-00-10", "+026-12-14", "2026-12-14x", " 2026-12-14", "2026/12/14",
        "2026-12-14T09:30:00.2500", "", "abc"})
    EXPECT_FALSE(sim::civil::ParseIso(bad)) << bad;
}

class TimeTest : public testsupport::SandboxTest {
 protected:
  void TearDown() override {
    sim::SetTimeHooks({});
    testsupport::SandboxTest::TearDown();
  }
};

TEST_F(TimeTest, TheRegistryHoldsTheEasternZone) {
  const char* k = sim::kTimeZoneKey;
  EXPECT_EQ(sim::reg::GetDword(Hive::LocalMachine, k, "Bias"), 300);
  // Negative biases are kept as the DWORD's two's complement.
  auto daylight = sim::reg::Get(Hive::LocalMachine, k, "DaylightBias");
  ASSERT_TRUE(daylight);
  EXPECT_EQ(daylight->data, (std::vector<uint8_t>{0xC4, 0xFF, 0xFF, 0xFF}));
  auto start = sim::reg::Get(Hive::LocalMachine, k, "DaylightStart");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->type, REG_BINARY);
  EXPECT_EQ(start->data.size(), 16u);
  EXPECT_EQ(sim::SystemTimeFromBytes(start->data), (SystemTime{0, 3, 0, 2, 2, 0, 0, 0}));
  EXPECT_FALSE(sim::reg::Get(Hive::LocalMachine, k, "DynamicDaylightTimeDisabled"));
}

TEST_F(TimeTest, FixedClockGivesLocalAndUtcTime) {
  sim::Sandbox::SetClock({2026, 12, 0, 14, 9, 30, 0, 0});
  SystemTime local = GetLocalTime();
  EXPECT_EQ(local.Hour, 9);
  EXPECT_EQ(local.DayOfWeek, 1);
  SystemTime utc = GetSystemTime();
  EXPECT_EQ(utc.Hour, 14);  // EST is UTC-5 in December
  sim::Sandbox::SetClock({2026, 7, 0, 1, 9, 30, 0, 0});
  EXPECT_EQ(GetSystemTime().Hour, 13);  // EDT is UTC-4 in July
  sim::Sandbox::ClearClock();
  EXPECT_FALSE(sim::Sandbox::FixedClock());
}

TEST_F(TimeTest, UnfixedClockFollowsTheRealClockInTheZone) {
  int64_t utc = sim::civil::ToMillis(SystemTime{2026, 1, 0, 15, 12, 0, 0, 0});
  sim::SetTimeHooks({[utc] { return utc; }, {}, {}});
  EXPECT_EQ(GetSystemTime().Hour, 12);
  EXPECT_EQ(GetLocalTime().Hour, 7);
}

TEST_F(TimeTest, ZoneRangeFollowsTheClock) {
  TimeZoneInformation tzi;
  sim::Sandbox::SetClock({2026, 1, 0, 15, 12, 0, 0, 0});
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_STANDARD);
  EXPECT_EQ(tzi.Bias, 300);
  EXPECT_EQ(tzi.DaylightBias, -60);
  EXPECT_EQ(tzi.StandardName, "Eastern Standard Time");
  sim::Sandbox::SetClock({2026, 7, 0, 15, 12, 0, 0, 0});
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_DAYLIGHT);
  // The change falls on the second Sunday of March 2026 (the 8th) at 2:00.
  sim::Sandbox::SetClock({2026, 3, 0, 8, 1, 59, 0, 0});
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_STANDARD);
  sim::Sandbox::SetClock({2026, 3, 0, 8, 3, 0, 0, 0});
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_DAYLIGHT);
}

TEST_F(TimeTest, ConversionsFollowTheRulesOfTheDate) {
  struct Case {
    double local;
    double utc;
  } cases[] = {
      {Ole(2026, 1, 15, 12), Ole(2026, 1, 15, 17)},
      {Ole(2026, 7, 15, 12), Ole(2026, 7, 15, 16)},
      {Ole(2026, 3, 8, 1, 59), Ole(2026, 3, 8, 6, 59)},
      {Ole(2026, 3, 8, 3, 0), Ole(2026, 3, 8, 7, 0)},
      {Ole(2026, 11, 1, 0, 59), Ole(2026, 11, 1, 4, 59)},   // first Sunday of November
      {Ole(2026, 11, 1, 2, 0), Ole(2026, 11, 1, 7, 0)},
      {Ole(2026, 12, 31, 22), Ole(2027, 1, 1, 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(LocalToUtc(c.local)), Text(c.utc)) << Text(c.local);
    EXPECT_EQ(Text(UtcToLocal(c.utc)), Text(c.local)) << Text(c.utc);
  }
  // The repeated hour of November reads as daylight time, as Windows reads it.
  EXPECT_EQ(Text(LocalToUtc(Ole(2026, 11, 1, 1, 30))), Text(Ole(2026, 11, 1, 5, 30)));
  EXPECT_EQ(Text(UtcToLocal(Ole(2026, 11, 1, 6, 30))), Text(Ole(2026, 11, 1, 1, 30)));
}

TEST_F(TimeTest, AZoneOneHourEast) {
  TimeZoneInformation cet;
  cet.Bias = -60;
  cet.StandardBias = 0;
  cet.DaylightBias = -60;
  cet.StandardName = "W. Europe Standard Time";
  cet.DaylightName = "W. Europe Daylight Time";
  cet.StandardDate = SystemTime{0, 10, 0, 5, 3, 0, 0, 0};  // last Sunday of October, 3:00
  cet.DaylightDate = SystemTime{0, 3, 0, 5, 2, 0, 0, 0};   // last Sunday of March, 2:00
  sim::SetTimeZone(cet);
  TimeZoneInformation tzi;
  sim::Sandbox::SetClock({2026, 1, 0, 15, 12, 0, 0, 0});
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_STANDARD);
  EXPECT_EQ(tzi.Bias + tzi.StandardBias, -60);
  sim::Sandbox::SetClock({2026, 7, 0, 15, 12, 0, 0, 0});
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(tzi.Bias + tzi.DaylightBias, -120);
  // Week 5 is the last such weekday: 29 March 2026 and 25 October 2026.
  EXPECT_EQ(Text(LocalToUtc(Ole(2026, 3, 29, 1, 59))), Text(Ole(2026, 3, 29, 0, 59)));
  EXPECT_EQ(Text(LocalToUtc(Ole(2026, 3, 29, 3, 0))), Text(Ole(2026, 3, 29, 1, 0)));
  EXPECT_EQ(Text(UtcToLocal(Ole(2026, 10, 25, 1, 0))), Text(Ole(2026, 10, 25, 2, 0)));
  EXPECT_EQ(Text(UtcToLocal(Ole(2026, 10, 25, 0, 59))), Text(Ole(2026, 10, 25, 2, 59)));
}

TEST_F(TimeTest, ZonesWithoutDaylightTime) {
  TimeZoneInformation tzi;
  // Automatic adjustment switched off: no transition dates, range unknown.
  sim::SetTimeZone(sim::EasternTimeZone(), true);
  sim::Sandbox::SetClock({2026, 7, 0, 15, 12, 0, 0, 0});
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.DaylightDate.Month, 0);
  EXPECT_EQ(Text(LocalToUtc(Ole(2026, 7, 15, 12))), Text(Ole(2026, 7, 15, 17)));
  // A zone that has no daylight saving time at all.
  TimeZoneInformation utc8;
  utc8.Bias = -480;
  utc8.StandardName = "China Standard Time";
  sim::SetTimeZone(utc8);
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, -480);
}

TEST_F(TimeTest, AMissingZoneFails) {
  ASSERT_EQ(RegDeleteTree(Hive::LocalMachine, sim::kTimeZoneKey), ERROR_SUCCESS);
  TimeZoneInformation tzi;
  EXPECT_EQ(GetTimeZoneInformation(tzi), TIME_ZONE_ID_INVALID);
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

TEST_F(TimeTest, TickCountAndSleepCanBeReplaced) {
  uint32_t ticks = 1000;
  sim::SetTimeHooks({{}, [&] { return ticks; }, [&](uint32_t ms) { ticks += ms; }});
  uint32_t before = timeGetTime();
  Sleep(250);
  EXPECT_EQ(timeGetTime() - before, 250u);
  int pumped = 0;
  sim::SetDoEventsHook([&] { ++pumped; });
  DoEvents();
  sim::SetDoEventsHook(nullptr);
  DoEvents();
  EXPECT_EQ(pumped, 1);
}

}  // namespace
