// VB's InputBox: answered from the input queue and written to the transcript.
#include <gtest/gtest.h>

#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "tests/support/TestSandbox.h"

namespace {

class InputBoxTest : public testsupport::SandboxTest {};

TEST_F(InputBoxTest, ReturnsTheTypedTextOrEmptyOnCancel) {
  sim::Sandbox::QueueInputAnswer(std::string("O'Brien \"weekly\""));
  sim::Sandbox::QueueInputAnswer(std::nullopt);
  sim::Sandbox::QueueInputAnswer(std::string());
  EXPECT_EQ(platform::win::InputBox("Enter the new name:", "Quorvel", "Weekly"), "O'Brien \"weekly\"");
  // InputBox gives "" for Cancel, and "" for OK on an emptied field: the caller cannot tell them
  // apart, the transcript can.
  EXPECT_EQ(platform::win::InputBox("Enter the new name:", "Quorvel", "Weekly"), "");
  EXPECT_EQ(platform::win::InputBox("Enter the new name:", "Quorvel", "Weekly"), "");
  ASSERT_EQ(transcript().size(), 3u);
  EXPECT_EQ(transcript()[0],
            "inputbox \"Quorvel\" \"Enter the new name:\" default \"Weekly\" -> \"O'Brien \"\"weekly\"\"\"");
  EXPECT_EQ(transcript()[1], "inputbox \"Quorvel\" \"Enter the new name:\" default \"Weekly\" -> cancel");
  EXPECT_EQ(transcript()[2], "inputbox \"Quorvel\" \"Enter the new name:\" default \"Weekly\" -> \"\"");
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
}

TEST_F(InputBoxTest, AnEmptyQueueCancelsAndCountsAsUnanswered) {
  // Message-box answers do not answer an input box.
  sim::Sandbox::QueueAnswer("OK");
  EXPECT_EQ(platform::win::InputBox("Name?", "T", "x"), "");
  EXPECT_EQ(transcript().at(0), "inputbox \"T\" \"Name?\" default \"x\" -> cancel (no answer queued)");
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 1);
  EXPECT_EQ(sim::Sandbox::TakeAnswer(), std::optional<std::string>("OK"));
}

}  // namespace
