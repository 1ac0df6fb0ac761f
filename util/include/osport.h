// A thin layer over operating-system calls whose use needs care: signal
// handlers, a re-entrant time text, whole-file record locks and lock files,
// the process-wide random number generator, the file-system identity of the
// calling thread, starting programs with a chosen set of descriptors and an
// optional time-out, the program's short name, and pselect with its error
// returned through an out-parameter.
//
// Errors travel in return values and errno; nothing here throws except
// detect_progname, when its mutex cannot be locked.
// Thread-safe: spawning and the background list are serialised by the spawn
// mutex, the random generator and the program name by mutexes of their own.
#ifndef ZARP_UTIL_OSPORT_H_
#define ZARP_UTIL_OSPORT_H_

#include <signal.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/types.h>
#include <time.h>

#pragma GCC visibility push(default)

// Installs handler for signal with an empty signal mask and no flags, so
// interrupted system calls are not restarted. Returns the previous handler,
// or SIG_ERR when sigaction fails.
sighandler_t ConfigSignalHandler(int signal, sighandler_t handler);

// ctime_r(t, buffer): the time as "Wed Jun 30 21:49:08 1993\n". size is the
// buffer's length; a buffer shorter than 26 bytes (or a null argument) gives
// null with errno ERANGE (EINVAL) and leaves the buffer untouched.
char* TvlCTime_r(const time_t* t, char* buffer, int size);

// Takes a write lock on the whole file of fd (also as it grows) without
// waiting. Returns 0 when this process now holds it; when another process
// holds a conflicting lock, that process's id (0 when it let go meanwhile);
// -1 on any other error. These are POSIX record locks: they belong to the
// process, and closing any descriptor of the file releases them.
int TvlLock(int fd);
// Releases the lock of TvlLock(fd); the same results.
int TvlUnlock(int fd);

// Opens (creating it with mode 0700 when missing) the lock file at path and
// locks it with TvlLock(fd). The final component is never followed: a
// symbolic link there is replaced by a new regular file, and any other
// non-regular file (directory, device, FIFO, socket) is refused. When mode is
// not 0 the file is given that mode. Returns the descriptor, which the caller
// keeps open while it needs the lock, with *holder set as TvlLock(fd) sets
// its result; returns -1 with *holder -1 when the file cannot be opened.
// The descriptor is close-on-exec: programs the caller runs do not get it.
int TvlLock(const char* path, int* holder, unsigned int mode);
int TvlLock(const char* path, int* holder);

// Always false on this platform.
bool IsSolarisZone();

extern "C" {

// random, rand, srandom and srand (declared by <stdlib.h>) are defined by
// this library and take the C library's place in every process that loads
// it. rand is random and srand is srandom: one 48-bit generator, 0 to
// 2^31-1, serialised by a mutex of its own. A process that never seeds it
// is seeded with the time at its first draw; a seed given at any point
// before a draw governs the sequence that follows.

// The file-system uid (gid) of the calling thread: set it and return the
// previous one.
uid_t TvlSetFsUid(uid_t uid);
gid_t TvlSetFsGid(gid_t gid);
// The current file-system uid (gid) of the calling thread. It is changed for
// a moment while it is read.
uid_t TvlGetFsUid(void);
gid_t TvlGetFsGid(void);

// Starts the program at path with argv (and with envp as its environment
// when useEnv is non-zero: an empty one when envp is null; otherwise the
// current environment).
//
// mode 0 waits for the program: with timeout -1 until it ends; with timeout
// T >= 0 for about T + 0.5 seconds, polling every half second. It returns
// the wait status (also of a stopped child), or 0 when waiting fails for a
// reason other than an interruption. After a time-out it returns -1 with
// errno ETIMEDOUT; the child is sent SIGTERM when killOnTimeout is non-zero,
// and is reaped then or by a later spawnfv_reap.
// mode 2 starts no process: the caller itself becomes the program (or ends
// with status -errno when it cannot).
// Any other mode (1 by convention) runs the program in the background and
// returns its pid at once; spawnfv_reap reaps it.
//
// When fdCount >= 1, descriptor i of the program is what fds[i] is in the
// caller, and every other descriptor (also an i whose fds[i] is negative) is
// closed; with fdCount <= 0 the program inherits every descriptor.
//
// callback, when not null, runs in the child just before the exec: it must
// use async-signal-safe calls only (no allocation, no logging, no locks).
// Returns -1 with errno set when path is not executable (nothing started)
// or fork fails; an exec that fails ends the child with status -errno.
int spawnfv_time_with_callback_real(int mode, int fdCount, const int* fds,
                                    const char* path, char* const argv[],
                                    int timeout, int killOnTimeout, int useEnv,
                                    void (*callback)(void),
                                    char* const envp[]);
int spawnfv_time_with_callback(int mode, int fdCount, const int* fds,
                               const char* path, char* const argv[],
                               int timeout, int killOnTimeout, int useEnv,
                               void (*callback)(void));
int spawnfv_time(int mode, int fdCount, const int* fds, const char* path,
                 char* const argv[], int timeout, int killOnTimeout,
                 int useEnv);
// Waits without limit and keeps the current environment.
int spawnfv(int mode, int fdCount, const int* fds, const char* path,
            char* const argv[]);

// Reaps the finished background children (their statuses are discarded);
// children still running stay listed, as do none that are gone.
void spawnfv_reap(void);

// Makes sure the C library's short program name is set: when it is empty,
// it becomes the kernel's command name of the process, or "unknown".
void detect_progname(void);

// pselect with *error set to 0, or to errno when the result is negative.
int tarvolin_pselect(int nfds, fd_set* readfds, fd_set* writefds,
                     fd_set* exceptfds, const struct timespec* timeout,
                     const sigset_t* sigmask, int* error);

}  // extern "C"

#pragma GCC visibility pop

#endif  // ZARP_UTIL_OSPORT_H_
