// Compile-time checks: the operating-system ports have the types that
// programs built against the library expect.
#include <signal.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/types.h>
#include <time.h>

#include "interface_check.h"
#include "osport.h"

using Handler = void (*)(int);
using Spawn = int (*)(int, int, const int*, const char*, char* const*, int, int, int);

ZARP_DECLARED(&ConfigSignalHandler, Handler (*)(int, Handler));
ZARP_DECLARED(&TvlCTime_r, char* (*)(const time_t*, char*, int));
// The name TvlLock stands for three functions, so its bare address is ambiguous; the type given
// beside it selects the one meant.
ZARP_OVERLOAD(&TvlLock, int (*)(int));
ZARP_OVERLOAD(&TvlLock, int (*)(const char*, int*, unsigned int));
// This has to be a function of its own: a default value for the third parameter above would not
// give TvlLock a two-parameter type.
ZARP_OVERLOAD(&TvlLock, int (*)(const char*, int*));
ZARP_DECLARED(&TvlUnlock, int (*)(int));
ZARP_DECLARED(&IsSolarisZone, bool (*)());

// C linkage (the names are checked against the built library).
ZARP_DECLARED(&TvlSetFsUid, uid_t (*)(uid_t));
ZARP_DECLARED(&TvlSetFsGid, gid_t (*)(gid_t));
ZARP_DECLARED(&TvlGetFsUid, uid_t (*)());
ZARP_DECLARED(&TvlGetFsGid, gid_t (*)());
// Differs from spawnfv_time_with_callback by the last parameter alone, an environment list that
// follows the callback.
ZARP_DECLARED(&spawnfv_time_with_callback_real,
              int (*)(int, int, const int*, const char*, char* const*, int, int, int,
                      void (*)(), char* const*));
ZARP_DECLARED(&spawnfv_time_with_callback,
              int (*)(int, int, const int*, const char*, char* const*, int, int, int,
                      void (*)()));
// Spawn is the same parameter list without the callback, and spawnfv below also drops the last
// three integers.
ZARP_DECLARED(&spawnfv_time, Spawn);
ZARP_DECLARED(&spawnfv, int (*)(int, int, const int*, const char*, char* const*));
ZARP_DECLARED(&spawnfv_reap, void (*)());
ZARP_DECLARED(&detect_progname, void (*)());
// Takes the parameters of pselect() and one more, the int pointer at the end.
ZARP_DECLARED(&tarvolin_pselect, int (*)(int, fd_set*, fd_set*, fd_set*, const timespec*,
                                         const sigset_t*, int*));
