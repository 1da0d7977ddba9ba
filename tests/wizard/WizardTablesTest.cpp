// The wizard's tables: the field catalogue, a source choice, a stored report's fields and
// conditions read back into them.
#include <gtest/gtest.h>

#include "addin/wizard/modWizReport.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using namespace modWizReport;

class WizardTablesTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    ClearFields();
    LoadFields();
  }
  static ReportFieldState& Field(const std::string& caption) {
    for (auto& f : Tables().fields)
      if (f.field_caption == caption) return f;
    throw std::runtime_error("no field " + caption);
  }
  // The report_id of a shipped example report.
  int32_t IdOf(const std::string& name) {
    return std::stoi(Rows("SELECT report_id FROM reports WHERE report_name = '" + name + "'").at(0));
  }
};

TEST_F(WizardTablesTest, LoadFieldsReadsTheCatalogueInOrderWithSourceMasks) {
  const auto& f = Tables().fields;
  EXPECT_EQ(f[0].field_caption, "Date");
  EXPECT_EQ(f[0].source_mask, 7);  // calendar, expenses, journal
  EXPECT_EQ(Field("Duration").source_mask, 5);
  EXPECT_EQ(Field("Quantity").source_mask, 2);
  EXPECT_EQ(f[kProjectRow].field_name, "project_id");
  EXPECT_EQ(f[kActivityRow].field_name, "activity_id");
  EXPECT_EQ(f[kEmployeeRow].field_name, "employee_id");
  EXPECT_EQ(f[kExpenseTypeRow].field_name, "expense_type_id");
  EXPECT_EQ(f[37].field_name, "rate_id");  // loaded, never offered
}

TEST_F(WizardTablesTest, GetFieldsOffersTheFieldsOfEveryChosenSource) {
  struct Case {
    int16_t sources;
    bool duration, quantity, date;
  } cases[] = {{1, true, false, true},  {4, true, false, true},   {5, true, false, true},   {2, false, true, true},
               {3, false, false, true}, {6, false, false, true},  {7, false, false, true},  {8, false, false, false},
               {12, false, false, false}};
  for (const auto& c : cases) {
    GetFields(c.sources);
    EXPECT_EQ(Field("Duration").available, c.duration) << c.sources;
    EXPECT_EQ(Field("Quantity").available, c.quantity) << c.sources;
    EXPECT_EQ(Field("Date").available, c.date) << c.sources;
  }
}

TEST_F(WizardTablesTest, GetFieldsNamesTheConditionListsOfTheSourceGroup) {
  struct Case {
    int16_t sources;
    std::vector<std::string> names;
  } cases[] = {{5, {"Project", "Employee", "Activity", "Billable"}},
               {2, {"Project", "Employee", "Expense Type", "Billable"}},
               {6, {"Project", "Employee", "Billable"}},
               {8, {"Project"}}};
  for (const auto& c : cases) {
    ClearFields();
    GetFields(c.sources);
    std::vector<std::string> names;
    for (int i = 0; i < Tables().conditionListCount; ++i) names.push_back(Tables().conditions[i].name);
    EXPECT_EQ(names, c.names) << c.sources;
  }
}

TEST_F(WizardTablesTest, GetFieldsFromFileReadsAStoredCrossReport) {
  GetFieldsFromFile(IdOf("Hours by Project and Employee"));
  EXPECT_EQ(Tables().valueCaption, "Duration");
  EXPECT_EQ(Tables().columnCaption, "Employee");
  EXPECT_EQ(Field("Duration").location, 2);
  EXPECT_EQ(Field("Duration").selected, 0);
  EXPECT_EQ(Field("Duration").total_indicator, 3);
  EXPECT_EQ(Field("Project").selected, 1);
  EXPECT_EQ(Field("Project").position, 1);
  EXPECT_EQ(Field("Project").grouping_indicator, 1);
  EXPECT_EQ(Field("Activity").sorting_position, 1);
}

TEST_F(WizardTablesTest, ANewReportOrAnUnknownFieldChangesNothing) {
  const auto before = Tables().fields;
  GetFieldsFromFile(0);
  GetConditionsFromFile(0, 5, 1);
  Exec("INSERT INTO report_fields (field_name, report_id, field_location_indicator, field_position, "
       "field_grouping_indicator, field_grouping_position, field_filter_indicator, field_sorting_indicator, "
       "field_sorting_position, field_total_indicator) VALUES ('no_such_field', 999, 0, 1, 0, 0, 0, 0, 0, 0)");
  GetFieldsFromFile(999);
  for (int i = 0; i < kFieldRows; ++i) EXPECT_EQ(Tables().fields[i].selected, before[i].selected);
  EXPECT_FALSE(Tables().conditions[3].field_marked);
  EXPECT_EQ(Logged("modWizReport.GetFieldsFromFile"), 0);
}

TEST_F(WizardTablesTest, ClearlistFieldsKeepsConditionsAndNames) {
  GetFieldsFromFile(IdOf("Hours by Project and Employee"));
  Field("Project").filter_indicator = 3;
  ClearlistFields();
  EXPECT_EQ(Field("Project").selected, 0);
  EXPECT_EQ(Field("Duration").total_indicator, 0);
  EXPECT_EQ(Field("Duration").location, 2);
  EXPECT_EQ(Field("Project").filter_indicator, 3);
  EXPECT_EQ(Field("Project").field_name, "project_name");
}

TEST_F(WizardTablesTest, GetConditionsFromFileMarksStoredChoices) {
  const int32_t id = IdOf("Time by Project");
  ConditionList& projects = Tables().conditions[0];
  projects.entry_count = 4;
  projects.entries[2].id = "P-1";
  projects.entries[3].id = "P-2";
  Exec("UPDATE report_fields SET field_filter_indicator = 3 WHERE report_id = " + std::to_string(id) +
       " AND field_name = 'project_name'");  // not a condition field: skipped
  Exec("INSERT INTO report_fields (field_name, report_id, field_location_indicator, field_position, "
       "field_grouping_indicator, field_grouping_position, field_filter_indicator, field_sorting_indicator, "
       "field_sorting_position, field_total_indicator) VALUES ('project_id', " + std::to_string(id) +
       ", 0, 0, 0, 0, 3, 0, 0, 0)");
  const auto fid = Rows("SELECT field_id FROM report_fields WHERE field_name = 'project_id' AND report_id = " +
                        std::to_string(id)).at(0);
  Exec("INSERT INTO report_conditions (field_id, condition_value) VALUES (" + fid + ", 'P-2')");
  Exec("INSERT INTO report_conditions (field_id, condition_value) VALUES (" + fid + ", 'P-gone')");
  // Source 6: the Billable list is list 2.
  GetConditionsFromFile(id, 6, 2);
  EXPECT_TRUE(projects.field_marked);
  EXPECT_FALSE(projects.entries[2].marked);
  EXPECT_TRUE(projects.entries[3].marked);
  EXPECT_TRUE(Tables().conditions[2].field_marked);
  EXPECT_TRUE(Tables().conditions[2].entries[1].marked);
  EXPECT_FALSE(Tables().conditions[3].field_marked);
}

}  // namespace
}  // namespace wizardtest
