// The wizard's window: opening, the step arithmetic of Next and Back, the buttons' enabling,
// each step's validation message, Cancel and Help.
#include <gtest/gtest.h>

#include "addin/wizard/modWizReport.h"
#include "common/modRegistry.h"
#include "sim/windows/Sandbox.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

namespace ui = platform::ui;

class WizardWindowTest : public WizardTest {
 protected:
  // The frame shown and the bold step label, as "frame/label".
  static std::string Shown() {
    std::string frames, labels;
    for (int16_t i = 0; i < 10; ++i)
      if (W().Ctl<ui::Frame>("frameWizard", i)->Visible()) frames += std::to_string(i);
    for (int16_t i = 0; i < 9; ++i)
      if (W().Ctl<ui::Label>("lblStepIndicator", i)->FontBold()) labels += std::to_string(i);
    return frames + "/" + labels;
  }
  // Back, Next, Finish enabled, as "BNF" with "-" for a disabled one.
  static std::string Buttons() {
    std::string s;
    s += Enabled("cmdNav", 2) ? "B" : "-";
    s += Enabled("cmdNav", 3) ? "N" : "-";
    s += Enabled("cmdNav", 4) ? "F" : "-";
    return s;
  }
  static std::vector<std::string> Walk(void (*move)(), int steps) {
    std::vector<std::string> seen{Shown()};
    for (int i = 0; i < steps; ++i) {
      move();
      seen.push_back(Shown());
    }
    return seen;
  }
  // The message boxes shown since the last call.
  std::vector<std::string> Messages() {
    std::vector<std::string> m;
    for (const auto& line : transcript())
      if (line.rfind("msgbox ", 0) == 0) m.push_back(line);
    clearTranscript();
    return m;
  }
};

TEST_F(WizardWindowTest, OpensOnStepZero) {
  Open();
  EXPECT_EQ(W().Form()->Caption(), "Report Wizard");
  EXPECT_EQ(Shown(), "0/0");
  EXPECT_EQ(Buttons(), "-N-");
  EXPECT_EQ(W().CurrentStep, 0);
}

TEST_F(WizardWindowTest, APlainReportSkipsTheCrossStepBothWays) {
  Open();
  Select("lstReports", "Time by Project");
  EXPECT_EQ(Walk(Next, 7), (std::vector<std::string>{"0/0", "1/1", "2/2", "4/4", "5/5", "6/6", "7/7", "8/8"}));
  EXPECT_EQ(Buttons(), "B-F");
  EXPECT_TRUE(Enabled("cmdNav", 1));
  EXPECT_TRUE(Enabled("cmdHelp", 0));
  EXPECT_EQ(Walk(Back, 7), (std::vector<std::string>{"8/8", "7/7", "6/6", "5/5", "4/4", "2/2", "1/1", "0/0"}));
  EXPECT_EQ(Buttons(), "-N-");
}

TEST_F(WizardWindowTest, ACrossReportShowsTheCrossStepAndTheSumsFrame) {
  Open();
  Select("lstReports", "Hours by Project and Employee");
  EXPECT_EQ(Walk(Next, 8),
            (std::vector<std::string>{"0/0", "1/1", "2/2", "3/2", "4/4", "5/5", "9/6", "7/7", "8/8"}));
}

TEST_F(WizardWindowTest, TheTypeChosenOnStepOneDecidesTheWay) {
  Open();
  Select("lstReports", "Hours by Project and Employee");
  Next();
  Set("rbtnPlain", "true");
  Next();
  Next();
  EXPECT_EQ(W().CurrentStep, 4);
  EXPECT_EQ(Shown(), "4/4");
}

TEST_F(WizardWindowTest, EachStepsValidationKeepsTheStep) {
  Open();
  Next();
  ASSERT_EQ(W().CurrentStep, 1);
  Set("tboxNameReport", "");
  Next();
  EXPECT_EQ(W().CurrentStep, 1);
  EXPECT_EQ(Shown(), "1/1");
  Set("tboxNameReport", std::string(65, 'n'));
  Next();
  Set("tboxNameReport", std::string(64, 'n'));
  Set("tboxTemplateReport", "");
  Next();
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "msgbox \"Quorvel\" \"A report name must be between 1 and 64 characters.\" [OK Exclamation] -> OK",
                "msgbox \"Quorvel\" \"A report name must be between 1 and 64 characters.\" [OK Exclamation] -> OK",
                "msgbox \"Quorvel\" \"You must select an Excel template for the report before you continue.\" "
                "[OK Exclamation] -> OK"}));
  EXPECT_EQ(W().Form()->ActiveControl()->Name(), "tboxTemplateReport");
  Set("tboxTemplateReport", "blank.xlt");
  Set("rbtnCross", "true");
  Next();
  ASSERT_EQ(W().CurrentStep, 2);
  Next();
  EXPECT_EQ(W().CurrentStep, 2);
  Select("lboxAllFields", "Project");
  Click("btnAddField");
  Next();
  ASSERT_EQ(W().CurrentStep, 3);
  Select("cboxCrossField", "Duration");
  Next();
  EXPECT_EQ(W().CurrentStep, 3);
  EXPECT_EQ(Shown(), "3/2");
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "msgbox \"Quorvel\" \"You must select at least one field.\" [OK Exclamation] -> OK",
                "msgbox \"Quorvel\" \"You must select fields for the report before you continue.\" [OK Exclamation] -> OK"}));
  Select("cboxColumnField", "Employee");
  Next();
  EXPECT_EQ(W().CurrentStep, 4);
}

TEST_F(WizardWindowTest, CancelWritesNothingButKeepsWhatStepZeroWrote) {
  Open();
  Select("lstReports", "Timesheet");
  sim::Sandbox::QueueInputAnswer(std::string("Week"));
  Click("cmbRename");
  Next();
  Set("tboxNameReport", "Never stored");
  Click("cmdNav(1)");
  EXPECT_FALSE(W().Form()->IsLoaded());
  EXPECT_EQ(Rows("SELECT report_name FROM reports WHERE sorting_indicator = 3"), std::vector<std::string>{"Week"});
  EXPECT_TRUE(Rows("SELECT report_id FROM reports WHERE report_name = 'Never stored'").empty());
}

TEST_F(WizardWindowTest, HelpOpensTheWizardsTopic) {
  modRegistry::SaveSetting(platform::win::Hive::LocalMachine, "AppPath", "C:\\Program Files\\Nordavex\\Quorvel\\");
  Open();
  Click("cmdHelp(0)");
  ASSERT_FALSE(transcript().empty());
  EXPECT_EQ(transcript().back().rfind("help \"C:\\Program Files\\Nordavex\\Quorvel\\quorvel.chm>Default\" 15 10001", 0), 0u)
      << transcript().back();
}

}  // namespace
}  // namespace wizardtest
