// Test helper: which descriptors a program that this process runs would
// inherit. InheritedDescriptors() forks, and the child execs the helper
// list_fds with its standard output on a pipe; the result maps each
// descriptor the new program found open to what it refers to. Standard
// input, output and error are left out.
#ifndef ZARP_TESTS_CHILD_FDS_H_
#define ZARP_TESTS_CHILD_FDS_H_

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

namespace zarptest {

// Empty, with ok false, when the helper could not be run.
inline std::map<int, std::string> InheritedDescriptors(bool* ok = nullptr) {
  std::map<int, std::string> fds;
  if (ok != nullptr) *ok = false;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return fds;
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/list_fds";
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return fds;
  }
  if (pid == 0) {
    // dup2 clears close-on-exec on the copy; the pipe's own ends stay
    // close-on-exec and do not show up in the listing.
    if (dup2(out[1], 1) < 0) _exit(126);
    execl(helper.c_str(), helper.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) != 0) {
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fds;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const int fd = atoi(line.substr(0, tab).c_str());
    if (fd > 2) fds[fd] = line.substr(tab + 1);
  }
  if (ok != nullptr) *ok = true;
  return fds;
}

}  // namespace zarptest

#endif  // ZARP_TESTS_CHILD_FDS_H_
