#include "sim/windows/Companions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "sim/windows/SqliteDb.h"
#include "sim/windows/WritePoints.h"

namespace sim {

namespace {

// The companions SQLite names after a database file, the log and the journal first.
constexpr const char* kLog = "-wal";
constexpr const char* kJournal = "-journal";
constexpr const char* kIndex = "-shm";
constexpr uint8_t kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// The first `n` bytes of a file (fewer when it is shorter); nothing when it cannot be read.
std::string Head(const std::string& path, size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(in ? n : static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

bool IsRegularFile(const std::string& path, off_t* size = nullptr) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = st.st_size;
  return true;
}

bool IsDatabase(const std::string& path) {
  static const char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  const std::string head = Head(path, sizeof kMagic);
  return head.size() == sizeof kMagic && std::memcmp(head.data(), kMagic, sizeof kMagic) == 0;
}

// A companion of a database by its header: beside a database SQLite takes an empty log or
// journal too, and a journal whose header it zeroed once the transaction ended.
bool HasCompanionHeader(const std::string& path, const std::string& suffix) {
  off_t size = 0;
  if (!IsRegularFile(path, &size)) return false;
  if (size == 0) return true;
  const std::string head = Head(path, 8);
  if (head.size() < 4) return false;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(head[i]); };
  if (suffix == kLog)  // the log's magic number, big-endian, with either checksum order
    return byte(0) == 0x37 && byte(1) == 0x7f && byte(2) == 0x06 && (byte(3) == 0x82 || byte(3) == 0x83);
  if (suffix == kJournal) {
    static const uint8_t kZero[8] = {};
    return head.size() == 8 && (std::memcmp(head.data(), kJournalMagic, 8) == 0 || std::memcmp(head.data(), kZero, 8) == 0);
  }
  // The index begins with its version number in the machine's byte order.
  uint32_t version = 0;
  std::memcpy(&version, head.data(), sizeof version);
  return version == 3007000;
}

// A log or journal that SQLite wrote, by its signature: the only companions a name keeps where
// no database is. An empty file or a zeroed journal header is nothing to SQLite and may be a
// user's own file.
bool Signed(const std::string& path, const std::string& suffix) {
  off_t size = 0;
  if (!IsRegularFile(path, &size) || size == 0) return false;
  if (suffix == kJournal) {
    const std::string head = Head(path, 8);
    return head.size() == 8 && std::memcmp(head.data(), kJournalMagic, 8) == 0;
  }
  return suffix == kLog && HasCompanionHeader(path, suffix);
}

bool Present(const std::string& host, const char* suffix) {
  return HasCompanionHeader(host + suffix, suffix);
}

void Remove(const std::string& path) {
  WritePoint("delete", path);
  ::unlink(path.c_str());
}

// Removes what SQLite left at a name where no database is: a signed log (with its index) or
// journal.
void RemoveLeftovers(const std::string& host) {
  if (Signed(host + kLog, kLog)) {
    if (Present(host, kIndex)) Remove(host + kIndex);
    Remove(host + kLog);
  }
  if (Signed(host + kJournal, kJournal)) Remove(host + kJournal);
}

// Opens the database, which replays a journal left by a transaction that did not end and reads
// the log into its index, moves the log into the file, and closes it: the last connection to
// close removes the log and its index. Busy when another connection kept the log busy, NoSpace
// when the disk had no room for what goes into the file (nothing is removed then).
enum class Fold { Done, Busy, NoSpace, NotADatabase };

Fold FoldOf(const SqliteError& e, Fold otherwise) {
  switch (e.Code() & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Fold::Busy;
    case SQLITE_FULL: return Fold::NoSpace;
    default: return otherwise;
  }
}

Fold FoldIn(const std::string& host) {
  std::optional<SqliteDb> db;
  try {
    // A file op waits a little for another writer's save to end, as it would not wait long for
    // a file that a program keeps open.
    db.emplace(host, SqliteDb::AsItIs{500});
    db->Exec("SELECT count(*) FROM sqlite_schema");
  } catch (const SqliteError& e) {
    return FoldOf(e, Fold::NotADatabase);
  }
  try {
    db->Exec("BEGIN IMMEDIATE");  // fails while another connection is writing
    // Our read rolled back a hot journal, and while the write lock is held no connection has a
    // transaction: a journal still there (an empty or zeroed one, or one beside a database in
    // WAL mode, which writes none) is no transaction's, and goes.
    if (Present(host, kJournal)) Remove(host + kJournal);
    db->Exec("ROLLBACK");
    SqliteStmt checkpoint = db->Prepare("PRAGMA wal_checkpoint(TRUNCATE)");
    // busy, frames in the log, frames moved: a database not in WAL mode answers 0, -1, -1.
    if (!checkpoint.Step() || checkpoint.Int(0) != 0 || checkpoint.Int(1) != checkpoint.Int(2)) return Fold::Busy;
  } catch (const SqliteError& e) {
    return FoldOf(e, Fold::Busy);
  }
  return Fold::Done;
}

}  // namespace

Companions SettleCompanions(const std::string& hostPath) {
  bool any = false;
  for (const char* suffix : kCompanionSuffixes) any = any || Present(hostPath, suffix);
  if (!any) return Companions::None;
  // Companions of no database belong to a file that was deleted or replaced: nothing is theirs.
  if (!IsRegularFile(hostPath) || !IsDatabase(hostPath)) {
    RemoveLeftovers(hostPath);
    return Companions::None;
  }
  const Fold fold = FoldIn(hostPath);
  if (fold == Fold::NotADatabase) {
    RemoveLeftovers(hostPath);
    return Companions::None;
  }
  // What is beside the file stays until the disk has room for it in the file.
  if (fold == Fold::NoSpace) return Companions::NoSpace;
  if (!Present(hostPath, kLog) && !Present(hostPath, kJournal)) {
    if (Present(hostPath, kIndex)) Remove(hostPath + kIndex);
    return Companions::None;
  }
  // A connection elsewhere keeps the log open.
  return fold == Fold::Done ? Companions::Complete : Companions::InUse;
}

void DiscardWithCompanions(const std::string& hostPath) {
  for (const char* suffix : kCompanionSuffixes)
    if (IsRegularFile(hostPath + suffix)) Remove(hostPath + suffix);
  if (IsRegularFile(hostPath)) Remove(hostPath);
}

void RemoveUnusedLog(const std::string& hostPath) {
  off_t size = 0;
  if (!IsRegularFile(hostPath + kLog, &size) || size != 0 || !IsDatabase(hostPath)) return;
  // The last connection to close removes the log and its index; with nothing in the log it
  // moves nothing into the file.
  try {
    SqliteDb db(hostPath, SqliteDb::AsItIs{0});
    db.Exec("SELECT count(*) FROM sqlite_schema");
  } catch (const SqliteError&) {
    // in use, or no database: left as it is
  }
}

bool HasUnsettledChanges(const std::string& hostPath) {
  if (!IsRegularFile(hostPath) || !IsDatabase(hostPath)) return false;
  off_t logSize = 0;
  // A log holds frames past its 32-byte header; a journal with its signature may be hot.
  return (Signed(hostPath + kLog, kLog) && IsRegularFile(hostPath + kLog, &logSize) && logSize > 32) ||
         Signed(hostPath + kJournal, kJournal);
}

}  // namespace sim
