// The temporaries that the machine makes while it puts a file or folder into place: a file
// written beside its target and renamed onto it, a copy to another file system, a store being
// built (with what SQLite keeps beside it), the folder Excel makes a workbook in.
//
// Each has a short name of its own, "~|PID.START.N" (the making process's id and start time in
// clock ticks since boot, and a count of the process's temporaries), which fits beside any name
// the host can hold and which no Windows program can make, open or list: Windows refuses "|" in
// names, and so does the machine's path layer. A clean-up takes only names of that form, so it
// never takes a file or folder of the user's, whatever its name.
//
// Each is recorded in the machine's database (table `temporaries`, its host path below drive C:'s
// folder and its process) before it is made, so that what a killed process left is
// found wherever it lies: RemoveEndedTemporaries, at Outlook's start, removes every recorded one
// whose process has ended. A write removes those of ended processes in its own folder too
// (RemoveEndedTemporariesIn), recorded or not: a machine database that cannot be written (a full
// host disk) records nothing, and the write goes ahead all the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// The machine database's table of temporaries: a new machine has it from the start, one made
// before it gets it with its first record.
extern const char* const kTemporariesTable;

// A temporary of this process in the host folder `folder`. Constructing it gives its name and
// records it (when a machine is open and its database takes the record); it makes nothing.
// When it goes, whatever is still at its path (a file with the companions SQLite keeps beside
// it, or a folder with all it holds) is removed, and its record with it.
class Temporary {
 public:
  explicit Temporary(const std::string& folder);
  ~Temporary();
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  // The host path.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool recorded_ = false;
};

// The name of the `count`-th temporary of the process `pid` started at `start` (clock ticks since
// boot): "~|PID.START.COUNT".
std::string TemporaryName(int32_t pid, uint64_t start, uint64_t count);

// Whether a name is one of a temporary, or of a companion SQLite keeps beside one ("-wal",
// "-shm", "-journal"). Directory listings of the machine leave such names out.
bool IsTemporaryName(std::string_view name);

// Removes the temporaries in the host folder (with their companions, a folder with what it
// holds) whose process has ended, and their records. A running process's stay.
void RemoveEndedTemporariesIn(const std::string& folder);

// Removes the recorded temporaries of the current machine whose process has ended, wherever they
// lie, and the records of those that are gone. Nothing when no machine is open or its database
// cannot be read.
void RemoveEndedTemporaries();

}  // namespace sim
