#include "addin/shell/modStartup.h"

#include "addin/datafile/modTools.h"
#include "addin/shell/frmAssistant.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/clsDlg.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "common/modLogs.h"
#include "common/modRegistry.h"
#include "common/modSystem.h"
#include "platform/Outlook.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace modStartup {

namespace ol = platform::outlook;
namespace win = platform::win;
using quorvel::Deref;
using quorvel::Guard;

namespace {

constexpr const char* kTitle = "Quorvel";
constexpr const char* kStoreName = "Quorvel";
constexpr const char* kStoreFile = "\\quorvel.pst";

// What InstallFolder gathers once before it decides.
struct Facts {
  std::string backup;   // "quorvel_backup_yyyymmdd-hhnn"
  std::string common;   // CommonDataFolder
  std::string data;     // UserDataFolder & "\data"
  std::string appData;  // the per-user application-data folder itself
  std::string update;
  bool sameVersion = false;
  bool olderLayout = false;
  bool filePresent = false;
  bool storeOpen = false;

  std::string StoreFile() const { return data + kStoreFile; }
  // The automatic copy made before the store file is replaced.
  std::string BackupFile() const { return data + "\\" + backup + ".pst"; }
};

std::string CommonDataFolder() { return modSystem::GetSpecialFolder(win::CSIDL_COMMON_APPDATA) + "\\Nordavex\\Quorvel"; }
std::string DataFolder() { return modSystem::GetSpecialFolder(win::CSIDL_APPDATA) + "\\Nordavex\\Quorvel\\data"; }

// A per-user value under the product key, overwriting.
void Write(const std::string& name, const std::string& value) {
  modRegistry::RegSetValue(win::Hive::CurrentUser, modRegistry::ProductKey, name, value, false, modRegistry::TypeString);
}
std::string Read(const std::string& name) {
  return modRegistry::RegGetString(win::Hive::CurrentUser, modRegistry::ProductKey, name);
}

// Whether a directory listing of that exact path finds a file.
bool FileListed(const std::string& path) {
  for (const auto& entry : win::FindFiles(path))
    if (!(entry.Attributes & win::FILE_ATTRIBUTE_DIRECTORY)) return true;
  return false;
}

void Message(const std::string& text, int icon) { win::MsgBox(text, icon | win::vbOKOnly, kTitle); }

// Whether a store's root folder named exactly "Quorvel" is in the profile.
bool StoreOpen() {
  auto roots = Deref(modGlobals::MapiNameSpace)->Folders();
  for (int32_t i = 1; i <= roots->Count(); ++i)
    if (roots->Item(i)->Name() == kStoreName) return true;
  return false;
}

// Gathers the facts; false when one of the tests could not be made, so that no decision is
// taken on a guess (a file taken for missing would be replaced).
bool GatherFacts(Facts& f, Guard& g) {
  bool complete = true;
  complete &= g([&] { f.backup = "quorvel_backup_" + platform::vb::FormatDate(platform::vb::Now(), "yyyymmdd-hhnn"); });
  complete &= g([&] { f.common = CommonDataFolder(); });
  complete &= g([&] { f.data = DataFolder(); });
  complete &= g([&] { f.appData = modSystem::GetSpecialFolder(win::CSIDL_APPDATA); });
  std::string previous;
  complete &= g([&] { f.update = Read("Update"); });
  complete &= g([&] { previous = Read("Version_Previous"); });
  f.sameVersion = previous == CurrentVersion;
  complete &= g([&] {
    const std::string older = modRegistry::RegGetString(win::Hive::LocalMachine, modRegistry::OldProductKey, "Version");
    f.olderLayout = !older.empty() && f.update.empty();
  });
  complete &= g([&] { f.filePresent = FileListed(f.StoreFile()); });
  complete &= g([&] { f.storeOpen = StoreOpen(); });
  return complete;
}

// The automatic copy of the old store file before it is replaced. When it fails the file is not
// replaced and the first run stays due, so that the next start tries again.
bool BackupStore(const Facts& f, Guard& g) {
  if (g([&] { modSystem::FileCopy(f.StoreFile(), f.BackupFile()); })) return true;
  g([&] {
    Message("The data file " + f.StoreFile() +
                " could not be backed up, so it was not replaced. The next start of Outlook will try again.",
            win::vbExclamation);
  });
  return false;
}

// Steps 2 to 4 of a new install: the blank store copied to the data path, the copy logged, the
// file added to the profile. True when the store was installed; otherwise the user is told. A
// failed copy adds nothing, so that no empty store of another name is left in the profile.
bool InstallStore(const std::string& common, const std::string& data, Guard& g) {
  const std::string blank = common + "\\blank.pst", file = data + kStoreFile;
  const bool copied = g([&] { modSystem::FileCopy(blank, file); });
  // An informational line, with no error pending: number 0, empty description and source.
  platform::Err().Clear();
  modLogs::LogError("Copy the new file from " + blank + " to " + file);
  if (copied && g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(file); })) return true;
  g([&] { Message("The data file " + file + " could not be installed.", win::vbExclamation); });
  return false;
}

// Takes the store of every top-level folder named "Quorvel" out of the profile.
void RemoveStores(Guard& g) {
  g([&] {
    auto roots = Deref(modGlobals::MapiNameSpace)->Folders();
    // From the last: removing a store moves the ones after it up.
    for (int32_t i = roots->Count(); i >= 1; --i) {
      auto root = roots->Item(i);
      if (root->Name() == kStoreName) modGlobals::MapiNameSpace->RemoveStore(root);
    }
  });
}

// The home page of the store's root folder: quorvel.html in the installation folder. Without a
// known installation folder the page would be a file name relative to the current folder, so
// nothing is set and the call is logged.
void SetHomePage(Guard& g) {
  g([&] {
    const std::string appPath = modRegistry::GetSetting(win::Hive::LocalMachine, "AppPath");
    if (appPath.empty())
      throw platform::ComError(platform::errnum::InvalidProcedureCall,
                               "The installation folder (AppPath) is not set; no home page was set");
    auto root = Deref(modGlobals::MapiNameSpace)->Folders()->Item(kStoreName);
    root->SetWebViewURL(appPath + "quorvel.html");
    root->SetWebViewOn(true);
  });
}

// Path_TimeEntries: the store's time-entry folder, then the user's default calendar.
void WriteTimeEntryPaths(Guard& g) {
  std::string calendar;
  g([&] {
    auto folder = Deref(modGlobals::MapiNameSpace)->GetDefaultFolder(ol::olFolderCalendar);
    if (folder) calendar = modCommon::GetFolderPath(folder);
  });
  std::string paths = "\\Quorvel\\Time Entries";
  if (!calendar.empty()) paths += modCommon::PathListSeparator + calendar;
  g([&] { Write("Path_TimeEntries", paths); });
}

void RecordVersion(Guard& g) {
  g([&] { Write("Version_Previous", CurrentVersion); });
  g([&] { Write("Update", ""); });
}

void ReportInstalled(Guard& g) {
  g([&] { Message("Quorvel is successfully installed!", win::vbInformation); });
}

void PrepareUser() {
  SetupUserSettings(false);
  SetupUserFiles();
}

void UpgradeFirstHalf(const Facts& f, Guard& g) {
  int answer = win::vbNo;
  g([&] {
    answer = win::MsgBox("To upgrade the previous database of Quorvel, press 'Yes'.\r\n To install the blank database, press 'No'.",
                         win::vbQuestion | win::vbYesNo, kTitle);
  });
  if (answer == win::vbYes) {
    const std::string exportName = f.backup + ".txt";
    if (f.olderLayout || f.update.empty()) {
      g([&] {
        if (f.olderLayout)
          modTools::SaveDataToFile2(exportName);
        else
          modTools::SaveDataToFile(exportName);
      });
      // The second half runs at a later start and cannot form this name again.
      g([&] { Write(UpdateFileSetting, f.common + "\\" + exportName); });
    }
    g([&] { Write("Update", "1"); });
  }
  RemoveStores(g);
  g([&] { Message("In order to continue installing Quorvel close Outlook and restart your computer.", win::vbInformation); });
  g([&] { Deref(modGlobals::OutlookApp)->Quit(); });
}

// The user's own backup copy, to a file chosen in the save dialog.
void OfferBackup(const Facts& f, Guard& g) {
  int answer = win::vbNo;
  g([&] {
    answer = win::MsgBox("Do you want to create a backup during the update process?", win::vbQuestion | win::vbYesNo, kTitle);
  });
  if (answer != win::vbYes) return;
  clsDlg dialog;
  g([&] {
    dialog.SetDialogTitle("Backup the data file");
    dialog.SetCancelError(false);
    dialog.SetInitDir(f.appData);
    dialog.SetFileName("quorvel_backup.pst");
    dialog.SetFilter("Outlook data files|*.pst|All files|*.*");
    dialog.Setflags(win::OFN_OVERWRITEPROMPT);
    dialog.ShowSave();
  });
  // A cancelled dialog leaves the bare proposed name, without a folder.
  g([&] {
    if (!modSystem::GetFilePath(dialog.FileName()).empty()) modSystem::FileCopy(f.StoreFile(), dialog.FileName());
  });
}

// True when the old data are in the new store. When the import fails, the new store leaves the
// profile again and Update stays, so that the next start installs it and imports anew.
bool UpgradeSecondHalf(const Facts& f, Guard& g) {
  if (!BackupStore(f, g)) return false;
  PrepareUser();
  OfferBackup(f, g);
  if (!InstallStore(f.common, f.data, g)) return false;
  SetHomePage(g);
  // Without a recorded export (the first half exported nothing) there is nothing to retry.
  std::string exported;
  g([&] {
    exported = Read(UpdateFileSetting);
    if (exported.empty()) throw platform::ComError(platform::errnum::FileNotFound, "No exported database file is recorded");
  });
  bool imported = exported.empty();
  // The file lies in CommonDataFolder, where the import looks for it by its bare name.
  if (!imported) g([&] { imported = modTools::LoadDataFromFile(false, exported.substr(exported.rfind('\\') + 1)); });
  if (!imported) {
    // Back to where the second half began: the old file in place and no store in the profile.
    RemoveStores(g);
    g([&] { modSystem::FileCopy(f.BackupFile(), f.StoreFile()); });
    g([&] {
      throw platform::ComError(platform::errnum::FileNotFound,
                               "The old data could not be imported from " + exported + "; the upgrade waits");
    });
    g([&] {
      Message("The old data could not be imported from the file " + exported + ". The old data file is kept as " +
                  f.BackupFile() + ". The next start of Outlook will try the import again.",
              win::vbExclamation);
    });
    return false;
  }
  WriteTimeEntryPaths(g);
  RecordVersion(g);
  ReportInstalled(g);
  return true;
}

}  // namespace

bool IsFirstStart() {
  Guard g("modStartup.IsFirstStart");
  std::string startup;
  g([&] { startup = modRegistry::GetSetting(win::Hive::CurrentUser, "Startup"); });
  return startup != CurrentVersion;
}

void FinishStart() {
  Guard g("modStartup.FinishStart");
  g([] { modRegistry::SaveSetting(win::Hive::CurrentUser, "Startup", CurrentVersion); });
}

bool InstallFolder() {
  Guard g("modStartup.InstallFolder");
  Facts f;
  // Nothing is decided on a guess; the next start looks again.
  if (!GatherFacts(f, g)) return false;
  if (!f.filePresent && !f.storeOpen) {  // fresh install
    PrepareUser();
    return NewInstall(true);
  }
  if (f.update != "1" && f.filePresent && !f.storeOpen) {  // reinstall without the store
    // The defaults stay as they are until the old file is safe.
    if (!BackupStore(f, g)) return false;
    PrepareUser();
    return NewInstall(true);
  }
  if (f.filePresent && f.storeOpen && f.sameVersion) {  // repeated first run
    SetupUserSettings(true);
    SetupUserFiles();
    return NewInstall(false);
  }
  if (f.filePresent && f.storeOpen) {
    UpgradeFirstHalf(f, g);
    return true;
  }
  if (f.update == "1" && f.filePresent && !f.storeOpen) return UpgradeSecondHalf(f, g);
  // Otherwise a store named "Quorvel" is open but kept elsewhere: nothing to do.
  return true;
}

bool NewInstall(bool installStore) {
  Guard g("modStartup.NewInstall");
  std::string common, data;
  g([&] { common = CommonDataFolder(); });
  g([&] { data = DataFolder(); });
  // Without its store the first run has not happened: no assistant, no demo, no version.
  if (installStore && !InstallStore(common, data, g)) return false;
  SetHomePage(g);
  if (installStore) {
    g([&] {
      frmAssistant assistant;
      assistant.Show(platform::ui::vbModal);
    });
    int answer = win::vbNo;
    g([&] { answer = win::MsgBox("Do you want to install the demo database?", win::vbQuestion | win::vbYesNo, kTitle); });
    if (answer == win::vbYes) g([&] { modTools::LoadDataFromFile(true, "sample_db.txt"); });
    WriteTimeEntryPaths(g);
  }
  RecordVersion(g);
  ReportInstalled(g);
  return true;
}

}  // namespace modStartup
