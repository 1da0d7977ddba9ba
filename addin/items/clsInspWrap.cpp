#include "addin/items/clsInspWrap.h"

#include <string>
#include <type_traits>

#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "platform/Windows.h"

namespace ol = platform::outlook;
using quorvel::Deref;
using quorvel::Guard;

clsInspWrap::clsInspWrap() = default;

// Releases every member, the pane and its control included (errors ignored).
clsInspWrap::~clsInspWrap() { ClearMembers(); }

void clsInspWrap::ClearMembers() noexcept {
  objInsp.Clear();
  objApptItem.Clear();
  objJournalItem.Clear();
  objEmployeeItem.Clear();
  objExpenseItem.Clear();
  objActivityItem.Clear();
  objProjectItem.Clear();
  objProjectTypeItem.Clear();
  objExpenseTypeItem.Clear();
  objExpenseTypeDataItem.Clear();
  objRateItem.Clear();
  objRateDataItem.Clear();
  objPane.reset();
  objTimePane.Clear();
}

// A sink that keeps the wrapper alive while its handler runs and does nothing once the
// wrapper is gone.
template <class Ev, class H>
platform::Connection clsInspWrap::Sink(Ev& event, H handler) {
  std::weak_ptr<clsInspWrap> weak = weak_from_this();
  return event.Connect([weak, handler](auto&&... args) {
    if (auto self = weak.lock()) ((*self).*handler)(std::forward<decltype(args)>(args)...);
  });
}

template <class T>
void clsInspWrap::Hook(Source<T>& member, const std::shared_ptr<T>& v, void (clsInspWrap::*hook)(Source<T>&)) noexcept {
  try {
    member.Clear();
    member.obj = v;
    if constexpr (std::is_base_of_v<ol::Item, T>) openedNew_ = v && v->EntryID().empty();
    if (v) (this->*hook)(member);
  } catch (...) {
  }
}

void clsInspWrap::HookInspector(Source<ol::Inspector>& m) {
  m.sinks.push_back(Sink(m.obj->ActivateEvent, &clsInspWrap::objInsp_Activate));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objInsp_Close));
}

void clsInspWrap::HookAppt(Source<ol::AppointmentItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objApptItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objApptItem_Write));
  m.sinks.push_back(Sink(m.obj->CustomPropertyChange, &clsInspWrap::objApptItem_CustomPropertyChange));
}

void clsInspWrap::HookJournal(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objJournalItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objJournalItem_Write));
  m.sinks.push_back(Sink(m.obj->CustomPropertyChange, &clsInspWrap::objJournalItem_CustomPropertyChange));
}

void clsInspWrap::HookActivity(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objActivityItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objActivityItem_Write));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objActivityItem_Close));
}

void clsInspWrap::HookProject(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objProjectItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objProjectItem_Write));
  m.sinks.push_back(Sink(m.obj->CustomPropertyChange, &clsInspWrap::objProjectItem_CustomPropertyChange));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objProjectItem_Close));
}

void clsInspWrap::HookProjectType(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objProjectTypeItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objProjectTypeItem_Write));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objProjectTypeItem_Close));
}

void clsInspWrap::HookExpense(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objExpenseItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objExpenseItem_Write));
  m.sinks.push_back(Sink(m.obj->CustomPropertyChange, &clsInspWrap::objExpenseItem_CustomPropertyChange));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objExpenseItem_Close));
}

void clsInspWrap::HookExpenseType(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objExpenseTypeItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objExpenseTypeItem_Write));
  m.sinks.push_back(Sink(m.obj->CustomPropertyChange, &clsInspWrap::objExpenseTypeItem_CustomPropertyChange));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objExpenseTypeItem_Close));
}

void clsInspWrap::HookExpenseTypeData(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objExpenseTypeDataItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objExpenseTypeDataItem_Write));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objExpenseTypeDataItem_Close));
}

void clsInspWrap::HookRate(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objRateItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objRateItem_Write));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objRateItem_Close));
}

void clsInspWrap::HookRateData(Source<ol::JournalItem>& m) {
  m.sinks.push_back(Sink(m.obj->Open, &clsInspWrap::objRateDataItem_Open));
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objRateDataItem_Write));
  m.sinks.push_back(Sink(m.obj->CloseEvent, &clsInspWrap::objRateDataItem_Close));
}

void clsInspWrap::SetButton(Source<platform::ui::CommandButton>& member,
                            const std::shared_ptr<platform::ui::CommandButton>& v,
                            void (clsInspWrap::*handler)()) noexcept {
  try {
    member.Clear();
    member.obj = v;
    if (v) member.sinks.push_back(Sink(v->Click(), handler));
  } catch (...) {
  }
}

void clsInspWrap::RefuseNewRow(quorvel::Guard& g, const char* parent) {
  const std::string cause = g.LastError();
  g([&] {
    platform::win::MsgBox(quorvel::WithCause(std::string("The ") + parent + " could not be saved, so no row can be added to it",
                                             cause),
                          platform::win::vbOKOnly | platform::win::vbExclamation, "Quorvel");
  });
}

void clsInspWrap::HookEmployee(Source<ol::ContactItem>& m) {
  m.sinks.push_back(Sink(m.obj->Write, &clsInspWrap::objEmployeeItem_Write));
}

void clsInspWrap::SetInspector(const std::shared_ptr<ol::Inspector>& v) noexcept {
  Hook(objInsp, v, &clsInspWrap::HookInspector);
}
void clsInspWrap::SetAppointmentItem(const std::shared_ptr<ol::AppointmentItem>& v) noexcept {
  Hook(objApptItem, v, &clsInspWrap::HookAppt);
}
void clsInspWrap::SetJournalItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objJournalItem, v, &clsInspWrap::HookJournal);
}
void clsInspWrap::SetEmployeeItem(const std::shared_ptr<ol::ContactItem>& v) noexcept {
  Hook(objEmployeeItem, v, &clsInspWrap::HookEmployee);
}
void clsInspWrap::SetActivityItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objActivityItem, v, &clsInspWrap::HookActivity);
}
// The windows below are held and registered; their own handling belongs to their windows.
void clsInspWrap::SetExpenseItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objExpenseItem, v, &clsInspWrap::HookExpense);
}
void clsInspWrap::SetProjectItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objProjectItem, v, &clsInspWrap::HookProject);
}
void clsInspWrap::SetProjectTypeItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objProjectTypeItem, v, &clsInspWrap::HookProjectType);
}
void clsInspWrap::SetExpenseTypeItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objExpenseTypeItem, v, &clsInspWrap::HookExpenseType);
}
void clsInspWrap::SetExpenseTypeDataItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objExpenseTypeDataItem, v, &clsInspWrap::HookExpenseTypeData);
}
void clsInspWrap::SetRateItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objRateItem, v, &clsInspWrap::HookRate);
}
void clsInspWrap::SetRateDataItem(const std::shared_ptr<ol::JournalItem>& v) noexcept {
  Hook(objRateDataItem, v, &clsInspWrap::HookRateData);
}

clsInspWrap::Reference clsInspWrap::WaitedReference() const {
  namespace Kind = modCommon::FolderKind;
  if (objEmployeeItem.obj) return {objEmployeeItem.obj, Kind::Employees};
  if (objActivityItem.obj) return {objActivityItem.obj, Kind::Activities};
  if (objProjectItem.obj) return {objProjectItem.obj, Kind::Projects};
  if (objExpenseTypeItem.obj) return {objExpenseTypeItem.obj, Kind::ExpenseTypes};
  if (objRateItem.obj) return {objRateItem.obj, Kind::Rates};
  return {};
}

void clsInspWrap::objInsp_Close() {
  if (closed_) return;
  closed_ = true;
  Guard g("clsInspWrap.objInsp_Close");
  g([&] { modOutInsp::RemoveInsp(key_); });
  objApptItem.Clear();
  objJournalItem.Clear();
  objExpenseItem.Clear();
  objProjectTypeItem.Clear();
  objExpenseTypeDataItem.Clear();
  objRateDataItem.Clear();
  // A closing reference item hands its id (its BillingInformation) to every entry that waits
  // for one of its kind. An item never saved hands back the empty id, even when its window gave
  // it an id on opening (a rate does): that id names nothing stored. The empty id clears no
  // entry while another window opened for a new item of the kind is still open: that window
  // may yet serve them.
  const Reference reference = WaitedReference();
  if (reference.item) {
    std::string id;
    g([&] {
      if (!reference.item->EntryID().empty()) id = reference.item->BillingInformation();
    });
    bool served = false;
    if (id.empty())
      g([&] {
        for (int32_t i = 1; i <= colInspWrap.Count() && !served; ++i) {
          const auto other = colInspWrap.Item(i);
          served = other.get() != this && other->openedNew_ && other->WaitedReference().kind == reference.kind;
        }
      });
    if (!served) g([&] { modOutInsp::UpdateEntry(reference.kind, id); });
  }
  objEmployeeItem.Clear();
  objActivityItem.Clear();
  objProjectItem.Clear();
  objExpenseTypeItem.Clear();
  objRateItem.Clear();
  objInsp.Clear();
}

void clsInspWrap::objActivityItem_Open(bool&) {
  Guard g("clsInspWrap.objActivityItem_Open");
  g([&] { modOutInsp::Item_Open(objActivityItem.obj, 700, 495); });
}

void clsInspWrap::objActivityItem_Write(bool&) {
  Guard g("clsInspWrap.objActivityItem_Write");
  g([&] { modOutInsp::Item_Write(objActivityItem.obj); });
}

void clsInspWrap::objActivityItem_Close(bool&) {
  Guard g("clsInspWrap.objActivityItem_Close");
  g([&] { modOutInsp::Item_Close(objActivityItem.obj); });
}

void clsInspWrap::objEmployeeItem_Write(bool&) {
  Guard g("clsInspWrap.objEmployeeItem_Write");
  g([&] { modOutInsp::Item_Write(objEmployeeItem.obj); });
}
