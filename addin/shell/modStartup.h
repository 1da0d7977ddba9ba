// The first run: whether its steps are due, and the installation, reinstallation or upgrade of
// the user's data store ("quorvel.pst" in the per-user data folder) with the per-user settings
// and files around it. Called only while the add-in initialises, before the first explorer is
// wrapped; may show message boxes, the first-run assistant and a file-save dialog. Every
// procedure guards itself and logs under "modStartup.<procedure>".
#pragma once

#include <string>

#include "common/ShippedFiles.h"

namespace modStartup {

// First-run state under the product key (per user) and the constant that marks it complete.
inline constexpr const char* CurrentVersion = "3015";
// The full path of the database text file that an upgrade's first half exported, kept for the
// second half, which imports it at a later start.
inline constexpr const char* UpdateFileSetting = "Update_File";
// The full path of the copy of the old data file, written by an upgrade's second half before it
// replaces the file and emptied when the upgrade has finished. While it is set with Update
// "1", a start finds the second half unfinished (Outlook ended during the import, or a step
// failed): it puts the old file back from that copy and runs the second half again.
inline constexpr const char* UpdateBackupSetting = "Update_Backup";
// The step that a first run which installs the store has reached, written before each step that
// cannot be undone and emptied once the version is recorded: "Store" (blank.pst is being copied
// to the data file, or the store is in place and empty), "Copied" (the data file is the first
// run's own copy of blank.pst, being added, or the store is in place and empty), "Demo" (the demo database is
// being loaded into it), "Settings" (the store is complete; the time-entry folders and the
// version remain). A start that finds it set finishes that first run from there, with or without
// its store in the profile, and never takes it for an upgrade or a reinstall.
inline constexpr const char* InstallStepSetting = "Install_Step";

// Files of the all-users data folder that the first run reads: the blank store, the demo
// database, and the report files of quorvel::ReportsFolder.
inline constexpr const char* BlankStoreFile = "blank.pst";
inline constexpr const char* DemoFile = "sample_db.txt";
using quorvel::ReportDatabases;

// True unless the per-user Startup value is exactly "3015".
bool IsFirstStart();

// Tells the five situations apart (fresh install, reinstall without the store, repeated first
// run, the two halves of an upgrade) and carries out the first that holds. False when they
// could not be told apart (logged), or blank.pst could not be read, the data file is read-only,
// the old file could not be backed up, the store could not be installed, the upgrade's export
// or import failed or the report files could not be copied (the user has been told): the first
// run is then not complete and the next start tries again. Every copy it makes is whole at its
// name or not there (see modSystem::FileCopyOver); what one that did not finish left is removed
// first.
bool InstallFolder();

// Marks the first run complete: Startup = "3015".
void FinishStart();

// Installs the blank store (installStore) or keeps the one in place, sets the home page of the
// store's root folder, runs the assistant and the demo offer (installStore), records the
// installed version and reports success. False, after telling the user and with nothing else
// done, when the store could not be installed.
bool NewInstall(bool installStore);

// The default settings under the product key (only the missing ones when keepExisting) and the
// two Outlook settings of the running Outlook version.
void SetupUserSettings(bool keepExisting);

// The per-user folder tree under the application-data folder, and fresh copies of the shipped
// report databases and templates. "" when every folder is there and every file copied;
// otherwise the description of the first failure, the cause of any after it (each one is logged).
std::string SetupUserFiles();

}  // namespace modStartup
