/* A full disk as the file system itself gives it, for the host tests: loaded with LD_PRELOAD into a
 * program, it makes every write that would add data to a file below QUORVEL_NOSPACE_UNDER (a host
 * folder) fail with ENOSPC, as a file system without free blocks does. Writes over bytes a file
 * already has go through, as do reads, new empty files, renames and deletions.
 *
 * QUORVEL_NOSPACE_AFTER=N lets the first N such writes of the process through, so that the disk
 * fills halfway through a run. Without QUORVEL_NOSPACE_UNDER the library changes nothing.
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

static const char* under(void) {
  const char* dir = getenv("QUORVEL_NOSPACE_UNDER");
  return dir && *dir ? dir : NULL;
}

/* Whether the file open as fd lies below the folder. */
static int below(int fd) {
  const char* dir = under();
  if (!dir) return 0;
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  const size_t len = strlen(dir);
  return strncmp(path, dir, len) == 0 && (path[len] == '/' || path[len] == '\0' || dir[len - 1] == '/');
}

/* Whether a write of `count` bytes at `offset` (-1: the file position, or the end for O_APPEND)
 * adds data to a regular file below the folder and the disk has no room left for it. */
static int refused(int fd, off_t offset, size_t count) {
  if (count == 0 || !under()) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !below(fd)) return 0;
  if (offset < 0) {
    const int flags = fcntl(fd, F_GETFL);
    offset = flags >= 0 && (flags & O_APPEND) ? st.st_size : lseek(fd, 0, SEEK_CUR);
  }
  if (offset >= 0 && (off_t)(offset + count) <= st.st_size) return 0;
  static long allowed = -1;
  if (allowed < 0) {
    const char* after = getenv("QUORVEL_NOSPACE_AFTER");
    allowed = after ? atol(after) : 0;
  }
  if (allowed > 0) {
    --allowed;
    return 0;
  }
  return 1;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static size_t total(const struct iovec* iov, int n) {
  size_t sum = 0;
  for (int i = 0; i < n; ++i) sum += iov[i].iov_len;
  return sum;
}

ssize_t write(int fd, const void* buf, size_t count) {
  if (refused(fd, -1, count)) return errno = ENOSPC, -1;
  return NEXT(write)(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  if (refused(fd, offset, count)) return errno = ENOSPC, -1;
  return NEXT(pwrite)(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  if (refused(fd, offset, count)) return errno = ENOSPC, -1;
  return NEXT(pwrite64)(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int n) {
  if (refused(fd, -1, total(iov, n))) return errno = ENOSPC, -1;
  return NEXT(writev)(fd, iov, n);
}

ssize_t pwritev(int fd, const struct iovec* iov, int n, off_t offset) {
  if (refused(fd, offset, total(iov, n))) return errno = ENOSPC, -1;
  return NEXT(pwritev)(fd, iov, n, offset);
}

ssize_t pwritev64(int fd, const struct iovec* iov, int n, off64_t offset) {
  if (refused(fd, offset, total(iov, n))) return errno = ENOSPC, -1;
  return NEXT(pwritev64)(fd, iov, n, offset);
}

/* Growing a file by truncation reserves nothing on most file systems, but SQLite and others write
 * into the new part next; a full disk refuses them there. Refused here too, as file systems
 * without sparse files do, so that no caller takes a grown file for written. */
static int grows(int fd, off_t length) {
  struct stat st;
  return fstat(fd, &st) == 0 && length > st.st_size && refused(fd, st.st_size, (size_t)(length - st.st_size));
}

int ftruncate(int fd, off_t length) {
  if (grows(fd, length)) return errno = ENOSPC, -1;
  return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  if (grows(fd, length)) return errno = ENOSPC, -1;
  return NEXT(ftruncate64)(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t len) {
  if (refused(fd, offset, (size_t)len)) return errno = ENOSPC, -1;
  return NEXT(fallocate)(fd, mode, offset, len);
}

int fallocate64(int fd, int mode, off64_t offset, off64_t len) {
  if (refused(fd, offset, (size_t)len)) return errno = ENOSPC, -1;
  return NEXT(fallocate64)(fd, mode, offset, len);
}

int posix_fallocate(int fd, off_t offset, off_t len) {
  if (refused(fd, offset, (size_t)len)) return ENOSPC;
  return NEXT(posix_fallocate)(fd, offset, len);
}

int posix_fallocate64(int fd, off64_t offset, off64_t len) {
  if (refused(fd, offset, (size_t)len)) return ENOSPC;
  return NEXT(posix_fallocate64)(fd, offset, len);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
  if (refused(out, -1, count)) return errno = ENOSPC, -1;
  return NEXT(sendfile)(out, in, offset, count);
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t count) {
  if (refused(out, -1, count)) return errno = ENOSPC, -1;
  return NEXT(sendfile64)(out, in, offset, count);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags) {
  if (refused(out, outOffset ? *outOffset : -1, count)) return errno = ENOSPC, -1;
  return NEXT(copy_file_range)(in, inOffset, out, outOffset, count, flags);
}
