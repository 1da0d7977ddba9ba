// The wrapper's time-entry handling: a journal item of class "IPM.Activity" or an appointment
// in a time-entry folder, with its time pane.
#include <array>

#include "addin/items/ItemSchema.h"
#include "addin/items/clsInspWrap.h"
#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/clsOptions.h"
#include "common/modCommon.h"
#include "common/modLanguage.h"
#include "common/modRegistry.h"
#include "platform/Vb.h"

namespace ol = platform::outlook;
namespace Prop = ItemSchema::Prop;
using quorvel::Deref;
using quorvel::Guard;

namespace {

// One of the pane's four lists: its kind, id and name properties, the pane's members, the
// caption of its subject part and whether the part enters the subject.
struct PaneList {
  int32_t kind;
  const char* idProperty;
  const char* nameProperty;
  std::string (Panoril::_ctlTimePane::*read)();
  void (Panoril::_ctlTimePane::*write)(const std::string&);
  bool (Panoril::_ctlTimePane::*isNew)();
  const char* captionKey;
  const char* captionDefault;
  bool (clsOptions::*inSubject)() const;
};

using PaneI = Panoril::_ctlTimePane;
const std::array<PaneList, 4> kLists = {{
    {modCommon::FolderKind::Projects, Prop::ProjectId, Prop::ProjectName, &PaneI::ProjectID, &PaneI::SetProjectID,
     &PaneI::IsNewProject, "Project Caption", "Project:", &clsOptions::TimeSubjectProject},
    {modCommon::FolderKind::Activities, Prop::ActivityId, Prop::ActivityName, &PaneI::ActivityID, &PaneI::SetActivityID,
     &PaneI::IsNewActivity, "Activity Caption", "Activity:", &clsOptions::TimeSubjectActivity},
    {modCommon::FolderKind::Employees, Prop::EmployeeId, Prop::EmployeeName, &PaneI::EmployeeID, &PaneI::SetEmployeeID,
     &PaneI::IsNewEmployee, "Employee Caption", "Employee:", &clsOptions::TimeSubjectEmployee},
    {modCommon::FolderKind::Rates, Prop::RateId, Prop::RateName, &PaneI::RateID, &PaneI::SetRateID, &PaneI::IsNewRate,
     "Rate Caption", "Rate:", &clsOptions::TimeSubjectRate},
}};

const PaneList& ListOfKind(int32_t kind) {
  for (const auto& l : kLists)
    if (l.kind == kind) return l;
  return kLists[0];
}

const PaneList* ListOfProperty(const std::string& name) {
  for (const auto& l : kLists)
    if (name == l.idProperty) return &l;
  return nullptr;
}

bool HoldsAddNew(const std::string& text) { return text.find(ItemSchema::AddNew) != std::string::npos; }

std::string Setting(const char* name) { return modRegistry::GetSetting(platform::win::Hive::CurrentUser, name); }

// The value of a user property as text; nullopt when the item has no such property.
std::shared_ptr<ol::UserProperty> Find(const std::shared_ptr<ol::Item>& item, const char* name) {
  return Deref(item)->UserProperties()->Find(name);
}

// Adds (or takes) a user property and then sets its value, so that a value that cannot be
// computed leaves the property added.
template <class F>
void Store(const std::shared_ptr<ol::Item>& item, const char* name, ol::OlUserPropertyType type, F value) {
  auto property = Deref(item)->UserProperties()->Add(name, type);
  property->SetValue(value());
}

}  // namespace

std::shared_ptr<ol::Item> clsInspWrap::Entry() const {
  if (objJournalItem.obj) return objJournalItem.obj;
  return objApptItem.obj;
}

void clsInspWrap::BindTimePane() {
  objTimePane.Clear();
  auto pane = std::dynamic_pointer_cast<PaneI>(Deref(objPane)->ContentControl());
  if (!pane) throw platform::ComError::Vb(platform::errnum::TypeMismatch);
  objTimePane.obj = pane;
  objTimePane.sinks.push_back(Sink(pane->AddNewProject, &clsInspWrap::objTimePane_AddNewProject));
  objTimePane.sinks.push_back(Sink(pane->AddNewActivity, &clsInspWrap::objTimePane_AddNewActivity));
  objTimePane.sinks.push_back(Sink(pane->AddNewEmployee, &clsInspWrap::objTimePane_AddNewEmployee));
  objTimePane.sinks.push_back(Sink(pane->AddNewRate, &clsInspWrap::objTimePane_AddNewRate));
}

// ---- Open ----

void clsInspWrap::objJournalItem_Open(bool&) {
  Guard g("clsInspWrap.objJournalItem_Open");
  g([&] { modOutInsp::Item_Open(objJournalItem.obj, 800, 495); });
  TimeEntry_Open(objJournalItem.obj, true, g.Text());
}

void clsInspWrap::objApptItem_Open(bool&) { TimeEntry_Open(objApptItem.obj, false, "clsInspWrap.objApptItem_Open"); }

void clsInspWrap::TimeEntry_Open(const std::shared_ptr<ol::Item>& item, bool journal, const std::string& text) {
  Guard g(text);
  g([&] { BindTimePane(); });
  bool isNew = false;
  g([&] { isNew = Deref(item)->EntryID().empty(); });
  const auto& pane = objTimePane.obj;
  if (isNew) {
    g([&] { Deref(pane)->SetActivityID(Setting("Default_Activity")); });
    g([&] { Deref(pane)->SetEmployeeID(Setting("Default_Employee")); });
    g([&] { Deref(pane)->SetProjectID(Setting("Default_Project")); });
    g([&] { Deref(pane)->SetRateID(Setting("Default_Rate")); });
    g([&] { Deref(pane)->SetBillable(Setting("Default_Billable") == "True"); });
    if (journal) {
      auto entry = std::dynamic_pointer_cast<ol::JournalItem>(item);
      g([&] { Deref(entry)->SetDuration(platform::Variant(Setting("Default_Duration")).CLng()); });
      g([&] { Deref(entry)->SetType("Task"); });
    }
  } else {
    for (const char* name : {Prop::ActivityId, Prop::EmployeeId, Prop::ProjectId, Prop::RateId})
      g([&] {
        auto property = Find(item, name);
        const std::string value = property ? property->Value().CStr() : std::string();
        (*Deref(pane).*ListOfProperty(name)->write)(value);
      });
    if (auto billable = Find(item, Prop::Billable)) g([&] { Deref(pane)->SetBillable(billable->Value().CBool()); });
    if (auto amount = Find(item, Prop::Amount)) g([&] { Deref(pane)->SetAmount(amount->Value().CDbl()); });
  }
  // The window shows the plain subject; the composed one is made again at the next save.
  g([&] {
    if (auto plain = Find(item, Prop::TimeSubject)) item->SetSubject(plain->Value().CStr());
  });
}

// ---- Write ----

void clsInspWrap::objJournalItem_Write(bool&) { TimeEntry_Write(objJournalItem.obj, "clsInspWrap.objJournalItem_Write"); }

void clsInspWrap::objApptItem_Write(bool&) { TimeEntry_Write(objApptItem.obj, "clsInspWrap.objApptItem_Write"); }

// The id and the name of one list. A list that shows nothing because its folder cannot be
// reached keeps the stored id and name: the save must not erase what it cannot read.
void clsInspWrap::WriteReference(const std::shared_ptr<ol::Item>& item, int32_t kind, const std::string& text) {
  Guard g(text);
  const PaneList& list = ListOfKind(kind);
  // A look at the pane before the steps of the save; without a pane the steps themselves
  // fail and are logged.
  std::string name;
  bool shown = false;
  try {
    name = (*Deref(objTimePane.obj).*list.read)();
    shown = true;
  } catch (...) {
  }
  if (shown && name.empty()) {
    auto stored = Find(item, list.idProperty);
    if (stored && !stored->Value().CStr().empty() && !modCommon::GetFolderObject(kind)) return;
  }
  g([&] {
    Store(item, list.idProperty, ol::olText, [&] {
      const std::string current = (*Deref(objTimePane.obj).*list.read)();
      if (kind == modCommon::FolderKind::Rates &&
          (current == ItemSchema::RateByProject || current == ItemSchema::RateFixedAmount))
        return current;
      return modOutInsp::GetReferenceID(kind, current);
    });
  });
  g([&] { Store(item, list.nameProperty, ol::olText, [&] { return (*Deref(objTimePane.obj).*list.read)(); }); });
}

std::string clsInspWrap::ComposedParts() {
  std::string parts;
  for (const auto& list : kLists) {
    const std::string value = (*Deref(objTimePane.obj).*list.read)();
    if (!((*AppOptions()).*list.inSubject)() || platform::vb::Trim(value).empty()) continue;
    if (!parts.empty()) parts += ", ";
    parts += modLanguage::GetLocalText("Time Entry", list.captionKey, list.captionDefault) + " " + value;
  }
  return parts;
}

void clsInspWrap::TimeEntry_Write(const std::shared_ptr<ol::Item>& item, const std::string& text) {
  Guard g(text);
  for (int32_t kind : {modCommon::FolderKind::Projects, modCommon::FolderKind::Activities,
                       modCommon::FolderKind::Employees, modCommon::FolderKind::Rates})
    WriteReference(item, kind, text);
  g([&] { Store(item, Prop::Billable, ol::olYesNo, [&] { return platform::Variant(Deref(objTimePane.obj)->Billable()); }); });
  g([&] { Store(item, Prop::Amount, ol::olNumber, [&] { return platform::Variant(Deref(objTimePane.obj)->Amount()); }); });
  // The plain subject: what the window shows, unless that is the subject composed at this
  // window's last save, whose plain subject is taken again.
  std::string plain;
  g([&] {
    plain = Deref(item)->Subject();
    if (composed_ && plain == composedSubject_) plain = plainSubject_;
  });
  g([&] { Store(item, Prop::TimeSubject, ol::olText, [&] { return platform::Variant(plain); }); });
  g([&] {
    const std::string parts = ComposedParts();
    const std::string subject = plain.empty() ? parts : plain + (parts.empty() ? "" : " - ") + parts;
    item->SetSubject(subject);
    composedSubject_ = subject;
    plainSubject_ = plain;
    composed_ = true;
  });
}

// ---- CustomPropertyChange ----

void clsInspWrap::objJournalItem_CustomPropertyChange(const std::string& Name) {
  TimeEntry_PropertyChange(objJournalItem.obj, Name, "clsInspWrap.objJournalItem_CustomPropertyChange");
}

void clsInspWrap::objApptItem_CustomPropertyChange(const std::string& Name) {
  TimeEntry_PropertyChange(objApptItem.obj, Name, "clsInspWrap.objApptItem_CustomPropertyChange");
}

// An id that arrives in the entry goes into the pane while the pane stands on that list's add
// row; any other change of the four ids clears the entry's request marker.
void clsInspWrap::TimeEntry_PropertyChange(const std::shared_ptr<ol::Item>& item, const std::string& name,
                                           const std::string& text) {
  const PaneList* list = ListOfProperty(name);
  if (!list) return;
  Guard g(text);
  bool isNew = false;
  std::string value, billing;
  const bool paneRead = g([&] { isNew = (*Deref(objTimePane.obj).*list->isNew)(); });
  g([&] { value = Deref(Find(item, list->idProperty))->Value().CStr(); });
  g([&] { billing = Deref(item)->BillingInformation(); });
  // Without a pane nothing changes.
  if (!paneRead) return;
  if (!HoldsAddNew(billing) && !HoldsAddNew(value) && isNew)
    g([&] { (*objTimePane.obj.*list->write)(Deref(Find(item, list->idProperty))->Value().CStr()); });
  else
    g([&] { Deref(item)->SetBillingInformation(""); });
}

// ---- Requests for a new reference item ----

void clsInspWrap::objTimePane_AddNewProject() {
  TimePane_Request(modCommon::FolderKind::Projects, Prop::ProjectId, "clsInspWrap.objTimePane_AddNewProject");
}
void clsInspWrap::objTimePane_AddNewActivity() {
  TimePane_Request(modCommon::FolderKind::Activities, Prop::ActivityId, "clsInspWrap.objTimePane_AddNewActivity");
}
void clsInspWrap::objTimePane_AddNewEmployee() {
  TimePane_Request(modCommon::FolderKind::Employees, Prop::EmployeeId, "clsInspWrap.objTimePane_AddNewEmployee");
}
void clsInspWrap::objTimePane_AddNewRate() {
  TimePane_Request(modCommon::FolderKind::Rates, Prop::RateId, "clsInspWrap.objTimePane_AddNewRate");
}

void clsInspWrap::TimePane_Request(int32_t kind, const char* property, const std::string& text) {
  Guard g(text);
  auto entry = Entry();
  if (!entry) return;
  g([&] { entry->SetBillingInformation(ItemSchema::AddNew); });
  // Reported at once: the entry's own handling empties the marker again and leaves the pane.
  g([&] { entry->UserProperties()->Add(property, ol::olText)->SetValue(platform::Variant(std::string(ItemSchema::AddNew))); });
  g([&] { modCommon::NewEntry(kind, ""); });
}
