// Runs one of the small programs of tests/helpers as a child process, with
// no arguments, and gives its exit status (-1 when it did not exit normally).
#ifndef ZARP_TESTS_HELPER_PROCESS_H_
#define ZARP_TESTS_HELPER_PROCESS_H_

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace zarptest {

inline int RunTestHelper(const std::string& name) {
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/" + name;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execl(helper.c_str(), helper.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zarptest

#endif  // ZARP_TESTS_HELPER_PROCESS_H_
