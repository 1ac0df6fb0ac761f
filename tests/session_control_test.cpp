/*
 * Checks the control calls of LocalRpcSession, such as cache flushes, domain lookups, role
 * queries, policy refresh and health, against a StandinDaemon. The table from cases() pairs each
 * call with its expected request, a ready reply and a result turned into text; one test runs it
 * directly and another with the first connection broken. The later tests take up what a table of
 * successes cannot show: refusals that raise, outputs that must stay as they were, and the status
 * values a session keeps between calls.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "session_fixture.h"
#include "session_values.h"
#include "standin.h"
#include "zarp/ipcexception.h"
#include "zarp/session.h"

using sessiontest::A;
using sessiontest::expectValues;
using sessiontest::I;
using sessiontest::S;
using sessiontest::TempDir;
using sessiontest::TestConfig;
using sessiontest::TestSession;
using sessiontest::Value;

namespace {

// For calls whose outcome lies entirely in the status block. A call that expects a value after the
// block needs a longer reply.
std::string statusOnly(int opcode, int verdict) {
  return standin::BerWriter(opcode).status(verdict).body();
}

// Results are strings so that calls returning nothing, a verdict, a flag, a text or a list fit one
// table. A call without a result gives "-", which then only proves that it did not throw.
struct Case {
  const char* name;
  int opcode;
  bool retry;  // resent once after a broken connection
  std::function<std::string(vexa::LocalRpcSession&)> call;
  std::vector<Value> sent;
  // A complete body, built when the table is made, so the resend test can hand it out again
  // unchanged.
  std::string reply;   // the daemon's answer
  std::string result;  // what the call gives for it
};

// Some replies are chosen for their edge: ping gets verdict 5 and still succeeds, since it ignores
// the verdict, and the flags answered with integers 2 and -1 both read as "1", so any value but
// zero counts as true.
std::vector<Case> cases() {
  vexa::ADObject role = sessiontest::makeObject("auditor", "Role");
  // Used in both directions: as the bytes flushCache must send for the object, and as the object
  // inside the reply to korGetUserRoles.
  std::string roleForm = sessiontest::serialized(role);
  // Gives the number of the verdict as text, so 14 from the daemon is compared as "14". The
  // lambdas that use it capture a copy, because it ends with this function.
  auto verdict = [](vexa::ValidationResult v) { return std::to_string(v); };
  return {
      {"ping", 0, true, [](vexa::LocalRpcSession& s) { s.ping(); return std::string("-"); },
       {}, statusOnly(0, 5), "-"},
      {"stop", 1, true, [](vexa::LocalRpcSession& s) { s.stop(); return std::string("-"); },
       {}, statusOnly(1, 0), "-"},
      {"setSessionID", 2, true,
       [=](vexa::LocalRpcSession& s) { return verdict(s.setSessionID("sid-9")); },
       {S("sid-9")}, statusOnly(2, 14), "14"},
      {"networkChange", 40, true,
       [=](vexa::LocalRpcSession& s) { return verdict(s.networkChange()); },
       {}, statusOnly(40, 21), "21"},
      {"getSystemInfo", 41, true,
       [](vexa::LocalRpcSession& s) { return s.getSystemInfo(0xffffffffu); },
       {I(-1)}, standin::BerWriter(41).status(0).octets("state text").body(), "state text"},
      {"dumpCache", 43, true,
       [=](vexa::LocalRpcSession& s) { return verdict(s.dumpCache("a", "b", "c")); },
       {S("a"), S("b"), S("c")}, statusOnly(43, 0), "0"},
      {"mapDomain", 28, false,
       [](vexa::LocalRpcSession& s) {
         // Both outputs are joined behind the verdict, so one comparison covers all three and
         // would also notice the two names being swapped.
         std::string r1, r2;
         vexa::ValidationResult v = s.mapDomain("EXAMPLE", r1, r2, 5);
         return std::to_string(v) + " " + r1 + " " + r2;
       },
       {S("EXAMPLE"), I(5)},
       standin::BerWriter(28).status(0).octets("example.com").octets("EXAMPLE").body(),
       "0 example.com EXAMPLE"},
      {"getADDomain", 39, false, [](vexa::LocalRpcSession& s) { return s.getADDomain("host1"); },
       {S("host1")}, standin::BerWriter(39).status(0).octets("example.com").body(),
       "example.com"},
      {"getNtlmDomain", 27, false,
       [](vexa::LocalRpcSession& s) { return s.getNtlmDomain("example.com"); },
       {S("example.com")}, standin::BerWriter(27).status(0).octets("EXAMPLE").body(), "EXAMPLE"},
      {"updateUserPolicy", 17, false,
       [](vexa::LocalRpcSession& s) { return s.updateUserPolicy("alice"); },
       {I(1), S("alice")}, statusOnly(17, 0), "User Policy Refresh has completed."},
      {"updateMachinePolicy", 17, false,
       [](vexa::LocalRpcSession& s) { return s.updateMachinePolicy(); },
       {I(0)}, statusOnly(17, 0), "Computer Policy Refresh has completed."},
      {"flushCache name", 24, true,
       [=](vexa::LocalRpcSession& s) { return verdict(s.flushCache(std::string("bob"))); },
       {S(""), I(1), S("bob")}, statusOnly(24, 0), "0"},
      {"flushCache empty name", 24, true,
       [=](vexa::LocalRpcSession& s) { return verdict(s.flushCache(std::string())); },
       {S(""), I(1), S("")}, statusOnly(24, 17), "17"},
      {"flushCache object without body", 24, true,
       [=](vexa::LocalRpcSession& s) {
         // An object with nothing in it is sent as an empty string, the same request as a flush by
         // empty name.
         vexa::ADObject none;
         return verdict(s.flushCache(none));
       },
       {S(""), I(1), S("")}, statusOnly(24, 0), "0"},
      {"flushCache object", 24, true,
       [=](vexa::LocalRpcSession& s) {
         // The captured role is const inside the lambda, so a copy gives the call an object it may
         // modify.
         vexa::ADObject copy = role;
         return verdict(s.flushCache(copy));
       },
       {S(roleForm), I(1), S("")}, statusOnly(24, 0), "0"},
      {"flushCache options 1", 24, true,
       [=](vexa::LocalRpcSession& s) { return verdict(s.flushCache(vexa::FLUSH_OBJ_CACHE)); },
       {S(""), I(1), S("")}, statusOnly(24, 0), "0"},
      {"flushCache options 1026", 24, true,
       [=](vexa::LocalRpcSession& s) {
         // The two flags combine to 1026, which travels unchanged as the middle value. The flushes
         // by name or object send 1 there, the same as FLUSH_OBJ_CACHE alone.
         return verdict(s.flushCache(vexa::FLUSH_DNS_CACHE | vexa::FLUSH_FORCE));
       },
       {S(""), I(1026), S("")}, statusOnly(24, 0), "0"},
      {"korGetUserRoles", 44, true,
       [](vexa::LocalRpcSession& s) {
         // The reply holds a count of 1 and then one serialised object, so front() is valid; size
         // and account name together give "1 auditor".
         vexa::ADObjectList roles = s.korGetUserRoles("alice", true);
         return std::to_string(roles.size()) + " " +
                roles.list().front().getString("sAMAccountName", "");
       },
       {S("alice"), I(1)}, standin::BerWriter(44).status(0).integer(1).octets(roleForm).body(),
       "1 auditor"},
      {"korGetUserRolesLocal all users", 45, true,
       [](vexa::LocalRpcSession& s) {
         // The exact text "all users" is a special name: the ids 5 and 6 are left out of the
         // request.
         return std::to_string(s.korGetUserRolesLocal("all users", 5, 6).size());
       },
       {S("all users")}, standin::BerWriter(45).status(0).integer(0).body(), "0"},
      {"korGetUserRolesLocal user", 45, true,
       [](vexa::LocalRpcSession& s) {
         // The special name is matched with its case, so this spelling is an ordinary user and
         // both ids are sent, as decimal text and not as integers.
         return std::to_string(s.korGetUserRolesLocal("All Users", 5, 6).size());
       },
       {S("All Users"), S("5"), S("6")}, standin::BerWriter(45).status(0).integer(0).body(),
       "0"},
      {"korGetUserRolesLocal large ids", 45, true,
       [](vexa::LocalRpcSession& s) {
         // The largest 32-bit unsigned id must arrive as "4294967295". Sent as an integer it could
         // turn into -1, as the argument of getSystemInfo does above.
         return std::to_string(s.korGetUserRolesLocal("bob", 4294967295u, 0).size());
       },
       {S("bob"), S("4294967295"), S("0")}, standin::BerWriter(45).status(0).integer(0).body(),
       "0"},
      {"korIsSandboxed", 46, true,
       [](vexa::LocalRpcSession& s) { return std::to_string(s.korIsSandboxed("bob", false)); },
       {S("bob"), I(0)}, standin::BerWriter(46).status(0).integer(2).body(), "1"},
      {"korEnabled", 47, true,
       [](vexa::LocalRpcSession& s) { return std::to_string(s.korEnabled()); },
       {}, standin::BerWriter(47).status(0).integer(0).body(), "0"},
      {"mfaEnabled", 48, true,
       [](vexa::LocalRpcSession& s) { return std::to_string(s.mfaEnabled()); },
       {}, standin::BerWriter(48).status(0).integer(-1).body(), "1"},
  };
}

}  // namespace

// Gives each row its own daemon and session, so replies or connections left over from one row
// cannot reach the next.
TEST(SessionControlTest, EachRequestSendsItsValuesAndReadsItsResult) {
  TempDir dir;
  TestConfig config(dir.path());
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    daemon.reply(c.opcode, c.reply);
    TestSession session(daemon.path());
    EXPECT_EQ(c.call(session), c.result);
    auto requests = daemon.requests();
    ASSERT_EQ(requests.size(), 1u);
    expectValues(requests[0].body, c.opcode, c.sent);
  }
}

TEST(SessionControlTest, BrokenConnectionIsResentOnlyByTheRetryingRequests) {
  // The rows not marked retry, such as mapDomain, never use the reply: they must throw after the
  // first request.
  sessiontest::expectResentOnlyWhenRetrying(cases(), [](const Case& c) { return c.reply; });
}

TEST(SessionControlTest, RefusedQuestionsRaiseSystemException) {
  TempDir dir;
  TestConfig config(dir.path());
  // A request the daemon refuses, with the exact message the caller must see.
  struct Failure {
    int opcode;
    std::function<void(vexa::LocalRpcSession&)> call;
    const char* text;
  };
  const Failure failures[] = {
      {41, [](vexa::LocalRpcSession& s) { s.getSystemInfo(1); }, "could not get sysinfo"},
      {44, [](vexa::LocalRpcSession& s) { s.korGetUserRoles("u", false); },
       "could not get roles"},
      {45, [](vexa::LocalRpcSession& s) { s.korGetUserRolesLocal("u", 1, 2); },
       "could not get roles"},
      {46, [](vexa::LocalRpcSession& s) { s.korIsSandboxed("u", true); },
       "could do sandbox test"},
      {47, [](vexa::LocalRpcSession& s) { s.korEnabled(); },
       "could not test whether roles are enabled"},
      {48, [](vexa::LocalRpcSession& s) { s.mfaEnabled(); },
       "could not get zone MFA enabled setting"},
  };
  // Verdict 10 stands for any refusal here; the message depends on the call and not on the
  // verdict.
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.text);
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    // A value after the block is not read as the result.
    daemon.reply(f.opcode, standin::BerWriter(f.opcode).status(10).integer(1).body());
    TestSession session(daemon.path());
    try {
      f.call(session);
      ADD_FAILURE() << "no exception";
    } catch (const vexa::SystemException& e) {
      EXPECT_STREQ(e.what(), f.text);
      // The verdict 10 is not carried in the exception, which reports 0.
      EXPECT_EQ(e.rc(), 0);
    }
  }
}

// The three lookups report failure differently: mapDomain returns the verdict, while getADDomain
// and getNtlmDomain throw the exception sent after the status block.
TEST(SessionControlTest, DomainsAndTheirFailures) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(28, standin::BerWriter(28).status(32).octets("x").octets("y").body());
  daemon.reply(39, standin::BerWriter(39).status(17).exception(2, "no such domain").body());
  daemon.reply(27, standin::BerWriter(27).status(17).exception(1, "no NTLM domain").body());
  TestSession session(daemon.path());

  // Set to recognisable values because the reply does contain two texts, "x" and "y", which must
  // not be stored when the verdict is 32.
  std::string r1 = "kept1", r2 = "kept2";
  EXPECT_EQ(session.mapDomain("EX", r1, r2, 0), 32);
  EXPECT_EQ(r1, "kept1");
  EXPECT_EQ(r2, "kept2");
  try {
    session.getADDomain("h");
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IPCExceptionDerived<2>& e) {
    EXPECT_STREQ(e.what(), "no such domain");
  }
  try {
    session.getNtlmDomain("h");
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IPCException& e) {
    // Caught through the base class, so the type code has to be compared here; the case before it
    // is told apart by its template argument 2.
    EXPECT_EQ(e.getTypeCode(), 1);
    EXPECT_STREQ(e.what(), "no NTLM domain");
  }
}

// Of the verdicts tried, 0 and 25 return a text and 9 raises. When the reply has no text, a
// completed refresh falls back to a fixed sentence and a raised one to "Unknown error".
TEST(SessionControlTest, PolicyRefreshRaisesOnlyForExtendedError) {
  TempDir dir;
  TestConfig config(dir.path());
  struct PolicyCase {
    bool user;
    int verdict;
    int nativeStatus;
    std::string errorText;
    bool raises;
    std::string text;  // returned, or the exception's message
    // The code of the exception: the native status if it is not zero, otherwise the verdict. With
    // verdict 9, a native status of 0x51 gives 0x51, and 0 gives 9.
    int rc;
  };
  // The message must come back exactly as sent. If it were ever used as a format string, %s and %n
  // would read or write through arguments that do not exist.
  const std::string percent = "GP failed: 100% %s %n %d done";
  // The last row pins the length limit of a raised message: 600 characters are cut to 511.
  const PolicyCase policy[] = {
      {true, 0, 0, "", false, "User Policy Refresh has completed.", 0},
      {false, 0, 0, "", false, "Computer Policy Refresh has completed.", 0},
      {true, 25, 0, "no GPO linked", false, "no GPO linked", 0},
      {false, 0, 0, "applied 3", false, "applied 3", 0},
      {false, 9, 0, "", true, "Unknown error", 9},
      {true, 9, 0x51, percent, true, percent, 0x51},
      {true, 9, 0, std::string(600, 'x'), true, std::string(511, 'x'), 9},
  };
  for (const PolicyCase& c : policy) {
    // Shortened because the text of the last row is 511 characters long.
    SCOPED_TRACE(c.text.substr(0, 40));
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    daemon.reply(17,
                 standin::BerWriter(17).status(c.verdict, 0, c.nativeStatus, c.errorText).body());
    TestSession session(daemon.path());
    // Wrapped so that the same call can be compared directly or made inside the try block below.
    auto run = [&] {
      return c.user ? session.updateUserPolicy("u") : session.updateMachinePolicy();
    };
    if (!c.raises) {
      EXPECT_EQ(run(), c.text);
      continue;
    }
    try {
      run();
      ADD_FAILURE() << "no exception";
    } catch (const vexa::SystemException& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
      EXPECT_EQ(e.rc(), c.rc);
    }
    // Only rows that raise get this far. With no text in the reply, the replacement must be stored
    // in the session too, not just in the exception.
    if (c.errorText.empty()) {
      EXPECT_EQ(session.getErrorText(), "Unknown error");
    }
  }
}

// Sets up two replies with different texts, so that the stored text shows which status block the
// session kept.
TEST(SessionControlTest, PingAndStopLeaveTheStatusBlockAndSeeTransportResults) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(2, standin::BerWriter(2).status(0, 0, 0, "kept text").body());
  daemon.reply(0, standin::BerWriter(0).status(3, 0, 0, "other text").body());
  daemon.reply(1, standin::BerWriter(1, 2).body());
  TestSession session(daemon.path());
  // Must come before ping: it stores "kept text" in the session, which the "other text" in the
  // reply to ping must not replace.
  EXPECT_EQ(session.setSessionID("x"), 0);
  session.ping();
  EXPECT_EQ(session.getErrorText(), "kept text");
  // A non-zero transport result fails both attempts.
  daemon.reply(1, standin::BerWriter(1, 2).body());
  // stop is resent after a failure, so it uses up both replies queued for opcode 1 before it
  // throws. With only one queued, the second attempt would not meet the failure under test.
  EXPECT_THROW(session.stop(), vexa::SystemException);
}

// The three blocks share the output variables, so each result has to be read against what the
// block before it left there.
TEST(SessionControlTest, SystemHealthInfo) {
  TempDir dir;
  TestConfig config(dir.path());
  vexa::ValidationResult result = vexa::VR_BAD_DATA;
  int h1 = -7, h2 = -7;
  std::string text = "untouched";

  {
    // Without refresh: nothing is sent, the new session's values come out.
    TestSession session(dir.path() + "/absent");
    // No daemon listens on this path, so a result of 0 also shows that no connection was tried.
    EXPECT_EQ(session.systemHealthInfo(false, result, h1, h2, text), 0);
    EXPECT_EQ(result, vexa::VR_NOTHING_RECEIVED);
    EXPECT_EQ(h1, 0);
    EXPECT_EQ(h2, 0);
    EXPECT_EQ(text, "");
  }
  {
    // The daemon is not running: 38, outputs untouched.
    TestSession session(dir.path() + "/absent");
    // The first block overwrote both values, so they are set again to make an unwanted write
    // visible.
    result = vexa::VR_BAD_DATA;
    text = "untouched";
    EXPECT_EQ(session.systemHealthInfo(true, result, h1, h2, text), vexa::VR_DIRGENT_NOT_RUNNING);
    EXPECT_EQ(result, vexa::VR_BAD_DATA);
    EXPECT_EQ(text, "untouched");
  }
  {
    // A refused fetch still refreshes the health values.
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    // The status block carries two things: verdict 17 with its exception for the fetch, and behind
    // them the health values 19, 4, 5 and "disconnected".
    daemon.reply(21, standin::BerWriter(21)
                         .status(17, 0, 0, "", 19, 4, 5, "disconnected")
                         .exception(1, "nothing there")
                         .body());
    TestSession session(daemon.path());
    // Neither the verdict nor the exception reaches the caller; having received a status block is
    // enough for 0.
    EXPECT_EQ(session.systemHealthInfo(true, result, h1, h2, text), 0);
    EXPECT_EQ(result, vexa::VR_DISCONNECTED_MODE);
    EXPECT_EQ(h1, 4);
    EXPECT_EQ(h2, 5);
    EXPECT_EQ(text, "disconnected");
    auto requests = daemon.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The refresh is an opcode 21 request with empty arguments, sent for the health values that
    // come with its reply.
    expectValues(requests[0].body, 21, {S(""), S(""), A({}), I(0)});
  }
}
