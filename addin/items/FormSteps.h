// Steps that the custom item windows share: a page of the item's form, a user property the
// form defines, a date shown in a picker, and the code and name of a list's chosen row.
#pragma once

#include <memory>
#include <string>

#include "common/Guard.h"
#include "platform/Forms.h"
#include "platform/Outlook.h"
#include "platform/Ui.h"

namespace FormSteps {

// The page of the item's form by name ("Main"); raises when the form has no such page.
std::shared_ptr<platform::forms::Page> Page(const std::shared_ptr<platform::outlook::Item>& item, const char* name);

// A user property that the item's form defines; 91 when the item lacks it.
std::shared_ptr<platform::outlook::UserProperty> Property(const std::shared_ptr<platform::outlook::Item>& item,
                                                          const char* name);

// Shows the day of a date in a picker. The picker takes the whole date at once, so that it
// never holds an impossible date between its year, month and day (31 January shown while the
// picker is on a 30-day month).
void ShowDate(const std::shared_ptr<platform::ui::DTPicker>& picker, double date);

// The day a picker shows, at 00:00:00.
double PickedDay(const std::shared_ptr<platform::ui::DTPicker>& picker);

// Stores the code (column 2) and name (column 1) of a list's chosen row, "" for both when no
// row is chosen; one guarded step.
void StoreChosen(quorvel::Guard& g, const std::shared_ptr<platform::outlook::Item>& item,
                 const std::shared_ptr<platform::ui::ComboBox>& list, const char* codeProperty, const char* nameProperty);

}  // namespace FormSteps
