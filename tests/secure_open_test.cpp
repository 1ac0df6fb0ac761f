#include "secure_open.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "child_fds.h"
#include "temp_dir.h"

namespace {

using zarptest::Content;
using zarptest::Make;
using zarptest::TempDir;

// Result of one open: the status, and whether a descriptor came back (it is
// closed here). status is taken by reference: it is read after the call.
struct Outcome {
  int status;
  bool opened;
};
Outcome Done(int fd, const int& status) {
  if (fd >= 0) close(fd);
  return {status, fd >= 0};
}
Outcome Done(FILE* f, const int& status) {
  if (f != nullptr) fclose(f);
  return {status, f != nullptr};
}

void RequireRoot() {
  if (geteuid() != 0) GTEST_SKIP() << "owner tests need root";
}

TEST(SecureOpenTest, ReadingChecksTheOpenedFile) {
  RequireRoot();
  TempDir dir("secure_open_test");
  const std::string good = Make(dir.at("good"), "ok", 0644);
  const std::string foreign = Make(dir.at("foreign"), "x", 0644);
  ASSERT_EQ(0, chown(foreign.c_str(), 1000, 1000));
  const std::string system = Make(dir.at("system"), "x", 0644);
  ASSERT_EQ(0, chown(system.c_str(), 4, 4));
  const std::string writable = Make(dir.at("writable"), "x", 0646);
  const std::string linked = Make(dir.at("linked"), "x", 0644);
  ASSERT_EQ(0, link(linked.c_str(), dir.at("linked2").c_str()));
  ASSERT_EQ(0, symlink(good.c_str(), dir.at("symlink").c_str()));
  ASSERT_EQ(0, mkfifo(dir.at("fifo").c_str(), 0644));
  ASSERT_EQ(0, mkdir(dir.at("dir").c_str(), 0755));

  struct Case {
    std::string path;
    int secure;   // status of SecureOpenForReading
    int relaxed;  // status of OpenForReading
  };
  const Case cases[] = {
      {good, SECOPEN_SUCCESS, SECOPEN_SUCCESS},
      {system, SECOPEN_SUCCESS, SECOPEN_SUCCESS},
      {foreign, SECOPEN_BAD_OWNER, SECOPEN_SUCCESS},
      {writable, SECOPEN_WORLD_WRITABLE, SECOPEN_SUCCESS},
      {linked, SECOPEN_HARD_LINKS, SECOPEN_SUCCESS},
      {dir.at("symlink"), SECOPEN_SYMLINK, SECOPEN_SUCCESS},
      {dir.at("fifo"), SECOPEN_NOT_REGULAR, SECOPEN_NOT_REGULAR},  // no block
      {dir.at("dir"), SECOPEN_NOT_REGULAR, SECOPEN_NOT_REGULAR},
      {dir.at("missing"), SECOPEN_NOT_FOUND, SECOPEN_NOT_FOUND},
      {good + "/below", SECOPEN_OTHER, SECOPEN_OTHER},  // ENOTDIR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int status = -1;
    Outcome o = Done(SecureOpenForReading(c.path.c_str(), &status), status);
    EXPECT_EQ(c.secure, o.status);
    EXPECT_EQ(c.secure == 0, o.opened);
    o = Done(SecureFOpenForReading(c.path.c_str(), &status), status);
    EXPECT_EQ(c.secure, o.status);
    EXPECT_EQ(c.secure == 0, o.opened);
    o = Done(OpenForReading(c.path.c_str(), &status), status);
    EXPECT_EQ(c.relaxed, o.status);
    EXPECT_EQ(c.relaxed == 0, o.opened);
    o = Done(FOpenForReading(c.path.c_str(), &status), status);
    EXPECT_EQ(c.relaxed, o.status);
  }

  // Each relax bit lifts its own test only.
  struct Relax {
    std::string path;
    unsigned relax;
    int status;
  };
  const Relax relaxes[] = {
      {foreign, SECOPEN_RELAX_OWNER, SECOPEN_SUCCESS},
      {foreign, SECOPEN_RELAX_ALL & ~SECOPEN_RELAX_OWNER, SECOPEN_BAD_OWNER},
      {writable, SECOPEN_RELAX_WORLD_WRITABLE, SECOPEN_SUCCESS},
      {linked, SECOPEN_RELAX_HARD_LINKS, SECOPEN_SUCCESS},
      {dir.at("symlink"), SECOPEN_RELAX_FOLLOW_LINKS, SECOPEN_SUCCESS},
      {dir.at("symlink"), 0xf0 | SECOPEN_RELAX_OWNER, SECOPEN_SYMLINK},
  };
  for (const Relax& r : relaxes) {
    SCOPED_TRACE(r.path + " relax " + std::to_string(r.relax));
    int status = -1;
    EXPECT_EQ(r.status, Done(SecureOpen(r.path.c_str(), O_RDONLY, 0, r.relax, &status),
                             status).status);
  }

  int status = -1;
  FILE* f = SecureFOpenForReading(good.c_str(), &status);
  ASSERT_NE(nullptr, f);
  char buf[8] = {0};
  EXPECT_EQ(2u, fread(buf, 1, sizeof buf, f));
  EXPECT_STREQ("ok", buf);
  fclose(f);
}

// Replaces the file at name by a new one, over and over, until it goes.
class Replacer {
 public:
  Replacer(const std::string& name, const std::string& next)
      : m_thread([this, name, next] {
          while (!m_stop) {
            const int fd = open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) close(fd);
            rename(next.c_str(), name.c_str());
          }
        }) {}
  ~Replacer() {
    m_stop = true;
    m_thread.join();
  }
  Replacer(const Replacer&) = delete;
  Replacer& operator=(const Replacer&) = delete;

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// While the file at the name keeps being replaced, an open whose file is no
// longer the one at the name when the tests run is refused with status 11;
// every other open succeeds, or meets the rename half done. (Without the
// same-file test the replaced file, linked nowhere any more, would pass as
// the file at the name.)
TEST(SecureOpenTest, FileReplacedDuringTheTestsIsRefused) {
  RequireRoot();
  TempDir dir("secure_open_test");
  const std::string name = Make(dir.at("f"), "first", 0644);
  Replacer replacer(name, dir.at("next"));
  for (const unsigned relax : {0u, unsigned{SECOPEN_RELAX_ALL}}) {
    SCOPED_TRACE(relax);
    bool refused = false;
    for (int i = 0; i < 200000 && !refused; ++i) {
      int status = -1;
      const int fd = SecureOpen(name.c_str(), O_RDONLY, 0, relax, &status);
      if (fd >= 0) {
        close(fd);
        ASSERT_EQ(SECOPEN_SUCCESS, status);
      } else if (status == SECOPEN_HARD_LINKS && relax == 0) {
        // The file at the name while the rename over it is under way: the
        // kernel may drop its last link before the name shows the new one.
      } else {
        ASSERT_EQ(SECOPEN_OTHER, status);
        refused = true;
      }
    }
    EXPECT_TRUE(refused);
  }
}

TEST(SecureOpenTest, UnreadableDirectoryIsPermissionDenied) {
  RequireRoot();
  TempDir dir("secure_open_test");
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0711));
  ASSERT_EQ(0, mkdir(dir.at("closed").c_str(), 0700));
  Make(dir.at("closed/f"), "x", 0644);
  Make(dir.at("open"), "x", 0644);
  // The test needs a user the permission bits apply to.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    int status = -1;
    int fd = SecureOpenForReading(dir.at("open").c_str(), &status);
    if (fd < 0 || status != SECOPEN_SUCCESS) _exit(102);
    close(fd);
    fd = SecureOpenForReading(dir.at("closed/f").c_str(), &status);
    _exit(fd < 0 ? status : 101);
  }
  int wstatus = 0;
  ASSERT_EQ(pid, waitpid(pid, &wstatus, 0));
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(SECOPEN_PERMISSION_DENIED, WEXITSTATUS(wstatus));
}

TEST(SecureOpenTest, TruncationOnlyAfterEveryTest) {
  RequireRoot();
  TempDir dir("secure_open_test");
  const std::string good = Make(dir.at("good"), "content", 0644);
  const std::string foreign = Make(dir.at("foreign"), "content", 0644);
  ASSERT_EQ(0, chown(foreign.c_str(), 1000, 1000));

  int status = -1;
  EXPECT_EQ(-1, SecureOpen(good.c_str(), O_RDONLY | O_TRUNC, 0, 0, &status));
  EXPECT_EQ(SECOPEN_INVALID, status);
  EXPECT_EQ("content", Content(good));

  EXPECT_EQ(-1, SecureOpen(foreign.c_str(), O_WRONLY | O_TRUNC, 0, 0, &status));
  EXPECT_EQ(SECOPEN_BAD_OWNER, status);
  EXPECT_EQ("content", Content(foreign));

  const int fd = SecureOpen(good.c_str(), O_WRONLY | O_TRUNC, 0, 0, &status);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(SECOPEN_SUCCESS, status);
  EXPECT_NE(0, fcntl(fd, F_GETFL) & O_NONBLOCK);
  close(fd);
  EXPECT_EQ("", Content(good));
}

TEST(SecureOpenTest, WriteDispositions) {
  RequireRoot();
  TempDir dir("secure_open_test");
  const mode_t old = umask(022);
  const std::string name = dir.at("out");
  const std::string target = Make(dir.at("target"), "target", 0644);
  int status = -1;

  // Create new: refused once the name exists.
  int fd = SecureOpenForWriting(name.c_str(), 0640, WRITE_CREATE_NEW, &status);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(SECOPEN_SUCCESS, status);
  ASSERT_EQ(3, write(fd, "one", 3));
  close(fd);
  struct stat st;
  ASSERT_EQ(0, stat(name.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_EQ(-1, SecureOpenForWriting(name.c_str(), 0640, WRITE_CREATE_NEW, &status));
  EXPECT_EQ(SECOPEN_EXISTS, status);

  // Append, through the descriptor and through a stream.
  fd = SecureOpenForWriting(name.c_str(), 0640, WRITE_APPEND, &status);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(3, write(fd, "two", 3));
  close(fd);
  FILE* f = SecureFOpenForWriting(name.c_str(), 0640, WRITE_APPEND, &status);
  ASSERT_NE(nullptr, f);
  fputs("three", f);
  fclose(f);
  // An unknown disposition appends too.
  f = FOpenForWriting(name.c_str(), 0640, 7, &status);
  ASSERT_NE(nullptr, f);
  fputs("four", f);
  fclose(f);
  EXPECT_EQ("onetwothreefour", Content(name));

  // Replace: a link at the name is removed, never written through.
  ASSERT_EQ(0, unlink(name.c_str()));
  ASSERT_EQ(0, symlink(target.c_str(), name.c_str()));
  fd = SecureOpenForWriting(name.c_str(), 0600, WRITE_REPLACE, &status);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(3, write(fd, "new", 3));
  close(fd);
  ASSERT_EQ(0, lstat(name.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ("new", Content(name));
  EXPECT_EQ("target", Content(target));
  umask(old);
}

TEST(SecureOpenTest, SecureWritingNeverCreatesThroughALink) {
  RequireRoot();
  TempDir dir("secure_open_test");
  const std::string link = dir.at("link");
  const std::string planted = dir.at("planted");  // does not exist
  ASSERT_EQ(0, symlink(planted.c_str(), link.c_str()));
  int status = -1;
  EXPECT_EQ(-1, SecureOpenForWriting(link.c_str(), 0644, WRITE_APPEND, &status));
  EXPECT_EQ(SECOPEN_SYMLINK, status);
  EXPECT_EQ(nullptr, SecureFOpenForWriting(link.c_str(), 0644, 9, &status));
  EXPECT_EQ(SECOPEN_SYMLINK, status);
  struct stat st;
  EXPECT_NE(0, lstat(planted.c_str(), &st));

  // The relaxed form follows it, as asked.
  const int fd = OpenForWriting(link.c_str(), 0644, WRITE_APPEND, &status);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(0, lstat(planted.c_str(), &st));
}

TEST(SecureOpenTest, UserTempDirAndBufferChecks) {
  char buf[32];
  errno = 0;
  EXPECT_EQ(-1, GetTarvolinTempDir(1000, nullptr, 10));
  EXPECT_EQ(EFAULT, errno);
  EXPECT_EQ(-1, GetTarvolinTempDir(1000, buf, 4));
  EXPECT_EQ(ERANGE, errno);
  memset(buf, 'z', sizeof buf);
  EXPECT_EQ(0, GetTarvolinTempDir(1000, buf, 5));
  EXPECT_STREQ("/tmp", buf);
  EXPECT_EQ(0, errno);
}

class RootTempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "root's directory is made only for root";
    ASSERT_EQ(0, mkdir(m_dir.at("base").c_str(), 0700));
    ASSERT_EQ(0, SetTarvolinTempDirBase(m_dir.at("base").c_str()));
  }
  void TearDown() override { SetTarvolinTempDirBase(nullptr); }

  std::string level(const char* rel) const { return m_dir.at("base") + rel; }
  TempDir m_dir{"secure_open_test"};
};

void ExpectRepaired(const std::string& path) {
  SCOPED_TRACE(path);
  struct stat st;
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(0755u, st.st_mode & 07777);
  EXPECT_EQ(0u, st.st_uid);
  EXPECT_EQ(0u, st.st_gid);
}

TEST_F(RootTempDirTest, CreatesEveryLevelBeforeTestingTheBuffer) {
  const mode_t old = umask(077);
  const std::string want = level("/tarvolin/tmp");
  char buf[300];
  errno = 0;
  EXPECT_EQ(-1, GetTarvolinTempDir(0, buf, want.size()));
  EXPECT_EQ(ERANGE, errno);
  ExpectRepaired(level("/tarvolin"));
  ExpectRepaired(want);
  EXPECT_EQ(0, GetTarvolinTempDir(0, buf, want.size() + 1));
  EXPECT_EQ(want, buf);
  EXPECT_EQ(0, GetTarvolinTempDirForCurrentUser(buf, sizeof buf));
  EXPECT_EQ(want, buf);
  // The base is not the family's to change, and the umask is untouched.
  struct stat st;
  ASSERT_EQ(0, stat(m_dir.at("base").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 07777);
  EXPECT_EQ(077u, umask(old));
}

TEST_F(RootTempDirTest, RepairsLinksModesAndOwners) {
  // A link in place of the first level goes; its target is left as it was.
  const std::string elsewhere = m_dir.at("elsewhere");
  ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
  ASSERT_EQ(0, mkdir((elsewhere + "/tmp").c_str(), 0777));
  ASSERT_EQ(0, chmod((elsewhere + "/tmp").c_str(), 0777));
  ASSERT_EQ(0, symlink(elsewhere.c_str(), level("/tarvolin").c_str()));
  char buf[300];
  ASSERT_EQ(0, GetTarvolinTempDir(0, buf, sizeof buf));
  ExpectRepaired(level("/tarvolin"));
  ExpectRepaired(level("/tarvolin/tmp"));
  struct stat st;
  ASSERT_EQ(0, stat((elsewhere + "/tmp").c_str(), &st));
  EXPECT_EQ(0777u, st.st_mode & 07777);

  // Wrong mode and owner, and a file in place of the last level.
  ASSERT_EQ(0, chmod(level("/tarvolin").c_str(), 0777));
  ASSERT_EQ(0, chown(level("/tarvolin").c_str(), 1000, 1000));
  ASSERT_EQ(0, rmdir(level("/tarvolin/tmp").c_str()));
  Make(level("/tarvolin/tmp"), "x", 0644);
  ASSERT_EQ(0, GetTarvolinTempDir(0, buf, sizeof buf));
  ExpectRepaired(level("/tarvolin"));
  ExpectRepaired(level("/tarvolin/tmp"));

  // A missing base fails with the errno of the failed call.
  ASSERT_EQ(0, SetTarvolinTempDirBase(m_dir.at("none").c_str()));
  errno = 0;
  EXPECT_EQ(-1, GetTarvolinTempDir(0, buf, sizeof buf));
  EXPECT_EQ(ENOENT, errno);

  const std::string longName(300, 'x');
  EXPECT_EQ(-1, SetTarvolinTempDirBase(longName.c_str()));
  EXPECT_EQ(ENAMETOOLONG, errno);
}

// A program that the caller runs while it holds descriptors of the family
// inherits none of them.
TEST(SecureOpenTest, DescriptorsAreNotInherited) {
  TempDir dir("secure_open_test");
  const std::string file = Make(dir.at("f"), "x", 0644);
  int status = -1;
  std::vector<int> fds;
  std::vector<FILE*> streams;
  fds.push_back(SecureOpen(file.c_str(), O_RDONLY, 0, SECOPEN_RELAX_ALL, &status));
  fds.push_back(OpenForReading(file.c_str(), &status));
  fds.push_back(OpenForWriting(dir.at("w1").c_str(), 0600, WRITE_APPEND, &status));
  fds.push_back(SecureOpenForWriting(dir.at("w2").c_str(), 0600, WRITE_REPLACE, &status));
  streams.push_back(FOpenForReading(file.c_str(), &status));
  streams.push_back(FOpenForWriting(dir.at("w3").c_str(), 0600, WRITE_CREATE_NEW, &status));
  streams.push_back(SecureFOpenForWriting(dir.at("w4").c_str(), 0600, 7, &status));
  if (geteuid() == 0) {
    fds.push_back(SecureOpenForReading(file.c_str(), &status));
    streams.push_back(SecureFOpenForReading(file.c_str(), &status));
  }
  for (FILE* f : streams) {
    ASSERT_NE(nullptr, f);
    fds.push_back(fileno(f));
  }
  // The listing does see a descriptor that is meant to be inherited.
  const int plain = open(file.c_str(), O_RDONLY);
  bool ran = false;
  const std::map<int, std::string> inherited = zarptest::InheritedDescriptors(&ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(1u, inherited.count(plain));
  close(plain);
  for (int fd : fds) {
    ASSERT_GE(fd, 0);
    EXPECT_EQ(0u, inherited.count(fd)) << fd << " " << inherited.at(fd);
  }
  for (FILE* f : streams) fclose(f);
  for (size_t i = 0; i + streams.size() < fds.size(); ++i) close(fds[i]);
}

}  // namespace
