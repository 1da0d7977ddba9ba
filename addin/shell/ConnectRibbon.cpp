// Connect's ribbon: the custom-UI XML of the explorer and journal windows and its callbacks.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addin/reports/modReports.h"
#include "addin/shell/AddinGlobals.h"
#include "addin/shell/Connect.h"
#include "addin/shell/Quietly.h"
#include "addin/shell/clsHelp.h"
#include "addin/shell/frmAbout.h"
#include "addin/shell/modOptions.h"
#include "addin/shell/modOutExpl.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"

namespace of = platform::office;
namespace ol = platform::outlook;
using quorvel::Deref;
using quorvel::Guard;
using Control = std::shared_ptr<of::IRibbonControl>;

namespace {

// The pieces of a ribbon text, each followed by CR LF except the last.
std::string Joined(const std::vector<const char*>& pieces) {
  std::string xml;
  for (size_t i = 0; i < pieces.size(); ++i) xml += std::string(pieces[i]) + (i + 1 < pieces.size() ? "\r\n" : "");
  return xml;
}

const std::string& ExplorerXml() {
  static const std::string xml = Joined({
      R"(<?xml version="1.0" encoding="UTF-8"?><customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui" onLoad="ribbonLoaded">)",
      R"(<ribbon><tabs><tab id="mso_Quorvel" label="Quorvel">)",
      R"(<group id="mso_Quorvel_New" label="New" autoScale="true">)",
      R"(<control idQ="NewItem" size="large" getVisible="ribbonIsNewItemVisible"/>)",
      R"(<button id="mso_Quorvel_New_TimeEntry" imageMso="NewJournalEntryForContact" label="New Time Entry" size="large" getVisible="ribbonIsNewItemVisible" onAction="ribbonNewTimeEntry"/>)",
      R"(</group><group id="mso_Quorvel_View" label="View" autoScale="true">)",
      R"(<button id="mso_Quorvel_View_TimeEntries" imageMso="MonthlyView" label="&amp;Time Entries" size="large" onAction="ribbonTimeEntries"/>)",
      R"(<button id="mso_Quorvel_View_Expenses" imageMso="SearchDownscopeToFolder" label="&amp;Expenses" size="large" onAction="ribbonExpenses"/>)",
      R"(<separator id="mso_Quorvel_View_Separator1"/>)",
      R"(<button id="mso_Quorvel_View_Reports" imageMso="FilePrint" label="&amp;Reports" size="large" onAction="ribbonReports"/>)",
      R"(<separator id="mso_Quorvel_View_Separator2"/>)",
      R"(<button id="mso_Quorvel_View_Projects" label="&amp;Projects" onAction="ribbonProjects"/>)",
      R"(<button id="mso_Quorvel_View_Activities" label="&amp;Activities" onAction="ribbonActivities"/>)",
      R"(<button id="mso_Quorvel_View_Employees" label="&amp;Employees" onAction="ribbonEmployees"/>)",
      R"(<button id="mso_Quorvel_View_ExpenseTypes" label="Expense T&amp;ypes" onAction="ribbonExpenseTypes"/>)",
      R"(<button id="mso_Quorvel_View_Rates" label="&amp;Rates" onAction="ribbonRates"/>)",
      R"(<separator id="mso_Quorvel_View_Separator3"/>)",
      R"(<button id="mso_Quorvel_View_Options" imageMso="ApplicationOptionsDialog" label="&amp;Options" size="large" onAction="ribbonOptions"/>)",
      R"(</group><group id="mso_Quorvel_Help" autoScale="true">)",
      R"(<button id="mso_Quorvel_Help_Help" imageMso="Help" label="Help" onAction="ribbonHelp"/>)",
      R"(<button id="mso_Quorvel_Help_About" imageMso="QuickSearchHasHomeAddress" label="About Q&amp;uorvel" onAction="ribbonAbout"/>)",
      R"(</group></tab></tabs></ribbon></customUI>)",
  });
  return xml;
}

const std::string& JournalXml() {
  static const std::string xml = Joined({
      R"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui">)",
      "<ribbon>",
      "<tabs>",
      R"(<tab idMso="TabJournal">)",
      R"(<group idMso="GroupTimer" getVisible="groupWindowVisible"/>)",
      "</tab>",
      "</tabs>",
      "</ribbon>",
      "</customUI>",
  });
  return xml;
}

constexpr const char* kNewTimeEntryId = "mso_Quorvel_New_TimeEntry";

void ShowFolder(const char* callback, int32_t kind) {
  Guard g(callback);
  g([&] { modOutExpl::ShowDataFolder(kind); });
}

}  // namespace

std::string Connect::IRibbonExtensibility_GetCustomUI(const std::string& ribbonId) {
  std::string xml;
  quorvel::Quietly([&] {
    if (ribbonId == "Microsoft.Outlook.Explorer") xml = ExplorerXml();
    else if (ribbonId == "Microsoft.Outlook.Journal") xml = JournalXml();
  });
  return xml;
}

void Connect::ribbonLoaded(const std::shared_ptr<of::IRibbonUI>& ribbon) {
  Guard g("Connect.ribbonLoaded");
  g([&] { modGlobals::ExplorerRibbon = ribbon; });
}

bool Connect::groupWindowVisible(const Control&) { return timerGroup_; }

// Exactly one of the New group's controls shows: the product's New Time Entry in a time-entry
// folder of journal items, Outlook's New Item everywhere else. The answer follows the active
// explorer's folder, whichever window's ribbon asks.
bool Connect::ribbonIsNewItemVisible(const Control& control) {
  Guard g("Connect.ribbonIsNewItemVisible");
  std::shared_ptr<ol::MAPIFolder> folder;
  std::string path;
  g([&] {
    folder = Deref(Deref(modGlobals::OutlookApp)->ActiveExplorer())->CurrentFolder();
    path = modCommon::GetFolderPath(folder);
  });
  // A folder test that fails answers as a time-entry folder does.
  bool timeEntryFolder = true;
  g([&] {
    const bool journal = Deref(folder)->DefaultItemType() == ol::olJournalItem;
    const bool listed = modCommon::IsDataFolderPath(modCommon::FolderKind::TimeEntries, path);
    timeEntryFolder = journal && listed;
  });
  bool visible = false;
  g([&] {
    const bool isNewTimeEntry = Deref(control)->Id() == kNewTimeEntryId;
    visible = timeEntryFolder ? isNewTimeEntry : !isNewTimeEntry;
  });
  return visible;
}

void Connect::ribbonNewTimeEntry(const Control&) {
  Guard g("Connect.ribbonNewTimeEntry");
  g([] { modCommon::NewEntry(modCommon::FolderKind::TimeEntries, ""); });
}

void Connect::ribbonTimeEntries(const Control&) { ShowFolder("Connect.ribbonTimeEntries", modCommon::FolderKind::TimeEntries); }
void Connect::ribbonExpenses(const Control&) { ShowFolder("Connect.ribbonExpenses", modCommon::FolderKind::Expenses); }
void Connect::ribbonActivities(const Control&) { ShowFolder("Connect.ribbonActivities", modCommon::FolderKind::Activities); }
void Connect::ribbonEmployees(const Control&) { ShowFolder("Connect.ribbonEmployees", modCommon::FolderKind::Employees); }
void Connect::ribbonExpenseTypes(const Control&) { ShowFolder("Connect.ribbonExpenseTypes", modCommon::FolderKind::ExpenseTypes); }
void Connect::ribbonProjects(const Control&) { ShowFolder("Connect.ribbonProjects", modCommon::FolderKind::Projects); }
void Connect::ribbonRates(const Control&) { ShowFolder("Connect.ribbonRates", modCommon::FolderKind::Rates); }

void Connect::ribbonReports(const Control&) {
  Guard g("Connect.ribbonReports");
  g([] { modReports::MenuReports(); });
}

void Connect::ribbonOptions(const Control&) {
  Guard g("Connect.ribbonOptions");
  g([] { modOptions::ShowOptions(); });
}

void Connect::ribbonHelp(const Control&) {
  Guard g("Connect.ribbonHelp");
  g([] {
    clsHelp help;
    help.Show(clsHelp::InstalledFile(), "Default");
  });
}

void Connect::ribbonAbout(const Control&) {
  Guard g("Connect.ribbonAbout");
  g([] { frmAbout().Show(); });
}

platform::Variant Connect::InvokeByName(const std::string& name, const std::vector<platform::Variant>& args) {
  using Action = void (Connect::*)(const Control&);
  static const std::map<std::string, Action> actions = {
      {"ribbonNewTimeEntry", &Connect::ribbonNewTimeEntry}, {"ribbonTimeEntries", &Connect::ribbonTimeEntries},
      {"ribbonExpenses", &Connect::ribbonExpenses},         {"ribbonReports", &Connect::ribbonReports},
      {"ribbonOptions", &Connect::ribbonOptions},           {"ribbonActivities", &Connect::ribbonActivities},
      {"ribbonEmployees", &Connect::ribbonEmployees},       {"ribbonExpenseTypes", &Connect::ribbonExpenseTypes},
      {"ribbonProjects", &Connect::ribbonProjects},         {"ribbonRates", &Connect::ribbonRates},
      {"ribbonHelp", &Connect::ribbonHelp},                 {"ribbonAbout", &Connect::ribbonAbout},
  };
  const platform::ObjectRef argument = args.empty() ? nullptr : args[0].Object();
  const auto control = std::dynamic_pointer_cast<of::IRibbonControl>(argument);
  if (auto it = actions.find(name); it != actions.end()) {
    (this->*(it->second))(control);
    return {};
  }
  if (name == "ribbonLoaded") {
    ribbonLoaded(std::dynamic_pointer_cast<of::IRibbonUI>(argument));
    return {};
  }
  if (name == "ribbonIsNewItemVisible") return ribbonIsNewItemVisible(control);
  if (name == "groupWindowVisible") return groupWindowVisible(control);
  throw platform::ComError::Vb(platform::errnum::NotSupported, "Quorvel.Connect");
}
