// The reference lists of the custom forms, ids found by name, and new ids that never clash.
#include <gtest/gtest.h>

#include "addin/items/modOutInsp.h"
#include "platform/Forms.h"
#include "platform/Ui.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/items_windows/TimeEntryFixture.h"
#include "tests/support/ReferenceItems.h"

namespace {

namespace ol = platform::outlook;

using itemstest::TimeEntryTest;
using namespace testsupport;
namespace ui = platform::ui;
using Rows = std::vector<std::vector<std::string>>;

class Lists : public TimeEntryTest {
 protected:
  static Rows RowsOf(const std::shared_ptr<ui::ComboBox>& list, int columns) {
    Rows rows;
    for (int32_t r = 0; r < list->ListCount(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < columns; ++c) row.push_back(list->List(r, c));
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(Lists, ReferenceIdsAreFoundByTheExactName) {
  AddProject("Alpha", "P-2", false);  // inactive: listed only for its own code
  auto noId = AddProject("Beta", "");
  AddEmployee("Ann Lee", "E-A");
  EXPECT_EQ(modOutInsp::GetReferenceID(0, "", ""), "");
  EXPECT_EQ(modOutInsp::GetReferenceID(0, "Alpha", ""), "");
  EXPECT_EQ(modOutInsp::GetReferenceID(0, "Alpha", "P-2"), "P-2");
  EXPECT_EQ(modOutInsp::GetReferenceID(0, "alpha", "P-2"), "");
  EXPECT_EQ(modOutInsp::GetReferenceID(0, "Beta", "P-2"), noId->EntryID());
  EXPECT_EQ(modOutInsp::GetReferenceID(2, "Ann Lee", ""), "E-A");
  EXPECT_EQ(modOutInsp::GetReferenceID(0, "Nobody", ""), "");
  EXPECT_EQ(Logged("modOutInsp.GetReferenceID"), 0);
  SetDefault("Path_Projects", "\\Quorvel\\Gone");
  EXPECT_EQ(modOutInsp::GetReferenceID(0, "Beta", ""), "");
  EXPECT_EQ(Logged("modOutInsp.GetReferenceID"), 1);
}

TEST_F(Lists, AnExpenseListHoldsTheActiveItemsTheReferredOneAndItsAddRow) {
  AddProject("Beta", "P-B");
  AddProject("Alpha", "P-A");
  AddProject("Old \"x\"", "P-\"O\"", false);
  AddProject("Gone", "P-G", false);
  auto expense = sim::outlook::NewItemIn("\\Quorvel\\Expenses");
  auto list = app->ActiveInspector()->ModifiedFormPages()->Item("Main")->ControlAs<ui::ComboBox>("cboProject");
  modOutInsp::Item_LoadList(expense, list, 0, "project id");
  EXPECT_EQ(RowsOf(list, 2), (Rows{{"P-A", "Alpha"}, {"P-B", "Beta"}, {"AddNewProject", "<Add a new Project>"}}));
  expense->UserProperties()->Find("project id")->SetValue("P-\"O\"");
  modOutInsp::Item_LoadList(expense, list, 0, "project id");
  EXPECT_EQ(RowsOf(list, 1), (Rows{{"P-A"}, {"P-B"}, {"P-\"O\""}, {"AddNewProject"}}));
  EXPECT_EQ(list->ListIndex(), 2);
  // The expense type list's add row names an expense type.
  auto types = app->ActiveInspector()->ModifiedFormPages()->Item("Main")->ControlAs<ui::ComboBox>("cboExpenseType");
  modOutInsp::Item_LoadList(expense, types, 3, "expense type id");
  EXPECT_EQ(RowsOf(types, 2), (Rows{{"AddNewExpenseType", "<Add a new Expense Type>"}}));
  EXPECT_EQ(Logged("modOutInsp.Item_LoadList"), 0);
}

TEST_F(Lists, TwoItemsFirstSavedInOneSecondGetDifferentIds) {
  SetClock(2026, 3, 9, 8, 5, 3);
  auto items = sim::outlook::FolderByPath("\\Quorvel\\Activities")->Items();
  auto first = items->Add("IPM.Activity.Activity");
  modOutInsp::Item_Write(first);
  first->Save();
  auto second = items->Add("IPM.Activity.Activity");
  modOutInsp::Item_Write(second);
  EXPECT_EQ(first->BillingInformation(), "C09Z-I0503");
  EXPECT_EQ(second->BillingInformation(), "C09Z-I0504");
}

}  // namespace
