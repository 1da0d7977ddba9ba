// The help launcher and the Help commands, against the help file this build compiles.
#include <gtest/gtest.h>

#include <filesystem>

#include "addin/shell/AddinGlobals.h"
#include "addin/shell/clsExplWrap.h"
#include "addin/shell/clsHelp.h"
#include "common/modRegistry.h"
#include "tests/shell/ShellFixture.h"

namespace shelltest {
namespace {

constexpr const char* kInstall = "C:\\Program Files\\Nordavex\\Quorvel\\";

class HelpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::filesystem::create_directories(host(kInstall));
    std::filesystem::copy_file(std::string(QUORVEL_IMAGE_APP) + "/quorvel.chm", host(std::string(kInstall) + "quorvel.chm"));
    modRegistry::SaveSetting(platform::win::Hive::LocalMachine, "AppPath", kInstall);
    clearTranscript();
  }
};

TEST_F(HelpTest, TargetsAndTopics) {
  const std::string chm = std::string(kInstall) + "quorvel.chm";
  const struct {
    std::string file, window;
    std::optional<int32_t> context;
    std::string line;
  } cases[] = {
      {chm, "Default", std::nullopt, "help \"" + chm + ">Default\" 0 0: index.htm \"Quorvel Help\""},
      {" " + chm + " ", " Default ", 10001, "help \"" + chm + ">Default\" 15 10001: wizard.htm \"Report wizard\""},
      {chm, "Default", 4242, "help \"" + chm + ">Default\" 15 4242 (context id 4242 not mapped)"},
      {chm, "Main", std::nullopt, "help \"" + chm + ">Main\" 0 0 (no window type \"Main\")"},
      // Without a window name the file text goes as it stands, blanks included.
      {" " + chm, "", std::nullopt, "help \" " + chm + "\" 0 0 (file not found)"},
      {"quorvel.chm", "Default", std::nullopt, "help \"quorvel.chm>Default\" 0 0 (file not found)"},
  };
  for (const auto& c : cases) {
    clearTranscript();
    clsHelp().Show(c.file, c.window, c.context);
    ASSERT_EQ(transcript().size(), 1u) << c.line;
    EXPECT_EQ(transcript()[0], c.line);
  }
}

TEST_F(HelpTest, HelpCommandsOpenTheInstalledFileAndAnEmptyAppPathIsLogged) {
  StartOutlook("11.0.0.8312");
  ConnectAddin();
  clearTranscript();
  modGlobals::colExplWrap.Item(1)->objMenuHelp_Click();
  EXPECT_EQ(TranscriptStarting("help "),
            std::vector<std::string>{"help \"" + std::string(kInstall) + "quorvel.chm>Default\" 0 0: index.htm \"Quorvel Help\""});
  modRegistry::SaveSetting(platform::win::Hive::LocalMachine, "AppPath", "");
  clearTranscript();
  modGlobals::colExplWrap.Item(1)->objMenuHelp_Click();
  addin->InvokeByName("ribbonHelp", {});
  EXPECT_TRUE(TranscriptStarting("help ").empty());
  EXPECT_EQ(Logged("clsExplWrap.objMenuHelp_Click"), 1);
  EXPECT_EQ(Logged("Connect.ribbonHelp"), 1);
}

}  // namespace
}  // namespace shelltest
