// Time-entry windows: the pane filled at Open, the properties and the composed subject stored
// at each save, the pane following ids that arrive in the entry.
#include <gtest/gtest.h>

#include "addin/items/modOutInsp.h"
#include "platform/ComError.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/ScriptActions.h"
#include "tests/items_windows/TimeEntryFixture.h"
#include "tests/support/ReferenceItems.h"

namespace {

namespace ol = platform::outlook;

using itemstest::TimeEntryTest;
using namespace testsupport;

class TimeEntryWindow : public TimeEntryTest {
 protected:
  void SetUp() override {
    TimeEntryTest::SetUp();
    AddProject("Alpha", "P-A");
    AddProject("Beta", "P-B");
    AddActivity("Design", "A-D");
    AddEmployee("Ann Lee", "E-A");
    AddRate("Standard", "R-S");
  }
  std::shared_ptr<ol::JournalItem> NewEntry() {
    return std::dynamic_pointer_cast<ol::JournalItem>(sim::outlook::NewItemIn("\\Quorvel\\Time Entries"));
  }
};

TEST_F(TimeEntryWindow, ANewEntryTakesTheStoredDefaults) {
  SetDefault("Default_Project", "P-B");
  SetDefault("Default_Activity", "A-D");
  SetDefault("Default_Employee", "E-A");
  SetDefault("Default_Rate", "<Fixed Amount>");
  SetDefault("Default_Billable", "True");
  SetDefault("Default_Duration", "90");
  auto entry = NewEntry();
  auto pane = Pane();
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->ProjectID(), "Beta");
  EXPECT_EQ(pane->ActivityID(), "Design");
  EXPECT_EQ(pane->EmployeeID(), "Ann Lee");
  EXPECT_EQ(pane->RateID(), "<Fixed Amount>");
  EXPECT_TRUE(pane->Billable());
  EXPECT_EQ(entry->Duration(), 90);
  EXPECT_EQ(entry->Type(), "Task");
  EXPECT_TRUE(Said("Outlook: task pane \"Quorvel\" shown, docked right, in \"Untitled - IPM.Activity\""));
  EXPECT_EQ(Logged("clsInspWrap.objJournalItem_Open"), 0);
}

TEST_F(TimeEntryWindow, OnlyTheExactTextTrueChecksTheBillableBox) {
  for (const auto& [text, checked] : std::vector<std::pair<std::string, bool>>{
           {"True", true}, {"true", false}, {"TRUE", false}, {"", false}}) {
    SetDefault("Default_Billable", text);
    NewEntry();
    EXPECT_EQ(Pane()->Billable(), checked) << text;
    sim::outlook::CloseActiveItem(ol::olDiscard);
  }
}

TEST_F(TimeEntryWindow, ASaveStoresEveryPropertyAndComposesTheSubjectOnce) {
  auto entry = NewEntry();
  entry->SetSubject("Review");
  Choose("cboProject", "Alpha");
  Choose("cboActivity", "Design");
  Choose("cboRate", "<Fixed Amount>");
  sim::ui::ScriptSet("pane.txtAmount", "12.5");
  sim::ui::ScriptSet("pane.chkBillable", "checked");
  entry->Save();
  EXPECT_EQ(entry->Subject(), "Review - Project: Alpha, Activity: Design");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"project id", "P-A"},       {"project name", "Alpha"}, {"activity id", "A-D"},
      {"activity name", "Design"}, {"employee id", ""},       {"employee name", ""},
      {"rate id", "<Fixed Amount>"}, {"rate name", "<Fixed Amount>"}, {"billable", "True"},
      {"amount", "12.5"},          {"time subject", "Review"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(Prop(entry, name), value) << name;
  // A second save of the open entry composes from the plain subject again.
  Choose("cboEmployee", "Ann Lee");
  entry->Save();
  EXPECT_EQ(entry->Subject(), "Review - Project: Alpha, Activity: Design, Employee: Ann Lee");
  EXPECT_EQ(Prop(entry, "time subject"), "Review");
  EXPECT_EQ(Prop(entry, "employee id"), "E-A");
}

TEST_F(TimeEntryWindow, ReopeningShowsTheStoredChoicesAndThePlainSubject) {
  auto entry = NewEntry();
  entry->SetSubject("Review");
  Choose("cboProject", "Beta");
  Choose("cboRate", "Standard");
  entry->Save();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  auto again = sim::outlook::OpenItemIn("\\Quorvel\\Time Entries", "Review - Project: Beta");
  auto pane = Pane();
  EXPECT_EQ(again->Subject(), "Review");
  EXPECT_EQ(pane->ProjectID(), "Beta");
  EXPECT_EQ(pane->RateID(), "Standard");
  EXPECT_EQ(pane->ActivityID(), "");
  EXPECT_FALSE(pane->Billable());
}

TEST_F(TimeEntryWindow, SubjectsAreComposedFromThePlainSubjectAndTheChosenNames) {
  struct Case {
    std::string plain, project, subject;
  };
  for (const Case& c : {Case{"Review", "", "Review"}, Case{"", "Alpha", "Project: Alpha"}, Case{"", "", ""},
                        Case{"Review", "Alpha", "Review - Project: Alpha"}}) {
    auto entry = NewEntry();
    entry->SetSubject(c.plain);
    if (!c.project.empty()) Choose("cboProject", c.project);
    entry->Save();
    EXPECT_EQ(entry->Subject(), c.subject) << c.plain << "/" << c.project;
    sim::outlook::CloseActiveItem(ol::olDiscard);
  }
}

TEST_F(TimeEntryWindow, ASaveKeepsStoredIdsThatThePaneCouldNotShow) {
  auto entry = NewEntry();
  entry->SetSubject("Kept");
  Choose("cboProject", "Alpha");
  entry->Save();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  SetDefault("Path_Projects", "\\Quorvel\\Gone");
  SetDefault("Path_Employees", "\\Quorvel\\Gone");
  auto again = sim::outlook::OpenItemIn("\\Quorvel\\Time Entries", "Kept - Project: Alpha");
  again->Save();
  EXPECT_EQ(Prop(again, "project id"), "P-A");
  EXPECT_EQ(Prop(again, "project name"), "Alpha");
  EXPECT_EQ(again->Subject(), "Kept - Project: Alpha");
}

// However the user edits the subject after a save, the next save composes one part.
TEST_F(TimeEntryWindow, ASubjectEditedAfterASaveGetsItsPartsOnce) {
  struct Case {
    std::string edited, plain;
  };
  for (const Case& c : {Case{"Daily standup - Project: Alpha", "Daily standup"},
                        Case{"Weekly standup - Project: Alpha", "Weekly standup"},
                        Case{"Project: Alpha", ""}, Case{"Standup", "Standup"}}) {
    auto entry = NewEntry();
    entry->SetSubject("Daily standup");
    Choose("cboProject", "Alpha");
    entry->Save();
    entry->SetSubject(c.edited);
    Choose("cboActivity", "Design");
    entry->Save();
    const std::string parts = "Project: Alpha, Activity: Design";
    EXPECT_EQ(entry->Subject(), c.plain.empty() ? parts : c.plain + " - " + parts) << c.edited;
    EXPECT_EQ(Prop(entry, "time subject"), c.plain) << c.edited;
    sim::outlook::CloseActiveItem(ol::olDiscard);
  }
}

// Items of one name: the save stores the id of the item the list showed under that name,
// whichever of the two Outlook holds first.
TEST_F(TimeEntryWindow, ASaveStoresTheIdOfTheItemTheListShowed) {
  // A rate data row shares the rates folder and bears a rate's name.
  AddReference("\\Quorvel\\Rates", "IPM.Activity.RateData", "Standard", "RD-1", true, false);
  for (const std::string name : {"Atlas web shop", "Boreal data migration"}) {
    const std::string active = name.substr(0, 3) + "-ACT", inactive = name.substr(0, 3) + "-OLD";
    if (name[0] == 'A') AddProject(name, inactive, false);
    AddProject(name, active);
    if (name[0] == 'B') AddProject(name, inactive, false);
    auto entry = NewEntry();
    entry->SetSubject(name);
    Choose("cboProject", name);
    Choose("cboRate", "Standard");
    entry->Save();
    EXPECT_EQ(Prop(entry, "project id"), active);
    EXPECT_EQ(Prop(entry, "rate id"), "R-S") << name;
    sim::outlook::CloseActiveItem(ol::olDiscard);
    // An entry booked to the inactive one keeps it: the list shows it, chosen, beside its twin.
    auto booked = sim::outlook::FolderByPath("\\Quorvel\\Time Entries")->Items()->Add("IPM.Activity");
    booked->SetSubject("Booked " + name);
    booked->UserProperties()->Add("project id", ol::olText)->SetValue(inactive);
    booked->Save();
    auto again = sim::outlook::OpenItemIn("\\Quorvel\\Time Entries", "Booked " + name);
    EXPECT_EQ(Pane()->ProjectID(), name);
    again->Save();
    EXPECT_EQ(Prop(again, "project id"), inactive);
    sim::outlook::CloseActiveItem(ol::olDiscard);
  }
}

// An amount field holding no number: the stored amount stays, the user is told once, the
// rest of the entry is saved.
TEST_F(TimeEntryWindow, AnAmountThatIsNotANumberKeepsTheStoredAmount) {
  auto entry = NewEntry();
  entry->SetSubject("Fixed");
  Choose("cboRate", "<Fixed Amount>");
  sim::ui::ScriptSet("pane.txtAmount", "12.5");
  entry->Save();
  for (const char* typed : {"12abc", "1.234,5"}) {
    const size_t shown = transcript().size();
    sim::ui::ScriptSet("pane.txtAmount", typed);
    Choose("cboProject", "Beta");
    entry->Save();
    EXPECT_EQ(Prop(entry, "amount"), "12.5") << typed;
    EXPECT_EQ(Prop(entry, "project id"), "P-B") << typed;
    std::vector<std::string> boxes;
    for (size_t i = shown; i < transcript().size(); ++i)
      if (transcript()[i].rfind("msgbox", 0) == 0) boxes.push_back(transcript()[i]);
    ASSERT_EQ(boxes.size(), 1u) << typed;
    EXPECT_NE(boxes[0].find("The amount is not a number."), std::string::npos) << boxes[0];
    Choose("cboProject", "Alpha");
  }
  // A text VB reads as a number is stored as VB reads it.
  sim::ui::ScriptSet("pane.txtAmount", "1,5");
  entry->Save();
  EXPECT_EQ(Prop(entry, "amount"), "15");
}

TEST_F(TimeEntryWindow, WithoutAPaneTheEntryIsWatchedAndStoresOnlyItsPlainSubject) {
  WithoutFactory();
  SetDefault("Default_Duration", "30");
  auto entry = NewEntry();
  EXPECT_EQ(Logged("modOutInsp.AddInsp"), 4);
  EXPECT_FALSE(LastWrapper()->Pane());
  EXPECT_EQ(entry->Duration(), 30);
  entry->SetSubject("Plain");
  entry->Save();
  // One line per failing step: the eight ids and names, billable, amount.
  EXPECT_EQ(Logged("clsInspWrap.objJournalItem_Write"), 10);
  EXPECT_EQ(entry->Subject(), "Plain");
  EXPECT_EQ(Prop(entry, "time subject"), "Plain");
  EXPECT_TRUE(entry->UserProperties()->Find("project id"));
  EXPECT_EQ(Prop(entry, "project id"), "");
}

// Outlook opens a data file marked read-only for reading only and refuses to save into it: an
// entry's save through its window fails as Outlook's save fails, what is stored stays, and the
// same save works once the file is writable again.
TEST_F(TimeEntryWindow, ASaveIntoAStoreWhoseFileIsReadOnlyIsRefusedAndChangesNothing) {
  const std::string folder = "\\Quorvel\\Time Entries", subject = "Review - Project: Alpha";
  NewEntry()->SetSubject("Review");
  Choose("cboProject", "Alpha");
  sim::outlook::SaveActiveItem();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  const std::vector<std::string> stored = sim::outlook::DumpFolder(folder);

  SetStoreReadOnly(true, folder);
  auto entry = sim::outlook::OpenItemIn(folder, subject);
  Choose("cboProject", "Beta");
  auto fresh = NewEntry();
  fresh->SetSubject("Fresh");
  for (const auto& item : {entry, std::static_pointer_cast<ol::Item>(fresh)}) {
    try {
      item->Save();
      ADD_FAILURE() << item->Subject() << " saved into a read-only store";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.Number(), ol::olerr::Exception);
      EXPECT_EQ(e.Description(), "You don't have appropriate permission to perform this operation.");
    }
    item->Close(ol::olDiscard);
  }
  // The window's own steps all ran: the refusal is Outlook's, told to the one who saved.
  EXPECT_EQ(Logged("clsInspWrap.objJournalItem_Write"), 0);

  SetStoreReadOnly(false, folder);
  EXPECT_EQ(sim::outlook::DumpFolder(folder), stored);
  entry = sim::outlook::OpenItemIn(folder, subject);
  Choose("cboProject", "Beta");
  entry->Save();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  entry = sim::outlook::OpenItemIn(folder, "Review - Project: Beta");
  EXPECT_EQ(Prop(entry, "project id"), "P-B");
  EXPECT_EQ(Prop(entry, "time subject"), "Review");
}

TEST_F(TimeEntryWindow, AnIdArrivingWhileThePaneStandsOnTheAddRowIsTakenIntoIt) {
  auto entry = NewEntry();
  auto pane = Pane();
  Choose("cboProject", "<Add a new Project>");
  EXPECT_EQ(Prop(entry, "project id"), "AddNew");
  EXPECT_EQ(entry->BillingInformation(), "");
  entry->UserProperties()->Find("project id")->SetValue("P-B");
  EXPECT_EQ(pane->ProjectID(), "Beta");
  // A marker anywhere in BillingInformation keeps the pane as it is and is cleared.
  entry->Display(false);
  Choose("cboProject", "<Add a new Project>");
  entry->SetBillingInformation("xAddNewx");
  entry->UserProperties()->Find("project id")->SetValue("P-A");
  EXPECT_EQ(pane->ProjectID(), "<Add a new Project>");
  EXPECT_EQ(entry->BillingInformation(), "");
  // Another property changes nothing.
  entry->SetBillingInformation("marker");
  entry->UserProperties()->Add("project name", ol::olText)->SetValue("x");
  EXPECT_EQ(entry->BillingInformation(), "marker");
}

}  // namespace

namespace {

namespace ol = platform::outlook;
using itemstest::TimeEntryTest;
using namespace testsupport;

// An appointment of a calendar listed among the time-entry folders is a time entry too.
class AppointmentEntry : public TimeEntryTest {
 protected:
  void SetUp() override {
    TimeEntryTest::SetUp();
    SetClock(2026, 12, 14, 9, 30, 0);
    AddProject("Alpha", "P-A");
    SetDefault("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
    SetDefault("Default_Project", "P-A");
    SetDefault("Default_Duration", "90");
    sim::outlook::ShowFolder("\\Quorvel\\Calendar");
  }
};

TEST_F(AppointmentEntry, KeepsItsTimesStoresThePanesChoicesAndWaitsForANewProject) {
  auto entry = std::dynamic_pointer_cast<ol::AppointmentItem>(sim::outlook::NewItemIn("\\Quorvel\\Calendar"));
  ASSERT_TRUE(entry);
  const double start = entry->Start(), end = entry->End();
  auto pane = Pane();
  EXPECT_EQ(pane->ProjectID(), "Alpha");
  // Not sized and no default duration: the times stay as Outlook made them.
  EXPECT_EQ(entry->Start(), start);
  EXPECT_EQ(entry->End(), end);
  entry->SetSubject("Workshop");
  entry->Save();
  EXPECT_EQ(entry->Subject(), "Workshop - Project: Alpha");
  EXPECT_EQ(Prop(entry, "project id"), "P-A");
  EXPECT_EQ(Prop(entry, "time subject"), "Workshop");

  Choose("cboProject", "<Add a new Project>");
  EXPECT_EQ(Prop(entry, "project id"), "AddNew");
  EXPECT_EQ(entry->BillingInformation(), "");
  auto project = sim::outlook::ActiveItem();
  project->SetSubject("Gamma");
  sim::outlook::SaveActiveItem();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "project id"), "L14Z-J3000");
  EXPECT_EQ(pane->ProjectID(), "Gamma");
  EXPECT_EQ(Logged("clsInspWrap.objApptItem_Open") + Logged("clsInspWrap.objApptItem_Write") +
                Logged("clsInspWrap.objApptItem_CustomPropertyChange"),
            0);
}

}  // namespace
