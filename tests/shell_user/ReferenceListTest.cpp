// The Options dialog's default lists: filled from their data folders, the stored default
// selected, the chosen row stored back as a default code.
#include <gtest/gtest.h>

#include "addin/shell/modOptions.h"
#include "common/modCommon.h"
#include "platform/Ui.h"
#include "tests/shell_user/ShellUserFixture.h"

namespace shelltest {
namespace {

namespace ui = platform::ui;

class ReferenceListTest : public ShellUserTest {
 protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    OpenDataStore();
    list = ui::CreateForm("frmOptions")->ControlAs<ui::ComboBox>("cboProject");
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list->ListCount(); ++i) rows.push_back(list->List(i));
    return rows;
  }
  std::string Chosen() const { return list->ListIndex() < 0 ? "(none)" : list->List(list->ListIndex()); }
  void Choose(const std::string& text) {
    for (int32_t i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == text) return list->SetListIndex(i);
    FAIL() << "no row " << text;
  }

  std::shared_ptr<ui::ComboBox> list;
};

TEST_F(ReferenceListTest, ListsTheActiveProjectsAndTheStoredDefaultEvenWhenInactive) {
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Rollout", "P1");
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Audit", "P2", {"status id=Inactive"});
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Backlog", "P'3");
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Closed", "P4", {"status id=Closed"});

  modCommon::SetFolderDefaultCode(0, "P2");
  modOptions::LoadReference(0, list);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Audit", "Backlog", "Rollout"}));
  EXPECT_EQ(Chosen(), "Audit");

  // An apostrophe in the stored code is doubled inside the filter.
  modCommon::SetFolderDefaultCode(0, "P'3");
  modOptions::LoadReference(0, list);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Backlog", "Rollout"}));
  EXPECT_EQ(Chosen(), "Backlog");
  EXPECT_EQ(Logged("modOptions.LoadReference"), 0);
}

TEST_F(ReferenceListTest, NoStoredCodeOrADeletedItemSelectsNothingAndStoresEmpty) {
  AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Rollout", "P1");
  for (const char* code : {"", "GONE"}) {
    modCommon::SetFolderDefaultCode(0, code);
    modOptions::LoadReference(0, list);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Rollout"});
    EXPECT_EQ(Chosen(), "(none)");
    modOptions::SaveReference(0, list);
    EXPECT_EQ(modCommon::GetFolderDefaultCode(0), "");
  }
}

// The code stored is that of the row chosen: never an item the list did not show, and of two
// rows of one name the chosen one.
TEST_F(ReferenceListTest, ChoosingARowStoresTheIdOfThatRowsItem) {
  AddItem("\\Quorvel\\Activities", "IPM.Activity.Activity", "Design", "A1", {"status id=Inactive"});
  AddItem("\\Quorvel\\Activities", "IPM.Activity.Activity", "Design", "A2");
  auto unsaved = AddItem("\\Quorvel\\Activities", "IPM.Activity.Activity", "Coding", "");
  modOptions::LoadReference(1, list);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Coding", "Design"}));
  Choose("Design");
  modOptions::SaveReference(1, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(1), "A2");
  // Without BillingInformation the EntryID is the code, and it selects the row again.
  Choose("Coding");
  modOptions::SaveReference(1, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(1), unsaved->EntryID());
  modOptions::LoadReference(1, list);
  EXPECT_EQ(Chosen(), "Coding");
  // The inactive default is listed beside its active twin: each row stores its own item.
  modCommon::SetFolderDefaultCode(1, "A1");
  modOptions::LoadReference(1, list);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Coding", "Design", "Design"}));
  const int32_t inactiveRow = list->ListIndex();
  ASSERT_TRUE(inactiveRow == 1 || inactiveRow == 2);
  modOptions::SaveReference(1, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(1), "A1");
  list->SetListIndex(3 - inactiveRow);
  modOptions::SaveReference(1, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(1), "A2");
  EXPECT_EQ(Logged("modOptions.SaveReference"), 0);
}

TEST_F(ReferenceListTest, ATypedNameNoItemHasKeepsThePreviousDefault) {
  AddItem("\\Quorvel\\Activities", "IPM.Activity.Activity", "Design", "A1");
  modCommon::SetFolderDefaultCode(1, "A1");
  modOptions::LoadReference(1, list);
  list->SetList(0, "Nothing of that name");
  list->SetListIndex(0);
  modOptions::SaveReference(1, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(1), "A1");
}

TEST_F(ReferenceListTest, RatesBeginWithTheTwoSpecialRowsAndLeaveOutTheDataRows) {
  AddItem("\\Quorvel\\Rates", "IPM.Activity.Rate", "Standard", "R1");
  AddItem("\\Quorvel\\Rates", "IPM.Activity.RateData", "Standard 2026", "RD1");
  AddItem("\\Quorvel\\Rates", "IPM.Activity.Rate", "Old", "R2", {"status id=Inactive"});
  for (const auto& [code, chosen] : {std::pair{"<By Project>", "<By Project>"}, std::pair{"<Fixed Amount>", "<Fixed Amount>"},
                                     std::pair{"R2", "Old"}}) {
    modCommon::SetFolderDefaultCode(4, code);
    modOptions::LoadReference(4, list);
    EXPECT_EQ(Chosen(), chosen);
  }
  EXPECT_EQ(Rows(), (std::vector<std::string>{"<By Project>", "<Fixed Amount>", "Old", "Standard"}));
  // The special rows store their literal values whatever a localization shows.
  list->SetList(0, "<Nach Projekt>");
  list->SetListIndex(0);
  modOptions::SaveReference(4, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(4), "<By Project>");
  Choose("Standard");
  modOptions::SaveReference(4, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(4), "R1");
  // A data row of a rate's name in the same folder never stands in for the rate.
  AddItem("\\Quorvel\\Rates", "IPM.Activity.RateData", "Old", "RD2");
  Choose("Old");
  modOptions::SaveReference(4, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(4), "R2");
}

TEST_F(ReferenceListTest, ExpenseTypesLeaveOutTheirDataRows) {
  AddItem("\\Quorvel\\Expenses\\Expense Types", "IPM.Activity.ExpenseType", "Travel", "E1");
  AddItem("\\Quorvel\\Expenses\\Expense Types", "IPM.Activity.ExpenseTypeData", "Travel 2026", "ED1");
  modOptions::LoadReference(3, list);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Travel"});
}

TEST_F(ReferenceListTest, EmployeesAreEveryContactByFullName) {
  AddItem("\\Quorvel\\Employees", "IPM.Contact", "Zoe Miller", "C1");
  AddItem("\\Quorvel\\Employees", "IPM.Contact", "Adam Smith", "C2");
  modCommon::SetFolderDefaultCode(2, "C1");
  modOptions::LoadReference(2, list);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Adam Smith", "Zoe Miller"}));
  EXPECT_EQ(Chosen(), "Zoe Miller");
  Choose("Adam Smith");
  modOptions::SaveReference(2, list);
  EXPECT_EQ(modCommon::GetFolderDefaultCode(2), "C2");
}

TEST_F(ReferenceListTest, AMissingFolderLeavesTheListEmptyButTheSpecialRates) {
  modCommon::SetDataFolderPath(0, "\\Quorvel\\Nowhere");
  modCommon::SetDataFolderPath(4, "\\Quorvel\\Nowhere");
  modOptions::LoadReference(0, list);
  EXPECT_TRUE(Rows().empty());
  modOptions::LoadReference(4, list);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"<By Project>", "<Fixed Amount>"}));
  EXPECT_GE(Logged("modOptions.LoadReference"), 2);
}

}  // namespace
}  // namespace shelltest
