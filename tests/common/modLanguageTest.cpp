#include "common/modLanguage.h"

#include <gtest/gtest.h>

#include "common/clsOptions.h"
#include "common/modINI.h"
#include "platform/ComError.h"
#include "sim/windows/Sandbox.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/support/TestSandbox.h"

using namespace commontest;
using platform::win::Hive;

namespace {

constexpr const char* kKey = "SOFTWARE\\Nordavex\\Quorvel";
constexpr const char* kAppPath = "C:\\Program Files\\Nordavex\\Quorvel\\";
constexpr const char* kLocalization = "C:\\Program Files\\Nordavex\\Quorvel\\localization\\";

class LanguageTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_TRUE(platform::win::CreateDirectoryTree(kLocalization));
    platform::win::WriteFile(std::string(kLocalization) + "english.ini",
                             "[Menu]\r\n"
                             "New Time Entry=New &Time Entry (en)\r\n"
                             "Blank=\r\n"
                             "[Time Entry]\r\n"
                             "  AddProject  =  \"<Add a new Project> (en)\"  \r\n");
    platform::win::WriteFile(std::string(kLocalization) + "deutsch.ini",
                             "[Menu]\r\nNew Time Entry=Neuer &Zeiteintrag\r\n");
  }
  static void SetAppPath(const std::string& path) { SetRegString(Hive::LocalMachine, kKey, "AppPath", path); }
  static void SetLanguage(const std::string& lang) { SetRegString(Hive::CurrentUser, kKey, "Language", lang); }
  static std::string Text(const char* section, const char* key) {
    return modLanguage::GetLocalText(section, key, "default");
  }
};

TEST_F(LanguageTest, WithoutLanguageTheEnglishFileIsUsed) {
  SetAppPath(kAppPath);
  EXPECT_EQ(Text("Menu", "New Time Entry"), "New &Time Entry (en)");
  // Section and key names ignore case; blanks and enclosing quotes are dropped.
  EXPECT_EQ(Text("time entry", "ADDPROJECT"), "<Add a new Project> (en)");
}

TEST_F(LanguageTest, LanguageNamesTheFileAndIsReadAfreshEachTime) {
  SetAppPath(kAppPath);
  SetLanguage("deutsch");
  EXPECT_EQ(Text("Menu", "New Time Entry"), "Neuer &Zeiteintrag");
  SetLanguage("english");
  EXPECT_EQ(Text("Menu", "New Time Entry"), "New &Time Entry (en)");
}

TEST_F(LanguageTest, DefaultsWhenThereIsNoTranslation) {
  // No AppPath: every text is its default.
  EXPECT_EQ(Text("Menu", "New Time Entry"), "default");
  SetAppPath(kAppPath);
  EXPECT_EQ(Text("About", "Title"), "default");          // section missing
  EXPECT_EQ(Text("Menu", "No Such Key"), "default");     // key missing
  SetLanguage("francais");                               // file missing
  EXPECT_EQ(Text("Menu", "New Time Entry"), "default");
  SetLanguage("english");
  // A key with an empty value is a translation: the empty caption.
  EXPECT_EQ(Text("Menu", "Blank"), "");
}

TEST_F(LanguageTest, LanguageThatIsNotAPlainFileNameIsRefused) {
  SetAppPath(kAppPath);
  // Files a crafted Language could reach outside the localization folder.
  platform::win::WriteFile(std::string(kAppPath) + "evil.ini", "[Menu]\r\nNew Time Entry=evil\r\n");
  ASSERT_TRUE(platform::win::CreateDirectory(std::string(kLocalization) + "sub"));
  platform::win::WriteFile(std::string(kLocalization) + "sub\\english.ini", "[Menu]\r\nNew Time Entry=sub\r\n");
  for (const char* lang : {"..\\evil", "../evil", "sub\\english", "sub/english", "..", "english..x"}) {
    SetLanguage(lang);
    EXPECT_EQ(Text("Menu", "New Time Entry"), "default") << lang;
  }
}

TEST_F(LanguageTest, InvalidInstallationPathRaisesIntoTheCaller) {
  SetAppPath("C:\\Program Files\\Bad|Path\\");
  try {
    Text("Menu", "New Time Entry");
    FAIL() << "no error";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.Number(), platform::errnum::BadFileNameOrNumber);
  }
}

TEST_F(LanguageTest, IniValuesAreCutTo254CharactersAndDefaultsGivenWhole) {
  const std::string file = std::string(kLocalization) + "long.ini";
  const std::string longValue(300, 'x');
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "é";
  platform::win::WriteFile(file, "[S]\r\nLong=" + longValue + "\r\nAccents=" + accents + "\r\n");
  EXPECT_EQ(modINI::ReadIniString(file, "S", "Long", "d"), std::string(254, 'x'));
  // The built-in default of a missing key is no value of the file: it is given whole.
  EXPECT_EQ(modINI::ReadIniString(file, "S", "Missing", std::string(260, 'd')), std::string(260, 'd'));
  EXPECT_EQ(modINI::ReadIniString(file + ".none", "S", "Long", std::string(260, 'd')), std::string(260, 'd'));
  // Characters are counted, not bytes.
  EXPECT_EQ(modINI::ReadIniString(file, "S", "Accents", "d"), accents.substr(0, 2 * 254));
  EXPECT_EQ(modINI::ReadIniString(file + ".none", "S", "Long", "d"), "d");

  SetAppPath(kAppPath);
  SetLanguage("long");
  EXPECT_EQ(Text("S", "Long"), std::string(254, 'x'));
}

class OptionsTest : public testsupport::SandboxTest {};

TEST_F(OptionsTest, FixedSwitches) {
  const auto o = AppOptions();
  EXPECT_TRUE(o->ExpenseAddExpenseType());
  EXPECT_TRUE(o->ExpenseAddProject());
  EXPECT_TRUE(o->ExpenseAddEmployee());
  EXPECT_TRUE(o->TimeAddActivity());
  EXPECT_TRUE(o->TimeAddEmployee());
  EXPECT_TRUE(o->TimeAddProject());
  EXPECT_TRUE(o->TimeAddRate());
  EXPECT_TRUE(o->TimeSubjectActivity());
  EXPECT_TRUE(o->TimeSubjectEmployee());
  EXPECT_TRUE(o->TimeSubjectProject());
  EXPECT_FALSE(o->TimeSubjectRate());
  // Their setters change nothing.
  o->SetTimeSubjectRate(true);
  o->SetTimeAddRate(false);
  EXPECT_FALSE(o->TimeSubjectRate());
  EXPECT_TRUE(o->TimeAddRate());
  EXPECT_EQ(AppOptions(), o);  // one instance per library
}

TEST_F(OptionsTest, LanguageAndAppPathFromTheRegistry) {
  const auto o = AppOptions();
  EXPECT_EQ(o->Language(), "english");
  EXPECT_EQ(o->AppPath(), "");
  SetRegString(Hive::CurrentUser, kKey, "Language", "");
  EXPECT_EQ(o->Language(), "english");
  SetRegString(Hive::CurrentUser, kKey, "Language", "deutsch");
  EXPECT_EQ(o->Language(), "deutsch");
  o->SetLanguage("ignored");
  EXPECT_EQ(o->Language(), "deutsch");
  // Language is per user, AppPath per machine.
  SetRegString(Hive::LocalMachine, kKey, "Language", "francais");
  SetRegString(Hive::CurrentUser, kKey, "AppPath", "C:\\User\\");
  EXPECT_EQ(o->Language(), "deutsch");
  EXPECT_EQ(o->AppPath(), "");

  o->SetAppPath(kAppPath);
  EXPECT_EQ(o->AppPath(), kAppPath);
  const auto stored = ReadRegRaw(Hive::LocalMachine, kKey, "AppPath");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, platform::win::REG_SZ);
}

}  // namespace
