// Rate lookup: the hourly amount of a rate at a date, from the rate data of the rate that is
// most specific for the entry's activity and employee among those with the latest begin date.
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

double RateAmount(double date, const std::string& rateId, const std::string& activityId,
                  const std::string& employeeId) {
  quorvel::Guard g("modReports.GetRateAmount");
  std::shared_ptr<ol::Items> items;
  g([&] {
    auto folder = detail::RequireFolder(modCommon::FolderKind::RatesData);
    items = folder->Items();
    items->Sort("[Start]", true);
  });
  if (!items) return 0;
  const std::string base = "[begin date] <= " + Quoted(vb::ShortDate(date)) +
                           " and [rate indicator]= False  and [rate id]=" + Quoted(rateId) + " ";
  const std::string activity = " and [activity id]=" + Quoted(activityId) + " ";
  const std::string employee = " and [employee id]=" + Quoted(employeeId) + " ";
  const std::string noActivity = " and [activity id]=\"\" ";
  const std::string noEmployee = " and [employee id]=\"\" ";
  std::array<Slot, 4> slots{};
  if (!activityId.empty() && !employeeId.empty()) Search(g, items, base + activity + employee, slots[0]);
  if (!activityId.empty()) Search(g, items, base + activity + noEmployee, slots[1]);
  if (!employeeId.empty()) Search(g, items, base + employee + noActivity, slots[2]);
  Search(g, items, base + noActivity + noEmployee, slots[3]);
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
