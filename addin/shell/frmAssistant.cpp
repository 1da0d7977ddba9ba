#include "addin/shell/frmAssistant.h"

#include "addin/shell/clsHelp.h"
#include "common/Guard.h"

namespace ui = platform::ui;
using quorvel::Guard;

namespace {

constexpr int16_t kSteps = 4, kLastStep = 3;
constexpr int16_t kCancel = 1, kBack = 2, kNext = 3;  // the members of cmdNav

}  // namespace

frmAssistant::frmAssistant() : form_(ui::CreateForm("frmAssistant")) {
  events_.push_back(form_->OnLoad().Connect([this] { Form_Load(); }));
  for (const auto& button : form_->ControlArray("cmdNav")) {
    const int16_t index = button->Index();
    events_.push_back(button->Click().Connect([this, index] { cmdNav_Click(index); }));
  }
  events_.push_back(form_->ControlByName("cmdHelp")->Click().Connect([this] { cmdHelp_Click(); }));
}

void frmAssistant::Show(int16_t modal) { form_->Show(modal); }

void frmAssistant::ClearSteps() {
  for (int16_t i = 0; i < kSteps; ++i) {
    form_->ControlByName("lblStepIndicator", i)->SetFontBold(false);
    form_->ControlByName("picStep_Main", i)->SetVisible(false);
  }
}

void frmAssistant::ShowStep(int16_t step) {
  // The two introduction entries lie on top of each other: both bold on both pages.
  if (step == 1 || step == 2) {
    form_->ControlByName("lblStepIndicator", 1)->SetFontBold(true);
    form_->ControlByName("lblStepIndicator", 2)->SetFontBold(true);
  } else {
    form_->ControlByName("lblStepIndicator", step)->SetFontBold(true);
  }
  form_->ControlByName("picStep_Main", step)->SetVisible(true);
}

bool frmAssistant::ProcessStep(int16_t step) {
  Guard g("frmAssistant.ProcessStep");
  return g([&] {
    form_->ControlByName("cmdNav", kBack)->SetVisible(step != 0);
    form_->ControlByName("cmdNav", kNext)->SetEnabled(step != kLastStep);
    form_->ControlAs<ui::CommandButton>("cmdNav", kCancel)->SetCaption(step == kLastStep ? "Finish" : "Cancel");
  });
}

void frmAssistant::Form_Load() {
  Guard g("frmAssistant.Form_Load");
  g([&] { form_->ControlAs<ui::Label>("lblStepNum")->SetCaption("Startup"); });
  g([&] { ProcessStep(0); });
  g([&] { ClearSteps(); });
  g([&] { ShowStep(0); });
  step_ = 0;
}

void frmAssistant::cmdNav_Click(int16_t index) {
  Guard g("frmAssistant.cmdNav_Click");
  g([&] {
    ClearSteps();
    if (index == kCancel) form_->Unload();
    if (index == kBack) Nav_Back();
    if (index == kNext) Nav_Next();
  });
}

bool frmAssistant::Nav_Next() {
  Guard g("frmAssistant.Nav_Next");
  return g([&] {
    if (step_ >= kLastStep) return;
    ++step_;
    ShowStep(step_);
    ProcessStep(step_);
  });
}

bool frmAssistant::Nav_Back() {
  Guard g("frmAssistant.Nav_Back");
  return g([&] {
    if (step_ <= 0) return;
    --step_;
    ShowStep(step_);
    ProcessStep(step_);
  });
}

void frmAssistant::cmdHelp_Click() {
  Guard g("frmAssistant.cmdHelp_Click");
  g([&] {
    clsHelp help;
    help.Show(clsHelp::InstalledFile(), "Default");
  });
}
