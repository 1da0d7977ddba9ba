// The statements the wizard composes, blanks and all, and that the Jet engine takes them.
#include <gtest/gtest.h>

#include "addin/wizard/WizardSql.h"
#include "addin/wizard/modWizReport.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

modWizReport::ReportDefinition Report() {
  modWizReport::ReportDefinition r;
  r.report_id = 40000;
  r.report_name = "Bob's hours";
  r.source_code = 5;
  r.type_code = 1;
  r.template_name = "C:\\T\\o'clock.xlt";
  r.selected_field_code = -1;
  r.billable_indicator = 2;
  r.report_summary = true;
  return r;
}

modWizReport::ReportFieldState Field() {
  modWizReport::ReportFieldState f;
  f.field_name = "project_id";
  f.location = 0;
  f.position = 3;
  f.grouping_indicator = 1;
  f.grouping_position = 2;
  f.filter_indicator = 3;
  f.sorting_indicator = 2;
  f.sorting_position = 1;
  f.total_indicator = 5;
  return f;
}

struct Case {
  std::string composed;
  const char* expected;
};

TEST(WizardSql, StatementsAreComposedExactly) {
  const Case cases[] = {
      {wizsql::SelectCatalogue(), "SELECT * FROM field_settings ORDER BY field_position"},
      {wizsql::SelectReportFields(40000), "SELECT * FROM report_fields WHERE (report_id = 40000) ORDER BY field_position"},
      {wizsql::SelectConditions(70000), "SELECT * FROM report_conditions WHERE (field_id = 70000)"},
      {wizsql::SelectReports(), "SELECT * FROM reports ORDER BY sorting_indicator"},
      {wizsql::SelectTotals("A \"big\" one"),
       "SELECT field_total_sum, field_total_count, field_total_max, field_total_min, field_total_avg FROM "
       "field_settings WHERE  (field_caption = \"A \"\"big\"\" one\")"},
      {wizsql::UpdateReport(Report(), 3),
       "UPDATE reports SET  report_name = 'Bob''s hours',  source_code = 5,  type_code = 1,  template_name "
       "='C:\\T\\o''clock.xlt',  sorting_indicator = 3,  selected_field_code = -1,  billable_indicator = 2,  "
       "report_summary = True WHERE  (report_id = 40000)"},
      {wizsql::DeleteReportConditions(40000),
       "DELETE report_conditions.*, report_fields.report_id FROM report_conditions  INNER JOIN report_fields ON "
       "report_conditions.field_id = report_fields.field_id  WHERE (report_id = 40000);"},
      {wizsql::DeleteReportFields(40000), "DELETE * FROM report_fields WHERE (report_id = 40000);"},
      {wizsql::InsertReport(Report(), 5),
       "INSERT INTO reports (report_name, source_code, type_code, template_name, sorting_indicator, "
       "selected_field_code, billable_indicator, report_summary) SELECT 'Bob''s hours' as NamR, 5 as EstR, 1 as "
       "TypR,  'C:\\T\\o''clock.xlt' as TemR, 5 as NumR, -1 as SelR, 2 as BilR, True as SummaryR"},
      {wizsql::SelectReportAt(5), "SELECT * From reports WHERE (sorting_indicator = 5)"},
      {wizsql::InsertField(Field(), 40000),
       "INSERT INTO report_fields (field_name, report_id, field_location_indicator, field_position, "
       "field_grouping_indicator, field_grouping_position, field_filter_indicator, field_sorting_indicator, "
       "field_sorting_position, field_total_indicator) SELECT 'project_id' as Name1, 40000 as Report1, 0 as Row1, "
       "3 as Num1, 1 as Grouping1, 2 as NumGrouping1, 3 as Condition1, 2 as FieldSorting1, 1 as NumSorting1, 5 as "
       "Summary1;"},
      {wizsql::SelectFieldId(40000, "o'name"),
       "SELECT * FROM report_fields WHERE ((report_id = 40000) AND (field_name = 'o''name'))"},
      {wizsql::InsertCondition("P'1", 70000),
       "INSERT INTO report_conditions (condition_value, field_id) SELECT  'P''1' as Name1, 70000 as Field1;"},
      {wizsql::DeleteReport(7), "DELETE * From reports WHERE (report_id = 7)"},
      {wizsql::DeleteConditionsOfReport(7),
       "DELETE report_conditions.*, report_fields.report_id FROM report_conditions INNER JOIN report_fields ON "
       "report_conditions.field_id = report_fields.field_id WHERE (report_id = 7)"},
      {wizsql::DeleteFieldsOfReport(7), "DELETE * From report_fields WHERE (report_id = 7)"},
      {wizsql::CloseGapAfter(1), "UPDATE reports SET sorting_indicator = sorting_indicator - 1 WHERE (sorting_indicator > 1)"},
      {wizsql::MoveUp(7), "UPDATE reports SET sorting_indicator = sorting_indicator - 1 WHERE (report_id = 7)"},
      {wizsql::MoveDown(7), "UPDATE reports SET sorting_indicator = sorting_indicator + 1 WHERE (report_id = 7)"},
      // No blank between the closing apostrophe and WHERE.
      {wizsql::RenameReport(7, "Tom's"), "UPDATE reports SET report_name = 'Tom''s'WHERE (report_id = 7)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.composed, c.expected);
}

class WizardSqlOnJet : public WizardTest {};

// Every statement as composed runs on the Jet engine and does what it says.
TEST_F(WizardSqlOnJet, TheEngineTakesTheComposedStatements) {
  auto cn = Db();
  modWizReport::ReportDefinition r = Report();
  cn->Execute(wizsql::InsertReport(r, 5));
  auto rows = Rows(wizsql::SelectReportAt(5));
  ASSERT_EQ(rows.size(), 1u);
  r.report_id = std::stoi(rows[0].substr(0, rows[0].find('|')));
  EXPECT_EQ(Rows("SELECT report_name, template_name, report_summary, formating_indicator FROM reports WHERE report_id = " +
                 std::to_string(r.report_id)),
            std::vector<std::string>{"Bob's hours|C:\\T\\o'clock.xlt|True|True"});
  cn->Execute(wizsql::InsertField(Field(), r.report_id));
  const auto id = Rows("SELECT field_id FROM report_fields WHERE report_id = " + std::to_string(r.report_id));
  ASSERT_EQ(id.size(), 1u);
  cn->Execute(wizsql::InsertCondition("P'1", std::stoi(id[0])));
  EXPECT_EQ(Rows(wizsql::SelectConditions(std::stoi(id[0]))), std::vector<std::string>{id[0] + "|P'1"});
  r.report_name = "Renamed";
  cn->Execute(wizsql::UpdateReport(r, 5));
  cn->Execute(wizsql::DeleteReportConditions(r.report_id));
  EXPECT_TRUE(Rows(wizsql::SelectConditions(std::stoi(id[0]))).empty());
  cn->Execute(wizsql::DeleteReportFields(r.report_id));
  EXPECT_TRUE(Rows(wizsql::SelectReportFields(r.report_id)).empty());
  cn->Execute(wizsql::RenameReport(r.report_id, "Tom's"));
  EXPECT_EQ(Rows("SELECT report_name FROM reports WHERE report_id = " + std::to_string(r.report_id)),
            std::vector<std::string>{"Tom's"});
  EXPECT_EQ(Rows(wizsql::SelectTotals("Amount")), std::vector<std::string>{"True|True|True|True|True"});
  EXPECT_EQ(Rows(wizsql::SelectTotals("Date")), std::vector<std::string>{"False|True|True|True|False"});
}

}  // namespace
}  // namespace wizardtest
