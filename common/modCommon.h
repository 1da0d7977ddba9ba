// The data-folder model (modCommonFolders.cpp, modCommonNewEntry.cpp) and the system
// description, which needs WMI only (modCommonOs.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Outlook.h"

namespace modCommon {

// ---- System description ----

// Ten lines "Computer Name: ", "Caption: ", "Version: ", "Build Number: ", "Build Type: ",
// "OS Type: ", "Other Type Description: ", "Service Pack: " major.minor, "Country Code: ",
// "Code Set: ", each followed by the WMI Win32_OperatingSystem property (null: nothing), joined
// by CR LF. With several instances the last wins; "" when WMI fails. Guarded
// ("modCommon.getOSVersion").
std::string getOSVersion();

// ---- Data-folder model ----
//
// Every kind of record lives in a folder that the user may move: a kind maps to the folder path
// text stored in its setting, a path text to the Outlook folder. Works on modGlobals::OutlookApp.
// Path texts: folder names joined by backslashes, outermost first; a leading backslash starts
// at the stores of the profile ("\Quorvel\Projects\Project Types"), none at the folder the
// active explorer shows. The settings of kinds 5 and 6 hold lists of paths joined by "||"
// (the first is where new items go); every setting is read as such a list.

// The integer code of a kind of data folder, named after its setting's suffix. 12 and 13 are
// not assigned (the reports use 12 for a project's client).
namespace FolderKind {
enum : int32_t {
  Projects = 0,
  Activities = 1,
  Employees = 2,
  ExpenseTypes = 3,
  Rates = 4,
  TimeEntries = 5,
  Expenses = 6,
  ExpenseTypesData = 7,
  RatesData = 8,
  ProjectTypes = 9,
  Invoices = 10,
  Payments = 11,
  Calendar = 14,
};
}  // namespace FolderKind

// One assigned kind.
struct FolderKindInfo {
  int32_t kind;
  const char* pathSetting;     // "Path_Projects"
  const char* defaultPath;     // "\Quorvel\Projects"
  const char* defaultSetting;  // "Default_Project"; nullptr for kinds without a default value
  // The class NewEntry adds: "" for the folder's own default item, nullptr when none is made.
  const char* newItemClass;
};
// The row of an assigned kind; nullptr for any other code.
const FolderKindInfo* FindFolderKind(int32_t kind);

inline constexpr const char* PathListSeparator = "||";
// GetDataFolderPath of a code that is not assigned.
inline constexpr const char* NoFolderPath = "no";

// The folder's path text: "\Store\Folder\Subfolder", "\Store" for a store's top folder.
// Guarded ("modCommon.GetFolderPath"): no folder logs one line and gives "".
std::string GetFolderPath(const std::shared_ptr<platform::outlook::MAPIFolder>& folder);

// The folder a path text names, or nullptr. Failures before the first store lookup, and that
// lookup's own, are logged under the unread rest of the path followed by
// "modCommon.OpenMAPIFolder", and the walk goes on with the folder held before; any later
// failing lookup (a missing subfolder below a store, a second store lookup) raises into the
// caller. An empty path gives the active explorer's folder, "\" gives nullptr.
std::shared_ptr<platform::outlook::MAPIFolder> OpenMAPIFolder(const std::string& path);

// The kind's setting, or its default path when the setting is missing or empty; "no" for a
// code that is not assigned. Kinds 5 and 6 give the whole list. Guarded.
std::string GetDataFolderPath(int32_t kind);
// Stores the text as the kind's setting (current user); nothing for an unassigned code.
void SetDataFolderPath(int32_t kind, const std::string& text);

// The folder of the first path of the kind's list; nullptr when it cannot be found (an error
// raised by OpenMAPIFolder is logged as "modCommon.GetFolderObject").
std::shared_ptr<platform::outlook::MAPIFolder> GetFolderObject(int32_t kind);

// The stored default value (a CatalogId, or for rates "<By Project>"/"<Fixed Amount>") of kinds
// 0 to 4, without fallback; "" for other codes and when nothing is stored.
std::string GetFolderDefaultCode(int32_t kind);
// Stores the default value of kinds 0 to 4 (current user); other codes do nothing.
void SetFolderDefaultCode(int32_t kind, const std::string& text);

// Whether the path text equals one of the paths of the kind's list exactly (case counts, no
// trimming, a trailing backslash makes a difference).
bool IsDataFolderPath(int32_t kind, const std::string& path);

// Creates a new item of kinds 0 to 8 in the kind's (first) folder and displays it, not modal:
// the item windows fill it in through the new-inspector event; it is not saved here. Kind 2 is
// a contact marked Companies "true"; kind 5 is the folder's default item marked Mileage "true",
// after the active explorer was switched to the folder; kinds 7 and 8 get parentId in "expense
// type id" / "rate id". Other codes do nothing. Guarded ("modCommon.NewEntry") step by step.
void NewEntry(int32_t kind, const std::string& parentId);

}  // namespace modCommon
