// The About box: its captions, the web-site link and the technical-information mail.
#include <gtest/gtest.h>

#include <algorithm>

#include "addin/shell/frmAbout.h"
#include "common/modCommon.h"
#include "platform/Windows.h"
#include "sim/ui/ScriptActions.h"
#include "sim/windows/Sandbox.h"
#include "tests/shell_user/ShellUserFixture.h"

namespace shelltest {
namespace {

namespace ui = platform::ui;
namespace win = platform::win;

constexpr const char* kLog = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\logs\\errors.log";

class AboutTest : public ShellUserTest {
 protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    SetMachineValue(frmAbout::WebSiteSetting, "https://www.nordavex.com/");
    SetMachineValue(frmAbout::SupportMailSetting, "mailto:support@nordavex.com");
  }
  // Presses "System Info ..." and returns the mail that it shows.
  std::shared_ptr<ol::MailItem> MailTechInfo() {
    Then(Click("frmAbout.cmbSystem"));
    about.Show();
    auto inspector = app->ActiveInspector();
    return inspector ? std::dynamic_pointer_cast<ol::MailItem>(inspector->CurrentItem()) : nullptr;
  }
  // The report's lines (each ended by CR LF).
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
      lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "the text ends with CR LF";
    return lines;
  }

  frmAbout about;
};

TEST_F(AboutTest, ShowsTheProductCaptionsAndOpensOnlyAWebAddress) {
  Then([this] {
    auto f = about.Form();
    EXPECT_EQ(f->Caption(), "About Quorvel");
    EXPECT_EQ(f->ControlAs<ui::Label>("lblVersion")->Caption(), "Version: 3.4.1");
    EXPECT_EQ(f->ControlAs<ui::CommandButton>("cmbOk")->Caption(), "Ok");
    EXPECT_EQ(f->ControlAs<ui::Label>("lblURL")->Caption(), "https://www.nordavex.com/");
    // The localization file has no warning: the built-in text is shown whole.
    const std::string warning = f->ControlAs<ui::Label>("lblWarning")->Caption();
    EXPECT_EQ(warning.size(), 269u);
    EXPECT_EQ(warning.substr(warning.size() - 45), "to the maximum extent possible under the law.");
  });
  Then(Click("frmAbout.lblURL"));
  Then([] { SetMachineValue(frmAbout::WebSiteSetting, "C:\\Windows\\notepad.exe"); });
  Then(Click("frmAbout.lblURL"));
  Then([] { sim::ui::ScriptPress("frmAbout", "Esc"); });
  about.Show();
  EXPECT_EQ(TranscriptLines("shell ").size(), 1u);
  EXPECT_EQ(TranscriptLines("shell Open \"https://www.nordavex.com/\"").size(), 1u);
  EXPECT_EQ(Logged("frmAbout.lblURL_Click"), 1);
  EXPECT_FALSE(about.Form()->IsLoaded());
}

TEST_F(AboutTest, MailsTheTechnicalInformationToSupport) {
  OpenDataStore();
  modCommon::SetDataFolderPath(0, "\\Quorvel\\Gone");
  modCommon::SetDataFolderPath(5, "\\Quorvel\\Time Entries||\\Personal Folders\\Calendar");
  win::WriteFile(kLog, "");
  auto mail = MailTechInfo();
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->Subject(), "Quorvel tech info");
  EXPECT_EQ(mail->To(), "support@nordavex.com");
  EXPECT_FALSE(about.Form()->IsLoaded());
  const auto lines = Lines(mail->Body());
  ASSERT_GE(lines.size(), 20u);
  EXPECT_EQ(lines[0], "Outlook");
  EXPECT_EQ(lines[1].rfind("Version: 14.", 0), 0u);
  EXPECT_EQ(lines[2], "Update: no");
  const auto find = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(find("Release: 3.4.1"));
  EXPECT_TRUE(find("File: \tC:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data\\quorvel.pst"));
  EXPECT_TRUE(find("Is exist: yes"));
  EXPECT_TRUE(find("Activities:    \t\\Quorvel\\Activities ok"));
  EXPECT_TRUE(find("Projects:      \t\\Quorvel\\Gone no"));
  EXPECT_TRUE(find("Time entries:  \t\\Quorvel\\Time Entries||\\Personal Folders\\Calendar"));
  EXPECT_TRUE(find("Expenses:      \t\\Quorvel\\Expenses"));
  // The missing projects folder was logged before the log was read: it is among its lines.
  EXPECT_EQ(lines[lines.size() - 2], "Log file");
  EXPECT_NE(lines.back().find("modCommon.GetFolderObject"), std::string::npos);
}

TEST_F(AboutTest, TheLogPartHasAtMostTheFirstHundredLines) {
  std::string log;
  for (int i = 1; i <= 250; ++i) log += "line " + std::to_string(i) + "\r\n";
  win::WriteFile(kLog, log);
  auto mail = MailTechInfo();
  ASSERT_NE(mail, nullptr);
  const auto lines = Lines(mail->Body());
  EXPECT_EQ(lines[lines.size() - 101], "Log file");
  EXPECT_EQ(lines[lines.size() - 100], "line 1");
  EXPECT_EQ(lines.back(), "line 100");
}

TEST_F(AboutTest, LogLinesEndAtAnyLineEndAndALongOneIsCut) {
  OpenDataStore();
  win::WriteFile(kLog, "first\n" + std::string(3000, 'x') + "\r\nthird\r" + std::string(999, 'y') + "\xC3\xA9\r\nlast\n");
  auto mail = MailTechInfo();
  ASSERT_NE(mail, nullptr);
  const auto lines = Lines(mail->Body());
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
            (std::vector<std::string>{"Log file", "first", std::string(1000, 'x'), "third", std::string(999, 'y'), "last"}));
}

TEST_F(AboutTest, WithoutALogTheReportSaysSo) {
  win::ShFileOperationDelete("C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\logs");
  SetMachineValue(frmAbout::SupportMailSetting, "support@nordavex.com; attacker@example.com");
  auto mail = MailTechInfo();
  ASSERT_NE(mail, nullptr);
  const auto lines = Lines(mail->Body());
  EXPECT_EQ(lines.back(), "Log file is not exist.");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Log file"), 0);
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Is exist: no") != lines.end());
  // A support address that is no single mailto address is not used.
  EXPECT_EQ(mail->To(), "");
}

TEST_F(AboutTest, APlainSupportAddressIsTakenAsAMailtoAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"support@nordavex.com", "support@nordavex.com"},
      {"MAILTO:help@nordavex.com", "help@nordavex.com"},
      {"support@nordavex.com; attacker@example.com", ""},
      {"javascript:alert(1)@x", ""},
      {"nordavex.com", ""},
  };
  for (const auto& [setting, recipient] : cases) {
    SetMachineValue(frmAbout::SupportMailSetting, setting);
    auto mail = MailTechInfo();
    ASSERT_NE(mail, nullptr) << setting;
    EXPECT_EQ(mail->To(), recipient) << setting;
    mail->Close(ol::olDiscard);
  }
}

}  // namespace
}  // namespace shelltest
