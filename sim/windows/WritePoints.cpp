#include "sim/windows/WritePoints.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "sim/windows/DiskSpace.h"

namespace sim {

namespace {

std::atomic<bool> active{false};
std::atomic<int64_t> counted{0};
int64_t killAtPoint = 0;
int logFd = -1;

// ---- The SQLite wrapper: every call goes to the VFS it wraps (the default one, or "unix-excl");
// writes are points first, and a write that needs space on a full drive is refused as SQLite's
// disk-full error ----

// The VFS a wrapper passes each call to (its pAppData).
sqlite3_vfs* Base(sqlite3_vfs* wrapper) { return static_cast<sqlite3_vfs*>(wrapper->pAppData); }

// A file of the wrapper: the wrapped VFS's file follows it in the same allocation.
struct WrappedFile {
  sqlite3_file base;
  sqlite3_file* real;
  const char* path;  // valid until xClose, as SQLite keeps the name it opened with
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<WrappedFile*>(f)->real; }
const char* PathOf(sqlite3_file* f) {
  const char* p = reinterpret_cast<WrappedFile*>(f)->path;
  return p ? p : "";
}

// The host's errno of this thread's last call of the wrapped VFS that failed (SQLite keeps it
// only for some of its errors).
thread_local int lastFailedErrno = 0;

// The result of a call of the wrapped VFS; when SQLite reports it as an I/O error or a file that
// cannot be opened, the host's errno of the call is this thread's last. A short read (a file that
// ends early), a file to delete that is not there and want of memory are no failure of the host,
// and a lock that another connection holds (SQLITE_BUSY) none at all. A call that did not fail so
// and set no errno leaves the one it found, which SQLite may still take for an earlier failure's.
template <class Call>
int Recorded(Call call) {
  const int found = errno;
  errno = 0;
  const int rc = call();
  const bool ioError = (rc & 0xFF) == SQLITE_IOERR && rc != SQLITE_IOERR_SHORT_READ && rc != SQLITE_IOERR_NOMEM &&
                       rc != SQLITE_IOERR_DELETE_NOENT;
  if (ioError || (rc & 0xFF) == SQLITE_CANTOPEN) lastFailedErrno = errno;
  else if (errno == 0) errno = found;
  return rc;
}

int Close(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  return real->pMethods ? Recorded([&] { return real->pMethods->xClose(real); }) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Recorded([&] { return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset); });
}
// Whether the write is the header of a write-ahead log's frame that commits a transaction: 24
// bytes past the log's 32-byte header, whose second word (the file's size in pages after the
// commit) is not 0.
bool IsCommitFrameHeader(const char* path, const void* buffer, int amount, sqlite3_int64 offset) {
  const size_t n = std::strlen(path);
  if (amount != 24 || offset < 32 || n < 4 || std::strcmp(path + n - 4, "-wal") != 0) return false;
  const auto* b = static_cast<const unsigned char*>(buffer);
  return (b[4] | b[5] | b[6] | b[7]) != 0;
}

// The result of a call of the wrapped VFS, with an I/O error that the host's file system gave for
// want of room (ENOSPC, or EDQUOT for a quota: the file, its log or journal, or the log's index
// could not grow) made SQLite's disk-full error, as the sandbox's own full disk gives it.
template <class Call>
int SpaceSaid(Call call) {
  const int rc = Recorded(call);
  return (rc & 0xFF) == SQLITE_IOERR && NoRoom(errno) ? SQLITE_FULL : rc;
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  if (DiskRefusesWrite(PathOf(f))) return SQLITE_FULL;
  WritePoint("write", PathOf(f), IsCommitFrameHeader(PathOf(f), buffer, amount, offset) ? "commit" : "");
  return SpaceSaid([&] { return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset); });
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  // Cutting a file frees space; only growing one needs it.
  sqlite3_int64 now = 0;
  if (DiskRefusesWrite(PathOf(f)) && (Real(f)->pMethods->xFileSize(Real(f), &now) != SQLITE_OK || size > now))
    return SQLITE_FULL;
  WritePoint("truncate", PathOf(f));
  return SpaceSaid([&] { return Real(f)->pMethods->xTruncate(Real(f), size); });
}
int Sync(sqlite3_file* f, int flags) {
  return SpaceSaid([&] { return Real(f)->pMethods->xSync(Real(f), flags); });
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Recorded([&] { return Real(f)->pMethods->xFileSize(Real(f), size); });
}
int Lock(sqlite3_file* f, int level) {
  return Recorded([&] { return Real(f)->pMethods->xLock(Real(f), level); });
}
int Unlock(sqlite3_file* f, int level) {
  return Recorded([&] { return Real(f)->pMethods->xUnlock(Real(f), level); });
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Recorded([&] { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); });
}
int FileControl(sqlite3_file* f, int op, void* arg) {  // a size hint reserves space
  return SpaceSaid([&] { return Real(f)->pMethods->xFileControl(Real(f), op, arg); });
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return SpaceSaid([&] { return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out); });
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Recorded([&] { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); });
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Recorded([&] { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); });
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Recorded([&] { return Real(f)->pMethods->xFetch(Real(f), offset, amount, out); });
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return Recorded([&] { return Real(f)->pMethods->xUnfetch(Real(f), offset, p); });
}

// The wrapper's methods for a real file of the given version: the later members only where the
// real file has them, so that SQLite asks the same questions of both.
const sqlite3_io_methods* MethodsFor(int version) {
  static const sqlite3_io_methods methods[3] = {
      {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
       DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
       DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr},
      {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
       DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch},
  };
  return &methods[std::clamp(version, 1, 3) - 1];
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* wrapped = reinterpret_cast<WrappedFile*>(f);
  wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
  wrapped->path = name;
  wrapped->base.pMethods = nullptr;
  // A file that the open makes is a write of its own.
  struct stat st;
  if (name && (flags & SQLITE_OPEN_CREATE) && ::stat(name, &st) != 0) WritePoint("create", name);
  const int rc = Recorded([&] { return Base(vfs)->xOpen(Base(vfs), name, wrapped->real, flags, outFlags); });
  if (wrapped->real->pMethods) wrapped->base.pMethods = MethodsFor(wrapped->real->pMethods->iVersion);
  return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  WritePoint("delete", name ? name : "");
  return Recorded([&] { return Base(vfs)->xDelete(Base(vfs), name, syncDir); });
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return Recorded([&] { return Base(vfs)->xAccess(Base(vfs), name, flags, out); });
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return Recorded([&] { return Base(vfs)->xFullPathname(Base(vfs), name, size, out); });
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Base(vfs)->xDlOpen(Base(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { Base(vfs)->xDlError(Base(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) { return Base(vfs)->xDlSym(Base(vfs), handle, symbol); }
void DlClose(sqlite3_vfs* vfs, void* handle) { Base(vfs)->xDlClose(Base(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xRandomness(Base(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int micros) { return Base(vfs)->xSleep(Base(vfs), micros); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return Base(vfs)->xCurrentTime(Base(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xGetLastError(Base(vfs), size, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) { return Base(vfs)->xCurrentTimeInt64(Base(vfs), out); }

// Registers a wrapper of the VFS `baseName` under `name`, the default one when asked.
void Wrap(sqlite3_vfs& vfs, const char* baseName, const char* name, bool makeDefault) {
  sqlite3_vfs* base = sqlite3_vfs_find(baseName);
  if (!base) return;
  vfs.iVersion = 2;
  vfs.szOsFile = static_cast<int>(sizeof(WrappedFile)) + base->szOsFile;
  vfs.mxPathname = base->mxPathname;
  vfs.zName = name;
  vfs.pAppData = base;
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&vfs, makeDefault ? 1 : 0);
}

constexpr const char* kProcessLockedVfs = "quorvel-write-points-excl";

}  // namespace

// Makes the wrapper the default VFS (once), and wraps SQLite's "unix-excl" too.
void InstallSqliteWrapper() {
  static std::once_flag once;
  std::call_once(once, [] {
    static sqlite3_vfs wrapper{}, processLocked{};
    Wrap(processLocked, "unix-excl", kProcessLockedVfs, false);
    Wrap(wrapper, nullptr, "quorvel-write-points", true);
  });
}

int LastSqliteHostErrno() { return lastFailedErrno; }

void ForgetSqliteHostErrno() { lastFailedErrno = 0; }

const char* ProcessLockedSqliteVfs() {
  return sqlite3_vfs_find(kProcessLockedVfs) ? kProcessLockedVfs : "unix-excl";
}

namespace {

// Reads the environment when the library loads, before anything it holds opens a database.
const bool fromEnvironment = [] {
  const char* log = std::getenv("QUORVEL_WRITE_LOG");
  const char* kill = std::getenv("QUORVEL_KILL_AT_WRITE");
  const std::string logPath = log ? log : "";
  const int64_t killAt = kill ? std::strtoll(kill, nullptr, 10) : 0;
  ::unsetenv("QUORVEL_WRITE_LOG");
  ::unsetenv("QUORVEL_KILL_AT_WRITE");
  if (!logPath.empty() || killAt > 0) StartWritePoints(logPath, killAt);
  return true;
}();

}  // namespace

void StartWritePoints(const std::string& logPath, int64_t killAt) {
  if (logFd >= 0) ::close(logFd);
  logFd = logPath.empty() ? -1 : ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  killAtPoint = killAt;
  counted = 0;
  InstallSqliteWrapper();
  active = true;
}

bool WritePointsActive() { return active.load(std::memory_order_relaxed); }

void WritePoint(std::string_view op, std::string_view hostPath, std::string_view note) {
  if (!WritePointsActive()) return;
  const int64_t n = ++counted;
  if (n == killAtPoint) ::kill(::getpid(), SIGKILL);
  if (logFd < 0) return;
  // One write(2) a line, so that lines of concurrent points never mix and a kill loses none.
  std::string line = std::to_string(n);
  line.append("\t").append(op).append("\t").append(hostPath);
  if (!note.empty()) line.append("\t").append(note);
  line.append("\n");
  [[maybe_unused]] const ssize_t written = ::write(logFd, line.data(), line.size());
}

}  // namespace sim
