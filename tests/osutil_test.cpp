#include "base/osutil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <limits.h>
#include <netdb.h>
#include <sched.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "log.h"
#include "log_capture.h"
#include "properties.h"
#include "secure_open.h"
#include "child_fds.h"
#include "namespace_child.h"
#include "temp_dir.h"
#include "setting.h"

namespace {

using zarptest::TempDir;

// A settings store and an empty configuration in a directory of the test's
// own.
class HostNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    root_ = dir_.path();
    data_ = root_ + "/data/";
    ASSERT_EQ(SetTarvolinTempDirBase(root_.c_str()), 0);
    std::ofstream(root_ + "/test.conf").flush();
    vexa::Properties::SetConfigFile(root_ + "/test.conf");
    vexa::Props(false, true);
    vexa::clearSettingsMap();
    vexa::chgDataDir(data_);
    mkdir(data_.c_str(), 0755);
    mkdir((data_ + "user").c_str(), 01777);
  }
  void TearDown() override {
    vexa::clearSettingsMap();
    vexa::chgDataDir("/var/tarvolinag/");
    vexa::Properties::SetConfigFile(vexa::Properties::DEFAULT_CONFIG_FILE);
    SetTarvolinTempDirBase(nullptr);
  }
  // Writes the setting file and forgets the cached values.
  void Store(const std::string& name, const std::string& value) {
    std::ofstream(data_ + "kset." + name) << value << "\n";
    vexa::clearSettingsMap();
  }
  TempDir dir_{"zarp-osutil"};
  std::string root_;
  std::string data_;
};

TEST_F(HostNameTest, JoinedNames) {
  struct Case {
    const char* host;
    const char* prew2k;  // nullptr: no setting file
    const char* longName;
    const char* shortName;
    const char* pre;
    const char* sam;
  };
  const Case cases[] = {
      {"Web01.Example.COM", nullptr, "web01.example.com", "web01", "web01", "web01$"},
      {"Web01.Example.COM", "WEB01", "web01.example.com", "web01", "WEB01", "web01$"},
      {"web01", nullptr, "web01", "", "", "$"},
      {".example.com", nullptr, ".example.com", "", "", "$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    unlink((data_ + "kset.prew2k.host").c_str());
    Store("host", c.host);
    if (c.prew2k) Store("prew2k.host", c.prew2k);
    EXPECT_EQ(longJoinedHostName(), c.longName);
    EXPECT_EQ(shortJoinedHostName(), c.shortName);
    EXPECT_EQ(PreW2KHostName(), c.pre);
    EXPECT_EQ(SamHostName(), c.sam);
    if (!c.prew2k && getuid() == 0 && *c.pre) {
      // Root keeps the derived name for later readers.
      vexa::clearSettingsMap();
      EXPECT_EQ(vexa::readSettingFile("prew2k.host", data_), c.pre);
    }
  }
}

TEST_F(HostNameTest, NoDotIsLoggedAndMissingHostThrows) {
  Store("host", "web01");
  {
    LogCapture log;
    EXPECT_EQ(shortJoinedHostName(), "");
    EXPECT_EQ(log.grep("No dots found in the joinname web01.").size(), 1u);
    log.clear();
    // A leading dot gives the empty name without a message.
    Store("host", ".lab");
    EXPECT_EQ(shortJoinedHostName(), "");
    EXPECT_TRUE(log.grep("No dots").empty());
  }
  unlink((data_ + "kset.host").c_str());
  vexa::clearSettingsMap();
  EXPECT_THROW(longJoinedHostName(), VEXAException);
  EXPECT_THROW(shortJoinedHostName(), VEXAException);
  EXPECT_THROW(PreW2KHostName(), VEXAException);
}

// The local names are tested in a child with a host name of its own. For
// the resolver it also has a network without any way out and its own
// /etc/hosts, which the C library's resolver is told to consult alone.
TEST(LocalHostName, ShortNameIsTheSystemNameCutAndLowered) {
  const std::string longest(HOST_NAME_MAX, 'h');
  struct Case {
    std::string host;
    std::string want;
  };
  const Case cases[] = {
      {"build7.lab.example", "build7"},
      {"BUILD7.Lab", "build7"},
      {"nodots", "nodots"},
      {longest, longest},  // a name of the greatest legal length
      {longest.substr(0, 20) + "." + longest.substr(0, 40), longest.substr(0, 20)},
  };
  const int rc = zarptest::RunInChild(CLONE_NEWUTS, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.host);
      ASSERT_EQ(0, sethostname(c.host.data(), c.host.size()));
      EXPECT_EQ(c.want, shortLocalHostName());
    }
  });
  if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no namespaces here";
  EXPECT_EQ(0, rc);
}

// Puts file over target in this (private) mount namespace.
void BindOver(const std::string& file, const char* target) {
  ASSERT_EQ(0, mount(file.c_str(), target, nullptr, MS_BIND, nullptr)) << target;
}

TEST(LocalHostName, LongNameIsTheResolversCanonicalName) {
  TempDir dir("osutil_test");
  const std::string hosts = dir.at("hosts");
  std::ofstream(hosts) << "127.0.0.1 localhost\n"
                          "127.0.1.1 Node7.Example.Test node7\n"
                          "127.0.1.2 Other.Example.Test other\n";
  const std::string nss = dir.at("nsswitch.conf");
  std::ofstream(nss) << "hosts: files\n";
  struct Case {
    const char* host;
    const char* want;
  };
  const Case cases[] = {
      {"node7", "node7.example.test"},
      {"NODE7", "node7.example.test"},
      {"ghost.Lab.Example", "ghost.lab.example"},  // unknown: the name itself
  };
  const int rc = zarptest::RunInChild(CLONE_NEWUTS | CLONE_NEWNET | CLONE_NEWNS, [&] {
    BindOver(hosts, "/etc/hosts");
    BindOver(nss, "/etc/nsswitch.conf");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.host);
      ASSERT_EQ(0, sethostname(c.host, strlen(c.host)));
      EXPECT_EQ(c.want, longLocalHostName());
    }
  });
  if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no namespaces here";
  EXPECT_EQ(0, rc);
}

// Another thread of the process uses the resolver's static result at the
// same time: every answer is still this host's own. One such thread only:
// several would race with one another inside the resolver.
const int kResolverThreads = 1;
TEST(LocalHostName, LongNameIsNotTornByOtherResolverUsers) {
  TempDir dir("osutil_test");
  const std::string hosts = dir.at("hosts");
  std::ofstream(hosts) << "127.0.1.1 Node7.Example.Test node7\n"
                          "127.0.1.2 Another-Host.Somewhere.Else.Example other\n";
  const std::string nss = dir.at("nsswitch.conf");
  std::ofstream(nss) << "hosts: files\n";
  const int rc = zarptest::RunInChild(CLONE_NEWUTS | CLONE_NEWNET | CLONE_NEWNS, [&] {
    BindOver(hosts, "/etc/hosts");
    BindOver(nss, "/etc/nsswitch.conf");
    ASSERT_EQ(0, sethostname("node7", 5));
    std::atomic<bool> done{false};
    std::vector<std::thread> others;
    for (int t = 0; t < kResolverThreads; ++t) {
      others.emplace_back([&] {
        while (!done.load()) {
          if (gethostbyname("other") == nullptr) break;
        }
      });
    }
    int wrong = 0;
    for (int i = 0; i < 10000; ++i) {
      if (longLocalHostName() != "node7.example.test") ++wrong;
    }
    done = true;
    for (std::thread& t : others) t.join();
    EXPECT_EQ(0, wrong);
  });
  if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no namespaces here";
  EXPECT_EQ(0, rc);
}

// A loopback listener on an ephemeral port; the port is closed again when
// the object goes.
struct Loopback {
  int fd = -1;
  sockaddr_in address{};
  explicit Loopback(bool listening) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    if (listening) listen(fd, 16);
  }
  ~Loopback() {
    if (fd >= 0) close(fd);
  }
};

TEST(TestConnectProbe, ListeningAndClosedPorts) {
  Loopback open(true);
  ASSERT_NE(open.address.sin_port, 0);
  EXPECT_EQ(TestConnect(open.address), 0);

  // Bound but not listening: the connection is refused.
  Loopback refused(false);
  ASSERT_NE(refused.address.sin_port, 0);
  EXPECT_EQ(TestConnect(refused.address), 1);
}

TEST(TestConnectProbe, DescriptorBeyondSelectLimit) {
  // In a child: the descriptor limit is raised and the low descriptors
  // filled, so the probe's socket lies beyond FD_SETSIZE.
  Loopback open(true);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max < FD_SETSIZE + 64) _exit(77);
    limit.rlim_cur = FD_SETSIZE + 64;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(77);
    for (int fd = 0; fd < FD_SETSIZE + 8; ++fd) {
      if (fcntl(fd, F_GETFD) == -1 && dup2(open.fd, fd) < 0) _exit(3);
    }
    _exit(TestConnect(open.address) == 0 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "descriptor limit too low";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The target of descriptor fd in this process, "" when it is not open.
std::string DescriptorTarget(int fd) {
  char target[256];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target,
                             sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

TEST(TestConnectProbe, SocketIsNotInherited) {
  // A listener whose accept queue is full drops new connection requests, so
  // the probe waits for an answer with its socket open.
  Loopback full(false);
  ASSERT_EQ(0, listen(full.fd, 0));
  const int queued = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(0, connect(queued, reinterpret_cast<sockaddr*>(&full.address),
                       sizeof full.address));
  // The probe's socket takes the lowest free number.
  const int next = dup(0);
  ASSERT_GE(next, 0);
  close(next);
  int result = -2;
  std::thread probe([&] { result = TestConnect(full.address); });
  std::string socketName;
  for (int i = 0; i < 5000 && socketName.compare(0, 7, "socket:") != 0; ++i) {
    usleep(1000);
    socketName = DescriptorTarget(next);
  }
  bool ran = false;
  const std::map<int, std::string> inherited = zarptest::InheritedDescriptors(&ran);
  // Room in the queue again: the probe's next attempt is accepted.
  const int accepted = accept(full.fd, nullptr, nullptr);
  probe.join();
  close(accepted);
  close(queued);
  ASSERT_EQ(0, socketName.compare(0, 7, "socket:")) << socketName;
  ASSERT_TRUE(ran);
  EXPECT_EQ(0, result);
  for (const auto& fd : inherited) EXPECT_NE(socketName, fd.second) << fd.first;
}

TEST(MatchRegexPieces, Pieces) {
  struct Case {
    const char* text;
    const char* pattern;
    int rc;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"Release 5.10 (x)", "([0-9]+)\\.([0-9]+)", 3, {"5.10", "5", "10"}},
      {"ac", "a(b)?c", 1, {"ac"}},
      {"abc", "a(b)?c", 2, {"abc", "b"}},
      {"xyz", "a(b)?c", 0, {}},
      // A group that took part but matched nothing gives an empty piece.
      {"ac", "a(b*)c", 2, {"ac", ""}},
      // A skipped group shifts the later ones down.
      {"ac", "a(b)?(c)", 2, {"ac", "c"}},
      // Case-sensitive; the dot also matches a newline; anchors at the ends.
      {"ABC", "abc", 0, {}},
      {"a\nb", "a.b", 1, {"a\nb"}},
      {"x\nabc", "^abc", 0, {}},
      // Twelve groups: the whole match and the first nine only.
      {"abcdefghijkl", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", 10,
       {"abcdefghijkl", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      // Matching stops at an embedded NUL.
      {"ab", "b$", 1, {"b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> got = {"stale"};
    EXPECT_EQ(MatchRegex(c.text, c.pattern, got), c.rc);
    EXPECT_EQ(got, c.want);
  }
  std::vector<std::string> got = {"stale"};
  EXPECT_EQ(MatchRegex(std::string("ab\0b", 4), "b$", got), 1);
  EXPECT_EQ(got, std::vector<std::string>{"b"});
}

TEST(MatchRegexPieces, BadPatternIsLogged) {
  vexa::Logger::GetLogger("base.osutil")->setLevel(vexa::Logger::DEBUG);
  LogCapture log;
  std::vector<std::string> got = {"stale", "entries"};
  EXPECT_EQ(MatchRegex("abc", "a(b", got), -1);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(log.grep("MatchRegex: Error compiling pattern: ").size(), 1u);
}

}  // namespace
