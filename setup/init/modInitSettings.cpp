// The steps that change stored state: the add-in's registration and the user's report files.
#include "common/ResumeNext.h"
#include "common/ShippedFiles.h"
#include "common/modRegistry.h"
#include "platform/Windows.h"
#include "setup/init/modInit.h"
#include "setup/init/modSystem.h"

namespace win = platform::win;

namespace modInit {

namespace {

constexpr int32_t CSIDL_APPDATA = 26;
constexpr int32_t CSIDL_COMMON_APPDATA = 35;

using quorvel::ResumeNext;

void Write(const std::string& key, const std::string& name, const std::string& data, int32_t type) {
  modRegistry::RegSetValue(win::Hive::CurrentUser, key, name, data, false, type);
}

bool FolderFound(const std::string& path) {
  for (const auto& entry : win::FindFiles(path))
    if (entry.Attributes & win::FILE_ATTRIBUTE_DIRECTORY) return true;
  return false;
}

void MakeFolder(const std::string& path) {
  if (!win::CreateDirectory(path))
    throw platform::ComError::Vb(platform::errnum::PathFileAccessError);
}

}  // namespace

void SetupUserSettings() {
  auto g = ResumeNext("modInit.SetupUserSettings");
  g([] { Write(ProductKey, "Startup", "", modRegistry::TypeString); });
  g([] { Write(AddinKey, "FriendlyName", "Quorvel for Outlook", modRegistry::TypeString); });
  g([] { Write(AddinKey, "Description", "Quorvel Add-In", modRegistry::TypeString); });
  g([] { Write(AddinKey, "LoadBehavior", "3", modRegistry::TypeDword); });
  g([] { Write(AddinKey, "CommandLineSafe", "1", modRegistry::TypeDword); });
}

void DeleteUserSettings() {
  auto g = ResumeNext("modInit.DeleteUserSettings");
  g([] { win::RegDeleteKey(win::Hive::CurrentUser, AddinKey); });
}

void UpdateReports() {
  auto g = ResumeNext("modInit.UpdateReports");
  std::string source, user;
  g([&] { source = modSystem::GetSpecialFolder(CSIDL_COMMON_APPDATA); });
  g([&] { user = modSystem::GetSpecialFolder(CSIDL_APPDATA); });
  // Without both folders the paths below would name folders at the drive's root.
  if (source.empty() || user.empty()) return;
  source += "\\Nordavex\\Quorvel";

  for (const char* folder : {"\\Nordavex", "\\Nordavex\\Quorvel", "\\Nordavex\\Quorvel\\logs",
                             "\\Nordavex\\Quorvel\\reports"})
    g([&] {
      if (!FolderFound(user + folder)) MakeFolder(user + folder);
    });

  const std::string reports = user + "\\Nordavex\\Quorvel\\reports";
  const std::string update = source + "\\" + quorvel::ReportsUpdateFolder + "\\";
  for (const char* database : quorvel::ReportDatabases)
    g([&] { modSystem::FileCopy(update + database, reports + "\\" + database); });
  g([&] {
    if (!FolderFound(reports + "\\templates")) MakeFolder(reports + "\\templates");
  });

  const std::string templates = update + quorvel::TemplatesFolder + "\\";
  std::vector<win::FindData> found;
  g([&] { found = win::FindFiles(templates + "*" + quorvel::TemplateExtension); });
  const uint32_t notNormal =
      win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM | win::FILE_ATTRIBUTE_DIRECTORY;
  for (const auto& file : found) {
    if (file.Attributes & notNormal) continue;
    g([&] { modSystem::FileCopy(templates + file.FileName, reports + "\\templates\\" + file.FileName); });
  }
}

}  // namespace modInit
