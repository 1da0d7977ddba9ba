// The wrapper's time-entry handling: a journal item of class "IPM.Activity" or an appointment
// in a time-entry folder, with its time pane.
#include <array>
#include <cmath>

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
#include "platform/Windows.h"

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

size_t IndexOf(const PaneList& list) { return static_cast<size_t>(&list - kLists.data()); }

bool HoldsAddNew(const std::string& text) { return text.find(ItemSchema::AddNew) != std::string::npos; }

constexpr const char* kAmountNotANumber =
    "The amount is not a number. The entry is saved with the amount it had before.";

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
    g([&] { ShowInPane(Prop::ActivityId, Setting("Default_Activity")); });
    g([&] { ShowInPane(Prop::EmployeeId, Setting("Default_Employee")); });
    g([&] { ShowInPane(Prop::ProjectId, Setting("Default_Project")); });
    g([&] { ShowInPane(Prop::RateId, Setting("Default_Rate")); });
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
        ShowInPane(name, property ? property->Value().CStr() : std::string());
      });
    if (auto billable = Find(item, Prop::Billable)) g([&] { Deref(pane)->SetBillable(billable->Value().CBool()); });
    if (auto amount = Find(item, Prop::Amount)) g([&] { Deref(pane)->SetAmount(amount->Value().CDbl()); });
  }
  // The window shows the plain subject; the composed one is made again at the next save.
  g([&] {
    if (auto plain = Find(item, Prop::TimeSubject)) item->SetSubject(plain->Value().CStr());
  });
}

// Refills the pane's list of an id property for the code and chooses the code's row; the code
// is kept, for the save finds the chosen item among the items that this fill listed.
void clsInspWrap::ShowInPane(const char* idProperty, const std::string& code) {
  const PaneList& list = *ListOfProperty(idProperty);
  (*Deref(objTimePane.obj).*list.write)(code);
  paneCodes_[IndexOf(list)] = code;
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
      return modOutInsp::GetReferenceID(kind, current, paneCodes_[IndexOf(list)]);
    });
  });
  g([&] { Store(item, list.nameProperty, ol::olText, [&] { return (*Deref(objTimePane.obj).*list.read)(); }); });
}

// The subject's parts, from the names stored with the ids: what the entry refers to, also
// where this save kept a stored id that the pane could not show.
std::string clsInspWrap::ComposedParts(const std::shared_ptr<ol::Item>& item) {
  std::string parts;
  for (const auto& list : kLists) {
    const auto stored = Find(item, list.nameProperty);
    const std::string value = stored ? stored->Value().CStr() : std::string();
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
  // An amount field that holds no number keeps the stored amount; the user is told once.
  bool notANumber = false;
  g([&] {
    auto property = Deref(item)->UserProperties()->Add(Prop::Amount, ol::olNumber);
    const double amount = Deref(objTimePane.obj)->Amount();
    notANumber = std::isnan(amount);
    if (!notANumber) property->SetValue(amount);
  });
  if (notANumber)
    g([&] { platform::win::MsgBox(kAmountNotANumber, platform::win::vbExclamation | platform::win::vbOKOnly, "Quorvel"); });
  // The plain subject: what the window shows, less the parts that this window's last save
  // added, however the user has edited the text in front of them.
  std::string plain;
  g([&] {
    plain = Deref(item)->Subject();
    if (composedParts_.empty()) return;
    const std::string tail = " - " + composedParts_;
    if (plain == composedParts_)
      plain.clear();
    else if (plain.size() > tail.size() && plain.compare(plain.size() - tail.size(), tail.size(), tail) == 0)
      plain.resize(plain.size() - tail.size());
  });
  g([&] { Store(item, Prop::TimeSubject, ol::olText, [&] { return platform::Variant(plain); }); });
  g([&] {
    const std::string parts = ComposedParts(item);
    item->SetSubject(plain.empty() ? parts : plain + (parts.empty() ? "" : " - ") + parts);
    composedParts_ = parts;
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
    g([&] { ShowInPane(list->idProperty, Deref(Find(item, list->idProperty))->Value().CStr()); });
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
