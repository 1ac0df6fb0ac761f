// Test helper: runs part of a test in a forked child of its own, first moved
// into new namespaces (a host name, a network, mounts), so that the test can
// set what the host would otherwise decide without touching the host.
//
//   const int rc = zarptest::RunInChild(CLONE_NEWUTS, [] {
//     ASSERT_EQ(0, sethostname("build7", 6));
//     EXPECT_EQ("build7", shortLocalHostName());
//   });
//   if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no namespaces";
//   EXPECT_EQ(0, rc);
//
// The child's failed expectations are printed by the child as they happen
// and make the result 1. With CLONE_NEWNS every mount is first made private,
// so nothing the child mounts is seen outside it.
#ifndef ZARP_TESTS_NAMESPACE_CHILD_H_
#define ZARP_TESTS_NAMESPACE_CHILD_H_

#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>

#include <gtest/gtest.h>

namespace zarptest {

// The namespaces could not be made (not root, or not allowed here).
const int kNoNamespaces = 77;

// Failed parts of the running test so far.
inline int FailedParts() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return 0;
  int failed = 0;
  for (int i = 0; i < info->result()->total_part_count(); ++i) {
    if (info->result()->GetTestPartResult(i).failed()) ++failed;
  }
  return failed;
}

// 0 when body ran to its end without a failed expectation, 1 when one
// failed or body threw, kNoNamespaces, or 128 + the signal that ended it.
inline int RunInChild(int unshareFlags, const std::function<void()>& body) {
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    if (unshareFlags != 0 && unshare(unshareFlags) != 0) _exit(kNoNamespaces);
    if ((unshareFlags & CLONE_NEWNS) != 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(kNoNamespaces);
    }
    const int before = FailedParts();
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "exception";
    }
    const int code = FailedParts() > before ? 1 : 0;
    fflush(stdout);
    fflush(stderr);
    _exit(code);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace zarptest

#endif  // ZARP_TESTS_NAMESPACE_CHILD_H_
