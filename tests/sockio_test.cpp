#include "zarp/sockio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "const.h"
#include "error_util.h"
#include "properties.h"
#include "standin.h"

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

TEST(SockioTest, LongPathIsCutTo107Characters) {
  TempDir dir;
  std::string path = dir.path() + "/";
  path += std::string(107 - path.size(), 'p');
  ASSERT_EQ(path.size(), 107u);
  standin::StandinDaemon daemon(path);
  for (const std::string& asked : {path, path + "q", path + "qrstuvw"}) {
    SCOPED_TRACE(asked.size());
    int fd = vexa::IPCconnect(asked);
    vexa::IPCdisconnect(fd);
  }
  EXPECT_TRUE(daemon.waitForConnections(3, 60));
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
