#include "addin/shell/frmOptions.h"

#include "addin/datafile/modTools.h"
#include "addin/shell/modOptions.h"
#include "addin/shell/modStartup.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modRegistry.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace ui = platform::ui;
namespace win = platform::win;
using quorvel::Deref;
using quorvel::Guard;

namespace {

constexpr const char* kTitle = "Quorvel";
// The duration presets of the duration box, in their order.
constexpr const char* kDurations =
    "0 minutes;5 minutes;10 minutes;15 minutes;30 minutes;1 hour;2 hours;3 hours;4 hours;5 hours;"
    "6 hours;7 hours;8 hours;9 hours;10 hours;11 hours;0.5 days;1 day;2 days";
// The five default lists with their folder kinds, in the order they are loaded and applied.
struct DefaultList {
  const char* box;
  int32_t kind;
};
constexpr DefaultList kDefaultLists[] = {
    {"cboProject", 0}, {"cboActivity", 1}, {"cboEmployee", 2}, {"cboExpenseType", 3}, {"cboRate", 4}};
// The six boxes whose Change and Click enable Apply.
constexpr const char* kBoxes[] = {"cboProject", "cboEmployee", "cboActivity", "cboExpenseType", "cboRate", "cboDuration"};

std::string Setting(const char* name) { return modRegistry::GetSetting(win::Hive::CurrentUser, name); }
void SaveSetting(const char* name, const std::string& text) {
  modRegistry::SaveSetting(win::Hive::CurrentUser, name, text);
}

}  // namespace

frmOptions::frmOptions() : form_(ui::CreateForm("frmOptions")) { ConnectEvents(); }

void frmOptions::ConnectEvents() {
  auto on = [this](platform::Event<>& event, void (frmOptions::*handler)()) {
    events_.push_back(event.Connect([this, handler] { (this->*handler)(); }));
  };
  on(form_->OnLoad(), &frmOptions::Form_Load);
  on(Ctl<ui::TabStrip>("tabOptions")->Click(), &frmOptions::tabOptions_Click);
  on(Ctl<ui::CommandButton>("cmbOk")->Click(), &frmOptions::cmbOk_Click);
  on(Ctl<ui::CommandButton>("cmbApply")->Click(), &frmOptions::cmbApply_Click);
  on(Ctl<ui::CommandButton>("cmbCancel")->Click(), &frmOptions::cmbCancel_Click);
  on(Ctl<ui::CheckBox>("chkBillable")->Click(), &frmOptions::chkBillable_Click);
  on(Box("cboDuration")->LostFocus(), &frmOptions::cboDuration_LostFocus);
  on(Ctl<ui::CommandButton>("cmdClear")->Click(), &frmOptions::cmdClear_Click);
  on(Ctl<ui::CommandButton>("cmdDemo")->Click(), &frmOptions::cmdDemo_Click);
  on(Ctl<ui::CommandButton>("cmbAdd")->Click(), &frmOptions::cmbAdd_Click);
  on(Ctl<ui::CommandButton>("cmbModify")->Click(), &frmOptions::cmbModify_Click);
  on(Ctl<ui::CommandButton>("cmbDelete")->Click(), &frmOptions::cmbDelete_Click);
  on(Folders()->DblClick(), &frmOptions::lvwFolders_DblClick);
  events_.push_back(Folders()->ItemClick().Connect(
      [this](std::shared_ptr<ui::ListItem> row) { lvwFolders_ItemClick(row); }));
  // Every change of a box enables Apply, and does nothing else.
  for (const char* name : kBoxes) {
    auto box = Box(name);
    const std::string change = std::string("frmOptions.") + name + "_Change";
    const std::string click = std::string("frmOptions.") + name + "_Click";
    events_.push_back(box->Change().Connect([this, change] {
      Guard g(change);
      g([&] { EnableApply(); });
    }));
    events_.push_back(box->Click().Connect([this, click] {
      Guard g(click);
      g([&] { EnableApply(); });
    }));
  }
}

std::shared_ptr<ui::ComboBox> frmOptions::Box(const char* name) const { return Ctl<ui::ComboBox>(name); }

void frmOptions::Show(int16_t modal) { form_->Show(modal); }

void frmOptions::EnableApply() { Ctl<ui::CommandButton>("cmbApply")->SetEnabled(true); }

void frmOptions::ShowPanel(const char* panel) {
  for (const char* name : {"fraDefaults", "fraFolderLocations", "fraOther"})
    Ctl<ui::Frame>(name)->SetVisible(std::string(name) == panel);
}

void frmOptions::Form_Load() {
  Guard g("frmOptions.Form_Load");
  for (const auto& list : kDefaultLists) g([&] { modOptions::LoadReference(list.kind, Box(list.box)); });
  g([&] {
    Ctl<ui::CheckBox>("chkBillable")->SetValue(Setting("Default_Billable") == "True" ? ui::vbChecked : ui::vbUnchecked);
  });
  g([&] {
    auto box = Box("cboDuration");
    for (const auto& preset : platform::vb::Split(kDurations, ";")) box->AddItem(preset);
  });
  g([&] { Box("cboDuration")->SetText(modOptions::GetDurationString(Setting("Default_Duration"))); });
  g([&] { LoadFolders(); });
  g([&] { ShowPanel("fraDefaults"); });
  // Last: filling the boxes raised their change events, which enabled Apply.
  g([&] { Ctl<ui::CommandButton>("cmbApply")->SetEnabled(false); });
}

void frmOptions::tabOptions_Click() {
  Guard g("frmOptions_tabOptions_Click");
  int32_t tab = 0;
  g([&] { tab = Deref(Ctl<ui::TabStrip>("tabOptions")->SelectedItem())->Index(); });
  switch (tab) {
    case 1:
      g([&] { ShowPanel("fraDefaults"); });
      g([&] { Box("cboProject")->SetFocus(); });
      break;
    case 2:
      g([&] { ShowPanel("fraFolderLocations"); });
      g([&] { SetFolderButtons(true, false); });
      break;
    case 3:
      g([&] { ShowPanel("fraOther"); });
      break;
    default:
      break;
  }
}

void frmOptions::Apply() {
  Guard g("frmOptions.Apply");
  for (const auto& list : kDefaultLists) g([&] { modOptions::SaveReference(list.kind, Box(list.box)); });
  g([&] { SaveSetting("Default_Billable", Ctl<ui::CheckBox>("chkBillable")->Value() == ui::vbChecked ? "True" : "False"); });
  g([&] { SaveSetting("Default_Duration", std::to_string(modOptions::GetDurationMinutes(Box("cboDuration")->Text()))); });
  g([&] { SaveFolders(); });
}

void frmOptions::cmbOk_Click() {
  Guard g("frmOptions.cmbOk_Click");
  g([&] { Apply(); });
  g([&] { form_->Unload(); });
}

void frmOptions::cmbApply_Click() {
  Guard g("frmOptions.cmbApply_Click");
  g([&] { Apply(); });
  g([&] { Ctl<ui::CommandButton>("cmbApply")->SetEnabled(false); });
}

void frmOptions::cmbCancel_Click() {
  Guard g("frmOptions.cmbCancel_Click");
  g([&] { form_->Unload(); });
}

void frmOptions::chkBillable_Click() {
  Guard g("frmOptions.chkBillable_Click");
  g([&] { EnableApply(); });
}

void frmOptions::cboDuration_LostFocus() {
  Guard g("frmOptions.cboDuration_LostFocus");
  g([&] {
    auto box = Box("cboDuration");
    box->SetText(modOptions::GetDurationString(box->Text()));
  });
}

void frmOptions::cmdClear_Click() {
  Guard g("frmOptions.cmdClear_Click");
  int answer = win::vbNo;
  g([&] { answer = win::MsgBox("Are you sure you want to clear the database?", win::vbQuestion | win::vbYesNo, kTitle); });
  if (answer != win::vbYes) return;
  g([&] { form_->SetMousePointer(ui::vbHourglass); });
  std::string failure;
  g([&] { modTools::ClearFolders(true, true, true, true, true, true, true, true, &failure); });
  g([&] { form_->SetMousePointer(ui::vbDefault); });
  if (!failure.empty())
    g([&] {
      win::MsgBox(quorvel::WithCause("The database could not be cleared", failure), win::vbOKOnly | win::vbExclamation,
                  kTitle);
    });
}

void frmOptions::cmdDemo_Click() {
  Guard g("frmOptions.cmdDemo_Click");
  int answer = win::vbNo;
  g([&] { answer = win::MsgBox("Are you sure you want to load the demo database?", win::vbQuestion | win::vbYesNo, kTitle); });
  if (answer != win::vbYes) return;
  g([&] { form_->SetMousePointer(ui::vbHourglass); });
  g([&] { form_->Hide(); });
  g([&] { modTools::LoadDataFromFile(true, modStartup::DemoFile); });
  // Shown again inside the dialog's own modal loop, so it keeps blocking Outlook's windows.
  g([&] { form_->Show(ui::vbModeless); });
  g([&] { form_->SetMousePointer(ui::vbDefault); });
}

void frmOptions::lvwFolders_DblClick() {}
