// The condition value lists of the conditions step, filled from Outlook's reference folders.
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "platform/Outlook.h"
#include "platform/Windows.h"

namespace modWizReport {

namespace {

namespace ol = platform::outlook;

constexpr int kListedItems = kConditionEntries - 2;

// The folder's items as the list shows them: narrowed to the catalogue items and sorted.
std::shared_ptr<ol::Items> ListedItems(const std::shared_ptr<ol::MAPIFolder>& folder, int32_t kind) {
  auto items = folder->Items();
  if (kind == modCommon::FolderKind::ExpenseTypes) items = items->Restrict("[expense type indicator]=True");
  if (kind == modCommon::FolderKind::Rates) items = items->Restrict("[rate indicator]=True");
  items->Sort(kind == modCommon::FolderKind::Employees ? "FullName" : "Subject");
  return items;
}

// An item's id and text; empty for an item of another kind than the folder's.
void Describe(const std::shared_ptr<ol::Item>& item, int32_t kind, ConditionEntry& entry) {
  entry.id.clear();
  entry.text.clear();
  if (kind == modCommon::FolderKind::Employees) {
    if (auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item)) {
      entry.id = contact->BillingInformation();
      entry.text = contact->FullName();
    }
  } else if (auto journal = std::dynamic_pointer_cast<ol::JournalItem>(item)) {
    entry.id = journal->BillingInformation();
    entry.text = journal->Subject();
  }
}

void SetFixed(ConditionList& list, const char* activeText, const char* inactiveText) {
  list.entries[0].id = "Active";
  list.entries[0].text = activeText;
  list.entries[1].id = "Inactive";
  list.entries[1].text = inactiveText;
}

void FillBillable(int16_t listIndex) {
  ConditionList& list = ConditionRow(listIndex);
  SetFixed(list, "Yes", "No");
  list.entry_count = 2;
}

}  // namespace

void GetFieldConditions(int32_t kind, int16_t listIndex) {
  quorvel::Guard g("modWizReport.GetFieldConditions");
  if (kind < 0 || kind > 4) return;
  ConditionList* list = nullptr;
  if (!g([&] { list = &ConditionRow(listIndex); })) return;
  // The items marked before, by id: the refilled list may hold them elsewhere, or not at all.
  std::set<std::string> marked;
  for (int i = 2; i < list->entry_count && i < kConditionEntries; ++i)
    if (list->entries[static_cast<size_t>(i)].marked) marked.insert(list->entries[static_cast<size_t>(i)].id);
  for (int i = 2; i < kConditionEntries; ++i) list->entries[static_cast<size_t>(i)].marked = false;
  SetFixed(*list, "Active", "Inactive");
  list->entry_count = 2;
  // A folder that cannot be opened (already logged by the folder lookup) lists nothing.
  auto folder = modCommon::GetFolderObject(kind);
  if (!folder) return;
  std::shared_ptr<ol::Items> items;
  if (!g([&] { items = ListedItems(folder, kind); })) return;
  int32_t count = 0;
  g([&] { count = std::min(items->Count(), kListedItems); });
  for (int32_t i = 1; i <= count; ++i) {
    ConditionEntry& entry = list->entries[static_cast<size_t>(i + 1)];
    g([] { platform::win::DoEvents(); });
    if (!g([&] { Describe(items->Item(i), kind, entry); })) entry.id.clear(), entry.text.clear();
    entry.marked = !entry.id.empty() && marked.count(entry.id) > 0;
  }
  list->entry_count = static_cast<int16_t>(count + 2);
}

void GetConditions(int16_t sourceCode) {
  quorvel::Guard g("modWizReport.GetConditions");
  g([] { GetFieldConditions(modCommon::FolderKind::Projects, 0); });
  g([] { GetFieldConditions(modCommon::FolderKind::Employees, 1); });
  switch (GroupOf(sourceCode)) {
    case SourceGroup::Time:
      g([] { GetFieldConditions(modCommon::FolderKind::Activities, 2); });
      g([] { FillBillable(3); });
      break;
    case SourceGroup::Expense:
      g([] { GetFieldConditions(modCommon::FolderKind::ExpenseTypes, 2); });
      g([] { FillBillable(3); });
      break;
    case SourceGroup::Mixed:
      g([] { FillBillable(2); });
      break;
    case SourceGroup::None:
      break;
  }
}

}  // namespace modWizReport
