#include "osport.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_fds.h"
#include "temp_dir.h"

namespace {

using zarptest::TempDir;

const std::string kHelper = std::string(ZARP_TEST_HELPER_DIR) + "/osport_child";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// argv for the helper; the strings must outlive the call.
struct Args {
  explicit Args(std::vector<std::string> words) : m_words(std::move(words)) {
    m_words.insert(m_words.begin(), kHelper);
    for (auto& w : m_words) m_argv.push_back(&w[0]);
    m_argv.push_back(nullptr);
  }
  char* const* argv() { return m_argv.data(); }

  std::vector<std::string> m_words;
  std::vector<char*> m_argv;
};

int OpenOutput(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

// Runs the helper in mode 0 with its fd 1 (and 2) on a file; returns what it
// printed, and its wait status in *status.
std::string RunHelper(const TempDir& dir, std::vector<std::string> words,
                      int* status, int useEnv = 0, char* const* envp = nullptr) {
  std::string out = dir.at("out");
  int fd = OpenOutput(out);
  int fds[3] = {-1, fd, fd};
  Args args(std::move(words));
  *status = spawnfv_time_with_callback_real(0, 3, fds, kHelper.c_str(), args.argv(),
                                            -1, 0, useEnv, nullptr, envp);
  close(fd);
  return ReadFile(out);
}

// Every process whose parent is this one, zombies included, apart from
// those in `known` (children that other code of this process may have).
std::vector<pid_t> MyChildren(const std::vector<pid_t>& known = {}) {
  std::vector<pid_t> children;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFile("/proc/" + name + "/stat");
    size_t end = stat.rfind(')');
    char state;
    int parent;
    if (end == std::string::npos ||
        sscanf(stat.c_str() + end + 1, " %c %d", &state, &parent) != 2) {
      continue;
    }
    pid_t pid = atoi(name.c_str());
    if (parent == getpid() && std::find(known.begin(), known.end(), pid) == known.end()) {
      children.push_back(pid);
    }
  }
  return children;
}

// Calls spawnfv_reap until this process has no child left but the known
// ones, not even a zombie; false when some remain after a generous while.
bool AllChildrenReaped(const std::vector<pid_t>& known) {
  for (int i = 0; i < 1000; ++i) {
    spawnfv_reap();
    if (MyChildren(known).empty()) return true;
    usleep(20000);
  }
  return false;
}

// ---- Signals, time text, misc ----------------------------------------------

void NoteSignal(int) {}
void OtherNote(int) {}

TEST(OsportSignalTest, InstallsWithoutRestartAndReturnsPrevious) {
  sighandler_t original = ConfigSignalHandler(SIGUSR2, NoteSignal);
  ASSERT_NE(original, SIG_ERR);
  EXPECT_EQ(ConfigSignalHandler(SIGUSR2, OtherNote), NoteSignal);
  struct sigaction now;
  ASSERT_EQ(sigaction(SIGUSR2, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, OtherNote);
  EXPECT_EQ(now.sa_flags & SA_RESTART, 0);
  EXPECT_EQ(ConfigSignalHandler(SIGUSR2, original), OtherNote);
  EXPECT_EQ(ConfigSignalHandler(SIGKILL, NoteSignal), SIG_ERR);
}

TEST(OsportTimeTextTest, NeedsRoomForTheWholeText) {
  time_t t = 1000000000;
  char reference[64];
  ASSERT_NE(ctime_r(&t, reference), nullptr);
  ASSERT_EQ(strlen(reference), 25u);

  char exact[26];
  EXPECT_EQ(TvlCTime_r(&t, exact, sizeof(exact)), exact);
  EXPECT_STREQ(exact, reference);

  char shorter[25];
  memset(shorter, 'z', sizeof(shorter));
  errno = 0;
  EXPECT_EQ(TvlCTime_r(&t, shorter, sizeof(shorter)), nullptr);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(shorter[0], 'z');
  EXPECT_EQ(TvlCTime_r(&t, shorter, -1), nullptr);
  EXPECT_EQ(TvlCTime_r(nullptr, exact, sizeof(exact)), nullptr);
}

TEST(OsportMiscTest, PselectAndZone) {
  int error = 99;
  struct timespec zero = {0, 0};
  EXPECT_EQ(tarvolin_pselect(0, nullptr, nullptr, nullptr, &zero, nullptr, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(tarvolin_pselect(-1, nullptr, nullptr, nullptr, &zero, nullptr, &error), -1);
  EXPECT_EQ(error, EINVAL);
  EXPECT_FALSE(IsSolarisZone());
}

TEST(OsportFsIdTest, ReadsAndSetsTheThreadsIds) {
  EXPECT_EQ(TvlGetFsUid(), geteuid());
  EXPECT_EQ(TvlGetFsGid(), getegid());
  if (geteuid() != 0) GTEST_SKIP() << "changing the file-system ids needs root";
  // The ids belong to the thread: change them in one of our own.
  std::thread([] {
    EXPECT_EQ(TvlSetFsUid(65534), 0u);
    EXPECT_EQ(TvlSetFsGid(65534), 0u);
    EXPECT_EQ(TvlGetFsUid(), 65534u);
    EXPECT_EQ(TvlGetFsGid(), 65534u);
    EXPECT_EQ(TvlGetFsUid(), 65534u);  // reading did not change it
    EXPECT_EQ(TvlSetFsUid(0), 65534u);
    EXPECT_EQ(TvlSetFsGid(0), 65534u);
  }).join();
  EXPECT_EQ(TvlGetFsUid(), 0u);
}

TEST(OsportProgramNameTest, FillsAnEmptyNameFromTheKernel) {
  TempDir dir("osport_test");
  int status;
  EXPECT_EQ(RunHelper(dir, {"progname"}, &status), "osport_child\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const char* before = program_invocation_short_name;
  detect_progname();  // a name that is set stays as it is
  EXPECT_EQ(program_invocation_short_name, before);
}

// ---- Random numbers -------------------------------------------------------

// lrand48 after srand48(seed): X' = 0x5DEECE66D X + 0xB mod 2^48 from
// X = seed << 16 | 0x330E, each draw X' >> 17 (computed independently).
const int kSeed1[] = {89400484, 976015093, 1792756325};

TEST(OsportRandomTest, SeedGovernsTheSequence) {
  static_assert(noexcept(random()) && noexcept(rand()) && noexcept(srand(1)) &&
                    noexcept(srandom(1)),
                "the C library's generator functions never throw");
  srand(1);
  for (int want : kSeed1) EXPECT_EQ(rand(), want);
  srandom(1);
  for (int want : kSeed1) EXPECT_EQ(random(), want);

  // A seed given before the first draw of a fresh process counts too.
  TempDir dir("osport_test");
  int status;
  const std::string seq = "89400484\n976015093\n1792756325\n";
  EXPECT_EQ(RunHelper(dir, {"rand", "s1", "r", "r", "r"}, &status), seq);
  std::string out = RunHelper(dir, {"rand", "r", "s1", "r", "r", "r"}, &status);
  EXPECT_EQ(out.substr(out.find('\n') + 1), seq);
}

TEST(OsportRandomTest, ThreadsShareOneSequenceWithoutLoss) {
  const unsigned int seed = 12345;
  const int kThreads = 4, kDraws = 2000;
  srandom(seed);
  std::vector<std::vector<long>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(random());
    });
  }
  for (auto& th : threads) th.join();
  std::vector<long> all;
  for (auto& d : drawn) all.insert(all.end(), d.begin(), d.end());

  // The same draws, made one after another by the C library's reentrant twin.
  unsigned short state[3] = {0x330E, static_cast<unsigned short>(seed & 0xffff),
                             static_cast<unsigned short>(seed >> 16)};
  std::vector<long> want;
  for (int i = 0; i < kThreads * kDraws; ++i) want.push_back(nrand48(state));
  std::sort(all.begin(), all.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(all, want);
}

// A child forked while other threads draw can still draw: the generator's
// mutex is never copied into the child in its locked state.
TEST(OsportRandomTest, ChildForkedDuringDrawsCanDraw) {
  std::atomic<bool> stop(false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&stop] {
      while (!stop) random();
    });
  }
  int hung = 0;
  for (int i = 0; i < 50 && hung == 0; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      random();
      _exit(0);
    }
    int status = 0;
    pid_t done = 0;
    for (int tries = 0; tries < 1000 && done == 0; ++tries) {
      done = waitpid(pid, &status, WNOHANG);
      if (done == 0) usleep(10 * 1000);
    }
    if (done == 0) {
      ++hung;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  stop = true;
  for (auto& th : threads) th.join();
  EXPECT_EQ(hung, 0);
}

// ---- Lock files -------------------------------------------------------------

TEST(OsportLockTest, SecondProcessSeesTheHolder) {
  TempDir dir("osport_test");
  std::string path = dir.at("lock");
  int holder = -2;
  int fd = TvlLock(path.c_str(), &holder, 0640);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(holder, 0);
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  int status;
  EXPECT_EQ(RunHelper(dir, {"lock", path}, &status), std::to_string(getpid()) + "\n");
  EXPECT_EQ(TvlUnlock(fd), 0);
  EXPECT_EQ(RunHelper(dir, {"lock", path}, &status), "0\n");
  EXPECT_EQ(TvlLock(fd), 0);
  close(fd);  // releases it
  EXPECT_EQ(RunHelper(dir, {"lock", path}, &status), "0\n");
  EXPECT_EQ(TvlLock(-1), -1);

  // Processes that find a lock file missing at the same moment: the ones
  // that lose the race to create it learn its holder, they do not fail.
  ASSERT_EQ(mkdir(dir.at("race").c_str(), 0700), 0);
  EXPECT_EQ(RunHelper(dir, {"lockrace", dir.at("race"), "200"}, &status), "0\n");
}

TEST(OsportLockTest, NeverFollowsOrOpensWhatIsNotARegularFile) {
  TempDir dir("osport_test");
  // A link is replaced by a new file; its target is left alone.
  std::string target = dir.at("target");
  std::string link = dir.at("link");
  { std::ofstream(target) << "keep"; }
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  int holder = -2;
  int fd = TvlLock(link.c_str(), &holder, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(holder, 0);
  close(fd);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadFile(target), "keep");

  // Anything else that is not a regular file is refused and kept.
  std::string subdir = dir.at("dir");
  std::string fifo = dir.at("fifo");
  ASSERT_EQ(mkdir(subdir.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {subdir, fifo}) {
    SCOPED_TRACE(path);
    holder = -2;
    EXPECT_EQ(TvlLock(path.c_str(), &holder), -1);
    EXPECT_EQ(holder, -1);
    EXPECT_EQ(lstat(path.c_str(), &st), 0);
  }
  holder = -2;
  EXPECT_EQ(TvlLock(dir.at("missing/lock").c_str(), &holder), -1);
  EXPECT_EQ(holder, -1);
}

// A program run while a lock file is held does not inherit its descriptor,
// whether the file was created or already there.
TEST(OsportLockTest, LockFilesAreNotInherited) {
  TempDir dir("osport_test");
  const std::string created = dir.at("new.lock");
  const std::string existing = dir.at("old.lock");
  { std::ofstream(existing) << ""; }
  int holder = -2;
  const int fd1 = TvlLock(created.c_str(), &holder, 0600);
  const int fd2 = TvlLock(existing.c_str(), &holder);
  ASSERT_GE(fd1, 0);
  ASSERT_GE(fd2, 0);
  bool ran = false;
  const std::map<int, std::string> inherited = zarptest::InheritedDescriptors(&ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(0u, inherited.count(fd1));
  EXPECT_EQ(0u, inherited.count(fd2));
  close(fd1);
  close(fd2);
}

// ---- Starting programs ------------------------------------------------------

TEST(OsportSpawnTest, ExitStatusAndStartFailures) {
  TempDir dir("osport_test");
  int status;
  RunHelper(dir, {"exit", "3"}, &status);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);

  Args args({"exit", "0"});
  std::string plain = dir.at("plain");
  { std::ofstream(plain) << "not a program\n"; }
  errno = 0;
  EXPECT_EQ(spawnfv(0, 0, nullptr, plain.c_str(), args.argv()), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(spawnfv(0, 0, nullptr, dir.at("absent").c_str(), args.argv()), -1);
  EXPECT_EQ(errno, ENOENT);

  // Executable but no program: the child ends with -errno of the exec.
  ASSERT_EQ(chmod(plain.c_str(), 0700), 0);
  status = spawnfv(0, 0, nullptr, plain.c_str(), args.argv());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), (256 - ENOEXEC) & 0xff);
}

struct FdId {
  unsigned long long dev, ino;
  bool operator==(const FdId& o) const { return dev == o.dev && ino == o.ino; }
};

FdId IdOf(int fd) {
  struct stat st;
  fstat(fd, &st);
  return {static_cast<unsigned long long>(st.st_dev),
          static_cast<unsigned long long>(st.st_ino)};
}

int gCallbackTarget = -1;
void DupInChild() { dup2(2, gCallbackTarget); }

TEST(OsportSpawnTest, RemapsDescriptorsAndClosesTheRest) {
  TempDir dir("osport_test");
  std::string report = dir.at("report");
  int input = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  int out = OpenOutput(report);
  int stray = open("/dev/null", O_RDONLY);  // inherited by nobody
  ASSERT_GE(input, 0);
  ASSERT_GE(out, 0);
  ASSERT_GE(stray, 0);
  const FdId inputId = IdOf(input), outId = IdOf(out);

  struct Case {
    void (*callback)();
    std::vector<int> wantFds;
  };
  gCallbackTarget = 9;
  const Case cases[] = {{nullptr, {0, 2}}, {DupInChild, {0, 2, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantFds.size());
    ASSERT_EQ(ftruncate(out, 0), 0);
    ASSERT_EQ(lseek(out, 0, SEEK_SET), 0);
    Args args({"fds", "2"});
    int fds[3] = {input, -1, out};
    int status = spawnfv_time_with_callback(0, 3, fds, kHelper.c_str(), args.argv(),
                                            -1, 0, 0, c.callback);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<int> seen;
    for (const std::string& line : Lines(ReadFile(report))) {
      FdId id;
      int fd;
      ASSERT_EQ(sscanf(line.c_str(), "%d %llu %llu", &fd, &id.dev, &id.ino), 3);
      seen.push_back(fd);
      if (fd == 0) {
        EXPECT_TRUE(id == inputId);
      } else {
        EXPECT_TRUE(id == outId);
      }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.wantFds);
  }
  close(input);
  close(out);
  close(stray);
}

TEST(OsportSpawnTest, EnvironmentChoice) {
  TempDir dir("osport_test");
  int status;
  EXPECT_EQ(RunHelper(dir, {"env"}, &status, 1, nullptr), "");
  char a[] = "A=1", b[] = "B=two";
  char* const envp[] = {a, b, nullptr};
  EXPECT_EQ(RunHelper(dir, {"env"}, &status, 1, envp), "A=1\nB=two\n");

  ASSERT_EQ(setenv("ZARP_OSPORT_PROBE", "here", 1), 0);
  std::vector<std::string> lines = Lines(RunHelper(dir, {"env"}, &status, 0, envp));
  unsetenv("ZARP_OSPORT_PROBE");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ZARP_OSPORT_PROBE=here"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "A=1"), lines.end());
}

TEST(OsportSpawnTest, TimeOutsReturnEtimedoutAndChildrenAreReaped) {
  const std::vector<pid_t> known = MyChildren();
  struct Case {
    int timeout, killOnTimeout;
  };
  // A negative doubled time-out gives up at once; 0 after one poll.
  const Case cases[] = {{0, 1}, {-5, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout * 10 + c.killOnTimeout);
    Args args({"sleep", "60"});
    errno = 0;
    EXPECT_EQ(spawnfv_time(0, 0, nullptr, kHelper.c_str(), args.argv(), c.timeout,
                           c.killOnTimeout, 0),
              -1);
    EXPECT_EQ(errno, ETIMEDOUT);  // so it gave up before the child ended
    if (!c.killOnTimeout) {
      std::vector<pid_t> running = MyChildren(known);
      ASSERT_EQ(running.size(), 1u);  // left running
      kill(running[0], SIGKILL);
    }
    EXPECT_TRUE(AllChildrenReaped(known));
  }

  // A child that ends in time gives its status.
  Args quick({"exit", "5"});
  int status = spawnfv_time(0, 0, nullptr, kHelper.c_str(), quick.argv(), 30, 1, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST(OsportSpawnTest, BackgroundChildIsReaped) {
  const std::vector<pid_t> known = MyChildren();
  Args args({"exit", "0"});
  int pid = spawnfv(1, 0, nullptr, kHelper.c_str(), args.argv());
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(AllChildrenReaped(known));
}

TEST(OsportSpawnTest, InterruptedWaitIsRetried) {
  sighandler_t saved = ConfigSignalHandler(SIGUSR1, NoteSignal);
  ASSERT_NE(saved, SIG_ERR);
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe2(toChild, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
  pthread_t waiter = pthread_self();
  std::thread nudger([&] {
    char started;
    if (read(fromChild[0], &started, 1) == 1) {
      // The waiter is in waitpid by now (give or take); interrupt it a few
      // times before the child may end.
      for (int i = 0; i < 5; ++i) {
        usleep(50000);
        pthread_kill(waiter, SIGUSR1);
      }
    }
    close(toChild[1]);
  });
  Args args({"waitstdin", "3"});
  int fds[3] = {toChild[0], fromChild[1], 2};
  int status = spawnfv(0, 3, fds, kHelper.c_str(), args.argv());
  close(fromChild[1]);  // lets the nudger go even if the child never ran
  nudger.join();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  close(toChild[0]);
  close(fromChild[0]);
  ConfigSignalHandler(SIGUSR1, saved);
}

TEST(OsportSpawnTest, ModeTwoReplacesTheCaller) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Args args({"exit", "7"});
    spawnfv(2, 0, nullptr, kHelper.c_str(), args.argv());
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
