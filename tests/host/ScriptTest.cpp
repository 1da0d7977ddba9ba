#include <gtest/gtest.h>

#include <sstream>

#include "host/Script.h"

namespace {

using host::ParseScript;
using host::ScriptError;
using host::SplitWords;

TEST(ScriptWords, SplitsOnBlanksAndKeepsQuotedBlanks) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"clock 2026-12-14T09:30:00", {"clock", "2026-12-14T09:30:00"}},
      {"  menu \"Quor&vel\"   \"New Time Entry\"", {"menu", "Quor&vel", "New Time Entry"}},
      {"dump file \"C:\\Program Files\\x.ini\"", {"dump", "file", "C:\\Program Files\\x.ini"}},
      {"prop \"time subject\" \"say \"\"hi\"\"\"", {"prop", "time subject", "say \"hi\""}},
      {"set frm.txt \"\"", {"set", "frm.txt", ""}},
      {"answer Yes # the backup question", {"answer", "Yes"}},
      {"\t# only a comment", {}},
      {"field Subject \"a # b\"", {"field", "Subject", "a # b"}},
      // a CR inside quotes is the argument's; outside it is a blank (a CR LF line end)
      {"field Body \"one\rtwo\"\r", {"field", "Body", "one\rtwo"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitWords(c.line, 1), c.words) << c.line;
}

TEST(ScriptWords, MalformedQuotingNamesTheLine) {
  for (const char* bad : {"answer \"Yes", "field \"a\"b", "field a\"b\""}) {
    try {
      SplitWords(bad, 7);
      FAIL() << bad;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Line(), 7) << bad;
    }
  }
}

TEST(ScriptParse, KeepsLineNumbersAndSkipsBlankAndCommentLines) {
  std::istringstream in("\xEF\xBB\xBF# demo\r\nclock 2026-01-02\r\n\r\n  answer No\n");
  auto lines = ParseScript(in);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].number, 2);
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"clock", "2026-01-02"}));
  EXPECT_EQ(lines[1].number, 4);
}

TEST(ScriptParse, ALineLongerThanTheLimitIsAnErrorNamingIt) {
  std::istringstream fits("clock 2026-01-02\n#" + std::string(host::kMaxLineBytes - 1, 'x') + "\n");
  EXPECT_EQ(ParseScript(fits).size(), 1u);
  std::istringstream endless("clock 2026-01-02\nfield Subject " + std::string(host::kMaxLineBytes, 'x'));
  try {
    ParseScript(endless);
    FAIL() << "a line over the limit was taken";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line(), 2);
  }
}

}  // namespace
