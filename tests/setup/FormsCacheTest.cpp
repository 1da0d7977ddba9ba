// modInit.DeleteFormsCache: Outlook is ended first, then the cache folder goes in one silent
// shell operation -- but only the profile's own cache folder.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/ComError.h"
#include "platform/Windows.h"
#include "setup/common/modAPI.h"
#include "setup/init/modInit.h"
#include "sim/windows/RegistryValues.h"
#include "tests/setup/SetupTestSupport.h"

namespace {

namespace win = platform::win;
using setuptest::SetupTest;

void SetUserProfile(const std::string& value) {
  sim::reg::PutString(win::Hive::CurrentUser, "Volatile Environment", "USERPROFILE", value);
}

class FormsCache : public SetupTest {};

TEST_F(FormsCache, TheWholeFolderIsDeletedAfterOutlookHasEnded) {
  MakeFormsCache();
  auto& outlook = StartOutlookProcess(true);
  EXPECT_TRUE(modInit::DeleteFormsCache());
  EXPECT_TRUE(WIFSIGNALED(outlook.Wait()));
  EXPECT_FALSE(Exists(kFormsCache));
  EXPECT_TRUE(Exists("C:\\Users\\user\\Local Settings\\Application Data\\Microsoft"));
  EXPECT_EQ(slept(), 500u);
  EXPECT_TRUE(shown().empty());  // no confirmation, no progress window
}

TEST_F(FormsCache, WithoutACacheFolderOutlookIsStillEnded) {
  auto& outlook = StartOutlookProcess(true);
  EXPECT_FALSE(modInit::DeleteFormsCache());
  EXPECT_TRUE(WIFSIGNALED(outlook.Wait()));
  EXPECT_EQ(slept(), 500u);
  // A file of the cache folder's name is not the folder.
  win::CreateDirectoryTree("C:\\Users\\user\\Local Settings\\Application Data\\Microsoft");
  win::WriteFile(kFormsCache, "not a folder");
  EXPECT_FALSE(modInit::DeleteFormsCache());
  EXPECT_TRUE(win::FileExists(kFormsCache));
}

TEST_F(FormsCache, OnlyTheCacheOfAProfileThatIsAnExistingAbsoluteFolderIsDeleted) {
  MakeFormsCache();
  win::CreateDirectoryTree("C:\\Users\\user\\sub");
  // Each of these profiles would point the delete elsewhere, or nowhere real.
  const char* refused[] = {
      "",
      "Users\\user",                   // relative to the current folder
      "\\Users\\user",                 // relative to the current drive
      "C:\\Users\\user\\sub\\..",      // climbs out of the named folder
      "C:\\Users\\.\\user",
      "C:\\Users\\user\\",             // an empty last name
      "C:\\Users\\*",                  // a wildcard deletes whatever matches
      "C:\\Users\\us?r",
      "\\\\server\\share\\user",       // a network path
      "C:\\Users\\nobody",             // no such folder
      "C:\\Users\\user\\Local Settings\\Application Data\\Microsoft\\Forms\\FRMCACHE.DAT",
  };
  for (const char* profile : refused) {
    SCOPED_TRACE(profile);
    SetUserProfile(profile);
    EXPECT_EQ(modInit::FormsCachePath(), "");
    EXPECT_FALSE(modInit::DeleteFormsCache());
    EXPECT_TRUE(Exists(kFormsCache + "\\IPM.Activity\\form.fdm"));
  }
  // Another existing folder is a profile like any other: its own cache goes, no other.
  const std::string other = MakeFormsCache("C:\\Users\\other");
  SetUserProfile("C:\\Users\\other");
  EXPECT_EQ(modInit::FormsCachePath(), other);
  EXPECT_TRUE(modInit::DeleteFormsCache());
  EXPECT_FALSE(Exists(other));
  EXPECT_TRUE(Exists(kFormsCache));
}

TEST_F(FormsCache, FileOperationDeletesSilentlyAndReportsNothingAborted) {
  MakeFormsCache();
  int16_t flags = modAPI::FOF_SILENT | modAPI::FOF_NOCONFIRMATION;
  EXPECT_EQ(modAPI::FileOperation(0, kFormsCache, "", modAPI::FO_DELETE, flags), 0);
  EXPECT_FALSE(Exists(kFormsCache));
  // A name the shell cannot find is not an aborted operation either.
  EXPECT_EQ(modAPI::FileOperation(0, kFormsCache, "", modAPI::FO_DELETE, flags), 0);
  // This shell deletes only, and only without asking.
  int16_t asking = modAPI::FOF_SILENT;
  EXPECT_THROW(modAPI::FileOperation(0, "C:\\Users", "", modAPI::FO_DELETE, asking),
               platform::ComError);
  EXPECT_THROW(modAPI::FileOperation(0, "C:\\Users", "C:\\x", 1, flags), platform::ComError);
  EXPECT_TRUE(Exists("C:\\Users\\user"));
}

}  // namespace
