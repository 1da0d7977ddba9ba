// The offset between local time and UTC, as in force when the object was (re)freshed.
#pragma once

#include <cstdint>

#include "platform/Windows.h"

class clsTimeZone {
 public:
  // Reads the zone at once.
  clsTimeZone() { Refresh(); }

  // Reads the time-zone record again and the range in force now.
  void Refresh();

  // Minutes to add to local time to get UTC: the base bias, plus the standard or daylight bias
  // when that range is in force; 0 when the record could not be read.
  int32_t Bias() const;

  // The bias in force at a local date and time, by the zone's rules for that date (a January
  // date in summer gets the standard bias); 0 when the record could not be read.
  int32_t BiasAt(double oleLocal) const;
  // The same for a date and time given in UTC.
  int32_t BiasAtUtc(double oleUtc) const;

  // 0 no daylight saving time, 1 standard time, 2 daylight time, -1 the read failed.
  int32_t CurrentRange() const { return currentRange_; }
  // The system's error code of the last failed read (0 otherwise).
  long LastError() const { return lastError_; }

 private:
  platform::win::TimeZoneInformation tzi_;
  int32_t currentRange_ = platform::win::TIME_ZONE_ID_INVALID;
  long lastError_ = 0;
};
