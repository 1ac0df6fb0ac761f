// Test helper: checks that every descriptor the library opens for a unit's
// files is close-on-exec from the moment it exists, so that a program that
// another thread runs meanwhile inherits none. This program's open, openat,
// fopen and mkostemp take the place of the C library's for the library and
// the C++ library, and look at each descriptor they hand back.
//
//   open_fd_flags DIR tempfile   two OpenTempFile calls in DIR
//   open_fd_flags DIR release    OS detection over release files below DIR
//
// Exit status: 0 when every descriptor was close-on-exec, 1 when one was
// not (each is named on standard error), 2 when the set-up failed or the
// files were not read, 100 on an exception.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "base/osutil.h"
#include "file_util.h"

namespace {

bool gWatching = false;
int gSeen = 0;
int gInherited = 0;

void Look(int fd, const char* path) {
  if (!gWatching || fd < 0) return;
  ++gSeen;
  const int flags = fcntl(fd, F_GETFD);
  if (flags < 0 || (flags & FD_CLOEXEC) == 0) {
    ++gInherited;
    fprintf(stderr, "inheritable descriptor %d for %s\n", fd, path);
  }
}

int RealOpenAt(int dir, const char* path, int flags, va_list args) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    mode = static_cast<mode_t>(va_arg(args, int));
  }
  return static_cast<int>(syscall(SYS_openat, dir, path, flags, mode));
}

FILE* RealFopen(const char* name, const char* path, const char* mode) {
  using Fopen = FILE* (*)(const char*, const char*);
  const auto real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, name));
  if (real == nullptr) return nullptr;
  FILE* file = real(path, mode);
  if (file != nullptr) Look(fileno(file), path);
  return file;
}

}  // namespace

extern "C" {

// open, open64 and openat: the real call, then the look at its descriptor.
#define ZARP_OPEN_AND_LOOK(dir)                                \
  va_list args;                                                \
  va_start(args, flags);                                       \
  const int fd = RealOpenAt(dir, path, flags, args);           \
  va_end(args);                                                \
  Look(fd, path);                                              \
  return fd

int open(const char* path, int flags, ...) { ZARP_OPEN_AND_LOOK(AT_FDCWD); }
int open64(const char* path, int flags, ...) { ZARP_OPEN_AND_LOOK(AT_FDCWD); }
int openat(int dir, const char* path, int flags, ...) { ZARP_OPEN_AND_LOOK(dir); }

FILE* fopen(const char* path, const char* mode) { return RealFopen("fopen", path, mode); }

int mkostemp(char* templ, int flags) {
  using Mkostemp = int (*)(char*, int);
  static const auto real = reinterpret_cast<Mkostemp>(dlsym(RTLD_NEXT, "mkostemp"));
  if (real == nullptr) return -1;
  const int fd = real(templ, flags);
  Look(fd, templ);
  return fd;
}

FILE* fopen64(const char* path, const char* mode) { return RealFopen("fopen64", path, mode); }

}  // extern "C"

namespace {

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return out.good();
}

struct utsname Kernel(const char* sysname, const char* release, const char* version) {
  struct utsname k;
  memset(&k, 0, sizeof k);
  strncpy(k.sysname, sysname, sizeof k.sysname - 1);
  strncpy(k.release, release, sizeof k.release - 1);
  strncpy(k.version, version, sizeof k.version - 1);
  return k;
}

// Two temporary files with their streams, while the descriptors are looked
// at; both streams must be usable.
int TempFiles(const std::string& dir) {
  std::string plain = dir + "/p.XXXXXX";
  std::string owned = dir + "/o.XXXXXX";
  std::ofstream a;
  std::ofstream b;
  gWatching = true;
  OpenTempFile(&plain[0], 0600, a);
  OpenTempFile(&owned[0], 0600, geteuid(), getegid(), b);
  gWatching = false;
  // Each file's own descriptor at least.
  if (!a.is_open() || !b.is_open() || gSeen < 2) return 2;
  a << "a";
  b << "b";
  a.close();
  b.close();
  return a.good() && b.good() ? 0 : 2;
}

// A Linux and a Solaris detection, each reading its release file.
int ReleaseFiles(const std::string& dir) {
  const std::string root = dir + "/root";
  if (mkdir(root.c_str(), 0755) != 0 || mkdir((root + "/etc").c_str(), 0755) != 0) return 2;
  if (!Write(root + "/etc/redhat-release",
             "Red Hat Enterprise Linux Server release 5.5 (Tikanga)\n") ||
      !Write(root + "/etc/release", "Solaris Express Community Edition snv_151a X86\n")) {
    return 2;
  }
  SetReleaseFileRoot(root);
  std::string redhat[4];
  std::string solaris[4];
  gWatching = true;
  OSVersionOf(Kernel("Linux", "6.1.0", "#1"), redhat[0], redhat[1], redhat[2], redhat[3]);
  OSVersionOf(Kernel("SunOS", "5.11", "snv_151a"), solaris[0], solaris[1], solaris[2],
              solaris[3]);
  gWatching = false;
  if (redhat[0] != "Red Hat Enterprise Linux" || solaris[0] != "Solaris" || gSeen < 2) return 2;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string dir = argv[1];
  const std::string what = argv[2];
  try {
    int rc = 2;
    if (what == "tempfile") rc = TempFiles(dir);
    if (what == "release") rc = ReleaseFiles(dir);
    if (rc != 0) return rc;
  } catch (...) {
    return 100;
  }
  return gInherited == 0 ? 0 : 1;
}
