/*
 * Drives the session's look-ups and listings against a scripted daemon and checks both the
 * requests sent and the results or exceptions that come back. The fixture owns a directory, a
 * configuration, a daemon and a session given that daemon's path. A test queues replies by opcode,
 * makes the call, then examines the outcome or the recorded request: 11 is a look-up, 12 the next
 * entry of a listing, 13 and 14 its start and end. A reply has to be queued before the call that
 * consumes it, and requests accumulate until they are cleared.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "session_fixture.h"
#include "standin.h"
#include "zarp/ipcexception.h"
#include "zarp/session.h"

using sessiontest::makeObject;
using sessiontest::objectReply;
using sessiontest::TempDir;
using sessiontest::TestConfig;
using sessiontest::TestSession;

namespace {

// S-1-5-21-1-2-3-1104 in binary form, from Python's struct module.
const std::string kSidBytes(
    "\x01\x05\x00\x00\x00\x00\x00\x05\x15\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00"
    "\x03\x00\x00\x00\x50\x04\x00\x00",
    28);
// The text form has the same hex digits, in the same order, as the 16 bytes below, so the GUID
// rows show that the session sends the bytes without swapping any.
const char kGuidText[] = "00112233445566778899aabbccddeeff";
// The explicit length is needed because the data starts with a zero byte; built from a plain C
// string, it would come out empty.
const std::string kGuidBytes(
    "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);

// A stand-in daemon in a directory of the test's own, with short time-outs.
class SessionLookupTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, not of this list: the directory
  // first, since the other paths derive from it, and the session last, when the configuration and
  // the daemon are in place.
  SessionLookupTest()
      : config(dir.path()), daemon(dir.path() + "/daemon"), session(daemon.path()) {}

  // The values of the one request recorded since the last call.
  standin::Request lastRequest() {
    // Copies the record before clearing it, so the next call sees only what was sent in between.
    // The size check also catches an unexpected resend, and the fallback avoids calling back() on
    // an empty list. EXPECT is used because a googletest ASSERT cannot return from a function with
    // a result.
    auto requests = daemon.requests();
    daemon.clearRequests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? standin::Request() : requests.back();
  }

  // Destruction runs in reverse: the session goes first, then the daemon and the configuration,
  // and the directory last, so nothing outlives the directory it works in.
  TempDir dir;
  TestConfig config;
  standin::StandinDaemon daemon;
  TestSession session;
};

// For tests that care only about the request that was sent. Anything derived from std::exception
// is dropped; other thrown types still reach googletest.
template <class F>
void ignoreFailure(F call) {
  try {
    call();
  } catch (const std::exception&) {
  }
}

}  // namespace

// Checks the exact values a call puts on the wire: the opcode, a run of integers, then the key the
// object is looked up by, and nothing after it.
TEST_F(SessionLookupTest, RequestValues) {
  vexa::SID sid(kSidBytes);
  vexa::Guid guid{std::string(kGuidText)};
  // Tells the loop how to read the key. NAME and OCTETS are both read as an octet string, NUMBER
  // as an integer, and NONE means that the request ends after the integers.
  enum Key { NAME, NUMBER, OCTETS, NONE };
  struct Case {
    const char* name;
    // std::function lets lambdas with and without captures share one array; those for SID and GUID
    // capture the locals above by reference.
    std::function<void(vexa::LocalRpcSession&)> call;
    int opcode;
    std::vector<int> ints;
    Key key;
    std::string octets;
    int number;
  };
  // For opcodes 11 and 12 the integers are the kind (0 user, 1 group, 2 shadow, 26 either by SID),
  // a value that is 2, or 0 when flag 1 is set, the key form (0 name, 1 GUID, 2 number, 3 SID),
  // then flags 2 and 4 as 0 or 1. So "alice" with flags 7 gives 0, 0, 0, 1, 1. Two exceptions show
  // in the rows: look-ups by number send 0 as the second value even without flag 1, and getShadow
  // sends 0 for flag 4.
  const Case cases[] = {
      {"by name, flags 0", [](vexa::LocalRpcSession& s) { s.getUserObj("alice", 0); }, 11,
       {0, 2, 0, 0, 0}, NAME, "alice", 0},
      {"by name, flags 7", [](vexa::LocalRpcSession& s) { s.getUserObj("alice", 7); }, 11,
       {0, 0, 0, 1, 1}, NAME, "alice", 0},
      {"by name, flags 8", [](vexa::LocalRpcSession& s) { s.getGroupObj("staff", 8); }, 11,
       {1, 2, 0, 0, 0}, NAME, "staff", 0},
      {"by name, flags 2", [](vexa::LocalRpcSession& s) { s.getGroup("staff", 2); }, 11,
       {1, 2, 0, 1, 0}, NAME, "staff", 0},
      {"object by name and type",
       [](vexa::LocalRpcSession& s) { s.getObject("x", DS_SHADOW, 4); }, 11, {2, 2, 0, 0, 1},
       NAME, "x", 0},
      {"shadow, flags 7", [](vexa::LocalRpcSession& s) { s.getShadow("bob", 7); }, 11,
       {2, 0, 0, 1, 0}, NAME, "bob", 0},
      {"uid, flags 6", [](vexa::LocalRpcSession& s) { s.getUserObj(1000, 6); }, 11,
       {0, 0, 2, 1, 1}, NUMBER, "", 1000},
      {"gid, flags 0", [](vexa::LocalRpcSession& s) { s.getGroup(-2, 0); }, 11,
       {1, 0, 2, 0, 0}, NUMBER, "", -2},
      {"user by SID", [&](vexa::LocalRpcSession& s) { s.getUser(sid, 1); }, 11,
       {0, 0, 3, 0, 0}, OCTETS, kSidBytes, 0},
      {"group by SID", [&](vexa::LocalRpcSession& s) { s.getGroup(sid, 0); }, 11,
       {1, 2, 3, 0, 0}, OCTETS, kSidBytes, 0},
      {"object by SID", [&](vexa::LocalRpcSession& s) { s.getObject(sid, 3); }, 11,
       {26, 0, 3, 1, 0}, OCTETS, kSidBytes, 0},
      {"user by GUID", [&](vexa::LocalRpcSession& s) { s.getUser(guid, 4); }, 11,
       {0, 2, 1, 0, 1}, OCTETS, kGuidBytes, 0},
      {"group by GUID", [&](vexa::LocalRpcSession& s) { s.getGroup(guid, 0); }, 11,
       {1, 2, 1, 0, 0}, OCTETS, kGuidBytes, 0},
      {"next user", [](vexa::LocalRpcSession& s) { s.getUser2("@#", 0); }, 12,
       {0, 2, 0, 0, 0}, NAME, "@#", 0},
      {"next group", [](vexa::LocalRpcSession& s) { s.getGroup2("@#", 1); }, 12,
       {1, 0, 0, 0, 0}, NAME, "@#", 0},
      {"start users", [](vexa::LocalRpcSession& s) { s.startListUser(); }, 13, {0, 0, 0},
       NONE, "", 0},
      {"start groups", [](vexa::LocalRpcSession& s) { s.startListGroup(true); }, 13,
       {1, 0, 1}, NONE, "", 0},
      {"start shadow", [](vexa::LocalRpcSession& s) { s.startListShadow(); }, 13, {2, 0, 0},
       NONE, "", 0},
      {"end users", [](vexa::LocalRpcSession& s) { s.endListUser(); }, 14, {0, 0}, NONE, "",
       0},
      {"end groups", [](vexa::LocalRpcSession& s) { s.endListGroup(); }, 14, {1, 0}, NONE, "",
       0},
      {"end shadow", [](vexa::LocalRpcSession& s) { s.endListShadow(); }, 14, {2, 0}, NONE,
       "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No reply has been queued, so the call may well throw. That does not matter, because the
    // request has been recorded by then.
    ignoreFailure([&] { c.call(session); });
    standin::Request request = lastRequest();
    // The reader moves forward through the body, so the opcode, the integers and the key must be
    // read in the order in which they were written.
    standin::BerReader reader(request.body);
    EXPECT_EQ(reader.opcode(), c.opcode);
    std::vector<int> ints;
    // Collecting the integers before comparing them makes a failure print the whole list, which
    // shows at once which position differs.
    for (size_t i = 0; i < c.ints.size(); ++i) ints.push_back(reader.integer());
    EXPECT_EQ(ints, c.ints);
    if (c.key == NAME || c.key == OCTETS) {
      EXPECT_EQ(reader.octets(), c.octets);
    }
    if (c.key == NUMBER) {
      EXPECT_EQ(reader.integer(), c.number);
    }
    // Catches a value appended to the request, which the reads above would not notice.
    EXPECT_FALSE(reader.hasMore());
  }
}

// A daemon under load may send a reply twice, the copy arriving after the
// next request. A look-up's reply must answer what was asked, where the
// object shows it: its kind, the uid or gid, the name, SID or GUID. A copy
// that answers an earlier look-up is a garbled reply: the connection is
// dropped and the same request is sent once more on a new one.
TEST_F(SessionLookupTest, ReplyToAnEarlierLookUpIsAskedAgain) {
  // Builds a reply object that shows everything a look-up can be matched on: category, name,
  // numeric id, SID and GUID. The id goes under _Gid for a group and under _Uid otherwise.
  auto object = [](const std::string& name, const std::string& category, const char* id,
                   const char* sid, const char* guid) {
    vexa::ADObject o = makeObject(name, category);
    o[category == "Group" ? "_Gid" : "_Uid"] = id;
    o["_SID"] = sid;
    o.setGuid(vexa::Guid(std::string(guid)));
    return o;
  };
  const vexa::ADObject alice =
      object("alice", "Person", "1001", "S-1-5-21-1-2-3-1104", "00112233445566778899aabbccddeeff");
  const vexa::ADObject bob =
      object("bob", "Person", "1002", "S-1-5-21-1-2-3-1105", "ffeeddccbbaa99887766554433221100");
  const vexa::ADObject staff =
      object("staff", "Group", "100", "S-1-5-21-1-2-3-513", "0123456789abcdef0123456789abcdef");
  const vexa::ADObject wheel =
      object("wheel", "Group", "200", "S-1-5-21-1-2-3-512", "fedcba9876543210fedcba9876543210");
  // This object and the group below share a name, so a look-up by name can tell them apart only by
  // category.
  const vexa::ADObject adminsUser =
      object("admins", "Person", "1003", "S-1-5-21-1-2-3-1106", "11111111111111111111111111111111");
  const vexa::ADObject adminsGroup =
      object("admins", "Group", "300", "S-1-5-21-1-2-3-1107", "22222222222222222222222222222222");
  // These have to equal the _SID texts of alice and bob above; otherwise the right reply would
  // also count as a mismatch and be asked for again.
  vexa::SID aliceSid;
  aliceSid.fromMSString("S-1-5-21-1-2-3-1104");
  vexa::SID bobSid;
  bobSid.fromMSString("S-1-5-21-1-2-3-1105");
  struct Case {
    const char* name;
    vexa::ADObject earlier;  // answered twice, the copy late
    vexa::ADObject asked;
    std::function<std::string(vexa::LocalRpcSession&)> first;
    std::function<std::string(vexa::LocalRpcSession&)> second;
    const char* want;  // what the second look-up gives
  };
  // Both helpers reduce a result to a string, so that users and groups can share one table and one
  // comparison.
  auto userName = [](const boost::shared_ptr<vexa::User>& u) { return u->getName(); };
  auto groupName = [](const boost::shared_ptr<vexa::Group>& g) { return g->getAccountName(); };
  // In the first five rows the two objects differ in name, id, SID and GUID. The last row compares
  // the gid, 300, because the name "admins" would look right even if the user's reply had been
  // accepted.
  const Case cases[] = {
      {"by name", alice, bob,
       [&](vexa::LocalRpcSession& s) { return userName(s.getUser("alice", 0)); },
       [&](vexa::LocalRpcSession& s) { return userName(s.getUser("bob", 0)); }, "bob"},
      {"by uid", alice, bob, [&](vexa::LocalRpcSession& s) { return userName(s.getUser(1001, 0)); },
       [&](vexa::LocalRpcSession& s) { return userName(s.getUser(1002, 0)); }, "bob"},
      {"by gid", staff, wheel,
       [&](vexa::LocalRpcSession& s) { return groupName(s.getGroup(100, 0)); },
       [&](vexa::LocalRpcSession& s) { return groupName(s.getGroup(200, 0)); }, "wheel"},
      {"by SID", alice, bob,
       [&](vexa::LocalRpcSession& s) { return userName(s.getUser(aliceSid, 0)); },
       [&](vexa::LocalRpcSession& s) { return userName(s.getUser(bobSid, 0)); }, "bob"},
      {"by GUID", alice, bob,
       [&](vexa::LocalRpcSession& s) {
         return userName(s.getUser(vexa::Guid(std::string("00112233445566778899aabbccddeeff")), 0));
       },
       [&](vexa::LocalRpcSession& s) {
         return userName(s.getUser(vexa::Guid(std::string("ffeeddccbbaa99887766554433221100")), 0));
       },
       "bob"},
      {"by kind", adminsUser, adminsGroup,
       [&](vexa::LocalRpcSession& s) { return userName(s.getUser("admins", 0)); },
       [&](vexa::LocalRpcSession& s) { return std::to_string(s.getGroup("admins", 0)->getGid()); },
       "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new daemon for each row starts with an empty script and no recorded requests. It is
    // destroyed at the end of the pass, so the next row can use the same path.
    standin::StandinDaemon twice(dir.path() + "/twice");
    // Trace for "by name": request 1 is answered with alice twice and the first copy is used.
    // Request 2 asks for bob but meets the leftover alice, so the session drops the connection.
    // Request 3 repeats the question on a new connection and gets bob.
    twice.script(11, standin::Action::ReplyTwice(objectReply(11, c.earlier)));
    // The daemon answers the second request, and its resend, alike.
    twice.reply(11, objectReply(11, c.asked), true);
    TestSession fresh(twice.path());
    // This call has to come first: it consumes the first copy and leaves the second one waiting on
    // the same connection.
    c.first(fresh);
    EXPECT_EQ(c.second(fresh), c.want);
    auto requests = twice.requests();
    EXPECT_EQ(requests.size(), 3u);
    // Leaves the row before the indexing below, which would run past the end of a shorter list;
    // the remaining rows still run.
    if (requests.size() != 3u) continue;
    // Index 0 is the earlier look-up, 1 the one that met the stale copy and 2 its resend. Equal
    // bodies show that the question was repeated unchanged, and different connections show that
    // the old one was given up.
    EXPECT_EQ(requests[1].body, requests[2].body);
    EXPECT_NE(requests[1].connection, requests[2].connection);
  }
}

TEST_F(SessionLookupTest, UsersAndGroupsFromTheReply) {
  // Users, groups and shadow entries are all fetched with opcode 11; the kind is a value inside
  // the request, so the replies are queued under the same number.
  daemon.reply(11, objectReply(11, makeObject("alice", "Person")));
  auto user = session.getUser("alice", 0);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->getName(), "alice");

  daemon.reply(11, objectReply(11, makeObject("staff", "Group")));
  auto group = session.getGroup(100, 0);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->getAccountName(), "staff");

  daemon.reply(12, objectReply(12, makeObject("carol", "Person")));
  // "@#" asks for whatever comes next, so a reply named carol is accepted although that is not the
  // name that was sent.
  EXPECT_EQ(session.getUser2("@#", 0)->getName(), "carol");

  daemon.reply(11, objectReply(11, makeObject("dave", "Person")));
  EXPECT_EQ(session.getShadow("dave", 0)->getName(), "dave");
}

// A look-up by SID does not say what it expects, so the category in the reply decides which class
// is built. Computers become users, a container is refused, and the comparison is case-sensitive:
// "person" is refused as well.
TEST_F(SessionLookupTest, ObjectBySidIsUserOrGroupByCategory) {
  vexa::SID sid(kSidBytes);
  struct Case {
    const char* category;
    int type;  // VexaObj type, or -1 for "SID is not a user or group"
  };
  const Case cases[] = {{"Person", vexa::VexaObj::USER_TYPE},
                        {"Computer", vexa::VexaObj::USER_TYPE},
                        {"Group", vexa::VexaObj::GROUP_TYPE},
                        {"Container", -1},
                        {"person", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    daemon.reply(11, objectReply(11, makeObject("x", c.category)));
    if (c.type < 0) {
      try {
        session.getObject(sid, 0);
        // Reached only when getObject returns normally. An exception of another type is not caught
        // here and fails the test by itself.
        ADD_FAILURE() << "no exception";
      } catch (const vexa::NotFoundException& e) {
        EXPECT_STREQ(e.what(), "SID is not a user or group");
      }
    } else {
      auto object = session.getObject(sid, 0);
      ASSERT_TRUE(object);
      EXPECT_EQ(object->getType(), c.type);
    }
  }
}

// The same refusal surfaces in different ways depending on the call, so each row pairs a reply
// with a call and names the outcome expected of that pair.
TEST_F(SessionLookupTest, NonZeroVerdicts) {
  vexa::SID sid(kSidBytes);
  vexa::Guid guid{std::string(kGuidText)};
  // A non-zero verdict followed by a daemon exception with its own text. Look-ups by name are
  // expected to pass that text on; those by id, SID or GUID, and getShadow, replace it with their
  // own or return a null object.
  std::string refusal = standin::BerWriter(11).status(17).exception(1, "no such user").body();
  // Sub-code 10 without an exception marks the end of a listing. The next reply leaves the
  // sub-code out and is expected to read as "not found" instead.
  std::string endOfList = standin::BerWriter(12).status(42, 10).body();
  std::string refusal2 = standin::BerWriter(12).status(17).body();
  // Carries sub-code 10 and an exception together; the last row expects the exception to reach the
  // caller, not the end of the list.
  std::string thrown2 = standin::BerWriter(12).status(17, 10).exception(1, "busy").body();
  enum Outcome { DAEMON, NOT_FOUND, END_OF_LIST, NULL_OBJECT };
  struct Case {
    const char* name;
    int opcode;
    std::string reply;
    std::function<void(vexa::LocalRpcSession&)> call;
    Outcome outcome;
    const char* text;
  };
  const Case cases[] = {
      {"object by name", 11, refusal,
       [](vexa::LocalRpcSession& s) { s.getUserObj("a", 0); }, DAEMON, "no such user"},
      {"user by name", 11, refusal, [](vexa::LocalRpcSession& s) { s.getUser("a", 0); },
       DAEMON, "no such user"},
      {"object by uid", 11, refusal,
       [](vexa::LocalRpcSession& s) {
         // getUserObj by uid reports a refusal through a null object instead of throwing. A
         // non-null one is turned into a runtime_error, which ends in the last handler below and
         // fails the row.
         if (!s.getUserObj(5, 0).isNull()) throw std::runtime_error("object");
       },
       NULL_OBJECT, ""},
      {"user by uid", 11, refusal, [](vexa::LocalRpcSession& s) { s.getUser(5, 0); },
       NOT_FOUND, "User not found"},
      {"group by gid", 11, refusal, [](vexa::LocalRpcSession& s) { s.getGroup(5, 0); },
       NOT_FOUND, "Group not found"},
      {"shadow", 11, refusal, [](vexa::LocalRpcSession& s) { s.getShadow("a", 0); },
       NOT_FOUND, "User not found"},
      {"user by SID", 11, refusal, [&](vexa::LocalRpcSession& s) { s.getUser(sid, 0); },
       NOT_FOUND, "User not found"},
      {"group by GUID", 11, refusal, [&](vexa::LocalRpcSession& s) { s.getGroup(guid, 0); },
       NOT_FOUND, "Group not found"},
      {"object by SID", 11, refusal, [&](vexa::LocalRpcSession& s) { s.getObject(sid, 0); },
       NOT_FOUND, "Object not found"},
      {"next group, sub-code 10", 12, endOfList,
       [](vexa::LocalRpcSession& s) { s.getGroup2("@#", 0); }, END_OF_LIST, "End of list"},
      {"next group, sub-code 0", 12, refusal2,
       [](vexa::LocalRpcSession& s) { s.getGroup2("@#", 0); }, NOT_FOUND, "Group not found"},
      {"next user, sub-code 0", 12, refusal2,
       [](vexa::LocalRpcSession& s) { s.getUser2("@#", 0); }, NOT_FOUND, "User not found"},
      {"next user, daemon exception", 12, thrown2,
       [](vexa::LocalRpcSession& s) { s.getUser2("@#", 0); }, DAEMON, "busy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    daemon.reply(c.opcode, c.reply);
    try {
      c.call(session);
      // Getting this far means that nothing was thrown, which is right only for the row that
      // expects a null object.
      EXPECT_EQ(c.outcome, NULL_OBJECT);
    } catch (const vexa::IPCException& e) {
      EXPECT_EQ(c.outcome, DAEMON);
      EXPECT_STREQ(e.what(), c.text);
    } catch (const vexa::NotFoundException& e) {
      EXPECT_EQ(c.outcome, NOT_FOUND);
      EXPECT_STREQ(e.what(), c.text);
      // The daemon's verdict of 17 is not carried over into the exception, whose code stays 0.
      EXPECT_EQ(e.rc(), 0);
    } catch (const vexa::EndOfListException& e) {
      EXPECT_EQ(c.outcome, END_OF_LIST);
      EXPECT_STREQ(e.what(), c.text);
    } catch (const std::exception& e) {
      // The general handler has to come last, because the first one that matches is taken and it
      // would swallow the specific types.
      ADD_FAILURE() << e.what();
    }
  }
  // The session stays usable.
  daemon.reply(11, objectReply(11, makeObject("alice", "Person")));
  // The same session object has just been through the whole table of failures, so this shows that
  // a refusal leaves no state behind that spoils the next look-up.
  EXPECT_EQ(session.getUser("alice", 0)->getName(), "alice");
}

TEST_F(SessionLookupTest, EmptyObjectInASuccessfulReply) {
  // A verdict of 0 followed by an object of zero length: the daemon reports success but delivers
  // nothing.
  std::string empty = standin::BerWriter(11).status(0).octets("").body();
  daemon.reply(11, empty);
  try {
    session.getUser("alice", 0);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::NotFoundException& e) {
    // The look-up by name tests for an empty object itself and reports it as a user that was not
    // found, before any User is built from it.
    EXPECT_STREQ(e.what(), "User not found");
  }
  // The look-ups by SID hand the object to the constructor as it came.
  daemon.reply(11, empty);
  try {
    session.getUser(vexa::SID(kSidBytes), 0);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::SystemException& e) {
    // Here the error comes from building the User, so both its type and its text differ from the
    // case above although the reply is the same.
    EXPECT_STREQ(e.what(), "Null adobject");
  }
}

TEST_F(SessionLookupTest, NextEntryIsNeverResent) {
  // "@#" over a connection the daemon closes: the failure at once.
  daemon.script(11, standin::Action::Close());
  // Repeating a request for the next entry could move the listing on twice and lose an entry, so
  // the broken connection is reported to the caller instead.
  EXPECT_THROW(session.getUser("@#", 0), vexa::ConnectionBrokenException);
  // Exactly one request shows that there was no silent second attempt behind the exception.
  EXPECT_EQ(daemon.requests().size(), 1u);

  // Any other name is sent again on a new connection.
  daemon.clearRequests();
  // The close meets the first request and the queued reply meets the repeat, which is why two
  // requests are counted below.
  daemon.script(11, standin::Action::Close());
  daemon.reply(11, objectReply(11, makeObject("alice", "Person")));
  EXPECT_EQ(session.getUser("alice", 0)->getName(), "alice");
  EXPECT_EQ(daemon.requests().size(), 2u);
}

// The return value means "the daemon objected", so true is the failure and false the success.
// Testing it as a success flag would invert the meaning.
TEST_F(SessionLookupTest, ListingsReportWhetherTheDaemonObjected) {
  struct Case {
    int verdict;
    bool objected;
  };
  // Only 0 counts as agreement; the negative row makes sure that the test is for non-zero and not
  // for greater than zero.
  const Case cases[] = {{0, false}, {1, true}, {42, true}, {-1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verdict);
    // The start of a listing is answered under opcode 13 and its end under 14, so a reply is
    // queued for each before its call.
    daemon.reply(13, standin::BerWriter(13).status(c.verdict).body());
    EXPECT_EQ(session.startListUser(), c.objected);
    daemon.reply(14, standin::BerWriter(14).status(c.verdict).body());
    EXPECT_EQ(session.endListGroup(), c.objected);
  }
  // No readable verdict counts as an objection.
  EXPECT_TRUE(session.startListShadow());
}
