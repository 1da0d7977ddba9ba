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
#include "platform/FileStream.h"
#include "platform/Outlook.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

#include <vector>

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
constexpr const char* kStepCopied = "Copied";
constexpr const char* kStepDemo = "Demo";
constexpr const char* kStepSettings = "Settings";

// The step that InstallStepSetting names, as the table below tells them apart.
enum Step : unsigned {
  NoStep = 1,         // empty, or a text that names no step: no first run under way
  StoreStep = 2,      // "Store"
  DemoStep = 4,       // "Demo"
  SettingsStep = 8,   // "Settings"
  CopiedStep = 16,    // "Copied"
  AnyStep = NoStep | StoreStep | DemoStep | SettingsStep | CopiedStep,
};

// A text that names no step is no first run under way: taken for "Store", a reinstall would copy
// blank.pst over the user's file without a backup.
Step StepOf(const std::string& text) {
  if (text == kStepStore) return StoreStep;
  if (text == kStepDemo) return DemoStep;
  if (text == kStepSettings) return SettingsStep;
  if (text == kStepCopied) return CopiedStep;
  return NoStep;
}

// What InstallFolder gathers once before it decides.
struct Facts {
  std::string backup;   // "quorvel_backup_yyyymmdd-hhnn"
  std::string common;   // CommonDataFolder
  std::string data;     // UserDataFolder & "\data"
  std::string appData;  // the per-user application-data folder itself
  std::string update;
  std::string updateFile;  // the upgrade's export (Update_File)
  std::string oldCopy;     // the copy of the old file of an unfinished second half (Update_Backup)
  Step step = NoStep;      // the step an unfinished first run had reached (Install_Step)
  bool sameVersion = false;
  bool olderLayout = false;
  bool filePresent = false;
  bool storeOpen = false;
  // The name of the top folder of the store in the profile whose file is the data file, if any.
  std::string openAs;
  // An upgrade's second half began replacing the file and did not finish; its copy of the old
  // file is there.
  bool unfinished = false;

  std::string StoreFile() const { return data + kStoreFile; }
  // The data file is open in Outlook as a store of another name (its top folder renamed).
  bool HeldElsewhere() const { return !openAs.empty() && openAs != kStoreName; }
};

// What a start does (see the table).
enum class Action {
  Nothing,             // a "Quorvel" store kept elsewhere: a step left is emptied
  HeldElsewhere,       // told that the data file is open in Outlook as another store; nothing else
  FinishUpgrade,       // the old file back from its copy, then the second half again
  GoOnFromStore,       // the store is in place and empty: home page, assistant, demo offer, version
  InstallAgain,        // blank.pst copied again, after a copy of a data file that is not blank.pst
  AddOwnCopy,          // the first run's own copy, out of the profile: added as it is, then as GoOnFromStore
  ReplaceDemo,         // a demo load did not finish: the file backed up, blank.pst again, as GoOnFromStore
  GoOnFromSettings,    // the store is complete: home page, time-entry folders, version
  AddAgain,            // the complete store left the profile: added again, then as GoOnFromSettings
  FreshInstall,
  Reinstall,           // the file backed up, then blank.pst over it
  RepeatedFirstRun,
  UpgradeFirstHalf,
  UpgradeSecondHalf,
};

// A column of the table: the fact must hold (Yes), must not (No), or either.
enum class Is { Any, Yes, No };

struct Row {
  Is held;         // the data file is open in Outlook as a store of another name
  Is unfinished;   // Update "1" and Update_Backup names an existing copy
  unsigned steps;  // the Install_Step values of the row
  Is store;        // a store whose top folder is named "Quorvel" is in the profile
  Is file;         // quorvel.pst is in the data folder
  Is update;       // Update is "1"
  Is same;         // Version_Previous is "3015"
  Action action;
};

// Every state a start can find, and what it does there: the first row that matches wins. A
// first run that did not finish ("Store", "Demo", "Settings") is finished, whether or not its
// store is still in the profile, and never taken for an upgrade or a reinstall.
constexpr Is _ = Is::Any, Y = Is::Yes, N = Is::No;
constexpr Row kTable[] = {
    // held unf.  steps                    store file  Update same
    {Y, _, AnyStep,                        _, _, _, _, Action::HeldElsewhere},
    {N, Y, AnyStep,                        _, _, _, _, Action::FinishUpgrade},
    {N, N, StoreStep | CopiedStep,         Y, Y, _, _, Action::GoOnFromStore},
    {N, N, CopiedStep,                     N, Y, _, _, Action::AddOwnCopy},
    {N, N, StoreStep | CopiedStep,         N, _, _, _, Action::InstallAgain},
    {N, N, DemoStep,                       _, Y, _, _, Action::ReplaceDemo},
    {N, N, SettingsStep,                   Y, Y, _, _, Action::GoOnFromSettings},
    {N, N, SettingsStep,                   N, Y, _, _, Action::AddAgain},
    {N, N, NoStep | DemoStep | SettingsStep, N, N, _, _, Action::FreshInstall},
    {N, N, NoStep,                         N, Y, N, _, Action::Reinstall},
    {N, N, NoStep,                         Y, Y, _, Y, Action::RepeatedFirstRun},
    {N, N, NoStep,                         Y, Y, _, N, Action::UpgradeFirstHalf},
    {N, N, NoStep,                         N, Y, Y, _, Action::UpgradeSecondHalf},
    {N, N, AnyStep,                        Y, N, _, _, Action::Nothing},
};

bool Matches(Is column, bool fact) { return column == Is::Any || (column == Is::Yes) == fact; }

Action Decide(const Facts& f) {
  for (const Row& row : kTable)
    if (Matches(row.held, f.HeldElsewhere()) && Matches(row.unfinished, f.unfinished) && (row.steps & f.step) &&
        Matches(row.store, f.storeOpen) && Matches(row.file, f.filePresent) && Matches(row.update, f.update == "1") &&
        Matches(row.same, f.sameVersion))
      return row.action;
  // Not reached: the rows cover every state.
  return Action::Nothing;
}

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

// Whether a store's entry id names that file: a personal folders store's entry id ends with the
// path of its file, as hexadecimal digits of its bytes (a terminating zero byte may follow).
bool StoreIdNamesFile(const std::string& storeId, const std::string& path) {
  if (storeId.size() % 2 != 0) return false;
  std::string bytes;
  for (size_t i = 0; i < storeId.size(); i += 2) {
    const auto digit = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    const int high = digit(storeId[i]), low = digit(storeId[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes.size() >= path.size() && platform::vb::StrCompText(bytes.substr(bytes.size() - path.size()), path) == 0;
}

// Walks the top folders of the profile's stores, from 1 to their count: whether one is named
// exactly "Quorvel", and the name of the one whose store's file is the data file. A store whose
// entry id cannot be read (logged) is not taken for the data file's.
void WalkStores(Facts& f, Guard& g) {
  auto roots = Deref(modGlobals::MapiNameSpace)->Folders();
  for (int32_t i = 1; i <= roots->Count(); ++i) {
    auto root = roots->Item(i);
    const std::string name = root->Name();
    if (name == kStoreName) f.storeOpen = true;
    std::string id;
    if (f.openAs.empty() && g([&] { id = root->StoreID(); }) && StoreIdNamesFile(id, f.StoreFile())) f.openAs = name;
  }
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
  complete &= g([&] { f.step = StepOf(Read(InstallStepSetting)); });
  complete &= g([&] { previous = Read("Version_Previous"); });
  f.sameVersion = previous == CurrentVersion;
  complete &= g([&] {
    const std::string older = modRegistry::RegGetString(win::Hive::LocalMachine, modRegistry::OldProductKey, "Version");
    f.olderLayout = !older.empty() && f.update.empty();
  });
  complete &= g([&] { f.filePresent = FileListed(f.StoreFile()); });
  complete &= g([&] { WalkStores(f, g); });
  complete &= g([&] { f.unfinished = f.update == "1" && !f.oldCopy.empty() && FileListed(f.oldCopy); });
  return complete;
}

// A backup copy in the data folder that holds the data file's bytes (an earlier start copied the
// file and then failed, and the file has not changed since); "" when there is none. A copy that
// cannot be read (logged) is not taken.
std::string EarlierCopy(const Facts& f, Guard& g) {
  std::vector<win::FindData> file, found;
  g([&] {
    file = win::FindFiles(f.StoreFile());
    found = win::FindFiles(f.data + "\\quorvel_backup_*.pst");
  });
  if (file.empty()) return "";
  for (const auto& entry : found) {
    // Only a copy of the file's size is read.
    if ((entry.Attributes & win::FILE_ATTRIBUTE_DIRECTORY) || entry.Size != file.front().Size) continue;
    const std::string path = f.data + "\\" + entry.FileName;
    bool same = false;
    g([&] { same = modSystem::SameBytes(f.StoreFile(), path); });
    if (same) return path;
  }
  return "";
}

// The automatic copy of the data file before it is replaced: a whole copy that an earlier start
// made of the same bytes, or a new one to this minute's backup name or, when a file of that name
// is there, to the first free one after it, so that no copy replaces another (an earlier one may
// hold the user's only data) and starts that fail make no pile of copies. "" when it failed: the
// user is told why, the file is not replaced and the first run stays due, so that the next start
// tries again.
std::string BackupStore(const Facts& f, Guard& g) {
  std::string copy = EarlierCopy(f, g);
  if (!copy.empty()) return copy;
  if (g([&] { copy = modSystem::FileCopyToFreeName(f.StoreFile(), f.data + "\\" + f.backup, ".pst"); })) return copy;
  const std::string clause = quorvel::AsClause(g.LastError());
  g([&] {
    Message("The data file " + f.StoreFile() + " could not be backed up" + (clause.empty() ? "" : " (" + clause + ")") +
                ", so it was not replaced. The next start of Outlook will try again.",
            win::vbExclamation);
  });
  return "";
}

// Whether a file is there and marked read-only.
bool ReadOnly(const std::string& path) {
  const uint32_t attributes = win::GetFileAttributes(path);
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_READONLY);
}

// Clears the read-only attribute of a file that is to be replaced.
void MakeWritable(const std::string& file) {
  const uint32_t attributes = win::GetFileAttributes(file);
  if (attributes == win::INVALID_FILE_ATTRIBUTES || !(attributes & win::FILE_ATTRIBUTE_READONLY)) return;
  const uint32_t rest = attributes & ~win::FILE_ATTRIBUTE_READONLY;
  if (!win::SetFileAttributes(file, rest ? rest : win::FILE_ATTRIBUTE_NORMAL))
    throw platform::ComError::Vb(platform::errnum::PermissionDenied);
}

// Puts the old file back from its copy, writable and visible whatever the copy's attributes.
// The file it replaces is the new store, which the copy makes up for: one that a start of an
// earlier version left read-only is replaced all the same. False when the copy failed (its
// error is the guard's last).
bool PutBack(const std::string& copy, const std::string& file, Guard& g) {
  g([&] { MakeWritable(file); });
  return g([&] { modSystem::FileCopyOver(copy, file); });
}

// The message that the data file could not be installed, and why (no parentheses without a
// reason).
std::string NotInstalled(const std::string& file, const std::string& reason) {
  const std::string clause = quorvel::AsClause(reason);
  return "The data file " + file + " could not be installed" + (clause.empty() ? "" : " (" + clause + ")") + ".";
}

// A data file marked read-only can neither be replaced by the blank store nor take the first
// run's writes: said before its backup copy is made or its store used, so that a start that
// fails the same way adds no copy of the same old file and never says success over a store that
// refuses writes; once the user has made it writable, the next start goes on.
bool Replaceable(const Facts& f, Guard& g) {
  bool readOnly = false;
  g([&] { readOnly = ReadOnly(f.StoreFile()); });
  if (!readOnly) return true;
  g([&] { Message(NotInstalled(f.StoreFile(), "it is read-only"), win::vbExclamation); });
  return false;
}

// A data file whose store is not in the profile is backed up and replaced only for what it
// holds, never on a guess: when the host refuses to read it (access denied, a device error),
// what it holds is not known, so nothing is copied, replaced or put back; the user is told why
// and the first run stays due, so that the next start with the right to read it goes on.
bool ReadableOutOfProfile(const Facts& f, Guard& g) {
  if (!f.filePresent || f.storeOpen) return true;
  // Its first byte read, then the file tested as Outlook opens it, by reading only, so that a
  // refusal of its log, index or journal is met too. A disk without room for that test leaves
  // the decision to what the file holds, as the first byte does.
  const bool readable = g([&] {
    char byte;
    win::OpenFileStream(f.StoreFile(), win::FileMode::Input)->Read(&byte, 1);
    try {
      ol::IsPersonalFoldersFile(f.StoreFile());
    } catch (const platform::ComError& e) {
      if (e.Number() != ol::olerr::NotEnoughDisk) throw;
    }
  });
  if (readable) return true;
  const std::string reason = g.LastError();
  g([&] {
    Message(NotInstalled(f.StoreFile(), reason) + " The file was left as it is; the next start of Outlook will try again.",
            win::vbExclamation);
  });
  return false;
}

// What InstallStore left in the data file.
enum class Installed {
  Yes,           // the blank store, added to the profile
  FileAsItWas,   // the copy failed: the file is as it was
  OldFileBack,   // the blank store could not be added and the old file is back from its copy
  BlankLeft,     // the blank store could not be added and stays in the file
};

// blank.pst, which every start that installs the store copies: found readable, and a personal
// folders file (by reading only), before anything is copied or written, so that a start that
// cannot install makes no copy of the user's file and no copy of a damaged blank.pst. False,
// after telling the user what is wrong with that file, when it is not.
bool BlankReadable(const Facts& f, Guard& g) {
  const std::string blank = f.common + "\\" + BlankStoreFile;
  char byte;
  bool read = false, noStore = false;
  const bool store = g([&] {
    win::OpenFileStream(blank, win::FileMode::Input)->Read(&byte, 1);
    read = true;
    // A refusal of the host raises: the file's contents are not in question.
    noStore = !ol::IsPersonalFoldersFile(blank);
    if (noStore) throw platform::ComError(ol::olerr::Exception, "The file " + blank + " is not a personal folders file.");
  });
  if (store) return true;
  const std::string reason =
      read && noStore ? "the file " + blank + " is not a personal folders file"
      : read          ? quorvel::AsClause(g.LastError())
                      : "the file " + blank + " cannot be read: " + quorvel::AsClause(g.LastError());
  g([&] { Message(NotInstalled(f.StoreFile(), reason), win::vbExclamation); });
  return false;
}

// Steps 2 to 4 of a new install: the blank store copied to the data path (through a temporary,
// made writable and visible, then moved into place, so that the data file is never part of a
// copy nor marked read-only), the copy logged and the file added to the profile. Otherwise
// the user is told why. A failed copy adds nothing, so that no empty store of another name is
// left in the profile. When the blank store replaced a user's file (`oldCopy` names its copy)
// and cannot be added, the user's file is put back, so that no blank file is left in its place.
// A first run (`userStep` given) records step "Copied" once the copy has the data file's name and
// before it is added (which writes to it, so that it no longer equals blank.pst): the file there
// is then its own copy, which holds nothing of the user's. Before the user's file is put back it
// records `userStep`, the step that fits that file, so that a start killed once the file is back
// never adds it as its own copy; a put-back that fails leaves the copy, "Copied" again.
Installed InstallStore(const std::string& common, const std::string& data, const std::string& oldCopy, Guard& g,
                       const char* userStep = nullptr) {
  const std::string blank = common + "\\" + BlankStoreFile, file = data + kStoreFile;
  // A data folder that cannot be made says why (a refusal of the disk), not that the copy found
  // no folder.
  const bool copied = g([&] {
    modSystem::MakeMissingFolder(data);
    modSystem::FileCopyOver(blank, file);
  });
  // Why it failed; the error of a copy onto a read-only file does not say what to change.
  std::string reason = copied ? "" : g.LastError();
  if (!copied) g([&] { reason = ReadOnly(file) ? "it is read-only" : reason; });
  // An informational line, with no error pending: number 0, empty description and source.
  platform::Err().Clear();
  modLogs::LogError("Copy the new file from " + blank + " to " + file);
  const auto record = [&](const char* step) {
    if (userStep) g([&] { Write(InstallStepSetting, step); });
  };
  if (copied) record(kStepCopied);
  if (copied && g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(file); }))
    return Installed::Yes;
  if (copied) reason = g.LastError();
  std::string text = NotInstalled(file, reason);
  Installed left = copied ? Installed::BlankLeft : Installed::FileAsItWas;
  if (copied && !oldCopy.empty()) {
    record(userStep);
    if (PutBack(oldCopy, file, g))
      left = Installed::OldFileBack;
    else
      record(kStepCopied);
    text += left == Installed::OldFileBack
                ? " The old data file was put back in its place; a copy of it is kept as " + oldCopy + "."
                : " The old data are kept in " + oldCopy + ".";
  }
  g([&] { Message(text, win::vbExclamation); });
  return left;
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
// nothing is set and the call is logged. "" unless the page could not be set (a store that
// refuses the write, a full disk): then why (logged), and the first run is not done.
std::string SetHomePage(Guard& g) {
  std::string appPath;
  g([&] {
    appPath = modRegistry::GetSetting(win::Hive::LocalMachine, "AppPath");
    if (appPath.empty())
      throw platform::ComError(platform::errnum::InvalidProcedureCall,
                               "The installation folder (AppPath) is not set; no home page was set");
  });
  if (appPath.empty()) return "";
  const bool set = g([&] {
    auto root = Deref(modGlobals::MapiNameSpace)->Folders()->Item(kStoreName);
    root->SetWebViewURL(appPath + "quorvel.html");
    root->SetWebViewOn(true);
  });
  return set ? "" : g.LastError();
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

// The end of a first run: success only when the report files are in place (`filesFailure` is
// empty) and the home page is set (`homePageFailure` is empty); otherwise the user is told what
// failed and the first run stays due, so that the next start, a repeated first run, does it
// again.
bool ReportInstalled(const std::string& filesFailure, const std::string& homePageFailure, Guard& g) {
  if (filesFailure.empty() && homePageFailure.empty()) {
    g([&] { Message("Quorvel is successfully installed!", win::vbInformation); });
    return true;
  }
  if (!filesFailure.empty())
    g([&] {
      const std::string folder = modSystem::GetSpecialFolder(win::CSIDL_APPDATA) + "\\Nordavex\\Quorvel\\reports";
      Message("The report files could not be copied to the folder " + folder + " (" + filesFailure +
                  "). The next start of Outlook will copy them again.",
              win::vbExclamation);
    });
  if (!homePageFailure.empty())
    g([&] {
      Message("The home page of the Quorvel folder could not be set (" + quorvel::AsClause(homePageFailure) +
                  "). The next start of Outlook will set it again.",
              win::vbExclamation);
    });
  return false;
}

// The default settings and the per-user files; "" when the files are in place, else why not.
std::string PrepareUser() {
  SetupUserSettings(false);
  return SetupUserFiles();
}

// Where NewInstall begins, as the action of the table gives it.
enum class From {
  Blank,          // blank.pst copied over the data file (fresh install, reinstall)
  BlankAgain,     // the same at a "Store" step without its store (a user's file there backed up)
  BlankOverDemo,  // the same over a demo load that did not finish, its store out of the profile
  EmptyStore,     // the store is in place and empty: the assistant and the demo offer follow
  CompleteStore,  // the store is complete: the time-entry folders and the version follow
  KeptStore,      // a repeated first run: the store stays as it is
};

// NewInstall from a given point, told the copy of the user's file that the blank store replaces
// (if any) and why the report files are not in place (if they are not). Each step that cannot
// be undone is recorded before it runs (see InstallStepSetting).
bool Install(From from, const std::string& oldCopy, const std::string& filesFailure, bool demoStoreWasOpen = false) {
  Guard g("modStartup.NewInstall");
  std::string common, data;
  g([&] { common = CommonDataFolder(); });
  g([&] { data = DataFolder(); });
  const auto record = [&](const char* step) { g([&] { Write(InstallStepSetting, step); }); };
  const bool blank = from == From::Blank || from == From::BlankAgain || from == From::BlankOverDemo;
  if (blank) {
    // The step that fits the data file when it is as it was, or the user's again: a demo load's
    // file is still that demo load; a file that was being installed again after an interrupted
    // copy is "Store" again (its whole copy is made by then); any other begins anew. blank.pst
    // copied by a first run stays "Copied", so that no start backs it up in place of the user's
    // copy.
    const char* userStep = from == From::BlankOverDemo ? kStepDemo : from == From::BlankAgain ? kStepStore : "";
    record(kStepStore);
    // Without its store the first run has not happened: no assistant, no demo, no version.
    const Installed left = InstallStore(common, data, oldCopy, g, userStep);
    if (left != Installed::Yes) {
      // A file put back has its step already; one that was never replaced is at "Store".
      if (left == Installed::FileAsItWas && from != From::BlankAgain) record(userStep);
      // A demo load's store goes back into the profile as it was found, so that no start takes
      // it for a reinstall.
      if (left != Installed::BlankLeft && from == From::BlankOverDemo && demoStoreWasOpen)
        g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(data + kStoreFile); });
      return false;
    }
  }
  const std::string homePageFailure = SetHomePage(g);
  if (blank || from == From::EmptyStore) {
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
  if (from != From::KeptStore) WriteTimeEntryPaths(g);
  RecordVersion(g);
  return ReportInstalled(filesFailure, homePageFailure, g);
}

// A first run that did not finish is taken up again; success is said at its end, once it is.
void SayUnfinished(Guard& g) {
  g([&] {
    Message("The installation of Quorvel did not finish at an earlier start of Outlook. It will be finished now.",
            win::vbInformation);
  });
}

// A demo load that did not finish left part of the demo in the store, or the step is a leftover
// next to the user's own data: the file is backed up, out of the profile, before blank.pst
// replaces it, so that each demo record stands once. A read-only file, or no copy, and it is
// not replaced: the profile stays as it was found.
bool BackUpTheDemo(const Facts& f, std::string& copy, Guard& g) {
  if (!ReadableOutOfProfile(f, g) || !Replaceable(f, g)) return false;
  if (f.storeOpen) RemoveStores(g);
  copy = BackupStore(f, g);
  if (!copy.empty()) return true;
  if (f.storeOpen) g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(f.StoreFile()); });
  return false;
}

// The data file of a "Store" step without its store: none, the first run's own whole copy of
// blank.pst (a copy is only ever whole at that name), or a file of the user's, which an earlier
// start of this first run copied before it began (that copy is found again) or which the user
// put back later. Anything but blank.pst's bytes is copied before it is replaced; blank.pst's
// own bytes left read-only by an earlier version are made writable, since they hold nothing.
bool BackUpUnlessBlank(const Facts& f, std::string& copy, Guard& g) {
  if (!f.filePresent) return true;
  if (!ReadableOutOfProfile(f, g)) return false;
  bool blank = false;
  g([&] { blank = modSystem::SameBytes(f.StoreFile(), f.common + "\\" + BlankStoreFile); });
  if (blank) return g([&] { MakeWritable(f.StoreFile()); });
  if (!Replaceable(f, g)) return false;
  copy = BackupStore(f, g);
  return !copy.empty();
}

// The complete store of a first run that did not finish, out of the profile: added again as it is.
bool AddAgain(const Facts& f, Guard& g) {
  if (g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(f.StoreFile()); })) return true;
  const std::string reason = g.LastError();
  g([&] { Message(NotInstalled(f.StoreFile(), reason), win::vbExclamation); });
  return false;
}

// A first run that did not finish (Outlook ended while it copied blank.pst, in the assistant, in
// the demo load or before the version was recorded) goes on from the step it had reached.
bool FinishInstall(Action action, const Facts& f, Guard& g) {
  SayUnfinished(g);
  std::string copy;
  From from = From::EmptyStore;
  switch (action) {
    case Action::AddOwnCopy:
      // Nothing of the user's to copy. One that cannot be added is installed again like any
      // other file at a "Store" step: copied first unless it is blank.pst's bytes, since the step
      // cannot tell it from a file put at that name since.
      if (!Replaceable(f, g)) return false;
      if (g([&] { Deref(modGlobals::MapiNameSpace)->AddStore(f.StoreFile()); })) break;
      [[fallthrough]];
    case Action::InstallAgain:
      if (!BlankReadable(f, g) || !BackUpUnlessBlank(f, copy, g)) return false;
      from = From::BlankAgain;
      break;
    case Action::ReplaceDemo:
      if (!BlankReadable(f, g) || !BackUpTheDemo(f, copy, g)) return false;
      from = From::BlankOverDemo;
      break;
    case Action::GoOnFromSettings:
      if (!Replaceable(f, g)) return false;
      from = From::CompleteStore;
      break;
    case Action::AddAgain:
      // A read-only file would be added as a store that refuses the first run's writes.
      if (!Replaceable(f, g) || !AddAgain(f, g)) return false;
      from = From::CompleteStore;
      break;
    default:  // GoOnFromStore: the home page, the assistant and the demo write to the store
      if (!Replaceable(f, g)) return false;
      break;
  }
  SetupUserSettings(true);
  return Install(from, copy, SetupUserFiles(), f.storeOpen);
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

// Whether the path names a file that the data file's store keeps beside it, under the data
// file's name with "-journal", "-wal" or "-shm": a copy there would be taken for part of the
// store, or removed with it.
bool CompanionOfStore(const Facts& f, const std::string& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    if (SamePath(path, f.StoreFile() + suffix)) return true;
  return false;
}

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
void OfferBackup(const Facts& f, const std::string& copy, Guard& g) {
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
  else if (CompanionOfStore(f, target))
    reason = "it is a file that Outlook keeps beside the data file that is being upgraded";
  else if (!f.updateFile.empty() && SamePath(target, f.updateFile))
    reason = "it is the file of the old data that the upgrade imports";
  else if (SamePath(target, copy))
    reason = "it is the copy of the old data file that the upgrade keeps";
  else if (SamePath(target, f.data + "\\" + modSystem::CopyTemporary))
    reason = "it is the temporary file of the copies, which the installation removes";
  else if (ReadByInstallation(f.common, target))
    reason = "it is a file that the installation reads";
  // Made at the data folder's temporary, which the next start removes, so that a kill leaves
  // no part of a copy at a chosen name (a move to another disk copies it beside that name first,
  // and the next move there removes what a kill left).
  else if (g([&] { modSystem::FileCopyOver(f.StoreFile(), target, f.data); }))
    return;
  else
    reason = g.LastError();
  g([&] {
    Message("No backup was made to " + target + " (" + reason + "). The old data file is kept as " + copy +
                "; the upgrade goes on.",
            win::vbExclamation);
  });
}

// True when the old data are in the new store and the report files in place. Until the import
// has finished, Update and the copy of the old file stay recorded: a start after an
// interruption or a failure finds the second half unfinished and runs it again. An unfinished
// second half keeps its copy and the user's backup choice of the first attempt.
bool UpgradeSecondHalf(const Facts& f, Guard& g) {
  std::string copy = f.unfinished ? f.oldCopy : "";
  if (!f.unfinished) {
    if (!ReadableOutOfProfile(f, g) || !Replaceable(f, g) || !BlankReadable(f, g)) return false;
    copy = BackupStore(f, g);
    if (copy.empty()) return false;
  }
  const std::string filesFailure = PrepareUser();
  if (!f.unfinished) OfferBackup(f, copy, g);
  // From here on the file in the data folder is not the old one until the upgrade has finished.
  g([&] { Write(UpdateBackupSetting, copy); });
  if (InstallStore(f.common, f.data, copy, g) != Installed::Yes) return false;
  const std::string homePageFailure = SetHomePage(g);
  // Without a recorded export (the first half exported nothing) there is nothing to retry.
  std::string exported;
  g([&] {
    exported = Read(UpdateFileSetting);
    if (exported.empty()) throw platform::ComError(platform::errnum::FileNotFound, "No exported database file is recorded");
  });
  bool imported = exported.empty();
  std::string failure;
  // The file lies in CommonDataFolder, where the import looks for it by its bare name.
  if (!imported)
    g([&] { imported = modTools::LoadDataFromFile(false, exported.substr(exported.rfind('\\') + 1), &failure); });
  if (!imported) {
    const std::string clause = quorvel::AsClause(failure);
    const std::string cause = clause.empty() ? "" : " (" + clause + ")";
    // Back to where the second half began: the old file in place and no store in the profile.
    RemoveStores(g);
    PutBack(copy, f.StoreFile(), g);
    g([&] {
      throw platform::ComError(platform::errnum::FileNotFound,
                               "The old data could not be imported from " + exported + cause + "; the upgrade waits");
    });
    g([&] {
      Message("The old data could not be imported from the file " + exported + cause + ". The old data file is kept as " +
                  copy + ". The next start of Outlook will try the import again.",
              win::vbExclamation);
    });
    return false;
  }
  WriteTimeEntryPaths(g);
  RecordVersion(g);
  return ReportInstalled(filesFailure, homePageFailure, g);
}

// A second half that did not finish: what it left in the profile goes, the old file comes back
// from its copy, and the second half runs again.
bool FinishUnfinishedUpgrade(const Facts& f, Guard& g) {
  g([&] {
    Message("The upgrade of Quorvel did not finish at an earlier start of Outlook. It will be finished now from the old "
            "data file " + f.oldCopy + ".",
            win::vbInformation);
  });
  if (!BlankReadable(f, g)) return false;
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
  // What a copy that did not finish left goes before anything else is copied.
  g([&] { modSystem::RemoveCopyTemporary(f.data); });
  modTools::RemoveExportTemporary();
  const Action action = Decide(f);
  switch (action) {
    case Action::Nothing:
      // A step left here would later be taken up over a data file put back meanwhile.
      Empty(InstallStepSetting, g);
      return true;
    case Action::HeldElsewhere:
      // Found before any copy is made or any setting written: nothing changes.
      g([&] {
        Message(NotInstalled(f.StoreFile(), "it is open in Outlook as \"" + f.openAs + "\"") + " Rename that folder back to \"" +
                    kStoreName + "\", or take that data file out of Outlook, and start Outlook again.",
                win::vbExclamation);
      });
      return false;
    case Action::FinishUpgrade:
      return FinishUnfinishedUpgrade(f, g);
    case Action::GoOnFromStore:
    case Action::AddOwnCopy:
    case Action::InstallAgain:
    case Action::ReplaceDemo:
    case Action::GoOnFromSettings:
    case Action::AddAgain:
      return FinishInstall(action, f, g);
    case Action::FreshInstall: {
      if (!BlankReadable(f, g)) return false;
      const std::string filesFailure = PrepareUser();
      return Install(From::Blank, "", filesFailure);
    }
    case Action::Reinstall: {
      // The defaults stay as they are until the old file is safe.
      if (!ReadableOutOfProfile(f, g) || !Replaceable(f, g) || !BlankReadable(f, g)) return false;
      const std::string copy = BackupStore(f, g);
      if (copy.empty()) return false;
      const std::string filesFailure = PrepareUser();
      return Install(From::Blank, copy, filesFailure);
    }
    case Action::RepeatedFirstRun:
      // The home page is written to the store.
      if (!Replaceable(f, g)) return false;
      SetupUserSettings(true);
      return Install(From::KeptStore, "", SetupUserFiles());
    case Action::UpgradeFirstHalf:
      return UpgradeFirstHalf(f, g);
    case Action::UpgradeSecondHalf:
      return UpgradeSecondHalf(f, g);
  }
  return true;
}

bool NewInstall(bool installStore) { return Install(installStore ? From::Blank : From::KeptStore, "", ""); }

}  // namespace modStartup
