// The first run's per-user part: the default settings with the two Outlook settings, and the
// per-user folder tree with the shipped report databases and templates.
#include "addin/shell/modStartup.h"

#include "common/Guard.h"
#include "common/modGlobals.h"
#include "common/modRegistry.h"
#include "common/modSystem.h"
#include "platform/ComError.h"
#include "platform/Windows.h"

#include <utility>
#include <vector>

namespace modStartup {

namespace win = platform::win;
using quorvel::Guard;

namespace {

// The defaults a first run writes under the product key, in this order.
constexpr std::pair<const char*, const char*> kDefaults[] = {
    {"Default_Project", ""},
    {"Default_Activity", ""},
    {"Default_Employee", ""},
    {"Default_ExpenseType", ""},
    {"Default_Rate", "<By Project>"},
    {"Default_Billable", "True"},
    {"Default_Duration", "0"},
    {"Path_TimeEntries", "\\Quorvel\\Time Entries"},
    {"Path_Expenses", "\\Quorvel\\Expenses"},
    {"Path_Activities", "\\Quorvel\\Activities"},
    {"Path_Employees", "\\Quorvel\\Employees"},
    {"Path_ExpenseTypes", "\\Quorvel\\Expenses\\Expense Types"},
    {"Path_ExpenseTypesData", "\\Quorvel\\Expenses\\Expense Types"},
    {"Path_Projects", "\\Quorvel\\Projects"},
    {"Path_ProjectTypes", "\\Quorvel\\Projects\\Project Types"},
    {"Path_Rates", "\\Quorvel\\Rates"},
    {"Path_RatesData", "\\Quorvel\\Rates"},
};

// The per-user folders below the application-data folder; the last one is made after the two
// report databases have been copied.
constexpr const char* kUserFolders[] = {"\\Nordavex", "\\Nordavex\\Quorvel", "\\Nordavex\\Quorvel\\data",
                                        "\\Nordavex\\Quorvel\\logs", "\\Nordavex\\Quorvel\\reports"};
constexpr const char* kTemplatesFolder = "\\Nordavex\\Quorvel\\reports\\templates";

}  // namespace

void SetupUserSettings(bool keepExisting) {
  Guard g("modStartup.SetupUserSettings");
  for (const auto& [name, value] : kDefaults)
    g([&] {
      modRegistry::RegSetValue(win::Hive::CurrentUser, modRegistry::ProductKey, name, value, keepExisting,
                               modRegistry::TypeString);
    });
  const int32_t v = modGlobals::OutlookVersion;
  if (v != 9 && v != 10 && v != 11 && v != 12 && v != 14) return;
  const std::string office = "Office\\" + std::to_string(v) + ".0\\Outlook\\";
  g([&] {
    modRegistry::RegSetValue(win::Hive::CurrentUser, "SOFTWARE\\Microsoft\\" + office + "Options\\General", "PONT_STRING",
                             "8,", false, modRegistry::TypeString);
  });
  // Lets Outlook 2007 and 2010 run the home page of a folder outside the default store.
  if (v == 12 || v == 14)
    g([&] {
      modRegistry::RegSetValue(win::Hive::CurrentUser, "Software\\Microsoft\\" + office + "Security",
                               "NonDefaultStoreScript", "1", false, modRegistry::TypeDword);
    });
}

std::string SetupUserFiles() {
  Guard g("modStartup.SetupUserFiles");
  std::string common, appData;
  g([&] { common = modSystem::GetSpecialFolder(win::CSIDL_COMMON_APPDATA) + "\\Nordavex\\Quorvel"; });
  g([&] { appData = modSystem::GetSpecialFolder(win::CSIDL_APPDATA); });
  for (const char* folder : kUserFolders) g([&] { modSystem::MakeMissingFolder(appData + folder); });
  // The user's report folders have the shipped layout.
  const std::string from = common + "\\" + quorvel::ReportsFolder + "\\",
                    to = appData + "\\Nordavex\\Quorvel\\" + quorvel::ReportsFolder + "\\";
  for (const char* database : ReportDatabases)
    g([&] { modSystem::FileCopy(from + database, to + database); });
  g([&] { modSystem::MakeMissingFolder(appData + kTemplatesFolder); });
  const std::string templatesFolder = std::string(quorvel::TemplatesFolder) + "\\";
  std::vector<win::FindData> templates;
  g([&] { templates = win::FindFiles(from + templatesFolder + "*" + quorvel::TemplateExtension); });
  for (const auto& found : templates) {
    if (found.Attributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
    g([&] {
      modSystem::FileCopy(from + templatesFolder + found.FileName, to + templatesFolder + found.FileName);
    });
  }
  return g.FirstFailure();
}

}  // namespace modStartup
