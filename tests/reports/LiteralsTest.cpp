// The literal forms of the scratch table's statements, the check of field names, the path
// splitter and the template a definition leads to.
#include <gtest/gtest.h>

#include "addin/reports/modReports.h"
#include "platform/Regional.h"
#include "sim/windows/Sandbox.h"
#include "tests/reports/ReportsFixture.h"

namespace reportstest {
namespace {

TEST_F(ReportsTest, NumbersAreWrittenWithAPointWhateverTheRegion) {
  const std::pair<double, const char*> cases[] = {
      {7, "7.00"}, {1234.567, "1234.57"}, {0.004, "0.00"}, {1234.5, "1234.50"}, {0, "0.00"}, {-2.5, "-2.50"}};
  platform::RegionalSettings german;
  german.sDecimal = ",";
  german.sThousand = ".";
  for (const auto& rs : {platform::RegionalSettings{}, german}) {
    sim::SetRegionalSettings(rs);
    for (const auto& [value, text] : cases) EXPECT_EQ(modReports::GetSQLDbl(value), text) << value << rs.sDecimal;
  }
}

TEST_F(ReportsTest, PurposesAndNotesNeverEndTheirLiteral) {
  const std::string long200(200, 'x');
  EXPECT_EQ(modReports::GetSQLPurpose(long200), std::string(150, 'x'));
  EXPECT_EQ(modReports::GetSQLPurpose("say \"hi\""), "say 'hi'");
  EXPECT_EQ(modReports::GetSQLNote("one\r\ntwo\tthree\r\n\"four\""), "one two three 'four'");
  EXPECT_EQ(modReports::Quote("a\"b"), "\"a\"b\"");
  EXPECT_EQ(modReports::SqlText("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(modReports::SqlApostrophe("O'Neil"), "'O''Neil'");
}

TEST_F(ReportsTest, OnlyTheScratchTablesColumnsAreFieldNames) {
  for (const char* name : {"entry_date", "Amount", "PURPOSE", "request_reimbursement_indicator"})
    EXPECT_TRUE(modReports::IsScratchColumn(name)) << name;
  for (const char* name : {"", "expenses", "entry_date; DROP TABLE reports", "1) OR (1=1", "report_id"})
    EXPECT_FALSE(modReports::IsScratchColumn(name)) << name;
  EXPECT_THROW(modReports::ScratchColumn("bogus"), platform::ComError);
}

TEST_F(ReportsTest, PathFileSplitsAtTheLastBackslash) {
  struct Case {
    const char* path;
    const char* folder;
    const char* file;
  } cases[] = {
      {"C:\\t\\blank.xlt", "C:\\t\\", "blank.xlt"},
      {"blank.xlt", "keep", "keep"},  // no backslash: the outputs stay as passed
      {"C:\\t\\", "C:\\t\\", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string folder = "keep", file = "keep";
    modReports::PathFile(c.path, folder, file);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
  }
}

TEST_F(ReportsTest, TemplatesAreBareNamesOrExistingTemplateFiles) {
  const std::string folder = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\reports\\templates\\";
  EXPECT_EQ(modReports::TemplatePath("blank.xlt"), folder + "blank.xlt");
  EXPECT_EQ(modReports::TemplatePath(folder + "blank.xlt"), folder + "blank.xlt");
  EXPECT_EQ(Logged("modReports.TemplatePath"), 0);
  // A path outside the templates that is no template file, a missing file, a name that climbs
  // out of the folder: "blank.xlt", with a logged error each.
  for (const char* bad : {"C:\\Windows\\win.ini", "C:\\missing\\report.xlt", "..\\..\\x.xlt", "a/b.xlt"})
    EXPECT_EQ(modReports::TemplatePath(bad), folder + "blank.xlt") << bad;
  EXPECT_EQ(Logged("modReports.TemplatePath"), 4);
}

}  // namespace
}  // namespace reportstest
