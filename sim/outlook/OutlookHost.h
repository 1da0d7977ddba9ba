// What the outlook-sim host (and tests and tools) call on the Outlook stand-in: start and end
// the process's Outlook, open windows, create and edit items as a user would, print folders,
// load the forms library and publish forms to folders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Outlook.h"

namespace sim::outlook {

// The process's Outlook: the running one, or a new one logged on to the sandbox's profile.
// Raises 429 when the machine has no Outlook installed.
std::shared_ptr<platform::outlook::Application> StartOutlook();
// nullptr when Outlook is not running in this process.
std::shared_ptr<platform::outlook::Application> RunningOutlook();
// Application.Quit on the running Outlook (nothing when none runs).
void QuitOutlook();

// The folder of a path text ("\Quorvel\Projects", or "\\Quorvel\Projects"); raises "The
// operation failed. An object could not be found." for a missing store or folder.
std::shared_ptr<platform::outlook::MAPIFolder> FolderByPath(const std::string& path);
// Opens an explorer window on a folder (the Inbox when the path is empty) and shows it.
std::shared_ptr<platform::outlook::Explorer> OpenExplorer(const std::string& path = {});
// The active explorer shows that folder (an explorer is opened when none is).
void ShowFolder(const std::string& path);

// One line per item of the folder in its stored order: message class, subject and the user
// properties sorted by name, e.g.
//   IPM.Activity.Project "Alpha" {rate id="R1"; rate indicator=True; status id="Active"}
// Texts are quoted with inner quotes doubled; numbers, dates and yes/no as VB's CStr gives
// them in the regional format.
std::vector<std::string> DumpFolder(const std::string& path);
std::string DumpItem(platform::outlook::Item& item);

// Creates a new item in the folder (of that message class, or the folder's default form)
// and displays it, as the user's New command does.
std::shared_ptr<platform::outlook::Item> NewItemIn(const std::string& path,
                                                   const std::string& messageClass = {});
// Displays the first item of the folder whose Subject is the text (case ignored).
std::shared_ptr<platform::outlook::Item> OpenItemIn(const std::string& path, const std::string& subject);
// The item of the active inspector; raises 91 when no item window is open.
std::shared_ptr<platform::outlook::Item> ActiveItem();
// Sets a standard field by its Outlook name from text (dates and numbers in the regional
// format), or a user property the item has; the item's events follow as for any change.
void SetItemField(platform::outlook::Item& item, const std::string& name, const std::string& text);
void SetItemProperty(platform::outlook::Item& item, const std::string& name, const std::string& text);
void SaveActiveItem();
// Makes the appointment of the active item window recur as Outlook's recurrence dialog does:
// daily or weekly (on its start's weekday), every day or week from its own start, ending
// after that many occurrences. Raises when the item is no appointment or an occurrence.
void RecurActiveItem(platform::outlook::OlRecurrenceType type, int32_t occurrences);
void CloseActiveItem(platform::outlook::OlInspectorClose mode = platform::outlook::olPromptForSave);

// Reads the forms library from a host folder of definitions (see FormRegistry.h).
void LoadForms(const std::string& hostFolder);
// Publishes a known form to a folder: its user properties become the folder's fields, its
// views the folder's views; with makeDefault, new items of the folder use it.
void PublishForm(platform::outlook::MAPIFolder& folder, const std::string& messageClass,
                 bool makeDefault = false);

}  // namespace sim::outlook
