// Clearing the data folders.
#include <cstdint>
#include <memory>
#include <string>

#include "addin/datafile/modTools.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "platform/ComError.h"

namespace modTools {

using quorvel::Deref;
namespace ol = platform::outlook;

bool detail::DeleteItems(quorvel::Guard& g, const std::shared_ptr<ol::MAPIFolder>& folder, bool stopAtFailure) {
  std::shared_ptr<ol::Items> items;
  // Read once; a 32-bit count, so that a folder of more than 32767 items is emptied too.
  int32_t count = 0;
  if (!g([&] { items = Deref(folder)->Items(); }) || !g([&] { count = items->Count(); })) return false;
  bool refused = false;
  // The last first, so that the positions of the items not yet deleted stay as they are.
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<ol::Item> item;
    // With `stopAtFailure` a failed read is logged and the item skipped: only a refused
    // deletion ends it. Without, the deletion of the item not read is tried (and logged) too.
    if (!g([&] { item = items->Item(count - i); }) && stopAtFailure) continue;
    if (!g([&] { Deref(item)->Delete(); })) {
      refused |= item != nullptr;
      if (stopAtFailure) return refused;
    }
  }
  return refused;
}

bool ClearFolder(const std::shared_ptr<ol::MAPIFolder>& folder) {
  quorvel::Guard g("modTools.ClearFolder");
  detail::DeleteItems(g, folder, false);
  return true;
}

namespace {

// A guard's logger that writes nothing: the clearing logs one line per folder itself.
void Unlogged(const std::string&) {}

}  // namespace

bool ClearFolders(bool timeEntries, bool expenses, bool activities, bool employees, bool expenseTypes,
                  bool projects, bool projectTypes, bool rates, std::string* failure) {
  namespace fk = modCommon::FolderKind;
  const std::pair<bool, int32_t> order[] = {
      {timeEntries, fk::TimeEntries}, {expenses, fk::Expenses},         {activities, fk::Activities},
      {employees, fk::Employees},     {expenseTypes, fk::ExpenseTypes}, {projects, fk::Projects},
      {projectTypes, fk::ProjectTypes}, {rates, fk::Rates},
  };
  quorvel::Guard g("modTools.ClearFolders");
  for (const auto& [chosen, kind] : order) {
    if (!chosen) continue;
    std::shared_ptr<ol::MAPIFolder> folder;
    g([&] { folder = modCommon::GetFolderObject(kind); });
    // No folder: GetFolderObject has logged why, and the next kind follows.
    if (!folder) continue;
    // Every item is tried, as ClearFolder does; a store that refuses them all is one line.
    quorvel::Guard deletes("modTools.ClearFolders", Unlogged);
    detail::DeleteItems(deletes, folder, false);
    if (!deletes.AnyFailed()) continue;
    if (failure && failure->empty()) *failure = deletes.FirstFailure();
    g([&] {
      throw platform::ComError(platform::errnum::InvalidProcedureCall,
                               "Not every item of the folder " + folder->FolderPath() +
                                   " could be deleted: " + deletes.FirstFailure(),
                               "Quorvel");
    });
  }
  return true;
}

}  // namespace modTools
