// What the steps fill and store, and the controls inside them: field and grouping lists, the
// sorting and totals chains, the source guard, the condition lists and the template picker.
#include <gtest/gtest.h>

#include "addin/wizard/modWizReport.h"
#include "common/modCommon.h"
#include "sim/windows/Sandbox.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

namespace ui = platform::ui;
using modWizReport::Tables;
using Strings = std::vector<std::string>;

class StepsTest : public WizardTest {
 protected:
  // Opens the wizard on a report and goes forward to a step.
  void OpenOn(const std::string& report, int16_t step) {
    Open();
    Select("lstReports", report);
    while (W().CurrentStep < step) {
      const int16_t before = W().CurrentStep;
      Next();
      ASSERT_NE(W().CurrentStep, before) << "stuck on step " << before;
    }
  }
  static modWizReport::ReportFieldState& Field(const std::string& caption) {
    for (auto& f : Tables().fields)
      if (f.field_caption == caption) return f;
    throw std::runtime_error("no field " + caption);
  }
  static std::string Picture(const std::string& button) { return W().Ctl<ui::CommandButton>(button)->Picture(); }
};

TEST_F(StepsTest, StepOneShowsTheNewReportDefaults) {
  OpenOn("New report", 1);
  EXPECT_EQ(Text("tboxNameReport"), "New report");
  EXPECT_EQ(Text("tboxTemplateReport"), "blank.xlt");
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 0)->Value(), ui::vbChecked);
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 1)->Value(), ui::vbUnchecked);
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 2)->Value(), ui::vbChecked);
  EXPECT_TRUE(W().Ctl<ui::OptionButton>("rbtnPlain")->Value());
}

TEST_F(StepsTest, StepOneShowsExactlyTheStoredSources) {
  Exec("UPDATE reports SET source_code = 4 WHERE sorting_indicator = 0");
  Exec("UPDATE reports SET source_code = 1 WHERE sorting_indicator = 3");
  OpenOn("Time by Project", 1);
  Back();
  Select("lstReports", "Timesheet");
  Next();
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 0)->Value(), ui::vbUnchecked);
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 2)->Value(), ui::vbChecked);
  EXPECT_EQ(Text("tboxTemplateReport"), "timesheet.xlt");
}

TEST_F(StepsTest, TheSourceGuardKeepsOneSourceChecked) {
  OpenOn("New report", 1);
  Set("chkEstimate(2)", "unchecked");
  Set("chkEstimate(0)", "unchecked");  // the only one checked
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 0)->Value(), ui::vbChecked);
  Set("chkEstimate(1)", "checked");
  Set("chkEstimate(0)", "unchecked");
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 0)->Value(), ui::vbUnchecked);
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkEstimate", 1)->Value(), ui::vbChecked);
}

TEST_F(StepsTest, FieldStepListsAvailableAndChosenFields) {
  OpenOn("Time by Project", 2);
  EXPECT_EQ(Items("lboxSelectedFields"), (Strings{"Project", "Date", "Employee", "Activity", "Purpose", "Duration", "Amount"}));
  EXPECT_EQ(Items("lboxAllFields").front(), "Time");
  EXPECT_EQ(W().Ctl<ui::ListBox>("lboxAllFields")->ListIndex(), 0);
  // Expense fields are not offered for time entries.
  for (const auto& item : Items("lboxAllFields")) EXPECT_NE(item, "Quantity");
}

TEST_F(StepsTest, MovingFieldsBetweenTheLists) {
  OpenOn("New report", 1);
  Set("tboxNameReport", "R");
  Next();
  Click("btnAddField");  // "Date", onto an empty list
  Select("lboxAllFields", "Purpose");
  Click("btnAddField");
  Select("lboxAllFields", "Notes");
  Select("lboxSelectedFields", "Date");
  Click("btnAddField");  // below the chosen "Date"
  EXPECT_EQ(Items("lboxSelectedFields"), (Strings{"Date", "Notes", "Purpose"}));
  EXPECT_EQ(Text("lboxSelectedFields"), "Notes");
  EXPECT_EQ(Text("lboxAllFields"), "Billable");  // moved up into the removed item's place
  Select("lboxAllFields", "Entry Type");
  Select("lboxSelectedFields", "Date");
  Click("btnRemField");  // back at its catalogue place; the available list keeps its choice
  EXPECT_EQ(Items("lboxAllFields").front(), "Date");
  EXPECT_EQ(W().Ctl<ui::ListBox>("lboxAllFields")->ListIndex(), 1);
  Click("btnRemAllField");
  Click("btnAddAllField");
  Click("btnRemField");
  EXPECT_EQ(Items("lboxAllFields").size(), 1u);
  EXPECT_EQ(W().Ctl<ui::ListBox>("lboxAllFields")->ListIndex(), -1);
  DblClick("lboxAllFields", Items("lboxAllFields").front());
  EXPECT_TRUE(Items("lboxAllFields").empty());
}

TEST_F(StepsTest, GroupingStoresLevelsAndSummedFields) {
  OpenOn("New report", 1);
  Set("tboxNameReport", "R");
  Next();
  for (const char* f : {"Project", "Amount", "Employee", "Date"}) {
    Select("lboxAllFields", f);
    Click("btnAddField");
  }
  Next();
  EXPECT_EQ(Items("lboxAllGroupingFields"), (Strings{"Date", "Amount", "Project", "Employee"}));
  for (const char* f : {"Project", "Amount", "Employee"}) {
    Select("lboxAllGroupingFields", f);
    Click("btnGroupAddField");
  }
  Next();
  EXPECT_EQ(Field("Project").grouping_indicator, 1);
  EXPECT_EQ(Field("Project").grouping_position, 1);
  EXPECT_EQ(Field("Employee").grouping_position, 2);
  EXPECT_EQ(Field("Amount").grouping_indicator, 2);
  EXPECT_EQ(Field("Amount").grouping_position, 0);
  Back();
  Back();
  Next();
  EXPECT_EQ(Items("lboxGroupingFields"), (Strings{"Project", "Employee", "Amount"}));
  Click("btnGroupRemAllField");
  EXPECT_TRUE(Items("lboxGroupingFields").empty());
  EXPECT_EQ(Items("lboxAllGroupingFields"), (Strings{"Date", "Amount", "Project", "Employee"}));
}

TEST_F(StepsTest, SortingRowsShowStoredDirectionsAndChain) {
  Exec("UPDATE report_fields SET field_sorting_indicator = 2 WHERE field_name = 'entry_date' AND report_id = "
       "(SELECT report_id FROM reports WHERE sorting_indicator = 0)");
  OpenOn("Time by Project", 5);
  EXPECT_EQ(Text("cboxSorting1"), "Project");
  EXPECT_EQ(Text("cboxSorting2"), "Date");
  EXPECT_EQ(Picture("btnSorting2"), "sort-descending");
  EXPECT_TRUE(Enabled("cboxSorting3"));
  Next();
  EXPECT_EQ(Field("Date").sorting_indicator, 2);
  Back();
  Click("btnSorting1");
  EXPECT_EQ(Picture("btnSorting1"), "sort-descending");
  Click("btnSorting1");
  EXPECT_EQ(Picture("btnSorting1"), "sort-ascending");
  EXPECT_EQ(W().Form()->ActiveControl()->Name(), "cboxSorting1");
  Select("cboxSorting1", "(None)");
  for (const char* row : {"cboxSorting2", "cboxSorting3", "cboxSorting4"}) {
    EXPECT_FALSE(Enabled(row)) << row;
    EXPECT_EQ(Text(row), "") << row;
  }
  Select("cboxSorting1", "Date");
  EXPECT_TRUE(Enabled("cboxSorting2"));
  EXPECT_FALSE(Enabled("cboxSorting3"));
}

// A crosstab can be ordered only by its grouped row fields and its column field: the sort
// rows of a cross report offer those, and a stored key on another field is left out.
TEST_F(StepsTest, CrossSortingOffersTheFieldsTheCrosstabCanBeOrderedBy) {
  Exec("UPDATE report_fields SET field_sorting_indicator = 2, field_sorting_position = 0 WHERE field_name = 'duration'");
  Exec("UPDATE report_fields SET field_sorting_position = 2 WHERE field_name = 'activity_name' AND report_id = "
       "(SELECT report_id FROM reports WHERE report_name = 'Hours by Project and Employee')");
  OpenOn("Hours by Project and Employee", 5);
  EXPECT_EQ(Items("cboxSorting1"), (Strings{"(None)", "Project", "Activity", "Employee"}));
  // project_name (row 1) and activity_name (row 3) are kept in their order; the value field's key is not.
  EXPECT_EQ(Text("cboxSorting1"), "Project");
  EXPECT_EQ(Text("cboxSorting2"), "Activity");
  EXPECT_EQ(Text("cboxSorting3"), "");
  Next();
  EXPECT_EQ(Field("Duration").sorting_indicator, 0);
  EXPECT_EQ(Field("Activity").sorting_position, 1);
}

TEST_F(StepsTest, TotalsRowsChainAndStore) {
  OpenOn("Time by Project", 6);
  EXPECT_EQ(Text("cboxTotals1"), "Amount");
  EXPECT_EQ(Text("cboxTotalSign1"), "Sum");
  EXPECT_TRUE(Enabled("cboxTotals2"));
  Select("cboxTotals2", "Duration");
  Select("cboxTotalSign2", "Avg");
  Select("cboxTotals3", "Project");
  EXPECT_EQ(Items("cboxTotalSign3"), Strings{"Count"});
  Select("cboxTotals2", "(None)");
  EXPECT_TRUE(Items("cboxTotalSign2").empty());
  EXPECT_TRUE(Enabled("cboxTotalSign2"));
  EXPECT_FALSE(Enabled("cboxTotals3"));
  EXPECT_EQ(Text("cboxTotals3"), "");
  Select("cboxTotals2", "Duration");
  Select("cboxTotalSign2", "Avg");
  Set("optSummary", "true");
  Next();
  EXPECT_EQ(Field("Amount").total_indicator, 1);
  EXPECT_EQ(Field("Duration").total_indicator, 5);
  EXPECT_TRUE(modWizReport::CurrentReport().report_summary);
}

TEST_F(StepsTest, CrossSumsShowAndStoreTheValueFieldsTotals) {
  OpenOn("Hours by Project and Employee", 6);
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkRowSums")->Value(), ui::vbChecked);
  EXPECT_EQ(W().Ctl<ui::CheckBox>("chkColumnSums")->Value(), ui::vbChecked);
  Set("chkRowSums", "unchecked");
  Set("chkColumnSums", "unchecked");
  Next();
  EXPECT_EQ(Field("Duration").total_indicator, 0);
}

class ConditionStepTest : public StepsTest {
 protected:
  void SetUp() override {
    StepsTest::SetUp();
    StartOutlook();
    for (const char* p : {"Alpha", "Beta", "Gamma"}) AddReferenceItem(modCommon::FolderKind::Projects, p, std::string("P-") + p);
  }
};

TEST_F(ConditionStepTest, ValueChecksExcludeEachOtherAndDriveTheFieldsBox) {
  OpenOn("Time by Project", 7);
  EXPECT_EQ(Items("lboxConditionFields"), (Strings{"Project", "Employee", "Activity", "Billable"}));
  EXPECT_TRUE(Checked("lboxConditionFields").empty());
  Select("lboxConditionFields", "Project");
  EXPECT_EQ(Items("lboxCondition"), (Strings{"Active", "Inactive", "Alpha", "Beta", "Gamma"}));
  Check("lboxCondition", "Alpha", true);
  EXPECT_EQ(Checked("lboxConditionFields"), Strings{"Project"});
  Check("lboxCondition", "Gamma", true);
  EXPECT_EQ(Checked("lboxCondition"), (Strings{"Alpha", "Gamma"}));
  Check("lboxCondition", "Active", true);
  EXPECT_EQ(Checked("lboxCondition"), Strings{"Active"});
  Check("lboxCondition", "Inactive", true);
  EXPECT_EQ(Checked("lboxCondition"), Strings{"Inactive"});
  Check("lboxCondition", "Beta", true);
  EXPECT_EQ(Checked("lboxCondition"), Strings{"Beta"});
  Check("lboxCondition", "Beta", false);
  EXPECT_TRUE(Checked("lboxConditionFields").empty());
  Check("lboxCondition", "Beta", true);
  Select("lboxConditionFields", "Billable");
  Check("lboxCondition", "Yes", true);
  Check("lboxCondition", "No", true);
  EXPECT_EQ(Checked("lboxCondition"), Strings{"No"});
  Next();
  EXPECT_EQ(Tables().fields[modWizReport::kProjectRow].filter_indicator, 3);
  EXPECT_EQ(modWizReport::CurrentReport().billable_indicator, 2);
}

TEST_F(ConditionStepTest, AFieldCheckedWithoutValuesIsStoredAsActive) {
  OpenOn("Time by Project", 7);
  Select("lboxConditionFields", "Employee");
  Check("lboxConditionFields", "Employee", true);
  Select("lboxConditionFields", "Project");
  Select("lboxConditionFields", "Employee");
  EXPECT_EQ(Checked("lboxCondition"), Strings{"Active"});
  Check("lboxConditionFields", "Employee", false);
  Select("lboxConditionFields", "Project");
  EXPECT_FALSE(Tables().conditions[1].field_marked);
  EXPECT_FALSE(Tables().conditions[1].entries[0].marked);
}

// The third list holds the activities, the expense types or the billable choice by the
// sources: marks made for one of them are not taken for another.
TEST_F(ConditionStepTest, MarksStayWithTheirConditionField) {
  OpenOn("Time by Project", 7);
  Select("lboxConditionFields", "Activity");
  Check("lboxCondition", "Active", true);
  Select("lboxConditionFields", "Project");
  while (W().CurrentStep > 1) Back();
  Set("chkEstimate(1)", "checked");
  Set("chkEstimate(0)", "unchecked");
  Set("chkEstimate(2)", "unchecked");
  while (W().CurrentStep < 7) Next();
  EXPECT_EQ(Items("lboxConditionFields"), (Strings{"Project", "Employee", "Expense Type", "Billable"}));
  EXPECT_TRUE(Checked("lboxConditionFields").empty());
  Next();
  EXPECT_EQ(Tables().fields[modWizReport::kExpenseTypeRow].filter_indicator, 0);
}

TEST_F(ConditionStepTest, SelectableFieldFollowsTheSourceGroup) {
  Exec("UPDATE reports SET selected_field_code = 1 WHERE sorting_indicator = 2");
  OpenOn("Expenses by Type", 7);
  EXPECT_EQ(Items("cboxSelectable"), (Strings{"(None)", "Client", "Employee", "Expense Type", "Project"}));
  EXPECT_EQ(Text("cboxSelectable"), "(None)");
  Next();
  EXPECT_EQ(modWizReport::CurrentReport().selected_field_code, -1);
}

TEST_F(StepsTest, TemplatePickerStoresBareNamesForTheTemplatesFolder) {
  const std::string templates = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\templates\\";
  OpenOn("New report", 1);
  sim::Sandbox::QueueFileAnswer("C:\\USERS\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\templates\\timesheet.xlt");
  Click("btbSelectTemplate");
  EXPECT_EQ(Text("tboxTemplateReport"), "timesheet.xlt");
  EXPECT_NE(transcript().back().find("in \"" + templates + "\" filter \"Excel template files|*.xlt|All files|*.*\" name \"\""),
            std::string::npos)
      << transcript().back();
  sim::Sandbox::QueueFileAnswer("C:\\Other\\mine.xlt");
  Click("btbSelectTemplate");
  EXPECT_EQ(Text("tboxTemplateReport"), "C:\\Other\\mine.xlt");
  sim::Sandbox::QueueFileAnswer("");
  Click("btbSelectTemplate");
  EXPECT_NE(transcript().back().find("in \"C:\\Other\\\" filter"), std::string::npos) << transcript().back();
  EXPECT_NE(transcript().back().find("name \"mine.xlt\" -> cancel"), std::string::npos) << transcript().back();
  EXPECT_EQ(Text("tboxTemplateReport"), "C:\\Other\\mine.xlt");
  EXPECT_EQ(W().Form()->ActiveControl()->Name(), "tboxTemplateReport");
}

}  // namespace
}  // namespace wizardtest
