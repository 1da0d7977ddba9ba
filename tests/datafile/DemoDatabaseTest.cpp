// The shipped demo database: what the import needs of it, and that it loads without a failure.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/modTools.h"
#include "platform/Windows.h"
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

// A store that cannot take the demo data (a data file marked read-only) ends the load at once:
// one message with the reason, its cause logged once, not once per item.
TEST_F(DemoDatabaseTest, AStoreThatCannotTakeItIsSaidInOneMessageAndLoggedOnce) {
  ns->RemoveStore(ns->Folders()->Item("Quorvel"));
  ASSERT_TRUE(platform::win::SetFileAttributes(folderstest::kStorePath, platform::win::FILE_ATTRIBUTE_READONLY));
  ns->AddStore(folderstest::kStorePath);
  const size_t before = transcript().size();
  EXPECT_FALSE(modTools::LoadDataFromFile(true, "sample_db.txt"));
  std::vector<std::string> messages;
  for (size_t i = before; i < transcript().size(); ++i)
    if (transcript()[i].rfind("msgbox", 0) == 0) messages.push_back(transcript()[i]);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("msgbox \"Quorvel\" \"The demo database could not be loaded: ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("[OK Exclamation]"), std::string::npos) << messages[0];
  EXPECT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(CountItems("\\Quorvel\\Projects"), 0);
  EXPECT_EQ(CountItems("\\Quorvel\\Projects\\Project Types"), 0);
}

}  // namespace
