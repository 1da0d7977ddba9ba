// Rate and rate data windows: the rate lists its own data rows in its folder view control, its
// buttons make, open and delete rows, and a data row takes the defaults and stores whole days;
// employee windows give contacts their ids.
#include <gtest/gtest.h>

#include "common/modCommon.h"
#include "platform/ComError.h"
#include "platform/Forms.h"
#include "platform/OleDate.h"
#include "sim/forms/ScriptForms.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/ScriptActions.h"
#include "tests/items_windows/TimeEntryFixture.h"
#include "tests/support/ReferenceItems.h"

namespace {

namespace ol = platform::outlook;
namespace ui = platform::ui;
using platform::forms::OutlookViewControl;

using itemstest::TimeEntryTest;
using namespace testsupport;

class RateWindow : public TimeEntryTest {
 protected:
  void SetUp() override {
    TimeEntryTest::SetUp();
    SetClock(2026, 12, 14, 9, 30, 0);
    sim::outlook::ShowFolder("\\Quorvel\\Rates");
  }
  // A saved data row of the rate, named by its Subject so that the view can select it.
  static std::shared_ptr<ol::Item> AddRow(const std::string& rateId, const std::string& subject) {
    auto row = AddReference("\\Quorvel\\Rates", "IPM.Activity.RateData", subject, "", true, false);
    row->UserProperties()->Find("rate id")->SetValue(rateId);
    row->Save();
    return row;
  }
  template <class T>
  std::shared_ptr<T> Control(const std::string& name) const {
    return app->ActiveInspector()->ModifiedFormPages()->Item("Main")->ControlAs<T>(name);
  }
  std::shared_ptr<OutlookViewControl> View() const { return Control<OutlookViewControl>("ovData"); }
  static std::vector<std::string> Subjects(const std::vector<std::shared_ptr<ol::Item>>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->Subject());
    return out;
  }
};

TEST_F(RateWindow, ANewRateGetsAnIdAtOnceAndItsViewListsNoRows) {
  AddRow("", "Orphan");
  auto rate = sim::outlook::NewItemIn("\\Quorvel\\Rates", "IPM.Activity.Rate");
  EXPECT_EQ(rate->BillingInformation(), "L14Z-J3000");
  auto view = View();
  // The default path, with the second backslash in front.
  EXPECT_EQ(view->Folder(), "\\\\Quorvel\\Rates");
  EXPECT_EQ(view->Restriction(), "[rate id] <= 'L14Z-J3000' and [rate id] >= 'L14Z-J3000'");
  EXPECT_EQ(view->View(), "Rate Data List");
  EXPECT_TRUE(view->Rows().empty());
  EXPECT_EQ(app->ActiveInspector()->Width(), 566);
  EXPECT_EQ(app->ActiveInspector()->Height(), 500);
  EXPECT_EQ(Logged("clsInspWrap.objRateItem_Open"), 0);
}

TEST_F(RateWindow, ASavedRateListsExactlyItsRowsAndItsCloseShowsTheRatesView) {
  for (const std::string id : {"R-1", "O'Brien"}) {
    AddRate(id == "R-1" ? "Standard" : "Irish", id);
    AddRow(id, id + " first");
    AddRow(id, id + " second");
  }
  AddRow("R-10", "Other rate");
  sim::outlook::OpenItemIn("\\Quorvel\\Rates", "Irish");
  auto view = View();
  // An apostrophe in the id is doubled in both literals, and the filter still selects it.
  EXPECT_EQ(view->Restriction(), "[rate id] <= 'O''Brien' and [rate id] >= 'O''Brien'");
  EXPECT_EQ(Subjects(view->Rows()), (std::vector<std::string>{"O'Brien first", "O'Brien second"}));
  sim::outlook::CloseActiveItem(ol::olDiscard);
  sim::outlook::OpenItemIn("\\Quorvel\\Rates", "Standard");
  view = View();
  EXPECT_EQ(Subjects(view->Rows()), (std::vector<std::string>{"R-1 first", "R-1 second"}));
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(view->View(), "Rates");
  EXPECT_EQ(view->Restriction(), "[rate id] <= 'R-1' and [rate id] >= 'R-1'");
  EXPECT_EQ(Logged("clsInspWrap.objRateItem_Close"), 0);
}

TEST_F(RateWindow, NewSavesAnUnsavedRateFirstAndMakesItsRowForTheSavedId) {
  auto rate = sim::outlook::NewItemIn("\\Quorvel\\Rates", "IPM.Activity.Rate");
  rate->SetSubject("Standard");
  SetClock(2026, 12, 14, 9, 31, 0);
  sim::ui::ScriptClick("inspector.Main.cmdNew");
  EXPECT_FALSE(rate->EntryID().empty());
  EXPECT_EQ(rate->BillingInformation(), "L14Z-J3100");
  auto row = sim::outlook::ActiveItem();
  EXPECT_EQ(row->MessageClass(), "IPM.Activity.RateData");
  EXPECT_EQ(row->UserProperties()->Find("rate id")->Value().CStr(), "L14Z-J3100");
  EXPECT_EQ(Control<ui::ComboBox>("cboRate")->ListIndex(), 0);
  EXPECT_EQ(Control<ui::DTPicker>("dtpBegin")->Value(), platform::ole::DateSerial(2026, 12, 14));
  sim::outlook::SaveActiveItem();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(View()->Restriction(), "[rate id] <= 'L14Z-J3100' and [rate id] >= 'L14Z-J3100'");
  EXPECT_EQ(View()->Rows().size(), 1u);
  // The rate is saved now: the next row is made at once, for the same id.
  SetClock(2026, 12, 14, 9, 32, 0);
  sim::ui::ScriptClick("inspector.Main.cmdNew");
  EXPECT_EQ(rate->BillingInformation(), "L14Z-J3100");
  EXPECT_EQ(sim::outlook::ActiveItem()->UserProperties()->Find("rate id")->Value().CStr(), "L14Z-J3100");
  EXPECT_EQ(Logged("clsInspWrap.cmdRateNew_Click"), 0);
}

// The rate's first save gives it its final id: the list follows it, and so does every save.
TEST_F(RateWindow, TheListFollowsTheIdTheRateHoldsAfterEachSave) {
  SetClock(2026, 12, 14, 9, 33, 0);
  auto rate = sim::outlook::NewItemIn("\\Quorvel\\Rates", "IPM.Activity.Rate");
  rate->SetSubject("Standard");
  SetClock(2026, 12, 14, 9, 34, 10);
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(rate->BillingInformation(), "L14Z-J3410");
  EXPECT_EQ(View()->Restriction(), "[rate id] <= 'L14Z-J3410' and [rate id] >= 'L14Z-J3410'");
  sim::ui::ScriptClick("inspector.Main.cmdNew");
  EXPECT_EQ(sim::outlook::ActiveItem()->UserProperties()->Find("rate id")->Value().CStr(), "L14Z-J3410");
  sim::outlook::SaveActiveItem();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(View()->Rows().size(), 1u);
  EXPECT_EQ(Logged("clsInspWrap.objRateItem_Write"), 0);
}

TEST_F(RateWindow, EditOpensAndDeleteDeletesTheChosenRow) {
  AddRate("Standard", "R-1");
  AddRow("R-1", "First");
  AddRow("R-1", "Second");
  sim::outlook::OpenItemIn("\\Quorvel\\Rates", "Standard");
  // Nothing chosen: neither button does anything.
  sim::ui::ScriptClick("inspector.Main.cmdEdit");
  sim::ui::ScriptClick("inspector.Main.cmdDelete");
  EXPECT_EQ(View()->Rows().size(), 2u);
  sim::forms::ScriptSelectRow("inspector.Main.ovData", "Second");
  sim::ui::ScriptClick("inspector.Main.cmdEdit");
  EXPECT_EQ(sim::outlook::ActiveItem()->Subject(), "Second");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  sim::forms::ScriptSelectRow("inspector.Main.ovData", "First");
  sim::ui::ScriptClick("inspector.Main.cmdDelete");
  EXPECT_EQ(Subjects(View()->Rows()), std::vector<std::string>{"Second"});
  EXPECT_EQ(Logged("clsInspWrap.cmdRateEdit_Click") + Logged("clsInspWrap.cmdRateDelete_Click"), 0);
}

// New saves an unsaved rate first; Outlook refuses that save into a store whose file is marked
// read-only. The refusal is logged and said in one message, no row window opens for a rate
// that has no id of its own, nothing is stored, and the same click saves and makes the row
// once the file is writable again.
TEST_F(RateWindow, NewOnARateOfAReadOnlyStoreSaysTheRefusedSaveAndOpensNoRow) {
  const std::string folder = "\\Quorvel\\Rates";
  AddRate("Standard", "R-1");
  const std::vector<std::string> stored = sim::outlook::DumpFolder(folder);
  for (const bool readOnly : {true, false}) {
    SetStoreReadOnly(readOnly, folder);
    auto rate = sim::outlook::NewItemIn(folder, "IPM.Activity.Rate");
    rate->SetSubject("Overtime");
    const size_t shown = transcript().size();
    sim::ui::ScriptClick("inspector.Main.cmdNew");
    EXPECT_EQ(rate->EntryID().empty(), readOnly);
    // One line in all: the refused save, under the button's handler.
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u) << readOnly;
    EXPECT_NE(lines[0].find(" -2147352567 You don't have appropriate permission to perform this operation. "),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(Logged("clsInspWrap.cmdRateNew_Click"), 1);
    std::vector<std::string> messages;
    for (size_t i = shown; i < transcript().size(); ++i)
      if (transcript()[i].rfind("msgbox", 0) == 0) messages.push_back(transcript()[i]);
    if (readOnly) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], "msgbox \"Quorvel\" \"The rate could not be saved, so no row can be added to it: You don't "
                             "have appropriate permission to perform this operation.\" [OK Exclamation] -> OK");
      EXPECT_EQ(sim::outlook::ActiveItem()->MessageClass(), "IPM.Activity.Rate");
      rate->Close(ol::olDiscard);
      EXPECT_EQ(sim::outlook::DumpFolder(folder), stored);
      continue;
    }
    EXPECT_EQ(messages, std::vector<std::string>{});
    auto row = sim::outlook::ActiveItem();
    EXPECT_EQ(row->MessageClass(), "IPM.Activity.RateData");
    EXPECT_EQ(row->UserProperties()->Find("rate id")->Value().CStr(), rate->BillingInformation());
    row->Save();
    row->Close(ol::olDiscard);
    EXPECT_EQ(View()->Rows().size(), 1u);
    rate->Close(ol::olDiscard);
  }
}

TEST_F(RateWindow, AfterCloseNoClickReachesTheWrapper) {
  AddRate("Standard", "R-1");
  sim::outlook::OpenItemIn("\\Quorvel\\Rates", "Standard");
  auto newButton = Control<ui::CommandButton>("cmdNew");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  const int32_t open = app->Inspectors()->Count();
  newButton->SetValue(true);
  EXPECT_EQ(app->Inspectors()->Count(), open);
}

TEST_F(RateWindow, ARateAskedForFromTheTimePaneLandsWithItsSavedIdOrEmptyWhenNeverSaved) {
  sim::outlook::ShowFolder("\\Quorvel\\Time Entries");
  auto entry = sim::outlook::NewItemIn("\\Quorvel\\Time Entries");
  Choose("cboRate", "<Add a new Rate>");
  auto rate = sim::outlook::ActiveItem();
  EXPECT_EQ(rate->BillingInformation(), "L14Z-J3000");  // given at opening
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "rate id"), "");
  EXPECT_EQ(Pane()->RateID(), "");

  Choose("cboRate", "<Add a new Rate>");
  SetClock(2026, 12, 14, 9, 31, 0);
  rate = sim::outlook::ActiveItem();
  rate->SetSubject("Senior");
  sim::outlook::SaveActiveItem();
  sim::outlook::CloseActiveItem(ol::olDiscard);
  EXPECT_EQ(Prop(entry, "rate id"), "L14Z-J3100");
  EXPECT_EQ(Pane()->RateID(), "Senior");
}

class RateDataWindow : public RateWindow {
 protected:
  void SetUp() override {
    RateWindow::SetUp();
    auto activity = AddActivity("Design", "A-D");
    activity->SetMileage("DES");
    activity->Save();
    AddEmployee("Ann Lee", "E-A");
    auto rate = AddRate("Standard", "R-1");
    rate->SetMileage("STD");
    rate->Save();
  }
  static std::shared_ptr<ol::Item> NewRow() {
    modCommon::NewEntry(modCommon::FolderKind::RatesData, "R-1");
    return sim::outlook::ActiveItem();
  }
};

TEST_F(RateDataWindow, ANewRowTakesTheDefaultsAndTodayAndStoresWholeDays) {
  SetDefault("Default_Activity", "A-D");
  SetDefault("Default_Employee", "E-A");
  auto row = NewRow();
  EXPECT_EQ(Prop(row, "activity id"), "A-D");
  EXPECT_EQ(Prop(row, "employee id"), "E-A");
  EXPECT_EQ(Control<ui::ComboBox>("cboActivity")->ListIndex(), 0);
  EXPECT_EQ(Control<ui::ComboBox>("cboEmployee")->ListIndex(), 0);
  EXPECT_EQ(Control<ui::ComboBox>("cboRate")->ListIndex(), 0);
  EXPECT_EQ(Control<ui::DTPicker>("dtpBegin")->Value(), platform::ole::DateSerial(2026, 12, 14));
  EXPECT_EQ(app->ActiveInspector()->Height(), 400);
  Control<ui::DTPicker>("dtpBegin")->SetValue(platform::ole::DateSerial(2027, 1, 1) + 0.75);
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(row->UserProperties()->Find("begin date")->Value().CDate(), platform::ole::DateSerial(2027, 1, 1));
  EXPECT_EQ(row->BillingInformation(), "L14Z-J3000");
  for (const auto& [property, value] : std::vector<std::pair<std::string, std::string>>{
           {"activity code", "DES"}, {"activity name", "Design"}, {"employee code", "Ann Lee"},
           {"employee name", "Ann Lee"}, {"rate code", "STD"}, {"rate name", "Standard"}})
    EXPECT_EQ(Prop(row, property), value) << property;
  EXPECT_EQ(Logged("clsInspWrap.objRateDataItem_Open") + Logged("clsInspWrap.objRateDataItem_Write"), 0);
}

TEST_F(RateDataWindow, EmptyDefaultsChooseNoRowAndAReopenedRowKeepsWhatWasStored) {
  auto row = NewRow();
  row->SetSubject("For everyone");
  EXPECT_EQ(Control<ui::ComboBox>("cboActivity")->ListIndex(), -1);
  Control<ui::DTPicker>("dtpBegin")->SetValue(platform::ole::DateSerial(2026, 11, 1));
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(Prop(row, "activity code"), "");
  EXPECT_EQ(Prop(row, "employee name"), "");
  sim::outlook::CloseActiveItem(ol::olDiscard);
  // Defaults that came later do not reach a stored row.
  SetDefault("Default_Activity", "A-D");
  sim::outlook::OpenItemIn("\\Quorvel\\Rates", "For everyone");
  EXPECT_EQ(Prop(sim::outlook::ActiveItem(), "activity id"), "");
  EXPECT_EQ(Control<ui::DTPicker>("dtpBegin")->Value(), platform::ole::DateSerial(2026, 11, 1));
}

TEST_F(RateWindow, AnEmployeeWindowGivesAContactItsIdOnlyWhenItHasNone) {
  sim::outlook::ShowFolder("\\Quorvel\\Employees");
  auto keeps = AddEmployee("Ann Lee", "E-A");
  auto copies = AddEmployee("Bo Chen", "");
  for (const auto& contact : {keeps, copies}) {
    contact->Display(false);
    contact->SetCompanyName("Nordwind");
    sim::outlook::SaveActiveItem();
    sim::outlook::CloseActiveItem(ol::olDiscard);
  }
  EXPECT_EQ(keeps->BillingInformation(), "E-A");
  EXPECT_EQ(copies->BillingInformation(), copies->EntryID());
  auto fresh = std::dynamic_pointer_cast<ol::ContactItem>(sim::outlook::NewItemIn("\\Quorvel\\Employees"));
  fresh->SetFullName("Cy Dunn");
  sim::outlook::SaveActiveItem();
  EXPECT_EQ(fresh->BillingInformation(), "L14Z-J3000");
}

}  // namespace
