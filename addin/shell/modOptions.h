// The Options dialog's support: opening it, the five default reference lists (filled from
// their data folders, the stored default selected, the chosen row stored back as a default
// code) and the conversion of a duration between the dialog's text and whole minutes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Ui.h"

namespace modOptions {

// Shows the Options dialog modally; returns when it is closed. Guarded ("Options").
void ShowOptions();

// Fills the default list of kind 0 to 4 from the kind's (first) data folder: the active items
// (rates and expense types without their data rows) plus the item of the stored default, by
// Subject (employees: every contact, by FullName); rates begin with "<By Project>" and
// "<Fixed Amount>". Selects the stored default's row, none when nothing matches. Guarded.
void LoadReference(int32_t kind, const std::shared_ptr<platform::ui::ComboBox>& list);

// Stores the chosen row as the kind's default: "" for no row, the two literal special rates
// for the first two rate rows, else the CatalogId of that row's item among the items the
// list was last filled with (the first item of its name there when the folder has changed
// since); a name no listed item has writes nothing. Guarded.
void SaveReference(int32_t kind, const std::shared_ptr<platform::ui::ComboBox>& list);

// The whole minutes a duration text stands for: "90", "1,5 h", "0.5 days", "45 minutes".
// The unit is the first of the lower-case letters m, h, d found anywhere (none: minutes);
// halves round to even; a value outside 32 bits reads 0 (logged). Guarded.
int32_t GetDurationMinutes(const std::string& text);

// The dialog's wording of the minutes GetDurationMinutes reads from the text: "1 minute",
// "45 minutes", "1 hour", "1.5 hours", "1 day", "0.5 days" (regional decimal sign). Guarded.
std::string GetDurationString(const std::string& text);

}  // namespace modOptions
