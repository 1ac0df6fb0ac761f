#include "zarp/sockio.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "const.h"
#include "error_util.h"
#include "properties.h"
#include "shredder.h"
#include "standin.h"
#include "zarp/session.h"

namespace {

// A temporary directory for the stand-in's socket, removed with its content.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zsockXXXXXX";
    m_path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::string command = "rm -rf '" + m_path + "'";
    (void)!system(command.c_str());
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// Sets "zarp.timeout" for the scope of a test.
class TimeoutSetting {
 public:
  explicit TimeoutSetting(const char* value) {
    vexa::Props().setProperty(vexa::PN::ZARP_TIMEOUT, value);
  }
  ~TimeoutSetting() { vexa::Props().setProperty(vexa::PN::ZARP_TIMEOUT, "300"); }
};

// Sets "zarp.connect.timeout" for the scope of a test.
class ConnectTimeoutSetting {
 public:
  explicit ConnectTimeoutSetting(const char* value) {
    vexa::Props().setProperty(vexa::PN::ZARP_CONNECT_TIMEOUT, value);
  }
  ~ConnectTimeoutSetting() { vexa::Props().setProperty(vexa::PN::ZARP_CONNECT_TIMEOUT, "5"); }
};

// The uid the tests switch to; nothing of the test's runs as it.
const uid_t kOtherUid = 65534;

// A listening socket at path, bound by the caller. listen() is what records
// the credentials a client's SO_PEERCRED reports, so a process that binds,
// drops its privileges and then listens is a daemon of the other user.
int bindAt(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un address;
  memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, path.data(), path.size());
  if (fd < 0 || bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0) {
    return -1;
  }
  return fd;
}

bool dropPrivileges(uid_t uid) {
  return setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0;
}

// Runs body in a forked child; its result is the child's exit status.
int inChild(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct SocketPair {
  int fd[2];
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
  ~SocketPair() {
    closeEnd(0);
    closeEnd(1);
  }
  void closeEnd(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
};

}  // namespace

TEST(SockioTest, ConnectsExchangesAndReadsPeerCredentials) {
  TempDir dir;
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  int fd = vexa::IPCconnect(daemon.path());
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
  // A program the caller runs inherits no live daemon connection.
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);

  std::string request = standin::frame(standin::BerWriter(0).body());
  vexa::writeN(fd, request.data(), static_cast<unsigned int>(request.size()));
  // The stand-in answers an unscripted request with the header {0, 0}.
  std::string want = request;
  std::string got(want.size(), '\0');
  vexa::readN(fd, &got[0], static_cast<unsigned int>(got.size()));
  EXPECT_EQ(got, want);
  ASSERT_EQ(daemon.requests().size(), 1u);
  EXPECT_EQ(daemon.requests()[0].opcode, 0);

  unsigned int uid = 12345, gid = 12345;
  EXPECT_TRUE(vexa::read_peer_cred(fd, uid, gid));
  EXPECT_EQ(uid, getuid());
  EXPECT_EQ(gid, getgid());
  EXPECT_EQ(daemon.requests()[0].uid, getuid());
  EXPECT_EQ(vexa::IPCdisconnect(fd), 0);
}

TEST(SockioTest, PathOf108CharactersOrMoreIsRefused) {
  TempDir dir;
  std::string path = dir.path() + "/";
  path += std::string(107 - path.size(), 'p');
  ASSERT_EQ(path.size(), 107u);
  standin::StandinDaemon daemon(path);
  standin::StandinDaemon shortName(dir.path() + "/sock");
  // 107 characters are used whole.
  vexa::IPCdisconnect(vexa::IPCconnect(path));
  ASSERT_TRUE(daemon.waitForConnections(1, 60));
  // A longer path would connect to whatever socket its first 107 name, and
  // one with a NUL inside to the socket named by what comes before it.
  struct Case {
    std::string asked;
    const char* want;
  };
  const Case cases[] = {
      {path + "q", "ipc socket connect: File name too long"},
      {path + "qrstuvw", "ipc socket connect: File name too long"},
      {shortName.path() + std::string("\0x", 2), "ipc socket connect: Invalid argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.size());
    try {
      vexa::IPCdisconnect(vexa::IPCconnect(c.asked));
      ADD_FAILURE() << "connected";
    } catch (const vexa::IOException& e) {
      EXPECT_STREQ(e.what(), c.want);
      EXPECT_EQ(e.rc(), 1);
    }
  }
  EXPECT_EQ(daemon.connectionsAccepted(), 1);
  EXPECT_EQ(shortName.connectionsAccepted(), 0);
}

TEST(SockioTest, NoDaemonListening) {
  TempDir dir;
  try {
    vexa::IPCconnect(dir.path() + "/nobody-home");
    FAIL() << "connected";
  } catch (const vexa::IOException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ipc socket connect: ", 0), 0u) << e.what();
    EXPECT_EQ(e.rc(), 1);
  }
}

TEST(SockioTest, ReadWithZeroTimeoutEndsAtOnce) {
  TimeoutSetting timeout("0");
  SocketPair pair;
  char byte;
  try {
    vexa::readN(pair.fd[0], &byte, 1);
    FAIL() << "read something";
  } catch (const vexa::TimeoutException& e) {
    EXPECT_STREQ(e.what(), "RecvWait out");
    EXPECT_EQ(e.rc(), 0);
  }
  // A count of 0 moves nothing and does not wait.
  vexa::readN(pair.fd[0], &byte, 0);
  vexa::writeN(pair.fd[0], &byte, 0);
}

// A process with an interval timer is interrupted many times a second; a
// peer that stops reading still ends each send wait after "zarp.timeout".
TEST(SockioTest, SignalsDoNotExtendTheSendWait) {
  struct Case {
    const char* name;
    std::function<void(int, const std::string&)> send;
  };
  const Case cases[] = {
      {"writeN",
       [](int fd, const std::string& bytes) {
         vexa::writeN(fd, bytes.data(), static_cast<unsigned int>(bytes.size()));
       }},
      {"writeFrame",
       [](int fd, const std::string& bytes) {
         vexa::writeFrame(fd, static_cast<uint32_t>(bytes.size()), bytes.data(), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      vexa::Props().setProperty(vexa::PN::ZARP_TIMEOUT, "1");
      struct sigaction action;
      memset(&action, 0, sizeof(action));
      action.sa_handler = [](int) {};
      action.sa_flags = SA_RESTART;
      sigaction(SIGALRM, &action, nullptr);
      struct itimerval every = {{0, 20000}, {0, 20000}};
      setitimer(ITIMER_REAL, &every, nullptr);
      int pair[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) _exit(2);
      fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
      try {
        c.send(pair[0], std::string(8 * 1024 * 1024, 'x'));  // the peer reads nothing
      } catch (const vexa::TimeoutException&) {
        _exit(0);
      } catch (...) {
      }
      _exit(1);
    }
    // Bounds the hang of a wait that signals restart.
    int status = -1;
    for (int tenth = 0; tenth < 150 && waitpid(child, &status, WNOHANG) == 0; ++tenth) {
      poll(nullptr, 0, 100);
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the send wait did not end within 15 seconds";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST(SockioTest, PeerThatHangsUp) {
  {
    SocketPair pair;
    pair.closeEnd(1);
    char buffer[4];
    try {
      vexa::readN(pair.fd[0], buffer, sizeof(buffer));
      FAIL() << "read something";
    } catch (const vexa::ConnectionBrokenException& e) {
      std::string text = e.what();
      EXPECT_TRUE(text == "readMsg: dirgent closed connection" ||
                  text.rfind("read select error: ", 0) == 0)
          << text;
      EXPECT_EQ(e.rc(), 0);
    }
  }
  {
    // No SIGPIPE: the test process would die of it.
    SocketPair pair;
    pair.closeEnd(1);
    char buffer[4] = {1, 2, 3, 4};
    try {
      vexa::writeN(pair.fd[0], buffer, sizeof(buffer));
      FAIL() << "wrote to a closed peer";
    } catch (const vexa::ConnectionBrokenException& e) {
      EXPECT_EQ(std::string(e.what()).rfind("writeMsg failed: ", 0), 0u) << e.what();
      EXPECT_EQ(e.rc(), -1);
    }
  }
}

TEST(SockioTest, TransfersInManyPiecesAreWhole) {
  // Reading: the peer sends one byte per write.
  {
    SocketPair pair;
    std::string sent(3000, '\0');
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
    std::thread writer([&] {
      for (char c : sent) ASSERT_EQ(write(pair.fd[1], &c, 1), 1);
    });
    std::string got(sent.size(), 'x');
    vexa::readN(pair.fd[0], &got[0], static_cast<unsigned int>(got.size()));
    writer.join();
    EXPECT_EQ(got, sent);
  }
  // Writing: far more than the socket buffer holds, on a non-blocking
  // socket, so the kernel takes it in parts and refuses some attempts.
  {
    SocketPair pair;
    fcntl(pair.fd[0], F_SETFL, fcntl(pair.fd[0], F_GETFL) | O_NONBLOCK);
    std::string sent(4 * 1024 * 1024, '\0');
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i % 251);
    std::string got;
    std::thread reader([&] {
      char buffer[65536];
      while (got.size() < sent.size()) {
        ssize_t n = read(pair.fd[1], buffer, sizeof(buffer));
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
      }
    });
    vexa::writeN(pair.fd[0], sent.data(), static_cast<unsigned int>(sent.size()));
    reader.join();
    EXPECT_TRUE(got == sent);
  }
}

TEST(SockioTest, PeerCredentialsOfSomethingThatIsNoSocket) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  unsigned int uid = 77, gid = 88;
  EXPECT_EQ(get_peer_credential(fds[0], &uid, &gid), -1);
  EXPECT_FALSE(vexa::read_peer_cred(fds[0], uid, gid));
  EXPECT_EQ(uid, 77u);
  EXPECT_EQ(gid, 88u);
  close(fds[0]);
  close(fds[1]);
}

TEST(SockioTest, DaemonThatHangsUpOrStaysSilent) {
  TempDir dir;
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.script(11, standin::Action::Close());
  daemon.script(12, standin::Action::Silent());
  std::string get = standin::frame(standin::BerWriter(11).body());
  std::string get2 = standin::frame(standin::BerWriter(12).body());
  char buffer[4];

  // The daemon reads the request and closes: never a hang, never a signal.
  int fd = vexa::IPCconnect(daemon.path());
  vexa::writeN(fd, get.data(), static_cast<unsigned int>(get.size()));
  EXPECT_THROW(vexa::readN(fd, buffer, sizeof(buffer)), vexa::ConnectionBrokenException);
  vexa::IPCdisconnect(fd);

  // The daemon reads the request and answers nothing.
  {
    TimeoutSetting timeout("0");
    fd = vexa::IPCconnect(daemon.path());
    vexa::writeN(fd, get2.data(), static_cast<unsigned int>(get2.size()));
    ASSERT_TRUE(daemon.waitForRequests(2, 60));
    EXPECT_THROW(vexa::readN(fd, buffer, sizeof(buffer)), vexa::TimeoutException);
  }
  // Then hangs up on every open connection.
  daemon.dropConnections();
  EXPECT_THROW(vexa::readN(fd, buffer, sizeof(buffer)), vexa::ConnectionBrokenException);
  vexa::IPCdisconnect(fd);
}

TEST(SockioTest, ReplacedSocketAcceptsNewConnections) {
  TempDir dir;
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  struct stat before, after;
  ASSERT_EQ(stat(daemon.path().c_str(), &before), 0);
  daemon.replaceSocket();
  ASSERT_EQ(stat(daemon.path().c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);

  int fd = vexa::IPCconnect(daemon.path());
  std::string ping = standin::frame(standin::BerWriter(0).body());
  vexa::writeN(fd, ping.data(), static_cast<unsigned int>(ping.size()));
  std::string got(ping.size(), '\0');
  vexa::readN(fd, &got[0], static_cast<unsigned int>(got.size()));
  EXPECT_EQ(got, ping);
  vexa::IPCdisconnect(fd);

  daemon.stop();
  EXPECT_NE(access(daemon.path().c_str(), F_OK), 0);  // the socket file is gone
}

TEST(SockioTest, DaemonOfAnotherUserIsRefusedBeforeAnyByteIsSent) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a daemon as another user";
  TempDir dir;
  std::string path = dir.path() + "/daemon";
  int listener = bindAt(path);
  ASSERT_GE(listener, 0);
  int report[2];  // the daemon's count of bytes received
  int done[2];    // closed by the test when it has tried everything
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t daemon = fork();
  ASSERT_GE(daemon, 0);
  if (daemon == 0) {
    close(report[0]);
    close(done[1]);
    if (!dropPrivileges(kOtherUid) || listen(listener, 8) != 0) _exit(2);
    long listening = -1;
    (void)!write(report[1], &listening, sizeof(listening));
    // Counts what each client sends and hangs up on it once it has paused
    // for 200 ms, so that a client waiting for an answer is not kept
    // waiting; ends when the test is done.
    long total = 0;
    struct pollfd waiting[2] = {{listener, POLLIN, 0}, {done[0], POLLIN, 0}};
    while (poll(waiting, 2, 30000) > 0 && waiting[1].revents == 0) {
      int client = accept(listener, nullptr, nullptr);
      struct pollfd in = {client, POLLIN, 0};
      char buffer[256];
      ssize_t n;
      while (poll(&in, 1, 200) == 1 && (n = read(client, buffer, sizeof(buffer))) > 0) total += n;
      close(client);
    }
    (void)!write(report[1], &total, sizeof(total));
    _exit(0);
  }
  close(report[1]);
  close(done[0]);
  close(listener);
  long listening = 0;
  ASSERT_EQ(read(report[0], &listening, sizeof(listening)),
            static_cast<ssize_t>(sizeof(listening)));

  try {
    vexa::IPCdisconnect(vexa::IPCconnect(path));
    ADD_FAILURE() << "connected to a daemon of uid " << kOtherUid;
  } catch (const vexa::IOException& e) {
    EXPECT_NE(std::string(e.what()).find("65534"), std::string::npos) << e.what();
    EXPECT_EQ(e.rc(), 1);
  }
  // A password request never reaches it.
  vexa::LocalRpcSession session(path, false, false);
  EXPECT_THROW(session.validatePlainTextUser("alice", Shredder("pw-Secret#1"), false),
               vexa::IOException);
  close(done[1]);

  long received = -1;
  EXPECT_EQ(read(report[0], &received, sizeof(received)),
            static_cast<ssize_t>(sizeof(received)));
  EXPECT_EQ(received, 0);
  close(report[0]);
  int status = -1;
  waitpid(daemon, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SockioTest, DaemonOfRootOrOfTheCallersOwnUidIsAccepted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  // Root's daemon, for a client of another uid.
  standin::StandinDaemon root(dir.path() + "/root");
  ASSERT_EQ(chmod(root.path().c_str(), 0777), 0);
  EXPECT_EQ(inChild([&] {
              if (!dropPrivileges(kOtherUid)) return 2;
              try {
                vexa::IPCdisconnect(vexa::IPCconnect(root.path()));
                return 0;
              } catch (const VEXAException&) {
                return 1;
              }
            }),
            0);
  // A daemon that runs as the caller's own uid.
  std::string own = dir.path() + "/own";
  EXPECT_EQ(inChild([&] {
              int listener = bindAt(own);
              if (listener < 0 || chmod(own.c_str(), 0777) != 0 || !dropPrivileges(kOtherUid) || listen(listener, 8) != 0) {
                return 2;
              }
              try {
                vexa::IPCdisconnect(vexa::IPCconnect(own));
                return 0;
              } catch (const VEXAException&) {
                return 1;
              }
            }),
            0);
}

TEST(SockioTest, FullBacklogIsWaitedForUpToTheConnectTimeout) {
  TempDir dir;
  std::string path = dir.path() + "/daemon";
  int listener = bindAt(path);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, 0), 0);
  // Fill the backlog: a daemon busy with other clients accepts nothing.
  std::vector<int> queued;
  for (int i = 0; i < 16; ++i) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    struct sockaddr_un address;
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.data(), path.size());
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0) {
      ASSERT_EQ(errno, EAGAIN);
      close(fd);
      break;
    }
    queued.push_back(fd);
  }
  ASSERT_FALSE(queued.empty());
  {
    // Room is made after a while: the connect gets in.
    ConnectTimeoutSetting timeout("5");
    std::thread daemon([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      close(accept(listener, nullptr, nullptr));
    });
    int fd = -1;
    EXPECT_NO_THROW(fd = vexa::IPCconnect(path));
    daemon.join();
    if (fd >= 0) vexa::IPCdisconnect(fd);
  }
  {
    // No room within the time-out.
    ConnectTimeoutSetting timeout("1");
    auto start = std::chrono::steady_clock::now();
    try {
      vexa::IPCconnect(path);
      ADD_FAILURE() << "connected";
    } catch (const vexa::IOException& e) {
      EXPECT_STREQ(e.what(), "ipc socket connect timed out");
      EXPECT_EQ(e.rc(), 0);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  }
  for (int fd : queued) close(fd);
  close(listener);
}
