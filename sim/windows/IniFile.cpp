// GetPrivateProfileString over the machine's disk, with the profile reader's quirks: the
// first section of a name is the one searched, its first matching key wins, names ignore
// case, values lose their surrounding blanks and one pair of matching quotes; CR, LF and
// CR LF all end a line.
#include <fstream>
#include <optional>

#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/TextFold.h"
#include "sim/windows/WinPath.h"

namespace platform::win {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// UTF-16 (little-endian, with its byte-order mark) to UTF-8.
std::string FromUtf16(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      char32_t lo = static_cast<unsigned char>(bytes[i + 2]) |
                    (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    sim::AppendUtf8(c, out);
  }
  return out;
}

// The text of the profile file; a bare file name is looked for in the Windows folder.
std::optional<std::string> ReadProfile(const std::string& fileName) {
  sim::MachineRef m;
  if (!m || fileName.empty()) return std::nullopt;
  std::string path = fileName;
  if (path.find_first_of("\\/:") == std::string::npos) path = "C:\\Windows\\" + path;
  sim::ResolvedPath r = sim::ResolvePath(*m, path);
  if (!r.exists || r.isDirectory) return std::nullopt;
  std::ifstream in(r.host, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) return text.substr(3);
  if (text.rfind("\xFF\xFE", 0) == 0) return FromUtf16(std::string_view(text).substr(2));
  return text;
}

std::optional<std::string> FindValue(const std::string& text, const std::string& section,
                                     const std::string& key) {
  const std::string wantSection = sim::FoldCase(TrimBlanks(section));
  const std::string wantKey = sim::FoldCase(TrimBlanks(key));
  bool inSection = false, seenSection = false;
  size_t pos = 0;
  while (pos <= text.size()) {
    // CR, LF and CR LF each end a line (CR LF leaves an empty line, which is skipped).
    size_t nl = text.find_first_of("\r\n", pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    line = TrimBlanks(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (seenSection) return std::nullopt;  // only the first section of that name is read
      size_t close = line.find(']');
      std::string_view name = line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
      inSection = sim::FoldCase(TrimBlanks(name)) == wantSection;
      seenSection = inSection;
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (sim::FoldCase(TrimBlanks(line.substr(0, eq))) != wantKey) continue;
    std::string_view value = TrimBlanks(line.substr(eq + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

}  // namespace

uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, std::string& buffer,
                                 uint32_t size, const std::string& fileName) {
  // The default loses its trailing blanks, as the profile reader strips them.
  std::string value(defaultValue.substr(0, defaultValue.find_last_not_of(" \t") + 1));
  try {
    if (auto text = ReadProfile(fileName))
      if (auto found = FindValue(*text, section, key)) value = *found;
  } catch (const std::exception&) {
  }
  if (size == 0) return 0;  // no room even for the terminator: the buffer stays as it was
  buffer = sim::LeftChars(value, size - 1);
  return static_cast<uint32_t>(sim::CharCount(buffer));
}

}  // namespace platform::win
