// The time pane control and its lists, filled from the folders of a running Outlook.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Ui.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/items_common/ItemWindowFixture.h"
#include "tests/support/LogLines.h"
#include "tests/support/ReferenceItems.h"
#include "timepane/ctlTimePane.h"
#include "timepane/modMain.h"

namespace {

namespace ui = platform::ui;
using testsupport::AddEmployee;
using testsupport::AddProject;
using testsupport::AddRate;
using testsupport::AddReference;

class TimePaneTest : public itemstest::ItemWindowTest {
 protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    pane = Panoril::ctlTimePane::Create();
  }
  void TearDown() override {
    pane.reset();
    ItemWindowTest::TearDown();
  }
  std::shared_ptr<ui::ComboBox> List(const std::string& name) const {
    return pane->HostedSurface()->ControlAs<ui::ComboBox>(name);
  }
  std::vector<std::string> Rows(const std::string& name) const {
    std::vector<std::string> rows;
    auto list = List(name);
    for (int32_t i = 0; i < list->ListCount(); ++i) rows.push_back(list->List(i));
    return rows;
  }
  bool AmountShown() const {
    auto s = pane->HostedSurface();
    return s->ControlByName("lblAmount")->Visible() && s->ControlByName("txtAmount")->Visible();
  }
  // Lines of the control library's logger under that procedure text and step.
  int PaneLogged(const std::string& procedure, int step) const {
    const std::string tail = " " + procedure + " " + std::to_string(step);
    int n = 0;
    for (const auto& line : LogLines())
      if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) ++n;
    return n;
  }

  std::shared_ptr<Panoril::ctlTimePane> pane;
};

using RowList = std::vector<std::string>;

TEST_F(TimePaneTest, ChildrenStandWhereTheDesignPutsThem) {
  auto surface = pane->HostedSurface();
  EXPECT_EQ(surface->Width(), 2940);
  EXPECT_EQ(surface->Height(), 5895);
  struct Place {
    const char* name;
    int32_t left, top, width, height;
  };
  for (const Place& p : {Place{"lblProject", 135, 180, 2640, 255}, Place{"cboProject", 120, 480, 2655, 315},
                         Place{"cboActivity", 120, 1320, 2655, 315}, Place{"cboEmployee", 120, 2160, 2655, 315},
                         Place{"chkBillable", 120, 2640, 2655, 375}, Place{"cboRate", 120, 3480, 2655, 315},
                         Place{"txtAmount", 120, 4320, 2655, 315}}) {
    auto c = surface->ControlByName(p.name);
    EXPECT_EQ((std::vector<int32_t>{c->Left(), c->Top(), c->Width(), c->Height()}),
              (std::vector<int32_t>{p.left, p.top, p.width, p.height}))
        << p.name;
  }
  EXPECT_EQ(surface->ControlAs<ui::Label>("lblEmployee")->Caption(), "Employee:");
  EXPECT_EQ(surface->ControlAs<ui::CheckBox>("chkBillable")->Value(), ui::vbUnchecked);
}

TEST_F(TimePaneTest, APaneNeverWrittenReadsEmptyIdsAndStandsOnItsAddRows) {
  EXPECT_EQ(pane->ProjectID(), "");
  EXPECT_EQ(pane->RateID(), "");
  EXPECT_TRUE(pane->IsNewProject());
  EXPECT_TRUE(pane->IsNewActivity());
  EXPECT_TRUE(pane->IsNewEmployee());
  EXPECT_TRUE(pane->IsNewRate());
  EXPECT_FALSE(pane->Billable());
  EXPECT_EQ(pane->Amount(), 0);
}

TEST_F(TimePaneTest, ProjectListHoldsTheActiveOnesAndTheOneTheCodeNames) {
  AddProject("A", "a1");
  AddProject("B", "x1", false);
  auto c = AddProject("C", "");
  const std::string e9 = c->EntryID();
  struct Case {
    std::string code;
    RowList rows;
    std::string shown;
  };
  for (const Case& k : {Case{"", {"A", "C", "<Add a new Project>"}, ""},
                        Case{"x1", {"A", "B", "C", "<Add a new Project>"}, "B"},
                        Case{e9, {"A", "C", "<Add a new Project>"}, "C"},
                        Case{"AddNew", {"A", "C", "<Add a new Project>"}, ""},
                        Case{"nobody", {"A", "C", "<Add a new Project>"}, ""}}) {
    pane->SetProjectID(k.code);
    EXPECT_EQ(Rows("cboProject"), k.rows) << k.code;
    EXPECT_EQ(pane->ProjectID(), k.shown) << k.code;
    EXPECT_FALSE(pane->IsNewProject()) << k.code;
  }
}

TEST_F(TimePaneTest, AnInactiveProjectWithoutIdCannotBeChosenByItsEntryId) {
  auto hidden = AddProject("H", "", false);
  pane->SetProjectID(hidden->EntryID());
  EXPECT_EQ(Rows("cboProject"), (RowList{"<Add a new Project>"}));
  EXPECT_EQ(List("cboProject")->ListIndex(), -1);
}

TEST_F(TimePaneTest, TheLastOfTwoProjectsSharingAnIdIsChosen) {
  AddProject("First", "p");
  AddProject("Second", "p");
  pane->SetProjectID("p");
  EXPECT_EQ(pane->ProjectID(), "Second");
}

TEST_F(TimePaneTest, AnIdWithAnApostropheFiltersAndIsChosen) {
  AddProject("Quoted", "it's", false);
  pane->SetProjectID("it's");
  EXPECT_EQ(pane->ProjectID(), "Quoted");
}

TEST_F(TimePaneTest, EmployeesAreEveryContactByFullName) {
  AddEmployee("Zoe Park", "z");
  AddEmployee("Al Berg", "a");
  pane->SetEmployeeID("z");
  EXPECT_EQ(Rows("cboEmployee"), (RowList{"Al Berg", "Zoe Park", "<Add a new Employee>"}));
  EXPECT_EQ(pane->EmployeeID(), "Zoe Park");
}

TEST_F(TimePaneTest, RateWritesChooseTheFixedRowsAndShowTheAmountOnlyForAFixedAmount) {
  AddRate("Standard", "r1");
  AddReference("\\Quorvel\\Rates", "IPM.Activity.RateData", "Standard 2026", "d1", true, false);
  struct Case {
    std::string code, read;
    bool amountShown;
  };
  for (const Case& k : {Case{"<Fixed Amount>", "<Fixed Amount>", true}, Case{"<By Project>", "<By Project>", false},
                        Case{"<Fixed Amount>", "<Fixed Amount>", true}, Case{"r1", "Standard", false},
                        Case{"<Fixed Amount>", "<Fixed Amount>", true}, Case{"nothing", "", false},
                        Case{"<fixed amount>", "", false}}) {
    pane->SetRateID(k.code);
    EXPECT_EQ(pane->RateID(), k.read) << k.code;
    EXPECT_EQ(AmountShown(), k.amountShown) << k.code;
  }
  EXPECT_EQ(Rows("cboRate"), (RowList{"<By Project>", "<Fixed Amount>", "Standard", "<Add a new Rate>"}));
}

TEST_F(TimePaneTest, ChoosingAnAddRowRaisesItsEventOnceAndLeavesTheAmountAsItWas) {
  AddEmployee("Al Berg", "a");
  pane->SetEmployeeID("a");
  pane->SetRateID("<Fixed Amount>");
  int employees = 0, rates = 0, others = 0;
  auto c1 = pane->AddNewEmployee.Connect([&] { ++employees; });
  auto c2 = pane->AddNewRate.Connect([&] { ++rates; });
  auto c3 = pane->AddNewProject.Connect([&] { ++others; });
  auto employeeList = List("cboEmployee");
  employeeList->SetListIndex(employeeList->ListCount() - 1);
  EXPECT_EQ(employees, 1);
  EXPECT_TRUE(pane->IsNewEmployee());
  EXPECT_EQ(pane->EmployeeID(), "<Add a new Employee>");
  auto rateList = List("cboRate");
  rateList->SetListIndex(rateList->ListCount() - 1);
  EXPECT_EQ(rates, 1);
  EXPECT_TRUE(AmountShown());
  EXPECT_EQ(others, 0);
  // A write never chooses the add row, so it raises nothing.
  pane->SetEmployeeID("");
  pane->SetEmployeeID("AddNew");
  EXPECT_EQ(employees, 1);
}

TEST_F(TimePaneTest, AmountAndBillablePassBothWays) {
  pane->SetAmount(12.5);
  EXPECT_EQ(pane->Amount(), 12.5);
  auto field = pane->HostedSurface()->ControlAs<ui::TextBox>("txtAmount");
  EXPECT_EQ(field->Text(), "12.5");
  field->SetText("");
  EXPECT_EQ(pane->Amount(), 0);
  // A text that is not a number, or one beyond a Double's range, reads as NaN.
  for (const char* text : {"twelve", "12abc", "1.234,5", "1e400"}) {
    field->SetText(text);
    EXPECT_TRUE(std::isnan(pane->Amount())) << text;
  }
  EXPECT_EQ(PaneLogged("ctlTimePane.Get.Amount", 50), 4);
  // VB's own reading of a text stays: "1,5" is 15 in English (United States).
  field->SetText("1,5");
  EXPECT_EQ(pane->Amount(), 15);
  pane->SetBillable(true);
  EXPECT_TRUE(pane->Billable());
  pane->SetIsNewRate(true);  // changes nothing
  pane->SetBillable(false);
  EXPECT_FALSE(pane->Billable());
}

TEST_F(TimePaneTest, AMissingFolderLeavesTheFixedRowsAndLogsEachStepThatNeedsIt) {
  commontest::SetRegString(platform::win::Hive::CurrentUser, "SOFTWARE\\Nordavex\\Quorvel", "Path_Projects",
                           "\\Quorvel\\Nowhere");
  pane->SetProjectID("");
  EXPECT_EQ(Rows("cboProject"), (RowList{"<Add a new Project>"}));
  EXPECT_EQ(PaneLogged("modMain.GetFolderObject", 30), 1);
  for (int step : {30, 530, 570, 580, 590}) EXPECT_EQ(PaneLogged("Panoril.modMain.LoadReference", step), 1) << step;
  // Two paths in the rates setting are one path, which names no folder.
  commontest::SetRegString(platform::win::Hive::CurrentUser, "SOFTWARE\\Nordavex\\Quorvel", "Path_Rates",
                           "\\Quorvel\\Rates||\\Quorvel\\Other");
  pane->SetRateID("<Fixed Amount>");
  EXPECT_EQ(Rows("cboRate"), (RowList{"<By Project>", "<Fixed Amount>", "<Add a new Rate>"}));
  EXPECT_EQ(pane->RateID(), "<Fixed Amount>");
  // A missing store is logged by the lookup itself first.
  commontest::SetRegString(platform::win::Hive::CurrentUser, "SOFTWARE\\Nordavex\\Quorvel", "Path_Activities",
                           "\\Elsewhere\\Activities");
  pane->SetActivityID("");
  EXPECT_EQ(PaneLogged("modMain.OpenMAPIFolder", 200), 1);
}

TEST_F(TimePaneTest, EachPaneTakesTheOutlookApplicationAndItsEndReleasesIt) {
  EXPECT_TRUE(Panoril::modMain::PaneOutlookApp);
  auto second = Panoril::ctlTimePane::Create();
  second.reset();
  EXPECT_FALSE(Panoril::modMain::PaneOutlookApp);
  // The next fill obtains it again.
  AddProject("A", "a1");
  pane->SetProjectID("a1");
  EXPECT_EQ(pane->ProjectID(), "A");
  EXPECT_TRUE(Panoril::modMain::PaneOutlookApp);
}

}  // namespace
