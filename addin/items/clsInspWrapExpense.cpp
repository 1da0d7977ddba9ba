// The wrapper's expense and expense type data windows: both show a project, an employee and an
// expense type list on page "Main" and a date; an expense also asks for new reference items
// through its lists' add rows and estimates its amount from its type's cost per unit.
#include "addin/items/FormSteps.h"
#include "addin/items/ItemSchema.h"
#include "addin/items/clsInspWrap.h"
#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modRegistry.h"
#include "platform/Vb.h"

namespace ol = platform::outlook;
namespace ui = platform::ui;
namespace Prop = ItemSchema::Prop;
namespace Kind = modCommon::FolderKind;
using FormSteps::Property;
using quorvel::Deref;
using quorvel::Guard;

namespace {

struct EntryControls {
  std::shared_ptr<ui::ComboBox> cboProject, cboEmployee, cboExpenseType;
  std::shared_ptr<ui::DTPicker> picker;
};

// Page "Main" with the three lists and the date picker, each looked up in a step.
EntryControls FindControls(Guard& g, const std::shared_ptr<ol::Item>& item, const char* picker) {
  EntryControls c;
  std::shared_ptr<platform::forms::Page> page;
  g([&] { page = FormSteps::Page(item, "Main"); });
  g([&] { c.cboProject = Deref(page)->ControlAs<ui::ComboBox>("cboProject"); });
  g([&] { c.cboEmployee = Deref(page)->ControlAs<ui::ComboBox>("cboEmployee"); });
  g([&] { c.cboExpenseType = Deref(page)->ControlAs<ui::ComboBox>("cboExpenseType"); });
  g([&] { c.picker = Deref(page)->ControlAs<ui::DTPicker>(picker); });
  return c;
}

std::string Setting(const char* name) { return modRegistry::GetSetting(platform::win::Hive::CurrentUser, name); }

// The three lists, filled in the order of the windows: projects, employees, expense types.
void LoadLists(Guard& g, const std::shared_ptr<ol::Item>& item, const EntryControls& c) {
  g([&] { modOutInsp::Item_LoadList(item, c.cboProject, Kind::Projects, Prop::ProjectId); });
  g([&] { modOutInsp::Item_LoadList(item, c.cboEmployee, Kind::Employees, Prop::EmployeeId); });
  g([&] { modOutInsp::Item_LoadList(item, c.cboExpenseType, Kind::ExpenseTypes, Prop::ExpenseTypeId); });
}

std::string Text(const std::shared_ptr<ol::Item>& item, const char* name) { return Property(item, name)->Value().CStr(); }

// An add row chosen in a list: the entry waits with "AddNew" while a new item of the kind is
// made in a window of its own.
void RequestNew(Guard& g, const std::shared_ptr<ol::Item>& item, const char* property, int32_t kind) {
  g([&] { Property(item, property)->SetValue(ItemSchema::AddNew); });
  g([&] { modCommon::NewEntry(kind, ""); });
}

// A new expense type chosen: its unit; its add row: a request for a new expense type.
void ExpenseTypeChanged(Guard& g, const std::shared_ptr<ol::Item>& item) {
  std::shared_ptr<ui::ComboBox> list;
  g([&] { list = FormSteps::Page(item, "Main")->ControlAs<ui::ComboBox>("cboExpenseType"); });
  int32_t row = -1;
  if (!g([&] { row = Deref(list)->ListIndex(); })) return;
  if (row == -1) {
    g([&] { Property(item, Prop::UnitName)->SetValue(""); });
    return;
  }
  std::string id;
  g([&] { id = Text(item, Prop::ExpenseTypeId); });
  if (id == ItemSchema::AddNewExpenseType) {
    RequestNew(g, item, Prop::ExpenseTypeId, Kind::ExpenseTypes);
    return;
  }
  g([&] { Property(item, Prop::UnitName)->SetValue(list->List(row, 3)); });
}

// A changed quantity of an expense whose type estimates costs: the amount is the cost per
// unit on the expense's date for its project and employee, times the quantity.
void Estimate(Guard& g, const std::shared_ptr<ol::Item>& item) {
  std::shared_ptr<platform::forms::Page> page;
  if (!g([&] { page = FormSteps::Page(item, "Main"); })) return;
  std::shared_ptr<ui::DTPicker> picker;
  std::shared_ptr<ui::ComboBox> types;
  g([&] { picker = page->ControlAs<ui::DTPicker>("dtpDate"); });
  g([&] { types = page->ControlAs<ui::ComboBox>("cboExpenseType"); });
  g([&] {
    const int32_t row = Deref(types)->ListIndex();
    if (row == -1 || types->List(row, 4).empty()) return;
    const double cost = modOutInsp::GetCostPerUnit(Deref(picker)->Value(), Text(item, Prop::ExpenseTypeId),
                                                   Text(item, Prop::ProjectId), Text(item, Prop::EmployeeId));
    // An amount beyond a Double's range raises Overflow: logged, and the amount stays.
    Property(item, Prop::ExpenseAmount)
        ->SetValue(platform::vb::Mul(cost, Property(item, Prop::ExpenseQuantity)->Value().CDbl()));
  });
}

}  // namespace

void clsInspWrap::objExpenseItem_Open(bool&) {
  Guard g("clsInspWrap.objExpenseItem_Open");
  const auto& item = objExpenseItem.obj;
  const EntryControls c = FindControls(g, item, "dtpDate");
  g([&] { modOutInsp::Item_Open(item, 700, 495); });
  bool isNew = false;
  g([&] { isNew = Deref(item)->EntryID().empty(); });
  if (isNew) {
    g([&] { Property(item, Prop::ProjectId)->SetValue(Setting("Default_Project")); });
    g([&] { Property(item, Prop::EmployeeId)->SetValue(Setting("Default_Employee")); });
    g([&] { Property(item, Prop::ExpenseTypeId)->SetValue(Setting("Default_ExpenseType")); });
    g([&] { FormSteps::ShowDate(c.picker, platform::vb::Date()); });
  } else {
    g([&] { FormSteps::ShowDate(c.picker, Property(item, Prop::ExpenseDate)->Value().CDate()); });
  }
  LoadLists(g, item, c);
}

void clsInspWrap::objExpenseItem_Write(bool&) {
  Guard g("clsInspWrap.objExpenseItem_Write");
  const auto& item = objExpenseItem.obj;
  const EntryControls c = FindControls(g, item, "dtpDate");
  g([&] { modOutInsp::Item_Write(item); });
  FormSteps::StoreChosen(g, item, c.cboProject, Prop::ProjectCode, Prop::ProjectName);
  FormSteps::StoreChosen(g, item, c.cboEmployee, Prop::EmployeeCode, Prop::EmployeeName);
  g([&] {
    const int32_t row = Deref(c.cboExpenseType)->ListIndex();
    const auto cell = [&](int32_t column) { return row > -1 ? c.cboExpenseType->List(row, column) : std::string(); };
    Property(item, Prop::ExpenseTypeCode)->SetValue(cell(2));
    Property(item, Prop::ExpenseTypeName)->SetValue(cell(1));
    Property(item, Prop::UnitName)->SetValue(cell(3));
  });
  g([&] { Property(item, Prop::ExpenseDate)->SetValue(platform::Variant::Date(FormSteps::PickedDay(c.picker))); });
}

void clsInspWrap::objExpenseItem_CustomPropertyChange(const std::string& Name) {
  Guard g("clsInspWrap.objExpenseItem_CustomPropertyChange");
  const auto& item = objExpenseItem.obj;
  if (Name == Prop::ExpenseTypeId) {
    ExpenseTypeChanged(g, item);
  } else if (Name == Prop::EmployeeId || Name == Prop::ProjectId) {
    const bool employee = Name == Prop::EmployeeId;
    std::string id;
    g([&] { id = Text(item, Name.c_str()); });
    if (id == (employee ? ItemSchema::AddNewEmployee : ItemSchema::AddNewProject))
      RequestNew(g, item, Name.c_str(), employee ? Kind::Employees : Kind::Projects);
  } else if (Name == Prop::ExpenseQuantity) {
    // Only the quantity re-estimates: a changed type, project or employee waits for it.
    Estimate(g, item);
  }
}

void clsInspWrap::objExpenseItem_Close(bool&) {
  Guard g("clsInspWrap.objExpenseItem_Close");
  g([&] { modOutInsp::Item_Close(objExpenseItem.obj); });
}

void clsInspWrap::objExpenseTypeDataItem_Open(bool&) {
  Guard g("clsInspWrap.objExpenseTypeDataItem_Open");
  const auto& item = objExpenseTypeDataItem.obj;
  const EntryControls c = FindControls(g, item, "dtpBegin");
  g([&] { modOutInsp::Item_Open(item, 566, 400); });
  // A row never saved is new (it has its expense type's id from the window that made it). A
  // saved row without an id of its own keeps its stored day, project and employee.
  bool isNew = false;
  g([&] { isNew = Deref(item)->EntryID().empty(); });
  if (isNew) {
    g([&] { Property(item, Prop::ProjectId)->SetValue(Setting("Default_Project")); });
    g([&] { Property(item, Prop::EmployeeId)->SetValue(Setting("Default_Employee")); });
    g([&] { FormSteps::ShowDate(c.picker, platform::vb::Date()); });
  } else {
    g([&] { FormSteps::ShowDate(c.picker, Property(item, Prop::BeginDate)->Value().CDate()); });
  }
  LoadLists(g, item, c);
}

void clsInspWrap::objExpenseTypeDataItem_Write(bool&) {
  Guard g("clsInspWrap.objExpenseTypeDataItem_Write");
  const auto& item = objExpenseTypeDataItem.obj;
  const EntryControls c = FindControls(g, item, "dtpBegin");
  g([&] { modOutInsp::Item_Write(item); });
  FormSteps::StoreChosen(g, item, c.cboExpenseType, Prop::ExpenseTypeCode, Prop::ExpenseTypeName);
  FormSteps::StoreChosen(g, item, c.cboProject, Prop::ProjectCode, Prop::ProjectName);
  FormSteps::StoreChosen(g, item, c.cboEmployee, Prop::EmployeeCode, Prop::EmployeeName);
  double day = 0;
  if (!g([&] { day = FormSteps::PickedDay(c.picker); })) return;
  // The cost lookup finds the latest row by End, so End keeps the begin date too.
  g([&] { Property(item, Prop::BeginDate)->SetValue(platform::Variant::Date(day)); });
  g([&] { Deref(item)->SetEnd(day); });
}

void clsInspWrap::objExpenseTypeDataItem_Close(bool&) {
  Guard g("clsInspWrap.objExpenseTypeDataItem_Close");
  g([&] { modOutInsp::Item_Close(objExpenseTypeDataItem.obj); });
}
