// The first-run assistant's steps and buttons.
#include <gtest/gtest.h>

#include "addin/shell/frmAssistant.h"
#include "tests/shell_user/ShellUserFixture.h"

namespace shelltest {
namespace {

namespace ui = platform::ui;

class AssistantTest : public ShellUserTest {
 protected:
  // Step, bold entries, shown panels, Back shown, Next enabled and the right-hand caption.
  std::string State() const {
    auto f = assistant.Form();
    std::string s = "step " + std::to_string(assistant.CurrentStep()) + ", bold";
    for (int16_t i = 0; i < 4; ++i)
      if (f->ControlByName("lblStepIndicator", i)->FontBold()) s += " " + std::to_string(i);
    s += ", panel";
    for (int16_t i = 0; i < 4; ++i)
      if (f->ControlByName("picStep_Main", i)->Visible()) s += " " + std::to_string(i);
    s += f->ControlByName("cmdNav", 2)->Visible() ? ", back" : ", no back";
    s += f->ControlByName("cmdNav", 3)->Enabled() ? ", next" : ", no next";
    return s + ", " + f->ControlAs<ui::CommandButton>("cmdNav", 1)->Caption();
  }
  void Expect(const std::string& state) {
    Then([this, state] { EXPECT_EQ(State(), state); });
  }

  frmAssistant assistant;
};

TEST_F(AssistantTest, WalksForwardAndBackThroughTheFourSteps) {
  Expect("step 0, bold 0, panel 0, no back, next, Cancel");
  Then(Click("frmAssistant.cmdNav(3)"));
  Expect("step 1, bold 1 2, panel 1, back, next, Cancel");
  Then(Click("frmAssistant.cmdNav(3)"));
  Expect("step 2, bold 1 2, panel 2, back, next, Cancel");
  Then(Click("frmAssistant.cmdNav(3)"));
  Expect("step 3, bold 3, panel 3, back, no next, Finish");
  Then(Click("frmAssistant.cmdNav(2)"));
  Expect("step 2, bold 1 2, panel 2, back, next, Cancel");
  Then(Click("frmAssistant.cmdNav(2)"));
  Then(Click("frmAssistant.cmdNav(2)"));
  Expect("step 0, bold 0, panel 0, no back, next, Cancel");
  Then(Click("frmAssistant.cmdNav(1)"));
  assistant.Show(ui::vbModal);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(TranscriptLines("window open frmAssistant \"Quorvel for Microsoft Outlook\" modal").size(), 1u);
  EXPECT_EQ(TranscriptLines("window close frmAssistant").size(), 1u);
  EXPECT_FALSE(assistant.Form()->IsLoaded());
}

TEST_F(AssistantTest, FinishClosesLikeCancelAndTheDemoBoxStaysHidden) {
  Then([this] { EXPECT_FALSE(assistant.Form()->ControlByName("chkInstallDemo")->Visible()); });
  for (int i = 0; i < 3; ++i) Then(Click("frmAssistant.cmdNav(3)"));
  Then(Click("frmAssistant.cmdNav(1)"));
  assistant.Show(ui::vbModal);
  EXPECT_FALSE(assistant.Form()->IsLoaded());
  EXPECT_EQ(Logged("frmAssistant.cmdNav_Click"), 0);
}

TEST_F(AssistantTest, HelpOpensTheHelpFileAndKeepsTheStep) {
  Then(Click("frmAssistant.cmdNav(3)"));
  Then(Click("frmAssistant.cmdHelp"));
  Expect("step 1, bold 1 2, panel 1, back, next, Cancel");
  Then(Click("frmAssistant.cmdNav(1)"));
  assistant.Show(ui::vbModal);
  EXPECT_EQ(TranscriptLines("help ").size(), 1u);
  EXPECT_EQ(Logged("frmAssistant.cmdHelp_Click"), 0);
}

}  // namespace
}  // namespace shelltest
