#include "host/Script.h"

namespace host {

std::vector<std::string> SplitWords(const std::string& line, int lineNumber) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= n || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        word += line[i++];
      }
      if (!closed) throw ScriptError(lineNumber, "unclosed quote");
      if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        throw ScriptError(lineNumber, "a quoted argument must be followed by a blank");
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') throw ScriptError(lineNumber, "a quote inside an unquoted argument");
        word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

namespace {

// The next line of the stream without its line break; false at the end. A line longer than
// kMaxLineBytes is an error, so that an endless input is never read into memory.
bool ReadLine(std::istream& in, std::string& text, int number) {
  text.clear();
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    if (text.size() == kMaxLineBytes)
      throw ScriptError(number, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    text.push_back(static_cast<char>(c));
  }
  return any;
}

}  // namespace

std::vector<ScriptLine> ParseScript(std::istream& in) {
  std::vector<ScriptLine> lines;
  std::string text;
  int number = 0;
  while (ReadLine(in, text, number + 1)) {
    ++number;
    if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    auto words = SplitWords(text, number);
    if (words.empty()) continue;
    lines.push_back({number, std::move(words), text});
  }
  return lines;
}

}  // namespace host
