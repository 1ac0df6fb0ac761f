// Opening files that a privileged program may trust, and the product's
// temporary directory.
#include "secure_open.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Open flags of dispositions 0 to 2; other values use the append flags.
const int kDispositionFlags[3] = {
    O_WRONLY | O_CREAT | O_EXCL,    // replace (after unlinking the name)
    O_WRONLY | O_CREAT | O_APPEND,  // append
    O_WRONLY | O_CREAT | O_EXCL,    // create new
};

// errno 2 (ENOENT) to 22 (EINVAL); everything else is "other".
const int kErrnoStatus[21] = {
    SECOPEN_NOT_FOUND,          // 2 ENOENT
    SECOPEN_OTHER,              // 3 ESRCH
    SECOPEN_OTHER,              // 4 EINTR
    SECOPEN_OTHER,              // 5 EIO
    SECOPEN_OTHER,              // 6 ENXIO
    SECOPEN_OTHER,              // 7 E2BIG
    SECOPEN_OTHER,              // 8 ENOEXEC
    SECOPEN_OTHER,              // 9 EBADF
    SECOPEN_OTHER,              // 10 ECHILD
    SECOPEN_TRY_AGAIN,          // 11 EAGAIN
    SECOPEN_OTHER,              // 12 ENOMEM
    SECOPEN_PERMISSION_DENIED,  // 13 EACCES
    SECOPEN_OTHER,              // 14 EFAULT
    SECOPEN_OTHER,              // 15 ENOTBLK
    SECOPEN_OTHER,              // 16 EBUSY
    SECOPEN_EXISTS,             // 17 EEXIST
    SECOPEN_OTHER,              // 18 EXDEV
    SECOPEN_OTHER,              // 19 ENODEV
    SECOPEN_OTHER,              // 20 ENOTDIR
    SECOPEN_OTHER,              // 21 EISDIR
    SECOPEN_INVALID,            // 22 EINVAL
};

int map_errno(int err) {
  if (err < 2 || err > 22) return SECOPEN_OTHER;
  return kErrnoStatus[err - 2];
}

// The default root temporary directory is kDefaultBase + kRootTempTail.
const char kDefaultBase[] = "/var";
const char kRootTempTail[] = "/tarvolin/tmp";
const char kUserTempDir[] = "/tmp";
const size_t kMaxTempDirText = 255;

// Root's temporary directory, and the length of the base part of it that
// the preparation leaves alone.
char gRootTempDir[kMaxTempDirText + 1] = "/var/tarvolin/tmp";
size_t gRootTempBaseLength = sizeof kDefaultBase - 1;

int Fail(int* status, int err, int fd) {
  *status = map_errno(err);
  if (fd >= 0) close(fd);
  return -1;
}

int InternalOpenForWriting(const char* path, mode_t mode, int disposition,
                           unsigned relax, int* status) {
  const bool known = disposition >= 0 && disposition <= 2;
  const int flags = known ? kDispositionFlags[disposition]
                          : (O_WRONLY | O_CREAT | O_APPEND);
  if (disposition == WRITE_REPLACE) {
    struct stat st;
    if (lstat(path, &st) == 0) {
      // Whatever is there goes, a link included; it is never written through.
      if (unlink(path) != 0) return Fail(status, errno, -1);
    } else if (errno != ENOENT) {
      return Fail(status, errno, -1);
    }
  }
  return SecureOpen(path, flags, mode, relax, status);
}

FILE* StreamOf(int fd, const char* mode, int* status) {
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, mode);
  if (stream == nullptr) {
    Fail(status, errno, fd);
    return nullptr;
  }
  *status = SECOPEN_SUCCESS;
  return stream;
}

FILE* InternalFOpenForWriting(const char* path, mode_t mode, int disposition,
                              unsigned relax, int* status) {
  const int fd = InternalOpenForWriting(path, mode, disposition, relax, status);
  return StreamOf(fd, disposition == WRITE_APPEND ? "a" : "w", status);
}

FILE* InternalFOpenForReading(const char* path, unsigned relax, int* status) {
  return StreamOf(SecureOpen(path, O_RDONLY, 0, relax, status), "r", status);
}

// Makes the directory name below dirFd a real directory of mode 0755 owned
// by 0:0, whatever was there, and returns a descriptor of it (or -1 with
// errno). Every change goes through descriptors, never through a name that
// could be swapped for a link between a test and a use.
int RepairLevel(int dirFd, const char* name) {
  int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) {
      // Present but not a directory, a symbolic link included.
      if (unlinkat(dirFd, name, 0) != 0) return -1;
    } else if (errno != ENOENT) {
      return -1;
    }
    if (mkdirat(dirFd, name, 0755) != 0) return -1;
    fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
  }
  struct stat st;
  // mkdirat's mode went through the umask: the mode is set explicitly.
  if (fstat(fd, &st) != 0 ||
      ((st.st_mode & 0777) != 0755 && fchmod(fd, 0755) != 0) ||
      ((st.st_uid != 0 || st.st_gid != 0) && fchown(fd, 0, 0) != 0)) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// Creates or repairs each level of root's temporary directory below its
// base. 0, or -1 with the errno of the call that failed; levels repaired
// before a failure stay repaired.
int PrepareRootTempDir() {
  char text[kMaxTempDirText + 2];
  memcpy(text, gRootTempDir, sizeof gRootTempDir);
  text[gRootTempBaseLength] = '\0';
  int fd = open(gRootTempBaseLength == 0 ? "/" : text,
                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The levels below the base, one name at a time.
  memcpy(text, gRootTempDir, sizeof gRootTempDir);
  char* name = text + gRootTempBaseLength;
  while (*name != '\0') {
    while (*name == '/') ++name;
    if (*name == '\0') break;
    char* end = strchr(name, '/');
    if (end != nullptr) *end = '\0';
    const int next = RepairLevel(fd, name);
    const int err = errno;
    close(fd);
    if (next < 0) {
      errno = err;
      return -1;
    }
    fd = next;
    if (end == nullptr) break;
    name = end + 1;
  }
  close(fd);
  return 0;
}

int CopyOut(const char* text, char* buf, size_t size) {
  if (size < strlen(text) + 1) {
    errno = ERANGE;
    return -1;
  }
  strncpy(buf, text, size);
  return 0;
}

}  // namespace

extern "C" {

int SecureOpen(const char* path, int flags, mode_t mode, unsigned relax,
               int* status) {
  const bool followLinks = (relax & SECOPEN_RELAX_FOLLOW_LINKS) != 0;
  int openFlags = (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!followLinks) openFlags |= O_NOFOLLOW;

  // 1. Open, never truncating yet.
  const int fd = open(path, openFlags, mode);
  if (fd < 0) {
    // With O_NOFOLLOW a link at the name fails the open itself.
    if (!followLinks && errno == ELOOP) {
      struct stat st;
      if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        *status = SECOPEN_SYMLINK;
        return -1;
      }
    }
    return Fail(status, errno, -1);
  }
  // 2, 3. What was opened.
  struct stat opened;
  if (fstat(fd, &opened) != 0) return Fail(status, errno, fd);
  if (!S_ISREG(opened.st_mode)) {
    *status = SECOPEN_NOT_REGULAR;
    close(fd);
    return -1;
  }
  // 4, 5. What the name designates now: the tests below apply to the opened
  // file only if it is the same one.
  struct stat named;
  if ((followLinks ? stat(path, &named) : lstat(path, &named)) != 0) {
    return Fail(status, errno, fd);
  }
  int verdict = SECOPEN_SUCCESS;
  if (!followLinks && S_ISLNK(named.st_mode)) {
    verdict = SECOPEN_SYMLINK;
  } else if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    verdict = SECOPEN_OTHER;
  } else if (!(relax & SECOPEN_RELAX_HARD_LINKS) && opened.st_nlink != 1) {
    verdict = SECOPEN_HARD_LINKS;
  } else if (!(relax & SECOPEN_RELAX_WORLD_WRITABLE) && (opened.st_mode & S_IWOTH)) {
    verdict = SECOPEN_WORLD_WRITABLE;
  } else if (!(relax & SECOPEN_RELAX_OWNER) && opened.st_uid > 4) {
    verdict = SECOPEN_BAD_OWNER;
  } else if (flags & O_TRUNC) {
    // 9. Truncate only a file that passed every test.
    if ((flags & O_ACCMODE) == O_RDONLY) {
      verdict = SECOPEN_INVALID;
    } else if (ftruncate(fd, 0) != 0) {
      return Fail(status, errno, fd);
    }
  }
  *status = verdict;
  if (verdict != SECOPEN_SUCCESS) {
    close(fd);
    return -1;
  }
  return fd;
}

int OpenForReading(const char* path, int* status) {
  return SecureOpen(path, O_RDONLY, 0, SECOPEN_RELAX_ALL, status);
}

int SecureOpenForReading(const char* path, int* status) {
  return SecureOpen(path, O_RDONLY, 0, 0, status);
}

FILE* FOpenForReading(const char* path, int* status) {
  return InternalFOpenForReading(path, SECOPEN_RELAX_ALL, status);
}

FILE* SecureFOpenForReading(const char* path, int* status) {
  return InternalFOpenForReading(path, 0, status);
}

int OpenForWriting(const char* path, mode_t mode, int disposition,
                   int* status) {
  return InternalOpenForWriting(path, mode, disposition, SECOPEN_RELAX_ALL,
                                status);
}

int SecureOpenForWriting(const char* path, mode_t mode, int disposition,
                         int* status) {
  return InternalOpenForWriting(path, mode, disposition, 0, status);
}

FILE* FOpenForWriting(const char* path, mode_t mode, int disposition,
                      int* status) {
  return InternalFOpenForWriting(path, mode, disposition, SECOPEN_RELAX_ALL,
                                 status);
}

FILE* SecureFOpenForWriting(const char* path, mode_t mode, int disposition,
                            int* status) {
  return InternalFOpenForWriting(path, mode, disposition, 0, status);
}

int GetTarvolinTempDir(uid_t uid, char* buf, size_t size) {
  errno = 0;
  if (buf == nullptr) {
    errno = EFAULT;
    return -1;
  }
  if (uid != 0) return CopyOut(kUserTempDir, buf, size);
  // Prepared before the buffer is looked at.
  if (PrepareRootTempDir() != 0) return -1;
  return CopyOut(gRootTempDir, buf, size);
}

int GetTarvolinTempDirForCurrentUser(char* buf, size_t size) {
  return GetTarvolinTempDir(geteuid(), buf, size);
}

int SetTarvolinTempDirBase(const char* dir) {
  if (dir == nullptr) dir = kDefaultBase;
  size_t base = strlen(dir);
  while (base > 0 && dir[base - 1] == '/') --base;  // "/" is the root
  if (base + sizeof kRootTempTail > sizeof gRootTempDir) {
    errno = ENAMETOOLONG;
    return -1;
  }
  memcpy(gRootTempDir, dir, base);
  memcpy(gRootTempDir + base, kRootTempTail, sizeof kRootTempTail);
  gRootTempBaseLength = base;
  return 0;
}

}  // extern "C"
