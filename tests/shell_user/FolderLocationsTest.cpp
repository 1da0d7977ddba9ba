// The Folder Locations tab: rows from the stored paths, Add, Modify and Delete with their fit
// tests and renumbering, and the paths Apply writes back.
#include <gtest/gtest.h>

#include "addin/shell/frmOptions.h"
#include "sim/windows/Sandbox.h"
#include "tests/shell_user/ShellUserFixture.h"

namespace shelltest {
namespace {

namespace ui = platform::ui;

// Fixture for the Folder Locations tab. SetUp stores two time-entry folders joined by "||", so the
// tab lists them as "Time Entries" and "Time Entries 2". Each step passed to Then is queued. Every
// test calls Run after its last Then, and the checks after Run read what OK, Apply or Cancel left
// in the store.
class FolderLocationsTest : public ShellUserTest {
 protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    OpenDataStore();
    // Set before the tab is selected so that the rows are built from these two folders.
    SetUserValue("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
    Then(Select("frmOptions.tabOptions", "Folder Locations"));
  }
  // The rows as "key = location".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    auto items = dialog.Form()->ControlAs<ui::ListView>("lvwFolders")->ListItems();
    for (int32_t i = 1; i <= items->Count(); ++i) {
      auto row = items->Item(i);
      EXPECT_EQ(row->Key(), row->Text());
      rows.push_back(row->Key() + " = " + row->SubItems(1));
    }
    return rows;
  }
  bool Enabled(const char* button) const { return dialog.Form()->ControlByName(button)->Enabled(); }
  // Picks a folder in Outlook's folder picker after pressing the button.
  void Pick(const char* button, const std::string& folder) {
    Then([folder] { sim::Sandbox::QueueFolderAnswer(folder); });
    Then(Click(std::string("frmOptions.") + button));
  }
  void Run() { dialog.Show(ui::vbModal); }

  frmOptions dialog;
};

// The second stored time-entry folder is listed right after the first as "Time Entries 2", ahead
// of the single rows.
TEST_F(FolderLocationsTest, ListsEveryDataFolderWithTheFurtherTimeEntryFolders) {
  Then([&] {
    const std::vector<std::string> expected = {
        "Time Entries = \\Quorvel\\Time Entries", "Time Entries 2 = \\Personal Folders\\Calendar",
        "Expenses = \\Quorvel\\Expenses", "Activities = \\Quorvel\\Activities", "Employees = \\Quorvel\\Employees",
        "Expense Types = \\Quorvel\\Expenses\\Expense Types", "Projects = \\Quorvel\\Projects",
        "Project Types = \\Quorvel\\Projects\\Project Types", "Rates = \\Quorvel\\Rates"};
    EXPECT_EQ(Rows(), expected);
    EXPECT_TRUE(Enabled("cmbAdd"));
    EXPECT_FALSE(Enabled("cmbDelete"));
  });
  // The buttons follow the row: first rows add, added rows add and delete, single rows neither.
  for (const auto& [row, add, remove] : {std::tuple{"Time Entries", true, false}, std::tuple{"Time Entries 2", true, true},
                                         std::tuple{"Projects", false, false}, std::tuple{"Expenses", true, false}}) {
    Then(Select("frmOptions.lvwFolders", row));
    Then([&, row = std::string(row), add = add, remove = remove] {
      EXPECT_EQ(Enabled("cmbAdd"), add) << row;
      EXPECT_EQ(Enabled("cmbDelete"), remove) << row;
      EXPECT_TRUE(Enabled("cmbModify"));
    });
  }
  Then(Click("frmOptions.cmbOk"));
  Run();
  // OK with no edits writes the time-entry paths back exactly as SetUp stored them.
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
}

TEST_F(FolderLocationsTest, AddsFittingFoldersBeforeTheNextGroupAndRefusesTheRest) {
  Then(Select("frmOptions.lvwFolders", "Time Entries"));
  Pick("cmbAdd", "\\Personal Folders\\Journal");
  // The new folder goes after the last row of its group: index 2 follows "Time Entries" and "Time
  // Entries 2", ahead of "Expenses".
  Then([&] { EXPECT_EQ(Rows()[2], "Time Entries 3 = \\Personal Folders\\Journal"); });
  Then(Select("frmOptions.lvwFolders", "Expenses"));
  Pick("cmbAdd", "\\Personal Folders\\Calendar");  // a calendar holds no expenses
  Pick("cmbAdd", "\\Quorvel\\Projects");            // stands in a row already
  // Only this pick fits, so Expenses gains one folder and the two refusals above leave no trace in
  // the store.
  Pick("cmbAdd", "\\Quorvel\\Invoices");
  Then(Select("frmOptions.lvwFolders", "Activities"));
  // Leaving the tab and coming back turns Add on again even though Activities is selected.
  Then(Select("frmOptions.tabOptions", "General"));
  Then(Select("frmOptions.tabOptions", "Folder Locations"));
  Pick("cmbAdd", "\\Quorvel\\Invoices\\Payments");  // Add is enabled again, but Activities takes no additions
  Then(Click("frmOptions.cmbOk"));
  Run();
  // The bare "msgbox" prefix counts every message box: one refusal for the wrong folder type, one
  // for the duplicate and one for Activities.
  EXPECT_EQ(TranscriptLines("msgbox").size(), 3u);
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"This folder is not intended for storage of Expenses. "
                            "Please specify the other folder.\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"The folder \\Quorvel\\Projects has been already added. "
                            "Please specify the other folder.\"")
                .size(),
            1u);
  // This text is matched only up to the type name, so the rest of the message is left unchecked.
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"This folder is not intended for storage of Activities.").size(), 1u);
  EXPECT_EQ(UserValue("Path_TimeEntries"),
            "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar||\\Personal Folders\\Journal");
  EXPECT_EQ(UserValue("Path_Expenses"), "\\Quorvel\\Expenses||\\Quorvel\\Invoices");
}

// A folder the reports read once: Modify refuses it where it would stand in a time-entry or
// expense row twice, as Add does; single rows may still share a folder.
TEST_F(FolderLocationsTest, ModifyRefusesAFolderThatATimeEntryOrExpenseRowHolds) {
  Then(Select("frmOptions.lvwFolders", "Time Entries 2"));
  // Refused: the first time-entry row already holds this folder.
  Pick("cmbModify", "\\Quorvel\\Time Entries");  // the first time-entry row's
  // Refused as well, even though this folder stands in a single row and not in the time-entry
  // group.
  Pick("cmbModify", "\\Quorvel\\Projects");      // a single row's
  // Picking the row's own folder raises no message and leaves the row as it was.
  Pick("cmbModify", "\\Personal Folders\\Calendar");  // its own: kept
  Then(Select("frmOptions.lvwFolders", "Projects"));
  Pick("cmbModify", "\\Quorvel\\Expenses");  // the expense row's
  Then(Click("frmOptions.cmbOk"));
  Run();
  for (const char* folder : {"\\Quorvel\\Time Entries", "\\Quorvel\\Projects", "\\Quorvel\\Expenses"})
    EXPECT_EQ(TranscriptLines(std::string("msgbox \"Quorvel\" \"The folder ") + folder +
                              " has been already added. Please specify the other folder.\" [OK Exclamation]")
                  .size(),
              1u)
        << folder;
  // Exactly three boxes, one per refused folder, so keeping the row's own folder raised none.
  EXPECT_EQ(TranscriptLines("msgbox").size(), 3u);
  // Every Modify above was refused or left the row unchanged, so both paths keep their stored
  // values.
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  EXPECT_EQ(UserValue("Path_Projects"), "\\Quorvel\\Projects");
}

TEST_F(FolderLocationsTest, ModifyChecksTheFolderTypeOfTheRowAndSingleRowsMayShareAFolder) {
  Then(Select("frmOptions.lvwFolders", "Projects"));
  // Refused by folder type, as a calendar does not suit Projects.
  Pick("cmbModify", "\\Personal Folders\\Calendar");
  // Accepted although the Activities row holds the same folder, because single rows may share a
  // folder.
  Pick("cmbModify", "\\Quorvel\\Activities");
  Then(Select("frmOptions.lvwFolders", "Employees"));
  Pick("cmbModify", "\\Quorvel\\Rates");
  Pick("cmbModify", "\\Personal Folders\\Contacts");
  Then(Select("frmOptions.lvwFolders", "Time Entries 2"));
  // A time-entry row accepts a folder of a suitable type that no other row holds.
  Pick("cmbModify", "\\Quorvel\\Calendar");
  Then(Select("frmOptions.lvwFolders", "Rates"));
  Then([] { sim::Sandbox::QueueFolderAnswer(""); });  // the picker cancelled: nothing happens
  Then(Click("frmOptions.cmbModify"));
  // Apply writes the accepted edits. The Cancel that follows does not undo them, as the store
  // checks below show.
  Then(Click("frmOptions.cmbApply"));
  Then(Click("frmOptions.cmbCancel"));
  Run();
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"This folder is not intended for storage of Projects. "
                            "Please specify other folder.\" [OK Exclamation]")
                .size(),
            1u);
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"This folder is not intended for storage of Employees.").size(), 1u);
  EXPECT_EQ(UserValue("Path_Projects"), "\\Quorvel\\Activities");
  EXPECT_EQ(UserValue("Path_Activities"), "\\Quorvel\\Activities");
  EXPECT_EQ(UserValue("Path_Employees"), "\\Personal Folders\\Contacts");
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Quorvel\\Calendar");
  // The Rates row took no folder, so its path stays as it was.
  EXPECT_EQ(UserValue("Path_RatesData"), "\\Quorvel\\Rates");
}

TEST_F(FolderLocationsTest, DeletingRenumbersTheGroupAndSelectsTheNextRow) {
  // Three time-entry folders and two expense folders give rows 0 to 4: "Time Entries", "Time
  // Entries 2", "Time Entries 3", "Expenses", "Expenses 2".
  SetUserValue("Path_TimeEntries", "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar||\\Personal Folders\\Journal");
  SetUserValue("Path_Expenses", "\\Quorvel\\Expenses||\\Quorvel\\Invoices");
  Then(Select("frmOptions.lvwFolders", "Time Entries 2"));
  // The first Delete is answered Cancel and removes nothing. The second is answered OK and removes
  // the Calendar folder.
  Then([] { sim::Sandbox::QueueAnswer("Cancel"); });
  Then(Click("frmOptions.cmbDelete"));
  Then([] { sim::Sandbox::QueueAnswer("OK"); });
  Then(Click("frmOptions.cmbDelete"));
  Then([&] {
    // Journal moves up and is renumbered "Time Entries 2". "Expenses 2" is now at index 3, since
    // one row fewer precedes it.
    EXPECT_EQ(Rows()[1], "Time Entries 2 = \\Personal Folders\\Journal");
    EXPECT_EQ(Rows()[3], "Expenses 2 = \\Quorvel\\Invoices");
    // The selection keeps the key "Time Entries 2", which now names the row that followed the
    // deleted one.
    EXPECT_TRUE(dialog.Form()->ControlAs<ui::ListView>("lvwFolders")->SelectedItem()->Key() == "Time Entries 2");
  });
  Then(Select("frmOptions.lvwFolders", "Expenses 2"));
  Then([] { sim::Sandbox::QueueAnswer("OK"); });
  Then(Click("frmOptions.cmbDelete"));
  Then([&] {
    // With the last expense row gone, the selection moves on to Activities, a single row, so Add
    // and Delete both turn off.
    EXPECT_EQ(dialog.Form()->ControlAs<ui::ListView>("lvwFolders")->SelectedItem()->Key(), "Activities");
    EXPECT_FALSE(Enabled("cmbAdd"));
    EXPECT_FALSE(Enabled("cmbDelete"));
  });
  Then(Click("frmOptions.cmbOk"));
  Run();
  // The same question is shown twice, once for the cancelled Delete and once for the confirmed
  // one.
  EXPECT_EQ(TranscriptLines("msgbox \"Quorvel\" \"Do you want to delete the folder '\\Personal Folders\\Calendar' ?\" "
                            "[OKCancel Question]")
                .size(),
            2u);
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Journal");
  // Only the first expense folder is left, so no "||" separator is written.
  EXPECT_EQ(UserValue("Path_Expenses"), "\\Quorvel\\Expenses");
}

TEST_F(FolderLocationsTest, ADeletionIsWrittenOnlyByOk) {
  Then(Select("frmOptions.lvwFolders", "Time Entries 2"));
  Then([] { sim::Sandbox::QueueAnswer("OK"); });
  Then(Click("frmOptions.cmbDelete"));
  // Apply stays disabled after a deletion, so this dialog offers only OK to write it.
  Then([&] { EXPECT_FALSE(dialog.Form()->ControlByName("cmbApply")->Enabled()); });
  Then(Click("frmOptions.cmbCancel"));
  Run();
  // Cancel drops the deletion, and the stored paths keep both time-entry folders.
  EXPECT_EQ(UserValue("Path_TimeEntries"), "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
}

}  // namespace
}  // namespace shelltest
