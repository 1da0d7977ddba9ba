// Commands on the sandbox machine itself: clock, disk space, queued answers, registry and file dumps.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "host/Commands.h"
#include "platform/Vb.h"
#include "platform/Windows.h"
#include "sim/jet/JetWriteDelay.h"
#include "sim/windows/CivilTime.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TranscriptText.h"

namespace host {
namespace {

namespace win = platform::win;

platform::SystemTime ParseClock(const std::string& text) {
  auto time = sim::civil::ParseIso(text);
  if (!time) throw std::invalid_argument("not a date and time: \"" + text + "\" (write 2026-12-14T09:30:00)");
  return *time;
}

const char* AnswerWords[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore"};

// Splits "HKLM\Software\X" into the hive and the key path.
win::Hive ParseHive(const std::string& key, std::string& subKey, std::string& hiveName) {
  auto slash = key.find('\\');
  std::string root = platform::vb::UCase(key.substr(0, slash));
  subKey = slash == std::string::npos ? "" : key.substr(slash + 1);
  if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE") {
    hiveName = "HKLM";
    return win::Hive::LocalMachine;
  }
  if (root == "HKCU" || root == "HKEY_CURRENT_USER") {
    hiveName = "HKCU";
    return win::Hive::CurrentUser;
  }
  if (root == "HKCR" || root == "HKEY_CLASSES_ROOT") {
    hiveName = "HKCR";
    return win::Hive::ClassesRoot;
  }
  throw std::invalid_argument("unknown registry hive \"" + key.substr(0, slash) +
                              "\" (HKLM, HKCU or HKCR)");
}

std::string FormatValue(uint32_t type, const std::vector<uint8_t>& data) {
  std::ostringstream os;
  switch (type) {
    case win::REG_SZ:
      return "REG_SZ " + sim::Quoted(win::RegSzText(data));
    case win::REG_EXPAND_SZ:
      return "REG_EXPAND_SZ " + sim::Quoted(win::RegSzText(data));
    case win::REG_DWORD: {
      uint32_t v = 0;
      for (size_t i = 0; i < 4 && i < data.size(); ++i) v |= uint32_t(data[i]) << (8 * i);
      os << "REG_DWORD " << v;
      if (data.size() != 4) os << " (" << data.size() << " bytes)";
      return os.str();
    }
    default: {
      os << (type == win::REG_BINARY ? "REG_BINARY" : "type " + std::to_string(type));
      static const char* hex = "0123456789abcdef";
      os << ' ';
      for (uint8_t b : data) os << hex[b >> 4] << hex[b & 15];
      return os.str();
    }
  }
}

void DumpKey(win::Hive hive, const std::string& hiveName, const std::string& subKey) {
  win::HKEY key;
  if (win::RegOpenKeyEx(hive, subKey, win::KEY_READ, key) != win::ERROR_SUCCESS)
    throw std::runtime_error("no registry key " + hiveName + "\\" + subKey);
  sim::Sandbox::Transcript("[" + hiveName + (subKey.empty() ? "" : "\\" + subKey) + "]");
  std::vector<std::string> names, subkeys;
  std::string name;
  for (uint32_t i = 0; win::RegEnumValue(key, i, name) == win::ERROR_SUCCESS; ++i) names.push_back(name);
  for (uint32_t i = 0; win::RegEnumKeyEx(key, i, name) == win::ERROR_SUCCESS; ++i) subkeys.push_back(name);
  auto byText = [](const std::string& a, const std::string& b) {
    return platform::vb::StrCompText(a, b) < 0;
  };
  std::sort(names.begin(), names.end(), byText);
  std::sort(subkeys.begin(), subkeys.end(), byText);
  for (const auto& n : names) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    win::RegQueryValueEx(key, n, &type, &data, nullptr);
    sim::Sandbox::Transcript("  " + (n.empty() ? std::string("@") : n) + " = " + FormatValue(type, data));
  }
  win::RegCloseKey(key);
  for (const auto& k : subkeys) DumpKey(hive, hiveName, subKey.empty() ? k : subKey + "\\" + k);
}

// The host file's identity of a sandbox folder, by which a link back to a folder being
// listed is known.
std::pair<dev_t, ino_t> FolderIdentity(const std::string& path) {
  struct stat st{};
  const std::string host = sim::Sandbox::HostPath(path);
  if (host.empty() || ::stat(host.c_str(), &st) != 0) throw std::runtime_error("no folder " + path);
  return {st.st_dev, st.st_ino};
}

// Lists a disk folder's tree, folders first, names sorted without regard to case. A folder
// that is one of those being listed (reached again through a link) is a loop: an error, not
// an endless listing. `listing` holds the identities of the folders from the top down.
void DumpDir(const std::string& path, const std::string& indent,
             std::vector<std::pair<dev_t, ino_t>>& listing) {
  auto entries = win::FindFiles(path + "\\*");
  std::erase_if(entries, [](const win::FindData& f) { return f.FileName == "." || f.FileName == ".."; });
  std::sort(entries.begin(), entries.end(), [](const win::FindData& a, const win::FindData& b) {
    bool da = a.Attributes & win::FILE_ATTRIBUTE_DIRECTORY, db = b.Attributes & win::FILE_ATTRIBUTE_DIRECTORY;
    if (da != db) return da;
    return platform::vb::StrCompText(a.FileName, b.FileName) < 0;
  });
  for (const auto& e : entries) {
    if (e.Attributes & win::FILE_ATTRIBUTE_DIRECTORY) {
      const std::string folder = path + "\\" + e.FileName;
      const auto id = FolderIdentity(folder);
      if (std::find(listing.begin(), listing.end(), id) != listing.end())
        throw std::runtime_error("a link loop at " + folder);
      sim::Sandbox::Transcript(indent + e.FileName + "\\");
      listing.push_back(id);
      DumpDir(folder, indent + "  ", listing);
      listing.pop_back();
    } else {
      sim::Sandbox::Transcript(indent + e.FileName);
    }
  }
}

}  // namespace

void AddMachineCommands(CommandTable& t) {
  t.Add({"clock", 1, 1, "clock 2026-12-14T09:30:00",
         [](Runner&, const std::vector<std::string>& a) { sim::Sandbox::SetClock(ParseClock(a[0])); }});
  t.Add({"disk", 1, 1, "disk full|free              (drive C: refuses every write that needs space / takes them again)",
         [](Runner&, const std::vector<std::string>& a) {
           if (platform::vb::EqualsText(a[0], "full")) {
             // What Jet wrote before the disk filled is on it: its deferred commits go first.
             sim::jet::writedelay::FlushAll();
             return sim::Sandbox::SetDiskFull(true);
           }
           if (platform::vb::EqualsText(a[0], "free")) return sim::Sandbox::SetDiskFull(false);
           throw std::invalid_argument("disk takes full or free, not \"" + a[0] + "\"");
         }});
  t.Add({"answer", 1, 1, "answer Yes|No|OK|Cancel|Abort|Retry|Ignore",
         [](Runner&, const std::vector<std::string>& a) {
           for (const char* w : AnswerWords)
             if (platform::vb::EqualsText(a[0], w)) return sim::Sandbox::QueueAnswer(w);
           throw std::invalid_argument("not a message-box answer: \"" + a[0] + "\"");
         }});
  t.Add({"answer-file", 1, 1, "answer-file PATH|cancel",
         [](Runner&, const std::vector<std::string>& a) {
           sim::Sandbox::QueueFileAnswer(platform::vb::EqualsText(a[0], "cancel") ? "" : a[0]);
         }});
  t.Add({"answer-folder", 1, 1, "answer-folder PATH|cancel",
         [](Runner&, const std::vector<std::string>& a) {
           sim::Sandbox::QueueFolderAnswer(platform::vb::EqualsText(a[0], "cancel") ? "" : a[0]);
         }});
  t.Add({"answer-input", 1, 2, "answer-input ok TEXT | answer-input cancel",
         [](Runner&, const std::vector<std::string>& a) {
           if (a.size() == 1 && platform::vb::EqualsText(a[0], "cancel")) return sim::Sandbox::QueueInputAnswer(std::nullopt);
           if (a.size() == 2 && platform::vb::EqualsText(a[0], "ok")) return sim::Sandbox::QueueInputAnswer(a[1]);
           throw std::invalid_argument("answer-input takes ok TEXT or cancel");
         }});
  t.Add({"dump registry", 1, 1, "dump registry KEY (HKLM\\..., HKCU\\..., HKCR\\...)",
         [](Runner&, const std::vector<std::string>& a) {
           std::string subKey, hiveName;
           auto hive = ParseHive(a[0], subKey, hiveName);
           while (!subKey.empty() && subKey.back() == '\\') subKey.pop_back();
           DumpKey(hive, hiveName, subKey);
         }});
  t.Add({"dump dir", 1, 1, "dump dir PATH",
         [](Runner&, const std::vector<std::string>& a) {
           std::string path = a[0];
           while (path.size() > 3 && path.back() == '\\') path.pop_back();
           if (!win::DirectoryExists(path)) throw std::runtime_error("no folder " + path);
           std::vector<std::pair<dev_t, ino_t>> listing{FolderIdentity(path)};
           sim::Sandbox::Transcript("[dir " + path + "]");
           DumpDir(path, "  ", listing);
         }});
  t.Add({"dump file", 1, 1, "dump file PATH",
         [](Runner&, const std::vector<std::string>& a) {
           std::string text = win::ReadFile(a[0]);
           sim::Sandbox::Transcript("[file " + a[0] + "]");
           std::istringstream in(text);
           std::string line;
           while (std::getline(in, line)) {
             if (!line.empty() && line.back() == '\r') line.pop_back();
             sim::Sandbox::Transcript("  " + line);
           }
         }});
  // The user edits the registry as an administrator would with regedit.
  t.Add({"registry", 3, 3, "registry KEY NAME TEXT       (writes a REG_SZ value, as regedit)",
         [](Runner&, const std::vector<std::string>& a) {
           std::string subKey, hiveName;
           auto hive = ParseHive(a[0], subKey, hiveName);
           const bool admin = sim::Sandbox::IsAdministrator();
           sim::Sandbox::SetAdministrator(true);
           win::HKEY key;
           long rc = win::RegCreateKeyEx(hive, subKey, win::KEY_ALL_ACCESS, key);
           if (rc == win::ERROR_SUCCESS) rc = win::RegSetValueEx(key, a[1], win::REG_SZ, win::RegSzBytes(a[2]));
           win::RegCloseKey(key);
           sim::Sandbox::SetAdministrator(admin);
           if (rc != win::ERROR_SUCCESS) throw std::runtime_error("cannot write " + a[0] + "\\" + a[1]);
         }});
}

}  // namespace host
