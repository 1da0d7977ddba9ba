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
// The steps of InstallStepSetting.
constexpr const char* kStepStore = "Store";
constexpr const char* kStepDemo = "Demo";
constexpr const char* kStepSettings = "Settings";

// What InstallFolder gathers once before it decides.
struct Facts {
  std::string backup;   // "quorvel_backup_yyyymmdd-hhnn"
  std::string common;   // CommonDataFolder
  std::string data;     // UserDataFolder & "\data"
  std::string appData;  // the per-user application-data folder itself
  std::string update;
  std::string updateFile;  // the upgrade's export (Update_File)
  std::string oldCopy;     // the copy of the old file of an unfinished second half (Update_Backup)
  std::string step;        // the step an unfinished first run had reached (Install_Step)
  bool sameVersion = false;
  bool olderLayout = false;
  bool filePresent = false;
  bool storeOpen = false;
  // An upgrade's second half began replacing the file and did not finish; its copy of the old
  // file is there.
  bool unfinished = false;

  std::string StoreFile() const { return data + kStoreFile; }
  // The copy of the old store file made before it is replaced: made now under the backup name,
  // or the one an unfinished second half made.
  std::string BackupFile() const { return unfinished ? oldCopy : data + "\\" + backup + ".pst"; }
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
  complete &= g([&] { f.updateFile = Read(UpdateFileSetting); });
  complete &= g([&] { f.oldCopy = Read(UpdateBackupSetting); });
  complete &= g([&] { f.step = Read(InstallStepSetting); });
  complete &= g([&] { previous = Read("Version_Previous"); });
  f.sameVersion = previous == CurrentVersion;
  complete &= g([&] {
    const std::string older = modRegistry::RegGetString(win::Hive::LocalMachine, modRegistry::OldProductKey, "Version");
    f.olderLayout = !older.empty() && f.update.empty();
  });
  complete &= g([&] { f.filePresent = FileListed(f.StoreFile()); });
  complete &= g([&] { f.storeOpen = StoreOpen(); });
  complete &= g([&] { f.unfinished = f.update == "1" && !f.oldCopy.empty() && FileListed(f.oldCopy); });
  return complete;
}

// The automatic copy of the old store file (to `copy`) before it is replaced. When it fails the
// file is not replaced and the first run stays due, so that the next start tries again.
bool BackupStore(const Facts& f, const std::string& copy, Guard& g) {
  if (g([&] { modSystem::FileCopy(f.StoreFile(), copy); })) return true;
  g([&] {
    Message("The data file " + f.StoreFile() +
                " could not be backed up, so it was not replaced. The next start of Outlook will try again.",
            win::vbExclamation);
  });
  return false;
}

// This minute's backup name or, when a file of that name is there, the first free one formed by
// appending "-2", "-3", ... before ".pst": for a copy that must never replace an earlier one.
std::string FreeBackupFile(const Facts& f) {
  const std::string base = f.data + "\\" + f.backup;
  std::string name = base + ".pst";
  for (int n = 2; FileListed(name); ++n) name = base + "-" + std::to_string(n) + ".pst";
  return name;
}

// Whether a file is there and marked read-only.
bool ReadOnly(const std::string& path) {
  const uint32_t attributes = win::GetFileAttributes(path);
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_READONLY);
}

// Puts the old file back from its copy. The copy brings its attributes; a read-only one would
// keep the next step, and every later start, from replacing the data file, so that attribute
// alone is cleared. False when the copy failed (its error is the guard's last).
bool PutBack(const std::string& copy, const std::string& file, Guard& g) {
  if (!g([&] { modSystem::FileCopy(copy, file); })) return false;
  g([&] {
    const uint32_t attributes = win::GetFileAttributes(file);
    if (attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_READONLY)) {
      const uint32_t rest = attributes & ~win::FILE_ATTRIBUTE_READONLY;
      if (!win::SetFileAttributes(file, rest ? rest : win::FILE_ATTRIBUTE_NORMAL))
        throw platform::ComError::Vb(platform::errnum::PermissionDenied);
    }
  });
  return true;
}

// The message that the data file could not be installed, and why (no parentheses without a
// reason).
std::string NotInstalled(const std::string& file, const std::string& reason) {
  const std::string clause = quorvel::AsClause(reason);
  return "The data file " + file + " could not be installed" + (clause.empty() ? "" : " (" + clause + ")") + ".";
}

// A data file marked read-only cannot be replaced by the blank store: said before its backup
// copy is made, so that a start that fails the same way adds no copy of the same old file; once
// the user has made it writable, the next start installs.
bool Replaceable(const Facts& f, Guard& g) {
  bool readOnly = false;
  g([&] { readOnly = ReadOnly(f.StoreFile()); });
  if (!readOnly) return true;
  g([&] { Message(NotInstalled(f.StoreFile(), "it is read-only"), win::vbExclamation); });
  return false;
}

// Steps 2 to 4 of a new install: the blank store copied to the data path, the copy logged, the
// file added to the profile. True when the store was installed; otherwise the user is told why.
// A failed copy adds nothing, so that no empty store of another name is left in the profile.
// When the blank store replaced a user's file (`oldCopy` names its copy) and cannot be added,
// the user's file is put back, so that no blank file is left in its place. `blankLeft` tells
// whether the data file holds the copy of blank.pst after a failure.
bool InstallStore(const std::string& common, const std::string& data, const std::string& oldCopy, Guard& g,
                  bool* blankLeft = nullptr) {
  const std::string blank = common + "\\" + BlankStoreFile, file = data + kStoreFile;
  const bool copied = g([&] { modSystem::FileCopy(blank, file); });
  // Why it failed; the error of a copy onto a read-only file does not say what to change.
  std::string reason = copied ? "" : g.LastError();
  if (!copied) g([&] { reason = ReadOnly(file) ? "it is read-only" : reason; });
  // An informational line, with no error pending: number 0, empty description and source.
  platform::Err().Clear();
  modLogs::LogError("Copy the new file from " + blank + " to " + file);
  if (copied && g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(file); })) return true;
  if (copied) reason = g.LastError();
  std::string text = NotInstalled(file, reason);
  bool putBack = false;
  if (copied && !oldCopy.empty()) {
    putBack = PutBack(oldCopy, file, g);
    text += putBack ? " The old data file was put back in its place; a copy of it is kept as " + oldCopy + "."
                    : " The old data are kept in " + oldCopy + ".";
  }
  if (blankLeft) *blankLeft = copied && !putBack;
  g([&] { Message(text, win::vbExclamation); });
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

// Empties a per-user value that only some starts write, without making it where it is missing.
void Empty(const char* name, Guard& g) {
  g([&] {
    if (!Read(name).empty()) Write(name, "");
  });
}

// The upgrade, if one was under way, has finished too. The first run's step and the copy of an
// upgrade's old file are emptied only once the version is recorded (a start in between finishes
// from them), and the copy before Update, so that no copy outlives the upgrade that made it.
void RecordVersion(Guard& g) {
  g([&] { Write("Version_Previous", CurrentVersion); });
  Empty(UpdateBackupSetting, g);
  Empty(InstallStepSetting, g);
  g([&] { Write("Update", ""); });
}

// The end of a first run: success only when the report files are in place too (`filesFailure`
// is empty); otherwise the user is told and the first run stays due, so that the next start
// copies them again.
bool ReportInstalled(const std::string& filesFailure, Guard& g) {
  if (filesFailure.empty()) {
    g([&] { Message("Quorvel is successfully installed!", win::vbInformation); });
    return true;
  }
  g([&] {
    const std::string folder = modSystem::GetSpecialFolder(win::CSIDL_APPDATA) + "\\Nordavex\\Quorvel\\reports";
    Message("The report files could not be copied to the folder " + folder + " (" + filesFailure +
                "). The next start of Outlook will copy them again.",
            win::vbExclamation);
  });
  return false;
}

// The default settings and the per-user files; "" when the files are in place, else why not.
std::string PrepareUser() {
  SetupUserSettings(false);
  return SetupUserFiles();
}

// NewInstall, told the copy of the user's file that the blank store replaces (if any), why the
// report files are not in place (if they are not) and, for a first run that did not finish, the
// step it had reached (see InstallStepSetting) or, by `partCopied`, that the data file is a copy
// of blank.pst that did not finish. Each step that cannot be undone is recorded before it runs.
bool Install(bool installStore, const std::string& oldCopy, const std::string& filesFailure,
             const std::string& reached = "", bool partCopied = false) {
  Guard g("modStartup.NewInstall");
  std::string common, data;
  g([&] { common = CommonDataFolder(); });
  g([&] { data = DataFolder(); });
  const auto record = [&](const char* step) { g([&] { Write(InstallStepSetting, step); }); };
  if (installStore && (reached.empty() || reached == kStepDemo)) {
    // A demo load that did not finish left part of the demo in the store (taken out of the
    // profile and copied by the caller): the blank store again, so that each demo record
    // stands once.
    record(kStepStore);
    // Without its store the first run has not happened: no assistant, no demo, no version.
    bool blankLeft = false;
    if (!InstallStore(common, data, oldCopy, g, &blankLeft)) {
      // The data file is as it was, or the user's again: the next start begins anew. A part
      // copied file stays one: the step stays, so that no start makes a copy of it.
      if (!blankLeft && !partCopied) Empty(InstallStepSetting, g);
      return false;
    }
  }
  SetHomePage(g);
  if (installStore && reached != kStepSettings) {
    g([&] {
      frmAssistant assistant;
      assistant.Show(platform::ui::vbModal);
    });
    int answer = win::vbNo;
    g([&] { answer = win::MsgBox("Do you want to install the demo database?", win::vbQuestion | win::vbYesNo, kTitle); });
    if (answer == win::vbYes) {
      record(kStepDemo);
      g([&] { modTools::LoadDataFromFile(true, DemoFile); });
    }
    record(kStepSettings);
  }
  if (installStore) WriteTimeEntryPaths(g);
  RecordVersion(g);
  return ReportInstalled(filesFailure, g);
}

// A first run that did not finish (Outlook ended in the assistant, in the demo load or before the
// version was recorded): its store stays, and the first run goes on from the step it had
// reached. Without the store in the profile its copy of blank.pst or the adding had not
// finished: the store is installed again, without another backup copy, since the user's file
// that the copy replaced was copied before it began, and a copy now (within the same minute,
// under the same name) would replace that one with the part copied file.
bool FinishUnfinishedInstall(const Facts& f, Guard& g) {
  g([&] {
    Message("The installation of Quorvel did not finish at an earlier start of Outlook. It is finished now.",
            win::vbInformation);
  });
  // A demo load that did not finish is replaced by the blank store; the step may also be a
  // leftover next to the user's own data, so the file is copied first, as a reinstall does,
  // once the store is out of the profile. A read-only file, or no copy, and it is not replaced.
  // The copy never replaces an earlier one of this minute (a reinstall's copy of the user's file
  // before the demo load was killed).
  const bool demoLeft = f.storeOpen && f.step == kStepDemo;
  std::string copy;
  // A failure leaves the profile as it was found: the store goes back in.
  if (demoLeft) {
    if (!Replaceable(f, g)) return false;
    RemoveStores(g);
    g([&] { copy = FreeBackupFile(f); });
    if (copy.empty() || !BackupStore(f, copy, g)) {
      g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(f.StoreFile()); });
      return false;
    }
  }
  SetupUserSettings(true);
  return Install(true, copy, SetupUserFiles(), f.storeOpen ? f.step : "", !f.storeOpen);
}

// False when the export was not complete: the user has been told, nothing was recorded, the
// store stays in the profile and the next start asks again.
bool UpgradeFirstHalf(const Facts& f, Guard& g) {
  int answer = win::vbNo;
  g([&] {
    answer = win::MsgBox("To upgrade the previous database of Quorvel, press 'Yes'.\r\n To install the blank database, press 'No'.",
                         win::vbQuestion | win::vbYesNo, kTitle);
  });
  if (answer == win::vbYes) {
    const std::string exportName = f.backup + ".txt", exported = f.common + "\\" + exportName;
    if (f.olderLayout || f.update.empty()) {
      std::string failure;
      bool complete = false;
      g([&] {
        complete = f.olderLayout ? modTools::SaveDataToFile2(exportName, &failure)
                                 : modTools::SaveDataToFile(exportName, &failure);
      });
      // Without the whole export the second half would import less, or a stale file of that
      // name: the upgrade does not begin.
      if (!complete) {
        g([&] {
          Message("The old data could not be exported to the file " + exported + " (" + failure +
                      "). The upgrade has not begun: the data file stays in Outlook, and the next start of Outlook "
                      "will offer the upgrade again.",
                  win::vbExclamation);
        });
        return false;
      }
      // The second half runs at a later start and cannot form this name again.
      g([&] { Write(UpdateFileSetting, exported); });
    }
    // A copy that an earlier upgrade left recorded is not this upgrade's.
    Empty(UpdateBackupSetting, g);
    g([&] { Write("Update", "1"); });
  } else {
    // The blank database, as the question says: an upgrade that an earlier start recorded
    // (and then did not finish taking the store out) is dropped.
    Empty("Update", g);
  }
  RemoveStores(g);
  g([&] { Message("In order to continue installing Quorvel close Outlook and restart your computer.", win::vbInformation); });
  g([&] { Deref(modGlobals::OutlookApp)->Quit(); });
  return true;
}

// Whether two paths name the same file, as Windows compares names.
bool SamePath(const std::string& a, const std::string& b) { return platform::vb::StrCompText(a, b) == 0; }

// Whether the path names a file of the all-users data folder that the first run or the setup
// program reads: the blank store, the demo database and the report files of each folder they
// are copied from.
bool ReadByInstallation(const std::string& common, const std::string& path) {
  for (const char* file : {BlankStoreFile, DemoFile})
    if (SamePath(path, common + "\\" + file)) return true;
  const std::string extension = quorvel::TemplateExtension, folder = modSystem::GetFilePath(path);
  for (const char* reports : quorvel::ReportSourceFolders) {
    const std::string source = common + "\\" + reports + "\\";
    for (const char* database : ReportDatabases)
      if (SamePath(path, source + database)) return true;
    if (SamePath(folder, source + quorvel::TemplatesFolder + "\\") && path.size() > extension.size() &&
        SamePath(path.substr(path.size() - extension.size()), extension))
      return true;
  }
  return false;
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
  std::string target;
  g([&] { target = dialog.FileName(); });
  if (modSystem::GetFilePath(target).empty()) return;
  // A copy onto the data file, the export, the automatic copy or a file that the installation
  // reads would destroy what the upgrade or a later installation needs; a device keeps nothing.
  std::string reason;
  if (modSystem::NamesDevice(target))
    reason = "it names a device, not a file";
  else if (SamePath(target, f.StoreFile()))
    reason = "it is the data file that is being upgraded";
  else if (!f.updateFile.empty() && SamePath(target, f.updateFile))
    reason = "it is the file of the old data that the upgrade imports";
  else if (SamePath(target, f.BackupFile()))
    reason = "it is the copy of the old data file that the upgrade keeps";
  else if (ReadByInstallation(f.common, target))
    reason = "it is a file that the installation reads";
  else if (g([&] { modSystem::FileCopy(f.StoreFile(), target); }))
    return;
  else
    reason = g.LastError();
  g([&] {
    Message("No backup was made to " + target + " (" + reason + "). The old data file is kept as " + f.BackupFile() +
                "; the upgrade goes on.",
            win::vbExclamation);
  });
}

// True when the old data are in the new store and the report files in place. Until the import
// has finished, Update and the copy of the old file stay recorded: a start after an
// interruption or a failure finds the second half unfinished and runs it again. An unfinished
// second half keeps its copy and the user's backup choice of the first attempt.
bool UpgradeSecondHalf(const Facts& f, Guard& g) {
  if (!f.unfinished && (!Replaceable(f, g) || !BackupStore(f, f.BackupFile(), g))) return false;
  const std::string filesFailure = PrepareUser();
  if (!f.unfinished) OfferBackup(f, g);
  // From here on the file in the data folder is not the old one until the upgrade has finished.
  g([&] { Write(UpdateBackupSetting, f.BackupFile()); });
  if (!InstallStore(f.common, f.data, f.BackupFile(), g)) return false;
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
    PutBack(f.BackupFile(), f.StoreFile(), g);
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
  return ReportInstalled(filesFailure, g);
}

// A second half that did not finish: what it left in the profile goes, the old file comes back
// from its copy, and the second half runs again.
bool FinishUnfinishedUpgrade(const Facts& f, Guard& g) {
  g([&] {
    Message("The upgrade of Quorvel did not finish at an earlier start of Outlook. It is finished now from the old data "
            "file " + f.oldCopy + ".",
            win::vbInformation);
  });
  RemoveStores(g);
  if (!PutBack(f.oldCopy, f.StoreFile(), g)) {
    g([&] {
      Message("The old data file could not be put back from " + f.oldCopy + " (" + g.LastError() +
                  "). The next start of Outlook will try again.",
              win::vbExclamation);
    });
    return false;
  }
  return UpgradeSecondHalf(f, g);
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
  // Before anything else: what an unfinished second half left would otherwise pass for another case.
  if (f.unfinished) return FinishUnfinishedUpgrade(f, g);
  // A store that an unfinished first run installed is this version's, never an earlier one's.
  if ((!f.step.empty() && f.filePresent && f.storeOpen) || (f.step == kStepStore && !f.storeOpen))
    return FinishUnfinishedInstall(f, g);
  if (!f.filePresent && !f.storeOpen) {  // fresh install
    const std::string filesFailure = PrepareUser();
    return Install(true, "", filesFailure);
  }
  if (f.update != "1" && f.filePresent && !f.storeOpen) {  // reinstall without the store
    // The defaults stay as they are until the old file is safe.
    if (!Replaceable(f, g) || !BackupStore(f, f.BackupFile(), g)) return false;
    const std::string filesFailure = PrepareUser();
    return Install(true, f.BackupFile(), filesFailure);
  }
  if (f.filePresent && f.storeOpen && f.sameVersion) {  // repeated first run
    SetupUserSettings(true);
    return Install(false, "", SetupUserFiles());
  }
  if (f.filePresent && f.storeOpen) return UpgradeFirstHalf(f, g);
  if (f.update == "1" && f.filePresent && !f.storeOpen) return UpgradeSecondHalf(f, g);
  // Otherwise a store named "Quorvel" is open but kept elsewhere: nothing to do.
  return true;
}

bool NewInstall(bool installStore) { return Install(installStore, "", ""); }

}  // namespace modStartup
