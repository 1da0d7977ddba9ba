// The machine a process works on: its folder, its database connection and the state that
// Windows keeps per process (the current directory). Internal to the stand-in.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sim/windows/SqliteDb.h"

namespace sim {

class Machine {
 public:
  // Opens <root>/machine.db; with `create` makes the database and its tables first.
  Machine(const std::string& root, bool create);

  const std::string& Root() const { return root_; }
  const std::string& DrivePath() const { return drive_; }  // <root>/c
  SqliteDb& Db() { return db_; }
  // A number no other machine opened by this process has had (for caches of its state).
  uint64_t Serial() const { return serial_; }
  // Changes whenever anything in the machine's database changes: at once for this process's
  // changes, within kRecheckInterval for another process's. Windows keeps settings such as the
  // locale and the time zone in memory and refreshes them when they change; caches of the
  // stand-in compare stamps to do the same.
  struct ChangeStamp {
    uint64_t serial = 0;
    int64_t changes = -1;
    int64_t dataVersion = -1;
    friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
  };
  ChangeStamp Stamp();
  static constexpr std::chrono::milliseconds kRecheckInterval{10};

  // Stand-in settings kept in the machine (clock, screen, rights, OS description).
  std::optional<std::string> Setting(const std::string& name);
  void SetSetting(const std::string& name, const std::optional<std::string>& value);
  int64_t IntSetting(const std::string& name, int64_t fallback);

  // Answer queues ("msgbox", "file", "folder"): the head of a queue is taken only when
  // `accept` agrees; the test and the removal are one transaction, so two processes never
  // take the same answer.
  void PushAnswer(const std::string& queue, const std::string& answer);
  std::optional<std::string> TakeAnswer(const std::string& queue,
                                        const std::function<bool(const std::string&)>& accept);
  void CountUnanswered();

  // The current directory of this process (a Windows path).
  std::string currentDirectory = "C:\\";

 private:
  void CreateSchema();

  std::string root_;
  std::string drive_;
  SqliteDb db_;
  uint64_t serial_;
  std::unique_ptr<SqliteStmt> dataVersion_;
  int64_t dataVersionValue_ = -1;
  std::chrono::steady_clock::time_point dataVersionRead_;
};

// A value derived from the machine's state, read again only when the machine changed.
template <class T>
class MachineCache {
 public:
  template <class Read>
  T Get(Machine& m, Read&& read) {
    auto stamp = m.Stamp();
    if (!value_ || stamp != stamp_) {
      value_ = read();
      stamp_ = stamp;
    }
    return *value_;
  }

 private:
  Machine::ChangeStamp stamp_;
  std::optional<T> value_;
};

// The machine of this process, held under the process's machine lock for the lifetime of
// the reference. When none is open, the one named by QUORVEL_SANDBOX is opened first; the
// reference is empty when there is none.
class MachineRef {
 public:
  MachineRef();
  explicit operator bool() const { return machine_ != nullptr; }
  Machine* operator->() const { return machine_; }
  Machine& operator*() const { return *machine_; }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  Machine* machine_ = nullptr;
};

// Makes `machine` the process's current machine (nullptr closes it).
void SetCurrentMachine(std::unique_ptr<Machine> machine);
std::recursive_mutex& MachineMutex();
Machine* CurrentMachineUnlocked();

// GetLastError's value on this thread.
void SetLastErrorCode(long code);
long LastErrorCode();

// Writes the registry and settings of a new machine (its user, regional settings, zone).
void WriteMachineDefaults();

}  // namespace sim
