// Special folders, the session environment and the profile-string reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Windows.h"
#include "sim/windows/IniFile.h"
#include "sim/windows/RegistryValues.h"
#include "sim/windows/TextFold.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;

namespace {

class FoldersTest : public testsupport::SandboxTest {};

TEST_F(FoldersTest, ShellFoldersAndTheirCreation) {
  const std::pair<int, const char*> folders[] = {
      {CSIDL_APPDATA, "C:\\Users\\user\\AppData\\Roaming"},
      {CSIDL_LOCAL_APPDATA, "C:\\Users\\user\\AppData\\Local"},
      {CSIDL_COMMON_APPDATA, "C:\\ProgramData"},
      {CSIDL_PERSONAL, "C:\\Users\\user\\Documents"},
      {CSIDL_PROGRAM_FILES, "C:\\Program Files"},
  };
  for (const auto& [csidl, expected] : folders) {
    std::string path;
    EXPECT_EQ(SHGetFolderPath(csidl | CSIDL_FLAG_CREATE, path), 0) << csidl;
    EXPECT_EQ(path, expected);
  }
  // A missing folder is made with CSIDL_FLAG_CREATE; without it the ANSI call answers S_FALSE.
  std::filesystem::remove_all(host("C:\\Users\\user\\AppData\\Roaming"));
  std::string path = "x";
  EXPECT_EQ(SHGetFolderPath(CSIDL_APPDATA, path), 1);
  EXPECT_EQ(path, "");
  EXPECT_EQ(SHGetFolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, path), 0);
  EXPECT_EQ(path, "C:\\Users\\user\\AppData\\Roaming");
  EXPECT_TRUE(DirectoryExists(path));
  // 255 is no CSIDL.
  EXPECT_EQ(SHGetFolderPath(255 | CSIDL_FLAG_CREATE, path), static_cast<long>(0x80070057));
  EXPECT_EQ(path, "");
}

TEST_F(FoldersTest, TempPathEndsWithABackslash) {
  std::string path;
  uint32_t n = GetTempPath(path);
  EXPECT_EQ(path, "C:\\Users\\user\\AppData\\Local\\Temp\\");
  EXPECT_EQ(n, path.size());
  EXPECT_EQ(GetModuleFolder(), "C:\\Program Files\\Nordavex\\Quorvel");
}

TEST_F(FoldersTest, EnvironmentOfTheUserSession) {
  EXPECT_EQ(GetEnvironmentVariable("USERPROFILE"), "C:\\Users\\user");
  EXPECT_EQ(GetEnvironmentVariable("appdata"), "C:\\Users\\user\\AppData\\Roaming");
  EXPECT_EQ(GetEnvironmentVariable("LOCALAPPDATA"), "C:\\Users\\user\\AppData\\Local");
  // TEMP is a REG_EXPAND_SZ of the user's environment, expanded at logon.
  EXPECT_EQ(GetEnvironmentVariable("TEMP"), "C:\\Users\\user\\AppData\\Local\\Temp");
  EXPECT_EQ(GetEnvironmentVariable("TMP"), "C:\\Users\\user\\AppData\\Local\\Temp");
  EXPECT_EQ(GetEnvironmentVariable("ALLUSERSPROFILE"), "C:\\ProgramData");
  EXPECT_EQ(GetEnvironmentVariable("ProgramFiles"), "C:\\Program Files");
  EXPECT_EQ(GetEnvironmentVariable("SystemRoot"), "C:\\Windows");
  EXPECT_EQ(GetEnvironmentVariable("windir"), "C:\\Windows");
  EXPECT_EQ(GetEnvironmentVariable("USERNAME"), "user");
  EXPECT_EQ(GetEnvironmentVariable("COMPUTERNAME"), "QUORVEL-PC");
  EXPECT_EQ(GetEnvironmentVariable("NOSUCHVARIABLE"), "");
  sim::reg::PutString(Hive::CurrentUser, "Environment", "TEMP", "%SystemDrive%\\Tmp", REG_EXPAND_SZ);
  EXPECT_EQ(GetEnvironmentVariable("TEMP"), "C:\\Tmp");
}

class IniTest : public testsupport::SandboxTest {
 protected:
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& def = "DEF", uint32_t size = 255,
                   const std::string& file = "C:\\lang.ini") {
    std::string buffer;
    uint32_t n = GetPrivateProfileString(section, key, def, buffer, size, file);
    EXPECT_EQ(n, sim::CharCount(buffer)) << key;  // characters, not bytes
    return buffer;
  }
};

TEST_F(IniTest, ReadsAsTheProfileReaderDoes) {
  WriteFile("C:\\lang.ini",
            "\xEF\xBB\xBF"
            "orphan=before any section\r\n"
            "[Menu]\r\n"
            "; a comment=no\r\n"
            "New=  &New Entry\t \r\n"
            "Quoted=\"  spaced  \"\r\n"
            "Single='x'\r\n"
            "Mixed=\"x'\r\n"
            "Empty=\r\n"
            "New=second\r\n"
            "  Indented Key = v \n"
            "[  about ]\n"
            "Title=About Quorvel\n"
            "[Menu]\n"
            "Later=not read\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"MENU", "new", "&New Entry"},      // names ignore case; blanks and tabs trimmed
      {"Menu", "Quoted", "  spaced  "},    // one pair of matching quotes removed
      {"Menu", "Single", "x"},
      {"Menu", "Mixed", "\"x'"},           // unmatched quotes stay
      {"Menu", "Empty", ""},               // "key=" is an empty value, not the default
      {"Menu", "Indented Key", "v"},
      {"Menu", "; a comment", "DEF"},      // comment lines are not keys
      {"Menu", "orphan", "DEF"},           // lines before the first section belong to none
      {"About", "Title", "About Quorvel"}, // blanks inside the brackets are ignored
      {"Menu", "Later", "DEF"},            // only the first section of a name is read
      {"Nothing", "New", "DEF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.section, c.key), c.expected) << c.key;
}

// The GetPrivateProfileString cases of a public conformance suite for Windows that hold on
// Windows itself, for one file written with each kind of line break: Windows reads a file
// with CR-only breaks as lines too.
TEST_F(IniTest, ConformanceCasesHoldForEveryKindOfLineBreak) {
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    uint32_t size;
    const char* file;
    const char* expected;
  } cases[] = {
      {"", "name1", "default", 260, nullptr, "default"},             // empty section name
      {"notasection", "name1", "default", 260, nullptr, "default"},  // missing section
      {"", "name1", "", 260, nullptr, ""},
      {"", "name1", "default  ", 260, nullptr, "default"},            // trailing blanks of the default go
      {"", "name1", "one two  ", 260, nullptr, "one two"},
      {"", "name1", "one two", 260, nullptr, "one two"},
      {"section1", "", "default", 260, nullptr, "default"},           // empty key name
      {"section1", "notakey", "default", 260, nullptr, "default"},
      {"section1", "", "", 260, nullptr, ""},
      {"section1", "", "default  ", 260, nullptr, "default"},
      {"section1", "name1", "default", 260, "", "default"},            // empty file name
      {"section1", "name1", "default", 260, "C:\\nonexistent", "default"},
      {"section1", "name1", "default", 0, nullptr, "kumquat"},         // no room: buffer untouched
      {"section1", "name1", "default", 4, nullptr, "val"},
      {"section1", "name1", "default", 5, nullptr, "val1"},
      {"section1", "name4", "default", 260, nullptr, "a"},
      {"section1", "name4", "default", 1, nullptr, ""},
      {"section1", "name2", "default", 260, nullptr, "val2"},          // quotes stripped
      {"section1", "NaMe1", "default", 260, nullptr, "val1"},          // case does not matter
      {"section1", "NaMe1", "default", 260, "winetest.ini", "default"}, // a bare name is in C:\Windows
      {"section1", "NaMe1", "default", 260, "pre1.tmp", "val1"},
      {"section1", "name1", "default", 260, nullptr, "val1"},
      {"section2", "DoesntExist", "", 260, nullptr, ""},               // a section without keys
  };
  for (const char* lineBreak : {"\r\n", "\r", "\n"}) {
    std::string text;
    for (const char* line : {"[section1]", "name1=val1", "name2=\"val2\"", "name3", "name4=a", "[section2]"})
      text += std::string(line) + lineBreak;
    WriteFile("C:\\winetest.ini", text);
    WriteFile("C:\\Windows\\pre1.tmp", text);
    for (const auto& c : cases) {
      std::string buffer = "kumquat";
      const uint32_t n = GetPrivateProfileString(c.section, c.key, c.def, buffer, c.size,
                                                 c.file ? c.file : "C:\\winetest.ini");
      EXPECT_EQ(buffer, c.expected) << c.section << "/" << c.key << " size " << c.size << " break "
                                    << (lineBreak[0] == '\r' ? lineBreak[1] ? "CR LF" : "CR" : "LF");
      EXPECT_EQ(n, c.size == 0 ? 0u : std::string(c.expected).size()) << c.key;
    }
  }
}

TEST_F(IniTest, ResultsAreCutToTheBuffer) {
  WriteFile("C:\\lang.ini", "[S]\nLong=" + std::string(300, 'a') + "\nShort=abc\n");
  EXPECT_EQ(Read("S", "Long"), std::string(254, 'a'));  // size 255 leaves 254 characters
  EXPECT_EQ(Read("S", "Short", "", 3), "ab");
  EXPECT_EQ(Read("S", "Short", "", 0), "");  // and a buffer given no room is left as it was
  EXPECT_EQ(Read("S", "Missing", std::string(260, 'd')), std::string(254, 'd'));
  // The default loses its trailing blanks.
  EXPECT_EQ(Read("S", "Missing", "dflt  "), "dflt");
  // A missing file gives the default; characters, not bytes, are counted.
  EXPECT_EQ(Read("S", "x", "Größe", 255, "C:\\none.ini"), "Größe");
  EXPECT_EQ(Read("S", "x", "Größe", 4, "C:\\none.ini"), "Grö");
}

TEST_F(IniTest, UnicodeAndBareFileNames) {
  // A UTF-16 file with its byte-order mark is read as text.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[S]\r\nK=v\r\n")) utf16 += std::string{c, '\0'};
  WriteFile("C:\\u16.ini", utf16);
  EXPECT_EQ(Read("S", "K", "DEF", 255, "C:\\u16.ini"), "v");
  // A file name without a folder is looked for in the Windows folder.
  WriteFile("C:\\Windows\\win.ini", "[S]\nK=w\n");
  EXPECT_EQ(Read("S", "K", "DEF", 255, "win.ini"), "w");
}

// The profile reader keeps the file it read last, as Windows does: any number of lookups in an
// unchanged file cost a pass over its section headers and one over each section looked up,
// so a window that reads sixty captions from a large localization file costs the file about
// twice, whatever the count of lookups; a changed file is read again.
TEST_F(IniTest, LookupsInAnUnchangedFileScanItOnce) {
  const auto file = [](int fillerKeys) {
    std::string text = "[Filler]\r\n";
    for (int i = 0; i < fillerKeys; ++i) text += "Filler" + std::to_string(i) + "=a line that no lookup wants\r\n";
    text += "[Menu]\r\n";
    for (int i = 0; i < 60; ++i) text += "Caption" + std::to_string(i) + "=Text " + std::to_string(i) + "\r\n";
    return text;
  };
  for (int filler : {20000, 40000}) {
    const std::string text = file(filler);
    WriteFile("C:\\lang.ini", text);
    const uint64_t before = sim::ProfileBytesScanned();
    for (int i = 0; i < 60; ++i) EXPECT_EQ(Read("Menu", "Caption" + std::to_string(i)), "Text " + std::to_string(i));
    EXPECT_EQ(Read("Menu", "Missing"), "DEF");
    EXPECT_EQ(Read("Missing", "Caption1"), "DEF");
    EXPECT_EQ(Read("Filler", "Filler7"), "a line that no lookup wants");
    EXPECT_LE(sim::ProfileBytesScanned() - before, 3 * text.size()) << filler;
  }
  // A change of the file is seen at the next lookup.
  WriteFile("C:\\lang.ini", "[Menu]\r\nCaption1=Changed\r\n");
  EXPECT_EQ(Read("Menu", "Caption1"), "Changed");
  EXPECT_EQ(Read("Menu", "Caption2"), "DEF");
}

}  // namespace
