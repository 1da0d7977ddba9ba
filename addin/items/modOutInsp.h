// The item windows: which opened windows are watched (and registered in colInspWrap), the
// return of a new reference item's id to the entries waiting for it, the reference lists of
// the custom forms and the lookup of an id by name, and what every custom item window shares:
// the time-based reference id, giving an item its id when it is saved, and sizing, centring
// and the two form menus of the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Office.h"
#include "platform/Outlook.h"
#include "platform/Ui.h"

namespace modOutInsp {

// ---- Watched windows (modOutInspWindows.cpp) ----

// Decides from the new inspector's item and the folder the active explorer shows whether the
// window is watched: a time entry (an appointment, or a journal item of class "IPM.Activity",
// while a time-entry folder is shown) with the time pane made by the factory, an employee (a
// contact in the employees folder or marked Companies "true"), or an expense or reference item
// by its exact message class. Registers its wrapper under the next WrapperKeyCounter value.
// Guarded ("modOutInsp.AddInsp").
void AddInsp(const std::shared_ptr<platform::outlook::Inspector>& inspector,
             const std::shared_ptr<platform::office::ICTPFactory>& factory);

// Takes the wrapper registered under the key's decimal text out of colInspWrap. Unguarded: a
// key that is not registered raises into the caller.
void RemoveInsp(int32_t key);

// Puts newId into every open entry window whose id property of the kind begins with "AddNew":
// expenses (kinds 0, 2, 3; their list on page "Main" refilled) and time entries of class
// exactly "IPM.Activity" or "IPM.Appointment" (kinds 0, 1, 2, 4). Saves nothing. Guarded
// ("modOutInsp.UpdateEntry"); a failing window never ends the walk.
void UpdateEntry(int32_t kind, const std::string& newId);

// ---- Reference lists (modOutInspLists.cpp) ----

// Refills a form's combo box (columns: id, name, code; expense types also unit name and the
// estimate flag) with the kind's active items and the item the property refers to, in name
// order (employees: every contact by full name); an expense's list ends with its add row.
// Writes the property's value back so that the bound list shows its row. Guarded
// ("modOutInsp.Item_LoadList").
void Item_LoadList(const std::shared_ptr<platform::outlook::Item>& item,
                   const std::shared_ptr<platform::ui::ComboBox>& list, int32_t kind, const std::string& property);

// The CatalogId of the item that a time pane's list of the kind shows under the name, the list
// having been filled for the code (the code's item and the active ones, rates without their
// data rows, every employee; in the pane's order): the code's item when it bears the name,
// else the first item of that name; "" for an empty name or no match. Guarded
// ("modOutInsp.GetReferenceID").
std::string GetReferenceID(int32_t kind, const std::string& name, const std::string& code);

// ---- Cost per unit of an expense type (modOutInspCost.cpp) ----

// The cost per unit of an expense type on a date for a project and employee, from the cost
// rows (expense type data) of the first kind-7 folder: among the rows of that type that begin
// on or before the day, the one for both the project and the employee, for the project alone,
// for the employee alone, or for everyone, each the latest by End (a row keeps its begin date
// there); the latest begin date wins, on equal dates the more specific row. A negative cost is
// never chosen. 0 for an empty type id or when no row applies. Guarded
// ("modOutInsp.GetCostPerUnit").
double GetCostPerUnit(double date, const std::string& expenseTypeId, const std::string& projectId,
                      const std::string& employeeId);

// ---- Common item-window handling (modOutInsp.cpp) ----

// A new time-based id of ten characters from one reading of the local clock: month letter
// (64 + month), day, year letter (64 + the year's last two digits), "-", hour letter
// (65 + hour), minute, second. 9 March 2026 08:05:03 gives "C09Z-I0503". Year codes above 127
// (2064 to 2099) take the Windows-1252 character of that code, written in UTF-8.
std::string DateID();

// "0" in front of the decimal text of a whole number below 10; the result is also stored
// back into the argument. A text that is not a whole number is logged and left as it is.
std::string AddLeadingZeroUnderTen(std::string& text);

// Gives a reference item, data row or expense its CatalogId in BillingInformation when it is
// written: a never-saved item (no EntryID) a new DateID, a saved item without an id its
// EntryID; an item that has both keeps its id. A new id that an item of the same folder
// already holds (two items first saved within one second) gives way to the next free one,
// that of the following second.
void Item_Write(const std::shared_ptr<platform::outlook::Item>& item);

// Sizes the item's window (pixels) and centres it on the screen, then hides the two menus.
void Item_Open(const std::shared_ptr<platform::outlook::Item>& item, int16_t width, int16_t height);

// Shows the two menus of the item's window again.
void Item_Close(const std::shared_ptr<platform::outlook::Item>& item);

// Left, Width, Top and Height of the window, in this order, centred on the whole primary
// screen; halves round to the even pixel and nothing is clamped.
void FormSizePosition(const std::shared_ptr<platform::outlook::Inspector>& inspector, int16_t width,
                      int16_t height);

// Shows or hides the pop-ups 30145 and 30146 of the window's "Menu Bar".
void FormMenusVisible(const std::shared_ptr<platform::outlook::Inspector>& inspector, bool visible);

}  // namespace modOutInsp
