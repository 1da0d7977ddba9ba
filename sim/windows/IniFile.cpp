// GetPrivateProfileString over the machine's disk, with the profile reader's quirks: the
// first section of a name is the one searched, its first matching key wins, names ignore
// case, values lose their surrounding blanks and one pair of matching quotes; CR, LF and
// CR LF all end a line.
#include "sim/windows/IniFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Windows.h"
#include "sim/windows/Machine.h"
#include "sim/windows/TextFold.h"
#include "sim/windows/WinPath.h"

namespace {
std::atomic<uint64_t> bytesScanned{0};
}  // namespace

namespace sim {
uint64_t ProfileBytesScanned() { return bytesScanned; }
}  // namespace sim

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

// FNV-1a of a folded name: the index's key, checked against the name itself on a match.
uint64_t Hash(std::string_view folded) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : folded) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A profile file's text, parsed as the profile reader keeps the file it read last: one pass
// finds the section headers; the first section of a name gets an index of its keys when it is
// first looked up. So a lookup costs the file once, not once per key, and the index holds a
// few offsets per line, never copies of the text. Offsets are 32 bits: a file of 4 GB or more
// is not read (its lookups give their defaults).
class Profile {
 public:
  explicit Profile(std::string text) : text_(std::move(text)) {
    for (size_t pos = 0; pos <= text_.size();) {
      const size_t begin = pos;
      const std::string_view line = NextLine(pos);
      if (!line.empty() && line[0] == '[')
        headers_.push_back({Hash(sim::FoldCase(HeaderName(line))), static_cast<uint32_t>(begin),
                            static_cast<uint32_t>(std::min(pos, text_.size()))});
    }
  }

  std::optional<std::string> Find(const std::string& section, const std::string& key) {
    const Section* s = SectionOf(sim::FoldCase(TrimBlanks(section)));
    if (!s) return std::nullopt;
    const std::string wantKey = sim::FoldCase(TrimBlanks(key));
    const uint64_t h = Hash(wantKey);
    // Keys of one hash in the order of the file: the first matching line wins.
    auto it = std::lower_bound(s->keys.begin(), s->keys.end(), KeyLine{h, 0},
                               [](const KeyLine& a, const KeyLine& b) { return a.hash < b.hash; });
    for (; it != s->keys.end() && it->hash == h; ++it) {
      size_t pos = it->line;
      const std::string_view line = NextLine(pos);
      const size_t eq = line.find('=');
      if (sim::FoldCase(TrimBlanks(line.substr(0, eq))) != wantKey) continue;
      std::string_view value = TrimBlanks(line.substr(eq + 1));
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    return std::nullopt;
  }

 private:
  struct Header {
    uint64_t hash;
    uint32_t line;  // where the header line begins
    uint32_t body;  // where the line after it begins
  };
  struct KeyLine {
    uint64_t hash;
    uint32_t line;
  };
  struct Section {
    std::vector<KeyLine> keys;  // by hash, then in file order
  };

  // The line at pos, trimmed, without its break; pos moves past it. CR, LF and CR LF each end
  // a line (CR LF leaves an empty line, which is skipped).
  std::string_view NextLine(size_t& pos) const {
    const size_t nl = text_.find_first_of("\r\n", pos);
    const size_t end = nl == std::string::npos ? text_.size() : nl;
    const std::string_view line(text_.data() + pos, end - pos);
    bytesScanned += end - pos + 1;
    pos = end + 1;
    return TrimBlanks(line);
  }

  static std::string_view HeaderName(std::string_view line) {
    const size_t close = line.find(']');
    return TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
  }

  // The first section of that folded name, its keys indexed on first use; nullptr for none.
  const Section* SectionOf(const std::string& folded) {
    auto known = sections_.find(folded);
    if (known != sections_.end()) return known->second ? &*known->second : nullptr;
    std::optional<Section>& slot = sections_[folded];
    const uint64_t h = Hash(folded);
    for (size_t i = 0; i < headers_.size(); ++i) {
      if (headers_[i].hash != h) continue;
      size_t pos = headers_[i].line;
      if (sim::FoldCase(HeaderName(NextLine(pos))) != folded) continue;
      // Its lines run to the next header of any name.
      const size_t end = i + 1 < headers_.size() ? headers_[i + 1].line : text_.size() + 1;
      Section s;
      for (pos = headers_[i].body; pos < end;) {
        const size_t begin = pos;
        const std::string_view line = NextLine(pos);
        if (line.empty() || line[0] == ';') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        s.keys.push_back({Hash(sim::FoldCase(TrimBlanks(line.substr(0, eq)))), static_cast<uint32_t>(begin)});
      }
      std::stable_sort(s.keys.begin(), s.keys.end(),
                       [](const KeyLine& a, const KeyLine& b) { return a.hash < b.hash; });
      slot = std::move(s);
      break;
    }
    return slot ? &*slot : nullptr;
  }

  std::string text_;
  std::vector<Header> headers_;
  std::unordered_map<std::string, std::optional<Section>> sections_;  // by folded name
};

// The file the reader read last, known by its host path and what says it is unchanged.
struct CachedProfile {
  std::string host;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{}, changed{};
  std::unique_ptr<Profile> profile;

  bool Matches(const std::string& path, const struct stat& st) const {
    return profile && host == path && device == st.st_dev && inode == st.st_ino && size == st.st_size &&
           modified.tv_sec == st.st_mtim.tv_sec && modified.tv_nsec == st.st_mtim.tv_nsec &&
           changed.tv_sec == st.st_ctim.tv_sec && changed.tv_nsec == st.st_ctim.tv_nsec;
  }
};

std::mutex cacheMutex;
CachedProfile cache;

// The parsed profile file, read again when it changed; nullptr when there is none. A bare
// file name is looked for in the Windows folder. Called with cacheMutex held.
Profile* OpenProfile(const std::string& fileName) {
  sim::MachineRef m;
  if (!m || fileName.empty()) return nullptr;
  std::string path = fileName;
  if (path.find_first_of("\\/:") == std::string::npos) path = "C:\\Windows\\" + path;
  sim::ResolvedPath r = sim::ResolvePath(*m, path);
  if (!r.exists || r.isDirectory) return nullptr;
  struct stat st {};
  if (::stat(r.host.c_str(), &st) != 0) return nullptr;
  if (cache.Matches(r.host, st)) return cache.profile.get();
  cache.profile.reset();
  std::ifstream in(r.host, std::ios::binary);
  if (!in) return nullptr;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  else if (text.rfind("\xFF\xFE", 0) == 0) text = FromUtf16(std::string_view(text).substr(2));
  if (text.size() >= std::numeric_limits<uint32_t>::max()) return nullptr;
  cache = {r.host, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, std::make_unique<Profile>(std::move(text))};
  return cache.profile.get();
}

}  // namespace

uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, std::string& buffer,
                                 uint32_t size, const std::string& fileName) {
  // The default loses its trailing blanks, as the profile reader strips them.
  std::string value(defaultValue.substr(0, defaultValue.find_last_not_of(" \t") + 1));
  try {
    std::lock_guard lock(cacheMutex);
    if (Profile* profile = OpenProfile(fileName))
      if (auto found = profile->Find(section, key)) value = *found;
  } catch (const std::exception&) {
  }
  if (size == 0) return 0;  // no room even for the terminator: the buffer stays as it was
  buffer = sim::LeftChars(value, size - 1);
  return static_cast<uint32_t>(sim::CharCount(buffer));
}

}  // namespace platform::win
