// The cost per unit of an expense type, from its dated cost rows.
#include <array>

#include "addin/items/ItemSchema.h"
#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"

namespace modOutInsp {

namespace ol = platform::outlook;
namespace Prop = ItemSchema::Prop;
using quorvel::Deref;
using quorvel::Guard;

namespace {

std::string Quoted(const std::string& id) { return "\"" + platform::vb::Replace(id, "\"", "\"\"") + "\""; }

// One candidate row: its begin date (none: earlier than any) and cost (-1: none).
struct Candidate {
  bool looked = false;
  bool dated = false;
  double begin = 0;
  double cost = -1;
};

// The filters of the four candidates, from the most specific (project and employee) to the
// general row, for the rows of the type that begin on or before the day.
std::array<std::string, 4> Filters(double date, const std::string& type, const std::string& project,
                                   const std::string& employee) {
  const std::string head = "[begin date] <= \"" + platform::vb::ShortDate(platform::ole::DatePart(date)) +
                           "\" and [expense type indicator]= False and [expense type id]=" + Quoted(type);
  const std::string p = " and [project id]=" + Quoted(project) + " ", e = " and [employee id]=" + Quoted(employee) + " ";
  const std::string noP = " and [project id]=\"\" ", noE = " and [employee id]=\"\" ";
  return {head + p + e, head + p + noE, head + e + noP, head + noP + noE};
}

void Note(Guard& g, const std::shared_ptr<ol::Item>& row, Candidate& c) {
  g([&] {
    c.begin = Deref(row->UserProperties()->Find(Prop::BeginDate))->Value().CDate();
    c.dated = true;
  });
  g([&] { c.cost = Deref(row->UserProperties()->Find(Prop::CostPerUnit))->Value().CDbl(); });
}

}  // namespace

double GetCostPerUnit(double date, const std::string& expenseTypeId, const std::string& projectId,
                      const std::string& employeeId) {
  if (expenseTypeId.empty()) return 0;
  Guard g("modOutInsp.GetCostPerUnit");
  std::shared_ptr<ol::Items> items;
  g([&] {
    items = Deref(modCommon::GetFolderObject(modCommon::FolderKind::ExpenseTypesData))->Items();
    items->Sort("[End]", true);
  });
  std::array<Candidate, 4> candidates;
  candidates[0].looked = !projectId.empty() && !employeeId.empty();
  candidates[1].looked = !projectId.empty();
  candidates[2].looked = !employeeId.empty();
  candidates[3].looked = true;
  std::array<std::string, 4> filters;
  g([&] { filters = Filters(date, expenseTypeId, projectId, employeeId); });
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!candidates[i].looked) continue;
    std::shared_ptr<ol::Item> row;
    g([&] { row = Deref(items)->Find(filters[i]); });
    if (row) Note(g, row, candidates[i]);
  }
  // From the general row to the most specific: a later visit with the same date replaces.
  double bestDate = platform::ole::DateSerial(1900, 1, 1), result = -1;
  for (size_t i = candidates.size(); i-- > 0;) {
    const Candidate& c = candidates[i];
    if (c.cost >= 0 && c.dated && c.begin >= bestDate) {
      bestDate = c.begin;
      result = c.cost;
    }
  }
  return result >= 0 ? result : 0;
}

}  // namespace modOutInsp
