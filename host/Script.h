// The script language of outlook-sim: one command a line, "#" starts a comment, arguments
// with blanks in double quotes (a doubled quote inside quotes stands for one quote).
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct ScriptLine {
  int number = 0;                  // 1-based line number in the script
  std::vector<std::string> words;  // command words and arguments, unquoted
  std::string text;                // the line as written (for messages)
};

// A script error names the line it belongs to.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Splits one line into words; throws ScriptError for an unclosed quote.
std::vector<std::string> SplitWords(const std::string& line, int lineNumber);

// The longest line a script may have.
constexpr size_t kMaxLineBytes = 1 << 20;

// Reads every non-empty, non-comment line of a script; a longer line is a ScriptError.
std::vector<ScriptLine> ParseScript(std::istream& in);

}  // namespace host
