// The wrapper's rate and rate data windows: a rate lists its data rows in the folder view
// control of its page "Main", whose buttons make, open and delete them; a data row keeps the
// codes and names of its rate, activity and employee and the day it begins.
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
using platform::forms::OutlookViewControl;
using quorvel::Deref;
using quorvel::Guard;
using FormSteps::Property;
using FormSteps::ShowDate;
using FormSteps::StoreChosen;

namespace {

std::shared_ptr<OutlookViewControl> DataView(const std::shared_ptr<platform::forms::Page>& page) {
  return Deref(page)->ControlAs<OutlookViewControl>("ovData");
}

// The rows of one rate: "rate id" equal to the id, as two comparisons of a text literal.
std::string RateRowsFilter(const std::string& id) {
  const std::string quoted = "'" + platform::vb::Replace(id, "'", "''") + "'";
  return "[rate id] <= " + quoted + " and [rate id] >= " + quoted;
}

struct RateDataControls {
  std::shared_ptr<ui::ComboBox> cboRate, cboActivity, cboEmployee;
  std::shared_ptr<ui::DTPicker> dtpBegin;
};

// Page "Main" of the data row's window and its four controls, each looked up in a step.
RateDataControls FindRateDataControls(Guard& g, const std::shared_ptr<ol::Item>& item) {
  RateDataControls c;
  std::shared_ptr<platform::forms::Page> page;
  g([&] { page = FormSteps::Page(item, "Main"); });
  g([&] { c.cboRate = Deref(page)->ControlAs<ui::ComboBox>("cboRate"); });
  g([&] { c.cboActivity = Deref(page)->ControlAs<ui::ComboBox>("cboActivity"); });
  g([&] { c.cboEmployee = Deref(page)->ControlAs<ui::ComboBox>("cboEmployee"); });
  g([&] { c.dtpBegin = Deref(page)->ControlAs<ui::DTPicker>("dtpBegin"); });
  return c;
}

std::string Setting(const char* name) { return modRegistry::GetSetting(platform::win::Hive::CurrentUser, name); }

}  // namespace

// Points the view at the rate's rows: the rate data folder, and the rate's id (a rate without
// one gets it first).
void clsInspWrap::ShowRateRows(Guard& g, const std::shared_ptr<OutlookViewControl>& view) {
  const auto& rate = objRateItem.obj;
  g([&] { Deref(view)->SetFolder("\\" + modCommon::GetDataFolderPath(modCommon::FolderKind::RatesData)); });
  bool hasId = false;
  g([&] { hasId = !Deref(rate)->BillingInformation().empty(); });
  if (!hasId) g([&] { modOutInsp::Item_Write(rate); });
  g([&] { Deref(view)->SetRestriction(RateRowsFilter(Deref(rate)->BillingInformation())); });
}

// ---- Rate ----

void clsInspWrap::objRateItem_Open(bool&) {
  Guard g("clsInspWrap.objRateItem_Open");
  const auto& rate = objRateItem.obj;
  g([&] { modOutInsp::Item_Open(rate, 566, 500); });
  std::shared_ptr<platform::forms::Page> page;
  std::shared_ptr<OutlookViewControl> view;
  g([&] { page = FormSteps::Page(rate, "Main"); });
  g([&] { view = DataView(page); });
  g([&] { SetButton(cmdRateNew, Deref(page)->ControlAs<ui::CommandButton>("cmdNew"), &clsInspWrap::cmdRateNew_Click); });
  g([&] { SetButton(cmdRateEdit, Deref(page)->ControlAs<ui::CommandButton>("cmdEdit"), &clsInspWrap::cmdRateEdit_Click); });
  g([&] {
    SetButton(cmdRateDelete, Deref(page)->ControlAs<ui::CommandButton>("cmdDelete"), &clsInspWrap::cmdRateDelete_Click);
  });
  ShowRateRows(g, view);
  g([&] { Deref(view)->SetView("Rate Data List"); });
}

void clsInspWrap::objRateItem_Write(bool&) {
  Guard g("clsInspWrap.objRateItem_Write");
  g([&] { modOutInsp::Item_Write(objRateItem.obj); });
  // A new rate's first save replaces the id it got when its window opened: the list follows.
  std::shared_ptr<OutlookViewControl> view;
  if (g([&] { view = DataView(FormSteps::Page(objRateItem.obj, "Main")); })) ShowRateRows(g, view);
}

void clsInspWrap::objRateItem_Close(bool&) {
  Guard g("clsInspWrap.objRateItem_Close");
  g([&] { modOutInsp::Item_Close(objRateItem.obj); });
  g([&] { DataView(FormSteps::Page(objRateItem.obj, "Main"))->SetView("Rates"); });
  // No click reaches the wrapper from now on, even when the page could not be reached.
  SetButton(cmdRateNew, nullptr, nullptr);
  SetButton(cmdRateEdit, nullptr, nullptr);
  SetButton(cmdRateDelete, nullptr, nullptr);
}

void clsInspWrap::cmdRateNew_Click() {
  Guard g("clsInspWrap.cmdRateNew_Click");
  const auto& rate = objRateItem.obj;
  bool saved = true;
  g([&] { saved = Deref(rate)->Saved(); });
  // Saved first, so that the row is made for the rate's final id; the save points the view at it.
  if (!saved && !g([&] { Deref(rate)->Save(); })) return RefuseNewRow(g, "rate");
  g([&] { modCommon::NewEntry(modCommon::FolderKind::RatesData, Deref(rate)->BillingInformation()); });
}

void clsInspWrap::cmdRateEdit_Click() {
  Guard g("clsInspWrap.cmdRateEdit_Click");
  g([&] { DataView(FormSteps::Page(objRateItem.obj, "Main"))->Open(); });
}

void clsInspWrap::cmdRateDelete_Click() {
  Guard g("clsInspWrap.cmdRateDelete_Click");
  g([&] { DataView(FormSteps::Page(objRateItem.obj, "Main"))->Delete(); });
}

// ---- Rate data row ----

void clsInspWrap::objRateDataItem_Open(bool&) {
  Guard g("clsInspWrap.objRateDataItem_Open");
  const auto& row = objRateDataItem.obj;
  const RateDataControls c = FindRateDataControls(g, row);
  g([&] { modOutInsp::Item_Open(row, 566, 400); });
  bool isNew = false;
  g([&] { isNew = Deref(row)->EntryID().empty(); });
  if (isNew) {
    // "rate id" came with the row from its rate.
    g([&] { Property(row, Prop::ActivityId)->SetValue(Setting("Default_Activity")); });
    g([&] { Property(row, Prop::EmployeeId)->SetValue(Setting("Default_Employee")); });
    g([&] { ShowDate(c.dtpBegin, platform::vb::Date()); });
  } else {
    g([&] { ShowDate(c.dtpBegin, Property(row, Prop::BeginDate)->Value().CDate()); });
  }
  // Filled after the defaults, so that they are among the rows and chosen.
  g([&] { modOutInsp::Item_LoadList(row, c.cboRate, modCommon::FolderKind::Rates, Prop::RateId); });
  g([&] { modOutInsp::Item_LoadList(row, c.cboActivity, modCommon::FolderKind::Activities, Prop::ActivityId); });
  g([&] { modOutInsp::Item_LoadList(row, c.cboEmployee, modCommon::FolderKind::Employees, Prop::EmployeeId); });
}

void clsInspWrap::objRateDataItem_Write(bool&) {
  Guard g("clsInspWrap.objRateDataItem_Write");
  const auto& row = objRateDataItem.obj;
  const RateDataControls c = FindRateDataControls(g, row);
  g([&] { modOutInsp::Item_Write(row); });
  StoreChosen(g, row, c.cboActivity, Prop::ActivityCode, Prop::ActivityName);
  StoreChosen(g, row, c.cboEmployee, Prop::EmployeeCode, Prop::EmployeeName);
  StoreChosen(g, row, c.cboRate, Prop::RateCode, Prop::RateName);
  g([&] { Property(row, Prop::BeginDate)->SetValue(platform::Variant::Date(FormSteps::PickedDay(c.dtpBegin))); });
}

void clsInspWrap::objRateDataItem_Close(bool&) {
  Guard g("clsInspWrap.objRateDataItem_Close");
  g([&] { modOutInsp::Item_Close(objRateDataItem.obj); });
}
