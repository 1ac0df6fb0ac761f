// Test helpers for the session tests: a temporary directory, a configuration
// file of the test's own with short time-outs, a session that shows its
// connection fields, reply bodies holding directory objects, and the resend
// rule checked over a table of requests.
#ifndef ZARP_TESTS_SESSION_FIXTURE_H_
#define ZARP_TESTS_SESSION_FIXTURE_H_

#include <stdlib.h>
#include <time.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log.h"
#include "properties.h"
#include "standin.h"
#include "zarp/adobject.h"
#include "zarp/session.h"

namespace sessiontest {

// A temporary directory, removed with its content.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zsessXXXXXX";
    m_path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::string command = "rm -rf '" + m_path + "'";
    (void)!system(command.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// Loads a configuration file written in dir (short time-outs plus extra
// lines) as the process-wide configuration, with DEBUG on "zarp.session";
// restores the previous file when it goes.
class TestConfig {
 public:
  TestConfig(const std::string& dir, const std::string& extra = "")
      : m_previous(vexa::Properties::ConfigFile()) {
    std::string path = dir + "/tarvolinag.conf";
    std::ofstream(path) << "zarp.timeout: 1\nzarp.connect.timeout: 2\n" << extra;
    vexa::Properties::SetConfigFile(path);
    vexa::Props(false, true);
    vexa::Logger::GetLogger("zarp.session")->setLevel(vexa::Logger::DEBUG);
  }
  ~TestConfig() {
    vexa::Logger::GetLogger("zarp.session")->setLevel(-1);
    vexa::Properties::SetConfigFile(m_previous);
    vexa::Props(false, true);
  }
  TestConfig(const TestConfig&) = delete;
  TestConfig& operator=(const TestConfig&) = delete;

 private:
  std::string m_previous;
};

// A session whose connection fields the tests may read and age.
class TestSession : public vexa::LocalRpcSession {
 public:
  explicit TestSession(const std::string& path, bool connectNow = false,
                       bool authenticate = false)
      : LocalRpcSession(path, connectNow, authenticate) {}
  int socket() const { return fd; }
  bool isAuthenticated() const { return authenticated; }
  // Pretends the last use was seconds ago.
  void age(int seconds) { lastUse = time(nullptr) - seconds; }
  vexa::ValidationResult health(int& h1, int& h2, std::string& text) const {
    h1 = health1;
    h2 = health2;
    text = healthText;
    return healthResult;
  }
};

// The serialised form of an object, as it travels in a reply.
inline std::string serialized(vexa::ADObject object) {
  vexa::ADSerializer* form = object.getSerialized();
  return std::string(form->data, form->size);
}

// A user (or other object) with a DN, an account name and a category.
inline vexa::ADObject makeObject(const std::string& name, const std::string& category) {
  vexa::ADObject object("CN=" + name + ",CN=Users,DC=example,DC=com");
  object["sAMAccountName"] = name;
  object["_objectCategory"] = category;
  return object;
}

// A reply body: status block with the verdict, then the object's form.
inline std::string objectReply(int opcode, const vexa::ADObject& object) {
  standin::BerWriter writer(opcode);
  writer.status(0).octets(serialized(object));
  return writer.body();
}

// The resend rule of a table of requests. Each case names its request
// (name, opcode), whether it is resent (retry), the call and what it gives
// (result); replyOf(c) is the daemon's answer. The daemon closes the
// connection at the first request: a case marked retry is sent once more,
// with the same bytes on a new connection, and gives its result; any other
// fails with ConnectionBrokenException after one request.
template <class Case, class ReplyOf>
void expectResentOnlyWhenRetrying(const std::vector<Case>& cases, ReplyOf replyOf) {
  TempDir dir;
  TestConfig config(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::StandinDaemon daemon(dir.path() + "/daemon");
    daemon.script(c.opcode, standin::Action::Close());
    daemon.reply(c.opcode, replyOf(c));
    TestSession session(daemon.path());
    if (c.retry) {
      EXPECT_EQ(c.call(session), c.result);
      auto requests = daemon.requests();
      ASSERT_EQ(requests.size(), 2u);
      EXPECT_EQ(requests[0].body, requests[1].body);
      EXPECT_NE(requests[0].connection, requests[1].connection);
    } else {
      EXPECT_THROW(c.call(session), vexa::ConnectionBrokenException);
      EXPECT_EQ(daemon.requests().size(), 1u);
    }
  }
}

}  // namespace sessiontest

#endif  // ZARP_TESTS_SESSION_FIXTURE_H_
