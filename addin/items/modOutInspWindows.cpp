// Which item windows the add-in watches, their registration in colInspWrap, and the return of
// a new reference item's id to the entries that wait for it.
#include <optional>

#include "addin/items/ItemSchema.h"
#include "addin/items/clsInspWrap.h"
#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "platform/Forms.h"
#include "timepane/_ctlTimePane.h"

namespace modOutInsp {

namespace ol = platform::outlook;
namespace office = platform::office;
using quorvel::Deref;
using quorvel::Guard;

namespace {

// What a new window is watched as.
enum class Role { None, Appointment, Journal, Employee, ByClass };

// The wrapper property of an expense or reference item's exact message class.
using ItemSetter = void (clsInspWrap::*)(const std::shared_ptr<ol::JournalItem>&) noexcept;
struct ClassRole {
  const char* messageClass;
  ItemSetter set;
};
constexpr ClassRole kClassRoles[] = {
    {ItemSchema::ExpenseClass, &clsInspWrap::SetExpenseItem},
    {ItemSchema::ExpenseTypeClass, &clsInspWrap::SetExpenseTypeItem},
    {ItemSchema::ExpenseTypeDataClass, &clsInspWrap::SetExpenseTypeDataItem},
    {ItemSchema::ActivityClass, &clsInspWrap::SetActivityItem},
    {ItemSchema::ProjectClass, &clsInspWrap::SetProjectItem},
    {ItemSchema::ProjectTypeClass, &clsInspWrap::SetProjectTypeItem},
    {ItemSchema::RateClass, &clsInspWrap::SetRateItem},
    {ItemSchema::RateDataClass, &clsInspWrap::SetRateDataItem},
};

const ClassRole* RoleOfClass(const std::string& messageClass) {
  for (const auto& r : kClassRoles)
    if (messageClass == r.messageClass) return &r;
  return nullptr;
}

struct Decision {
  Role role = Role::None;
  const ClassRole* byClass = nullptr;
};

Decision Decide(Guard& g, const std::string& path, const std::shared_ptr<ol::Item>& item) {
  Decision d;
  ol::OlObjectClass cls{};
  std::string messageClass;
  bool timeFolder = false;
  if (!g([&] { cls = Deref(item)->Class(); })) return d;
  g([&] { messageClass = item->MessageClass(); });
  g([&] { timeFolder = modCommon::IsDataFolderPath(modCommon::FolderKind::TimeEntries, path); });
  if (timeFolder && cls == ol::olAppointment) {
    d.role = Role::Appointment;
  } else if (timeFolder && cls == ol::olJournal && messageClass == ItemSchema::TimeEntryClass) {
    d.role = Role::Journal;
  } else if (cls == ol::olContact) {
    bool employee = false;
    g([&] {
      employee = path == modCommon::GetDataFolderPath(modCommon::FolderKind::Employees) || item->Companies() == "true";
    });
    if (employee) d.role = Role::Employee;
  } else if ((d.byClass = RoleOfClass(messageClass))) {
    d.role = Role::ByClass;
  }
  return d;
}

// The time pane of a time-entry window, docked at the right and kept there.
std::shared_ptr<office::CustomTaskPane> MakePane(Guard& g, const std::shared_ptr<ol::Inspector>& inspector,
                                                 const std::shared_ptr<office::ICTPFactory>& factory) {
  std::shared_ptr<office::CustomTaskPane> pane;
  g([&] { pane = Deref(factory)->CreateCTP(Panoril::ProgId_ctlTimePane, "Quorvel", inspector); });
  g([&] { Deref(pane)->SetDockPosition(office::msoCTPDockPositionRight); });
  g([&] { Deref(pane)->SetDockPositionRestrict(office::msoCTPDockPositionRestrictNoChange); });
  g([&] { Deref(pane)->SetVisible(true); });
  return pane;
}

// A time entry's wrapper: Inspector, the item, Key, Pane.
template <class T>
bool FillTimeEntry(Guard& g, clsInspWrap& wrapper, void (clsInspWrap::*setItem)(const std::shared_ptr<T>&) noexcept,
                   const std::shared_ptr<ol::Inspector>& inspector, const std::shared_ptr<ol::Item>& item, int32_t key,
                   const std::shared_ptr<office::CustomTaskPane>& pane) {
  auto typed = std::dynamic_pointer_cast<T>(item);
  if (!typed) return false;
  wrapper.SetInspector(inspector);
  (wrapper.*setItem)(typed);
  g([&] { wrapper.SetKey(key); });
  wrapper.SetPane(pane);
  return true;
}

// Fills the wrapper in the order of its kind; false when the item is not of the kind's type.
bool Fill(Guard& g, clsInspWrap& wrapper, const Decision& d, const std::shared_ptr<ol::Inspector>& inspector,
          const std::shared_ptr<ol::Item>& item, const std::shared_ptr<office::CustomTaskPane>& pane) {
  const int32_t key = modGlobals::WrapperKeyCounter;
  switch (d.role) {
    case Role::Appointment:
      return FillTimeEntry(g, wrapper, &clsInspWrap::SetAppointmentItem, inspector, item, key, pane);
    case Role::Journal:
      return FillTimeEntry(g, wrapper, &clsInspWrap::SetJournalItem, inspector, item, key, pane);
    case Role::Employee: {
      auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item);
      if (!contact) return false;
      wrapper.SetInspector(inspector);
      wrapper.SetEmployeeItem(contact);
      g([&] { wrapper.SetKey(key); });
      return true;
    }
    case Role::ByClass: {
      auto journal = std::dynamic_pointer_cast<ol::JournalItem>(item);
      if (!journal) return false;
      (wrapper.*d.byClass->set)(journal);
      wrapper.SetInspector(inspector);
      g([&] { wrapper.SetKey(key); });
      return true;
    }
    case Role::None:
      break;
  }
  return false;
}

// Whether an expense or time entry's id property waits for a new reference item.
bool Waits(const std::string& value) { return value.rfind(ItemSchema::AddNew, 0) == 0; }

struct KindProperty {
  int32_t kind;
  const char* property;
  const char* combo;  // the expense form's list on page "Main", nullptr: expenses are left alone
  bool timeEntries;   // whether time entries wait for this kind
};
constexpr KindProperty kKindProperties[] = {
    {modCommon::FolderKind::Projects, ItemSchema::Prop::ProjectId, "cboProject", true},
    {modCommon::FolderKind::Activities, ItemSchema::Prop::ActivityId, nullptr, true},
    {modCommon::FolderKind::Employees, ItemSchema::Prop::EmployeeId, "cboEmployee", true},
    {modCommon::FolderKind::ExpenseTypes, ItemSchema::Prop::ExpenseTypeId, "cboExpenseType", false},
    {modCommon::FolderKind::Rates, ItemSchema::Prop::RateId, nullptr, true},
};

void CompleteExpense(Guard& g, const KindProperty& k, const std::shared_ptr<ol::Item>& item,
                     const std::shared_ptr<platform::forms::Page>& page, const std::string& newId) {
  std::string value;
  g([&] { value = Deref(item->UserProperties()->Find(k.property))->Value().CStr(); });
  if (!Waits(value)) return;
  std::shared_ptr<platform::ui::ComboBox> combo;
  g([&] { combo = Deref(page)->ControlAs<platform::ui::ComboBox>(k.combo); });
  if (newId.empty()) g([&] { Deref(combo)->SetListIndex(-1); });
  g([&] { Deref(item->UserProperties()->Find(k.property))->SetValue(newId); });
  g([&] { Item_LoadList(item, combo, k.kind, k.property); });
}

void CompleteTimeEntry(Guard& g, const KindProperty& k, const std::shared_ptr<ol::Item>& item, const std::string& newId) {
  std::shared_ptr<ol::UserProperty> property;
  g([&] { property = item->UserProperties()->Find(k.property); });
  if (!property) return;
  bool waits = false;
  g([&] { waits = Waits(property->Value().CStr()); });
  // The pane follows through the entry's CustomPropertyChange.
  if (waits) g([&] { property->SetValue(newId); });
}

}  // namespace

void AddInsp(const std::shared_ptr<ol::Inspector>& inspector, const std::shared_ptr<office::ICTPFactory>& factory) {
  Guard g("modOutInsp.AddInsp");
  std::string path;
  std::shared_ptr<ol::Item> item;
  // The folder the active explorer shows counts, not the one that holds the item.
  g([&] { path = modCommon::GetFolderPath(Deref(Deref(modGlobals::OutlookApp)->ActiveExplorer())->CurrentFolder()); });
  g([&] { item = Deref(inspector)->CurrentItem(); });
  const Decision d = Decide(g, path, item);
  if (d.role == Role::None) return;
  std::shared_ptr<office::CustomTaskPane> pane;
  if (d.role == Role::Appointment || d.role == Role::Journal) pane = MakePane(g, inspector, factory);
  auto wrapper = std::make_shared<clsInspWrap>();
  if (!Fill(g, *wrapper, d, inspector, item, pane)) return;
  g([&] { colInspWrap.Add(wrapper, std::to_string(modGlobals::WrapperKeyCounter)); });
  ++modGlobals::WrapperKeyCounter;
}

void RemoveInsp(int32_t key) { colInspWrap.Remove(std::to_string(key)); }

void UpdateEntry(int32_t kind, const std::string& newId) {
  Guard g("modOutInsp.UpdateEntry");
  const KindProperty* k = nullptr;
  for (const auto& candidate : kKindProperties)
    if (candidate.kind == kind) k = &candidate;
  std::shared_ptr<ol::Inspectors> inspectors;
  int32_t count = 0;
  g([&] {
    inspectors = Deref(modGlobals::OutlookApp)->Inspectors();
    count = inspectors->Count();
  });
  for (int32_t i = 1; i <= count; ++i) {
    std::shared_ptr<ol::Inspector> inspector;
    std::shared_ptr<platform::forms::Page> page;
    std::shared_ptr<ol::Item> item;
    std::string messageClass;
    g([&] { inspector = inspectors->Item(i); });
    g([&] { page = Deref(inspector)->ModifiedFormPages()->Item("Main"); });
    g([&] {
      item = Deref(inspector)->CurrentItem();
      messageClass = Deref(item)->MessageClass();
    });
    if (!k || !item) continue;
    if (messageClass == ItemSchema::ExpenseClass && k->combo)
      CompleteExpense(g, *k, item, page, newId);
    else if ((messageClass == ItemSchema::TimeEntryClass || messageClass == ItemSchema::AppointmentClass) &&
             k->timeEntries)
      CompleteTimeEntry(g, *k, item, newId);
  }
}

}  // namespace modOutInsp
