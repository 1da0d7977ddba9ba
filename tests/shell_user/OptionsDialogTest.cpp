// The Options dialog: what it shows on opening, what Apply, OK and Cancel write, the duration
// box and the two database tools.
#include <gtest/gtest.h>

#include "addin/shell/frmOptions.h"
#include "addin/shell/modOptions.h"
#include "platform/Windows.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "tests/shell_user/ShellUserFixture.h"

namespace shelltest {
namespace {

namespace ui = platform::ui;

class OptionsDialogTest : public ShellUserTest {
 protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    OpenDataStore();
    AddItem("\\Quorvel\\Projects", "IPM.Activity.Project", "Rollout", "P1");
    AddItem("\\Quorvel\\Activities", "IPM.Activity.Activity", "Design", "A1");
    SetUserValue("Default_Project", "P1");
    SetUserValue("Default_Activity", "A1");
    SetUserValue("Default_Billable", "True");
    SetUserValue("Default_Duration", "480");
  }
  template <class T>
  std::shared_ptr<T> Get(const char* name) const {
    return dialog->Form()->ControlAs<T>(name);
  }
  bool ApplyEnabled() const { return Get<ui::CommandButton>("cmbApply")->Enabled(); }
  // Shows the dialog modally; the queued actions run inside it, the last should close it.
  void Run() { dialog->Show(ui::vbModal); }

  std::unique_ptr<frmOptions> dialog = std::make_unique<frmOptions>();
};

TEST_F(OptionsDialogTest, OpensWithTheStoredDefaultsAndApplyDisabled) {
  Then([&] {
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(Get<ui::ComboBox>("cboProject")->Text(), "Rollout");
    EXPECT_EQ(Get<ui::ComboBox>("cboActivity")->Text(), "Design");
    EXPECT_EQ(Get<ui::ComboBox>("cboRate")->List(0), "<By Project>");
    EXPECT_EQ(Get<ui::CheckBox>("chkBillable")->Value(), ui::vbChecked);
    EXPECT_EQ(Get<ui::ComboBox>("cboDuration")->Text(), "8 hours");
    EXPECT_EQ(Get<ui::ComboBox>("cboDuration")->ListCount(), 19);
    EXPECT_EQ(Get<ui::ComboBox>("cboDuration")->List(16), "0.5 days");
    EXPECT_TRUE(Get<ui::Frame>("fraDefaults")->Visible());
    EXPECT_FALSE(Get<ui::Frame>("fraFolderLocations")->Visible());
    EXPECT_FALSE(Get<ui::Frame>("fraOther")->Visible());
    EXPECT_EQ(dialog->Form()->Caption(), "Quorvel Options");
  });
  Then(Click("frmOptions.chkBillable"));
  Then([&] { EXPECT_TRUE(ApplyEnabled()); });
  Then(Click("frmOptions.cmbApply"));
  Then([&] {
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(UserValue("Default_Billable"), "False");
  });
  Then(Click("frmOptions.cmbCancel"));
  Run();
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(OptionsDialogTest, OkAtOnceWritesEverySettingBack) {
  SetUserValue("Default_Project", "GONE");
  SetUserValue("Default_Billable", "true");  // differs in letter case only: unchecked
  SetUserValue("Default_Duration", "");
  SetUserValue("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  Then(Click("frmOptions.cmbOk"));
  Run();
  EXPECT_EQ(UserValue("Default_Project"), "");
  EXPECT_EQ(UserValue("Default_Activity"), "A1");
  EXPECT_EQ(UserValue("Default_Rate"), "");
  EXPECT_EQ(UserValue("Default_Billable"), "False");
  EXPECT_EQ(UserValue("Default_Duration"), "0");
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  EXPECT_EQ(UserValue("Path_ExpenseTypesData"), "\\Quorvel\\Expenses\\Expense Types");
  EXPECT_EQ(UserValue("Path_RatesData"), "\\Quorvel\\Rates");
  EXPECT_FALSE(dialog->Form()->IsLoaded());
}

TEST_F(OptionsDialogTest, CancelWritesNothingButWhatApplyWrote) {
  Then(Select("frmOptions.cboRate", "<Fixed Amount>"));
  Then(Click("frmOptions.cmbApply"));
  Then(Set("frmOptions.cboProject", "Typed over"));
  Then(Click("frmOptions.chkBillable"));
  Then(Click("frmOptions.cmbCancel"));
  Run();
  EXPECT_EQ(UserValue("Default_Rate"), "<Fixed Amount>");
  EXPECT_EQ(UserValue("Default_Project"), "P1");
  EXPECT_EQ(UserValue("Default_Billable"), "True");
}

TEST_F(OptionsDialogTest, ATypedDurationIsRewordedWhenTheBoxLosesTheFocusAndStoredInMinutes) {
  Then(Set("frmOptions.cboDuration", "1,5 h"));
  Then(Click("frmOptions.chkBillable"));  // the focus leaves the box
  Then([&] { EXPECT_EQ(Get<ui::ComboBox>("cboDuration")->Text(), "1.5 hours"); });
  Then(Click("frmOptions.cmbOk"));
  Run();
  EXPECT_EQ(UserValue("Default_Duration"), "90");
}

TEST_F(OptionsDialogTest, ClearingAsksFirstAndRunsTheToolWithTheHourglass) {
  Then(Select("frmOptions.tabOptions", "Tools"));
  Then([&] { EXPECT_TRUE(Get<ui::Frame>("fraOther")->Visible()); });
  Then([] { sim::Sandbox::QueueAnswer("No"); });
  Then(Click("frmOptions.cmdClear"));
  Then([&] { EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Activities").size(), 1u); });
  Then([] { sim::Sandbox::QueueAnswer("Yes"); });
  Then(Click("frmOptions.cmdClear"));
  Then(Click("frmOptions.cmbCancel"));
  Run();
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"Are you sure you want to clear the database?\" [YesNo Question]").size(), 2u);
  EXPECT_EQ(Logged("frmOptions.cmdClear_Click"), 0);
  // Hourglass while the tool runs, then the default pointer again.
  std::vector<int16_t> pointers;
  for (const auto& change : sim::ui::MousePointerChanges())
    if (change.window == "frmOptions") pointers.push_back(change.pointer);
  EXPECT_EQ(pointers, (std::vector<int16_t>{ui::vbHourglass, ui::vbDefault}));
}

// A store that refuses deletes (its file marked read-only) keeps everything, and the user is
// told once that the database could not be cleared, and why.
TEST_F(OptionsDialogTest, ClearingAStoreThatRefusesDeletesIsSaidOnce) {
  auto ns = app->GetNamespace("MAPI");
  ns->RemoveStore(ns->Folders()->Item("Quorvel"));
  const std::string file = std::string(kDataFolder) + "\\quorvel.pst";
  ASSERT_TRUE(platform::win::SetFileAttributes(file, platform::win::FILE_ATTRIBUTE_READONLY));
  ns->AddStore(file);
  Then(Select("frmOptions.tabOptions", "Tools"));
  Then([] { sim::Sandbox::QueueAnswer("Yes"); });
  Then(Click("frmOptions.cmdClear"));
  Then(Click("frmOptions.cmbCancel"));
  Run();
  EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Activities").size(), 1u);
  EXPECT_EQ(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 1u);
  const auto said = TranscriptLines("msgbox \"Quorvel\" \"The database could not be cleared: ");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("[OK Exclamation]"), std::string::npos) << said[0];
}

TEST_F(OptionsDialogTest, TheDemoLoadHidesTheDialogAndShowsItAgain) {
  Then(Select("frmOptions.tabOptions", "Tools"));
  Then([] { sim::Sandbox::QueueAnswer("Yes"); });
  Then(Click("frmOptions.cmdDemo"));
  Then([&] { EXPECT_TRUE(dialog->Form()->Visible()); });
  Then(Click("frmOptions.cmbCancel"));
  Run();
  const auto windows = TranscriptLines("window ");
  const std::vector<std::string> expected = {"window open frmOptions \"Quorvel Options\" modal", "window hide frmOptions",
                                             "window open frmProgressPrint \"Quorvel\" topmost",
                                             "window close frmProgressPrint", "window show frmOptions",
                                             "window close frmOptions"};
  EXPECT_EQ(windows, expected);
  EXPECT_GT(sim::outlook::DumpFolder("\\Quorvel\\Projects").size(), 0u);
}

}  // namespace
}  // namespace shelltest
