// Test helper: writes settings and key-set files in the directory given as
// its argument and checks that every descriptor the store writes through is
// closed on exec, so that a program that runs another one meanwhile (from
// another thread) hands it none. The check sits in fsync, which the store
// calls on each temporary file before renaming it into place; this
// program's fsync takes the place of the C library's for the store.
// Exit status: 0 when every such descriptor was close-on-exec, 1 when one
// was not, 2 when the store wrote nothing through fsync, 100 on an
// exception.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "setting.h"

namespace {

int gSeen = 0;
int gInherited = 0;

}  // namespace

extern "C" int fsync(int fd) {
  ++gSeen;
  const int flags = fcntl(fd, F_GETFD);
  if (flags < 0 || (flags & FD_CLOEXEC) == 0) ++gInherited;
  return static_cast<int>(syscall(SYS_fsync, fd));
}

int main(int argc, char** argv) {
  if (argc != 2) return 100;
  const std::string dir = argv[1];
  try {
    vexa::chgDataDir(dir + "/");
    vexa::writeSettingFile("host", "h", SETTING_DEFAULT, "");
    vexa::KSets sets(dir);
    sets.copy(dir + "/user", dir, "host");
    sets.snapShot("");
    sets.rollBack("");
  } catch (const std::exception& e) {
    fprintf(stderr, "setting_fd_flags: %s\n", e.what());
    return 100;
  }
  fprintf(stderr, "setting_fd_flags: %d written, %d inheritable\n", gSeen, gInherited);
  if (gSeen < 3) return 2;
  return gInherited == 0 ? 0 : 1;
}
