// The statements the report wizard runs on the report definition database, composed as text
// (numbers as decimal digits, yes/no as True or False, texts quoted with the quote doubled),
// and the connection they run on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Ado.h"

namespace modWizReport {
struct ReportDefinition;
struct ReportFieldState;
}  // namespace modWizReport

namespace wizsql {

// The inside of a text literal between apostrophes: each apostrophe doubled.
std::string Quote(const std::string& text);

// ---- Reading ----
std::string SelectCatalogue();
std::string SelectReportFields(int32_t reportId);
std::string SelectConditions(int32_t fieldId);
std::string SelectReports();
std::string SelectTotals(const std::string& fieldCaption);

// ---- Saving a definition ----
std::string UpdateReport(const modWizReport::ReportDefinition& r, int16_t index);
std::string DeleteReportConditions(int32_t reportId);
std::string DeleteReportFields(int32_t reportId);
std::string InsertReport(const modWizReport::ReportDefinition& r, int16_t index);
std::string SelectReportAt(int16_t index);
std::string InsertField(const modWizReport::ReportFieldState& f, int32_t reportId);
std::string SelectFieldId(int32_t reportId, const std::string& fieldName);
std::string InsertCondition(const std::string& conditionValue, int32_t fieldId);

// ---- Report list maintenance ----
std::string DeleteReport(int32_t reportId);
std::string DeleteConditionsOfReport(int32_t reportId);
std::string DeleteFieldsOfReport(int32_t reportId);
std::string CloseGapAfter(int32_t position);
std::string MoveUp(int32_t reportId);
std::string MoveDown(int32_t reportId);
std::string RenameReport(int32_t reportId, const std::string& newName);

// A new connection on ReportsConnection with client-side cursors, open.
platform::ado::ConnectionPtr OpenReports();
// Runs a query and calls the visitor once per row, in order; the recordset is closed after.
void ForEachRow(const platform::ado::ConnectionPtr& cn, const std::string& sql,
                const std::function<void(const platform::ado::FieldsPtr&)>& visit);
// A column of the current row (ItemNotFound raised for an unknown name).
platform::Variant Column(const platform::ado::FieldsPtr& fields, const char* name);

}  // namespace wizsql
