// HTML Help as the add-in relies on it, against the help file this build compiles
// ("quorvel.chm": window type "Default", default topic index.htm, context id 10001 mapped).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Windows.h"
#include "tests/support/TestSandbox.h"

namespace {

using namespace platform::win;

class CompiledHelpTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::filesystem::create_directories(host("C:\\Help"));
    std::filesystem::copy_file(std::string(QUORVEL_IMAGE_APP) + "/quorvel.chm", host("C:\\Help\\quorvel.chm"));
    clearTranscript();
  }
  std::string Shown(const std::string& target, uint32_t command, uintptr_t data) {
    clearTranscript();
    HtmlHelp(target, command, data);
    return transcript().empty() ? std::string() : transcript().back();
  }
};

TEST_F(CompiledHelpTest, TopicsByWindowTypeContextIdAndPath) {
  const struct {
    const char* target;
    uint32_t command;
    uintptr_t data;
    const char* shown;
  } cases[] = {
      // HH_DISPLAY_TOPIC with no topic opens the file's default topic.
      {"C:\\Help\\quorvel.chm", 0, 0, "help \"C:\\Help\\quorvel.chm\" 0 0: index.htm \"Quorvel Help\""},
      // "file>window" opens it in a window type that the file defines.
      {"C:\\Help\\quorvel.chm>Default", 0, 0, "help \"C:\\Help\\quorvel.chm>Default\" 0 0: index.htm \"Quorvel Help\""},
      // A window type that the file does not define shows nothing.
      {"C:\\Help\\quorvel.chm>Other", 0, 0, "help \"C:\\Help\\quorvel.chm>Other\" 0 0 (no window type \"Other\")"},
      // HH_HELP_CONTEXT (15) opens the topic that the file maps to the context id ...
      {"C:\\Help\\quorvel.chm>Default", 15, 10001,
       "help \"C:\\Help\\quorvel.chm>Default\" 15 10001: wizard.htm \"Report wizard\""},
      // ... and shows nothing for an id that it does not map.
      {"C:\\Help\\quorvel.chm", 15, 7, "help \"C:\\Help\\quorvel.chm\" 15 7 (context id 7 not mapped)"},
      // "file::/topic.htm" names a topic inside the file; paths ignore case as Windows does.
      {"c:\\help\\QUORVEL.CHM::/options.htm", 0, 0, "help \"c:\\help\\QUORVEL.CHM::/options.htm\" 0 0: /options.htm \"Options\""},
      {"C:\\Help\\quorvel.chm::/missing.htm", 0, 0, "help \"C:\\Help\\quorvel.chm::/missing.htm\" 0 0 (no topic \"/missing.htm\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.target, c.command, c.data), c.shown) << c.target;
}

}  // namespace
