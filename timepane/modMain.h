// The control library's list filling and folder lookup: a smaller data-folder model of its
// own for the four kinds the time pane lists (0 projects, 1 activities, 2 employees, 4 rates),
// reached through the library's own Outlook Application reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Outlook.h"
#include "platform/Ui.h"

namespace Panoril::modMain {

// The library-wide Outlook Application of every pane: each new pane replaces it, each pane's
// end releases it, and the folder lookup obtains it again when it is empty.
extern std::shared_ptr<platform::outlook::Application> PaneOutlookApp;

// The pane's fixed rate values (stored as they are) and the placeholder of a waiting entry.
inline constexpr const char* ByProject = "<By Project>";
inline constexpr const char* FixedAmount = "<Fixed Amount>";

// Empties the list, refills it with the kind's reference items (employees: every contact by
// FullName; projects and activities: the active ones and the one whose BillingInformation is
// the code; rates: the two fixed rows first, then the active rates and the code's rate), the
// add row last, and chooses the row whose reference id is the code (the last match in list
// order; none for "" or an unknown code) as a user's choice would. Guarded step by step
// ("Panoril.modMain.LoadReference").
void LoadReference(int32_t kind, const std::shared_ptr<platform::ui::ComboBox>& list, const std::string& code);

// The folder of a kind's whole setting (one path); nullptr when it cannot be opened (logged
// as "modMain.GetFolderObject").
std::shared_ptr<platform::outlook::MAPIFolder> GetFolderObject(int32_t kind);

// The kind's per-user path setting, or its default path; "" for the kinds the pane does not
// list.
std::string GetDataFolderPath(int32_t kind);

// The folder at a path text ("\Store\Folder" from the profile's stores, else from the active
// explorer's folder). Before and at the first store lookup failures are logged and the walk
// goes on; after it they raise into the caller.
std::shared_ptr<platform::outlook::MAPIFolder> OpenMAPIFolder(const std::string& path);

}  // namespace Panoril::modMain
