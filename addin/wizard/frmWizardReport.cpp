// The wizard's window: loading, activation, help and the navigation between the steps.
#include "addin/wizard/frmWizardReport.h"

#include "addin/shell/clsHelp.h"
#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"

namespace {

namespace ui = platform::ui;

constexpr int16_t kLastStep = 8;
constexpr int16_t kFrames = 10;
constexpr int32_t kWizardHelpContext = 10001;

// Handlers that ignore their errors: a failing statement is skipped, nothing is logged.
quorvel::Guard Quiet(const char* procedure) { return quorvel::Guard(procedure, nullptr); }

}  // namespace

frmWizardReport& frmWizardReport::Instance() {
  // Never destroyed: the window may outlive the library's static objects at the process's end.
  static frmWizardReport* instance = new frmWizardReport;
  return *instance;
}

std::shared_ptr<ui::Form> frmWizardReport::Form() {
  if (!form_) {
    form_ = ui::CreateForm("frmWizardReport");
    Connect();
  }
  return form_;
}

void frmWizardReport::Show(const std::shared_ptr<ui::Form>& owner) {
  owner_ = owner;
  if (owner) Form()->Show(ui::vbModal, owner);
  else Form()->Show(ui::vbModal);
}

void frmWizardReport::CloseToReportDialog() {
  auto g = Quiet("frmWizardReport.CloseToReportDialog");
  g([&] { Form()->Unload(); });
  g([&] {
    if (auto owner = owner_.lock()) owner->ControlAs<ui::ComboBox>("cboReport")->SetFocus();
  });
}

template <class Handler>
void frmWizardReport::On(platform::Event<>& event, Handler handler) {
  connections_.push_back(event.Connect(handler));
}

void frmWizardReport::Connect() {
  auto& f = *form_;
  connections_.push_back(f.OnLoad().Connect([this] { Form_Load(); }));
  connections_.push_back(f.OnActivate().Connect([this] { Form_Activate(); }));
  On(f.ControlByName("cmdHelp", 0)->Click(), [this] { cmdHelp_Click(); });
  for (int16_t i = 1; i <= 4; ++i) On(f.ControlByName("cmdNav", i)->Click(), [this, i] { cmdNav_Click(i); });
  // The report list.
  On(f.ControlByName("lstReports")->Click(), [this] { lstReports_Click(); });
  On(f.ControlByName("cmbDelete")->Click(), [this] { cmbDelete_Click(); });
  On(f.ControlByName("cmbMoveUp")->Click(), [this] { cmbMoveUp_Click(); });
  On(f.ControlByName("cmbMoveDown")->Click(), [this] { cmbMoveDown_Click(); });
  On(f.ControlByName("cmbRename")->Click(), [this] { cmbRename_Click(); });
  // Sources and template.
  for (int16_t i = 0; i <= 3; ++i) On(f.ControlByName("chkEstimate", i)->Click(), [this] { chkEstimate_Click(); });
  On(f.ControlByName("btbSelectTemplate")->Click(), [this] { btbSelectTemplate_Click(); });
  // Fields and grouping: buttons ignore their errors, double-clicks log theirs.
  auto quiet = [](const char* name, auto step) {
    return [name, step] {
      quorvel::Guard g(name, nullptr);
      g(step);
    };
  };
  auto logged = [](const char* name, auto step) {
    return [name, step] {
      quorvel::Guard g(name);
      g(step);
    };
  };
  On(f.ControlByName("btnAddField")->Click(),
     quiet("frmWizardReport.btnAddField_Click", [this] { MoveOne("lboxAllFields", "lboxSelectedFields"); }));
  On(f.ControlByName("lboxAllFields")->DblClick(),
     logged("frmWizardReport.lboxAllFields_DblClick", [this] { MoveOne("lboxAllFields", "lboxSelectedFields"); }));
  On(f.ControlByName("btnAddAllField")->Click(),
     quiet("frmWizardReport.btnAddAllField_Click", [this] { MoveAll("lboxAllFields", "lboxSelectedFields"); }));
  On(f.ControlByName("btnRemField")->Click(),
     quiet("frmWizardReport.btnRemField_Click", [this] { RemoveFieldAndRebuild(); }));
  On(f.ControlByName("lboxSelectedFields")->DblClick(),
     logged("frmWizardReport.lboxSelectedFields_DblClick", [this] { RemoveFieldAndRebuild(); }));
  On(f.ControlByName("btnRemAllField")->Click(), quiet("frmWizardReport.btnRemAllField_Click", [this] { ResetFields(); }));
  On(f.ControlByName("btnGroupAddField")->Click(), quiet("frmWizardReport.btnGroupAddField_Click", [this] {
       MoveOne("lboxAllGroupingFields", "lboxGroupingFields");
     }));
  On(f.ControlByName("lboxAllGroupingFields")->DblClick(), logged("frmWizardReport.lboxAllGroupingFields_DblClick", [this] {
       MoveOne("lboxAllGroupingFields", "lboxGroupingFields");
     }));
  On(f.ControlByName("btnGroupAddAllField")->Click(), quiet("frmWizardReport.btnGroupAddAllField_Click", [this] {
       MoveAll("lboxAllGroupingFields", "lboxGroupingFields");
     }));
  On(f.ControlByName("btnGroupRemField")->Click(), quiet("frmWizardReport.btnGroupRemField_Click", [this] {
       MoveOne("lboxGroupingFields", "lboxAllGroupingFields");
     }));
  On(f.ControlByName("lboxGroupingFields")->DblClick(), logged("frmWizardReport.lboxGroupingFields_DblClick", [this] {
       MoveOne("lboxGroupingFields", "lboxAllGroupingFields");
     }));
  On(f.ControlByName("btnGroupRemAllField")->Click(),
     quiet("frmWizardReport.btnGroupRemAllField_Click", [this] { ResetGrouping(); }));
  // Sorting and totals chains.
  for (int16_t n = 1; n <= 4; ++n)
    On(f.ControlByName("btnSorting" + std::to_string(n))->Click(), [this, n] { btnSorting_Click(n); });
  for (int16_t n = 1; n <= 3; ++n) {
    On(f.ControlByName("cboxSorting" + std::to_string(n))->Click(), [this, n] { cboxSorting_Click(n); });
    On(f.ControlByName("cboxTotals" + std::to_string(n))->Click(), [this, n] { cboxTotals_Click(n); });
  }
  // Conditions.
  auto values = f.ControlAs<ui::ListBox>("lboxCondition");
  On(values->GotFocus(), [this] { ValueCheckInProgress = true; });
  On(values->LostFocus(), [this] { ValueCheckInProgress = false; });
  connections_.push_back(values->ItemCheck().Connect([this](int16_t i) { lboxCondition_ItemCheck(i); }));
  auto fields = f.ControlAs<ui::ListBox>("lboxConditionFields");
  connections_.push_back(fields->ItemCheck().Connect([this](int16_t i) { lboxConditionFields_ItemCheck(i); }));
  On(fields->Click(), [this] { lboxConditionFields_Click(); });
}

void frmWizardReport::Form_Load() {
  auto g = Quiet("frmWizardReport.Form_Load");
  CurrentStep = 0;
  g([] { modWizReport::ClearFields(); });
  g([&] { UpdateWizListReports(); });
  g([] { modWizReport::LoadFields(); });
  modWizReport::Tables().reloadFields = true;
}

void frmWizardReport::Form_Activate() {
  auto g = Quiet("frmWizardReport.Form_Activate");
  g([&] { ProcessStep(0, "F"); });
  g([&] { Ctl<ui::Frame>("frameWizard", 0)->SetVisible(true); });
  g([&] { Ctl<ui::CommandButton>("cmdNav", 2)->SetEnabled(false); });
}

void frmWizardReport::cmdHelp_Click() {
  auto g = Quiet("frmWizardReport.cmdHelp_Click");
  g([] {
    clsHelp help;
    help.Show(clsHelp::InstalledFile(), "Default", kWizardHelpContext);
  });
}

void frmWizardReport::cmdNav_Click(int16_t index) {
  auto g = Quiet("frmWizardReport.cmdNav_Click");
  if (index == 3) {
    bool passed = false;
    g([&] { passed = modWizReport::blnTestCondition(CurrentStep); });
    if (!passed) return;
  }
  for (int16_t i = 0; i <= kLastStep; ++i) g([&] { Ctl<ui::Label>("lblStepIndicator", i)->SetFontBold(false); });
  for (int16_t i = 0; i < kFrames; ++i) g([&] { Ctl<ui::Frame>("frameWizard", i)->SetVisible(false); });
  switch (index) {
    case 1: g([&] { CloseToReportDialog(); }); break;
    case 2: g([&] { PrevStep(); }); break;
    case 3: g([&] { NextStep(); }); break;
    case 4: g([] { modWizReport::Finish(); }); break;
  }
}

bool frmWizardReport::IsCross() { return Ctl<ui::OptionButton>("rbtnCross")->Value(); }

bool frmWizardReport::NextStep() {
  auto g = Quiet("frmWizardReport.NextStep");
  if (CurrentStep > kLastStep) return true;
  bool cross = false;
  g([&] { cross = IsCross(); });
  CurrentStep += (!cross && CurrentStep == 2) ? 2 : 1;
  ShowStep();
  g([&] { ProcessStep(CurrentStep, "F"); });
  return true;
}

bool frmWizardReport::PrevStep() {
  auto g = Quiet("frmWizardReport.PrevStep");
  if (CurrentStep <= 0) return true;
  bool cross = false;
  g([&] { cross = IsCross(); });
  CurrentStep -= (!cross && CurrentStep == 4) ? 2 : 1;
  ShowStep();
  g([&] { ProcessStep(CurrentStep, "B"); });
  return true;
}

// Shows the frame of the current step and bolds its label.
void frmWizardReport::ShowStep() {
  auto g = Quiet("frmWizardReport.ShowStep");
  g([&] {
    const int16_t frame = (IsCross() && CurrentStep == 6) ? 9 : CurrentStep;
    Ctl<ui::Frame>("frameWizard", frame)->SetVisible(true);
  });
  g([&] { Ctl<ui::Label>("lblStepIndicator", CurrentStep == 3 ? 2 : CurrentStep)->SetFontBold(true); });
}

void frmWizardReport::SetNavigation(int16_t step) {
  quorvel::Guard g("frmWizardReport.ProcessStep");
  g([&] { Ctl<ui::CommandButton>("cmdNav", 2)->SetEnabled(step != 0); });
  g([&] { Ctl<ui::CommandButton>("cmdNav", 3)->SetEnabled(step != kLastStep); });
  g([&] { Ctl<ui::CommandButton>("cmdNav", 4)->SetEnabled(step == kLastStep); });
}
