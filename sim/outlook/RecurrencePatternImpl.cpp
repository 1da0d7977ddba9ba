#include "sim/outlook/RecurrencePatternImpl.h"

#include <cmath>

#include "platform/ComError.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/outlook/Recurrence.h"

namespace sim::outlook {

using namespace platform::outlook;

RecurrencePatternImpl::RecurrencePatternImpl(std::shared_ptr<platform::outlook::Item> item)
    : item_(std::move(item)) {}

const Recurrence& RecurrencePatternImpl::Get() const {
  const auto& rec = BaseOf(*item_).Rec();
  if (!rec.recurrence) RaiseNotFound();
  return *rec.recurrence;
}

Recurrence& RecurrencePatternImpl::Edit() {
  auto& base = BaseOf(*item_);
  if (base.IsOccurrence() || !base.Rec().recurrence) RaiseNotFound();
  base.MarkDirty();
  return *base.MutableRec().recurrence;
}

// Keeps the derived end (date or count) in step after the days of the pattern changed.
void RecurrencePatternImpl::Rederive(Recurrence& r) {
  if (r.noEnd) return;
  const auto& rec = BaseOf(*item_).Rec();
  if (r.occurrences > 0)
    DeriveEndFromCount(r, rec.Date(Field::Start), rec.Date(Field::End));
}

OlRecurrenceType RecurrencePatternImpl::RecurrenceType() const { return Get().type; }
void RecurrencePatternImpl::SetRecurrenceType(OlRecurrenceType v) {
  if (v != olRecursDaily && v != olRecursWeekly)
    Raise(olerr::InvalidArg, "The recurrence type is not supported.");
  auto& r = Edit();
  r.type = v;
  Rederive(r);
}
int32_t RecurrencePatternImpl::Interval() const { return Get().interval; }
void RecurrencePatternImpl::SetInterval(int32_t v) {
  if (v < 1 || v > 999)
    Raise(olerr::InvalidArg, "The interval is not valid.");
  auto& r = Edit();
  r.interval = v;
  Rederive(r);
}
int32_t RecurrencePatternImpl::DayOfWeekMask() const { return Get().dayOfWeekMask; }
void RecurrencePatternImpl::SetDayOfWeekMask(int32_t v) {
  auto& r = Edit();
  r.dayOfWeekMask = v & 127;
  Rederive(r);
}
double RecurrencePatternImpl::PatternStartDate() const { return Get().patternStart; }
void RecurrencePatternImpl::SetPatternStartDate(double v) {
  auto& r = Edit();
  r.patternStart = std::floor(v);
  Rederive(r);
}
double RecurrencePatternImpl::PatternEndDate() const { return Get().patternEnd; }
void RecurrencePatternImpl::SetPatternEndDate(double v) {
  auto& r = Edit();
  r.patternEnd = std::floor(v);
  r.occurrences = 0;
  const auto& rec = BaseOf(*item_).Rec();
  DeriveCountFromEnd(r, rec.Date(Field::Start), rec.Date(Field::End));
}
int32_t RecurrencePatternImpl::Occurrences() const { return Get().occurrences; }
void RecurrencePatternImpl::SetOccurrences(int32_t v) {
  if (v < 1 || v > static_cast<int32_t>(kMaxOccurrences))
    Raise(olerr::InvalidArg, "The number of occurrences is not valid.");
  auto& r = Edit();
  r.occurrences = v;
  r.noEnd = false;
  const auto& rec = BaseOf(*item_).Rec();
  DeriveEndFromCount(r, rec.Date(Field::Start), rec.Date(Field::End));
}
bool RecurrencePatternImpl::NoEndDate() const { return Get().noEnd; }
void RecurrencePatternImpl::SetNoEndDate(bool v) {
  auto& r = Edit();
  if (v) {
    r.noEnd = true;
    r.occurrences = 0;
    r.patternEnd = kNoneDate;
  } else if (r.noEnd) {
    r.noEnd = false;
    if (r.occurrences == 0) r.occurrences = 10;  // Outlook's default end: after 10 times
    const auto& rec = BaseOf(*item_).Rec();
    DeriveEndFromCount(r, rec.Date(Field::Start), rec.Date(Field::End));
  }
}

}  // namespace sim::outlook
