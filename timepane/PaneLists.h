// What each list of the time pane shows, shared by the control library (which fills the lists)
// and the add-in (which turns the name the pane reads back into the id of the item the list
// showed under that name): the filter and the order of a kind's items for the code the list
// was filled with, and which item the code names.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Outlook.h"
#include "platform/Vb.h"

namespace Panoril::PaneLists {

// Outlook's filter of a list (kinds 0, 1 and 4; the employees list is not filtered): the
// active items, or the code's item whatever its status; rates only with their indicator set,
// so that the rate data rows of the same folder never appear. The code enters as a text
// literal between apostrophes, each apostrophe inside it doubled.
inline std::string Filter(int32_t kind, const std::string& code) {
  const std::string active = "[status id]=\"Active\"";
  const std::string shown =
      code.empty() ? active : active + " or [BillingInformation]='" + platform::vb::Replace(code, "'", "''") + "'";
  if (kind == 4) return (code.empty() ? shown : "(" + shown + ")") + " and [rate indicator]=True";
  return shown;
}

// The field a kind's list is sorted by, ascending.
inline const char* SortField(int32_t kind) { return kind == 2 ? "FullName" : "Subject"; }

// An item is the code's when its BillingInformation is the code, or it has none and its
// EntryID is the code; exact comparisons.
inline bool Matches(const platform::outlook::Item& item, const std::string& code) {
  if (code.empty()) return false;
  const std::string id = item.BillingInformation();
  return id == code || (id.empty() && item.EntryID() == code);
}

}  // namespace Panoril::PaneLists
