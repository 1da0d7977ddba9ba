// The conditions of a report definition as the condition text over the scratch table.
#include <gtest/gtest.h>

#include "addin/reports/modReports.h"
#include "tests/reports/ReportsFixture.h"

namespace reportstest {
namespace {

class ConditionsTest : public ReportsTest {
 protected:
  // A definition whose fields carry conditions: "field:indicator" plus listed values.
  int32_t Define(const std::vector<std::pair<std::string, int>>& filters,
                 const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<std::string> fields;
    for (const auto& [name, indicator] : filters) fields.push_back(name + ":0:0:0:0:0:0:0");
    const int32_t id = AddDefinition("Conditions", 0, 5, -1, fields);
    for (const auto& [name, indicator] : filters)
      Exec("reports.mdb", "UPDATE report_fields SET field_filter_indicator = " + std::to_string(indicator) +
                              " WHERE report_id = " + std::to_string(id) + " AND field_name = '" + name + "'");
    for (const auto& [name, value] : values)
      Exec("reports.mdb", "INSERT INTO report_conditions (field_id, condition_value) SELECT field_id, '" + value +
                              "' FROM report_fields WHERE report_id = " + std::to_string(id) + " AND field_name = '" +
                              name + "'");
    return id;
  }
};

TEST_F(ConditionsTest, ListedValuesAreJoinedByOr) {
  int32_t id = Define({{"employee_id", 3}}, {{"employee_id", "E1"}, {"employee_id", "E2"}});
  EXPECT_EQ(modReports::GetReportSQLWhere(id),
            "((expenses.employee_id = \"E1\") OR ( expenses.employee_id = \"E2\"))");
}

TEST_F(ConditionsTest, FieldsAreJoinedByAndAndQuotesAreDoubled) {
  int32_t id = Define({{"project_id", 3}, {"employee_id", 3}}, {{"project_id", "P\"1"}, {"employee_id", "E1"}});
  EXPECT_EQ(modReports::GetReportSQLWhere(id),
            "((expenses.project_id = \"P\"\"1\")) AND ((expenses.employee_id = \"E1\"))");
}

TEST_F(ConditionsTest, ActiveAndInactiveCompareTheStatusOfTheirKind) {
  int32_t id = Define({{"project_id", 1}, {"activity_id", 2}, {"employee_id", 1}}, {});
  EXPECT_EQ(modReports::GetReportSQLWhere(id), "(expenses.project_status = True) AND (expenses.activity_status = False)");
}

TEST_F(ConditionsTest, NoConditionsGiveAnEmptyText) {
  int32_t id = Define({{"project_id", 3}}, {});  // listed, but no values stored
  EXPECT_EQ(modReports::GetReportSQLWhere(id), "");
  int32_t zero = 0;
  EXPECT_EQ(modReports::GetReportSQLWhere(zero), "");
}

// Every save inserts new rows, so the keys pass 32,767 in normal use.
TEST_F(ConditionsTest, KeysBeyondSixteenBitsAreRead) {
  Exec("reports.mdb", "INSERT INTO reports (report_id, report_name, source_code, type_code, template_name, "
                      "sorting_indicator, selected_field_code, billable_indicator, report_summary) "
                      "VALUES (40000, 'Old', 5, 0, 'blank.xlt', 0, -1, 0, False)");
  Exec("reports.mdb", "INSERT INTO report_fields (field_id, field_name, report_id, field_location_indicator, "
                      "field_position, field_grouping_indicator, field_grouping_position, field_filter_indicator, "
                      "field_sorting_indicator, field_sorting_position, field_total_indicator) "
                      "VALUES (70000, 'purpose', 40000, 0, 1, 0, 0, 0, 0, 0, 0)");
  int32_t id = Define({{"employee_id", 3}}, {{"employee_id", "E1"}});
  EXPECT_GT(id, 40000);
  EXPECT_EQ(modReports::GetReportSQLWhere(id), "((expenses.employee_id = \"E1\"))");
}

TEST_F(ConditionsTest, AFieldThatIsNoColumnNeverEntersTheText) {
  int32_t id = Define({{"project_id", 3}}, {{"project_id", "P1"}});
  Exec("reports.mdb", "UPDATE report_fields SET field_name = 'project_id) OR (1=1' WHERE report_id = " + std::to_string(id));
  EXPECT_EQ(modReports::GetReportSQLWhere(id), "");
  EXPECT_EQ(Logged("modReports.GetReportSQLWhere"), 1);
}

}  // namespace
}  // namespace reportstest
