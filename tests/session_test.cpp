#include "zarp/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log_capture.h"
#include "namespace_child.h"
#include "session_fixture.h"
#include "standin.h"
#include "zarp/sockio.h"

using sessiontest::TempDir;
using sessiontest::TestConfig;
using sessiontest::TestSession;
using vexa::IPCReply;
using vexa::IPCRequest;

namespace {

const int kState = vexa::IPC_READ_DIRGENT_STATE;

// A request of opcode 41 with one integer value, run with zarp() or with
// executeWithRetry; gives the verdict.
int exchange(TestSession& session, bool retry, int value = 7) {
  IPCRequest request(vexa::IPC_READ_DIRGENT_STATE);
  request += value;
  IPCReply reply;
  if (retry) {
    session.executeWithRetry(request, reply, true);
  } else {
    session.zarp(request, reply);
  }
  return session.updateVRErrInfo(reply);
}

std::string okReply(int verdict = 0) {
  return standin::BerWriter(kState).status(verdict).body();
}

// Reads one reply frame with the given body through a socket pair.
void readReply(const std::string& body, IPCReply& reply) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::string bytes = standin::frame(body);
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  reply.get(fds[0]);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

TEST(SessionTest, ConnectsOnFirstRequestAndReusesTheConnection) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(kState, okReply(), true);

  TestSession session(daemon.path());
  EXPECT_EQ(session.socket(), -1);
  EXPECT_EQ(daemon.connectionsAccepted(), 0);
  EXPECT_EQ(exchange(session, false), 0);
  EXPECT_EQ(exchange(session, true), 0);
  EXPECT_EQ(daemon.connectionsAccepted(), 1);

  // The daemon receives exactly what was appended.
  auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 2u);
  standin::BerReader reader(requests[0].body);
  EXPECT_EQ(reader.opcode(), kState);
  EXPECT_EQ(reader.integer(), 7);
  EXPECT_FALSE(reader.hasMore());
}

TEST(SessionTest, StatusBlockIsReadWithDefaultsForWhatIsMissing) {
  struct Case {
    const char* name;
    std::string body;
    int verdict, subCode, nativeStatus;
    const char* errorText;
    int healthResult, health1, health2;
    const char* healthText;
  };
  const Case cases[] = {
      {"full block",
       standin::BerWriter(kState).status(9, 10, -5, "why", 3, 4, 5, "health").body(), 9, 10,
       -5, "why", 3, 4, 5, "health"},
      {"verdict only", standin::BerWriter(kState).integer(17).body(), 17, 0, 0, "", 11, 0, 0,
       ""},
      {"nothing after the header", standin::BerWriter(kState).body(), 11, 0, 0, "", 11, 0, 0,
       ""},
      {"text where a number belongs",
       standin::BerWriter(kState).integer(2).integer(3).octets("x").body(), 2, 3, 0, "", 11,
       0, 0, ""},
      {"verdict outside the table", standin::BerWriter(kState).integer(123456).body(), 123456,
       0, 0, "", 11, 0, 0, ""},
  };
  TestSession session("/nonexistent/daemon");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Values of an earlier reply never survive.
    IPCReply earlier;
    readReply(standin::BerWriter(kState).status(1, 1, 1, "old", 1, 1, 1, "old").body(),
              earlier);
    session.updateVRErrInfo(earlier);

    IPCReply reply;
    readReply(c.body, reply);
    EXPECT_EQ(session.updateVRErrInfo(reply), c.verdict);
    EXPECT_EQ(session.getSubCode(), c.subCode);
    EXPECT_EQ(session.getNativeStatus(), c.nativeStatus);
    EXPECT_EQ(session.getErrorText(), c.errorText);
    int h1 = -1, h2 = -1;
    std::string text;
    EXPECT_EQ(session.health(h1, h2, text), c.healthResult);
    EXPECT_EQ(h1, c.health1);
    EXPECT_EQ(h2, c.health2);
    EXPECT_EQ(text, c.healthText);
  }
  int h1, h2;
  std::string text;
  EXPECT_EQ(TestSession("/nonexistent/daemon").health(h1, h2, text), vexa::VR_NOTHING_RECEIVED);
}

TEST(SessionTest, VerdictTexts) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, "Success"},
      {11, "System error"},
      {19, "Dirgent is running in disconnected mode"},
      {30, "Policy restriction: Blank password, logon hours, workstation logon, etc."},
      {37, "Host's AD computer object needs attention"},
      {47, "Name blocked in configuration file"},
      {48, "unexpected error"},
      {-1, "unexpected error"},
      {1000, "unexpected error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vexa::LocalRpcSession::errorString(static_cast<vexa::ValidationResult>(c.code)),
              c.text);
  }
}

TEST(SessionTest, RetrySendsTheSameBytesOnceOnANewConnection) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  LogCapture capture;

  // The daemon hangs up once: one resend, which succeeds.
  daemon.script(kState, standin::Action::Close());
  daemon.reply(kState, okReply(4));
  TestSession session(daemon.path());
  EXPECT_EQ(exchange(session, true), 4);
  auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, requests[1].body);
  EXPECT_EQ(requests[1].connection, 2);
  EXPECT_EQ(capture.grep("Cannot communicate with dirgent").size(), 1u);
  EXPECT_EQ(capture.grep("Retried dirgent request succeeds").size(), 1u);

  // Twice: the second failure reaches the caller and the session is closed.
  daemon.clearRequests();
  daemon.script(kState, standin::Action::Close());
  daemon.script(kState, standin::Action::Close());
  EXPECT_THROW(exchange(session, true), vexa::ConnectionBrokenException);
  EXPECT_EQ(daemon.requests().size(), 2u);
  EXPECT_EQ(session.socket(), -1);
  EXPECT_EQ(capture.grep("Reconnect to dirgent failed").size(), 1u);

  // A non-zero transport result is a failed exchange as well.
  daemon.clearRequests();
  daemon.reply(kState, standin::BerWriter(kState, 1).body());
  daemon.reply(kState, standin::BerWriter(kState, 3).body());
  try {
    exchange(session, true);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::SystemException& e) {
    EXPECT_EQ(e.rc(), 3);
  }
  EXPECT_EQ(daemon.requests().size(), 2u);

  // Without retry the first failure is final.
  daemon.clearRequests();
  daemon.script(kState, standin::Action::Close());
  EXPECT_THROW(exchange(session, false), vexa::ConnectionBrokenException);
  EXPECT_EQ(daemon.requests().size(), 1u);
  EXPECT_EQ(session.socket(), -1);
  daemon.reply(kState, okReply());
  EXPECT_EQ(exchange(session, false), 0);  // the next request connects again
}

TEST(SessionTest, SilentDaemonIsBoundedByTheTimeout) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.script(kState, standin::Action::Silent());
  daemon.reply(kState, okReply(5));
  TestSession session(daemon.path());

  EXPECT_THROW(exchange(session, false), vexa::TimeoutException);
  // A late answer to that request must not be taken for the next one's:
  // the connection is dropped and the next request uses a new one.
  EXPECT_EQ(session.socket(), -1);
  EXPECT_EQ(exchange(session, false), 5);
  EXPECT_EQ(daemon.connectionsAccepted(), 2);

  // A garbled frame (a zero length word) is dropped the same way.
  daemon.script(kState, standin::Action::Raw(std::string(4, '\0')));
  EXPECT_THROW(exchange(session, false), vexa::IOException);
  EXPECT_EQ(session.socket(), -1);

  // With retry: two silent attempts, then the time-out.
  daemon.clearRequests();
  daemon.script(kState, standin::Action::Silent(true));
  EXPECT_THROW(exchange(session, true), vexa::TimeoutException);
  EXPECT_EQ(daemon.requests().size(), 2u);
  EXPECT_EQ(session.socket(), -1);
}

TEST(SessionTest, IdleConnectionIsReopenedAfterTheLimit) {
  TempDir dir;
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(kState, okReply(), true);
  LogCapture capture;
  {
    TestConfig config(dir.path());
    TestSession session(daemon.path());
    exchange(session, false);
    // Idle for exactly the default limit: reused. A run during which the
    // clock passed a second boundary proves nothing and is repeated.
    bool reused = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
      time_t before = time(nullptr);
      int accepted = daemon.connectionsAccepted();
      session.age(30);
      exchange(session, false);
      if (time(nullptr) != before) continue;
      reused = daemon.connectionsAccepted() == accepted;
      break;
    }
    EXPECT_TRUE(reused);
    capture.clear();
    int accepted = daemon.connectionsAccepted();
    session.age(31);
    exchange(session, false);
    EXPECT_EQ(daemon.connectionsAccepted(), accepted + 1);
    EXPECT_EQ(capture.grep("dropping old zarp connection").size(), 1u);
  }
  {
    // A limit without digits counts as 0 seconds.
    TestConfig config(dir.path(), "zarp.session.timeout: soon\n");
    TestSession session(daemon.path());
    exchange(session, false);
    int accepted = daemon.connectionsAccepted();
    session.age(1);
    exchange(session, false);
    EXPECT_EQ(daemon.connectionsAccepted(), accepted + 1);
  }
}

TEST(SessionTest, DaemonThatHungUpIsNoticedBeforeSending) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(kState, okReply(), true);
  LogCapture capture;
  TestSession session(daemon.path());
  exchange(session, false);

  // The daemon closed the idle connection. Even a request that is never
  // resent goes out once, on a new connection.
  daemon.dropConnections();
  EXPECT_EQ(exchange(session, false), 0);
  EXPECT_EQ(daemon.connectionsAccepted(), 2);
  EXPECT_EQ(daemon.requests().size(), 2u);
  // The daemon restarts: a new socket file, and its old connections closed.
  daemon.replaceSocket();
  daemon.dropConnections();
  EXPECT_EQ(exchange(session, false), 0);
  EXPECT_EQ(daemon.connectionsAccepted(), 3);
  EXPECT_EQ(daemon.requests().size(), 3u);
  EXPECT_TRUE(capture.grep("Cannot communicate").empty());
  exchange(session, false);
  EXPECT_EQ(daemon.connectionsAccepted(), 3);
}

TEST(SessionTest, OneRequestGetsOneReply) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  TestSession session(daemon.path());

  // A daemon that answers alice's look-up twice: bob's look-up must not be
  // given alice's object.
  std::string alice = sessiontest::objectReply(11, sessiontest::makeObject("alice", "Person"));
  daemon.script(11, standin::Action::Raw(standin::frame(alice) + standin::frame(alice)));
  daemon.reply(11, sessiontest::objectReply(11, sessiontest::makeObject("bob", "Person")));
  EXPECT_EQ(session.getUser("alice", 0)->getName(), "alice");
  EXPECT_EQ(session.getUser("bob", 0)->getName(), "bob");
  EXPECT_EQ(daemon.requests().size(), 2u);
  EXPECT_EQ(daemon.connectionsAccepted(), 2);

  // A reply that carries another request's opcode is a garbled reply: the
  // connection is dropped, and a request with a resend goes out again.
  daemon.script(kState, standin::Action::Reply(standin::BerWriter(11).status(3).body()));
  try {
    exchange(session, false);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IOException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ber_scanf failure (received garbled message?)", 0),
              0u)
        << e.what();
    EXPECT_EQ(e.rc(), 1);
  }
  EXPECT_EQ(session.socket(), -1);
  daemon.clearRequests();
  daemon.script(kState, standin::Action::Reply(standin::BerWriter(11).status(3).body()));
  daemon.reply(kState, okReply(4));
  EXPECT_EQ(exchange(session, true), 4);
  EXPECT_EQ(daemon.requests().size(), 2u);
}

TEST(SessionTest, ReplyThatArrivesWithTheHangUpIsRead) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  // The daemon answers, then closes the connection at once.
  daemon.script(vexa::IPC_CHANGE_PASSWORD,
                standin::Action::ReplyThenClose(standin::BerWriter(7).status(0).body(), true));
  daemon.script(vexa::IPC_VALIDATE_PLAIN,
                standin::Action::ReplyThenClose(standin::BerWriter(3).status(2).body(), true));
  TestSession session(daemon.path());
  Shredder password("pw-Secret#1");
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    // A password change that succeeded is reported as such, and a check is
    // never sent twice (the daemon counts failed attempts).
    ASSERT_EQ(session.changePassword("alice", password, password, false), 0);
    // (Once the daemon has hung up, the next request must open a new
    // connection instead of sending on the dead one.)
    ASSERT_TRUE(daemon.waitForClosed(2 * i + 1, 10));
    ASSERT_EQ(session.validatePlainTextUser("alice", password, false), 2);
    ASSERT_TRUE(daemon.waitForClosed(2 * i + 2, 10));
    ASSERT_EQ(daemon.requests().size(), static_cast<size_t>(2 * (i + 1)));
  }
}

TEST(SessionTest, DescriptorThatIsNoLongerOursIsForgottenNotClosed) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(kState, okReply(), true);
  LogCapture capture;
  TestSession session(daemon.path());
  exchange(session, false);

  // The caller closes the session's descriptor behind its back, and the
  // number goes to a file of the caller's.
  int number = session.socket();
  close(number);
  std::string path = dir.path() + "/mine";
  std::ofstream(path) << "caller's data";
  int file = open(path.c_str(), O_RDONLY);
  ASSERT_EQ(file, number);
  EXPECT_EQ(exchange(session, false), 0);
  EXPECT_EQ(capture.grep("zarp connection reopened").size(), 1u);
  EXPECT_EQ(daemon.connectionsAccepted(), 2);
  EXPECT_NE(session.socket(), file);
  char text[32] = {0};
  EXPECT_EQ(pread(file, text, sizeof(text) - 1, 0), 13);
  EXPECT_STREQ(text, "caller's data");
  close(file);

  // The same when the number now belongs to another socket of the caller.
  int other = vexa::IPCconnect(daemon.path());
  ASSERT_EQ(dup2(other, session.socket()), session.socket());
  int mine = session.socket();
  close(other);
  EXPECT_EQ(exchange(session, false), 0);
  EXPECT_NE(session.socket(), mine);
  EXPECT_NE(fcntl(mine, F_GETFD), -1);
  close(mine);
}

// Whenever a session lets its connection go (idle too long, inherited
// across fork(), or the session ends), a file the caller has since opened
// at the old number stays the caller's: it is not closed, and the new
// socket never takes its number.
TEST(SessionTest, FilePlacedAtTheSessionsNumberIsNeverClosed) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(kState, okReply(), true);
  struct Case {
    const char* name;
    bool inChild;
    std::function<void(std::unique_ptr<TestSession>&)> letGo;
  };
  const Case cases[] = {
      {"idle", false,
       [](std::unique_ptr<TestSession>& s) {
         s->age(31);
         EXPECT_EQ(exchange(*s, false), 0);
       }},
      {"forked", true, [](std::unique_ptr<TestSession>& s) { EXPECT_EQ(exchange(*s, false), 0); }},
      {"ended", false, [](std::unique_ptr<TestSession>& s) { s.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TestSession> session(new TestSession(daemon.path()));
    ASSERT_EQ(exchange(*session, false), 0);
    const std::string path = dir.path() + "/" + c.name;
    auto attack = [&] {
      // The caller closes the session's descriptor behind its back, and the
      // number goes to a file of the caller's.
      int number = session->socket();
      close(number);
      int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      ASSERT_EQ(file, number);
      c.letGo(session);
      if (session) {
        EXPECT_NE(session->socket(), file);
      }
      ASSERT_EQ(write(file, "caller's data", 13), 13);
      char text[32] = {0};
      EXPECT_EQ(pread(file, text, sizeof(text) - 1, 0), 13);
      EXPECT_STREQ(text, "caller's data");
      close(file);
    };
    if (c.inChild) {
      EXPECT_EQ(zarptest::RunInChild(0, attack), 0);
    } else {
      attack();
    }
  }
}

TEST(SessionTest, TricklingDaemonIsBoundedByOneTimeoutForTheWholeReply) {
  TempDir dir;
  TestConfig config(dir.path());  // "zarp.timeout" 1
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  // One byte every 100 ms: each wait is short, the whole reply is not.
  daemon.script(kState, standin::Action::Trickle(okReply(), 100));
  TestSession session(daemon.path());
  auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(exchange(session, false), vexa::TimeoutException);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(session.socket(), -1);
}

// However the child was made: fork() runs the fork handlers, _Fork() and a
// bare clone do not.
TEST(SessionTest, ForkedChildOpensItsOwnConnection) {
  struct Case {
    const char* name;
    std::function<pid_t()> fork;
  };
  const Case cases[] = {
      {"fork", [] { return fork(); }},
      {"_Fork", [] { return _Fork(); }},
      {"clone", [] { return static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestConfig config(dir.path());
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    daemon.reply(kState, okReply(), true);
    TestSession session(daemon.path());
    exchange(session, false);
    int parentSocket = session.socket();

    pid_t child = c.fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      try {
        LogCapture capture;
        if (exchange(session, false) != 0) status |= 1;
        if (capture.grep("process forked, closing parent's connection").size() != 1) status |= 2;
      } catch (...) {
        status |= 4;
      }
      _exit(status);
    }
    // A child that hangs is ended after 20 seconds.
    int status = -1;
    pid_t reaped = 0;
    for (int tenth = 0; tenth < 200 && reaped == 0; ++tenth) {
      reaped = waitpid(child, &status, WNOHANG);
      if (reaped == 0) poll(nullptr, 0, 100);
    }
    if (reaped == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(daemon.connectionsAccepted(), 2);
    // The parent's connection is untouched.
    EXPECT_EQ(exchange(session, false), 0);
    EXPECT_EQ(session.socket(), parentSocket);
    EXPECT_EQ(daemon.connectionsAccepted(), 2);
    auto requests = daemon.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].connection, 2);  // the child's
    EXPECT_EQ(requests[2].connection, 1);
  }
}

TEST(SessionTest, AuthenticatesEachNewConnectionOnce) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(kState, okReply(), true);
  daemon.reply(vexa::IPC_AUTH_REQUEST, standin::BerWriter(15).status(0).body(), true);

  TestSession session(daemon.path(), true, true);
  EXPECT_TRUE(session.isAuthenticated());
  exchange(session, false);
  session.authenticateProcess();  // already authenticated: sends nothing
  session.lostConnection();
  EXPECT_FALSE(session.isAuthenticated());
  exchange(session, true);

  std::vector<int> opcodes;
  for (const auto& r : daemon.requests()) opcodes.push_back(r.opcode);
  EXPECT_EQ(opcodes, (std::vector<int>{15, kState, 15, kState}));

  // A session made without authentication sends none.
  daemon.clearRequests();
  TestSession plain(daemon.path());
  exchange(plain, false);
  ASSERT_EQ(daemon.requests().size(), 1u);
  EXPECT_EQ(daemon.requests()[0].opcode, kState);
}

TEST(SessionTest, RefusedAuthenticationLeavesTheConnectionOpen) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(vexa::IPC_AUTH_REQUEST, standin::BerWriter(15).status(20).body());
  daemon.reply(kState, okReply(), true);
  LogCapture capture;

  TestSession session(daemon.path(), false, true);
  try {
    exchange(session, false);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::SystemException& e) {
    EXPECT_STREQ(e.what(), "client failed to provide correct credentials");
    EXPECT_EQ(e.rc(), 0);
  }
  EXPECT_NE(session.socket(), -1);
  EXPECT_FALSE(session.isAuthenticated());
  EXPECT_EQ(capture.grep("process authentication request failed: client failed").size(), 1u);
  // Reuse does not try again.
  EXPECT_EQ(exchange(session, false), 0);
  EXPECT_EQ(daemon.requests().size(), 2u);
}

TEST(SessionTest, FailedConnectInTheConstructorIsSwallowed) {
  TempDir dir;
  TestConfig config(dir.path());
  LogCapture capture;
  TestSession session(dir.path() + "/nothing-listens", true, true);
  EXPECT_EQ(session.socket(), -1);
  EXPECT_EQ(capture.grep("ZARP connection failed: (IOException)").size(), 1u);
  EXPECT_THROW(exchange(session, false), vexa::IOException);
  EXPECT_FALSE(session.getFipsMode());
}

TEST(SessionTest, ReadFile) {
  TempDir dir;
  std::string empty = dir.path() + "/empty";
  std::string data = dir.path() + "/data";
  std::ofstream(empty).close();
  const std::string bytes("a\0b\nc", 5);
  std::ofstream(data, std::ios::binary) << bytes;
  EXPECT_EQ(vexa::readFile(empty), "");
  EXPECT_EQ(vexa::readFile(data), bytes);
  try {
    vexa::readFile(dir.path() + "/missing");
    ADD_FAILURE() << "no exception";
  } catch (const vexa::SystemException& e) {
    EXPECT_EQ(e.rc(), -1);
    EXPECT_EQ(std::string(e.what()).rfind("OS call failed: ", 0), 0u);
  }
}

TEST(SessionTest, LargeReplyIsReadWhole) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  std::string text(200000, 't');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  daemon.reply(kState, standin::BerWriter(kState).status(9, 0, 0, text).body(), true);
  TestSession session(daemon.path());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(exchange(session, false), 9);
    EXPECT_TRUE(session.getErrorText() == text);
  }
  EXPECT_EQ(daemon.connectionsAccepted(), 1);
}

TEST(SessionTest, ChangedTimeoutAppliesToTheOpenConnection) {
  TempDir dir;
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(kState, okReply());
  daemon.script(kState, standin::Action::Silent());
  TestSession session(daemon.path());
  {
    TestConfig config(dir.path(), "zarp.timeout: 30\n");
    EXPECT_EQ(exchange(session, false), 0);
  }
  // The connection stays open; the next request waits by the new value.
  TestConfig config(dir.path());  // "zarp.timeout" 1
  auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(exchange(session, false), vexa::TimeoutException);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(daemon.connectionsAccepted(), 1);

  // 0: only what is already there.
  TestConfig noWait(dir.path(), "zarp.timeout: 0\n");
  daemon.script(kState, standin::Action::Silent());
  start = std::chrono::steady_clock::now();
  EXPECT_THROW(exchange(session, false), vexa::TimeoutException);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}
