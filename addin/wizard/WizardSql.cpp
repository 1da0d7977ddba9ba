#include "addin/wizard/WizardSql.h"

#include "addin/wizard/modWizReport.h"
#include "common/modGlobals.h"
#include "platform/Com.h"
#include "platform/Vb.h"

namespace wizsql {

namespace {

std::string N(int64_t value) { return std::to_string(value); }
std::string YesNo(bool value) { return value ? "True" : "False"; }

}  // namespace

std::string Quote(const std::string& text) { return platform::vb::Replace(text, "'", "''"); }

std::string SelectCatalogue() { return "SELECT * FROM field_settings ORDER BY field_position"; }

std::string SelectReportFields(int32_t reportId) {
  return "SELECT * FROM report_fields WHERE (report_id = " + N(reportId) + ") ORDER BY field_position";
}

std::string SelectConditions(int32_t fieldId) {
  return "SELECT * FROM report_conditions WHERE (field_id = " + N(fieldId) + ")";
}

std::string SelectReports() { return "SELECT * FROM reports ORDER BY sorting_indicator"; }

std::string SelectTotals(const std::string& fieldCaption) {
  return std::string("SELECT field_total_sum, field_total_count, field_total_max, ") +
         "field_total_min, field_total_avg FROM field_settings " + "WHERE  (field_caption = " + "\"" +
         platform::vb::Replace(fieldCaption, "\"", "\"\"") + "\"" + ")";
}

std::string UpdateReport(const modWizReport::ReportDefinition& r, int16_t index) {
  return std::string("UPDATE reports SET ") + " report_name = '" + Quote(r.report_name) + "', " +
         " source_code = " + N(r.source_code) + ", " + " type_code = " + N(r.type_code) + ", " +
         " template_name ='" + Quote(r.template_name) + "', " + " sorting_indicator = " + N(index) + ", " +
         " selected_field_code = " + N(r.selected_field_code) + ", " + " billable_indicator = " +
         N(r.billable_indicator) + ", " + " report_summary = " + YesNo(r.report_summary) +
         " WHERE  (report_id = " + N(r.report_id) + ")";
}

std::string DeleteReportConditions(int32_t reportId) {
  return std::string("DELETE report_conditions.*, report_fields.report_id FROM report_conditions ") +
         " INNER JOIN report_fields ON report_conditions.field_id = report_fields.field_id " +
         " WHERE (report_id = " + N(reportId) + ");";
}

std::string DeleteReportFields(int32_t reportId) {
  return "DELETE * FROM report_fields WHERE (report_id = " + N(reportId) + ");";
}

std::string InsertReport(const modWizReport::ReportDefinition& r, int16_t index) {
  return std::string("INSERT INTO reports (report_name, source_code, type_code, template_name, ") +
         "sorting_indicator, selected_field_code, billable_indicator, report_summary) SELECT '" +
         Quote(r.report_name) + "' as NamR, " + N(r.source_code) + " as EstR, " + N(r.type_code) +
         " as TypR, " + " '" + Quote(r.template_name) + "' as TemR, " + N(index) + " as NumR, " +
         N(r.selected_field_code) + " as SelR, " + N(r.billable_indicator) + " as BilR, " +
         YesNo(r.report_summary) + " as SummaryR";
}

std::string SelectReportAt(int16_t index) {
  return "SELECT * From reports WHERE (sorting_indicator = " + N(index) + ")";
}

std::string InsertField(const modWizReport::ReportFieldState& f, int32_t reportId) {
  return std::string("INSERT INTO report_fields (field_name, report_id, field_location_indicator, ") +
         "field_position, field_grouping_indicator, field_grouping_position, " +
         "field_filter_indicator, field_sorting_indicator, field_sorting_position, field_total_indicator) SELECT '" +
         Quote(f.field_name) + "' as Name1, " + N(reportId) + " as Report1, " + N(f.location) + " as Row1, " +
         N(f.position) + " as Num1, " + N(f.grouping_indicator) + " as Grouping1, " + N(f.grouping_position) +
         " as NumGrouping1, " + N(f.filter_indicator) + " as Condition1, " + N(f.sorting_indicator) +
         " as FieldSorting1, " + N(f.sorting_position) + " as NumSorting1, " + N(f.total_indicator) +
         " as Summary1;";
}

std::string SelectFieldId(int32_t reportId, const std::string& fieldName) {
  return "SELECT * FROM report_fields WHERE ((report_id = " + N(reportId) + ") AND (field_name = '" +
         Quote(fieldName) + "'))";
}

std::string InsertCondition(const std::string& conditionValue, int32_t fieldId) {
  return std::string("INSERT INTO report_conditions (condition_value, field_id) SELECT ") + " '" +
         Quote(conditionValue) + "' as Name1, " + N(fieldId) + " as Field1;";
}

std::string DeleteReport(int32_t reportId) {
  return "DELETE * From reports WHERE (report_id = " + N(reportId) + ")";
}

std::string DeleteConditionsOfReport(int32_t reportId) {
  return std::string("DELETE report_conditions.*, report_fields.report_id ") +
         "FROM report_conditions INNER JOIN report_fields ON report_conditions.field_id = report_fields.field_id " +
         "WHERE (report_id = " + N(reportId) + ")";
}

std::string DeleteFieldsOfReport(int32_t reportId) {
  return std::string("DELETE * From report_fields ") + "WHERE (report_id = " + N(reportId) + ")";
}

std::string CloseGapAfter(int32_t position) {
  return std::string("UPDATE reports SET sorting_indicator = sorting_indicator - 1 ") +
         "WHERE (sorting_indicator > " + N(position) + ")";
}

std::string MoveUp(int32_t reportId) {
  return std::string("UPDATE reports SET sorting_indicator = sorting_indicator - 1 ") +
         "WHERE (report_id = " + N(reportId) + ")";
}

std::string MoveDown(int32_t reportId) {
  return std::string("UPDATE reports SET sorting_indicator = sorting_indicator + 1 ") +
         "WHERE (report_id = " + N(reportId) + ")";
}

std::string RenameReport(int32_t reportId, const std::string& newName) {
  return "UPDATE reports SET report_name = '" + Quote(newName) + "'" + "WHERE (report_id = " + N(reportId) + ")";
}

platform::ado::ConnectionPtr OpenReports() {
  auto cn = platform::CreateObjectAs<platform::ado::Connection>("ADODB.Connection");
  cn->SetCursorLocation(platform::ado::adUseClient);
  cn->Open(modGlobals::ReportsConnection);
  return cn;
}

void ForEachRow(const platform::ado::ConnectionPtr& cn, const std::string& sql,
                const std::function<void(const platform::ado::FieldsPtr&)>& visit) {
  auto rs = platform::CreateObjectAs<platform::ado::Recordset>("ADODB.Recordset");
  rs->Open(platform::Variant(sql), platform::Variant(platform::ObjectRef(cn)), platform::ado::adOpenStatic,
           platform::ado::adLockOptimistic);
  struct Closer {
    platform::ado::RecordsetPtr& rs;
    ~Closer() {
      try {
        if (rs->State() == platform::ado::adStateOpen) rs->Close();
      } catch (...) {
      }
    }
  } closer{rs};
  while (!rs->Eof()) {
    visit(rs->Fields());
    rs->MoveNext();
  }
}

platform::Variant Column(const platform::ado::FieldsPtr& fields, const char* name) {
  return fields->Item(std::string(name))->Value();
}

}  // namespace wizsql
