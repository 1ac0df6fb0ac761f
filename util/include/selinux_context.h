// Resetting the SELinux security context of a file, for files replaced by a
// rename (which keeps the context of the place they were written).
//
// The library is not linked against libselinux: SELinuxModule loads it at
// run time, once per process, and only after the file has been vetted: it
// must resolve into one of the trusted directories ("selinux.lib.path",
// default /lib, /lib64, /lib/i386-linux-gnu, /lib/x86_64-linux-gnu,
// /usr/lib, /usr/lib64), every directory from "/" down to it must be owned
// by a system account (uid below 5) and closed to writing by group and
// others (a sticky bit is not enough), and the library must be a regular
// file of a system account that group and others cannot write. The file is
// opened once (no link followed), the checks are made on that descriptor,
// and the loader is handed the descriptor (/proc/self/fd/N), so the file
// loaded is the file vetted. Nothing is loaded from anywhere else. The
// instance is never destroyed and the library stays loaded until the
// process ends.
//
// The two relabelling functions throw nothing: on a host without SELinux,
// or with SELinux disabled, they do nothing; any other failure becomes one
// WARN line on "util.selinux" asking for 'restorecon'.
// Thread-safe.
#ifndef ZARP_UTIL_SELINUX_CONTEXT_H_
#define ZARP_UTIL_SELINUX_CONTEXT_H_

#include <sys/types.h>

#include <list>
#include <string>

#pragma GCC visibility push(default)

namespace vexa {

class SELinuxModule {
 public:
  // The process-wide instance, created on the first call that succeeds; a
  // failure is not remembered. NotFoundException "The system does not have
  // SELinux" or "SELinux is NOT enabled"; SystemException when the library
  // cannot be loaded or lacks an entry point.
  static SELinuxModule* Instance();

  // Loads the library and fills the entry points, or throws as Instance().
  SELinuxModule();
  SELinuxModule(const SELinuxModule&) = delete;
  SELinuxModule& operator=(const SELinuxModule&) = delete;

  // The resolved name of the file that the library name designates, when
  // it may be loaded. A name without '/' is looked for in dirs, in order.
  // The file's resolved name must begin with the resolved name of one of
  // dirs followed by "/" (a directory that cannot be resolved, or that is
  // not trusted as above, is passed over, so "/" accepts nothing), its
  // directories must be trusted, and it must be a regular file with an
  // owner of uid below 5 not writable by group or others.
  // SystemException "Load <name> failed because of following reasons:
  // <reason>", code 0. Loads nothing.
  static std::string LocateLibrary(const std::string& name,
                                   const std::list<std::string>& dirs);

  typedef void* Context;

  void* handle;
  Context (*context_new)(const char* con);
  void (*context_free)(Context context);
  const char* (*context_type_get)(Context context);
  int (*context_type_set)(Context context, const char* type);
  const char* (*context_str)(Context context);
  int (*fgetfilecon)(int fd, char** con);
  int (*fsetfilecon)(int fd, const char* con);
  int (*getfilecon)(const char* path, char** con);
  int (*setfilecon)(const char* path, const char* con);
  void (*freecon)(char* con);
  int (*is_selinux_enabled)();
  int (*matchpathcon)(const char* path, mode_t mode, char** con);
  void (*matchpathcon_fini)();  // may be null

  // The one instance, null until the first Instance() that succeeds. It is
  // a plain pointer, as declared; the library publishes it only once the
  // object is complete and reads it back with atomic operations (release
  // store, acquire load), so a thread that sees it sees the whole object.
  static SELinuxModule* pInstance;

  // ---- For tests and embedding programs ------------------------------
  // Replaces the configured list of trusted directories ("selinux.lib.path")
  // for every later load; an empty list restores the configured one. Meant
  // for a program (or test) that keeps the library elsewhere: call it
  // before the first relabelling.
  static void SetTrustedDirectories(const std::list<std::string>& dirs);

  // The files whose existence tells that the host has SELinux, by default
  // "/selinux/enforce" and "/sys/fs/selinux/enforce"; an empty list
  // restores them. For tests: call it before the first relabelling.
  static void SetEnforceFiles(const std::list<std::string>& files);
};

// Sets path's context to the policy default for its name and type.
void RestoreFileSELinuxLabel(const std::string& path);

// Sets the type part of path's context to type (not null), keeping user,
// role and level; the file examined is the file relabelled (one open
// descriptor, opened without blocking and without following a link). A
// name that is not a regular file is refused with the WARN line. path is
// not modified.
void AdjustSELinuxLabelType(std::string& path, const char* type);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_SELINUX_CONTEXT_H_
