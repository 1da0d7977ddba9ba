// A missing reference item made from inside a time entry: the entry waits with "AddNew", the
// new item's window opens, and when it closes its id lands in every waiting entry.
#include <gtest/gtest.h>

#include "addin/items/modOutInsp.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/items_windows/TimeEntryFixture.h"
#include "tests/support/ReferenceItems.h"

namespace {

namespace ol = platform::outlook;

using itemstest::TimeEntryTest;
using namespace testsupport;

class Request : public TimeEntryTest {
 protected:
  void SetUp() override {
    TimeEntryTest::SetUp();
    SetClock(2026, 12, 14, 9, 30, 0);
    AddActivity("Design", "A-D");
    AddEmployee("Ann Lee", "E-A");
  }
  std::shared_ptr<ol::Item> NewEntry() { return sim::outlook::NewItemIn("\\Quorvel\\Time Entries"); }
};

TEST_F(Request, ANewActivitySavedInItsWindowLandsInTheWaitingEntry) {
  auto entry = NewEntry();
  auto pane = Pane();
  Choose("cboActivity", "<Add a new Activity>");
  EXPECT_EQ(Prop(entry, "activity id"), "AddNew");
  EXPECT_EQ(entry->BillingInformation(), "");
  auto activity = sim::outlook::ActiveItem();
  EXPECT_EQ(activity->MessageClass(), "IPM.Activity.Activity");
  activity->SetSubject("Gamma");
  activity->UserProperties()->Add("status id", ol::olText)->SetValue("Active");
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(activity->BillingInformation(), "L14Z-J3000");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "activity id"), "L14Z-J3000");
  EXPECT_EQ(pane->ActivityID(), "Gamma");
  // The next save stores it from the pane.
  entry->Save();
  EXPECT_EQ(Prop(entry, "activity id"), "L14Z-J3000");
  EXPECT_EQ(Prop(entry, "activity name"), "Gamma");
}

TEST_F(Request, ANewEmployeeReachesEveryWaitingEntryAndALaterWindowFindsNoneWaiting) {
  auto first = NewEntry();
  Choose("cboEmployee", "<Add a new Employee>");
  sim::outlook::CloseActiveItem(ol::olDiscard);  // a first employee window, never saved
  EXPECT_EQ(Prop(first, "employee id"), "");
  EXPECT_EQ(Pane()->EmployeeID(), "");

  Choose("cboEmployee", "<Add a new Employee>");
  auto firstEmployee = sim::outlook::ActiveItem();
  auto second = NewEntry();
  Choose("cboEmployee", "<Add a new Employee>");
  auto secondEmployee = std::dynamic_pointer_cast<ol::ContactItem>(sim::outlook::ActiveItem());
  EXPECT_EQ(secondEmployee->Companies(), "true");
  secondEmployee->SetFullName("Bo Chen");
  sim::outlook::SaveActiveItem();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(first, "employee id"), "L14Z-J3000");
  EXPECT_EQ(Prop(second, "employee id"), "L14Z-J3000");
  EXPECT_EQ(Pane()->EmployeeID(), "Bo Chen");
  // The other employee window closes later: nothing waits any more.
  firstEmployee->Close(ol::olDiscard);
  EXPECT_EQ(Prop(first, "employee id"), "L14Z-J3000");
}

// Two entries wait, each with its own new-activity window: the one closed unsaved takes no
// request with it, and the saved one's id lands in both.
TEST_F(Request, AWindowClosedUnsavedClearsNoEntryThatAnotherNewWindowCanServe) {
  auto first = NewEntry();
  Choose("cboActivity", "<Add a new Activity>");
  auto firstActivity = sim::outlook::ActiveItem();
  auto second = NewEntry();
  Choose("cboActivity", "<Add a new Activity>");
  auto secondActivity = sim::outlook::ActiveItem();
  firstActivity->Close(ol::olDiscard);
  EXPECT_EQ(Prop(first, "activity id"), "AddNew");
  EXPECT_EQ(Prop(second, "activity id"), "AddNew");
  secondActivity->SetSubject("Gamma");
  secondActivity->UserProperties()->Add("status id", ol::olText)->SetValue("Active");
  secondActivity->Save();
  secondActivity->Close(ol::olDiscard);
  EXPECT_EQ(Prop(first, "activity id"), "L14Z-J3000");
  EXPECT_EQ(Prop(second, "activity id"), "L14Z-J3000");
  EXPECT_EQ(Pane()->ActivityID(), "Gamma");
  second->Save();
  EXPECT_EQ(Prop(second, "activity id"), "L14Z-J3000");
  // With no other new window open, one closed unsaved still ends the wait.
  Choose("cboActivity", "<Add a new Activity>");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(second, "activity id"), "");
}

TEST_F(Request, AnEntrySavedWhileWaitingOrSetToAnotherRowKeepsItsChoice) {
  auto entry = NewEntry();
  Choose("cboActivity", "<Add a new Activity>");
  auto activity = sim::outlook::ActiveItem();
  entry->Display(false);
  Choose("cboActivity", "Design");
  entry->Save();
  EXPECT_EQ(Prop(entry, "activity id"), "A-D");
  activity->SetSubject("Late");
  activity->Save();
  activity->Close(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "activity id"), "A-D");
  EXPECT_EQ(Pane()->ActivityID(), "Design");
}

TEST_F(Request, ClosingAWindowWithoutAnEntryWaitingChangesNothing) {
  auto entry = NewEntry();
  Choose("cboActivity", "Design");
  sim::outlook::OpenItemIn("\\Quorvel\\Activities", "Design");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Pane()->ActivityID(), "Design");
  EXPECT_EQ(entry->UserProperties()->Find("activity id"), nullptr);
  // Every open window is visited; the entry's form has no page "Main", which is logged.
  EXPECT_EQ(Logged("modOutInsp.UpdateEntry"), 1);
}

TEST_F(Request, OnlyAValueBeginningWithThePlaceholderWaits) {
  auto entry = NewEntry();
  entry->UserProperties()->Add("activity id", ol::olText)->SetValue("AddNewActivity");
  auto other = sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  other->UserProperties()->Add("activity id", ol::olText)->SetValue("xAddNew");
  modOutInsp::UpdateEntry(1, "N-1");
  EXPECT_EQ(Prop(entry, "activity id"), "N-1");
  EXPECT_EQ(Prop(other, "activity id"), "xAddNew");
  // A kind that time entries never wait for leaves them alone.
  entry->UserProperties()->Find("activity id")->SetValue("AddNew");
  modOutInsp::UpdateEntry(3, "T-1");
  EXPECT_EQ(Prop(entry, "activity id"), "AddNew");
}

}  // namespace

namespace {

namespace ol = platform::outlook;
using itemstest::TimeEntryTest;

class ProjectRequest : public TimeEntryTest {};

TEST_F(ProjectRequest, ANewProjectGetsItsDatesAndItsIdLandsInTheWaitingEntry) {
  SetClock(2026, 12, 14, 9, 30, 0);
  auto entry = sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  Choose("cboProject", "<Add a new Project>");
  auto project = sim::outlook::ActiveItem();
  EXPECT_EQ(project->MessageClass(), "IPM.Activity.Project");
  project->SetSubject("Gamma");
  project->UserProperties()->Find("status id")->SetValue("Active");
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(project->BillingInformation(), "L14Z-J3000");
  // Made in December, due in January of the next year.
  EXPECT_EQ(Prop(project, "assigned date"), "12/14/2026");
  EXPECT_EQ(Prop(project, "due project date"), "1/14/2027");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "project id"), "L14Z-J3000");
  EXPECT_EQ(Pane()->ProjectID(), "Gamma");
  entry->Save();
  EXPECT_EQ(entry->Subject(), "Project: Gamma");
}

TEST_F(ProjectRequest, ADueDateBeyondTheNextMonthsEndIsItsLastDay) {
  SetClock(2027, 1, 31, 8, 0, 0);
  sim::outlook::NewItemIn("\\Quorvel\\Projects", "IPM.Activity.Project");
  auto project = sim::outlook::ActiveItem();
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(Prop(project, "due project date"), "2/28/2027");
  EXPECT_EQ(Logged("clsInspWrap.objProjectItem_Open"), 0);
  EXPECT_EQ(Logged("clsInspWrap.objProjectItem_Write"), 0);
}

}  // namespace

namespace {

namespace ol = platform::outlook;
using itemstest::TimeEntryTest;
using namespace testsupport;

class WaitingEntry : public TimeEntryTest {
 protected:
  void SetUp() override {
    TimeEntryTest::SetUp();
    SetClock(2026, 12, 14, 9, 30, 0);
    AddProject("Alpha", "P-A");
  }
};

TEST_F(WaitingEntry, ASaveWhileWaitingWritesTheEmptyIdAndALaterCloseFindsNothingWaiting) {
  auto entry = sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  entry->SetSubject("Review");
  Choose("cboProject", "<Add a new Project>");
  auto project = sim::outlook::ActiveItem();
  entry->Display(false);
  entry->Save();
  // The id written from the add row reaches the pane, which reloads its list with no choice.
  EXPECT_EQ(Prop(entry, "project id"), "");
  EXPECT_EQ(Prop(entry, "project name"), "");
  EXPECT_EQ(Pane()->ProjectID(), "");
  EXPECT_FALSE(Pane()->IsNewProject());
  EXPECT_EQ(entry->Subject(), "Review");
  project->SetSubject("Gamma");
  project->Save();
  project->Close(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "project id"), "");
  EXPECT_EQ(Pane()->ProjectID(), "");
}

TEST_F(WaitingEntry, AnExistingProjectWhoseWindowClosesResolvesTheWaitingEntry) {
  auto entry = sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  auto pane = Pane();
  Choose("cboProject", "<Add a new Project>");
  auto fresh = sim::outlook::ActiveItem();
  sim::outlook::OpenItemIn("\\Quorvel\\Projects", "Alpha");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "project id"), "P-A");
  EXPECT_EQ(pane->ProjectID(), "Alpha");
  // The window the request opened closes later: nothing waits any more.
  fresh->Close(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "project id"), "P-A");
}

}  // namespace
