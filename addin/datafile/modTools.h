// The database tools: a whole database moved in and out of the data folders as a text file
// (DataFileFormat.h), the clearing of the data folders and a project's client.
//
// Every file of the format lies in "\Nordavex\Quorvel\" under the all-users application-data
// folder; the callers pass bare file names. Every procedure guards itself: a failing step is
// logged under "modTools.<procedure>" and the next step runs; nothing reaches the caller.
#pragma once

#include <memory>
#include <string>

#include "platform/Outlook.h"

namespace quorvel {
class Guard;
}

namespace modTools {

// Reads a database text file and makes one Outlook item per record in the folders of the
// current settings, after emptying the project-type folder; shows the progress window while
// it runs. With `demo` every date moves into the current month (day kept). A store that refuses
// the writes themselves (read-only, full) ends the import at the first refusal, logged once
// (with `demo` also told to the user in one message); every other failure is logged and the
// import goes on. False when the file is missing (nothing changed) or the import ended early
// (logged), with why in `failure` when given (the store's refusal, the file's error); True when
// read to its end.
bool LoadDataFromFile(bool demo, const std::string& fileName, std::string* failure = nullptr);

// Writes the data folders of the current layout into a fresh database text file: the reference
// lists with their data rows, the calendar's appointments and the time-entry folders' journal
// entries as "Time" records, and the expenses. The file is whole at its name or not there: it is
// written to the user's own temporary beside it (DataFile::WriteTemporary; what an earlier export
// of the user's left there removed first) and moved onto its name, replacing an earlier file,
// once closed with every record; an export that fails removes that temporary, and one that is
// killed leaves at most it. True when the file holds every record; false when it could not be
// opened, written, closed or given its name (taken by a folder or a read-only file), with the
// first such failure's description in `failure` when given (an item that cannot be read is
// logged and does not count).
bool SaveDataToFile(const std::string& fileName, std::string* failure = nullptr);

// Writes the data of the earlier product's layout (task items for the lists, journal items for
// time entries and expenses, folders named under "SOFTWARE\Halvrin\Quorvel") into a fresh
// database text file, whole at its name or not there as SaveDataToFile's. True and false as
// SaveDataToFile.
bool SaveDataToFile2(const std::string& fileName, std::string* failure = nullptr);

// Removes the temporary that an export of this user's which did not finish left in the folder of
// the database text files (another user's is left alone); nothing when there is none. Guarded; a
// temporary that stays is logged.
void RemoveExportTemporary();

// Deletes every item of the folder, the last first. True whenever it has run.
bool ClearFolder(const std::shared_ptr<platform::outlook::MAPIFolder>& folder);

namespace detail {
// ClearFolder's steps under the caller's guard; with `stopAtFailure` a failed read of an item
// is logged and the next item follows, and the first refused deletion ends it. True when the
// deletion of an item that was read failed (a write the store refused), as opposed to a failed
// read.
bool DeleteItems(quorvel::Guard& g, const std::shared_ptr<platform::outlook::MAPIFolder>& folder,
                 bool stopAtFailure);
}  // namespace detail

// Empties the first folder of each chosen kind, in this order: time entries, expenses,
// activities, employees, expense types, projects, project types, rates. True whenever it has run.
// A folder whose items cannot all be deleted is logged in one line; `failure`, when given, gets
// the first refusal's description (it stays as it was when every item went).
bool ClearFolders(bool timeEntries, bool expenses, bool activities, bool employees,
                  bool expenseTypes, bool projects, bool projectTypes, bool rates,
                  std::string* failure = nullptr);

// The client of the project whose id (BillingInformation) is given, read from the projects
// folder through the MAPI-table component; "" when there is none.
std::string GetCustomerByProject(const std::string& projectId);

// The client of the project whose code (Mileage) is given, read from the earlier product's
// projects folder; "" when there is none.
std::string GetCustomerByProject2(const std::string& projectCode);

}  // namespace modTools
