#include <errno.h>
#include <limits.h>
#include <sched.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log_capture.h"
#include "namespace_child.h"
#include "session_fixture.h"
#include "session_values.h"
#include "standin.h"
#include "zarp/ipcexception.h"
#include "zarp/session.h"

using sessiontest::A;
using sessiontest::expectValues;
using sessiontest::I;
using sessiontest::makeObject;
using sessiontest::S;
using sessiontest::serialized;
using sessiontest::TempDir;
using sessiontest::TestConfig;
using sessiontest::TestSession;
using sessiontest::Value;

namespace {

// A reply with verdict 0 and a list of objects (an empty text: an empty
// octet string).
std::string listReply(int opcode, const std::vector<std::string>& names) {
  standin::BerWriter writer(opcode);
  // The count goes ahead of the entries: {"p1", "p2"} is written as verdict 0, the integer 2, then
  // two octet strings.
  writer.status(0).integer(static_cast<int>(names.size()));
  for (const std::string& name : names) {
    writer.octets(name.empty() ? std::string() : serialized(makeObject(name, "Person")));
  }
  return writer.body();
}

// An entry that came as an empty octet string is a null object, and so is the result of a search
// that has run out. Both print as "(none)", so a test that must tell them apart also looks at the
// handle's done flag.
std::string nameOf(vexa::ADObject object) {
  return object.isNull() ? "(none)" : object.getString("sAMAccountName", "");
}

// One row of the request table: the call to make, the values its request must carry in wire order,
// the reply body to serve, and the call's outcome flattened to text so that results of different
// types can be compared alike.
struct Case {
  const char* name;
  int opcode;
  std::function<std::string(vexa::LocalRpcSession&)> call;
  std::vector<Value> sent;
  std::string reply;
  std::string result;
};

std::vector<Case> cases() {
  return {
      {"ldapSearch", 16,
       [](vexa::LocalRpcSession& s) {
         // The null pointer only ends the C array. It is not sent, so the request is expected to
         // carry just the two names.
         const char* attrs[] = {"cn", "mail", nullptr};
         // The numeric arguments reach the wire unchanged: the subtree scope as 2, the negative
         // limit as -3 rather than clamped to 0, and the flag true as 1.
         vexa::ADObjectList found = s.ldapSearch("base", "(cn=*)", "dc", attrs,
                                                 vexa::SEARCH_SCOPE_SUBTREE, -3, true);
         std::string names;
         for (vexa::ADObject& o : found.list()) names += nameOf(o) + ",";
         return names;
       },
       {S("base"), S("(cn=*)"), S("dc"), A({"cn", "mail"}), I(2), I(-3), I(1)},
       listReply(16, {"ann", "", "bea"}), "ann,(none),bea,"},
      {"ldapFetch", 21,
       [](vexa::LocalRpcSession& s) { return nameOf(s.ldapFetch("dn", "x", nullptr, false)); },
       {S("dn"), S("x"), A({}), I(0)},
       standin::BerWriter(21).status(0).octets(serialized(makeObject("cid", "Person"))).body(),
       "cid"},
      {"ldapPagedSearch", 22,
       [](vexa::LocalRpcSession& s) {
         const char* attrs[] = {"uid", nullptr};
         // Opening a paged search fetches no entries. The reply holds only the search id, 77 here,
         // so the new handle has an empty page, is not done, and points back at the session it
         // will request pages through.
         vexa::PagedSearchHandle h =
             s.ldapPagedSearch("b", "f", "t", attrs, vexa::SEARCH_SCOPE_ONELEVEL, 50, false);
         return std::to_string(h.searchId) + (h.session == &s ? " mine" : " other") +
                (h.done ? " done" : " fresh") + " " + std::to_string(h.page.size());
       },
       {S("b"), S("f"), S("t"), A({"uid"}), I(1), I(50), I(0)},
       standin::BerWriter(22).status(0).integer(77).body(), "77 mine fresh 0"},
      {"getServicePrincipal", 20,
       [](vexa::LocalRpcSession& s) { return s.getServicePrincipal("HoSt1.Example.COM", "HTTP"); },
       {S("HTTP/host1.example.com")},
       standin::BerWriter(20).status(0).octets("HTTP/host1.example.com@EXAMPLE.COM").body(),
       "HTTP/host1.example.com@EXAMPLE.COM"},
  };
}

}  // namespace

TEST(SessionSearchTest, EachRequestSendsItsValuesAndIsResentOnce) {
  TempDir dir;
  TestConfig config(dir.path());
  for (bool broken : {false, true}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + (broken ? " after a broken connection" : ""));
      // A fresh daemon for every row keeps the request count at zero to begin with, so the counts
      // below belong to this row alone.
      standin::StandinDaemon daemon(dir.path() + "/daemon");
      // Must be queued before the reply: the first request then meets the hang-up and the resent
      // one gets the answer. Queued the other way round, the first request would succeed and
      // nothing would be resent.
      if (broken) daemon.script(c.opcode, standin::Action::Close());
      daemon.reply(c.opcode, c.reply);
      TestSession session(daemon.path());
      EXPECT_EQ(c.call(session), c.result);
      auto requests = daemon.requests();
      ASSERT_EQ(requests.size(), broken ? 2u : 1u);
      // The last request is the one that was answered, so after a broken connection this checks
      // the resent body.
      expectValues(requests.back().body, c.opcode, c.sent);
    }
  }
}

// A non-zero verdict turns into an exception whose type follows the code in the reply: code 4 is
// caught as IPCExceptionDerived<4>, and code 1 is checked through the base class and its type
// code.
TEST(SessionSearchTest, RefusedRequestsThrow) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(16, standin::BerWriter(16).status(32).exception(4, "no such base").body());
  daemon.reply(21, standin::BerWriter(21).status(32).exception(1, "no such object").body());
  daemon.reply(22, standin::BerWriter(22).status(33).exception(5, "bad filter").body());
  // This reply has no exception part. The caller gets a NotFoundException with a fixed text and rc
  // 0, and the octet string after the verdict does not show up in it.
  daemon.reply(20, standin::BerWriter(20).status(17).octets("not read").body());
  TestSession session(daemon.path());

  try {
    session.ldapSearch("b", "f", "t", nullptr, vexa::SEARCH_SCOPE_BASE, 0, false);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IPCExceptionDerived<4>& e) {
    EXPECT_STREQ(e.what(), "no such base");
  }
  try {
    session.ldapFetch("b", "f", nullptr, false);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IPCException& e) {
    EXPECT_EQ(e.getTypeCode(), 1);
    EXPECT_STREQ(e.what(), "no such object");
  }
  EXPECT_THROW(session.ldapPagedSearch("b", "f", "t", nullptr, vexa::SEARCH_SCOPE_BASE, 0, false),
               vexa::IPCExceptionDerived<5>);
  try {
    session.getServicePrincipal("h", "s");
    ADD_FAILURE() << "no exception";
  } catch (const vexa::NotFoundException& e) {
    EXPECT_STREQ(e.what(), "failed to get canonicalized service principal name");
    EXPECT_EQ(e.rc(), 0);
  }
}

TEST(SessionSearchTest, PagedSearchHandsOutOneObjectAtATime) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  // The search id 9 from this reply must come back as the sole value of every page request, which
  // pageRequests checks.
  daemon.reply(22, standin::BerWriter(22).status(0).integer(9).body());
  // A refused page leaves the handle between pages; the next call asks again.
  daemon.reply(23, standin::BerWriter(23).status(11).exception(2, "busy").body());
  daemon.reply(23, listReply(23, {"p1", "p2", "p3"}));
  daemon.reply(23, listReply(23, {"q1"}));
  daemon.reply(23, listReply(23, {}));
  TestSession session(daemon.path());
  vexa::PagedSearchHandle handle =
      session.ldapPagedSearch("b", "f", "t", nullptr, vexa::SEARCH_SCOPE_SUBTREE, 0, false);

  // Counts the page requests so far, skipping the opening request with opcode 22. The daemon's
  // record is cumulative, so the numbers in the steps are running totals.
  auto pageRequests = [&] {
    size_t n = 0;
    for (const auto& r : daemon.requests()) {
      if (r.opcode != 23) continue;
      expectValues(r.body, 23, {I(9)});
      ++n;
    }
    return n;
  };
  // The refused page is already one request, which is why the first name below is expected at a
  // total of 2.
  EXPECT_THROW(handle.getNext(), vexa::IPCExceptionDerived<2>);
  EXPECT_FALSE(handle.done);
  // Names handed out, and the page requests sent once each call returns.
  const std::pair<const char*, size_t> steps[] = {
      {"p1", 2}, {"p2", 2}, {"p3", 2}, {"q1", 3}, {"(none)", 4}, {"(none)", 4}, {"(none)", 4},
  };
  // The three names of the first page cost one request together (total 2), "q1" needs another (3),
  // and the empty page that ends the search a last one (4). Calls after that return null objects
  // without asking again, so the total stays at 4.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.first);
    EXPECT_EQ(nameOf(handle.getNext()), step.first);
    EXPECT_EQ(pageRequests(), step.second);
  }
  EXPECT_TRUE(handle.done);
}

TEST(SessionSearchTest, PagedSearchWithAnEmptyFirstPageAndEmptyEntries) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  daemon.reply(23, listReply(23, {}));
  TestSession session(daemon.path());
  // Built directly from a session and a search id, so no opening request is sent and the page
  // request is the only one the daemon sees.
  vexa::PagedSearchHandle empty(&session, 3);
  EXPECT_TRUE(empty.getNext().isNull());
  EXPECT_TRUE(empty.getNext().isNull());
  // The second call sent nothing: an empty page ends the search for good.
  EXPECT_EQ(daemon.requests().size(), 1u);

  // An empty octet string in a page is handed out as an object with no body.
  daemon.reply(23, listReply(23, {"", "r2"}));
  vexa::PagedSearchHandle handle(&session, 4);
  EXPECT_TRUE(handle.getNext().isNull());
  // A null object alone does not mean the end. The page still holds "r2", so a loop that stopped
  // at the first null would miss it.
  EXPECT_FALSE(handle.done);
  EXPECT_EQ(nameOf(handle.getNext()), "r2");
}

namespace {

// These values do not fit in a positive int, so they are written as unsigned literals and cast to
// the negative numbers the look-up returns.
const int kUnsupportedType = static_cast<int>(0x96C73ADAu);
const int kBadHostname = static_cast<int>(0x96C73AD8u);
const int kNoService = static_cast<int>(0x96C73AF5u);

// Points the principal look-up at path for the test's lifetime.
class PrincipalSocket {
 public:
  // The old path is saved in the initializer list, before the body replaces it. Objects of this
  // class must end in reverse order of creation, as nested scopes do, or the wrong path is
  // restored.
  explicit PrincipalSocket(const std::string& path)
      : m_previous(vexa::PrincipalDaemonSocket()) {
    vexa::SetPrincipalDaemonSocket(path);
  }
  ~PrincipalSocket() { vexa::SetPrincipalDaemonSocket(m_previous); }

 private:
  std::string m_previous;
};

}  // namespace

// Holds only while no PrincipalSocket is alive, so it also depends on other tests having put the
// path back.
TEST(SessionSearchTest, PrincipalLookUpDefaultsToTheDaemonSocket) {
  EXPECT_EQ(vexa::PrincipalDaemonSocket(), "/var/tarvolinag/daemon");
}

TEST(SessionSearchTest, PrincipalLookUpFindsTheCanonicalName) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  PrincipalSocket socket(daemon.path());
  // The final true keeps this reply in place for repeated requests; three look-ups below are
  // answered by it.
  daemon.reply(20, standin::BerWriter(20).status(0).octets("host/web1@EX.COM").body(), true);

  char principal[128] = "unchanged";
  // Bad arguments are turned down before any connection is made: type 1 is not supported, and a
  // null output buffer gives EINVAL even with the accepted type 3.
  EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, "h", "s", 1, principal), kUnsupportedType);
  EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, "h", "s", 3, nullptr), EINVAL);
  EXPECT_EQ(daemon.connectionsAccepted(), 0);
  EXPECT_STREQ(principal, "unchanged");

  // Success is 1, not 0. A null service means "host", and the host name is lowered while the
  // service keeps its case, so "CIFS" with "Web1" asks for "CIFS/web1".
  EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, "WEB1.Ex.Com", nullptr, 0, principal), 1);
  EXPECT_STREQ(principal, "host/web1@EX.COM");
  EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, "Web1", "CIFS", 3, principal), 1);

  char hostName[64] = {0};
  // One byte less than the array is offered, so the zero fill still ends the string if the name is
  // cut short.
  ASSERT_EQ(gethostname(hostName, sizeof(hostName) - 1), 0);
  std::string lowered(hostName);
  for (char& ch : lowered) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  // A null host name stands for the local machine's name, lowered like a given one.
  EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, nullptr, "nfs", 0, principal), 1);

  auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 3u);  // no process authentication
  expectValues(requests[0].body, 20, {S("host/web1.ex.com")});
  expectValues(requests[1].body, 20, {S("CIFS/web1")});
  expectValues(requests[2].body, 20, {S("nfs/" + lowered)});
  // A session of its own for every call.
  EXPECT_EQ(requests[2].connection, 3);
}

// A host name may be HOST_NAME_MAX (64) characters long; the longest one is
// looked up like any other.
TEST(SessionSearchTest, PrincipalLookUpOfTheLongestLocalHostName) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  PrincipalSocket socket(daemon.path());
  daemon.reply(20, standin::BerWriter(20).status(0).octets("nfs/long@EX.COM").body(), true);
  const std::string name(HOST_NAME_MAX, 'h');
  // The child gets its own UTS namespace, so the name it sets does not change the machine running
  // the tests. The daemon stays in the parent, where its requests are read afterwards.
  const int rc = zarptest::RunInChild(CLONE_NEWUTS, [&] {
    ASSERT_EQ(sethostname(name.data(), name.size()), 0);
    char principal[TARVOLINAG_PRINCIPAL_MAX];
    EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, nullptr, "nfs", 0, principal), 1);
    EXPECT_STREQ(principal, "nfs/long@EX.COM");
  });
  // Creating the namespace may not be permitted, which says nothing about the look-up, so the test
  // is skipped rather than failed.
  if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no UTS namespace";
  EXPECT_EQ(rc, 0);
  auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 1u);
  expectValues(requests[0].body, 20, {S("nfs/" + name)});
}

// When the daemon answers with verdict 17, the setting picks the error. "TRUE", "Yes" and "1" turn
// the DNS attempt on whatever their case; an unset or unknown value such as "maybe" counts as off.
TEST(SessionSearchTest, PrincipalLookUpFallsBackByTheDnsSetting) {
  TempDir dir;
  struct DnsCase {
    const char* line;  // configuration line, or null for none
    int missing;       // result when the directory knows no principal
  };
  const DnsCase dnsCases[] = {
      {nullptr, kBadHostname},
      {"false", kBadHostname},
      {"0", kBadHostname},
      {"no", kBadHostname},
      {"maybe", kBadHostname},
      {"TRUE", kNoService},
      {"Yes", kNoService},
      {"1", kNoService},
  };
  for (const DnsCase& c : dnsCases) {
    SCOPED_TRACE(c.line ? c.line : "(unset)");
    std::string extra =
        c.line ? std::string("krb5.permit.dns.spn.lookups: ") + c.line + "\n" : std::string();
    TestConfig config(dir.path(), extra);
    char principal[64] = "unchanged";
    {
      // The inner block ends the daemon and restores the socket path before the case without a
      // daemon begins.
      standin::StandinDaemon daemon(dir.path() + "/daemon");
      PrincipalSocket socket(daemon.path());
      daemon.reply(20, standin::BerWriter(20).status(17).body());
      LogCapture capture;
      EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, "h", "s", 0, principal), c.missing);
      EXPECT_EQ(capture.grep("SPN wasn't found in AD.  Trying DNS...").size(),
                c.missing == kNoService ? 1u : 0u);
    }
    // No daemon at all: a connection failure, whatever the setting.
    PrincipalSocket socket(dir.path() + "/absent");
    EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, "h", "s", 0, principal), kNoService);
    // Neither kind of failure writes to the caller's buffer.
    EXPECT_STREQ(principal, "unchanged");
  }
}

TEST(SessionSearchTest, PrincipalLongerThanTheDeclaredBufferIsRefused) {
  TempDir dir;
  TestConfig config(dir.path());
  standin::StandinDaemon daemon(dir.path() + "/daemon");
  PrincipalSocket socket(daemon.path());
  const size_t limit = TARVOLINAG_PRINCIPAL_MAX;
  ASSERT_EQ(limit, 1024u);
  struct Case {
    const char* name;
    std::string answer;
    int result;
  };
  // The bound includes the closing NUL: 5 + 1018 = 1023 characters just fit in 1024 bytes, while 5
  // + 1019 = 1024 do not. The last answer is given its length, 15, because otherwise the string
  // would end at the embedded NUL and lose the part being tested.
  const Case cases[] = {
      {"at the bound", "host/" + std::string(limit - 1 - 5, 'a'), 1},
      {"one over", "host/" + std::string(limit - 5, 'a'), ERANGE},
      {"far over", std::string(4000, 'b'), ERANGE},
      {"NUL inside", std::string("host/a\0b@EX.COM", 15), EILSEQ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    daemon.reply(20, standin::BerWriter(20).status(0).octets(c.answer).body());
    // The declared size, then a margin that must stay untouched.
    std::vector<char> buffer(limit + 64, '#');
    EXPECT_EQ(tarvolinag_sname_to_principal(nullptr, "h", "s", 0, buffer.data()), c.result);
    if (c.result == 1) {
      EXPECT_EQ(std::string(buffer.data()), c.answer);
      EXPECT_EQ(std::string(buffer.data() + limit, 64), std::string(64, '#'));
    } else {
      // A refused answer leaves no partial copy: the whole buffer, not just the margin, still
      // holds the fill character.
      EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string(limit + 64, '#'));
    }
  }
}
