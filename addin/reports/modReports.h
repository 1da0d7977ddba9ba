// The report engine: the period's time entries and expenses copied into the scratch database
// (temp.mdb, table `expenses`), the Jet SQL composed from a report definition of reports.mdb,
// and the plain and cross reports written into an Excel workbook made from a template.
//
// The module's parts live in separate sources: modReportsSql.cpp (SQL literals, field-name
// check), modReportsLoad.cpp (LoadData), modReportsTime.cpp (time entries), modReportsExpenses.cpp,
// modReportsCatalog.cpp (catalog columns), modReportsRates.cpp, modReportsWhere.cpp
// (conditions), modReportsWorkbook.cpp (workbook, header, formats, progress),
// modReportsPlain.cpp, modReportsGroup.cpp, modReportsCross.cpp and modReportsMenu.cpp (the
// Reports command and the selection ids).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Excel.h"
#include "platform/Outlook.h"

namespace modReports {

// ---- SQL literals of the scratch table's INSERT statements ----

// "###0.00" with "." as decimal separator whatever the region: 1234.5 -> "1234.50".
std::string GetSQLDbl(double value);
// The first 150 characters, double quotes turned into apostrophes (no enclosing quotes).
std::string GetSQLPurpose(const std::string& text);
// Double quotes to apostrophes, tabs to blanks, CR removed, LF to a blank.
std::string GetSQLNote(const std::string& text);
// The text between double quotes, nothing replaced (for Outlook filters).
std::string Quote(const std::string& text);
// A text literal: between double quotes, a double quote inside doubled.
std::string SqlText(const std::string& text);
// A text between apostrophes, an apostrophe inside doubled (MAPI-table filters).
std::string SqlApostrophe(const std::string& text);

// Whether a name is one of the 38 columns of the scratch table (case ignored, as Jet's names).
bool IsScratchColumn(const std::string& name);
// The name when it is such a column; otherwise raises an error that names it. Field names read
// from a report definition go into SQL only through this check.
const std::string& ScratchColumn(const std::string& name);

// ---- Loading (the scratch table) ----

// Empties the table and loads the folders the sources select. Returns false, loading nothing,
// when the table could not be emptied (the run must not go on: its totals would include older
// rows), and false, stopping there, when Jet refused a write of the loading (a full disk: the
// report would lack the rest); `failure` then says where and, when Jet said, why ("the scratch
// database temp.mdb cannot be opened (Not enough space on disk)").
bool LoadData(double dateFrom, double dateTo, int32_t sourceCode, int32_t selectedFieldCode,
              const std::string& selectionId, int32_t billableIndicator, bool fullNotes,
              std::string* failure = nullptr);
void LoadJournal(const std::shared_ptr<platform::outlook::MAPIFolder>& folder, double dateFrom,
                 double dateTo, int32_t selectedFieldCode, const std::string& selectionId,
                 int32_t billableIndicator, bool fullNotes);
void LoadCalendar(const std::shared_ptr<platform::outlook::MAPIFolder>& folder, double dateFrom,
                  double dateTo, int32_t selectedFieldCode, const std::string& selectionId,
                  int32_t billableIndicator, bool fullNotes);
void LoadExpenses(const std::shared_ptr<platform::outlook::MAPIFolder>& folder, double dateFrom,
                  double dateTo, int32_t selectedFieldCode, const std::string& selectionId,
                  int32_t billableIndicator, bool fullNotes);
// The INSERT of one calendar entry.
std::string GetSQLQuery(double start, int32_t minutes, bool billable, const std::string& projectId,
                        const std::string& activityId, const std::string& employeeId,
                        const std::string& rateId, double amount, const std::string& purpose,
                        const std::string& notes);
// The journal loader's filter pieces: " AND billable_indicator = 1", the selection term.
std::string BillableFilter(int32_t billableIndicator);
std::string JournalQuery(double dateFrom, double dateTo, int32_t selectedFieldCode,
                         const std::string& selectionId, int32_t billableIndicator);
std::string CalendarFilter(double dateFrom, double dateTo);
std::string ExpenseQuery(double utcFrom, double utcTo, int32_t selectedFieldCode,
                         const std::string& selectionId, int32_t billableIndicator);
// The entry's amount columns by its rate id (appended to cols and vals); the journal and the
// calendar loaders share it.
void PriceEntry(double start, int32_t minutes, const std::string& projectId,
                const std::string& activityId, const std::string& employeeId, std::string rateId,
                double ownAmount, const std::string& amountAlias, std::string& cols, std::string& vals);
// The client of a project ("" when none).
std::string GetCustomerByProject(const std::string& projectId);
// The column and value lists of a reference item of kind 0 to 4.
void GetItemInfoSQL(int32_t kind, const std::string& id, std::string& columnList, std::string& valueList);
// The hourly amount of a rate at a date for an activity and an employee.
double GetRateAmount(double date, const std::string& rateId, const std::string& activityId,
                     const std::string& employeeId);
std::string GetRateByProject(const std::string& projectId);

// ---- The report definition ----

// The condition text of a definition (without WHERE), "" when none.
std::string GetReportSQLWhere(int32_t& reportId);

// ---- The workbook ----

void ShowProgress(int16_t percent);
void PathFile(const std::string& path, std::string& folder, std::string& file);
void FormatCell(const platform::excel::RangePtr& cell, int32_t formatCode, bool isHeader);
// The template a definition's template name leads to: a bare name in the per-user templates
// folder, an existing .xlt/.xltx file given by full path, else "blank.xlt" (logged).
std::string TemplatePath(const std::string& templateName);
// Writes a data text so that the cell keeps exactly that text (never a formula or a number).
void WriteText(const platform::excel::RangePtr& cell, const std::string& text);

void PrintPlainReport(double dateFrom, double dateTo, int32_t reportId, const std::string& reportName,
                      int32_t sourceCode, const std::string& templateName, int32_t selectedFieldCode,
                      const std::string& selectionId, const std::string& selectionText,
                      int32_t billableIndicator, bool formattingIndicator, bool reportSummary);
void InsertGroup(const platform::excel::RangePtr& anchor, int32_t& rowCounter, int16_t level,
                 int16_t fieldCount, const std::string& conditions);
void PrintCrossReport(double dateFrom, double dateTo, int32_t reportId, const std::string& reportName,
                      int32_t sourceCode, const std::string& templateName, int32_t selectedFieldCode,
                      const std::string& selectionId, const std::string& selectionText,
                      int32_t billableIndicator, bool formattingIndicator);

// ---- The Reports command ----

// Shows the report dialog modally; returns when it has closed.
void MenuReports();
// The selection id of a name: the item's CatalogId, the client's name for 12, "" when none.
std::string GetIDByName(int32_t kind, const std::string& name);

}  // namespace modReports
