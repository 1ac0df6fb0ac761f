// Test helper: prints every descriptor open in this process, one a line:
// its number, a tab and what it refers to as /proc/self/fd shows it
// ("3\tsocket:[81234]", "4\t/tmp/x"). The descriptor of the listing itself
// is left out. A test execs this program to see which descriptors a child
// inherits. Exit 0, or 1 when the listing cannot be read.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return 1;
  const int own = dirfd(fds);
  while (struct dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long fd = strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == own) continue;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%ld", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    target[n > 0 ? n : 0] = '\0';
    printf("%ld\t%s\n", fd, target);
  }
  closedir(fds);
  return 0;
}
