// Rate lookup: the hourly amount of a rate at a date, from the rate data of the rate that is
// most specific for the entry's activity and employee among those with the latest begin date.
#include <algorithm>
#include <array>
#include <cmath>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"

namespace ol = platform::outlook;
namespace vb = platform::vb;

namespace modReports {

namespace {

struct Slot {
  double beginDate = 0;  // the zero date
  double amount = -1;    // unmatched
};

std::string Quoted(const std::string& v) { return "\"" + vb::Replace(v, "\"", "\"\"") + "\""; }

// Walks the matches of one candidate's filter; the slot keeps the latest begin date.
void Search(quorvel::Guard& g, const std::shared_ptr<ol::Items>& items, const std::string& filter, Slot& slot) {
  std::shared_ptr<ol::Item> match;
  if (!g([&] { match = items->Find(filter); })) return;
  while (match) {
    g([&] {
      const double begin = detail::UserProp(match, "begin date").CDate();
      if (begin > slot.beginDate) {
        slot.beginDate = begin;
        slot.amount = detail::UserProp(match, "rate amount").CDbl();
      }
    });
    if (!g([&] { match = items->FindNext(); })) match.reset();
  }
}

}  // namespace

namespace {

using BeginDays = detail::LookupCache::BeginDays;

// The days of the begin dates of every rate data item of a rate. Errors only leave them
// unknown (the searches themselves then run per day and log what fails).
BeginDays ReadBeginDays(const std::shared_ptr<ol::Items>& items, const std::string& rateId) {
  BeginDays result;
  quorvel::Guard quiet("modReports.GetRateAmount", [](const std::string&) {});
  result.known = quiet([&] {
    auto ofRate = items->Restrict("[rate id]=" + Quoted(rateId));
    for (auto item = ofRate->GetFirst(); item; item = ofRate->GetNext()) {
      const platform::Variant begin = detail::UserProp(item, "begin date");
      if (!begin.IsEmpty() && !begin.IsNull()) result.days.push_back(static_cast<int64_t>(std::floor(begin.CDate())));
    }
  });
  std::sort(result.days.begin(), result.days.end());
  return result;
}

// Which dates a candidate search cannot tell apart: every search compares "begin date" with the
// date's day (the filter names no time), so two days between which no begin date of the rate
// falls find the same matches. A day that holds a begin date stands for itself.
std::string DateClass(const BeginDays& begins, double date) {
  const auto day = static_cast<int64_t>(std::floor(date));
  if (!begins.known || std::binary_search(begins.days.begin(), begins.days.end(), day)) return "d" + std::to_string(day);
  const auto after = std::lower_bound(begins.days.begin(), begins.days.end(), day);
  return after == begins.days.begin() ? std::string("e") : "e" + std::to_string(*(after - 1));
}

class RateSearch {
 public:
  RateSearch(double date, const std::string& rateId) : date_(date), rateId_(rateId) {}

  // The slot of one candidate (0 to 3), searched once per run and class of dates.
  Slot Candidate(int candidate, const std::string& parts, const std::string& ids) {
    const std::string key = std::to_string(candidate) + '\x1f' + Class() + '\x1f' + rateId_ + '\x1f' + ids;
    const auto found = detail::Remembered(&detail::LookupCache::rateSlots, key, [&] {
      Slot slot;
      if (Items())
        Search(g_, items_, "[begin date] <= " + Quoted(vb::ShortDate(date_)) + " and [rate indicator]= False  and [rate id]=" +
                               Quoted(rateId_) + " " + parts,
               slot);
      return std::make_pair(slot.beginDate, slot.amount);
    });
    return Slot{found.first, found.second};
  }

 private:
  const std::shared_ptr<ol::Items>& Items() {
    if (opened_) return items_;
    opened_ = true;
    g_([&] {
      auto folder = detail::RequireFolder(modCommon::FolderKind::RatesData);
      items_ = folder->Items();
      items_->Sort("[Start]", true);
    });
    return items_;
  }
  const std::string& Class() {
    if (!detail::ActiveLookups()) class_ = "-";  // nothing is remembered outside a loading run
    if (class_.empty()) {
      const BeginDays begins = detail::Remembered(&detail::LookupCache::rateBeginDays, rateId_, [&] {
        return Items() ? ReadBeginDays(items_, rateId_) : BeginDays{};
      });
      class_ = DateClass(begins, date_);
    }
    return class_;
  }

  quorvel::Guard g_{"modReports.GetRateAmount"};
  double date_;
  const std::string& rateId_;
  std::shared_ptr<ol::Items> items_;
  bool opened_ = false;
  std::string class_;
};

double RateAmount(double date, const std::string& rateId, const std::string& activityId,
                  const std::string& employeeId) {
  RateSearch search(date, rateId);
  const std::string activity = " and [activity id]=" + Quoted(activityId) + " ";
  const std::string employee = " and [employee id]=" + Quoted(employeeId) + " ";
  const std::string noActivity = " and [activity id]=\"\" ";
  const std::string noEmployee = " and [employee id]=\"\" ";
  std::array<Slot, 4> slots{};
  if (!activityId.empty() && !employeeId.empty())
    slots[0] = search.Candidate(0, activity + employee, activityId + '\x1f' + employeeId);
  if (!activityId.empty()) slots[1] = search.Candidate(1, activity + noEmployee, activityId);
  if (!employeeId.empty()) slots[2] = search.Candidate(2, employee + noActivity, employeeId);
  slots[3] = search.Candidate(3, noActivity + noEmployee, {});
  // The latest begin date wins; between equal dates the more specific candidate, examined last.
  double bestDate = 2.0;  // 1 January 1900
  double bestAmount = -1;
  for (int i = 3; i >= 0; --i) {
    const Slot& s = slots[static_cast<size_t>(i)];
    if (s.amount >= 0 && s.beginDate >= bestDate) {
      bestDate = s.beginDate;
      bestAmount = s.amount;
    }
  }
  return bestAmount >= 0 ? bestAmount : 0;
}

std::string ProjectRate(const std::string& projectId) {
  std::string rate;
  quorvel::Guard g("modReports.GetRateByProject");
  g([&] {
    auto folder = detail::RequireFolder(modCommon::FolderKind::Projects);
    auto project = folder->Items()->Find("[BillingInformation]= " + Quoted(projectId));
    if (project) rate = detail::UserProp(project, "rate id").CStr();
  });
  return rate;
}

}  // namespace

double GetRateAmount(double date, const std::string& rateId, const std::string& activityId,
                     const std::string& employeeId) {
  if (rateId.empty()) return 0;
  // Only the date counts: one lookup per day of the period.
  const std::string key = std::to_string(static_cast<int64_t>(std::floor(date))) + '\x1f' + rateId + '\x1f' +
                          activityId + '\x1f' + employeeId;
  return detail::Remembered(&detail::LookupCache::rates, key,
                            [&] { return RateAmount(date, rateId, activityId, employeeId); });
}

std::string GetRateByProject(const std::string& projectId) {
  if (projectId.empty()) return {};
  return detail::Remembered(&detail::LookupCache::projectRates, projectId, [&] { return ProjectRate(projectId); });
}

}  // namespace modReports
