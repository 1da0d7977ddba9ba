// The report wizard's module: the tables it keeps while its window is loaded (the stored
// reports, the field catalogue with the edited report's use of each field, the condition value
// lists), the procedures that fill them from the report definition database and from Outlook's
// reference folders, and the procedures that validate a step and save the definition.
//
// Parts: modWizReportTables.cpp (tables, catalogue, stored fields and conditions),
// modWizReportConditions.cpp (value lists from Outlook), modWizReportSave.cpp (Finish,
// step validation, totals).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace modWizReport {

inline constexpr int kFieldRows = 38;         // catalogue rows read
inline constexpr int kOfferedFields = 37;     // rows 0 to 36 are offered
inline constexpr int kConditionLists = 6;
inline constexpr int kConditionEntries = 301;  // "Active", "Inactive" and 299 values
// The four condition fields' rows in the catalogue order.
inline constexpr int kProjectRow = 33, kActivityRow = 34, kEmployeeRow = 35, kExpenseTypeRow = 36;

inline constexpr const char* kNewReportName = "New report";
inline constexpr const char* kNewReportTemplate = "blank.xlt";
inline constexpr int16_t kNewReportSources = 5;  // Time Entries and Calendar

// One report definition (a `reports` row, or the "New report" row).
struct ReportDefinition {
  int32_t report_id = 0;  // 0 until the "New report" row is saved
  std::string report_name;
  int16_t source_code = 0;  // bits: 1 calendar, 2 expenses, 4 time entries, 8 tasks
  int16_t type_code = 0;    // 0 plain, 1 cross
  std::string template_name;
  int16_t selected_field_code = 0;
  int16_t billable_indicator = 0;
  bool report_summary = false;
};

// One catalogue field and how the edited report uses it.
struct ReportFieldState {
  int32_t field_id = 0;
  std::string field_name;
  std::string field_caption;
  uint8_t source_mask = 0;  // 1 calendar, 2 expenses, 4 journal time entries, 8 tasks
  int16_t location = 0;     // 0 ordinary, 1 cross column heading, 2 cross value
  int16_t available = 0;
  int16_t selected = 0;
  int16_t position = 0;
  int16_t grouping_indicator = 0;
  int16_t grouping_position = 0;
  int16_t sorting_indicator = 0;
  int16_t sorting_position = 0;
  int16_t filter_indicator = 0;
  int16_t condition_list_index = 0;
  int16_t total_indicator = 0;
};

struct ConditionEntry {
  std::string id;    // "Active", "Inactive", or a reference item's id
  std::string text;  // what the conditions step shows
  bool marked = false;
};

struct ConditionList {
  std::string name;  // "Project", "Employee", "Activity", "Expense Type" or "Billable"
  bool field_marked = false;
  int16_t entry_count = 0;
  std::array<ConditionEntry, kConditionEntries> entries;
  int16_t filter_indicator = 0;
};

// Everything the wizard knows while its window is loaded.
struct WizardTables {
  std::vector<ReportDefinition> reports;  // the stored reports by position, then "New report"
  std::array<ReportFieldState, kFieldRows> fields;
  std::array<ConditionList, kConditionLists> conditions;
  int16_t storedReportCount = 0;  // also the index of the "New report" row
  int16_t currentReport = 0;      // the row being edited
  bool reloadFields = false;      // the current report's fields must be read again
  int16_t conditionListCount = 0;
  std::string columnCaption;      // the cross report's column-heading field
  std::string valueCaption;       // the cross report's value field
  std::array<bool, 5> sortAscending{};  // per sort row 1 to 4 (0 unused)
};

// The module's tables.
WizardTables& Tables();
// Rows by index; an index outside the table raises 9 "Subscript out of range".
ReportDefinition& ReportRow(int32_t index);
// The report row of a position, the table grown to hold it when it is the next one.
ReportDefinition& ListedRow(int32_t index);
ConditionList& ConditionRow(int32_t index);
ConditionEntry& EntryOf(ConditionList& list, int32_t index);
// The row being edited.
ReportDefinition& CurrentReport();

// Which condition fields and cross values a source set offers.
enum class SourceGroup { Time, Expense, Mixed, None };
SourceGroup GroupOf(int16_t sourceCode);

// ---- Tables (modWizReportTables.cpp) ----

// Empties every table and counter.
void ClearFields();
// Reads the field catalogue (at most 38 rows) into the field table.
void LoadFields();
// Clears the edited report's per-field choices of rows 0 to 36 (not its conditions).
void ClearlistFields();
// Clears the conditions of the report edited before: every mark and filter indicator of the
// condition lists, and the filter indicator of every field. Another report then starts from its
// own stored conditions alone.
void ClearConditions();
// Reads a stored report's fields into the field table; nothing for an id below 1.
void GetFieldsFromFile(int32_t reportId);
// Marks a stored report's conditions in the value lists; only sets marks.
void GetConditionsFromFile(int32_t reportId, int16_t sourceCode, int16_t billableIndicator);
// Applies a source choice: which fields are available, which condition lists there are. A list
// that now holds another condition field loses its marks.
void GetFields(int16_t sourceCode);

// ---- Condition value lists (modWizReportConditions.cpp) ----

// Fills condition list listIndex from the reference folder of kind (0 to 4): "Active",
// "Inactive", then up to 299 items in the folder's order. Marks are kept by id: an item marked
// before stays marked wherever it now stands.
void GetFieldConditions(int32_t kind, int16_t listIndex);
// Fills every list that a source choice offers.
void GetConditions(int16_t sourceCode);

// ---- Saving, validation, totals (modWizReportSave.cpp) ----

// Writes the current report into the database in one transaction, then closes the wizard; a
// definition that could not be written is said in one message.
bool Finish();
// Tells the user in one message that a change of the report definitions was not written:
// "<what>: <cause>." (the cause is the failing statement's error text).
void TellNotWritten(const std::string& what, const std::string& cause);
// Validates the wizard's step before Next leaves it; shows the step's message when it fails.
bool blnTestCondition(int16_t step);
// Whether a text can be a report's name: 1 to 64 characters as Jet counts them (UTF-16 units,
// so that a character outside the Basic Multilingual Plane counts two), not blanks only.
bool IsReportName(const std::string& name);
inline constexpr const char* kReportNameMessage = "A report name must be between 1 and 64 characters.";
// Fills a totals-sign combo box with the totals the catalogue allows for a field caption.
void UpdateTotalSign(platform::ui::ComboBox& combo, const std::string& fieldCaption);
// "Sum", "Count", "Max", "Min", "Avg" for 1 to 5; "" otherwise.
std::string GetTotalSignName(int16_t code);
// The code of a total text (case matters); 0 otherwise.
int16_t GetTotalSignId(const std::string& text);

}  // namespace modWizReport
