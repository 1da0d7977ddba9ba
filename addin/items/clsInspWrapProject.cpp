// The wrapper's project and project type windows: sizes, ids when saved, the rate and type
// lists, the begin and due dates, the completion date.
#include "addin/items/FormSteps.h"
#include "addin/items/ItemSchema.h"
#include "addin/items/clsInspWrap.h"
#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modRegistry.h"
#include "platform/Forms.h"
#include "platform/OleDate.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

namespace ol = platform::outlook;
namespace ui = platform::ui;
namespace Prop = ItemSchema::Prop;
using quorvel::Deref;
using quorvel::Guard;
using FormSteps::Property;
using FormSteps::ShowDate;
using FormSteps::StoreChosen;

namespace {

// Outlook's "None" date of a date property.
constexpr double kNoneDate = 949998.0;

struct ProjectControls {
  std::shared_ptr<ui::ComboBox> cboRate, cboType;
  std::shared_ptr<ui::DTPicker> dtpBegin, dtpDueDate;
};

// Page "Main" of the project's window and its four controls, each looked up in a step.
ProjectControls FindControls(Guard& g, const std::shared_ptr<ol::Item>& item) {
  ProjectControls c;
  std::shared_ptr<platform::forms::Page> page;
  g([&] { page = FormSteps::Page(item, "Main"); });
  g([&] { c.cboRate = Deref(page)->ControlAs<ui::ComboBox>("cboRate"); });
  g([&] { c.cboType = Deref(page)->ControlAs<ui::ComboBox>("cboType"); });
  g([&] { c.dtpBegin = Deref(page)->ControlAs<ui::DTPicker>("dtpBegin"); });
  g([&] { c.dtpDueDate = Deref(page)->ControlAs<ui::DTPicker>("dtpDueDate"); });
  return c;
}

// The same day of the next month (January of the next year after December); the month's last
// day when it has fewer days.
double SameDayNextMonth(double today) {
  const int year = platform::ole::Year(today), month = platform::ole::Month(today), day = platform::ole::Day(today);
  const int nextYear = month == 12 ? year + 1 : year, nextMonth = month == 12 ? 1 : month + 1;
  const int lastDay = platform::ole::Day(platform::ole::DateSerial(nextYear, nextMonth + 1, 0));
  return platform::ole::DateSerial(nextYear, nextMonth, std::min(day, lastDay));
}

}  // namespace

void clsInspWrap::objProjectItem_Open(bool&) {
  Guard g("clsInspWrap.objProjectItem_Open");
  const auto& item = objProjectItem.obj;
  const ProjectControls c = FindControls(g, item);
  g([&] { modOutInsp::Item_Open(item, 700, 495); });
  bool isNew = false;
  g([&] { isNew = Deref(item)->EntryID().empty(); });
  if (isNew) {
    g([&] { Property(item, Prop::RateId)->SetValue(modRegistry::GetSetting(platform::win::Hive::CurrentUser, "Default_Rate")); });
    g([&] { ShowDate(c.dtpBegin, platform::vb::Date()); });
    g([&] { ShowDate(c.dtpDueDate, SameDayNextMonth(platform::vb::Date())); });
  } else {
    g([&] { ShowDate(c.dtpBegin, Property(item, Prop::AssignedDate)->Value().CDate()); });
    g([&] { ShowDate(c.dtpDueDate, Property(item, Prop::DueProjectDate)->Value().CDate()); });
  }
  g([&] { modOutInsp::Item_LoadList(item, c.cboRate, modCommon::FolderKind::Rates, Prop::RateId); });
  g([&] { modOutInsp::Item_LoadList(item, c.cboType, modCommon::FolderKind::ProjectTypes, Prop::TypeId); });
}

void clsInspWrap::objProjectItem_Write(bool&) {
  Guard g("clsInspWrap.objProjectItem_Write");
  const auto& item = objProjectItem.obj;
  const ProjectControls c = FindControls(g, item);
  g([&] { modOutInsp::Item_Write(item); });
  StoreChosen(g, item, c.cboRate, Prop::RateCode, Prop::RateName);
  StoreChosen(g, item, c.cboType, Prop::TypeCode, Prop::TypeName);
  g([&] {
    Property(item, Prop::AssignedDate)->SetValue(platform::Variant::Date(FormSteps::PickedDay(c.dtpBegin)));
  });
  g([&] {
    Property(item, Prop::DueProjectDate)
        ->SetValue(platform::Variant::Date(FormSteps::PickedDay(c.dtpDueDate)));
  });
}

void clsInspWrap::objProjectItem_CustomPropertyChange(const std::string& Name) {
  if (Name != Prop::CompletedIndicator) return;
  Guard g("clsInspWrap.objProjectItem_CustomPropertyChange");
  const auto& item = objProjectItem.obj;
  g([&] {
    const platform::Variant done = Property(item, Prop::CompletedIndicator)->Value();
    const bool completed = done.Type() == platform::VarType::Boolean && done.CBool();
    Property(item, Prop::CompletedDate)->SetValue(platform::Variant::Date(completed ? platform::vb::Date() : kNoneDate));
  });
}

void clsInspWrap::objProjectItem_Close(bool&) {
  Guard g("clsInspWrap.objProjectItem_Close");
  g([&] { modOutInsp::Item_Close(objProjectItem.obj); });
}

void clsInspWrap::objProjectTypeItem_Open(bool&) {
  Guard g("clsInspWrap.objProjectTypeItem_Open");
  g([&] { modOutInsp::Item_Open(objProjectTypeItem.obj, 400, 150); });
}

void clsInspWrap::objProjectTypeItem_Write(bool&) {
  Guard g("clsInspWrap.objProjectTypeItem_Write");
  g([&] { modOutInsp::Item_Write(objProjectTypeItem.obj); });
}

void clsInspWrap::objProjectTypeItem_Close(bool&) {
  Guard g("clsInspWrap.objProjectTypeItem_Close");
  g([&] { modOutInsp::Item_Close(objProjectTypeItem.obj); });
}
