// The shipped demo database: what the import needs of it, and that it loads without a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/modTools.h"
#include "common/modRegistry.h"
#include "platform/Windows.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/datafile/DataFileFixture.h"

namespace {

using datafiletest::DataFileTest;

class DemoDatabaseTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    text_ = slurp(folderstest::SourcePath("resources/data/sample_db.txt"));
    WriteDataFile("sample_db.txt", text_);
  }
  std::string text_;
  // The lines of the transcript's message boxes since `from`.
  std::vector<std::string> MessagesSince(size_t from) const {
    std::vector<std::string> messages;
    for (size_t i = from; i < transcript().size(); ++i)
      if (transcript()[i].rfind("msgbox", 0) == 0) messages.push_back(transcript()[i]);
    return messages;
  }
};

TEST_F(DemoDatabaseTest, ItsRecordsAreWhatTheImportNeeds) {
  const auto lines = DataFileLines("sample_db.txt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().substr(0, 12), "ProjectType;");
  std::map<std::string, std::set<std::string>> ids;  // keyword -> ids of field 1
  std::map<std::string, int> counts;
  for (const auto& line : lines) {
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    auto f = DataFile::SplitFields(line);
    ASSERT_EQ(f.size(), 26u) << line;
    ASSERT_NE(DataFile::FindLayout(f[0]), nullptr) << line;
    ++counts[f[0]];
    ids[f[0]].insert(f[1]);
    // Regional numbers are whole numbers; days make sense in every month.
    auto whole = [&](int i) { EXPECT_EQ(f[i].find_first_not_of("0123456789"), std::string::npos) << line; };
    auto day = [&](int i) { EXPECT_TRUE(std::stoi(f[i]) >= 1 && std::stoi(f[i]) <= 28) << line; };
    if (f[0] == "Project") {
      whole(13), whole(14), day(16), day(19), day(22);
    } else if (f[0] == "RateData") {
      whole(10), day(11);
    } else if (f[0] == "ExpenseTypeData") {
      day(11);
    } else if (f[0] == "Time") {
      whole(12), day(19);
    } else if (f[0] == "Expense") {
      day(21);
    }
  }
  // Every reference resolves to a record of the file.
  for (const auto& line : lines) {
    auto f = DataFile::SplitFields(line);
    auto refers = [&](int i, const char* keyword) {
      if (!f[i].empty() && f[i][0] != '<') {
        EXPECT_TRUE(ids[keyword].count(f[i])) << keyword << " " << f[i] << " in " << line;
      }
    };
    if (f[0] == "Project") refers(7, "Rate"), refers(10, "ProjectType");
    if (f[0] == "RateData") refers(2, "Rate"), refers(5, "Activity"), refers(8, "Employee");
    if (f[0] == "ExpenseTypeData") refers(2, "ExpenseType"), refers(5, "Project"), refers(8, "Employee");
    if (f[0] == "Time") refers(1, "Project"), refers(4, "Employee"), refers(6, "Activity"), refers(9, "Rate");
    if (f[0] == "Expense") refers(1, "Project"), refers(4, "Employee"), refers(6, "ExpenseType");
  }
  EXPECT_GE(counts["Project"], 3);
  EXPECT_GE(counts["Time"], 60);
  EXPECT_GE(counts["Expense"], 10);
  EXPECT_GE(counts["RateData"], 3);
  EXPECT_GE(counts["ExpenseTypeData"], 3);
}

TEST_F(DemoDatabaseTest, ItLoadsIntoThisMonthWithoutASingleFailure) {
  SetClock(2027, 2, 10);
  EXPECT_TRUE(modTools::LoadDataFromFile(true, "sample_db.txt"));
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
  EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 4);
  EXPECT_EQ(CountItems("\\Quorvel\\Projects\\Project Types"), 3);
  for (const auto& line : FullDump("\\Quorvel\\Time Entries"))
    EXPECT_NE(line.find("start=2/"), std::string::npos) << line;
  // Loading it twice doubles everything but the project types.
  EXPECT_TRUE(modTools::LoadDataFromFile(true, "sample_db.txt"));
  EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 8);
  EXPECT_EQ(CountItems("\\Quorvel\\Projects\\Project Types"), 3);
}

// A store that cannot take the data (a data file marked read-only) ends the import at its first
// refused write, whichever write that is (the deletion of the project types it holds, a project
// type's save, a time entry's property added to its folder): its cause logged once, not once per
// item, and the import is a failure. The demo load says so in one message with the reason; the
// upgrade, the other caller, says it itself.
TEST_F(DemoDatabaseTest, AStoreThatCannotTakeItIsSaidInOneMessageAndLoggedOnce) {
  const auto lines = DataFileLines("sample_db.txt");
  std::string timeFirst;
  for (const auto& line : lines)
    if (line.rfind("Time;", 0) == 0) timeFirst += line + "\r\n";
  const struct {
    const char* what;
    std::string file;
    int projectTypes;  // that the store holds
  } cases[] = {{"the demo database", text_, 0}, {"time entries first", timeFirst, 0}, {"project types held", text_, 2}};
  for (const bool demo : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (demo ? " (demo)" : " (upgrade)"));
      const std::string store = std::string("C:\\Users\\user\\Documents\\") + c.what + (demo ? "" : " 2") + ".pst";
      ReplaceStore(store);
      for (int i = 0; i < c.projectTypes; ++i) AddItem("\\Quorvel\\Projects\\Project Types", "IPM.Activity.ProjectType");
      ns->RemoveStore(ns->Folders()->Item("Quorvel"));
      ASSERT_TRUE(platform::win::SetFileAttributes(store, platform::win::FILE_ATTRIBUTE_READONLY));
      ns->AddStore(store);
      WriteDataFile("sample_db.txt", c.file);
      const size_t before = transcript().size(), logged = LogLines().size();
      EXPECT_FALSE(modTools::LoadDataFromFile(demo, "sample_db.txt"));
      const auto messages = MessagesSince(before);
      if (demo) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("msgbox \"Quorvel\" \"The demo database could not be loaded: ", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find("[OK Exclamation]"), std::string::npos) << messages[0];
      } else {
        EXPECT_TRUE(messages.empty());
      }
      // (The upgrade's emptying of the project types logs each refused deletion, as the
      // clearing of a folder does, then ends.)
      EXPECT_EQ(LogLines().size(), logged + (demo ? 1 : std::max(1, c.projectTypes)));
      EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 0);
      EXPECT_EQ(CountItems("\\Quorvel\\Projects\\Project Types"), c.projectTypes);
      EXPECT_EQ(CountItems("\\Quorvel\\Time Entries"), 0);
    }
  }
}

// A failure that is not the store refusing its writes (a line without a keyword, a folder
// setting that names no folder, bytes that are no text) is logged, and the load goes on with
// the rest of the file, as every import does.
TEST_F(DemoDatabaseTest, AFailureOtherThanTheStoresRefusalIsLoggedAndTheLoadGoesOn) {
  const auto lines = DataFileLines("sample_db.txt");
  int times = 0, expenses = 0, rates = 0, rateData = 0;
  for (const auto& line : lines) {
    times += line.rfind("Time;", 0) == 0;
    expenses += line.rfind("Expense;", 0) == 0;
    rates += line.rfind("Rate;", 0) == 0;
    rateData += line.rfind("RateData;", 0) == 0;
  }
  // The file with a line inserted before the second, or the second given bytes in its id.
  const auto file = [&](const std::string& inserted, const std::string& inId) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      if (i == 1) {
        text += inserted;
        line.insert(line.find(';') + 1, inId);
      }
      text += line + "\r\n";
    }
    return text;
  };
  const struct {
    const char* what;
    std::string file;
    const char* ratesPath;  // "" for the default
    int rates;              // rates and rate data rows loaded
  } cases[] = {
      {"a line of separators", file(std::string(100000, ';') + "\r\n", ""), "", rates + rateData},
      {"a rates folder that does not exist", text_, "\\Quorvel\\No Such Folder", rateData},
      {"bytes that are no text", file("", "\xFF\xFE"), "", rates + rateData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReplaceStore(std::string("C:\\Users\\user\\Documents\\") + c.what + ".pst");
    commontest::SetRegString(platform::win::Hive::CurrentUser, modRegistry::ProductKey, "Path_Rates", c.ratesPath);
    WriteDataFile("sample_db.txt", c.file);
    const size_t before = transcript().size(), logged = LogLines().size();
    EXPECT_TRUE(modTools::LoadDataFromFile(true, "sample_db.txt"));
    EXPECT_EQ(MessagesSince(before), std::vector<std::string>{});
    EXPECT_GT(LogLines().size(), logged);
    EXPECT_EQ(CountItems("\\Quorvel\\Time Entries"), times);
    EXPECT_EQ(CountItems("\\Quorvel\\Expenses"), expenses);
    EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 4);
    EXPECT_EQ(CountItems("\\Quorvel\\Rates"), c.rates);
  }
}

}  // namespace
