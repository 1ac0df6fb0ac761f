// A program the process-spawning and lock tests start, to look at the
// process from the inside:
//   osport_child fds OUTFD        lines "FD DEV INO" for each open descriptor
//   osport_child env              the environment, one entry a line
//   osport_child exit CODE        ends with CODE
//   osport_child sleep SECS       sleeps
//   osport_child waitstdin CODE   writes "x" to fd 1, reads fd 0 to its end,
//                                 ends with CODE
//   osport_child rand OP...       OP "sN" seeds with N, "r" prints rand()
//   osport_child lock PATH        prints the holder TvlLock(PATH) reports
//   osport_child lockrace DIR N   four processes lock DIR/0 to DIR/N-1 all
//                                 at once; prints how many locks failed
//   osport_child progname         empties the short program name, then
//                                 prints what detect_progname makes of it
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "osport.h"

namespace {

int ListDescriptors(int out) {
  // Collect first: nothing may open a descriptor after the listing.
  std::vector<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return 1;
  while (struct dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    int fd = atoi(entry->d_name);
    if (fd != dirfd(dir)) fds.push_back(fd);
  }
  closedir(dir);
  for (int fd : fds) {
    struct stat st;
    if (fstat(fd, &st) != 0) continue;
    dprintf(out, "%d %llu %llu\n", fd, static_cast<unsigned long long>(st.st_dev),
            static_cast<unsigned long long>(st.st_ino));
  }
  return 0;
}

// Processes that start together on the same fresh lock files: each must
// either hold a lock or learn its holder, never fail.
int LockRace(const std::string& dir, int count) {
  const int kRacers = 4;
  int start[2];
  if (pipe(start) != 0) return 1;
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back(dir + "/" + std::to_string(i));
  for (int r = 0; r < kRacers; ++r) {
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      close(start[1]);
      char c;
      while (read(start[0], &c, 1) > 0) {
      }
      int failed = 0;
      for (const std::string& path : paths) {
        int holder;
        if (TvlLock(path.c_str(), &holder) < 0 || holder < 0) ++failed;
      }
      _exit(failed > 255 ? 255 : failed);
    }
  }
  close(start[1]);  // the starting shot
  int failed = 0;
  for (int status; wait(&status) > 0;) {
    failed += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
  }
  printf("%d\n", failed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::string command = argv[1];
  if (command == "fds" && argc == 3) return ListDescriptors(atoi(argv[2]));
  if (command == "env") {
    for (char** e = environ; *e != nullptr; ++e) printf("%s\n", *e);
    return 0;
  }
  if (command == "exit" && argc == 3) return atoi(argv[2]);
  if (command == "sleep" && argc == 3) {
    sleep(static_cast<unsigned int>(atoi(argv[2])));
    return 0;
  }
  if (command == "waitstdin" && argc == 3) {
    if (write(1, "x", 1) != 1) return 102;
    char buf[64];
    while (read(0, buf, sizeof(buf)) > 0) {
    }
    return atoi(argv[2]);
  }
  if (command == "rand") {
    for (int i = 2; i < argc; ++i) {
      if (argv[i][0] == 's') {
        srand(static_cast<unsigned int>(strtoul(argv[i] + 1, nullptr, 10)));
      } else {
        printf("%d\n", rand());
      }
    }
    return 0;
  }
  if (command == "lock" && argc == 3) {
    int holder = -2;
    int fd = TvlLock(argv[2], &holder);
    printf("%d\n", holder);
    return fd >= 0 ? 0 : 103;
  }
  if (command == "lockrace" && argc == 4) return LockRace(argv[2], atoi(argv[3]));
  if (command == "progname") {
    program_invocation_short_name = const_cast<char*>("");
    detect_progname();
    printf("%s\n", program_invocation_short_name);
    return 0;
  }
  return 100;
}
