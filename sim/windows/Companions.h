// The stand-ins keep their database files (a ".pst", an ".mdb") as SQLite databases, and SQLite
// keeps what a database's last transactions left beside it, in files named after it: "-wal"
// (the write-ahead log), "-shm" (its index) and "-journal" (a rollback journal). On Windows such
// a file is one file, so the disk's file operations treat a database and its companions as one:
// before a file's bytes are copied or read the companions are folded into it, before a file is
// put at a name (or deleted, moved or written) the companions of that name are folded into the
// file there, or removed when no database is there, so that no file ever takes up a log another
// file left. A process that may not write the file changes none of it: it reads the file as it
// stands, unless a log or journal beside it holds changes that are not in it. SQLite keeps each of these steps whole whenever the process is killed.
#pragma once

#include <string>

namespace sim {

// What SQLite keeps beside a database: its log, its rollback journal and the log's index.
inline constexpr const char* kCompanionSuffixes[] = {"-wal", "-journal", "-shm"};

enum class Companions {
  None,      // the file stands alone: every committed change is in it
  Complete,  // every committed change is in the file, but a connection elsewhere keeps a log open
  InUse,     // a connection elsewhere holds changes that are not in the file yet
  NoSpace,   // changes beside the file could not go into it: the disk is full (all kept)
};

// Folds the companions of the host file into it and removes them. At a name where no file (or
// no database) is, only what SQLite signed as its log or journal is removed: an empty file or one
// without SQLite's signature may be a user's own. A file open in a connection elsewhere keeps its
// live companions (Complete or InUse).
Companions SettleCompanions(const std::string& hostPath);

// Whether the host file is a database whose log or journal beside it may hold changes that are
// not in the file (found by reading only, for a process that may not settle them).
bool HasUnsettledChanges(const std::string& hostPath);

// Removes a database file that is thrown away before it ever had its name (one its maker built
// under a name of its own), with whatever is beside it: what its log holds goes with it.
void DiscardWithCompanions(const std::string& hostPath);

// Removes the empty log (and its index) beside the host file unless a connection uses them:
// what a connection that only read the file made. The file itself is not written.
void RemoveUnusedLog(const std::string& hostPath);

}  // namespace sim
