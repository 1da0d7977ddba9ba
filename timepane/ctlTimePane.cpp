#include "timepane/ctlTimePane.h"

#include <limits>

#include "common/Guard.h"
#include "platform/Com.h"
#include "platform/Variant.h"
#include "timepane/clsOptions.h"
#include "timepane/modLogs.h"
#include "timepane/modMain.h"

namespace Panoril {

namespace ol = platform::outlook;
namespace ui = platform::ui;

struct ctlTimePane::List {
  int32_t kind;
  const char* name;  // "Project": the property is name + "ID", the list "cbo" + name
  std::shared_ptr<ui::ComboBox> ctlTimePane::*combo;
  bool (::clsOptions::*addOption)() const;
  platform::Event<> __ctlTimePane::*request;
};

const ctlTimePane::List ctlTimePane::kLists[4] = {
    {0, "Project", &ctlTimePane::cboProject_, &::clsOptions::TimeAddProject, &__ctlTimePane::AddNewProject},
    {1, "Activity", &ctlTimePane::cboActivity_, &::clsOptions::TimeAddActivity, &__ctlTimePane::AddNewActivity},
    {2, "Employee", &ctlTimePane::cboEmployee_, &::clsOptions::TimeAddEmployee, &__ctlTimePane::AddNewEmployee},
    {4, "Rate", &ctlTimePane::cboRate_, &::clsOptions::TimeAddRate, &__ctlTimePane::AddNewRate},
};

namespace {

quorvel::Guard Guarded(const std::string& text) { return quorvel::Guard(text, &Panoril::modLogs::LogError); }

}  // namespace

// ---- Lifecycle ----

std::shared_ptr<ctlTimePane> ctlTimePane::Create() {
  auto control = std::make_shared<ctlTimePane>();
  control->UserControl_Initialize();
  return control;
}

ctlTimePane::~ctlTimePane() { UserControl_Terminate(); }

void ctlTimePane::UserControl_Initialize() {
  userControl_ = ui::CreateUserControl("ctlTimePane");
  cboProject_ = userControl_->ControlAs<ui::ComboBox>("cboProject");
  cboActivity_ = userControl_->ControlAs<ui::ComboBox>("cboActivity");
  cboEmployee_ = userControl_->ControlAs<ui::ComboBox>("cboEmployee");
  cboRate_ = userControl_->ControlAs<ui::ComboBox>("cboRate");
  chkBillable_ = userControl_->ControlAs<ui::CheckBox>("chkBillable");
  txtAmount_ = userControl_->ControlAs<ui::TextBox>("txtAmount");
  lblAmount_ = userControl_->ControlAs<ui::Label>("lblAmount");
  Bind();
  auto g = Guarded("ctlTimePane.UserControl_Initialize");
  g.Step(20, [] { modMain::PaneOutlookApp = platform::CreateObjectAs<ol::Application>("Outlook.Application"); });
}

void ctlTimePane::UserControl_Terminate() noexcept {
  auto g = Guarded("ctlTimePane.UserControl_Terminate");
  // Released even while other panes live; the folder lookup obtains it again when needed.
  g.Step(20, [] { modMain::PaneOutlookApp.reset(); });
}

void ctlTimePane::Bind() {
  std::weak_ptr<ctlTimePane> weak = weak_from_this();
  const auto on = [weak](const List& list) {
    return [weak, &list] {
      if (auto self = weak.lock()) list.kind == 4 ? self->cboRate_Click() : self->cboList_Click(list);
    };
  };
  projectClick_ = cboProject_->Click().Connect(on(kLists[0]));
  activityClick_ = cboActivity_->Click().Connect(on(kLists[1]));
  employeeClick_ = cboEmployee_->Click().Connect(on(kLists[2]));
  rateClick_ = cboRate_->Click().Connect(on(kLists[3]));
}

const ctlTimePane::List& ctlTimePane::ListOf(int32_t kind) const {
  for (const auto& l : kLists)
    if (l.kind == kind) return l;
  return kLists[0];
}

// ---- The id properties ----

std::string ctlTimePane::ReadText(const List& list, const std::string& procedure) {
  auto g = Guarded(procedure);
  std::string text;
  g.Step(20, [&] { text = (this->*list.combo)->Text(); });
  return text;
}

void ctlTimePane::WriteId(const List& list, const std::string& procedure, const std::string& value) {
  auto g = Guarded(procedure);
  g.Step(20, [&] {
    const auto& combo = this->*list.combo;
    modMain::LoadReference(list.kind, combo, value);
    // Choosing no row on the refilled (empty-chosen) list raises no Click; its choice handling
    // runs all the same, as it does for a chosen row.
    if (combo->ListIndex() < 0) list.kind == 4 ? cboRate_Click() : cboList_Click(list);
  });
}

std::string ctlTimePane::ProjectID() { return ReadText(ListOf(0), "ctlTimePane.Get.ProjectID"); }
void ctlTimePane::SetProjectID(const std::string& v) { WriteId(ListOf(0), "ctlTimePane.Let.ProjectID", v); }
std::string ctlTimePane::ActivityID() { return ReadText(ListOf(1), "ctlTimePane.Get.ActivityID"); }
void ctlTimePane::SetActivityID(const std::string& v) { WriteId(ListOf(1), "ctlTimePane.Let.ActivityID", v); }
std::string ctlTimePane::EmployeeID() { return ReadText(ListOf(2), "ctlTimePane.Get.EmployeeID"); }
void ctlTimePane::SetEmployeeID(const std::string& v) { WriteId(ListOf(2), "ctlTimePane.Let.EmployeeID", v); }
void ctlTimePane::SetRateID(const std::string& v) { WriteId(ListOf(4), "ctlTimePane.Let.RateID", v); }

std::string ctlTimePane::RateID() {
  auto g = Guarded("ctlTimePane.Get.RateID");
  // The two fixed rows read as their fixed texts, whatever the localized display.
  bool first = false, second = false;
  std::string text;
  g.Step(20, [&] { first = cboRate_->ListIndex() == 0; });
  if (first) {
    g.Step(30, [&] { text = modMain::ByProject; });
    return text;
  }
  g.Step(40, [&] { second = cboRate_->ListIndex() == 1; });
  if (second) {
    g.Step(50, [&] { text = modMain::FixedAmount; });
    return text;
  }
  g.Step(70, [&] { text = cboRate_->Text(); });
  return text;
}

// ---- Amount and billable ----

double ctlTimePane::Amount() {
  auto g = Guarded("ctlTimePane.Get.Amount");
  bool empty = false;
  double amount = 0;
  g.Step(20, [&] { empty = txtAmount_->Text().empty(); });
  if (empty) {
    g.Step(30, [&] { amount = 0; });
    return amount;
  }
  // A number in the user's locale; a text that is not one (or lies beyond a Double's range)
  // reads as NaN with a log line, so that the entry's save keeps the stored amount.
  if (!g.Step(50, [&] { amount = platform::Variant(txtAmount_->Text()).CDbl(); }))
    amount = std::numeric_limits<double>::quiet_NaN();
  return amount;
}

void ctlTimePane::SetAmount(double value) {
  auto g = Guarded("ctlTimePane.Let.Amount");
  g.Step(20, [&] { txtAmount_->SetText(platform::Variant(value).CStr()); });
}

bool ctlTimePane::Billable() {
  auto g = Guarded("ctlTimePane.Get.Billable");
  bool checked = false;
  g.Step(20, [&] { checked = chkBillable_->Value() == ui::vbChecked; });
  return checked;
}

void ctlTimePane::SetBillable(bool value) {
  auto g = Guarded("ctlTimePane.Let.Billable");
  g.Step(20, [&] { chkBillable_->SetValue(value ? ui::vbChecked : ui::vbUnchecked); });
}

// ---- The add rows ----

bool ctlTimePane::StandsOnAddRow(const List& list) {
  const auto& combo = this->*list.combo;
  return combo->ListCount() == combo->ListIndex() + 1 && (*AppOptions().*list.addOption)();
}

bool ctlTimePane::ReadIsNew(const List& list, const std::string& procedure) {
  auto g = Guarded(procedure);
  bool onAddRow = false, result = false;
  g.Step(20, [&] { onAddRow = StandsOnAddRow(list); });
  if (onAddRow)
    g.Step(30, [&] { result = true; });
  else
    g.Step(50, [&] { result = false; });
  return result;
}

bool ctlTimePane::IsNewProject() { return ReadIsNew(ListOf(0), "ctlTimePane.Get.IsNewProject"); }
bool ctlTimePane::IsNewActivity() { return ReadIsNew(ListOf(1), "ctlTimePane.Get.IsNewActivity"); }
bool ctlTimePane::IsNewEmployee() { return ReadIsNew(ListOf(2), "ctlTimePane.Get.IsNewEmployee"); }
bool ctlTimePane::IsNewRate() { return ReadIsNew(ListOf(4), "ctlTimePane.Get.IsNewRate"); }

// ---- Choice handling ----

void ctlTimePane::cboList_Click(const List& list) {
  auto g = Guarded(std::string("ctlTimePane.cbo") + list.name + "_Click");
  bool onAddRow = false;
  g.Step(20, [&] { onAddRow = StandsOnAddRow(list); });
  if (onAddRow) g.Step(30, [&] { (this->*list.request).Fire(); });
}

void ctlTimePane::cboRate_Click() {
  auto g = Guarded("ctlTimePane.cboRate_Click");
  bool onAddRow = false, fixedAmount = false;
  g.Step(20, [&] { onAddRow = StandsOnAddRow(ListOf(4)); });
  if (onAddRow) {
    // The amount field stays as it was.
    g.Step(30, [&] { AddNewRate.Fire(); });
    return;
  }
  g.Step(40, [&] { fixedAmount = cboRate_->ListIndex() == 1; });
  if (fixedAmount) {
    g.Step(50, [&] { lblAmount_->SetVisible(true); });
    g.Step(60, [&] { txtAmount_->SetVisible(true); });
  } else {
    g.Step(80, [&] { lblAmount_->SetVisible(false); });
    g.Step(90, [&] { txtAmount_->SetVisible(false); });
  }
}

}  // namespace Panoril
