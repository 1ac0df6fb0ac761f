// Opening files that a privileged program may trust, and the product's
// temporary directory.
//
// The open family opens a file by name and then proves, on the descriptor it
// holds, that it is the regular file the name designates (same device and
// inode), owned by a system account (uid 0 to 4), not writable by others,
// not reached through a symbolic link and not hard-linked elsewhere. Each
// test can be relaxed by a bit of SecureOpenRelax. Truncation is done only
// after every test passed. Nothing here throws or logs: the outcome is a
// descriptor or stream (or -1 / null) and a SecureOpenStatus written through
// status. A failed call leaves no descriptor open.
//
// Unless links are allowed, the name is opened with O_NOFOLLOW: a link is
// refused before anything is opened or created through it. Descriptors are
// opened with O_NONBLOCK (so a FIFO or device cannot block the open),
// O_NOCTTY and O_CLOEXEC; O_NONBLOCK stays set on the returned descriptor.
// A program the caller runs does not inherit the descriptor (or the stream's
// descriptor); a caller that wants it inherited clears FD_CLOEXEC itself.
//
// Re-entrant, no shared state, except the temporary-directory base set by
// SetTarvolinTempDirBase.
#ifndef ZARP_UTIL_SECURE_OPEN_H_
#define ZARP_UTIL_SECURE_OPEN_H_

#include <stddef.h>
#include <stdio.h>
#include <sys/types.h>

#pragma GCC visibility push(default)

enum SecureOpenStatus {
  SECOPEN_SUCCESS = 0,
  SECOPEN_NOT_FOUND = 1,         // ENOENT
  SECOPEN_BAD_OWNER = 2,         // owner uid above 4
  SECOPEN_WORLD_WRITABLE = 3,    // mode has 0002
  SECOPEN_PERMISSION_DENIED = 4, // EACCES
  SECOPEN_SYMLINK = 5,           // the name is a symbolic link
  SECOPEN_HARD_LINKS = 6,        // link count other than 1
  SECOPEN_INVALID = 7,           // EINVAL, or truncation of a read-only open
  SECOPEN_EXISTS = 8,            // EEXIST
  SECOPEN_NOT_REGULAR = 9,       // not a regular file
  SECOPEN_TRY_AGAIN = 10,        // EAGAIN
  SECOPEN_OTHER = 11             // any other errno, or the name changed
};

// Bits of the relax argument; only the low four are read.
enum SecureOpenRelax {
  SECOPEN_RELAX_FOLLOW_LINKS = 1,    // name tested with stat, never status 5
  SECOPEN_RELAX_HARD_LINKS = 2,      // never status 6
  SECOPEN_RELAX_WORLD_WRITABLE = 4,  // never status 3
  SECOPEN_RELAX_OWNER = 8,           // never status 2
  SECOPEN_RELAX_ALL = 15
};

// disposition of the writing functions.
enum WriteDisposition {
  // Whatever is at the name (a link included) is unlinked, then the name is
  // created exclusively.
  WRITE_REPLACE = 0,
  // An existing file is appended to, a missing one created; stdio mode "a".
  WRITE_APPEND = 1,
  // Exclusive creation: status 8 when the name exists.
  WRITE_CREATE_NEW = 2
  // Any other value opens as WRITE_APPEND, with stdio mode "w".
};

extern "C" {

// flags as for open(2); O_TRUNC is applied after the tests.
int SecureOpen(const char* path, int flags, mode_t mode, unsigned relax,
               int* status);

int OpenForReading(const char* path, int* status);        // relax 15
int SecureOpenForReading(const char* path, int* status);  // relax 0
FILE* FOpenForReading(const char* path, int* status);
FILE* SecureFOpenForReading(const char* path, int* status);

int OpenForWriting(const char* path, mode_t mode, int disposition,
                   int* status);
int SecureOpenForWriting(const char* path, mode_t mode, int disposition,
                         int* status);
FILE* FOpenForWriting(const char* path, mode_t mode, int disposition,
                      int* status);
FILE* SecureFOpenForWriting(const char* path, mode_t mode, int disposition,
                            int* status);

// The product's temporary directory for uid, copied into buf: "/tmp" for
// every uid but 0. For root "/var/tarvolin/tmp", which is first created or
// repaired level by level below "/var" (each level a real directory, mode
// 0755, owned by 0:0; "/var" itself is left alone), before the size of buf
// is tested. 0, or -1 with errno: EFAULT for a null buf, ERANGE for a buf
// too small for the text and its NUL, or the errno of the failed call.
int GetTarvolinTempDir(uid_t uid, char* buf, size_t size);
int GetTarvolinTempDirForCurrentUser(char* buf, size_t size);

// ---- For tests and embedding programs ----------------------------------
// Moves root's temporary directory to dir + "/tarvolin/tmp"; dir takes the
// place of "/var" and is never created or changed. A null dir restores
// "/var". For tests and embedding programs: call it before the first use
// and not while another thread uses the family. -1 with ENAMETOOLONG when
// the resulting text would not fit 255 characters.
int SetTarvolinTempDirBase(const char* dir);

}  // extern "C"

#pragma GCC visibility pop

#endif  // ZARP_UTIL_SECURE_OPEN_H_
