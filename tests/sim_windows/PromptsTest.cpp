// Message boxes, file dialogs, shell and help requests: answered from the queues and written
// to the transcript.
#include <gtest/gtest.h>

#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;

namespace {

class PromptsTest : public testsupport::SandboxTest {};

TEST_F(PromptsTest, MessageBoxTakesQueuedAnswers) {
  sim::Sandbox::QueueAnswer("no");
  EXPECT_EQ(MsgBox("Delete the entry?", vbYesNo + vbQuestion, "Quorvel"), vbNo);
  sim::Sandbox::QueueAnswer("Cancel");
  EXPECT_EQ(MsgBox("Line one\r\nLine \"two\"", vbYesNoCancel, "Quorvel"), vbCancel);
  ASSERT_EQ(transcript().size(), 2u);
  EXPECT_EQ(transcript()[0], "msgbox \"Quorvel\" \"Delete the entry?\" [YesNo Question] -> No");
  EXPECT_EQ(transcript()[1], "msgbox \"Quorvel\" \"Line one\\nLine \"\"two\"\"\" [YesNoCancel] -> Cancel");
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
}

TEST_F(PromptsTest, UnansweredBoxesTakeTheirDefaultButton) {
  EXPECT_EQ(MsgBox("Q", vbYesNo, "T"), vbYes);
  EXPECT_EQ(MsgBox("Q", vbYesNo + vbDefaultButton2, "T"), vbNo);
  EXPECT_EQ(MsgBox("Q", vbAbortRetryIgnore + vbDefaultButton3, "T"), vbIgnore);
  // A queued answer that is no button of the box stays for the next box.
  sim::Sandbox::QueueAnswer("Retry");
  EXPECT_EQ(MsgBox("Q", vbOKCancel + vbCritical, "T"), vbOK);
  EXPECT_EQ(MsgBox("Q", vbRetryCancel, "T"), vbRetry);
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 4);
  EXPECT_EQ(transcript()[1], "msgbox \"T\" \"Q\" [YesNo] -> No (no answer queued)");
  EXPECT_EQ(transcript()[3], "msgbox \"T\" \"Q\" [OKCancel Critical] -> OK (no answer queued)");
  EXPECT_EQ(transcript()[4], "msgbox \"T\" \"Q\" [RetryCancel] -> Retry");
}

TEST_F(PromptsTest, InformationBoxesNeedNoAnswer) {
  sim::Sandbox::QueueAnswer("Yes");
  // An OK-only box has nothing to decide: it leaves "Yes" for the question that follows.
  EXPECT_EQ(MsgBox("Done.", vbOKOnly + vbInformation, "Quorvel"), vbOK);
  EXPECT_EQ(MsgBox("Again?", vbYesNo, "Quorvel"), vbYes);
  sim::Sandbox::QueueAnswer("OK");
  EXPECT_EQ(MsgBox("Done.", vbOKOnly, "Quorvel"), vbOK);
  EXPECT_EQ(sim::Sandbox::TakeAnswer(), std::nullopt);
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
  EXPECT_EQ(transcript()[0], "msgbox \"Quorvel\" \"Done.\" [OK Information] -> OK");
}

OpenFileName Dialog(const std::string& file, const std::string& initialDir) {
  OpenFileName ofn;
  ofn.Filter = std::string("Excel template files\0*.xlt\0All files\0*.*\0\0", 42);
  ofn.File = file;
  ofn.MaxFile = 255;
  ofn.MaxFileTitle = 255;
  ofn.InitialDir = initialDir;
  return ofn;
}

TEST_F(PromptsTest, FileDialogsTakeQueuedPaths) {
  sim::Sandbox::QueueFileAnswer("C:\\Users\\user\\Documents\\t.xlt");
  auto ofn = Dialog("", "");
  ASSERT_NE(GetOpenFileName(ofn), 0);
  EXPECT_EQ(ofn.File, "C:\\Users\\user\\Documents\\t.xlt");
  EXPECT_EQ(ofn.FileTitle, "t.xlt");
  EXPECT_EQ(transcript().back(),
            "file-open \"Open\" in \"C:\\Program Files\\Nordavex\\Quorvel\" filter "
            "\"Excel template files|*.xlt|All files|*.*\" name \"\" -> "
            "\"C:\\Users\\user\\Documents\\t.xlt\"");
  // A bare name is taken in the initial folder; the folder keeps its stored case.
  sim::Sandbox::QueueFileAnswer("backup.pst");
  auto save = Dialog("quorvel_backup.pst", "c:\\users\\user\\appdata\\roaming");
  save.Title = "Backup the data file";
  ASSERT_NE(GetSaveFileName(save), 0);
  EXPECT_EQ(save.File, "C:\\Users\\user\\AppData\\Roaming\\backup.pst");
  EXPECT_EQ(transcript().back().rfind("file-save \"Backup the data file\" in \"c:\\users\\", 0), 0u);
}

TEST_F(PromptsTest, FileDialogCancelAndFailure) {
  sim::Sandbox::QueueFileAnswer("");
  auto ofn = Dialog("quorvel_backup.pst", "C:\\");
  EXPECT_EQ(GetSaveFileName(ofn), 0);
  EXPECT_EQ(ofn.File, "quorvel_backup.pst");  // unchanged on cancel
  EXPECT_EQ(transcript().back().substr(transcript().back().size() - 9), "-> cancel");
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 0);
  // No answer queued: a cancel that counts as unanswered.
  EXPECT_EQ(GetOpenFileName(ofn), 0);
  EXPECT_EQ(sim::Sandbox::UnansweredPrompts(), 1);
  // A chosen path longer than the buffer makes the dialog fail.
  sim::Sandbox::QueueFileAnswer("C:\\" + std::string(260, 'x') + ".pst");
  EXPECT_EQ(GetSaveFileName(ofn), 0);
  EXPECT_NE(transcript().back().find("(does not fit)"), std::string::npos);
  sim::Sandbox::QueueFileAnswer("C:\\" + std::string(250, 'x'));  // 253 characters: fits
  EXPECT_NE(GetSaveFileName(ofn), 0);
}

TEST_F(PromptsTest, SaveDialogAsksBeforeReplacingAFileWhenTheCallerWantsIt) {
  WriteFile("C:\\Users\\user\\old.pst", "old");
  // OFN_OVERWRITEPROMPT: Windows asks "... already exists. Do you want to replace it?" (Yes and
  // No, warning icon, titled "Confirm Save As"); No keeps the dialog open for another choice.
  sim::Sandbox::QueueFileAnswer("C:\\Users\\user\\old.pst");
  sim::Sandbox::QueueAnswer("No");
  sim::Sandbox::QueueFileAnswer("C:\\Users\\user\\new.pst");
  auto ofn = Dialog("quorvel_backup.pst", "C:\\Users\\user");
  ofn.Flags = OFN_OVERWRITEPROMPT;
  ASSERT_NE(GetSaveFileName(ofn), 0);
  EXPECT_EQ(ofn.File, "C:\\Users\\user\\new.pst");
  ASSERT_EQ(transcript().size(), 3u);
  EXPECT_EQ(transcript()[1], "msgbox \"Confirm Save As\" \"old.pst already exists.\\nDo you want to replace it?\" [YesNo "
                             "Exclamation] -> No");
  // Yes takes the existing file; without the flag nothing is asked.
  sim::Sandbox::QueueFileAnswer("C:\\Users\\user\\old.pst");
  sim::Sandbox::QueueAnswer("Yes");
  ASSERT_NE(GetSaveFileName(ofn), 0);
  EXPECT_EQ(ofn.File, "C:\\Users\\user\\old.pst");
  ofn.Flags = 0;
  sim::Sandbox::QueueFileAnswer("C:\\Users\\user\\old.pst");
  ASSERT_NE(GetSaveFileName(ofn), 0);
  EXPECT_EQ(transcript().size(), 6u);
}

TEST_F(PromptsTest, ShellAndHelpAreRecorded) {
  EXPECT_GT(ShellExecute("Open", "https://example.com", "", "", SW_SHOWNORMAL), 32);
  EXPECT_GT(ShellExecute("Open", "mailto:info@example.com", "", "", SW_SHOWNORMAL), 32);
  EXPECT_GT(ShellExecute("Open", "C:\\Windows", "", "", SW_SHOWNORMAL), 32);
  // A local file that does not exist fails with SE_ERR_FNF (SE_ERR_PNF when its folder is missing).
  EXPECT_EQ(ShellExecute("Open", "C:\\none.pdf", "", "", SW_SHOWNORMAL), 2);
  EXPECT_EQ(ShellExecute("Open", "C:\\nofolder\\none.pdf", "", "", SW_SHOWNORMAL), 3);
  WriteFile("C:\\Program Files\\quorvel.chm", "chm");
  HtmlHelp("C:\\Program Files\\quorvel.chm", 0, 0);
  HtmlHelp("C:\\none.chm", 0, 0);
  ASSERT_EQ(transcript().size(), 7u);
  EXPECT_EQ(transcript()[0], "shell Open \"https://example.com\"");
  EXPECT_EQ(transcript()[3], "shell Open \"C:\\none.pdf\" (file not found)");
  // A file that is no compiled help file shows nothing.
  EXPECT_EQ(transcript()[5], "help \"C:\\Program Files\\quorvel.chm\" 0 0 (not a help file)");
  EXPECT_EQ(transcript()[6], "help \"C:\\none.chm\" 0 0 (file not found)");
}

}  // namespace
