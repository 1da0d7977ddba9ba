// A machine whose Outlook has the data store open (FoldersTest), with helpers for database text
// files in the all-users folder, for items made through the object model and for the store's
// contents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Outlook.h"
#include "platform/Variant.h"
#include "tests/common_folders/FoldersFixture.h"

namespace datafiletest {

namespace ol = platform::outlook;

// Where the database text files lie.
inline constexpr const char* kDataFolder = "C:\\ProgramData\\Nordavex\\Quorvel";

class DataFileTest : public folderstest::FoldersTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes / reads a database text file by its bare name.
  void WriteDataFile(const std::string& name, const std::string& bytes);
  std::string ReadDataFile(const std::string& name) const;
  // The CR LF lines of a database text file.
  std::vector<std::string> DataFileLines(const std::string& name) const;

  // A saved item made in the folder of that path with the given message class.
  std::shared_ptr<ol::Item> AddItem(const std::string& folderPath, const std::string& messageClass);
  // Sets a user property the item has (the form's) or adds it with the given type.
  static void SetProp(ol::Item& item, const std::string& name, const platform::Variant& value,
                      ol::OlUserPropertyType type = ol::olText);
  // The folder's items, one line each (DumpFolder).
  static std::vector<std::string> Dump(const std::string& folderPath);
  // The same with the standard fields the database text file carries (BillingInformation,
  // Mileage, FullName, a project's client, and a time entry's Start, Duration and Type).
  static std::vector<std::string> FullDump(const std::string& folderPath);
  static int32_t CountItems(const std::string& folderPath);
  // Takes the data store out of the profile and opens a new empty one in its place.
  void ReplaceStore(const std::string& storePath);
  // Fixes the sandbox clock at a local date and time.
  static void SetClock(int year, int month, int day, int hour = 9, int minute = 0);
};

}  // namespace datafiletest
