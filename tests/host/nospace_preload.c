/* A full disk as the file system itself gives it, for the host tests: loaded with LD_PRELOAD into a
 * program, it makes writes to files below QUORVEL_NOSPACE_UNDER (a host folder) fail with ENOSPC,
 * as a file system without free blocks does. Without QUORVEL_NOSPACE_UNDER it changes nothing.
 *
 * What needs room is a write that adds data to a file (bytes past its end, or a file grown by
 * truncation or allocation); writes over bytes a file already has go through, as do reads, new
 * empty files, renames and deletions. Limits, each counted by this process alone:
 *
 * - QUORVEL_NOSPACE_AFTER=N lets the first N writes that need room through, then refuses every
 *   one (the disk fills halfway through a run). Without it or QUORVEL_NOSPACE_ROOM, none passes.
 * - QUORVEL_NOSPACE_ROOM=BYTES gives the disk that much room, as a disk with a little room left
 *   has: writes go through until it is used up, the write that crosses it is written in part
 *   (a short count, as write(2) gives; sendfile and copy_file_range alike), and the next one is
 *   refused. Growing a file by truncation or allocation takes its room whole or fails. Room that
 *   a deletion frees is not given back.
 * - QUORVEL_NOSPACE_COW=1 makes every byte written need room, over existing bytes too, as
 *   copy-on-write file systems allocate a new block for each write.
 *
 * QUORVEL_NOSPACE_ERRNO=NAME gives refused writes another error than ENOSPC, as a disk that fails
 * for another cause does: EFBIG (a file-size limit), EIO (a device error), EDQUOT, or a number.
 *
 * QUORVEL_XDEV_UNDER=FOLDER makes that host folder another file system: a rename or hard link
 * from a path below it to one outside it, or the other way, fails with EXDEV, as between two
 * mounted file systems. Independent of the limits above.
 *
 * QUORVEL_NOSPACE_LINK=1 makes a hard link into a folder below QUORVEL_NOSPACE_UNDER fail with the
 * error of a refused write (ENOSPC, or QUORVEL_NOSPACE_ERRNO's), as on a disk whose last free
 * block another program took after the linked file was written: the folder has no room for
 * another entry. Independent of the limits above.
 *
 * QUORVEL_NOSPACE_LOG=FILE appends a line "USED COUNT PATH" for each write below the folder that
 * needs room (USED: the bytes used before it), so that a run without a limit tells the amounts
 * of room at which a given write is met.
 *
 * QUORVEL_TAKE_NAME=PATH with QUORVEL_TAKE_NAME_FROM=FILE: just before a rename or hard link onto
 * PATH while nothing stands there, FILE is copied to PATH, as by another program that makes a file
 * of that name while this one writes its own. Independent of the limits above.
 *
 * Calls made from inside the C library (stdio's own writes) are not seen; the programs under test
 * write through write(2) and its relatives, which are. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* The error of a refused write: ENOSPC, or the one QUORVEL_NOSPACE_ERRNO names. */
static int refusal(void) {
  static int error;
  if (error) return error;
  const char* name = getenv("QUORVEL_NOSPACE_ERRNO");
  error = ENOSPC;
  if (!name || !*name) return error;
  static const struct { const char* name; int value; } known[] = {
      {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG}, {"EIO", EIO}, {"EDQUOT", EDQUOT}, {"EROFS", EROFS}, {"EACCES", EACCES}};
  for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
    if (strcmp(name, known[i].name) == 0) return error = known[i].value;
  if (atoi(name) > 0) error = atoi(name);
  return error;
}

static const char* under(void) {
  const char* dir = getenv("QUORVEL_NOSPACE_UNDER");
  return dir && *dir ? dir : NULL;
}

/* Whether the file open as fd lies below the folder; its path into `path` (PATH_MAX bytes). */
static int below(int fd, char* path) {
  const char* dir = under();
  if (!dir) return 0;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, PATH_MAX - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  const size_t len = strlen(dir);
  return strncmp(path, dir, len) == 0 && (path[len] == '/' || path[len] == '\0' || dir[len - 1] == '/');
}

/* The limits, read at the first write that needs room. */
static struct {
  int read;
  long writes; /* writes still allowed; -1: no such limit */
  long long room; /* bytes still free; -1: no such limit */
  long long used;
  int cow;
  const char* log;
} disk;

static void read_limits(void) {
  if (disk.read) return;
  disk.read = 1;
  const char* after = getenv("QUORVEL_NOSPACE_AFTER");
  const char* room = getenv("QUORVEL_NOSPACE_ROOM");
  const char* cow = getenv("QUORVEL_NOSPACE_COW");
  disk.room = room && *room ? atoll(room) : -1;
  disk.writes = after && *after ? atol(after) : disk.room < 0 ? 0 : -1;
  disk.cow = cow && *cow && strcmp(cow, "0") != 0;
  disk.log = getenv("QUORVEL_NOSPACE_LOG");
  if (disk.log && !*disk.log) disk.log = NULL;
}

static void log_write(long long count, const char* path) {
  if (!disk.log) return;
  const int fd = open(disk.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[PATH_MAX + 64];
  const int n = snprintf(line, sizeof line, "%lld %lld %s\n", disk.used, count, path);
  if (n > 0) NEXT(write)(fd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
  close(fd);
}

/* How many of the `count` bytes to be written at `offset` (-1: the file position, or the end for
 * O_APPEND) to fd the disk takes: `count` when the write needs no room or the room holds it, fewer
 * when the room runs out within it (whole: all or nothing), and -1 when it takes none. */
static long long granted(int fd, off_t offset, long long count, int whole) {
  if (count <= 0 || !under()) return count;
  struct stat st;
  char path[PATH_MAX];
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !below(fd, path)) return count;
  if (offset < 0) {
    const int flags = fcntl(fd, F_GETFL);
    offset = flags >= 0 && (flags & O_APPEND) ? st.st_size : lseek(fd, 0, SEEK_CUR);
  }
  if (offset < 0) return count;
  /* The bytes of this write that need room: those past the end, or every one on copy-on-write. */
  read_limits();
  const long long end = (long long)offset + count;
  const long long needed = disk.cow ? count : end > st.st_size ? end - ((long long)offset > st.st_size ? offset : st.st_size) : 0;
  if (needed == 0) return count;
  log_write(needed, path);
  if (disk.writes == 0) return -1;
  if (disk.writes > 0) --disk.writes;
  if (disk.room < 0 || needed <= disk.room) {
    if (disk.room >= 0) disk.room -= needed;
    disk.used += needed;
    return count;
  }
  /* The room runs out within this write: the bytes before the first that finds none go through. */
  const long long fits = whole ? 0 : count - (needed - disk.room);
  if (fits <= 0) return -1;
  disk.used += disk.room;
  disk.room = 0;
  return fits;
}

static size_t total(const struct iovec* iov, int n) {
  size_t sum = 0;
  for (int i = 0; i < n; ++i) sum += iov[i].iov_len;
  return sum;
}

/* The first `count` bytes of an iovec list, in `out` (n entries at most); their number. */
static int cut(const struct iovec* iov, int n, size_t count, struct iovec* out) {
  int k = 0;
  for (; k < n && count > 0; ++k) {
    out[k] = iov[k];
    if (out[k].iov_len > count) out[k].iov_len = count;
    count -= out[k].iov_len;
  }
  return k;
}

#define REFUSE_IF_NONE(g) \
  if ((g) < 0) return errno = refusal(), -1

ssize_t write(int fd, const void* buf, size_t count) {
  const long long g = granted(fd, -1, (long long)count, 0);
  REFUSE_IF_NONE(g);
  return NEXT(write)(fd, buf, (size_t)g);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  const long long g = granted(fd, offset, (long long)count, 0);
  REFUSE_IF_NONE(g);
  return NEXT(pwrite)(fd, buf, (size_t)g, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  const long long g = granted(fd, offset, (long long)count, 0);
  REFUSE_IF_NONE(g);
  return NEXT(pwrite64)(fd, buf, (size_t)g, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int n) {
  const long long g = granted(fd, -1, (long long)total(iov, n), 0);
  REFUSE_IF_NONE(g);
  if (n <= 0 || n > IOV_MAX) return NEXT(writev)(fd, iov, n);
  struct iovec part[n];
  return NEXT(writev)(fd, part, cut(iov, n, (size_t)g, part));
}

ssize_t pwritev(int fd, const struct iovec* iov, int n, off_t offset) {
  const long long g = granted(fd, offset, (long long)total(iov, n), 0);
  REFUSE_IF_NONE(g);
  if (n <= 0 || n > IOV_MAX) return NEXT(pwritev)(fd, iov, n, offset);
  struct iovec part[n];
  return NEXT(pwritev)(fd, part, cut(iov, n, (size_t)g, part), offset);
}

ssize_t pwritev64(int fd, const struct iovec* iov, int n, off64_t offset) {
  const long long g = granted(fd, offset, (long long)total(iov, n), 0);
  REFUSE_IF_NONE(g);
  if (n <= 0 || n > IOV_MAX) return NEXT(pwritev64)(fd, iov, n, offset);
  struct iovec part[n];
  return NEXT(pwritev64)(fd, part, cut(iov, n, (size_t)g, part), offset);
}

/* Growing a file by truncation reserves nothing on most file systems, but SQLite and others write
 * into the new part next; a full disk refuses them there. Refused here too, as file systems
 * without sparse files do, so that no caller takes a grown file for written. */
static int grows(int fd, off_t length) {
  struct stat st;
  return fstat(fd, &st) == 0 && length > st.st_size && granted(fd, st.st_size, (long long)(length - st.st_size), 1) < 0;
}

int ftruncate(int fd, off_t length) {
  if (grows(fd, length)) return errno = refusal(), -1;
  return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  if (grows(fd, length)) return errno = refusal(), -1;
  return NEXT(ftruncate64)(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t len) {
  if (granted(fd, offset, (long long)len, 1) < 0) return errno = refusal(), -1;
  return NEXT(fallocate)(fd, mode, offset, len);
}

int fallocate64(int fd, int mode, off64_t offset, off64_t len) {
  if (granted(fd, offset, (long long)len, 1) < 0) return errno = refusal(), -1;
  return NEXT(fallocate64)(fd, mode, offset, len);
}

int posix_fallocate(int fd, off_t offset, off_t len) {
  if (granted(fd, offset, (long long)len, 1) < 0) return refusal();
  return NEXT(posix_fallocate)(fd, offset, len);
}

int posix_fallocate64(int fd, off64_t offset, off64_t len) {
  if (granted(fd, offset, (long long)len, 1) < 0) return refusal();
  return NEXT(posix_fallocate64)(fd, offset, len);
}

/* The bytes a copy between files can move: `count`, or fewer where the source ends first (copy
 * programs ask for the largest count and stop at the end of the source). */
static long long readable(int in, const void* offset, int wide, size_t count) {
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) return (long long)count;
  const long long at = !offset ? (long long)lseek(in, 0, SEEK_CUR)
                       : wide  ? (long long)*(const off64_t*)offset
                               : (long long)*(const off_t*)offset;
  const long long left = at < 0 || at >= st.st_size ? 0 : st.st_size - at;
  return left < (long long)count ? left : (long long)count;
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
  const long long g = granted(out, -1, readable(in, offset, 0, count), 0);
  REFUSE_IF_NONE(g);
  return NEXT(sendfile)(out, in, offset, (size_t)g);
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t count) {
  const long long g = granted(out, -1, readable(in, offset, 1, count), 0);
  REFUSE_IF_NONE(g);
  return NEXT(sendfile64)(out, in, offset, (size_t)g);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags) {
  const long long g = granted(out, outOffset ? *outOffset : -1, readable(in, inOffset, 1, count), 0);
  REFUSE_IF_NONE(g);
  return NEXT(copy_file_range)(in, inOffset, out, outOffset, (size_t)g, flags);
}

/* ---- Another file system below QUORVEL_XDEV_UNDER ---- */

/* Whether `path` (relative to the folder open as dirfd, or the current one) lies below the
 * folder `other`. The path's folder is resolved, so that a name that does not exist yet is placed
 * as well as one that does. */
/* The folder that holds `path` (relative to the folder open as dirfd, or the current one), resolved
 * where it exists, into `folder` (2 * PATH_MAX + 2 bytes); the name itself may not exist. Its last
 * part into `name` (the same size). 0 when the current or dirfd's folder is unknown. */
static int folder_of(int dirfd, const char* path, char* folder, char* name) {
  char base[PATH_MAX], full[2 * PATH_MAX + 2];
  if (path[0] == '/') {
    snprintf(full, sizeof full, "%s", path);
  } else {
    if (dirfd == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) return 0;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      const ssize_t n = readlink(link, base, sizeof base - 1);
      if (n <= 0) return 0;
      base[n] = '\0';
    }
    snprintf(full, sizeof full, "%s/%s", base, path);
  }
  char* slash = strrchr(full, '/');
  snprintf(name, 2 * PATH_MAX + 2, "%s", slash + 1);
  if (slash == full) snprintf(folder, 2 * PATH_MAX + 2, "/");
  else {
    *slash = '\0';
    if (!realpath(full, folder)) snprintf(folder, 2 * PATH_MAX + 2, "%s", full);
  }
  return 1;
}

static int in_folder(int dirfd, const char* path, const char* other) {
  char folder[2 * PATH_MAX + 2], name[2 * PATH_MAX + 2], mount[PATH_MAX];
  if (!folder_of(dirfd, path, folder, name)) return 0;
  if (!realpath(other, mount)) snprintf(mount, sizeof mount, "%s", other);
  const size_t len = strlen(mount);
  return strncmp(folder, mount, len) == 0 && (folder[len] == '/' || folder[len] == '\0');
}

/* Whether `path` lies below the folder that stands for another file system; -1 when no such
 * folder is set. */
static int on_other_disk(int dirfd, const char* path) {
  const char* other = getenv("QUORVEL_XDEV_UNDER");
  return other && *other ? in_folder(dirfd, path, other) : -1;
}

/* Whether a rename or link between the two paths crosses into or out of the other file system. */
static int crosses(int fromfd, const char* from, int tofd, const char* to) {
  const int a = on_other_disk(fromfd, from);
  return a >= 0 && a != on_other_disk(tofd, to);
}

static void take_name(int dirfd, const char* to);

int rename(const char* from, const char* to) {
  if (crosses(AT_FDCWD, from, AT_FDCWD, to)) return errno = EXDEV, -1;
  take_name(AT_FDCWD, to);
  return NEXT(rename)(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
  if (crosses(fromfd, from, tofd, to)) return errno = EXDEV, -1;
  take_name(tofd, to);
  return NEXT(renameat)(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
  if (crosses(fromfd, from, tofd, to)) return errno = EXDEV, -1;
  take_name(tofd, to);
  return NEXT(renameat2)(fromfd, from, tofd, to, flags);
}

static int entry_refused(int dirfd, const char* path);

int link(const char* from, const char* to) {
  if (crosses(AT_FDCWD, from, AT_FDCWD, to)) return errno = EXDEV, -1;
  if (entry_refused(AT_FDCWD, to)) return errno = refusal(), -1;
  take_name(AT_FDCWD, to);
  return NEXT(link)(from, to);
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  if (crosses(fromfd, from, tofd, to)) return errno = EXDEV, -1;
  if (entry_refused(tofd, to)) return errno = refusal(), -1;
  take_name(tofd, to);
  return NEXT(linkat)(fromfd, from, tofd, to, flags);
}

/* ---- No room for another entry in a folder below QUORVEL_NOSPACE_UNDER ---- */

/* Whether a new name at `path` is refused (QUORVEL_NOSPACE_LINK). */
static int entry_refused(int dirfd, const char* path) {
  const char* on = getenv("QUORVEL_NOSPACE_LINK");
  return on && *on && strcmp(on, "0") != 0 && under() && in_folder(dirfd, path, under()) == 1;
}

/* ---- A name taken by another program meanwhile (QUORVEL_TAKE_NAME) ---- */

/* Copies `source` to `name` when `to` names it and nothing is there. */
static __attribute__((noinline)) void take_name_from(int dirfd, const char* to, const char* name, const char* source) {
  char folder[2 * PATH_MAX + 2], last[2 * PATH_MAX + 2], wantedFolder[2 * PATH_MAX + 2], wantedLast[2 * PATH_MAX + 2];
  if (!folder_of(dirfd, to, folder, last) || !folder_of(AT_FDCWD, name, wantedFolder, wantedLast) ||
      strcmp(folder, wantedFolder) != 0 || strcmp(last, wantedLast) != 0)
    return;
  const int saved = errno;
  const int in = open(source, O_RDONLY | O_CLOEXEC);
  const int out = in < 0 ? -1 : open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  char buffer[8192];
  ssize_t got, put = 1;
  while (out >= 0 && put > 0 && (got = read(in, buffer, sizeof buffer)) > 0)
    for (ssize_t done = 0; put > 0 && done < got; done += put)
      put = NEXT(write)(out, buffer + done, (size_t)(got - done));
  if (out >= 0) close(out);
  if (in >= 0) close(in);
  errno = saved;
}

/* QUORVEL_TAKE_NAME's file made before a rename or link onto `to`, when both variables are set. */
static void take_name(int dirfd, const char* to) {
  const char* name = getenv("QUORVEL_TAKE_NAME");
  const char* source = getenv("QUORVEL_TAKE_NAME_FROM");
  if (name && *name && source && *source) take_name_from(dirfd, to, name, source);
}
