/*
 * Tests SplitJetScript, which breaks a Jet SQL script into statements and returns each one with
 * its trimmed text and the 1-based line where it starts. The parameterised cases cover empty input
 * and comment-only input, semicolons inside single-quoted, double-quoted and bracketed literals,
 * and doubled quotes. They also cover dashes that fall inside a statement or literal and so must
 * survive, a comment line inside a statement that is removed but leaves its indentation, and empty
 * statements that are dropped. A separate test checks the error raised for an unterminated
 * literal.
 */
#include "resources/reports/JetScript.h"

#include <gtest/gtest.h>

#include <stdexcept>

using reportfiles::SplitJetScript;

namespace {

struct SplitCase {
  const char* name;
  const char* script;
  std::vector<std::string> statements;
  std::vector<int> lines;
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class JetScriptSplit : public ::testing::TestWithParam<SplitCase> {};

// The count is compared with ASSERT first, so the loop never indexes past either vector; lines[i]
// is where statement i begins, e.g. 3 for "SELECT 2" after a blank line.
TEST_P(JetScriptSplit, SplitsIntoStatements) {
  const auto& c = GetParam();
  auto got = SplitJetScript(c.script);
  ASSERT_EQ(got.size(), c.statements.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, c.statements[i]) << i;
    EXPECT_EQ(got[i].line, c.lines[i]) << i;
  }
}

// The suffix of each test name is taken from the case's name field, so names must stay unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetScriptSplit,
    ::testing::Values(
        SplitCase{"empty", "", {}, {}},
        SplitCase{"only_comments", "-- one\n  -- two\n", {}, {}},
        SplitCase{"two", "CREATE TABLE a (x LONG);\nDROP TABLE a;\n",
                  {"CREATE TABLE a (x LONG)", "DROP TABLE a"}, {1, 2}},
        SplitCase{"last_without_semicolon", "SELECT 1;\n\n  SELECT 2  \n",
                  {"SELECT 1", "SELECT 2"}, {1, 3}},
        SplitCase{"semicolon_in_literals",
                  "INSERT INTO t VALUES ('a;b', \"c;d\", [e;f]);",
                  {"INSERT INTO t VALUES ('a;b', \"c;d\", [e;f])"}, {1}},
        SplitCase{"doubled_quotes", "SELECT 'it''s;' AS a;SELECT \"say \"\"x;\"\"\";",
                  {"SELECT 'it''s;' AS a", "SELECT \"say \"\"x;\"\"\""}, {1, 1}},
        SplitCase{"dashes_inside_statement_and_literal",
                  "SELECT 5 -- 2,\n'--x'\n;\n-- gone\nSELECT '\n-- kept';",
                  {"SELECT 5 -- 2,\n'--x'", "SELECT '\n-- kept'"}, {1, 5}},
        SplitCase{"comment_between_lines", "SELECT a,\n  -- note\n  b FROM t;",
                  {"SELECT a,\n  \n  b FROM t"}, {1}},
        SplitCase{"empty_statements", ";;  ;\nSELECT 1;;", {"SELECT 1"}, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JetScriptSplit, UnterminatedLiteralNamesItsLine) {
  try {
    SplitJetScript("SELECT 1;\nSELECT 'open;\nmore");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "line 2: unterminated text literal");
  }
  EXPECT_THROW(SplitJetScript("SELECT [a;"), std::runtime_error);
}

}  // namespace
