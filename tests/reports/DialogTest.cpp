// The report dialog driven as a user drives it: the period, the report list, the selection
// list that follows the chosen report, OK, Cancel and the wizard button.
#include <gtest/gtest.h>

#include <functional>

#include "addin/reports/frmReports.h"
#include "addin/reports/modReports.h"
#include "platform/Windows.h"
#include "sim/ui/ScriptActions.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "tests/reports/ReportsFixture.h"

namespace reportstest {
namespace {

namespace ui = platform::ui;
using platform::Variant;

class DialogTest : public ScriptedDialogTest {
 protected:
  void TearDown() override {
    // Every step ran inside the dialog's loop, and the dialog closed by itself.
    EXPECT_EQ(Logged("modReports.MenuReports"), 0);
    ScriptedDialogTest::TearDown();
  }
  static std::shared_ptr<ui::Form> Dialog() { return frmReports::Instance().Form(); }
  template <class T>
  static std::shared_ptr<T> Get(const std::string& name) {
    return Dialog()->ControlAs<T>(name);
  }
  static std::vector<std::string> Items(const std::string& name) {
    auto list = Get<ui::ComboBox>(name);
    std::vector<std::string> items;
    for (int32_t i = 0; i < list->ListCount(); ++i) items.push_back(list->List(i));
    return items;
  }
};

TEST_F(DialogTest, OpensOnTheCurrentMonthAndTheFirstReport) {
  SetClock(2012, 2, 10);  // February of a leap year
  Do([] {
    EXPECT_EQ(Get<ui::DTPicker>("dtpFrom")->Value(), Date(2012, 2, 1));
    EXPECT_EQ(Get<ui::DTPicker>("dtpTo")->Value(), Date(2012, 2, 29));
    EXPECT_EQ(Items("cboReport"), (std::vector<std::string>{"Time by Project", "Hours by Project and Employee",
                                                            "Expenses by Type", "Timesheet",
                                                            "Billable Amounts by Client"}));
    EXPECT_EQ(Get<ui::ComboBox>("cboReport")->Text(), "Time by Project");
    EXPECT_EQ(Get<ui::Label>("lblSelectable")->Caption(), "Project:");
    EXPECT_EQ(Items("cboSelectable"), (std::vector<std::string>{"All", "Garden", "Office"}));
  });
  Do([] { sim::ui::ScriptClick("frmReports.cmdCancel"); });
  modReports::MenuReports();
  EXPECT_FALSE(Dialog()->IsLoaded());
  EXPECT_FALSE(Shown());
}

// The default period is the clock's month, whatever day it is: the last of January, or the
// middle of December, whose month ends with the year.
TEST_F(DialogTest, OpensOnTheWholeMonthOfAnyDay) {
  for (const auto& [y, m, d, last] : std::vector<std::tuple<int, int, int, int>>{{2011, 1, 31, 31}, {2010, 12, 15, 31}}) {
    SetClock(y, m, d);
    Do([y = y, m = m, last = last] {
      EXPECT_EQ(Get<ui::DTPicker>("dtpFrom")->Value(), Date(y, m, 1));
      EXPECT_EQ(Get<ui::DTPicker>("dtpTo")->Value(), Date(y, m, last));
    });
    Do([] { sim::ui::ScriptClick("frmReports.cmdCancel"); });
    modReports::MenuReports();
  }
  EXPECT_FALSE(Shown());
}

TEST_F(DialogTest, TheSelectionListFollowsTheChosenReport) {
  Do([] { sim::ui::ScriptSelect("frmReports.cboReport", "Hours by Project and Employee"); });
  Do([] {
    EXPECT_EQ(Get<ui::Label>("lblSelectable")->Caption(), "");
    EXPECT_FALSE(Get<ui::ComboBox>("cboSelectable")->Enabled());
    EXPECT_TRUE(Items("cboSelectable").empty());
    sim::ui::ScriptSelect("frmReports.cboReport", "Billable Amounts by Client");
  });
  Do([] {
    EXPECT_EQ(Get<ui::Label>("lblSelectable")->Caption(), "Client:");
    EXPECT_EQ(Items("cboSelectable"), (std::vector<std::string>{"All", "Acme", "Beta"}));
    sim::ui::ScriptSelect("frmReports.cboReport", "Timesheet");
  });
  Do([] {
    EXPECT_EQ(Get<ui::Label>("lblSelectable")->Caption(), "Employee:");
    EXPECT_EQ(Items("cboSelectable"), (std::vector<std::string>{"All", "Ann"}));
    sim::ui::ScriptClick("frmReports.cmbWizard");  // the wizard, modal over the dialog
  });
  Do([] { sim::ui::ScriptClick("frmWizardReport.cmdNav(1)"); });
  Do([] {
    // The wizard closed: the dialog lists the reports again and chooses the first.
    EXPECT_EQ(Get<ui::ComboBox>("cboReport")->Text(), "Time by Project");
    sim::ui::ScriptClick("frmReports.cmdCancel");
  });
  modReports::MenuReports();
  EXPECT_EQ(Logged("frmReports.cmbWizard_Click"), 0);
}

TEST_F(DialogTest, OkRunsTheChosenReportWithTheSelection) {
  AddTimeEntry(Date(2010, 5, 3, 9), 60, {{"project id", Variant("P1")}}, "office work");
  AddTimeEntry(Date(2010, 5, 3, 10), 60, {{"project id", Variant("P2")}}, "garden work");
  Do([] {
    Get<ui::DTPicker>("dtpFrom")->SetValue(Date(2010, 5, 1));
    Get<ui::DTPicker>("dtpTo")->SetValue(Date(2010, 5, 31));
    sim::ui::ScriptSelect("frmReports.cboSelectable", "Office");
    sim::ui::ScriptClick("frmReports.cmdOk");
  });
  modReports::MenuReports();
  EXPECT_FALSE(Dialog()->IsLoaded());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Rows("temp.mdb", "SELECT project_id, purpose FROM expenses"), (std::vector<std::string>{"P1|office work"}));
  EXPECT_EQ(modReports::GetIDByName(0, "Garden"), "P2");
  EXPECT_EQ(modReports::GetIDByName(12, "Acme"), "Acme");
  EXPECT_EQ(modReports::GetIDByName(0, "nobody"), "");
}

TEST_F(DialogTest, WithoutReportsOkClosesTheDialogWithoutAReport) {
  Exec("reports.mdb", "DELETE * FROM reports");
  Do([] {
    EXPECT_TRUE(Items("cboReport").empty());
    EXPECT_EQ(Get<ui::Label>("lblSelectable")->Caption(), "Select:");
    sim::ui::ScriptClick("frmReports.cmdOk");
  });
  modReports::MenuReports();
  EXPECT_FALSE(Dialog()->IsLoaded());
  EXPECT_FALSE(Shown());
}

// Reading the definitions needs no space: on a full disk the dialog lists them as stored and
// fills the selection list, without a message.
TEST_F(DialogTest, OnAFullDiskTheDefinitionsAreRead) {
  sim::Sandbox::SetDiskFull(true);
  Do([] {
    EXPECT_EQ(Items("cboReport"), (std::vector<std::string>{"Time by Project", "Hours by Project and Employee",
                                                            "Expenses by Type", "Timesheet",
                                                            "Billable Amounts by Client"}));
    EXPECT_EQ(Items("cboSelectable"), (std::vector<std::string>{"All", "Garden", "Office"}));
    sim::ui::ScriptClick("frmReports.cmdCancel");
  });
  modReports::MenuReports();
  sim::Sandbox::SetDiskFull(false);
  EXPECT_FALSE(Dialog()->IsLoaded());
  for (const auto& line : transcript()) EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;
}

// Without readable definitions the dialog says why its list is empty, once, and OK closes it
// without running or logging anything further.
TEST_F(DialogTest, WithoutReadableDefinitionsTheUserIsToldAndOkClosesQuietly) {
  const std::string file = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\reports.mdb";
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", [&] { platform::win::DeleteFile(file); }, "Could not find file"},
      {"not a database", [&] { platform::win::WriteFile(file, "not a database"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt();
    clearTranscript();
    sim::Sandbox::QueueAnswer("OK");
    Do([] {
      EXPECT_TRUE(Items("cboReport").empty());
      sim::ui::ScriptClick("frmReports.cmdOk");
    });
    modReports::MenuReports();
    EXPECT_FALSE(Dialog()->IsLoaded());
    EXPECT_FALSE(Shown());
    size_t messages = 0;
    for (const auto& line : transcript()) {
      if (line.rfind("msgbox", 0) != 0) continue;
      ++messages;
      EXPECT_EQ(line.rfind("msgbox \"Quorvel\" \"The report definitions could not be read from " + file + " (" + c.reason, 0),
                0u)
          << line;
    }
    EXPECT_EQ(messages, 1u);
    EXPECT_EQ(Logged("frmReports.cmdOk_Click"), 0);
  }
}

}  // namespace
}  // namespace reportstest
