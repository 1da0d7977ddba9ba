#include "common/clsTimeZone.h"

#include <cmath>

namespace win = platform::win;

void clsTimeZone::Refresh() {
  tzi_ = win::TimeZoneInformation{};
  lastError_ = 0;
  try {
    currentRange_ = static_cast<int32_t>(win::GetTimeZoneInformation(tzi_));
    if (currentRange_ == win::TIME_ZONE_ID_INVALID) lastError_ = win::GetLastError();
  } catch (...) {
    // An unreadable zone is no error for the caller: local times count as UTC.
    tzi_ = win::TimeZoneInformation{};
    currentRange_ = win::TIME_ZONE_ID_INVALID;
  }
}

int32_t clsTimeZone::Bias() const {
  switch (currentRange_) {
    case win::TIME_ZONE_ID_UNKNOWN:
      return tzi_.Bias;
    case win::TIME_ZONE_ID_STANDARD:
      return tzi_.Bias + tzi_.StandardBias;
    case win::TIME_ZONE_ID_DAYLIGHT:
      return tzi_.Bias + tzi_.DaylightBias;
    default:
      return 0;
  }
}

namespace {

int32_t Minutes(double days) { return static_cast<int32_t>(std::lround(days * 1440.0)); }

}  // namespace

int32_t clsTimeZone::BiasAt(double oleLocal) const {
  if (currentRange_ == win::TIME_ZONE_ID_INVALID) return 0;
  try {
    return Minutes(win::LocalToUtc(oleLocal) - oleLocal);
  } catch (...) {
    return Bias();
  }
}

int32_t clsTimeZone::BiasAtUtc(double oleUtc) const {
  if (currentRange_ == win::TIME_ZONE_ID_INVALID) return 0;
  try {
    return Minutes(oleUtc - win::UtcToLocal(oleUtc));
  } catch (...) {
    return Bias();
  }
}
