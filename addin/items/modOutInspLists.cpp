// The reference lists of the custom forms, and the id of a reference item found by its name.
#include "addin/items/ItemSchema.h"
#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/clsOptions.h"
#include "common/modCommon.h"
#include "common/modLanguage.h"
#include "platform/Vb.h"
#include "timepane/PaneLists.h"

namespace modOutInsp {

namespace ol = platform::outlook;
namespace Prop = ItemSchema::Prop;
using quorvel::Deref;
using quorvel::Guard;

namespace {

std::string CatalogId(const ol::Item& item) {
  std::string id = item.BillingInformation();
  return id.empty() ? item.EntryID() : id;
}

// The filter of a kind's list: the active items (rates and expense types only those with
// their indicator set), or the item the current id names, whatever its status.
std::string ListFilter(int32_t kind, const std::string& currentId) {
  std::string active = "[status id]=\"Active\"";
  if (kind == modCommon::FolderKind::Rates) active = "([status id]=\"Active\") and ([rate indicator]=True)";
  if (kind == modCommon::FolderKind::ExpenseTypes)
    active = "([status id]=\"Active\") and ([expense type indicator]=True)";
  if (currentId.empty()) return active;
  return "(" + active + ") or ([BillingInformation]=\"" + platform::vb::Replace(currentId, "\"", "\"\"") + "\")";
}

struct AddRow {
  int32_t kind;
  const char* id;
  const char* key;
  const char* text;
  bool (clsOptions::*offered)() const;
};
// The expense-type row has a key of its own: "Rate Add" would name a rate in an expense form.
constexpr AddRow kAddRows[] = {
    {modCommon::FolderKind::Projects, ItemSchema::AddNewProject, "Project Add", "<Add a new Project>",
     &clsOptions::ExpenseAddProject},
    {modCommon::FolderKind::Employees, ItemSchema::AddNewEmployee, "Employee Add", "<Add a new Employee>",
     &clsOptions::ExpenseAddEmployee},
    {modCommon::FolderKind::ExpenseTypes, ItemSchema::AddNewExpenseType, "Expense Type Add", "<Add a new Expense Type>",
     &clsOptions::ExpenseAddExpenseType},
};

void AppendRow(platform::ui::ComboBox& list, const std::vector<std::string>& columns) {
  list.AddItem(columns[0]);
  const int32_t row = list.NewIndex();
  for (size_t c = 1; c < columns.size(); ++c) list.SetList(row, static_cast<int32_t>(c), columns[c]);
}

std::vector<std::string> RowOf(int32_t kind, const std::shared_ptr<ol::Item>& item) {
  if (kind == modCommon::FolderKind::Employees) {
    const std::string name = Deref(std::dynamic_pointer_cast<ol::ContactItem>(item))->FullName();
    return {CatalogId(*item), name, name};
  }
  std::vector<std::string> row{CatalogId(*item), item->Subject(), item->Mileage()};
  if (kind == modCommon::FolderKind::ExpenseTypes) {
    auto unit = item->UserProperties()->Find(Prop::UnitName);
    auto estimate = item->UserProperties()->Find(Prop::EstimateCostsIndicator);
    row.push_back(unit ? unit->Value().CStr() : std::string());
    row.push_back(estimate && estimate->Value().CBool() ? "1" : "");
  }
  return row;
}

}  // namespace

void Item_LoadList(const std::shared_ptr<ol::Item>& item, const std::shared_ptr<platform::ui::ComboBox>& list,
                   int32_t kind, const std::string& property) {
  Guard g("modOutInsp.Item_LoadList");
  std::shared_ptr<ol::Items> items;
  std::string currentId;
  g([&] { items = Deref(modCommon::GetFolderObject(kind))->Items(); });
  g([&] {
    auto p = Deref(item)->UserProperties()->Find(property);
    if (p) currentId = p->Value().CStr();
  });
  g([&] { Deref(list)->Clear(); });
  if (kind == modCommon::FolderKind::Employees) {
    g([&] { Deref(items)->Sort("[FullName]"); });
  } else {
    g([&] { items = Deref(items)->Restrict(ListFilter(kind, currentId)); });
    g([&] { Deref(items)->Sort("[Subject]"); });
  }
  int32_t count = 0;
  g([&] { count = Deref(items)->Count(); });
  for (int32_t i = 1; i <= count; ++i) {
    g([&] {
      auto entry = items->Item(i);
      if (kind == modCommon::FolderKind::Employees && !std::dynamic_pointer_cast<ol::ContactItem>(entry)) return;
      AppendRow(*list, RowOf(kind, entry));
    });
  }
  g([&] {
    if (Deref(item)->MessageClass() != ItemSchema::ExpenseClass) return;
    for (const auto& add : kAddRows)
      if (add.kind == kind && ((*AppOptions()).*add.offered)())
        AppendRow(*Deref(list), {add.id, modLanguage::GetLocalText("Time Entry", add.key, add.text)});
  });
  // The property's own value again, so that the bound list shows its row.
  g([&] {
    auto p = Deref(Deref(item)->UserProperties()->Find(property));
    p->SetValue(p->Value());
  });
}

std::string GetReferenceID(int32_t kind, const std::string& name, const std::string& code) {
  if (name.empty()) return {};
  Guard g("modOutInsp.GetReferenceID");
  std::string first, coded;
  std::shared_ptr<ol::Items> items;
  const bool employees = kind == modCommon::FolderKind::Employees;
  if (!g([&] { items = Deref(modCommon::GetFolderObject(kind))->Items(); })) return {};
  // The pane's own filter; where Outlook rejects it the pane lists every item, and so does this.
  if (!employees) g([&] { items = items->Restrict(Panoril::PaneLists::Filter(kind, code)); });
  g([&] {
    items->Sort(Panoril::PaneLists::SortField(kind));
    // The walk counts in 32 bits: a folder of any size is searched whole.
    for (int32_t i = 1, n = items->Count(); i <= n; ++i) {
      auto item = items->Item(i);
      std::string itemName;
      if (employees) {
        auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item);
        if (!contact) continue;
        itemName = contact->FullName();
      } else {
        itemName = item->Subject();
      }
      if (itemName != name) continue;
      if (first.empty()) first = CatalogId(*item);
      // The pane chose the code's row (the last match) when it filled the list.
      if (Panoril::PaneLists::Matches(*item, code)) coded = CatalogId(*item);
    }
  });
  return coded.empty() ? first : coded;
}

}  // namespace modOutInsp
