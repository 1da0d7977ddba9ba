// The statements the writers compose from a definition, blanks exactly as composed.
#include <gtest/gtest.h>

#include "addin/reports/modReportsInternal.h"
#include "common/modGlobals.h"
#include "tests/reports/ReportsFixture.h"

namespace reportstest {
namespace {

namespace detail = modReports::detail;

// Reads definitions from the copied reports.mdb through the add-in's own readers, so each test
// checks the SQL built from real rows.
class StatementsTest : public ReportsTest {
 protected:
  // Fields are read before the detail order, on one connection that is closed before the query
  // object returns.
  detail::PlainQuery Plain(int32_t id, bool summary = false) {
    auto conn = detail::OpenConnection(modGlobals::ReportsConnection);
    detail::PlainQuery q;
    detail::ReadPlainFields(q, conn, id, summary);
    detail::ReadPlainDetailOrder(q, conn, id);
    conn->Close();
    return q;
  }
};

TEST_F(StatementsTest, ThePlainExample) {
  // 1 entry_date (group level 1, ascending), 2 project_name (ascending), 3 duration (Sum).
  const int32_t id = AddDefinition("Days", 0, 5, -1,
                                   {"entry_date:0:1:1:1:1:0:0", "project_name:0:2:0:0:1:0:0", "duration:0:3:0:0:0:0:1"});
  auto q = Plain(id);
  EXPECT_EQ(detail::PlainTopSql(q, ""),
            "SELECT  expenses.entry_date AS F1, Max(' ') AS F2, Sum(expenses.duration) AS F3 FROM expenses  "
            "GROUP BY  expenses.entry_date ORDER BY expenses.entry_date ");
  // Stands in for the value the top query returns, so the group query can be built; a date is
  // matched between # marks.
  q.levels[1].groupValue = "5/3/2010";
  EXPECT_EQ(detail::GroupSql(q, 2, ""),
            "SELECT  ' ' AS F1, expenses.project_name AS F2, expenses.duration AS F3 FROM expenses  "
            "WHERE ( ((entry_date)=#5/3/2010#)) ORDER BY  expenses.project_name");
  // The total row aggregates the totalled field and puts Max(' ') in every other column.
  EXPECT_EQ(detail::PlainTotalSql(q, ""),
            "SELECT   Max(' ') AS F1, Max(' ') AS F2, Sum(expenses.duration) AS F3 FROM expenses ");
  EXPECT_EQ(q.groupLevels, 1);
  EXPECT_EQ(q.detailFlag, 1);
  EXPECT_TRUE(q.totals);
  // Summary only: no detail level.
  EXPECT_EQ(Plain(id, true).detailFlag, 0);
}

TEST_F(StatementsTest, GroupRowsAreRestrictedToTheirOuterGroups) {
  const int32_t id = AddDefinition("Two levels", 0, 5, -1,
                                   {"project_name:0:1:1:1:1:0:0", "activity_name:0:2:1:2:2:0:0",
                                    "purpose:0:3:0:0:0:0:2", "Amount:0:4:2:0:0:0:0"});
  auto q = Plain(id);
  q.levels[1].groupValue = "Office";
  q.levels[2].groupValue = "General";
  // Level 3 is the detail level: each outer group's value becomes an equality test in the WHERE.
  EXPECT_EQ(detail::GroupSql(q, 3, ""),
            "SELECT  ' ' AS F1, ' ' AS F2, expenses.purpose AS F3, expenses.Amount AS F4 FROM expenses  "
            "WHERE ( (project_name = \"Office\") AND  (activity_name = \"General\"))");
  // The filter argument is wrapped together with the outer groups, and only level 1 restricts
  // level 2.
  EXPECT_EQ(detail::GroupSql(q, 2, "(expenses.project_status = True)"),
            "SELECT  Max(' ') AS F1, expenses.activity_name AS F2, Count(expenses.purpose) AS F3, "
            "Sum(expenses.Amount) AS F4 FROM expenses  WHERE ((expenses.project_status = True) AND  "
            "(project_name = \"Office\")) GROUP BY  expenses.activity_name ORDER BY expenses.activity_name DESC");
  // An empty group value matches both "" and Null, and embedded double quotes are doubled.
  q.levels[1].groupValue = "";
  q.levels[2].groupValue = "Say \"x\"";
  EXPECT_EQ([&] { auto s = detail::GroupSql(q, 3, ""); return s.substr(s.find("WHERE")); }(),
            "WHERE ( ((project_name = \"\" ) OR ( (project_name IS NULL ))) AND  (activity_name = \"Say \"\"x\"\"\"))");
}

TEST_F(StatementsTest, TheCrossExample) {
  // Type 1 is cross: location 1 becomes the PIVOT column and location 2 the TRANSFORM value.
  const int32_t id = AddDefinition("Cross", 1, 5, -1,
                                   {"project_name:0:1:1:0:1:0:0", "activity_name:0:2:0:0:0:0:0",
                                    "employee_name:1:0:0:0:0:0:0", "duration:2:0:0:0:0:0:3"});
  auto conn = detail::OpenConnection(modGlobals::ReportsConnection);
  EXPECT_EQ(detail::CrossStatement(conn, id),
            "TRANSFORM Sum(Expenses.duration) AS [FSum]  SELECT  expenses.project_name AS F1, expenses.activity_name "
            "AS F2 FROM expenses  GROUP BY  expenses.project_name, expenses.activity_name ORDER BY  "
            "expenses.project_name PIVOT expenses.employee_name");
  // The value "Amount" leaves out rows without an amount; sort keys ascending before descending.
  const int32_t amount = AddDefinition("Cross amount", 1, 5, -1,
                                       {"project_name:0:1:1:0:2:0:0", "activity_name:0:2:0:0:1:0:0",
                                        "customer:0:3:2:0:0:0:0", "employee_name:1:0:0:0:1:0:0", "Amount:2:0:0:0:0:0:1"});
  // The expected ORDER BY puts ascending keys before the descending one, and the Amount value adds
  // a "> 0" filter.
  EXPECT_EQ(detail::CrossStatement(conn, amount),
            "TRANSFORM Sum(Expenses.Amount) AS [FSum]  SELECT  expenses.project_name AS F1, expenses.activity_name "
            "AS F2, Sum(expenses.customer) AS F3 FROM expenses  WHERE (((expenses.Amount) > 0)) GROUP BY  "
            "expenses.project_name, expenses.activity_name ORDER BY  expenses.activity_name, expenses.employee_name, "
            "expenses.project_name DESC PIVOT expenses.employee_name");
  conn->Close();
}

}  // namespace
}  // namespace reportstest
