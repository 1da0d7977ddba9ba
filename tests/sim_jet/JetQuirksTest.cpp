// The Jet behaviours the system relies on, one test per quirk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>

#include <algorithm>

#include "platform/OleDate.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_jet/JetTestSupport.h"

namespace {

using namespace jettest;
using platform::Variant;

class JetQuirks : public JetTest {
 protected:
  void SetUp() override {
    JetTest::SetUp();
    Exec("CREATE TABLE t (id COUNTER PRIMARY KEY, name TEXT(50), d DATETIME, b BIT, n LONG, "
         "x DOUBLE, memo MEMO, s SHORT, c CURRENCY, bt BYTE)");
  }
  void Reopen() {
    cn->Close();
    cn->Open(kConnection);
  }
  // Each statement gives one row whose value is a Currency of these ten-thousandths.
  template <size_t N>
  void ExpectCurrencies(const std::pair<const char*, int64_t> (&cases)[N]) {
    for (const auto& [sql, scaled] : cases) {
      SCOPED_TRACE(sql);
      const auto rows = Rows(sql);
      ASSERT_EQ(rows.size(), 1u);
      ASSERT_EQ(rows[0][0].Type(), platform::VarType::Currency);
      EXPECT_EQ(rows[0][0].CCur().scaled, scaled);
    }
  }
};

// A double-quoted text is a string literal in Jet SQL, never a name: a value equal to a
// column's name compares as text. A quote inside is doubled, for "..." and '...' alike.
TEST_F(JetQuirks, DoubleQuotesMakeTexts) {
  Exec("INSERT INTO t (name) VALUES (\"name\")");
  Exec("INSERT INTO t (name) VALUES (\"say \"\"hi\"\"\")");
  Exec("INSERT INTO t (name) VALUES ('it''s')");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name = \"name\""), "name");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name = \"say \"\"hi\"\"\""), "say \"hi\"");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name = 'it''s'"), "it's");
  EXPECT_EQ(Text("SELECT \"name\" AS v FROM t WHERE id = 1"), "name");
}

// #...# date literals are month/day/year whatever the regional settings; a quoted date or
// time text stored into (or compared with) a date/time column is read in the regional format.
TEST_F(JetQuirks, DatesLiteralAndRegional) {
  platform::RegionalSettings de;
  de.sShortDate = "dd.MM.yyyy";
  de.sDate = ".";
  de.sTimeFormat = "HH:mm:ss";
  de.sShortTime = "HH:mm";
  sim::SetRegionalSettings(de);
  Reopen();
  Exec("INSERT INTO t (name, d) VALUES ('lit', #5/3/2010#)");
  Exec("INSERT INTO t (name, d) SELECT 'text' AS a, \"04.05.2010\" AS b");
  Exec("INSERT INTO t (name, d) SELECT 'time' AS a, \"13:30\" AS b");
  const double may3 = platform::ole::DateSerial(2010, 5, 3);
  auto rows = Rows("SELECT d FROM t ORDER BY id");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0].CDate(), may3);
  EXPECT_EQ(rows[1][0].CDate(), may3 + 1);
  EXPECT_DOUBLE_EQ(rows[2][0].CDate(), 13.5 / 24);  // a time alone lies on day 0
  EXPECT_EQ(Text("SELECT name FROM t WHERE d = \"03.05.2010\""), "lit");
  EXPECT_EQ(Text("SELECT name FROM t WHERE ((d)=#5/4/2010#)"), "text");
  EXPECT_EQ(Text("SELECT name FROM t WHERE d > #1/1/2010 12:00:00 PM#"), "lit;text");
}

// Dates are kept as OLE date numbers and come back as Dates (type 7); a span of 90 minutes
// written as the general date text "1:30:00 AM" and one of 1500 minutes as
// "12/31/1899 1:00:00 AM" keep their day counts.
TEST_F(JetQuirks, SpansAsDates) {
  Exec("INSERT INTO t (d) SELECT \"1:30:00 AM\" AS a");
  Exec("INSERT INTO t (d) SELECT \"12/31/1899 1:00:00 AM\" AS a");
  auto rows = Rows("SELECT d, Sum(d) AS total FROM t GROUP BY d");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].Type(), platform::VarType::Date);
  EXPECT_DOUBLE_EQ(rows[0][0].CDate(), 90.0 / 1440);
  EXPECT_DOUBLE_EQ(rows[1][0].CDate(), 1500.0 / 1440);
  EXPECT_DOUBLE_EQ(rows[1][1].CDbl(), 1500.0 / 1440);
}

// True and False are -1 and 0; Yes/No fields answer Booleans and are never Null (a row that
// does not name one holds False).
TEST_F(JetQuirks, YesNoValues) {
  Exec("INSERT INTO t (name, b) SELECT 'yes' AS a, True AS b");
  Exec("INSERT INTO t (name) VALUES ('unset')");
  EXPECT_EQ(Text("SELECT name, b FROM t ORDER BY id"), "yes|True;unset|False");
  EXPECT_EQ(Text("SELECT name FROM t WHERE b = -1"), "yes");
  EXPECT_EQ(Text("SELECT name FROM t WHERE b = False"), "unset");
  EXPECT_EQ(Text("SELECT Count(*) FROM t WHERE b IS NULL"), "0");
  EXPECT_EQ(Text("SELECT True AS v, (1 < 2) AS w FROM t WHERE id = 1"), "True|True");
  EXPECT_EQ(Text("SELECT Sum(b) FROM t"), "-1");
}

// Names of tables and columns, text comparison, GROUP BY and ORDER BY ignore case, also for
// accented and Cyrillic letters; GROUP BY hands its groups out in order.
TEST_F(JetQuirks, CaseIsIgnored) {
  for (const char* n : {"Office", "office", "OFFICE", "Äpfel", "äpfel", "Борис", "борис", "Zulu", "alpha"})
    Exec(std::string("INSERT INTO t (name, n) VALUES ('") + n + "', 1)");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM T WHERE NAME = 'oFFice'"), "3");
  EXPECT_EQ(Text("SELECT [T].[Name] FROM [t] WHERE name = 'ÄPFEL' ORDER BY ID"), "Äpfel;äpfel");
  EXPECT_EQ(Text("SELECT Count(*) FROM t WHERE name < 'b'"), "3");
  EXPECT_EQ(Text("SELECT Count(*) AS k, Sum(n) AS m FROM t GROUP BY name"), "1|1;2|2;3|3;1|1;2|2");
  auto rows = Rows("SELECT name FROM t GROUP BY name");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0][0].CStr(), "alpha");
  EXPECT_EQ(Text("SELECT name FROM t WHERE n = 1 AND name LIKE 'z%' ORDER BY name DESC"), "Zulu");
}

// Through ADO, LIKE takes % and _ (ANSI-92 mode); * is an ordinary character there.
TEST_F(JetQuirks, LikeUsesAnsi92Wildcards) {
  Exec("INSERT INTO t (name) VALUES ('Project A')");
  Exec("INSERT INTO t (name) VALUES ('Pro*')");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name LIKE 'proj%' "), "Project A");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name LIKE 'Pro*'"), "Pro*");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name LIKE 'project _'"), "Project A");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name NOT LIKE '%a'"), "Pro*");
}

// Field.Type answers the ADO type of each column's Jet type, and of expressions as Jet types
// them: Count is a Long, Sum and Avg of numbers are Doubles, Sum of Currency stays Currency,
// Max and Min keep their argument's type, a text constant is a text.
TEST_F(JetQuirks, FieldTypes) {
  Exec("INSERT INTO t (name, d, b, n, x, memo, s, c, bt) VALUES ('a', #1/2/2010#, True, 5, 1.5, 'm', 3, 2.5, 7)");
  EXPECT_EQ(Types("SELECT id, name, d, b, n, x, memo, s, c, bt FROM t"),
            (std::vector<int32_t>{3, 202, 7, 11, 3, 5, 203, 2, 6, 17}));
  EXPECT_EQ(Types("SELECT Count(*) AS a, Count(name) AS b, Sum(n) AS c, Avg(n) AS d, Sum(c) AS e, "
                  "Max(d) AS f, Min(name) AS g, Max(' ') AS h, ' ' AS i, Sum(d) AS j FROM t"),
            (std::vector<int32_t>{3, 3, 5, 5, 6, 7, 202, 202, 202, 5}));
  auto row = Rows("SELECT s, c, bt, memo FROM t")[0];
  EXPECT_EQ(row[0].Type(), platform::VarType::Integer);
  EXPECT_EQ(row[1].Type(), platform::VarType::Currency);
  EXPECT_EQ(row[2].Type(), platform::VarType::Byte);
  EXPECT_EQ(row[3].CStr(), "m");
}

// Columns without a name of their own are called Expr1000, Expr1001, ...; a column keeps
// its name as the table defines it.
TEST_F(JetQuirks, ColumnNames) {
  Exec("INSERT INTO t (name, n) VALUES ('a', 1)");
  EXPECT_EQ(Names("SELECT NAME, n + 1, Count(*) AS k, Sum(n) FROM t GROUP BY NAME, n"),
            (std::vector<std::string>{"name", "Expr1000", "k", "Expr1001"}));
}

// The aggregates: Sum, Count, Max, Min, Avg over groups; Null values take no part, Sum of no
// values is Null.
TEST_F(JetQuirks, Aggregates) {
  Exec("INSERT INTO t (name, n, x) VALUES ('a', 1, 2)");
  Exec("INSERT INTO t (name, n, x) VALUES ('a', 3, Null)");
  Exec("INSERT INTO t (name, n) VALUES ('b', 10)");
  EXPECT_EQ(Text("SELECT name, Sum(n), Count(x), Max(n), Min(n), Avg(n), Sum(x) FROM t GROUP BY name"),
            "a|4|1|3|1|2|2;b|10|0|10|10|10|<null>");
  EXPECT_EQ(Text("SELECT First(n), Last(n) FROM t"), "1|10");
}

// INSERT INTO ... SELECT without FROM stores one row; values go to the columns by position,
// whatever their aliases say; a text becomes the column's type.
TEST_F(JetQuirks, InsertSelectWithoutFrom) {
  Exec("INSERT INTO t ( name, n, x, d ) SELECT \"A\" AS x, \"12\" AS name, 2.50 AS d, \"5/3/2010\" AS n;");
  EXPECT_EQ(Text("SELECT name, n, x, d FROM t"), "A|12|2.5|5/3/2010");
  Exec("INSERT INTO t (name) SELECT name & '2' AS v FROM t WHERE id = 1");
  EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "A;A2");
}

// UPDATE ... SET x = x - 1, DELETE t.* FROM t, DELETE * FROM t WHERE ..., and the delete
// through a join that removes rows of the starred table only.
TEST_F(JetQuirks, UpdateAndDeleteForms) {
  Exec("CREATE TABLE f (field_id COUNTER PRIMARY KEY, report_id LONG)");
  Exec("CREATE TABLE c (field_id LONG, v TEXT(10))");
  for (int r : {1, 1, 2}) Exec("INSERT INTO f (report_id) VALUES (" + std::to_string(r) + ")");
  for (int fld : {1, 2, 3}) Exec("INSERT INTO c (field_id, v) VALUES (" + std::to_string(fld) + ", 'x')");
  Exec("DELETE c.*, f.report_id FROM c  INNER JOIN f ON c.field_id = f.field_id  WHERE (report_id = 1);");
  EXPECT_EQ(Text("SELECT field_id FROM c"), "3");
  EXPECT_EQ(Text("SELECT Count(*) FROM f"), "3");
  Exec("UPDATE f SET report_id = report_id - 1 WHERE (report_id > 1)");
  EXPECT_EQ(Text("SELECT report_id FROM f ORDER BY field_id"), "1;1;1");
  Exec("DELETE * From f WHERE (field_id = 2)");
  EXPECT_EQ(Text("SELECT field_id FROM f"), "1;3");
  Exec("DELETE f.* FROM f");
  Exec("DELETE FROM c");
  EXPECT_EQ(Text("SELECT Count(*) FROM f"), "0");
  EXPECT_EQ(Text("SELECT Count(*) FROM c"), "0");
}

// TRANSFORM ... PIVOT: the row headings, then one column per distinct pivot value in
// ascending order (case ignored), named by the value; a Null value makes the column "<>";
// a combination without rows is Null.
TEST_F(JetQuirks, CrosstabColumns) {
  auto add = [&](const char* name, const char* who, double x) {
    Exec(std::string("INSERT INTO t (name, memo, x) VALUES ('") + name + "', " + who + ", " +
         std::to_string(x) + ")");
  };
  add("P1", "'bob'", 1);
  add("P1", "'Bob'", 2);
  add("P1", "'alice'", 4);
  add("P2", "Null", 8);
  add("P2", "'Carl'", 16);
  EXPECT_EQ(Names("TRANSFORM Sum(t.x) AS [FSum] SELECT t.name AS F1 FROM t GROUP BY t.name PIVOT t.memo"),
            (std::vector<std::string>{"F1", "<>", "alice", "bob", "Carl"}));
  EXPECT_EQ(Text("TRANSFORM Sum(t.x) AS [FSum] SELECT t.name AS F1 FROM t GROUP BY t.name PIVOT t.memo"),
            "P1|<null>|4|3|<null>;P2|8|<null>|<null>|16");
  EXPECT_EQ(Types("TRANSFORM Sum(x) SELECT name FROM t GROUP BY name PIVOT memo")[1], ado::adDouble);
  // Numbers and dates as pivot values are named by their text.
  EXPECT_EQ(Names("TRANSFORM Count(*) SELECT name FROM t GROUP BY name PIVOT x"),
            (std::vector<std::string>{"name", "1", "2", "4", "8", "16"}));
  // No rows: the row headings alone.
  EXPECT_EQ(Names("TRANSFORM Sum(x) SELECT name FROM t WHERE x > 100 GROUP BY name PIVOT memo"),
            (std::vector<std::string>{"name"}));
  // A row heading that cannot be summed up from its parts (Avg) takes the same result.
  EXPECT_EQ(Text("TRANSFORM Sum(x) SELECT name, Avg(x) AS av, Max(memo) AS mx FROM t GROUP BY name PIVOT memo"),
            "P1|2.33333333333333|bob|<null>|4|3|<null>;P2|12|Carl|8|<null>|<null>|16");
  EXPECT_EQ(Text("TRANSFORM Sum(x) SELECT name, Sum(x) AS sm, Max(memo) AS mx FROM t GROUP BY name PIVOT memo"),
            "P1|7|bob|<null>|4|3|<null>;P2|24|Carl|8|<null>|<null>|16");
  // Fixed column headings.
  EXPECT_EQ(Text("TRANSFORM Sum(x) SELECT name FROM t GROUP BY name ORDER BY name DESC PIVOT memo IN ('carl', 'nobody')"),
            "P2|16|<null>;P1|<null>|<null>");
  // Jet lets ORDER BY name the unconstrained PIVOT expression: it orders the value columns
  // (Null last when descending), while the other keys order the rows.
  for (const char* sql : {"TRANSFORM Sum(x) SELECT name FROM t GROUP BY name ORDER BY memo DESC, name DESC PIVOT memo",
                          "TRANSFORM Sum(x) SELECT name, Avg(x) AS av FROM t GROUP BY name ORDER BY memo DESC, name DESC PIVOT memo"}) {
    const auto names = Names(sql);
    EXPECT_EQ(names.front(), "name");
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"Carl", "bob", "alice", "<>"}));
    EXPECT_EQ(Text(sql).substr(0, 2), "P2");
  }
  EXPECT_EQ(Text("TRANSFORM Sum(x) SELECT name FROM t GROUP BY name ORDER BY memo PIVOT memo"),
            "P1|<null>|4|3|<null>;P2|8|<null>|<null>|16");
}

// Round keeps a value that has no digits left at the places asked for: a Double near its
// limit stays as it is and never becomes infinity.
TEST_F(JetQuirks, RoundNeverLeavesTheDoubleRange) {
  struct Case {
    const char* expr;
    const char* shown;
  } const cases[] = {
      {"Round(1E308, 2)", "1E+308"},        {"Round(-1E308, 1)", "-1E+308"},
      {"Round(1E300, 10)", "1E+300"},       {"Round(1.7976931348623157E+308, 15)", "1.79769313486232E+308"},
      {"Round(2.5, 0)", "2"},               {"Round(1.005, 2)", "1"},
      {"Round(123.456, 2)", "123.46"},      {"Round(-0.125, 2)", "-0.12"},
      {"IIf(Round(1E308, 2) > 1E308, 'grew', 'kept')", "kept"},
  };
  Exec("INSERT INTO t (n) VALUES (1)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(Text(std::string("SELECT ") + c.expr + " FROM t"), c.shown);
  }
}

// Currency is a 64-bit integer of ten-thousandths: whole amounts are exact across its range,
// in CCur, in a Currency column and in sums of Currency values; beyond it is Overflow.
TEST_F(JetQuirks, CurrencyIsExactScaledInteger) {
  Exec("INSERT INTO t (n, c) VALUES (1, 922337203685477)");
  Exec("INSERT INTO t (n, c) VALUES (2, -922337203685477)");
  const std::pair<const char*, int64_t> cases[] = {
      {"SELECT CCur(922337203685477) FROM t WHERE n = 1", 9223372036854770000},
      {"SELECT CCur(900000000000000) + CCur(1) FROM t WHERE n = 1", 9000000000000010000},
      {"SELECT CCur(-900000000000000) - CCur(1) FROM t WHERE n = 1", -9000000000000010000},
      {"SELECT CCur(2.5) FROM t WHERE n = 1", 25000},
      {"SELECT c FROM t WHERE n = 1", 9223372036854770000},
      {"SELECT c FROM t WHERE n = 2", -9223372036854770000},
      {"SELECT Sum(c) FROM t", 0},
  };
  ExpectCurrencies(cases);
  EXPECT_EQ(Text("SELECT c FROM t WHERE n = 1"), "922337203685477");
  EXPECT_EQ(ErrorOf("SELECT CCur(922337203685478) FROM t").Description(), "Overflow");
}

// Currency keeps its four decimals exactly across its whole range: in a column, from a text,
// in + and -, in * with a whole number or a Currency, in Sum, Avg, Min and Max, in
// comparisons, Int, Fix, Abs, Round and CStr. With a Double, + and - stay Currency and * gives
// a Double, as VB's orders of precision have it; leaving the range is Overflow.
TEST_F(JetQuirks, CurrencyKeepsFourDecimalsAcrossItsRange) {
  Exec("INSERT INTO t (n, c) VALUES (1, '900000000000000.0001')");
  Exec("INSERT INTO t (n, c) VALUES (2, '0.0002')");
  Exec("INSERT INTO t (n, c) VALUES (3, '-922337203685477.5808')");
  Exec("INSERT INTO t (n, c) VALUES (4, 900000000000000)");
  const std::pair<const char*, int64_t> cases[] = {
      {"SELECT c FROM t WHERE n = 1", 9000000000000000001},
      {"SELECT c FROM t WHERE n = 3", INT64_MIN},
      {"SELECT CCur('922337203685477.5807') FROM t WHERE n = 1", INT64_MAX},
      {"SELECT Sum(c) FROM t WHERE n < 3", 9000000000000000003},
      {"SELECT Avg(c) FROM t WHERE n < 3", 4500000000000000002},
      {"SELECT Max(c) FROM t", 9000000000000000001},
      {"SELECT Min(c) FROM t", INT64_MIN},
      {"SELECT c + CCur('0.0001') FROM t WHERE n = 1", 9000000000000000002},
      {"SELECT c - c FROM t WHERE n = 1", 0},
      {"SELECT -c FROM t WHERE n = 1", -9000000000000000001},
      {"SELECT c + 1 FROM t WHERE n = 1", 9000000000000010001},
      {"SELECT c * 3 FROM t WHERE n = 2", 6},
      {"SELECT c * 10000 FROM t WHERE n = 2", 20000},
      {"SELECT c * CCur('0.5') FROM t WHERE n = 1", 4500000000000000000},
      {"SELECT c + 0.5 FROM t WHERE n = 2", 5002},
      {"SELECT Abs(c) FROM t WHERE n = 1", 9000000000000000001},
      {"SELECT Int(-c) FROM t WHERE n = 1", -9000000000000010000},
      {"SELECT Fix(-c) FROM t WHERE n = 1", -9000000000000000000},
      {"SELECT Round(c, 3) FROM t WHERE n = 1", 9000000000000000000},
      {"SELECT Round(CCur('900000000000000.0051'), 2) FROM t WHERE n = 1", 9000000000000000100},
      {"SELECT IIf(n = 1, c, Null) FROM t WHERE n = 1", 9000000000000000001},
  };
  ExpectCurrencies(cases);
  EXPECT_EQ(Text("SELECT CStr(c) FROM t WHERE n = 1"), "900000000000000.0001");
  EXPECT_EQ(Text("SELECT Count(*) FROM t WHERE c > CCur('900000000000000')"), "1");
  EXPECT_EQ(Text("SELECT Count(*) FROM t WHERE c = CCur('900000000000000.0001')"), "1");
  EXPECT_EQ(Text("SELECT Count(*) FROM t WHERE c BETWEEN 0 AND 1"), "1");
  EXPECT_EQ(Text("SELECT Count(*) FROM t WHERE c IN (0, 2, CCur('0.0002'))"), "1");
  EXPECT_EQ(Text("SELECT Count(*) FROM t WHERE c > 0.0001"), "3");
  EXPECT_EQ(Text("SELECT n FROM t ORDER BY c DESC"), "1;4;2;3");
  EXPECT_EQ(Types("SELECT c * 0.5, c / c FROM t WHERE n = 2"), (std::vector<int32_t>{5, 5}));
  EXPECT_EQ(Text("SELECT c * 0.5 FROM t WHERE n = 2"), "0.0001");
  Exec("UPDATE t SET x = c WHERE n = 1");
  Exec("UPDATE t SET c = c + CCur('0.0001') WHERE n = 1");
  EXPECT_EQ(Rows("SELECT c FROM t WHERE n = 1")[0][0].CCur().scaled, 9000000000000000002);
  EXPECT_EQ(Text("SELECT x FROM t WHERE n = 1"), "900000000000000");
  for (const char* sql : {"SELECT c - CCur(1) FROM t WHERE n = 3",
                          "SELECT -c FROM t WHERE n = 3", "SELECT Abs(c) FROM t WHERE n = 3",
                          "SELECT c * 2 FROM t WHERE n = 1", "SELECT Sum(c) FROM t WHERE n IN (1, 4)",
                          "SELECT CCur('922337203685477.5807') + CCur('0.0001') FROM t WHERE n = 1",
                          "SELECT CCur('922337203685477.58075') FROM t WHERE n = 1"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(ErrorOf(sql).Description(), "Overflow");
  }
}

// A Currency from a subquery, a joined or derived table, a group or a crosstab meets a Double,
// a date, a Single or a Variant as the Double of its amount, and a whole number exactly: what
// such a query finds, groups, orders and stores is what the amounts give.
TEST_F(JetQuirks, CurrencyMeetsOtherTypesAsItsAmount) {
  Exec("INSERT INTO t (n, x, c, s, b) VALUES (1, 1.5, 1.5, 1, True)");
  Exec("INSERT INTO t (n, x, c, s, d) VALUES (2, 2.25, 2, 2, #1/1/1900#)");
  Exec("INSERT INTO t (n, x, c) VALUES (3, 1234.56, 1234.56)");
  Exec("INSERT INTO t (n, x, c) VALUES (4, 0.1, 0.3)");
  Exec("INSERT INTO t (n, x, c) VALUES (5, 2, 0.1)");
  const std::pair<const char*, const char*> cases[] = {
      // IN and NOT IN a subquery of Currency values, with every kind of probe.
      {"SELECT n FROM t WHERE x IN (SELECT c FROM t) ORDER BY n", "1;3;4;5"},
      {"SELECT n FROM t WHERE x NOT IN (SELECT c FROM t) ORDER BY n", "2"},
      {"SELECT n FROM t WHERE d IN (SELECT c FROM t) ORDER BY n", "2"},
      {"SELECT n FROM t WHERE CSng(x) IN (SELECT c FROM t) ORDER BY n", "1;5"},
      {"SELECT n FROM t WHERE IIf(n < 4, x, 'a') IN (SELECT c FROM t) ORDER BY n", "1;3"},
      {"SELECT n FROM t WHERE s IN (SELECT c FROM t) ORDER BY n", "2"},
      {"SELECT n FROM t WHERE b IN (SELECT -c FROM t) ORDER BY n", ""},
      {"SELECT n FROM t WHERE Null IN (SELECT c FROM t) ORDER BY n", ""},
      {"SELECT n FROM t WHERE x IN (SELECT Sum(c) FROM t GROUP BY n) ORDER BY n", "1;3;4;5"},
      {"SELECT n FROM t WHERE x IN (SELECT u.c FROM t AS u WHERE u.n = t.n) ORDER BY n", "1;3"},
      {"SELECT n FROM t WHERE x IN (SELECT DISTINCT c FROM t) ORDER BY n", "1;3;4;5"},
      {"SELECT n FROM t WHERE x IN (SELECT TOP 2 c FROM t ORDER BY c DESC) ORDER BY n", "3;5"},
      {"SELECT n FROM t WHERE x IN (SELECT c + 0.5 FROM t) ORDER BY n", "5"},
      {"SELECT n FROM t WHERE x IN (SELECT q.c FROM (SELECT c FROM t) AS q) ORDER BY n", "1;3;4;5"},
      {"SELECT n FROM t WHERE x IN (SELECT IIf(n = 1, c, x) FROM t) ORDER BY n", "1;2;3;4;5"},
      {"SELECT n FROM t WHERE c IN (SELECT x FROM t) ORDER BY n", "1;2;3;5"},
      {"SELECT n FROM t WHERE c IN (SELECT n FROM t) ORDER BY n", "2"},
      {"SELECT c FROM t GROUP BY c HAVING c IN (SELECT x FROM t)", "0.1;1.5;2;1234.56"},
      {"SELECT n FROM (SELECT n, c FROM t) AS q WHERE q.c IN (SELECT x FROM t) ORDER BY n", "1;2;3;5"},
      // Scalar subqueries and EXISTS.
      {"SELECT Count(*) FROM t WHERE 1.5 = (SELECT c FROM t WHERE n = 1)", "5"},
      {"SELECT (SELECT Sum(c) FROM t) + 0.5 FROM t WHERE n = 1", "1238.96"},
      {"SELECT (SELECT Max(c) FROM t) * 2.5 FROM t WHERE n = 1", "3086.4"},
      {"SELECT (SELECT Max(c) FROM t), (SELECT Min(c) FROM t) - x FROM t WHERE n = 1", "1234.56|-1.4"},
      {"SELECT n FROM t WHERE x = (SELECT Max(c) FROM t)", "3"},
      {"SELECT n FROM t WHERE x > (SELECT Min(c) FROM t) ORDER BY n", "1;2;3;5"},
      {"SELECT n FROM t WHERE EXISTS (SELECT * FROM t AS u WHERE u.c = t.x) ORDER BY n", "1;3;4;5"},
      // Joins, groups, DISTINCT and ORDER BY beside a Double.
      {"SELECT a.n, b.n FROM t AS a INNER JOIN t AS b ON a.c = b.x ORDER BY a.n", "1|1;2|5;3|3;5|4"},
      {"SELECT a.n, b.n FROM t AS a LEFT JOIN t AS b ON b.x = a.c ORDER BY a.n", "1|1;2|5;3|3;4|<null>;5|4"},
      {"SELECT c, x, Count(*) FROM t GROUP BY c, x", "0.1|2|1;0.3|0.1|1;1.5|1.5|1;2|2.25|1;1234.56|1234.56|1"},
      {"SELECT c + x, Count(*) FROM t GROUP BY c + x", "0.4|1;2.1|1;3|1;4.25|1;2469.12|1"},
      {"SELECT DISTINCT c, x FROM t ORDER BY c", "0.1|2;0.3|0.1;1.5|1.5;2|2.25;1234.56|1234.56"},
      {"SELECT DISTINCT IIf(n < 3, c, x) FROM t", "1.5;2;1234.56;0.1"},
      {"SELECT n FROM t ORDER BY IIf(n < 3, c, x), n", "4;1;2;5;3"},
      {"SELECT n FROM t ORDER BY c - x, n", "5;2;1;3;4"},
      {"SELECT TOP 2 n FROM t ORDER BY c DESC", "3;2"},
      {"SELECT q.v + x, q.v FROM (SELECT c AS v, x FROM t) AS q WHERE q.v = 1.5", "3|1.5"},
      // Crosstabs: a Currency as row heading, as column heading and as value.
      {"TRANSFORM Sum(x) SELECT c FROM t GROUP BY c PIVOT n",
       "0.1|<null>|<null>|<null>|<null>|2;0.3|<null>|<null>|<null>|0.1|<null>;1.5|1.5|<null>|<null>|<null>|<null>;"
       "2|<null>|2.25|<null>|<null>|<null>;1234.56|<null>|<null>|1234.56|<null>|<null>"},
      {"TRANSFORM Sum(c) SELECT n FROM t GROUP BY n PIVOT c IN (1.5, 2, 7)",
       "1|1.5|<null>|<null>;2|<null>|2|<null>;3|<null>|<null>|<null>;4|<null>|<null>|<null>;5|<null>|<null>|<null>"},
      {"TRANSFORM Sum(c) SELECT Avg(c) AS a FROM t GROUP BY n PIVOT c IN (1.5, 2)",
       "1.5|1.5|<null>;2|<null>|2;1234.56|<null>|<null>;0.3|<null>|<null>;0.1|<null>|<null>"},
      {"TRANSFORM Sum(c) SELECT Avg(c) AS a FROM t GROUP BY n PIVOT c",
       "1.5|<null>|<null>|1.5|<null>|<null>;2|<null>|<null>|<null>|2|<null>;1234.56|<null>|<null>|<null>|<null>|1234.56;"
       "0.3|<null>|0.3|<null>|<null>|<null>;0.1|0.1|<null>|<null>|<null>|<null>"},
      {"TRANSFORM Count(*) SELECT Sum(c) AS total, Max(c) AS hi FROM t GROUP BY b PIVOT n",
       "1.5|1.5|1|<null>|<null>|<null>|<null>;1236.96|1234.56|<null>|1|1|1|1"},
      {"TRANSFORM Sum(c) SELECT n FROM t GROUP BY n PIVOT IIf(n < 3, c, x)",
       "1|<null>|1.5|<null>|<null>;2|<null>|<null>|2|<null>;3|<null>|<null>|<null>|1234.56;4|0.3|<null>|<null>|<null>;"
       "5|<null>|<null>|0.1|<null>"},
      // Functions that read a number.
      {"SELECT CStr(c), CDbl(c), CInt(c), CLng(c), CBool(c) FROM t WHERE n = 3",
       "1234.56|1234.56|1235|1235|True"},
      {"SELECT CByte(c), CDate(c), Year(c), DateSerial(2020, 1, c) FROM t WHERE n = 2",
       "2|1/1/1900|1900|1/2/2020"},
      {"SELECT Len(c), Left(c, 3), c & '', Mid('abcdef', c), Right('abc', c) FROM t WHERE n = 1",
       "3|1.5|1.5|bcdef|bc"},
      {"SELECT IIf(n = 1, c, x), IIf(n = 1, x, c), IIf(n = 1, c, 'a'), IIf(n = 1, c, Null) FROM t ORDER BY n",
       "1.5|1.5|1.5|1.5;2.25|2|a|<null>;1234.56|1234.56|a|<null>;0.1|0.3|a|<null>;2|0.1|a|<null>"},
      {"SELECT Abs(-c), Int(c), Fix(c), Round(c, 1), -c, NOT c FROM t WHERE n = 3",
       "1234.56|1234|1234|1234.6|-1234.56|True"},
      {"SELECT c / 2, c \\ 1, c Mod 7, c ^ 2 FROM t WHERE n = 3", "617.28|1235|3|1524138.3936"},
      {"SELECT Sum(c), Avg(c), Min(c), Max(c), Sum(c * x), Sum(c + x), Count(c) FROM t",
       "1238.46|247.692|0.1|1234.56|1524145.3736|2478.87|5"},
      {"SELECT First(c), Last(c), Max(IIf(n < 3, c, x)) FROM t", "1.5|0.1|1234.56"},
      {"SELECT n FROM t WHERE c LIKE '1.5%'", "1"},
      {"SELECT n FROM t WHERE c = d", "2"},
      {"SELECT n FROM t WHERE c BETWEEN x AND 3 ORDER BY n", "1;4"},
      {"SELECT n FROM t WHERE c IN (x, 2) ORDER BY n", "1;2;3"},
  };
  for (const auto& [sql, expected] : cases) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(Text(sql), expected);
  }
  EXPECT_EQ(Names("TRANSFORM Sum(c) SELECT n FROM t GROUP BY n PIVOT c"),
            (std::vector<std::string>{"n", "0.1", "0.3", "1.5", "2", "1234.56"}));
  EXPECT_EQ(Types("SELECT c, x, (SELECT Max(c) FROM t), IIf(n = 1, c, x) FROM t WHERE n = 1"),
            (std::vector<int32_t>{6, 5, 6, 5}));
  auto rs = cn->Execute("SELECT c FROM t WHERE n = 3");
  EXPECT_EQ(rs->Fields()->Item(0)->Value().Type(), platform::VarType::Currency);
  EXPECT_EQ(rs->Fields()->Item(0)->Value().CDbl(), 1234.56);

  // Stored into columns of other types.
  Exec("INSERT INTO t (n, x) SELECT 10 + n, c FROM t WHERE n < 4");
  Exec("INSERT INTO t (n, name, memo, s, d, b) SELECT 20, c, c, c, c, c FROM t WHERE n = 3");
  Exec("INSERT INTO t (n, c) SELECT 30, x FROM t WHERE n = 2");
  Exec("INSERT INTO t (n, x) SELECT 40, Sum(c) FROM t WHERE n < 6");
  Exec("INSERT INTO t (n, x) VALUES (41, (SELECT Max(c) FROM t WHERE n < 6))");
  Exec("UPDATE t SET x = (SELECT Max(c) FROM t WHERE n < 6) WHERE n = 4");
  Exec("UPDATE t SET name = c WHERE n = 4");
  Exec("UPDATE t AS a INNER JOIN t AS u ON a.n = u.n + 1 SET a.x = u.c * 2 WHERE a.n = 5");
  EXPECT_EQ(Text("SELECT n, x, name, memo, s, c, d, b FROM t WHERE n >= 4 ORDER BY n"),
            "4|1234.56|0.3|<null>|<null>|0.3|<null>|False;5|0.6|<null>|<null>|<null>|0.1|<null>|False;"
            "11|1.5|<null>|<null>|<null>|<null>|<null>|False;12|2|<null>|<null>|<null>|<null>|<null>|False;"
            "13|1234.56|<null>|<null>|<null>|<null>|<null>|False;"
            "20|<null>|1234.56|1234.56|1235|<null>|5/18/1903 1:26:24 PM|True;"
            "30|<null>|<null>|<null>|<null>|2.25|<null>|False;40|1238.46|<null>|<null>|<null>|<null>|<null>|False;"
            "41|1234.56|<null>|<null>|<null>|<null>|<null>|False");
}

// A file written when Currency columns kept the Double of each amount (a REAL column) keeps
// working: its values read, compute and compare as Currency, and what is written into such a
// column stays an amount.
TEST_F(JetQuirks, CurrencyOfAnOlderFileIsKeptAsAmounts) {
  cn->Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(host(kPath).c_str(), &db), SQLITE_OK);
  // The catalogue's keys use Jet's text order; plain ASCII names need no more than this.
  sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr,
                           [](void*, int n1, const void* a, int n2, const void* b) {
                             const int n = std::min(n1, n2);
                             const int c = strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                                       static_cast<size_t>(n));
                             return c != 0 ? c : n1 - n2;
                           });
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE old (n INTEGER, c REAL);"
                         "INSERT INTO MSysJetColumns VALUES ('old', 'n', 1, 'LONG', 0, 0);"
                         "INSERT INTO MSysJetColumns VALUES ('old', 'c', 2, 'CURRENCY', 0, 0);"
                         "INSERT INTO old VALUES (1, 2.5), (2, 1234.5678)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  cn->Open(kConnection);
  const std::pair<const char*, int64_t> read[] = {{"SELECT c FROM old WHERE n = 2", 12345678}};
  ExpectCurrencies(read);
  EXPECT_EQ(Text("SELECT c + CCur(1), Sum(c) FROM old WHERE n = 1 GROUP BY c"), "3.5|2.5");
  EXPECT_EQ(Text("SELECT n FROM old WHERE c > CCur(2) AND c > 2 ORDER BY c DESC"), "2;1");
  Exec("INSERT INTO old (n, c) VALUES (3, 0.25)");
  Exec("INSERT INTO old (n, c) SELECT 4, c FROM old WHERE n = 2");
  Exec("UPDATE old SET c = c * 2 WHERE n = 1");
  EXPECT_EQ(Text("SELECT n, c FROM old ORDER BY n"), "1|5;2|1234.5678;3|0.25;4|1234.5678");
  cn->Close();
  ASSERT_EQ(sqlite3_open(host(kPath).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(typeof(c) || ':' || c, ';') FROM (SELECT c FROM old ORDER BY n)",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
            "real:5.0;real:1234.5678;real:0.25;real:1234.5678");
  sqlite3_finalize(st);
  sqlite3_close(db);
  cn->Open(kConnection);
}

}  // namespace
