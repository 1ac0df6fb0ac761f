// Compile-time checks: the secure open family and the temporary-directory
// functions have the types that programs built against the library expect
// (their C names are checked against the built library elsewhere).
#include <stdio.h>
#include <sys/types.h>

#include "interface_check.h"
#include "secure_open.h"

#define ZARP_SECURE_OPEN_FUNCTIONS(X)                                       \
  X(&SecureOpen, int (*)(const char*, int, mode_t, unsigned, int*))         \
  X(&OpenForReading, int (*)(const char*, int*))                            \
  X(&SecureOpenForReading, int (*)(const char*, int*))                      \
  X(&FOpenForReading, FILE* (*)(const char*, int*))                         \
  X(&SecureFOpenForReading, FILE* (*)(const char*, int*))                   \
  X(&OpenForWriting, int (*)(const char*, mode_t, int, int*))               \
  X(&SecureOpenForWriting, int (*)(const char*, mode_t, int, int*))         \
  X(&FOpenForWriting, FILE* (*)(const char*, mode_t, int, int*))            \
  X(&SecureFOpenForWriting, FILE* (*)(const char*, mode_t, int, int*))      \
  X(&GetTarvolinTempDir, int (*)(uid_t, char*, size_t))                     \
  X(&GetTarvolinTempDirForCurrentUser, int (*)(char*, size_t))

#define ZARP_ROW(...) ZARP_DECLARED(__VA_ARGS__);
ZARP_SECURE_OPEN_FUNCTIONS(ZARP_ROW)
#undef ZARP_ROW
#undef ZARP_SECURE_OPEN_FUNCTIONS

// The status values, the relax bits and the dispositions.
static_assert(SECOPEN_SUCCESS == 0 && SECOPEN_NOT_FOUND == 1 && SECOPEN_BAD_OWNER == 2 &&
              SECOPEN_WORLD_WRITABLE == 3 && SECOPEN_PERMISSION_DENIED == 4 &&
              SECOPEN_SYMLINK == 5 && SECOPEN_HARD_LINKS == 6 && SECOPEN_INVALID == 7 &&
              SECOPEN_EXISTS == 8 && SECOPEN_NOT_REGULAR == 9 && SECOPEN_TRY_AGAIN == 10 &&
              SECOPEN_OTHER == 11);
static_assert(SECOPEN_RELAX_FOLLOW_LINKS == 1 && SECOPEN_RELAX_HARD_LINKS == 2 &&
              SECOPEN_RELAX_WORLD_WRITABLE == 4 && SECOPEN_RELAX_OWNER == 8 &&
              SECOPEN_RELAX_ALL == 15);
static_assert(WRITE_REPLACE == 0 && WRITE_APPEND == 1 && WRITE_CREATE_NEW == 2);
