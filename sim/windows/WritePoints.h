// The writes of this process to the sandbox's disk, each numbered, so that a test can log one
// run's writes and then end a run at any one of them, as a crash or a killed process would.
//
// A write point is every SQLite write of any database the process opens (store, registry, Jet:
// "create", "write", "truncate", "delete", through a VFS that wraps the default one) and every
// file operation of the disk ("copy", "copy-half", "move", "delete", "write-file", "rename",
// "append-file", "open-write", "stream-write", "mkdir", "rmdir").
//
// Started from the environment when the stand-in library loads, and the variables are then
// removed, so that a program the process starts is neither counted nor killed:
//   QUORVEL_WRITE_LOG=FILE      each point appended to FILE as "N<TAB>op<TAB>host path", and
//                               "<TAB>commit" after the write of a write-ahead log's frame header
//                               that ends a transaction (the transaction counts once the page
//                               written after it is written too)
//   QUORVEL_KILL_AT_WRITE=N     the process kills itself (SIGKILL) just before the N-th point:
//                               points 1..N-1 were written, N was not
// Without either a point costs one test of a flag. The SQLite wrapper is also what refuses a
// database's writes on a full drive (DiskSpace.h): it is installed as soon as a machine opens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// Starts counting (as the environment would): `logPath` empty logs nothing, `killAt` 0 kills
// never. The SQLite wrapper becomes the default VFS for databases opened after this call.
void StartWritePoints(const std::string& logPath, int64_t killAt);

// Makes the SQLite wrapper the default VFS for databases opened after this call (once).
void InstallSqliteWrapper();

// The VFS that locks a database for this process alone at its first read and keeps the index of
// its log in memory (SQLite's "unix-excl"; wrapped as the default VFS is, once it is installed).
const char* ProcessLockedSqliteVfs();

// The host's errno of the last call of this thread to the SQLite wrapper that SQLite reports as
// an I/O error or a file that cannot be opened (a read, a write, a truncation, a sync, a lock, an
// open, the log's index; 0 when none failed since ForgetSqliteHostErrno): why SQLite's last I/O
// error on this thread happened, where SQLite itself keeps none (sqlite3_system_errno is 0).
int LastSqliteHostErrno();
// Forgets this thread's last failed call, so that no earlier failure is taken for the cause of
// a later one.
void ForgetSqliteHostErrno();

// Whether points are being counted.
bool WritePointsActive();

// One write that is about to happen to the file at `hostPath`.
void WritePoint(std::string_view op, std::string_view hostPath, std::string_view note = {});

}  // namespace sim
