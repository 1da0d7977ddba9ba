// Whole walks through the wizard as a user makes them: a new plain report through every step,
// and a stored plain report changed into a cross report; what Finish stores.
#include <gtest/gtest.h>

#include "common/modCommon.h"
#include "sim/windows/Sandbox.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using Strings = std::vector<std::string>;

class WalkthroughTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    StartOutlook();
    for (const char* p : {"Alpha", "Beta", "Gamma"}) AddReferenceItem(modCommon::FolderKind::Projects, p, std::string("P-") + p);
  }
  Strings FieldsOf(const std::string& report) {
    return Rows("SELECT f.field_name, f.field_location_indicator, f.field_position, f.field_grouping_indicator, "
                "f.field_grouping_position, f.field_filter_indicator, f.field_sorting_indicator, "
                "f.field_sorting_position, f.field_total_indicator FROM report_fields f INNER JOIN reports r ON "
                "f.report_id = r.report_id WHERE r.report_name = '" + report + "' ORDER BY f.field_name");
  }
  // What a report stores: its row, its fields and its condition values.
  Strings Stored(const std::string& report) {
    Strings all = FieldsOf(report);
    for (const auto& r : Rows("SELECT source_code, type_code, template_name, selected_field_code, billable_indicator, "
                              "report_summary FROM reports WHERE report_name = '" + report + "'"))
      all.push_back(r);
    for (const auto& r : Rows("SELECT f.field_name, c.condition_value FROM (report_conditions c INNER JOIN report_fields f "
                              "ON c.field_id = f.field_id) INNER JOIN reports r ON f.report_id = r.report_id WHERE "
                              "r.report_name = '" + report + "' ORDER BY f.field_name, c.condition_value"))
      all.push_back(r);
    return all;
  }
  static void WalkTo(int16_t step) {
    while (W().CurrentStep < step) Next();
    while (W().CurrentStep > step) Back();
  }
  static void Add(const char* list, const char* button, const Strings& captions) {
    for (const auto& c : captions) {
      Select(list, c);
      Click(button);
    }
  }
};

TEST_F(WalkthroughTest, ANewPlainReportThroughEveryStep) {
  Open();
  Select("lstReports", "New report");
  Next();
  Set("tboxNameReport", "Hours per project");
  sim::Sandbox::QueueFileAnswer(std::string(kReportsFolder) + "\\templates\\timesheet.xlt");
  Click("btbSelectTemplate");
  Next();
  Add("lboxAllFields", "btnAddField", {"Project", "Employee", "Date", "Duration", "Amount"});
  Next();
  Add("lboxAllGroupingFields", "btnGroupAddField", {"Project", "Employee"});
  Next();
  Select("cboxSorting1", "Date");
  Click("btnSorting1");  // descending
  Next();
  Select("cboxTotals1", "Amount");
  Select("cboxTotalSign1", "Sum");
  Select("cboxTotals2", "Duration");
  Select("cboxTotalSign2", "Count");
  Next();
  Select("lboxConditionFields", "Project");
  Check("lboxCondition", "Alpha", true);
  Check("lboxCondition", "Gamma", true);
  Select("cboxSelectable", "Employee");
  Next();
  Click("cmdNav(4)");
  EXPECT_FALSE(W().Form()->IsLoaded());
  EXPECT_EQ(Rows("SELECT report_name, source_code, type_code, template_name, sorting_indicator, selected_field_code, "
                 "billable_indicator, report_summary FROM reports WHERE report_name = 'Hours per project'"),
            Strings{"Hours per project|5|0|timesheet.xlt|5|2|0|False"});
  EXPECT_EQ(FieldsOf("Hours per project"),
            (Strings{"Amount|0|5|0|0|0|0|0|1", "duration|0|4|0|0|0|0|0|2", "employee_name|0|2|1|2|0|0|0|0",
                     "entry_date|0|3|0|0|0|2|0|0", "project_id|0|0|0|0|3|0|0|0", "project_name|0|1|1|1|0|0|0|0"}));
  EXPECT_EQ(Rows("SELECT c.condition_value FROM report_conditions c INNER JOIN report_fields f ON c.field_id = "
                 "f.field_id WHERE f.field_name = 'project_id' ORDER BY c.condition_value"),
            (Strings{"P-Alpha", "P-Gamma"}));
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
}

TEST_F(WalkthroughTest, AStoredReportChangedIntoACrossReport) {
  Open();
  Select("lstReports", "Time by Project");
  Next();
  Set("rbtnCross", "true");
  Next();
  Click("btnRemAllField");
  Add("lboxAllFields", "btnAddField", {"Project", "Activity"});
  Next();
  Select("cboxColumnField", "Employee");
  Select("cboxCrossField", "Amount");
  Next();
  Next();
  Next();
  Set("chkRowSums", "unchecked");
  Next();
  Next();
  Click("cmdNav(4)");
  EXPECT_EQ(Rows("SELECT type_code, sorting_indicator FROM reports WHERE report_name = 'Time by Project'"),
            Strings{"1|0"});
  // The stored sorting of Project and Employee (the column field) stays; that of Date, no field
  // of the crosstab, goes. The grouping of Project stays a level.
  EXPECT_EQ(FieldsOf("Time by Project"),
            (Strings{"activity_name|0|2|0|0|0|0|0|0", "Amount|2|0|0|0|0|0|0|1", "employee_name|1|0|0|0|0|1|1|0",
                     "project_name|0|1|1|1|0|1|0|0"}));
}

// Conditions of a report looked at earlier in the same wizard are not saved with the next one:
// a report saved untouched stores what it held.
TEST_F(WalkthroughTest, AReportSavedUntouchedKeepsItsOwnConditions) {
  AddReferenceItem(modCommon::FolderKind::Activities, "Design", "A-DES");
  AddReferenceItem(modCommon::FolderKind::ExpenseTypes, "Hotel", "X-HOT", "IPM.Activity.ExpenseType");
  const Strings timeByProject = Stored("Time by Project"), timesheet = Stored("Timesheet");
  Open();
  // A report with an "Active" condition looked at up to its conditions step.
  Select("lstReports", "Billable Amounts by Client");
  WalkTo(7);
  WalkTo(0);
  Select("lstReports", "Time by Project");
  WalkTo(8);
  Click("cmdNav(4)");
  EXPECT_EQ(Stored("Time by Project"), timeByProject);
  // A value checked on another report's expense types, which stand where the activities stand.
  Open();
  Select("lstReports", "Expenses by Type");
  WalkTo(7);
  Select("lboxConditionFields", "Expense Type");
  Check("lboxCondition", "Hotel", true);
  WalkTo(8);
  WalkTo(0);
  Select("lstReports", "Timesheet");
  WalkTo(8);
  Click("cmdNav(4)");
  EXPECT_EQ(Stored("Timesheet"), timesheet);
}

}  // namespace
}  // namespace wizardtest
