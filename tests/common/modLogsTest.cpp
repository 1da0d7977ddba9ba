#include "common/modLogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Guard.h"
#include "platform/ComError.h"
#include "platform/Regional.h"
#include "sim/windows/Sandbox.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/support/TestSandbox.h"

using namespace commontest;

namespace {

class LogTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    sim::Sandbox::SetClock(Local(2026, 12, 14, 9, 5, 7));
    platform::Err().Clear();
  }
  void TearDown() override {
    platform::Err().Clear();
    SandboxTest::TearDown();
  }
  std::string Log() const { return slurp(host(kLogFile)); }
  static void SetErr(int32_t number, const std::string& description, const std::string& source) {
    platform::Err().Clear();
    platform::Err().Number = number;
    platform::Err().Description = description;
    platform::Err().Source = source;
  }
};

TEST_F(LogTest, LineFormat) {
  MakeLogFolder();
  EXPECT_EQ(modLogs::LogFilePath(), kLogFile);
  SetErr(-2147221233, "The attempted operation failed.  An object could not be found.", "Microsoft Outlook");
  modLogs::LogError("modCommon.NewEntry");
  SetErr(91, "Object variable or With block variable not set", "Quorvel");
  modLogs::LogError("frmOptions.Apply");
  EXPECT_EQ(Log(),
            "12/14/26 9:05:07 -2147221233 The attempted operation failed.  An object could not be found. "
            "Microsoft Outlook modCommon.NewEntry 3.4.1 0\r\n"
            "12/14/26 9:05:07 91 Object variable or With block variable not set Quorvel frmOptions.Apply 3.4.1 0\r\n");
}

TEST_F(LogTest, NoCurrentErrorGivesZeroAndTwoEmptyFields) {
  MakeLogFolder();
  sim::Sandbox::SetClock(Local(2027, 1, 2, 23, 59, 0));
  modLogs::LogError("modStartup.IsFirstStart");
  EXPECT_EQ(Log(), "1/2/27 23:59:00 0   modStartup.IsFirstStart 3.4.1 0\r\n");
}

TEST_F(LogTest, TimeUsesTheRegionalSeparatorsButKeepsItsOrder) {
  MakeLogFolder();
  platform::RegionalSettings rs;
  rs.sShortDate = "dd.MM.yyyy";
  rs.sTimeFormat = "HH:mm:ss";
  rs.sDate = "-";
  rs.sTime = ".";
  sim::SetRegionalSettings(rs);
  SetErr(5, "Invalid procedure call or argument", "Quorvel");
  modLogs::LogError("modCommon.GetFolderObject");
  EXPECT_EQ(Log(), "12-14-26 9.05.07 5 Invalid procedure call or argument Quorvel modCommon.GetFolderObject 3.4.1 0\r\n");
}

TEST_F(LogTest, DescriptionWithLineBreaksIsWrittenUnchanged) {
  MakeLogFolder();
  SetErr(440, "first line\r\nsecond line", "Excel");
  modLogs::LogError("modReports.Run");
  EXPECT_EQ(Log(), "12/14/26 9:05:07 440 first line\r\nsecond line Excel modReports.Run 3.4.1 0\r\n");
}

TEST_F(LogTest, MissingLogsFolderIsASilentNoOpUntilItExists) {
  SetErr(13, "Type mismatch", "Quorvel");
  EXPECT_NO_THROW(modLogs::LogError("modCommon.NewEntry"));
  EXPECT_FALSE(std::filesystem::exists(host(kLogFolder)));
  EXPECT_EQ(platform::Err().Number, 13);  // the caller's error is left as it was

  MakeLogFolder();
  modLogs::LogError("modCommon.NewEntry");
  EXPECT_EQ(Log(), "12/14/26 9:05:07 13 Type mismatch Quorvel modCommon.NewEntry 3.4.1 0\r\n");
}

// The user's folder is looked up once; a lookup that found none (no machine) is no answer
// kept: the next line, on a machine, goes to the log.
TEST_F(LogTest, AFolderNotFoundIsLookedUpAgainAtTheNextLine) {
  sim::Sandbox::Close();
  SetErr(13, "Type mismatch", "Quorvel");
  EXPECT_NO_THROW(modLogs::LogError("modCommon.NewEntry"));
  sim::Sandbox::Open(root());
  MakeLogFolder();
  modLogs::LogError("modCommon.GetFolderObject");
  EXPECT_EQ(Log(), "12/14/26 9:05:07 13 Type mismatch Quorvel modCommon.GetFolderObject 3.4.1 0\r\n");
}

TEST_F(LogTest, LogFileThatIsAFolderIsSwallowed) {
  MakeLogFolder();
  ASSERT_TRUE(platform::win::CreateDirectory(kLogFile));
  SetErr(13, "Type mismatch", "Quorvel");
  modLogs::LogError("modCommon.NewEntry");
  // The line is lost; the folder stays as it was and the caller's error is left unchanged.
  EXPECT_TRUE(platform::win::DirectoryExists(kLogFile));
  EXPECT_TRUE(platform::win::FindFiles(kLogFile + std::string("\\*")).empty());
  EXPECT_EQ(platform::Err().Number, 13);
}

TEST_F(LogTest, GuardLogsEachFailingStepAndGoesOn) {
  MakeLogFolder();
  std::vector<int> ran;
  quorvel::Guard g("modCommon.NewEntry");
  EXPECT_FALSE(g([&] {
    ran.push_back(1);
    throw platform::ComError(438, "Object doesn't support this property or method", "Quorvel");
  }));
  EXPECT_TRUE(g([&] { ran.push_back(2); }));
  EXPECT_FALSE(g([&] {
    ran.push_back(3);
    throw platform::ComError::Vb(platform::errnum::SubscriptOutOfRange, "Quorvel");
  }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(g.AnyFailed());
  EXPECT_EQ(platform::Err().Number, 0);  // handled errors are cleared
  EXPECT_EQ(Log(),
            "12/14/26 9:05:07 438 Object doesn't support this property or method Quorvel modCommon.NewEntry 3.4.1 0\r\n"
            "12/14/26 9:05:07 9 Subscript out of range Quorvel modCommon.NewEntry 3.4.1 0\r\n");
}

}  // namespace
