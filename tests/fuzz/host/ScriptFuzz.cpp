// Fuzz target: any bytes read as an outlook-sim script either give its command lines, in
// order, each naming a line of the input, or a ScriptError naming a line of the input. Words
// written back in double quotes read as the same words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/Script.h"

namespace {

std::string Quoted(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& w : words) {
    if (!line.empty()) line += ' ';
    line += '"';
    for (char c : w) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  std::istringstream in(text);
  try {
    int last = 0;
    for (const auto& line : host::ParseScript(in)) {
      if (line.number <= last || line.number > lines || line.words.empty()) std::abort();
      if (line.text.size() > host::kMaxLineBytes) std::abort();
      last = line.number;
      if (host::SplitWords(Quoted(line.words), 1) != line.words) std::abort();
    }
  } catch (const host::ScriptError& e) {
    if (e.Line() < 1 || e.Line() > lines) std::abort();
  }
  return 0;
}
