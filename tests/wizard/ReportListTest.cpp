// Step 0: the report list, and Move Up, Move Down, Delete and Rename writing at once.
#include <gtest/gtest.h>

#include "addin/wizard/modWizReport.h"
#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

namespace ui = platform::ui;

const std::vector<std::string> kShipped = {"Time by Project", "Hours by Project and Employee", "Expenses by Type",
                                           "Timesheet", "Billable Amounts by Client"};

class ReportListTest : public WizardTest {
 protected:
  // The stored reports by position.
  std::vector<std::string> Stored() {
    std::vector<std::string> names;
    for (const auto& row : Rows("SELECT sorting_indicator, report_name FROM reports ORDER BY sorting_indicator"))
      names.push_back(row);
    return names;
  }
  static std::vector<std::string> Numbered(const std::vector<std::string>& names) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < names.size(); ++i) rows.push_back(std::to_string(i) + "|" + names[i]);
    return rows;
  }
  static int32_t Chosen() { return W().Ctl<ui::ListBox>("lstReports")->ListIndex(); }
  static std::vector<std::string> WithNew(std::vector<std::string> names) {
    names.push_back("New report");
    return names;
  }
};

TEST_F(ReportListTest, ListsTheStoredReportsThenNewReportChosen) {
  Open();
  EXPECT_EQ(Items("lstReports"), WithNew(kShipped));
  EXPECT_EQ(Chosen(), 5);
  EXPECT_EQ(modWizReport::Tables().storedReportCount, 5);
  const auto& fresh = modWizReport::Tables().reports[5];
  EXPECT_EQ(fresh.report_id, 0);
  EXPECT_EQ(fresh.source_code, 5);
  EXPECT_EQ(fresh.template_name, "blank.xlt");
  EXPECT_EQ(modWizReport::Tables().reports[3].template_name, "timesheet.xlt");
}

TEST_F(ReportListTest, MovingSwapsTwoNeighboursAndKeepsTheMovedOneChosen) {
  Open();
  Select("lstReports", "Hours by Project and Employee");
  Click("cmbMoveUp");
  EXPECT_EQ(Stored(), Numbered({kShipped[1], kShipped[0], kShipped[2], kShipped[3], kShipped[4]}));
  EXPECT_EQ(Items("lstReports"), WithNew({kShipped[1], kShipped[0], kShipped[2], kShipped[3], kShipped[4]}));
  EXPECT_EQ(Chosen(), 0);
  EXPECT_EQ(modWizReport::Tables().reports[0].report_name, kShipped[1]);
  Click("cmbMoveDown");
  Click("cmbMoveDown");
  EXPECT_EQ(Stored(), Numbered({kShipped[0], kShipped[2], kShipped[1], kShipped[3], kShipped[4]}));
  EXPECT_EQ(Chosen(), 2);
}

TEST_F(ReportListTest, MovesPastTheEndsAndOnNewReportDoNothing) {
  Open();
  Click("cmbMoveUp");  // "New report" chosen
  Click("cmbMoveDown");
  Select("lstReports", kShipped[0]);
  Click("cmbMoveUp");
  Select("lstReports", kShipped[4]);
  Click("cmbMoveDown");
  EXPECT_EQ(Stored(), Numbered(kShipped));
  EXPECT_EQ(Chosen(), 4);
}

TEST_F(ReportListTest, DeleteAsksThenRemovesTheReportAndClosesTheGap) {
  Open();
  const auto id = Rows("SELECT report_id FROM reports WHERE report_name = 'Hours by Project and Employee'").at(0);
  Exec("INSERT INTO report_conditions (field_id, condition_value) SELECT field_id, 'P-1' FROM report_fields "
       "WHERE report_id = " + id + " AND field_name = 'project_name'");
  Select("lstReports", kShipped[1]);
  sim::Sandbox::QueueAnswer("Cancel");
  Click("cmbDelete");
  EXPECT_EQ(Stored(), Numbered(kShipped));
  sim::Sandbox::QueueAnswer("OK");
  Click("cmbDelete");
  EXPECT_EQ(Stored(), Numbered({kShipped[0], kShipped[2], kShipped[3], kShipped[4]}));
  EXPECT_TRUE(Rows("SELECT field_id FROM report_fields WHERE report_id = " + id).empty());
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM report_conditions"), std::vector<std::string>{"0"});
  EXPECT_EQ(Items("lstReports"), WithNew({kShipped[0], kShipped[2], kShipped[3], kShipped[4]}));
  EXPECT_EQ(Chosen(), 4);
  EXPECT_EQ(transcript().at(transcript().size() - 1),
            "msgbox \"Quorvel\" \"Do you want to delete the report 'Hours by Project and Employee' ?\" "
            "[OKCancel Question] -> OK");
}

TEST_F(ReportListTest, RenameWritesTheAnswerAsTyped) {
  Open();
  Select("lstReports", kShipped[2]);
  sim::Sandbox::QueueInputAnswer(std::string("Bob's expenses"));
  Click("cmbRename");
  EXPECT_EQ(Stored()[2], "2|Bob's expenses");
  EXPECT_EQ(Items("lstReports")[2], "Bob's expenses");
  EXPECT_EQ(Chosen(), 2);
  EXPECT_EQ(transcript().back(),
            "inputbox \"Quorvel\" \"Enter the new name:\" default \"Expenses by Type\" -> \"Bob's expenses\"");
  // A change of letter case alone is written.
  sim::Sandbox::QueueInputAnswer(std::string("BOB's expenses"));
  Click("cmbRename");
  EXPECT_EQ(Stored()[2], "2|BOB's expenses");
}

// With reports.mdb read-only, each button that would change it says so in one message with
// Jet's reason, and the list keeps showing what is stored.
TEST_F(ReportListTest, AChangeThatCannotBeWrittenIsSaidInOneMessage) {
  ASSERT_TRUE(platform::win::SetFileAttributes(std::string(kReportsFolder) + "\\reports.mdb",
                                               platform::win::FILE_ATTRIBUTE_READONLY));
  Open();
  const std::string because = ": Cannot update.  Database or object is read-only.\" [OK Exclamation] -> OK";
  const std::string hours = "\"\"Hours by Project and Employee\"\"";
  struct Case {
    const char* button;
    const char* answer;  // the delete question's or the input box's answer
    std::string message;
  };
  const Case cases[] = {
      {"cmbMoveUp", nullptr, "The new order of the reports could not be saved"},
      {"cmbMoveDown", nullptr, "The new order of the reports could not be saved"},
      {"cmbRename", "Hours", "The report " + hours + " could not be renamed"},
      {"cmbDelete", "OK", "The report " + hours + " could not be deleted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Select("lstReports", kShipped[1]);
    if (c.answer && std::string(c.button) == "cmbRename") sim::Sandbox::QueueInputAnswer(std::string(c.answer));
    if (c.answer && std::string(c.button) == "cmbDelete") sim::Sandbox::QueueAnswer(c.answer);
    const size_t before = transcript().size();
    Click(c.button);
    std::vector<std::string> messages;
    for (size_t i = before; i < transcript().size(); ++i)
      if (transcript()[i].rfind("msgbox", 0) == 0 && transcript()[i].find("Do you want") == std::string::npos)
        messages.push_back(transcript()[i]);
    EXPECT_EQ(messages, std::vector<std::string>{"msgbox \"Quorvel\" \"" + c.message + because});
    EXPECT_EQ(Items("lstReports"), WithNew(kShipped));
  }
  EXPECT_EQ(Stored(), Numbered(kShipped));
}

TEST_F(ReportListTest, RenameCancelledEmptyOrUnchangedWritesNothing) {
  Open();
  Select("lstReports", kShipped[3]);
  sim::Sandbox::QueueInputAnswer(std::nullopt);
  sim::Sandbox::QueueInputAnswer(std::string());
  sim::Sandbox::QueueInputAnswer(kShipped[3]);
  for (int i = 0; i < 3; ++i) Click("cmbRename");
  EXPECT_EQ(Stored(), Numbered(kShipped));
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
  Select("lstReports", "New report");
  Click("cmbRename");  // asks nothing
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
}

// Rename takes what the edit step takes: 1 to 64 characters counted as Jet counts them (in
// UTF-16 units: an emoji counts two), and not blanks only; any other name is refused with the
// edit step's message and nothing is written.
TEST_F(ReportListTest, RenameTakesTheNamesTheEditStepTakes) {
  std::string emoji32, emoji33;
  for (int i = 0; i < 32; ++i) emoji32 += "\xF0\x9F\x98\x80";
  emoji33 = emoji32 + "\xF0\x9F\x98\x80";
  Open();
  Select("lstReports", kShipped[2]);
  for (const std::string& refused : {std::string(65, 'x'), std::string(78, 'x'), emoji33, std::string("   ")}) {
    sim::Sandbox::QueueInputAnswer(refused);
    sim::Sandbox::QueueAnswer("OK");
    Click("cmbRename");
    EXPECT_EQ(transcript().back(),
              "msgbox \"Quorvel\" \"A report name must be between 1 and 64 characters.\" [OK Exclamation] -> OK");
    EXPECT_EQ(Stored(), Numbered(kShipped));
    EXPECT_EQ(Items("lstReports")[2], kShipped[2]);
  }
  for (const std::string& taken : {std::string(64, 'x'), emoji32}) {
    sim::Sandbox::QueueInputAnswer(taken);
    Click("cmbRename");
    EXPECT_EQ(Stored()[2], "2|" + taken);
  }
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
  EXPECT_TRUE(LogLines().empty());
  // The edit step counts the same way.
  Select("lstReports", "New report");
  Next();
  Set("tboxNameReport", emoji33);
  sim::Sandbox::QueueAnswer("OK");
  Next();
  EXPECT_EQ(W().CurrentStep, 1);
  Set("tboxNameReport", "   ");
  sim::Sandbox::QueueAnswer("OK");
  Next();
  EXPECT_EQ(W().CurrentStep, 1);
}

// The list holds every stored report, however many there are.
TEST_F(ReportListTest, MoreThanAHundredReportsAreListed) {
  for (int i = 5; i < 130; ++i)
    Exec("INSERT INTO reports (report_name, source_code, type_code, template_name, sorting_indicator, "
         "selected_field_code, billable_indicator, report_summary) VALUES ('Report " + std::to_string(i) +
         "', 2, 0, 'blank.xlt', " + std::to_string(i) + ", -1, 0, False)");
  Open();
  ASSERT_EQ(Items("lstReports").size(), 131u);
  EXPECT_EQ(Items("lstReports")[129], "Report 129");
  EXPECT_EQ(Chosen(), 130);
  Next();
  EXPECT_EQ(W().CurrentStep, 1);
  EXPECT_EQ(Text("tboxTemplateReport"), "blank.xlt");
  Back();
  Select("lstReports", "Report 120");
  Click("cmbMoveDown");
  EXPECT_EQ(Stored()[121], "121|Report 120");
  Next();
  EXPECT_EQ(Text("tboxNameReport"), "Report 120");
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ReportListTest, WithNoStoredReportOnlyNewReportIsListed) {
  Exec("DELETE * FROM reports");
  Open();
  EXPECT_EQ(Items("lstReports"), std::vector<std::string>{"New report"});
  EXPECT_EQ(Chosen(), 0);
  for (const char* button : {"cmbMoveUp", "cmbMoveDown", "cmbDelete", "cmbRename"}) Click(button);
  EXPECT_EQ(Items("lstReports"), std::vector<std::string>{"New report"});
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
}

TEST_F(ReportListTest, AnUnreadableRowIsLoggedAndTheListStillEndsWithNewReport) {
  Exec("UPDATE reports SET source_code = 70000 WHERE sorting_indicator = 1");
  Open();
  EXPECT_EQ(Items("lstReports"), WithNew(kShipped));
  EXPECT_EQ(Logged("frmWizardReport.UpdateWizListReports"), 1);
}

}  // namespace
}  // namespace wizardtest
