/*
 * Runs the login, password and credential calls of LocalRpcSession against a StandinDaemon and
 * checks both ends: the values that arrive in the request and what the caller gets back. One
 * table, verdictCases(), feeds three tests: plain exchange, resend after a broken connection, and
 * a late duplicate reply. The remaining tests queue replies by hand to check returned users and
 * texts, output parameters, trace lines and the clearing of passwords from memory. Replies are
 * queued before the call that consumes them, and those for one opcode are used up in the order
 * they were queued.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log_capture.h"
#include "session_fixture.h"
#include "session_values.h"
#include "standin.h"
#include "zarp/ipcexception.h"
#include "zarp/session.h"

using sessiontest::TempDir;
using sessiontest::TestConfig;
using sessiontest::TestSession;
using sessiontest::I;
using sessiontest::S;
using sessiontest::Value;
using sessiontest::expectValues;

namespace {

// Serves both as an expected request value and as the needle of the log search, so it must stay a
// text that no ordinary log line would contain.
const char kPassword[] = "pw-Secret#1";

// One row of the table. Verdict and result are separate because some calls translate the answer:
// userLogin turns verdict 17 into 1, while changePassword hands its 6 through unchanged.
struct Case {
  const char* name;
  int opcode;
  bool retry;  // resent once after a broken connection
  std::function<int(vexa::LocalRpcSession&)> call;
  // In the order they travel, which expectValues compares one by one after the opcode.
  std::vector<Value> sent;
  int verdict;  // what the daemon answers
  int result;   // what the call gives for it
  // Carries a password or decides a login: sent on a connection of its own.
  bool alone = false;
};

// The lambdas capture by value because pw, pw2 and groups are locals that are gone when the table
// is used. The validateUserGroup rows pin how flags becomes the last value sent: 8 gives 0, 16 and
// 0 both give 1, 24 gives 2, and 15 gives the same 0 as 8, so the low three bits do not alter it
// there.
std::vector<Case> verdictCases() {
  Shredder pw(kPassword);
  Shredder pw2("pw-Other#2");
  // A list travels as its length followed by its names: these two give I(2), S("wheel"),
  // S("staff"), and the empty list of the other rows gives just I(0).
  std::vector<std::string> groups = {"wheel", "staff"};
  return {
      {"validatePlainTextUser", 3, true,
       [=](vexa::LocalRpcSession& s) { return s.validatePlainTextUser("alice", pw, true); },
       {S("alice"), S(kPassword), I(1)}, 2, 2, true},
      {"changePassword", 7, false,
       [=](vexa::LocalRpcSession& s) { return s.changePassword("alice", pw, pw2, false); },
       {S("alice"), S(kPassword), S("pw-Other#2"), I(0)}, 6, 6, true},
      {"setPassword", 8, false,
       [=](vexa::LocalRpcSession& s) { return s.setPassword("bob", pw, "text", pw2); },
       {S("bob"), S(kPassword), S("text"), S("pw-Other#2")}, 0, 0, true},
      {"setPasswordKrb5", 9, false,
       [=](vexa::LocalRpcSession& s) { return s.setPasswordKrb5("bob", pw); },
       {S("bob"), S(kPassword)}, 5, 5, true},
      {"validateUserGroup flags 8", 10, true,
       [=](vexa::LocalRpcSession& s) { return s.validateUserGroup("carol", groups, true, 8); },
       {S("carol"), I(2), S("wheel"), S("staff"), I(1), I(0)}, 45, 45, true},
      {"validateUserGroup flags 16", 10, true,
       [=](vexa::LocalRpcSession& s) { return s.validateUserGroup("carol", {}, false, 16); },
       {S("carol"), I(0), I(0), I(1)}, 0, 0, true},
      {"validateUserGroup flags 0", 10, true,
       [=](vexa::LocalRpcSession& s) { return s.validateUserGroup("carol", {}, false, 0); },
       {S("carol"), I(0), I(0), I(1)}, 0, 0, true},
      {"validateUserGroup flags 24", 10, true,
       [=](vexa::LocalRpcSession& s) { return s.validateUserGroup("carol", {}, false, 24); },
       {S("carol"), I(0), I(0), I(2)}, 0, 0, true},
      {"validateUserGroup flags 8|7", 10, true,
       [=](vexa::LocalRpcSession& s) { return s.validateUserGroup("carol", {}, false, 15); },
       {S("carol"), I(0), I(0), I(0)}, 0, 0, true},
      {"addUser", 18, false,
       [=](vexa::LocalRpcSession& s) {
         return s.addUser("dave", pw, "t1", "t2", "t3", "t4", "t5", "t6", "t7", pw2);
       },
       {S("dave"), S(kPassword), S("t1"), S("t2"), S("t3"), S("t4"), S("t5"), S("t6"), S("t7"),
        S("pw-Other#2")},
       22, 22, true},
      {"addUserKrb5", 18, false,
       [=](vexa::LocalRpcSession& s) {
         // Shares opcode 18 with addUser; the two requests differ in length, eight values here
         // against ten there.
         return s.addUserKrb5("dave", pw, "t1", "t2", "t3", "t4", "t5", "t6");
       },
       {S("dave"), S(kPassword), S("t1"), S("t2"), S("t3"), S("t4"), S("t5"), S("t6")}, 0, 0, true},
      {"setMachinePassword 4", 29, true,
       [=](vexa::LocalRpcSession& s) { return s.setMachinePassword("a", pw, "b", pw2); },
       {S("a"), S(kPassword), S("b"), S("pw-Other#2")}, 11, 11, true},
      {"setMachinePassword 1", 29, true,
       [=](vexa::LocalRpcSession& s) { return s.setMachinePassword(pw); },
       {S(""), S(kPassword), S(""), S("")}, 0, 0, true},
      {"userLogin ok", 25, false,
       [](vexa::LocalRpcSession& s) { return static_cast<int>(s.userLogin("erin")); },
       {S("erin")}, 0, 0},
      {"userLogin objects", 25, false,
       [](vexa::LocalRpcSession& s) { return static_cast<int>(s.userLogin("erin")); },
       {S("erin")}, 17, 1},
      {"userLogout objects", 26, false,
       [](vexa::LocalRpcSession& s) { return static_cast<int>(s.userLogout("erin")); },
       {S("erin")}, 3, 1},
      {"samChangeUserPassword2", 38, true,
       [](vexa::LocalRpcSession& s) {
         // Required by the signature but ignored in this table; TracedOperationsFillTheirOutputs
         // checks what the call writes to them.
         int nt = 0;
         std::string text;
         return s.samChangeUserPassword2("frank", "o1", "o2", "n1", "n2", nt, text);
       },
       {S("frank"), S("o1"), S("o2"), S("n1"), S("n2")}, 6, 6, true},
      {"netLogonSamLogon", 36, true,
       [](vexa::LocalRpcSession& s) {
         int nt = 0;
         std::string out, text;
         // The unsigned argument is sent as a signed 32-bit integer, so 0xfffffffe, which is 2^32
         // - 2, is expected as I(-2).
         return s.netLogonSamLogon("gina", "two", "three", 0xfffffffeu, out, nt, text);
       },
       {S("gina"), S("two"), S("three"), I(-2)}, 36, 36, true},
      {"renewCredentials", 42, true,
       [](vexa::LocalRpcSession& s) {
         // The reply of this row holds no count after verdict 4, so the call must return the
         // verdict without trying to read one.
         int count = 0;
         return s.renewCredentials("hank", count);
       },
       {S("hank")}, 4, 4},
  };
}

}  // namespace

TEST(SessionAuthTest, EachRequestSendsItsValuesAndReturnsTheVerdict) {
  TempDir dir;
  TestConfig config(dir.path());
  // At the most detailed level the password search at the end covers the trace lines too.
  vexa::Logger::GetLogger("zarp")->setLevel(vexa::Logger::TRACE);
  LogCapture capture;
  for (const Case& c : verdictCases()) {
    SCOPED_TRACE(c.name);
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    daemon.reply(c.opcode, standin::BerWriter(c.opcode).status(c.verdict).body());
    TestSession session(daemon.path());
    EXPECT_EQ(c.call(session), c.result);
    auto requests = daemon.requests();
    // Has to be fatal, since the next line indexes the first request.
    ASSERT_EQ(requests.size(), 1u);
    expectValues(requests[0].body, c.opcode, c.sent);
  }
  // Passwords never reach a log line, at any level.
  EXPECT_FALSE(capture.lines().empty());
  // An empty capture would let these searches pass without proving anything, which is why the
  // check for captured lines comes first.
  EXPECT_TRUE(capture.grep(kPassword).empty());
  EXPECT_TRUE(capture.grep("pw-Other").empty());
  // The logger outlives this test, so the TRACE level must be taken off again; TestConfig resets
  // its own logger with the same -1.
  vexa::Logger::GetLogger("zarp")->setLevel(-1);
}

// Uses the retry column: validatePlainTextUser, for example, must arrive twice with equal bytes
// and give its result, while changePassword must arrive once and end in ConnectionBrokenException.
TEST(SessionAuthTest, BrokenConnectionIsResentOnlyByTheRetryingRequests) {
  sessiontest::expectResentOnlyWhenRetrying(verdictCases(), [](const Case& c) {
    return standin::BerWriter(c.opcode).status(c.verdict).body();
  });
}

// A daemon under load may answer a request twice, the copy arriving after
// the next request was sent. A request that carries a password or decides a
// login goes on a connection of its own, closed after its reply, so the
// copy of an earlier acceptance is never read as its answer.
TEST(SessionAuthTest, LateCopyOfAnEarlierAcceptanceIsNeverTheAnswer) {
  TempDir dir;
  TestConfig config(dir.path());
  for (const Case& c : verdictCases()) {
    // Leaves out the userLogin, userLogout and renewCredentials rows, which do not claim a
    // connection of their own.
    if (!c.alone) continue;
    SCOPED_TRACE(c.name);
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    // With an output text for the calls that read one on acceptance.
    daemon.script(c.opcode, standin::Action::ReplyTwice(
                                standin::BerWriter(c.opcode).status(0).octets("out").body()));
    // Answers the second request. If both calls shared a connection, the spare 0 from the first
    // reply would be read before this 2, and a refused password would look accepted.
    daemon.reply(c.opcode, standin::BerWriter(c.opcode).status(2).body());
    TestSession session(daemon.path());
    EXPECT_EQ(c.call(session), 0);  // the right password, say
    EXPECT_EQ(c.call(session), 2);  // then a wrong one
    // No descriptor is kept after the calls, so there is no open connection on which a later
    // request could find old bytes.
    EXPECT_EQ(session.socket(), -1);
    auto requests = daemon.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].connection, 1);
    EXPECT_EQ(requests[1].connection, 2);
    EXPECT_TRUE(daemon.waitForClosed(2, 5));
  }
}

// Each opcode gets one reply with an object and then one refusal, so the same two calls are made
// twice: first to read the user's name and the request, then to see the exception.
TEST(SessionAuthTest, UserResults) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  vexa::ADObject user = sessiontest::makeObject("ivy", "Person");
  daemon.reply(4, sessiontest::objectReply(4, user));
  daemon.reply(4, standin::BerWriter(4).status(2).body());
  daemon.reply(6, sessiontest::objectReply(6, user));
  daemon.reply(6, standin::BerWriter(6).status(1).body());
  TestSession session(daemon.path());

  EXPECT_EQ(session.validateKerberosUser("one", "two")->getName(), "ivy");
  expectValues(daemon.requests()[0].body, 4, {S("one"), S("two")});
  EXPECT_EQ(session.validateNtlmUser("blob")->getName(), "ivy");
  expectValues(daemon.requests()[1].body, 6, {S("blob")});

  struct Failure {
    std::function<void()> call;
    const char* text;
  };
  // The lambdas hold the session by reference, which is fine because the array does not outlive
  // it.
  const Failure failures[] = {
      {[&] { session.validateKerberosUser("one", "two"); }, "failed to validate Kerberos user"},
      {[&] { session.validateNtlmUser("blob"); }, "failed to validate NTLM user"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.text);
    try {
      f.call();
      ADD_FAILURE() << "no exception";
    } catch (const vexa::SystemException& e) {
      EXPECT_STREQ(e.what(), f.text);
      // The refusals carried verdicts 2 and 1, yet rc() is 0: the exception does not pass the
      // verdict on.
      EXPECT_EQ(e.rc(), 0);
    }
  }
}

// Covers calls that return text. The queued replies are consumed in order, so moving a call
// changes which reply it meets.
TEST(SessionAuthTest, TextResults) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  // The explicit length 5 keeps the embedded zero byte; built from the literal alone, the string
  // would end after "ch". The challenge must come back with all five bytes.
  daemon.reply(5, standin::BerWriter(5).status(0).octets(std::string("ch\0al", 5)).body());
  // A failed verdict: the challenge is not read even when a value follows.
  daemon.reply(5, standin::BerWriter(5).status(9).octets("ignored").body());
  // Verdict 0 without the value.
  daemon.reply(5, standin::BerWriter(5).status(0).body());
  daemon.reply(50, standin::BerWriter(50).status(0).octets("changed at noon").body());
  daemon.reply(50, standin::BerWriter(50).status(13).exception(3, "no attempt yet").body());
  TestSession session(daemon.path());

  EXPECT_EQ(session.getNtlmChallenge("dom"), std::string("ch\0al", 5));
  expectValues(daemon.requests()[0].body, 5, {S("dom")});
  try {
    session.getNtlmChallenge("dom");
    ADD_FAILURE() << "no exception";
  } catch (const vexa::SystemException& e) {
    EXPECT_STREQ(e.what(), "failed to get NLTM challenge");
    EXPECT_EQ(e.rc(), 0);
  }
  // Consumes the third reply, which ends after its status block: verdict 0 promises a value, and
  // its absence raises an error instead of giving an empty text.
  EXPECT_THROW(session.getNtlmChallenge("dom"), vexa::IOException);

  EXPECT_EQ(session.pwdChangeStatus(), "changed at noon");
  // The list of requests keeps growing, and the three challenge requests hold indexes 0 to 2, the
  // failed ones included.
  expectValues(daemon.requests()[3].body, 50, {});
  try {
    session.pwdChangeStatus();
    // Reached only if the call returned. The catch clause names the type with code 3, matching the
    // exception(3, ...) put in the reply, so another exception type would fail the test.
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IPCExceptionDerived<3>& e) {
    EXPECT_STREQ(e.what(), "no attempt yet");
  }
}

TEST(SessionAuthTest, TracedOperationsFillTheirOutputs) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  // The third and fourth status values come out as nt and text, whatever the verdict; the octets
  // after the block become output on verdict 0 only.
  daemon.reply(36, standin::BerWriter(36).status(0, 0, 0x1f, "fine").octets("session-key").body());
  daemon.reply(36, standin::BerWriter(36).status(36, 0, 0xc000006d, "bad logon").body());
  daemon.reply(38, standin::BerWriter(38).status(6, 0, 0x2a, "rejected").body());
  daemon.reply(42, standin::BerWriter(42).status(0).integer(3).body());
  daemon.reply(42, standin::BerWriter(42).status(7).integer(99).body());
  TestSession session(daemon.path());
  LogCapture capture;

  std::string output = "before", text = "before";
  int nt = -1;
  EXPECT_EQ(session.netLogonSamLogon("gina", "b", "c", 1, output, nt, text), 0);
  EXPECT_EQ(output, "session-key");
  EXPECT_EQ(nt, 0x1f);
  EXPECT_EQ(text, "fine");

  // The first call filled output, so it is set afresh to show that a refusal leaves it alone.
  output = "kept";
  EXPECT_EQ(session.netLogonSamLogon("gina", "b", "c", 1, output, nt, text), 36);
  EXPECT_EQ(output, "kept");
  // 0xc000006d does not fit a signed int, so the caller sees the same bits as -1073741715, while
  // the trace line prints them in hexadecimal.
  EXPECT_EQ(nt, static_cast<int>(0xc000006d));
  EXPECT_EQ(text, "bad logon");
  EXPECT_EQ(capture.grep("I:ZARP::netLogonSamLogon - user=gina").size(), 2u);
  EXPECT_EQ(capture.grep("O:ZARP::netLogonSamLogon - user=gina (rc=36) (ntStatus=0xc000006d)")
                .size(),
            1u);

  nt = -1;
  EXPECT_EQ(session.samChangeUserPassword2("frank", "1", "2", "3", "4", nt, text), 6);
  EXPECT_EQ(nt, 0x2a);
  EXPECT_EQ(text, "rejected");
  EXPECT_EQ(capture.grep("O:ZARP::samChangeUserPassword2 - user=frank (rc=6) (ntStatus=0x2a)")
                .size(),
            1u);

  int count = -5;
  EXPECT_EQ(session.renewCredentials("hank", count), 0);
  EXPECT_EQ(count, 3);
  // The reply to this call carries 99 after verdict 7. The count stays 41, and the exit trace
  // shows 41 as well, so the value behind a refusal is never picked up.
  count = 41;
  EXPECT_EQ(session.renewCredentials("hank", count), 7);
  EXPECT_EQ(count, 41);
  EXPECT_EQ(capture.grep("O:ZARP::renewCredentials user=hank (count=41) (rc=7)").size(), 1u);
}

TEST(SessionAuthTest, TracedOperationFailingInTransportWritesNoExitTrace) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.script(36, standin::Action::Close(true));
  TestSession session(daemon.path());
  LogCapture capture;
  std::string output = "kept", text = "kept";
  int nt = 7;
  EXPECT_THROW(session.netLogonSamLogon("gina", "b", "c", 1, output, nt, text),
               vexa::ConnectionBrokenException);
  // nt goes from 7 to 0 although no reply came, so it is cleared before the exchange; output and
  // text are written only from a reply.
  EXPECT_EQ(nt, 0);
  EXPECT_EQ(output, "kept");
  EXPECT_EQ(text, "kept");
  // The exit trace reports a verdict, and without a reply there is none to report.
  EXPECT_TRUE(capture.grep("O:ZARP::netLogonSamLogon").empty());
}

TEST(SessionAuthTest, NoReleasedMemoryHoldsAPasswordThatWasSent) {
  // The helper watches every block its process releases while it sends a
  // canary password with setPassword, changePassword and
  // validatePlainTextUser, with and without a resend.
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/session_password_scan";
  // The scan runs as a separate program, so it watches its own memory and not that of the test
  // runner.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(helper.c_str(), helper.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it shares with the test runner, and 127 then fails the final check.
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit code has a meaning only after a normal exit, so a helper killed by a signal must fail
  // here first.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the sanitizer owns the allocator";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
