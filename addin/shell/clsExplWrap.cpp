#include "addin/shell/clsExplWrap.h"

#include <string>

#include "addin/reports/modReports.h"
#include "addin/shell/clsHelp.h"
#include "addin/shell/frmAbout.h"
#include "addin/shell/modCommandBars.h"
#include "addin/shell/modOptions.h"
#include "addin/shell/modOutExpl.h"
#include "addin/shell/modSplit.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "common/modLanguage.h"

namespace of = platform::office;
namespace ol = platform::outlook;
using quorvel::Deref;
using quorvel::Guard;

namespace {

constexpr const char* kPopupCaption = "Quor&vel";

// One row of the menu: its caption (localized from section "Menu"), the text that is the
// button's Parameter, Tag and tooltip, the look, and the handler its clicks run.
struct MenuRow {
  const char* key;
  const char* captionDefault;
  const char* parameter;
  int16_t style;
  bool beginGroup;
  int16_t face;
  void (clsExplWrap::*handler)();
};

// Rows 0 to 10 go to the "Quor&vel" popup, 11 into Outlook's Help menu at position 2, 12 at its end.
const MenuRow kRows[clsExplWrap::kMenuRows] = {
    {"New Time Entry", "New T&ime Entry", "New Time Entry", 2, false, 0, &clsExplWrap::objMenuNewTimeEntry_Click},
    {"New Expense", "New E&xpense", "New Expense", 2, false, 0, &clsExplWrap::objMenuNewExpense_Click},
    {"Time Entries", "&Time Entries", "Time Entries", 3, true, 7262, &clsExplWrap::objMenuTimeEntries_Click},
    {"Expenses", "&Expenses", "Expenses", 3, false, 7270, &clsExplWrap::objMenuExpenses_Click},
    {"Reports", "&Reports", "Reports", 2, true, 0, &clsExplWrap::objMenuReports_Click},
    {"Projects", "&Projects", "Projects", 2, true, 0, &clsExplWrap::objMenuProjects_Click},
    {"Activities", "&Activities", "Activities", 2, false, 0, &clsExplWrap::objMenuActivities_Click},
    {"Employees", "&Employees", "Employees", 2, false, 0, &clsExplWrap::objMenuEmployees_Click},
    {"Expense Types", "Expense &Types", "Expense Types", 2, false, 0, &clsExplWrap::objMenuExpenseTypes_Click},
    {"Rates", "&Rates", "Rates", 2, false, 0, &clsExplWrap::objMenuRates_Click},
    {"Options", "&Options...", "Options", 2, true, 0, &clsExplWrap::objMenuOptions_Click},
    {"Help", "&Quorvel Help", "Quorvel Help", 3, false, 984, &clsExplWrap::objMenuHelp_Click},
    {"About", "About Q&uorvel", "About Quorvel", 2, false, 0, &clsExplWrap::objMenuAbout_Click},
};
constexpr size_t kPopupRows = 11;
constexpr size_t kHelpRow = 11, kAboutRow = 12;

std::shared_ptr<of::CommandBarButton> AddRow(const std::shared_ptr<of::CommandBarPopup>& menu, size_t row,
                                             int16_t position) {
  const MenuRow& r = kRows[row];
  std::string caption = r.captionDefault;
  Guard g("DoStartup");
  g([&] { caption = modLanguage::GetLocalText("Menu", r.key, r.captionDefault); });
  // The name text stays empty: clicks arrive through the buttons' Click events.
  return modCommandBars::AddCommandBarButton("", menu, caption, r.parameter, r.parameter, r.face, r.beginGroup,
                                             r.style, position);
}

void ShowFolder(const char* handlerName, int32_t kind) {
  Guard g(handlerName);
  g([&] { modOutExpl::ShowDataFolder(kind); });
}

}  // namespace

clsExplWrap::clsExplWrap() = default;

clsExplWrap::~clsExplWrap() {
  Guard g("clsExplWrap.Class_Terminate");
  g([&] {
    folderSwitchSink_.Disconnect();
    activateSink_.Disconnect();
    objExpl.reset();
  });
}

std::shared_ptr<ol::Explorer> clsExplWrap::Explorer() const { return objExpl; }

void clsExplWrap::SetExplorer(const std::shared_ptr<ol::Explorer>& explorer) {
  Guard g("clsExplWrap.Let.Explorer");
  g([&] {
    activateSink_.Disconnect();
    folderSwitchSink_.Disconnect();
    objExpl = explorer;
    activateSink_ = Deref(objExpl)->ActivateEvent.Connect([this] { objExpl_Activate(); });
    folderSwitchSink_ = objExpl->FolderSwitch.Connect([this] { objExpl_FolderSwitch(); });
  });
  pending_ = true;
  g([&] { DoStartup(); });
}

void clsExplWrap::objExpl_Activate() {
  Guard g("clsExplWrap.objExpl_Activate");
  g([&] { DoStartup(); });
}

void clsExplWrap::objExpl_FolderSwitch() {
  Guard g("clsExplWrap.objExpl_FolderSwitch");
  g([] { modSplit::ExplorerRibbonUpdate(); });
}

// Builds the menu once per wrapper, when its window is set: the "Quor&vel" popup before the
// fourth control of every menu bar (an older one of an earlier connection replaced), its
// eleven items, and two items in Outlook's Help menu of the last menu bar.
void clsExplWrap::DoStartup() {
  if (modGlobals::OutlookVersion == 14) return;
  if (!pending_) return;
  Guard g("DoStartup");
  std::shared_ptr<of::CommandBars> bars;
  std::shared_ptr<of::CommandBarPopup> popup;
  std::shared_ptr<of::CommandBarPopup> help;
  int32_t count = 0;
  g([&] { bars = Deref(objExpl)->CommandBars(); });
  g([&] { count = Deref(bars)->Count(); });
  for (int32_t i = 1; i <= count; ++i) {
    std::shared_ptr<of::CommandBar> bar;
    g([&] { bar = bars->Item(i); });
    bool isMenuBar = false;
    g([&] { isMenuBar = Deref(bar)->Type() == of::msoBarTypeMenuBar; });
    if (!isMenuBar) continue;
    std::shared_ptr<of::CommandBarControls> controls;
    g([&] { controls = bar->Controls(); });
    g([&] {
      for (int32_t k = Deref(controls)->Count(); k >= 1; --k)
        if (auto c = controls->Item(k); c->Caption() == kPopupCaption) c->Delete();
    });
    g([&] {
      popup = std::dynamic_pointer_cast<of::CommandBarPopup>(
          Deref(controls)->Add(of::msoControlPopup, 1, {}, 4, true));
    });
    g([&] { Deref(popup)->SetCaption(kPopupCaption); });
    g([&] {
      for (int32_t k = 1; k <= Deref(controls)->Count(); ++k)
        if (auto c = controls->Item(k); c->Id() == of::kHelpMenuId) {
          help = std::dynamic_pointer_cast<of::CommandBarPopup>(c);
          break;
        }
    });
  }
  for (size_t row = 0; row < kPopupRows; ++row) HoldButton(row, AddRow(popup, row, 0));
  HoldButton(kHelpRow, AddRow(help, kHelpRow, 2));
  HoldButton(kAboutRow, AddRow(help, kAboutRow, 0));
  pending_ = false;
}

// A click runs the row's handler only in the wrapper whose own button was clicked: Office
// raises Click on every button of that Tag, one per explorer window, and one click is one
// command.
void clsExplWrap::HoldButton(size_t row, std::shared_ptr<of::CommandBarButton> button) {
  EventSource& source = menu_[row];
  source.click.Disconnect();
  source.button = std::move(button);
  if (!source.button) return;
  const auto handler = kRows[row].handler;
  source.click = source.button->Click.Connect(
      [this, row, handler](const std::shared_ptr<of::CommandBarButton>& ctrl, bool&) {
        if (ctrl == menu_[row].button) (this->*handler)();
      });
}

std::shared_ptr<of::CommandBarButton> clsExplWrap::MenuButton(size_t row) const {
  return row < kMenuRows ? menu_[row].button : nullptr;
}

// ---- The commands ----

void clsExplWrap::objMenuNewTimeEntry_Click() {
  Guard g("objMenuNewTimeEntry_Click");
  g([] { modCommon::NewEntry(modCommon::FolderKind::TimeEntries, ""); });
}

void clsExplWrap::objMenuNewExpense_Click() {
  Guard g("objMenuNewExpense_Click");
  g([] { modCommon::NewEntry(modCommon::FolderKind::Expenses, ""); });
}

void clsExplWrap::objMenuTimeEntries_Click() { ShowFolder("objMenuTimeEntries_Click", modCommon::FolderKind::TimeEntries); }
void clsExplWrap::objMenuExpenses_Click() { ShowFolder("objMenuExpenses_Click", modCommon::FolderKind::Expenses); }
void clsExplWrap::objMenuProjects_Click() { ShowFolder("objMenuProjects_Click", modCommon::FolderKind::Projects); }
void clsExplWrap::objMenuActivities_Click() { ShowFolder("objMenuActivities_Click", modCommon::FolderKind::Activities); }
void clsExplWrap::objMenuEmployees_Click() { ShowFolder("objMenuEmployees_Click", modCommon::FolderKind::Employees); }
void clsExplWrap::objMenuExpenseTypes_Click() { ShowFolder("objMenuExpenseTypes_Click", modCommon::FolderKind::ExpenseTypes); }
void clsExplWrap::objMenuRates_Click() { ShowFolder("objMenuRates_Click", modCommon::FolderKind::Rates); }

void clsExplWrap::objMenuReports_Click() {
  Guard g("objMenuReports_Click");
  g([] { modReports::MenuReports(); });
}

void clsExplWrap::objMenuOptions_Click() {
  Guard g("objMenuOptions_Click");
  g([] { modOptions::ShowOptions(); });
}

void clsExplWrap::objMenuHelp_Click() {
  Guard g("clsExplWrap.objMenuHelp_Click");
  g([] {
    clsHelp help;
    help.Show(clsHelp::InstalledFile(), "Default");
  });
}

void clsExplWrap::objMenuAbout_Click() {
  Guard g("clsExplWrap.objMenuAbout_Click");
  g([] { frmAbout().Show(); });
}
