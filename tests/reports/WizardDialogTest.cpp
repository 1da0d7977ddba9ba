// The report wizard opened from the report dialog: a new plain report made through every step,
// stored, then chosen and run in the dialog; a stored report changed into a cross report and
// run; the list's buttons and a step's validation on the way.
#include <gtest/gtest.h>

#include <functional>

#include "addin/reports/frmReports.h"
#include "addin/reports/modReports.h"
#include "sim/ui/ScriptActions.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "tests/reports/ReportsFixture.h"

namespace reportstest {
namespace {

namespace ui = platform::ui;
using platform::Variant;
using Strings = std::vector<std::string>;

// Adds script helpers that queue one user action per modal-loop step.
class WizardDialogTest : public ScriptedDialogTest {
 protected:
  void SetUp() override {
    ScriptedDialogTest::SetUp();
    // Two 90-minute entries on 3 December 2026, one per project and both by E1, so a December run
    // has rows.
    for (const char* p : {"P1", "P2"})
      AddTimeEntry(Date(2026, 12, 3, 9), 90, {{"project id", Variant(p)}, {"employee id", Variant("E1")}}, "work");
  }
  // User actions, one per step of the modal loops.
  void Click(const std::string& target) { Do([target] { sim::ui::ScriptClick(target); }); }
  void Select(const std::string& target, const std::string& text) {
    Do([target, text] { sim::ui::ScriptSelect(target, text); });
  }
  void Set(const std::string& target, const std::string& value) {
    Do([target, value] { sim::ui::ScriptSet(target, value); });
  }
  // cmdNav(3) advances the wizard one step.
  void Next() { Click("frmWizardReport.cmdNav(3)"); }
  void RunInDialog(const std::string& report) {
    // The date range is set in its own queued step, before the report is chosen and run.
    Do([] {
      frmReports::Instance().Form()->ControlAs<ui::DTPicker>("dtpFrom")->SetValue(Date(2026, 12, 1));
      frmReports::Instance().Form()->ControlAs<ui::DTPicker>("dtpTo")->SetValue(Date(2026, 12, 31));
    });
    Select("frmReports.cboReport", report);
    Click("frmReports.cmdOk");
  }
};

TEST_F(WizardDialogTest, ANewPlainReportIsStoredOfferedAndRun) {
  Click("frmReports.cmbWizard");
  Select("frmWizardReport.lstReports", "New report");
  Next();
  Set("frmWizardReport.tboxNameReport", "");
  // This refused attempt is the single message counted at the end of the test.
  Next();  // refused: "A report name must be between 1 and 64 characters."
  Set("frmWizardReport.tboxNameReport", "Ann's hours");
  Next();
  for (const char* f : {"Project", "Employee", "Date", "Duration", "Amount"}) {
    Select("frmWizardReport.lboxAllFields", f);
    Click("frmWizardReport.btnAddField");
  }
  Next();
  for (const char* f : {"Project", "Employee"}) {
    Select("frmWizardReport.lboxAllGroupingFields", f);
    Click("frmWizardReport.btnGroupAddField");
  }
  Next();
  Select("frmWizardReport.cboxSorting1", "Date");
  Next();
  Select("frmWizardReport.cboxTotals1", "Duration");
  Select("frmWizardReport.cboxTotalSign1", "Sum");
  Select("frmWizardReport.cboxTotals2", "Amount");
  Select("frmWizardReport.cboxTotalSign2", "Count");
  Next();
  Select("frmWizardReport.lboxConditionFields", "Project");
  Do([] { sim::ui::ScriptCheck("frmWizardReport.lboxCondition", "Office", true); });
  Next();
  // cmdNav(4) closes the wizard, returning to the report dialog.
  Click("frmWizardReport.cmdNav(4)");
  Do([] {
    // The dialog lists the reports again, the new one last.
    auto list = frmReports::Instance().Form()->ControlAs<ui::ComboBox>("cboReport");
    EXPECT_EQ(list->List(list->ListCount() - 1), "Ann's hours");
  });
  RunInDialog("Ann's hours");
  // Runs the dialog; every queued action is consumed inside its modal loops, so all checks below
  // see the finished state.
  modReports::MenuReports();
  EXPECT_TRUE(Shown());
  // Five reports ship (positions 0 to 4, as the delete test implies), so the new one is stored at
  // 5.
  EXPECT_EQ(Rows("reports.mdb", "SELECT sorting_indicator FROM reports WHERE report_name = 'Ann''s hours'"), Strings{"5"});
  EXPECT_EQ(Logged("modWizReport.Finish"), 0);
  int messages = 0;
  for (const auto& line : transcript())
    if (line.rfind("msgbox \"Quorvel\" \"A report name must be between 1 and 64 characters.\"", 0) == 0) ++messages;
  EXPECT_EQ(messages, 1);
}

TEST_F(WizardDialogTest, AStoredReportMadeACrossReportRuns) {
  Click("frmReports.cmbWizard");
  Select("frmWizardReport.lstReports", "Time by Project");
  Next();
  Set("frmWizardReport.rbtnCross", "true");
  Next();
  Next();
  Select("frmWizardReport.cboxColumnField", "Employee");
  Select("frmWizardReport.cboxCrossField", "Duration");
  // The remaining steps are passed unchanged.
  for (int i = 0; i < 5; ++i) Next();
  Click("frmWizardReport.cmdNav(4)");
  RunInDialog("Time by Project");
  modReports::MenuReports();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Rows("reports.mdb", "SELECT type_code FROM reports WHERE report_name = 'Time by Project'"), Strings{"1"});
}

TEST_F(WizardDialogTest, ListMaintenanceShowsInTheDialog) {
  Click("frmReports.cmbWizard");
  Select("frmWizardReport.lstReports", "Timesheet");
  Click("frmWizardReport.cmbMoveUp");
  // The answer is queued before the click, so the rename prompt finds it.
  Do([] { sim::Sandbox::QueueInputAnswer(std::string("Ann's timesheet")); });
  Click("frmWizardReport.cmbRename");
  Select("frmWizardReport.lstReports", "Time by Project");
  // Confirms the delete prompt.
  Do([] { sim::Sandbox::QueueAnswer("OK"); });
  Click("frmWizardReport.cmbDelete");
  Click("frmWizardReport.cmdNav(1)");
  Do([] {
    auto list = frmReports::Instance().Form()->ControlAs<ui::ComboBox>("cboReport");
    Strings items;
    for (int32_t i = 0; i < list->ListCount(); ++i) items.push_back(list->List(i));
    // Time by Project is gone and the renamed Timesheet sits one place higher.
    EXPECT_EQ(items, (Strings{"Hours by Project and Employee", "Ann's timesheet", "Expenses by Type",
                              "Billable Amounts by Client"}));
    EXPECT_EQ(list->Text(), "Hours by Project and Employee");
  });
  Click("frmReports.cmdCancel");
  modReports::MenuReports();
  // After the delete, positions are renumbered without a gap.
  EXPECT_EQ(Rows("reports.mdb", "SELECT sorting_indicator, report_name FROM reports ORDER BY sorting_indicator"),
            (Strings{"0|Hours by Project and Employee", "1|Ann's timesheet", "2|Expenses by Type",
                     "3|Billable Amounts by Client"}));
}

}  // namespace
}  // namespace reportstest
