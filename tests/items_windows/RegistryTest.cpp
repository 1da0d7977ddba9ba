// Which item windows are watched, under which keys, and what their close lets go of.
#include <gtest/gtest.h>

#include "addin/items/modOutInsp.h"
#include "common/modGlobals.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/items_windows/TimeEntryFixture.h"
#include "tests/support/ReferenceItems.h"

namespace {

namespace ol = platform::outlook;

using itemstest::TimeEntryTest;
using KeyList = std::vector<std::string>;

class Registry : public TimeEntryTest {
 protected:
  void SetUp() override {
    TimeEntryTest::SetUp();
    modGlobals::WrapperKeyCounter = 1;  // an explorer window took 0
  }
};

TEST_F(Registry, WatchedWindowsTakeTheNextKeysAndOthersTakeNone) {
  sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  sim::outlook::NewItemIn("\\Quorvel\\Projects", "IPM.Activity.Project");
  sim::outlook::NewItemIn("\\Quorvel\\Projects", "IPM.Activity.Projects");  // not a class of ours
  auto otherCase = sim::outlook::FolderByPath("\\Quorvel\\Projects")->Items()->Add("IPM.Activity.Project");
  otherCase->SetMessageClass("IPM.Activity.project");
  otherCase->Display(false);
  sim::outlook::NewItemIn("\\Quorvel\\Employees");  // a contact while another folder is shown
  sim::outlook::NewItemIn("\\Quorvel\\Rates", "IPM.Activity.RateData");
  EXPECT_EQ(Keys(), (KeyList{"1", "2", "3"}));
  EXPECT_EQ(modGlobals::WrapperKeyCounter, 4);
  // Closing window 2 and opening another gives key 4.
  auto second = colInspWrap.Item("2");
  second->Inspector()->Close(ol::olDiscard);
  sim::outlook::NewItemIn("\\Quorvel\\Activities", "IPM.Activity.Activity");
  EXPECT_EQ(Keys(), (KeyList{"1", "3", "4"}));
  // A second Close of the same wrapper does nothing.
  second->objInsp_Close();
  EXPECT_EQ(Keys(), (KeyList{"1", "3", "4"}));
}

TEST_F(Registry, TimeEntriesAreWatchedOnlyWhileATimeEntryFolderIsShown) {
  sim::outlook::ShowFolder("\\Quorvel\\Projects");
  sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  EXPECT_EQ(colInspWrap.Count(), 0);
  // Any appointment is a time entry while a time-entry folder is listed and shown.
  SetDefault("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  sim::outlook::ShowFolder("\\Quorvel\\Calendar");
  sim::outlook::NewItemIn("\\Quorvel\\Calendar");
  ASSERT_EQ(colInspWrap.Count(), 1);
  EXPECT_TRUE(LastWrapper()->AppointmentItem());
  EXPECT_TRUE(LastWrapper()->Pane());
  // A path that differs only in letter case is another folder.
  SetDefault("Path_TimeEntries", "\\Quorvel\\calendar");
  sim::outlook::NewItemIn("\\Quorvel\\Calendar");
  EXPECT_EQ(colInspWrap.Count(), 1);
}

TEST_F(Registry, ContactsAreEmployeesInTheEmployeesFolderOrWhenMarked) {
  sim::outlook::ShowFolder("\\Quorvel\\Employees");
  sim::outlook::NewItemIn("\\Quorvel\\Employees");
  EXPECT_EQ(colInspWrap.Count(), 1);
  EXPECT_TRUE(LastWrapper()->EmployeeItem());
  sim::outlook::ShowFolder("\\Quorvel\\Projects");
  auto marked = sim::outlook::FolderByPath("\\Quorvel\\Employees")->Items()->Add();
  marked->SetCompanies("True");
  marked->Display(false);
  EXPECT_EQ(colInspWrap.Count(), 1);
  marked->Close(ol::olDiscard);
  marked->SetCompanies("true");
  marked->Display(false);
  EXPECT_EQ(colInspWrap.Count(), 2);
}

TEST_F(Registry, ClosingATimeEntryLeavesTheRegistryAndKeepsThePaneUntilTheWrapperGoes) {
  sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  std::weak_ptr<clsInspWrap> wrapper = LastWrapper();
  auto pane = LastWrapper()->TimePane();
  ASSERT_TRUE(pane);
  std::weak_ptr<Panoril::_ctlTimePane> weakPane = pane;
  pane.reset();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(colInspWrap.Count(), 0);
  // Nothing holds the wrapper any more, so it went and took the pane's control with it.
  EXPECT_TRUE(wrapper.expired());
  EXPECT_TRUE(weakPane.expired());
}

TEST_F(Registry, ClosingAReferenceWindowHandsItsIdBackAndADataRowWindowNothing) {
  testsupport::AddProject("Alpha", "P-A");
  auto entry = sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  entry->UserProperties()->Add("project id", ol::olText)->SetValue("AddNew");
  sim::outlook::NewItemIn("\\Quorvel\\Rates", "IPM.Activity.RateData");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "project id"), "AddNew");
  sim::outlook::OpenItemIn("\\Quorvel\\Projects", "Alpha");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "project id"), "P-A");
}

}  // namespace
