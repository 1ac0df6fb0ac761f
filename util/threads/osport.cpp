// Operating-system ports: see osport.h.
#include "osport.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <string.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <list>
#include <new>

#include "error_util.h"
#include "mutex.h"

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
  int fd = open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
  // created meanwhile. Lock files are never inherited by programs the
  // caller runs.
  return open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
}

// Another process may create the lock file (or put a new one in place of a
// link) between our look at the path and our open: then we look again
// rather than report a failure for a lock that is merely contended.
int OpenLockFile(const char* path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd;
    struct stat st;
    if (lstat(path, &st) != 0) {
      fd = CreateLockFile(path);
    } else if (S_ISLNK(st.st_mode)) {
      // A link left where the lock file belongs is replaced, never followed.
      if (unlink(path) != 0 && errno != ENOENT) return -1;
      fd = CreateLockFile(path);
    } else if (S_ISREG(st.st_mode)) {
      fd = OpenRegularFile(path);
    } else {
      // A directory or device is not ours to remove.
      errno = EINVAL;
      return -1;
    }
    if (fd >= 0 || (errno != EEXIST && errno != ENOENT)) return fd;
  }
  return -1;
}

}  // namespace

int TvlLock(int fd) { return SetWholeFileLock(fd, F_WRLCK); }

int TvlUnlock(int fd) { return SetWholeFileLock(fd, F_UNLCK); }

int TvlLock(const char* path, int* holder, unsigned int mode) {
  *holder = -1;
  int fd = OpenLockFile(path);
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

// ---- The random generator ------------------------------------------------
//
// These replace the C library's functions, which it declares noexcept: they
// must never throw.

namespace {

pthread_mutex_t gRandomMutex = PTHREAD_MUTEX_INITIALIZER;
bool gRandomSeeded = false;  // guarded by gRandomMutex
pthread_once_t gRandomForkOnce = PTHREAD_ONCE_INIT;

// A fork while another thread draws would leave the child's copy of the
// generator mutex locked for good: hold it across fork instead.
void RandomBeforeFork() { pthread_mutex_lock(&gRandomMutex); }
void RandomAfterFork() { pthread_mutex_unlock(&gRandomMutex); }
void InstallRandomForkHandlers() {
  pthread_atfork(RandomBeforeFork, RandomAfterFork, RandomAfterFork);
}

int LockGenerator() {
  pthread_once(&gRandomForkOnce, InstallRandomForkHandlers);
  return pthread_mutex_lock(&gRandomMutex);
}

// Only for a generator mutex that cannot be locked (it is statically
// initialised, so this should never happen): a private per-thread state, so
// that a draw still neither races nor throws.
long FallbackRandom() {
  static thread_local unsigned short state[3];
  static thread_local bool ready = false;
  if (!ready) {
    uintptr_t mix = reinterpret_cast<uintptr_t>(&ready) ^
                    static_cast<uintptr_t>(time(nullptr));
    state[0] = 0x330E;
    state[1] = static_cast<unsigned short>(mix);
    state[2] = static_cast<unsigned short>(mix >> 16);
    ready = true;
  }
  return nrand48(state);
}

}  // namespace

// <stdlib.h> declares these four, before osport.h marks its declarations for
// export, so their definitions say it themselves.
extern "C" {

__attribute__((visibility("default"))) long random(void) noexcept {
  if (LockGenerator() != 0) return FallbackRandom();
  if (!gRandomSeeded) {
    srand48(time(nullptr));
    gRandomSeeded = true;
  }
  long r = lrand48();
  pthread_mutex_unlock(&gRandomMutex);
  return r;
}

__attribute__((visibility("default"))) int rand(void) noexcept {
  return static_cast<int>(random());
}

// An explicit seed counts as seeding: the first draw must not replace it
// with the time.
__attribute__((visibility("default"))) void srandom(unsigned int seed) noexcept {
  if (LockGenerator() != 0) return;
  srand48(seed);
  gRandomSeeded = true;
  pthread_mutex_unlock(&gRandomMutex);
}

__attribute__((visibility("default"))) void srand(unsigned int seed) noexcept {
  srandom(seed);
}

}  // extern "C"

// ---- Starting programs ----------------------------------------------------
//
// Everything the child needs (argument and environment arrays, the
// descriptor limit) is ready before fork: another thread may hold the
// allocator's or the logger's locks at that moment, so the child only calls
// dup2, close, execve and _exit (and the caller's callback).

namespace {

// Held around fork and every change of the background list. Never
// destroyed, so a spawn during exit still finds it.
vexa::Mutex& SpawnMutex() {
  static vexa::Mutex* mutex = new vexa::Mutex();
  return *mutex;
}

// Background children not yet reaped; guarded by SpawnMutex().
std::list<pid_t>& BackgroundList() {
  static std::list<pid_t>* list = new std::list<pid_t>();
  return *list;
}

std::atomic<int> gDescriptorLimit{0};

int DescriptorLimit() {
  int limit = gDescriptorLimit.load(std::memory_order_relaxed);
  if (limit == 0) {
    long value = sysconf(_SC_OPEN_MAX);
    if (value <= 0) value = 1024;
    if (value > INT_MAX) value = INT_MAX;
    limit = static_cast<int>(value);
    gDescriptorLimit.store(limit, std::memory_order_relaxed);
  }
  return limit;
}

char* const kEmptyEnvironment[] = {nullptr};

void AddToBackground(pid_t pid) {
  vexa::Lock guard(SpawnMutex());
  try {
    BackgroundList().push_back(pid);
  } catch (const std::bad_alloc&) {
    // The child then goes unreaped by us; nothing better can be done here.
  }
}

bool Listed(int fd, int fdCount, const int* fds) {
  for (int i = 0; i < fdCount; ++i) {
    if (fds[i] == fd) return true;
  }
  return false;
}

// Afterwards descriptor i is what fds[i] was, and every other descriptor is
// closed. The copies go above every source first, so that no source is
// overwritten before it has been copied.
void RemapDescriptors(int fdCount, const int* fds, int limit) {
  int top = 0;
  for (int i = 0; i < fdCount; ++i) {
    if (fds[i] > top) top = fds[i];
  }
  ++top;
  for (int fd = 0; fd < top && fd < limit; ++fd) {
    if (!Listed(fd, fdCount, fds)) close(fd);
  }
  bool closedAbove = false;
#ifdef SYS_close_range
  closedAbove = syscall(SYS_close_range, static_cast<unsigned int>(top), ~0U, 0) == 0;
#endif
  for (int fd = top; !closedAbove && fd < limit; ++fd) close(fd);
  for (int i = 0; i < fdCount; ++i) {
    if (fds[i] >= 0) dup2(fds[i], top + i);
  }
  for (int i = 0; i < fdCount; ++i) {
    if (fds[i] >= 0) close(fds[i]);
  }
  for (int i = 0; i < fdCount; ++i) {
    if (fds[i] >= 0) {
      dup2(top + i, i);
      close(top + i);
    }
  }
}

// The child's side (or the whole of mode 2). Async-signal-safe calls only.
[[noreturn]] void RunChild(int fdCount, const int* fds, int limit,
                           const char* path, char* const argv[],
                           bool useEnv, void (*callback)(void),
                           char* const envp[]) {
  if (fdCount >= 1) RemapDescriptors(fdCount, fds, limit);
  if (callback != nullptr) callback();
  execve(path, argv, useEnv ? envp : environ);
  _exit(-errno);
}

void SleepHalfSecond() {
  struct timespec left = {0, 500000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// The wait status, or 0 when waiting fails. An interrupted wait is retried:
// its 0 would read as a child that exited with code 0.
int WaitForChild(pid_t pid) {
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WUNTRACED);
    if (r == pid) return status;
    if (r < 0 && errno == EINTR) continue;
    return 0;
  }
}

// Reaps pid if it ends within about a second.
bool ReapSoon(pid_t pid) {
  for (int i = 0; i < 20; ++i) {
    int status;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return errno == ECHILD;
    struct timespec pause = {0, 50000000L};
    nanosleep(&pause, nullptr);
  }
  return false;
}

// Polls every half second, 2 * timeout + 1 times. A doubled time-out that
// is negative as a 32-bit number gives up at once.
int WaitWithTimeout(pid_t pid, int timeout, int killOnTimeout) {
  int32_t twice = static_cast<int32_t>(static_cast<uint32_t>(timeout) * 2u);
  long polls = twice < 0 ? 0 : static_cast<long>(twice) + 1;
  for (long i = 0; i < polls; ++i) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid) return status;
    if (r < 0 && errno != EINTR) return 0;
    SleepHalfSecond();
  }
  // The caller never learns the pid, so we reap the child: now when it ends
  // on SIGTERM, otherwise in a later spawnfv_reap.
  bool reaped = false;
  if (killOnTimeout != 0 && kill(pid, SIGTERM) == 0) reaped = ReapSoon(pid);
  if (!reaped) AddToBackground(pid);
  errno = ETIMEDOUT;
  return -1;
}

}  // namespace

extern "C" {

int spawnfv_time_with_callback_real(int mode, int fdCount, const int* fds,
                                    const char* path, char* const argv[],
                                    int timeout, int killOnTimeout, int useEnv,
                                    void (*callback)(void),
                                    char* const envp[]) {
  if (access(path, X_OK) != 0) return -1;
  const int limit = DescriptorLimit();
  char* const* environment = envp != nullptr ? envp : kEmptyEnvironment;
  pid_t pid;
  {
    vexa::Lock guard(SpawnMutex());
    if (mode == 2) {
      RunChild(fdCount, fds, limit, path, argv, useEnv != 0, callback,
               environment);
    }
    pid = fork();
    if (pid == 0) {
      RunChild(fdCount, fds, limit, path, argv, useEnv != 0, callback,
               environment);
    }
  }
  if (pid < 0) return -1;
  if (mode == 0) {
    return timeout == -1 ? WaitForChild(pid)
                         : WaitWithTimeout(pid, timeout, killOnTimeout);
  }
  AddToBackground(pid);
  return pid;
}

int spawnfv_time_with_callback(int mode, int fdCount, const int* fds,
                               const char* path, char* const argv[],
                               int timeout, int killOnTimeout, int useEnv,
                               void (*callback)(void)) {
  return spawnfv_time_with_callback_real(mode, fdCount, fds, path, argv,
                                         timeout, killOnTimeout, useEnv,
                                         callback, nullptr);
}

int spawnfv_time(int mode, int fdCount, const int* fds, const char* path,
                 char* const argv[], int timeout, int killOnTimeout,
                 int useEnv) {
  return spawnfv_time_with_callback(mode, fdCount, fds, path, argv, timeout,
                                    killOnTimeout, useEnv, nullptr);
}

int spawnfv(int mode, int fdCount, const int* fds, const char* path,
            char* const argv[]) {
  return spawnfv_time(mode, fdCount, fds, path, argv, -1, 0, 0);
}

// A stopped child is reported too but has not ended, so it stays listed; a
// pid that is no child of ours any more (reaped elsewhere) is dropped, so
// that it can never stand for an unrelated process later.
void spawnfv_reap(void) {
  vexa::Lock guard(SpawnMutex());
  std::list<pid_t>& list = BackgroundList();
  for (auto it = list.begin(); it != list.end();) {
    int status = 0;
    pid_t r = waitpid(*it, &status, WNOHANG | WUNTRACED);
    bool gone = (r == *it && (WIFEXITED(status) || WIFSIGNALED(status))) ||
                (r < 0 && errno == ECHILD);
    it = gone ? list.erase(it) : std::next(it);
  }
}

}  // extern "C"

// ---- Program name ---------------------------------------------------------

namespace {
pthread_mutex_t gProgNameMutex = PTHREAD_MUTEX_INITIALIZER;
// The short program name may point into this buffer for good.
char gProgNameBuffer[4096];
char gUnknownName[] = "unknown";
}  // namespace

extern "C" {

void detect_progname(void) {
  int rc = pthread_mutex_lock(&gProgNameMutex);
  if (rc != 0) VEXA_THROW_OS(rc, rc);
  char*& name = program_invocation_short_name;
  if (name == nullptr || name[0] == '\0') {
    // The second field of the stat line is the command name in parentheses.
    int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ssize_t n;
      do {
        n = read(fd, gProgNameBuffer, sizeof(gProgNameBuffer) - 1);
      } while (n < 0 && errno == EINTR);
      if (n >= 0) {
        gProgNameBuffer[n] = '\0';
        char* paren = strchr(gProgNameBuffer, '(');
        if (paren != nullptr) {
          name = paren + 1;
          char* end = strchr(name, ')');
          if (end != nullptr) *end = '\0';
        }
      }
      close(fd);
    }
    if (name == nullptr || name[0] == '\0') name = gUnknownName;
  }
  pthread_mutex_unlock(&gProgNameMutex);
}

}  // extern "C"
