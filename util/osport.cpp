// Operating-system ports: see osport.h.
#include "osport.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Signals and time text ------------------------------------------------

sighandler_t ConfigSignalHandler(int signal, sighandler_t handler) {
  struct sigaction action;
  struct sigaction previous;
  memset(&action, 0, sizeof(action));
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  if (sigaction(signal, &action, &previous) != 0) return SIG_ERR;
  return previous.sa_handler;
}

char* TvlCTime_r(const time_t* t, char* buffer, int size) {
  // ctime_r writes up to 26 bytes and cannot be told the buffer's length.
  static const int kCTimeLength = 26;
  if (t == nullptr || buffer == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  if (size < kCTimeLength) {
    errno = ERANGE;
    return nullptr;
  }
  return ctime_r(t, buffer);
}

// ---- Record locks and lock files ------------------------------------------

namespace {

int SetWholeFileLock(int fd, short type) {
  struct flock lock;
  memset(&lock, 0, sizeof(lock));
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (fcntl(fd, F_SETLK, &lock) == 0) return 0;
  if (errno != EAGAIN && errno != EACCES) return -1;
  // Someone else holds a conflicting lock: report who.
  memset(&lock, 0, sizeof(lock));
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_GETLK, &lock) != 0) return -1;
  return lock.l_type == F_UNLCK ? 0 : lock.l_pid;
}

// Opens an existing regular file for reading and writing. O_NOFOLLOW and the
// check on the opened descriptor close the window between the caller's
// lstat and the open: whatever was put at path meanwhile, only a regular
// file is ever used. O_NONBLOCK keeps a FIFO put there from blocking us.
int OpenRegularFile(const char* path) {
  int fd = open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int CreateLockFile(const char* path) {
  // O_EXCL never follows a symbolic link, nor opens what another process
  // created meanwhile.
  return open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0700);
}

}  // namespace

int TvlLock(int fd) { return SetWholeFileLock(fd, F_WRLCK); }

int TvlUnlock(int fd) { return SetWholeFileLock(fd, F_UNLCK); }

int TvlLock(const char* path, int* holder, unsigned int mode) {
  *holder = -1;
  int fd;
  struct stat st;
  if (lstat(path, &st) != 0) {
    fd = CreateLockFile(path);
  } else if (S_ISLNK(st.st_mode)) {
    // A link left where the lock file belongs is replaced, never followed.
    if (unlink(path) != 0) return -1;
    fd = CreateLockFile(path);
  } else if (S_ISREG(st.st_mode)) {
    fd = OpenRegularFile(path);
  } else {
    // A directory or device is not ours to remove.
    errno = EINVAL;
    return -1;
  }
  if (fd < 0) return -1;
  if (mode != 0) (void)fchmod(fd, mode);
  *holder = TvlLock(fd);
  return fd;
}

int TvlLock(const char* path, int* holder) { return TvlLock(path, holder, 0); }

bool IsSolarisZone() { return false; }

// ---- File-system identity ---------------------------------------------------

extern "C" {

uid_t TvlSetFsUid(uid_t uid) { return static_cast<uid_t>(setfsuid(uid)); }

gid_t TvlSetFsGid(gid_t gid) { return static_cast<gid_t>(setfsgid(gid)); }

// setfsuid only reports the previous value, so the current one is read by
// setting a harmless value (the effective id) and putting it back.
uid_t TvlGetFsUid(void) {
  uid_t effective = geteuid();
  uid_t previous = static_cast<uid_t>(setfsuid(effective));
  if (previous != effective) setfsuid(previous);
  return previous;
}

gid_t TvlGetFsGid(void) {
  gid_t effective = getegid();
  gid_t previous = static_cast<gid_t>(setfsgid(effective));
  if (previous != effective) setfsgid(previous);
  return previous;
}

int tarvolin_pselect(int nfds, fd_set* readfds, fd_set* writefds,
                     fd_set* exceptfds, const struct timespec* timeout,
                     const sigset_t* sigmask, int* error) {
  *error = 0;
  int result = pselect(nfds, readfds, writefds, exceptfds, timeout, sigmask);
  if (result < 0) *error = errno;
  return result;
}

}  // extern "C"
