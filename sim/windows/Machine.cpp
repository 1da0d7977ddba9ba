#include "sim/windows/Machine.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include "sim/windows/Sandbox.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/WritePoints.h"

namespace sim {

namespace {
std::unique_ptr<Machine>& Slot() {
  static std::unique_ptr<Machine> machine;
  return machine;
}

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS reg_keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER REFERENCES reg_keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  fold TEXT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS reg_keys_child ON reg_keys(parent, fold);
CREATE TABLE IF NOT EXISTS reg_values(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key INTEGER NOT NULL REFERENCES reg_keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, fold));
CREATE TABLE IF NOT EXISTS file_attributes(path TEXT PRIMARY KEY, attributes INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS answers(
  id INTEGER PRIMARY KEY AUTOINCREMENT, queue TEXT NOT NULL, answer TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS answers_queue ON answers(queue, id);
CREATE TABLE IF NOT EXISTS processes(
  pid INTEGER PRIMARY KEY, name TEXT NOT NULL, executable_path TEXT, command_line TEXT,
  creation_date TEXT);
INSERT OR IGNORE INTO reg_keys(id, parent, name, fold) VALUES
  (1, NULL, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),
  (2, NULL, 'HKEY_CURRENT_USER', 'hkey_current_user'),
  (3, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine');
INSERT OR IGNORE INTO settings(name, value) VALUES ('machine', '1'), ('unanswered', '0');
)sql";
}  // namespace

namespace {
uint64_t NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Machine::Machine(const std::string& root, bool create)
    : root_(root),
      drive_((std::filesystem::path(root) / "c").string()),
      db_((std::filesystem::path(root) / "machine.db").string(), create),
      serial_(NextSerial()) {
  // The databases of its drive go through the wrapper that refuses a full drive's writes.
  InstallSqliteWrapper();
  if (create) {
    CreateSchema();
  } else if (!Setting("machine")) {
    throw std::runtime_error(root + " does not hold a sandbox machine");
  }
}

Machine::ChangeStamp Machine::Stamp() {
  ChangeStamp s;
  s.serial = serial_;
  s.changes = sqlite3_total_changes64(db_.Handle());
  // Reading the database's version locks the file; another process's change is looked for
  // once per interval, as Windows hands a changed setting to a running process with a later
  // message rather than at once. This process's own changes count at once.
  const auto now = std::chrono::steady_clock::now();
  if (dataVersionValue_ < 0 || now - dataVersionRead_ >= kRecheckInterval) {
    if (!dataVersion_) dataVersion_ = std::make_unique<SqliteStmt>(db_.Handle(), "PRAGMA data_version");
    sqlite3_stmt* st = dataVersion_->Handle();
    if (sqlite3_step(st) == SQLITE_ROW) dataVersionValue_ = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    dataVersionRead_ = now;
  }
  s.dataVersion = dataVersionValue_;
  return s;
}

void Machine::CreateSchema() {
  SqliteDb::Transaction t(db_);
  db_.Exec(kSchema);
  db_.Exec(kTemporariesTable);
  t.Commit();
}

std::optional<std::string> Machine::Setting(const std::string& name) {
  // Kept prepared: the clock is read here at every reading of the time (each log line).
  auto s = db_.Cached("SELECT value FROM settings WHERE name = ?1");
  s->BindAll(name);
  if (!s->Step() || s->IsNull(0)) return std::nullopt;
  return s->Text(0);
}

void Machine::SetSetting(const std::string& name, const std::optional<std::string>& value) {
  db_.Prepare("INSERT INTO settings(name, value) VALUES (?1, ?2) "
              "ON CONFLICT(name) DO UPDATE SET value = excluded.value")
      .BindAll(name, value)
      .Run();
}

int64_t Machine::IntSetting(const std::string& name, int64_t fallback) {
  auto v = Setting(name);
  if (!v) return fallback;
  try {
    return std::stoll(*v);
  } catch (const std::exception&) {
    return fallback;
  }
}

void Machine::PushAnswer(const std::string& queue, const std::string& answer) {
  db_.Prepare("INSERT INTO answers(queue, answer) VALUES (?1, ?2)").BindAll(queue, answer).Run();
}

std::optional<std::string> Machine::TakeAnswer(
    const std::string& queue, const std::function<bool(const std::string&)>& accept) {
  SqliteDb::Transaction t(db_);
  auto s = db_.Prepare("SELECT id, answer FROM answers WHERE queue = ?1 ORDER BY id LIMIT 1");
  s.BindAll(queue);
  if (!s.Step()) return std::nullopt;
  int64_t id = s.Int(0);
  std::string answer = s.Text(1);
  if (accept && !accept(answer)) return std::nullopt;
  db_.Prepare("DELETE FROM answers WHERE id = ?1").BindAll(id).Run();
  t.Commit();
  return answer;
}

void Machine::CountUnanswered() {
  db_.Prepare("UPDATE settings SET value = CAST(value AS INTEGER) + 1 WHERE name = 'unanswered'")
      .Run();
}

namespace {
thread_local long lastError = 0;
}
void SetLastErrorCode(long code) { lastError = code; }
long LastErrorCode() { return lastError; }

std::recursive_mutex& MachineMutex() {
  static std::recursive_mutex m;
  return m;
}

Machine* CurrentMachineUnlocked() { return Slot().get(); }

void SetCurrentMachine(std::unique_ptr<Machine> machine) {
  std::lock_guard lock(MachineMutex());
  Slot() = std::move(machine);
}

MachineRef::MachineRef() : lock_(MachineMutex()) {
  if (!Slot()) Sandbox::OpenFromEnvironment();
  machine_ = Slot().get();
}

}  // namespace sim
