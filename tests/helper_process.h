// Runs one of the small programs of tests/helpers as a child process and
// gives its exit status (-1 when it did not exit normally): as the test's
// own user with no arguments (RunTestHelper), or as another user
// (RunTestHelperAs).
#ifndef ZARP_TESTS_HELPER_PROCESS_H_
#define ZARP_TESTS_HELPER_PROCESS_H_

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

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

// The build tree may lie where another user cannot go (a checkout under
// /root or in a private directory), so the helper and the library it loads
// are copied into dir + "/helper-bin" first, and the copy is run with the
// loader looking there. dir must be one that uid may enter. Returns the
// helper's path there, or "" when it could not be copied.
inline std::string CopyTestHelperInto(const std::string& dir, const std::string& name) {
  namespace fs = std::filesystem;
  // The library's file as this process loaded it, found through one of
  // its C names.
  void* symbol = dlsym(RTLD_DEFAULT, "GetTarvolinTempDirForCurrentUser");
  Dl_info library;
  if (symbol == nullptr || dladdr(symbol, &library) == 0 || library.dli_fname == nullptr) {
    return "";
  }
  const fs::path bin = fs::path(dir) / "helper-bin";
  const fs::path libraryFile = fs::path(library.dli_fname);
  std::error_code error;
  fs::create_directories(bin, error);
  if (error || chmod(bin.c_str(), 0755) != 0) return "";
  const auto overwrite = fs::copy_options::overwrite_existing;
  const fs::path helper = bin / name;
  fs::copy_file(fs::path(ZARP_TEST_HELPER_DIR) / name, helper, overwrite, error);
  if (error || chmod(helper.c_str(), 0755) != 0) return "";
  const fs::path copied = bin / libraryFile.filename();
  fs::copy_file(libraryFile, copied, overwrite, error);
  if (error || chmod(copied.c_str(), 0755) != 0) return "";
  return helper.string();
}

// Runs helper name with args as user and group uid (no supplementary
// groups), from its copy in dir (see CopyTestHelperInto), and collects its
// standard output in *output. 127: it could not be copied or started.
inline int RunTestHelperAs(uid_t uid, const std::string& dir, const std::string& name,
                           const std::vector<std::string>& args, std::string* output) {
  const std::string helper = CopyTestHelperInto(dir, name);
  if (helper.empty()) return 127;
  const std::string libraryPath = "LD_LIBRARY_PATH=" + dir + "/helper-bin";
  std::vector<char*> argv{const_cast<char*>(helper.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp{const_cast<char*>(libraryPath.c_str())};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).compare(0, 16, "LD_LIBRARY_PATH=") != 0) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return -1;
  }
  if (pid == 0) {
    if (dup2(out[1], 1) < 0) _exit(127);
    if (setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0) {
      execve(argv[0], argv.data(), envp.data());
    }
    _exit(127);
  }
  close(out[1]);
  char buf[512];
  ssize_t got;
  while ((got = read(out[0], buf, sizeof buf)) != 0) {
    if (got < 0) break;
    output->append(buf, static_cast<size_t>(got));
  }
  close(out[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zarptest

#endif  // ZARP_TESTS_HELPER_PROCESS_H_
