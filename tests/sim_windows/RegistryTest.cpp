// The sandbox registry behaves as the Windows registry does for the calls the system makes.
#include <gtest/gtest.h>

#include "platform/Regional.h"
#include "platform/Windows.h"
#include "sim/windows/RegistryValues.h"
#include "sim/windows/Sandbox.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;

namespace {

constexpr const char* kProduct = "SOFTWARE\\Nordavex\\Quorvel";

class RegistryTest : public testsupport::SandboxTest {};

TEST_F(RegistryTest, StringValueKeepsItsNulAndReadsBack) {
  HKEY key;
  bool created = false;
  ASSERT_EQ(RegCreateKeyEx(Hive::CurrentUser, kProduct, 0x3F, key, &created), ERROR_SUCCESS);
  EXPECT_TRUE(created);
  ASSERT_EQ(RegSetValueEx(key, "Language", REG_SZ, RegSzBytes("english")), ERROR_SUCCESS);
  uint32_t type = 0, size = 0;
  // Asking without a buffer gives type and size; REG_SZ data counts its terminating NUL.
  ASSERT_EQ(RegQueryValueEx(key, "Language", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 8u);
  std::vector<uint8_t> data;
  ASSERT_EQ(RegQueryValueEx(key, "Language", &type, &data, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegSzText(data), "english");
  RegCloseKey(key);
}

TEST_F(RegistryTest, EmptyValuesKeepTheirSize) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyEx(Hive::CurrentUser, kProduct, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  // A REG_SZ written with no bytes reads back with size 0; "" with its NUL has size 1.
  ASSERT_EQ(RegSetValueEx(key, "Zero", REG_SZ, {}), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Nul", REG_SZ, RegSzBytes("")), ERROR_SUCCESS);
  uint32_t type = 0, size = 99;
  ASSERT_EQ(RegQueryValueEx(key, "Zero", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(RegQueryValueEx(key, "Nul", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(RegQueryValueEx(key, "Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TypesAreKeptAsWritten) {
  ASSERT_EQ(sim::reg::PutDword(Hive::CurrentUser, kProduct, "D", -60), ERROR_SUCCESS);
  ASSERT_EQ(sim::reg::PutBinary(Hive::CurrentUser, kProduct, "B", {1, 2, 3}), ERROR_SUCCESS);
  ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, kProduct, "E", "%TEMP%\\x", REG_EXPAND_SZ),
            ERROR_SUCCESS);
  auto d = sim::reg::Get(Hive::CurrentUser, kProduct, "D");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->type, REG_DWORD);
  // A negative DWORD is kept as its two's complement, little-endian.
  EXPECT_EQ(d->data, (std::vector<uint8_t>{0xC4, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(sim::reg::GetDword(Hive::CurrentUser, kProduct, "D"), -60);
  EXPECT_EQ(sim::reg::Get(Hive::CurrentUser, kProduct, "B")->data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(sim::reg::Get(Hive::CurrentUser, kProduct, "E")->type, REG_EXPAND_SZ);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirCase) {
  ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, "Software\\MixedCase\\Sub", "Value", "x"),
            ERROR_SUCCESS);
  EXPECT_EQ(sim::reg::GetString(Hive::CurrentUser, "SOFTWARE\\mixedcase\\SUB", "VALUE"), "x");
  ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, "SOFTWARE\\MIXEDCASE\\sub", "vALUE", "y"),
            ERROR_SUCCESS);
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(Hive::CurrentUser, "software\\mixedcase", KEY_READ, key), ERROR_SUCCESS);
  std::string name;
  ASSERT_EQ(RegEnumKeyEx(key, 0, name), ERROR_SUCCESS);
  EXPECT_EQ(name, "Sub");
  EXPECT_EQ(RegEnumKeyEx(key, 1, name), ERROR_NO_MORE_ITEMS);
  auto values = sim::reg::ValueNames(Hive::CurrentUser, "Software\\MixedCase\\Sub");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].first, "Value");
  EXPECT_EQ(sim::reg::GetString(Hive::CurrentUser, "Software\\MixedCase\\Sub", "value"), "y");
}

// Windows ignores case in names beyond ASCII too: accented Latin, Greek (a final sigma is the
// same letter as sigma, both Σ in capitals) and Cyrillic with its extensions.
TEST_F(RegistryTest, NamesIgnoreCaseInEveryAlphabet) {
  const std::pair<const char*, const char*> names[] = {
      {"\u00c4rger", "\u00e4RGER"},
      {"\u039b\u03cc\u03b3\u03bf\u03c2", "\u039b\u038c\u0393\u039f\u03a3"},
      {"\u03bb\u03cc\u03b3\u03bf\u03c2", "\u03bb\u03cc\u03b3\u03bf\u03c3"},
      {"\u0462\u04c1", "\u0463\u04c2"},
  };
  for (const auto& [stored, asked] : names) {
    ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, kProduct, stored, stored), ERROR_SUCCESS);
    EXPECT_EQ(sim::reg::GetString(Hive::CurrentUser, kProduct, asked), stored) << asked;
  }
}

TEST_F(RegistryTest, OpeningAMissingKeyFails) {
  HKEY key;
  EXPECT_EQ(RegOpenKeyEx(Hive::CurrentUser, "Software\\Nothing", KEY_READ, key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(key);
}

TEST_F(RegistryTest, HandleRightsAreChecked) {
  ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, kProduct, "A", "1"), ERROR_SUCCESS);
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(Hive::CurrentUser, kProduct, 0x19, key), ERROR_SUCCESS);
  // A key opened for reading cannot be written through (as Windows checks the handle).
  EXPECT_EQ(RegSetValueEx(key, "A", REG_SZ, RegSzBytes("2")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(sim::reg::GetString(Hive::CurrentUser, kProduct, "A"), "1");
}

TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndDeleteTreeTakesAll) {
  ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, "Software\\T\\A\\B", "v", "1"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(Hive::CurrentUser, "Software\\T\\A"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(Hive::CurrentUser, "Software\\T\\A\\B"), ERROR_SUCCESS);
  EXPECT_FALSE(sim::reg::KeyExists(Hive::CurrentUser, "Software\\T\\A\\B"));
  ASSERT_EQ(sim::reg::PutString(Hive::CurrentUser, "Software\\T\\A\\C", "v", "1"), ERROR_SUCCESS);
  HKEY open;
  ASSERT_EQ(RegOpenKeyEx(Hive::CurrentUser, "Software\\T\\A\\C", KEY_READ, open), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTree(Hive::CurrentUser, "software\\t"), ERROR_SUCCESS);
  EXPECT_FALSE(sim::reg::KeyExists(Hive::CurrentUser, "Software\\T"));
  std::string name;
  // A handle to a deleted key reports it.
  EXPECT_EQ(RegEnumValue(open, 0, name), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteTree(Hive::CurrentUser, "software\\t"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, WithoutAdministratorMachineHivesAreReadOnly) {
  ASSERT_EQ(sim::reg::PutString(Hive::LocalMachine, kProduct, "AppPath", "C:\\A\\"), ERROR_SUCCESS);
  sim::Sandbox::SetAdministrator(false);
  HKEY key;
  EXPECT_EQ(RegCreateKeyEx(Hive::LocalMachine, kProduct, 0x3F, key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyEx(Hive::ClassesRoot, "Quorvel.Connect", 0x3F, key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyEx(Hive::LocalMachine, kProduct, KEY_WRITE, key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTree(Hive::LocalMachine, kProduct), ERROR_ACCESS_DENIED);
  EXPECT_EQ(sim::reg::GetString(Hive::LocalMachine, kProduct, "AppPath"), "C:\\A\\");
  EXPECT_FALSE(sim::reg::KeyExists(Hive::ClassesRoot, "Quorvel.Connect"));
  // The user's own hive stays writable.
  EXPECT_EQ(sim::reg::PutString(Hive::CurrentUser, kProduct, "Startup", "3015"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, RegionalSettingsRoundTrip) {
  auto rs = platform::CurrentRegionalSettings();
  EXPECT_EQ(rs.sShortDate, "M/d/yyyy");
  EXPECT_EQ(rs.sDecimal, ".");
  EXPECT_EQ(rs.iCountry, 1);
  EXPECT_EQ(sim::reg::GetString(Hive::CurrentUser, "Control Panel\\International", "sTimeFormat"),
            "h:mm:ss tt");
  rs.sShortDate = "dd.MM.yyyy";
  rs.sDate = ".";
  rs.sDecimal = ",";
  rs.sThousand = ".";
  rs.iCountry = 49;
  rs.LocaleName = "de-DE";
  sim::SetRegionalSettings(rs);
  auto back = platform::CurrentRegionalSettings();
  EXPECT_EQ(back.sShortDate, "dd.MM.yyyy");
  EXPECT_EQ(back.sDecimal, ",");
  EXPECT_EQ(back.iCountry, 49);
  EXPECT_EQ(back.LocaleName, "de-DE");
  // Read afresh on each call: a change in the registry shows at once.
  sim::reg::PutString(Hive::CurrentUser, "Control Panel\\International", "sTime", ".");
  EXPECT_EQ(platform::CurrentRegionalSettings().sTime, ".");
}

}  // namespace
