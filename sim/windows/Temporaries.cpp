#include "sim/windows/Temporaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "sim/windows/Companions.h"
#include "sim/windows/Machine.h"
#include "sim/windows/Processes.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

// "|" is refused in every Windows name, so no program of the machine makes such a name.
constexpr std::string_view kPrefix = "~|";

// The process that made a temporary, from its name.
struct Owner {
  int32_t pid = 0;
  uint64_t start = 0;
};

// A decimal number written as the name writes it: digits, no leading zero, at most `width`.
std::optional<uint64_t> Number(std::string_view digits, size_t width) {
  if (digits.empty() || digits.size() > width || (digits[0] == '0' && digits.size() > 1)) return std::nullopt;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

// The temporary's own name of a temporary's or a companion's name (its suffix cut), and the
// process that made it; none for any other name.
std::optional<std::pair<std::string_view, Owner>> Parse(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  std::string_view base = name;
  for (std::string_view suffix : kCompanionSuffixes)
    if (base.size() > suffix.size() && base.substr(base.size() - suffix.size()) == suffix) {
      base.remove_suffix(suffix.size());
      break;
    }
  std::string_view rest = base.substr(kPrefix.size());
  const size_t dot1 = rest.find('.');
  const size_t dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return std::nullopt;
  const auto pid = Number(rest.substr(0, dot1), 9);
  const auto start = Number(rest.substr(dot1 + 1, dot2 - dot1 - 1), 19);
  const auto count = Number(rest.substr(dot2 + 1), 19);
  if (!pid || !start || !count || *pid == 0 || *pid > INT32_MAX) return std::nullopt;
  return std::make_pair(base, Owner{static_cast<int32_t>(*pid), *start});
}

bool Ended(const Owner& o) { return HostProcessEnded(o.pid, o.start); }

// This process's start time, read once (a forked child reads its own).
uint64_t OwnStart(int32_t pid) {
  static std::atomic<int32_t> readFor{0};
  static std::atomic<uint64_t> start{0};
  if (readFor.load() != pid) {
    start = HostProcessStart(pid).value_or(0);
    readFor = pid;
  }
  return start;
}

void EnsureTable(Machine& m) {
  static std::mutex mutex;
  static uint64_t readyFor = 0;
  std::lock_guard lock(mutex);
  if (readyFor == m.Serial()) return;
  m.Db().Exec(kTemporariesTable);
  readyFor = m.Serial();
}

// A host path's key in the table: the path below the drive's folder (a copied sandbox keeps its
// records); none for a path outside it.
std::optional<std::string> KeyOf(Machine& m, const std::string& host) {
  const std::string drive = m.DrivePath() + "/";
  if (host.size() <= drive.size() || host.compare(0, drive.size(), drive) != 0) return std::nullopt;
  return host.substr(drive.size());
}

// Removes what is at a temporary's path: a folder with what it holds, a file with its companions.
// Whether it is gone (a folder that refused the removal keeps it for a later try; a folder that is
// itself gone took it along).
bool RemoveAt(const std::string& host) {
  struct stat st;
  if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::error_code ignored;
    fs::remove_all(host, ignored);
  } else {
    DiscardWithCompanions(host);
  }
  return ::lstat(host.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Drops the records of these host paths; a database that cannot be written keeps them, and the
// start that finds them gone drops them then.
void Forget(const std::vector<std::string>& hosts) {
  try {
    MachineRef m;
    if (!m) return;
    EnsureTable(*m);
    SqliteDb::Transaction t(m->Db());
    for (const std::string& host : hosts)
      if (const auto key = KeyOf(*m, host)) m->Db().Prepare("DELETE FROM temporaries WHERE path = ?1").BindAll(*key).Run();
    t.Commit();
  } catch (const std::exception&) {
  }
}

}  // namespace

const char* const kTemporariesTable =
    "CREATE TABLE IF NOT EXISTS temporaries("
    "path TEXT PRIMARY KEY, pid INTEGER NOT NULL, start_ticks INTEGER NOT NULL)";

Temporary::Temporary(const std::string& folder) {
  static std::atomic<uint64_t> count{0};
  const auto pid = static_cast<int32_t>(::getpid());
  const uint64_t start = OwnStart(pid);
  path_ = folder + "/" + TemporaryName(pid, start, ++count);
  // Recorded before it is made; a database that refuses the record leaves the write to go ahead.
  try {
    MachineRef m;
    if (!m) return;
    const auto key = KeyOf(*m, path_);
    if (!key) return;
    EnsureTable(*m);
    m->Db()
        .Prepare("INSERT OR REPLACE INTO temporaries(path, pid, start_ticks) VALUES (?1, ?2, ?3)")
        .BindAll(*key, pid, static_cast<int64_t>(start))
        .Run();
    recorded_ = true;
  } catch (const std::exception&) {
  }
}

Temporary::~Temporary() {
  if (RemoveAt(path_) && recorded_) Forget({path_});
}

std::string TemporaryName(int32_t pid, uint64_t start, uint64_t count) {
  return std::string(kPrefix) + std::to_string(pid) + "." + std::to_string(start) + "." + std::to_string(count);
}

bool IsTemporaryName(std::string_view name) { return Parse(name).has_value(); }

void RemoveEndedTemporariesIn(const std::string& folder) {
  std::set<std::string> found;  // each temporary's name once, though its companions lie beside it
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (const auto parsed = Parse(name)) found.emplace(parsed->first);
  }
  std::vector<std::string> gone;
  for (const std::string& name : found)
    if (const std::string host = folder + "/" + name; Ended(Parse(name)->second) && RemoveAt(host)) gone.push_back(host);
  if (!gone.empty()) Forget(gone);
}

void RemoveEndedTemporaries() {
  try {
    MachineRef m;
    if (!m) return;
    EnsureTable(*m);
    struct Row {
      std::string key;
      Owner owner;
    };
    std::vector<Row> rows;
    {
      auto s = m->Db().Prepare("SELECT path, pid, start_ticks FROM temporaries");
      while (s.Step())
        rows.push_back(Row{s.Text(0), Owner{static_cast<int32_t>(s.Int(1)), static_cast<uint64_t>(s.Int(2))}});
    }
    for (const Row& row : rows) {
      if (!Ended(row.owner)) continue;
      // Only a name of a temporary's form is ever removed, whatever the record says.
      const fs::path key(row.key);
      const bool climbs = std::find(key.begin(), key.end(), fs::path("..")) != key.end();
      const std::string host = m->DrivePath() + "/" + row.key;
      if (!climbs && IsTemporaryName(key.filename().string()) && !RemoveAt(host)) continue;  // the next start tries again
      m->Db().Prepare("DELETE FROM temporaries WHERE path = ?1").BindAll(row.key).Run();
    }
  } catch (const std::exception&) {
    // the next start tries again
  }
}

}  // namespace sim
