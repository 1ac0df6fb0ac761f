#include <stdlib.h>
#include <string.h>
#include <stdio.h>
#include <unistd.h>
#include <utmpx.h>

#include <fstream>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/osutil.h"
#include "log.h"
#include "log_capture.h"
#include "temp_dir.h"

namespace {

struct Record {
  short type;
  std::string user;
  const char* line;
};

const std::string kFull32 = "abcdefghijklmnopqrstuvwxyz012345";

// In file order. Only user-process records with a name are users.
const Record kRecords[] = {
    {BOOT_TIME, "reboot", "~"},
    {USER_PROCESS, "alice", "pts/0"},
    {LOGIN_PROCESS, "LOGIN", "tty2"},
    {USER_PROCESS, "Bob", "tty1"},
    {DEAD_PROCESS, "carol", "pts/3"},
    {USER_PROCESS, "", "pts/4"},
    {USER_PROCESS, "alice", "pts/1"},
    {USER_PROCESS, kFull32, "console"},
};

// A login-record file of the test's own, read through the override.
class LoginRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
    file_ = dir_ + "/utmp";
    std::ofstream out(file_, std::ios::binary);
    for (const auto& r : kRecords) {
      struct utmpx u;
      memset(&u, 0, sizeof(u));
      u.ut_type = r.type;
      u.ut_pid = 100;
      // The user field is filled to its full width without a terminator.
      memcpy(u.ut_user, r.user.data(), std::min(r.user.size(), sizeof(u.ut_user)));
      strncpy(u.ut_line, r.line, sizeof(u.ut_line) - 1);
      strncpy(u.ut_host, "host.example", sizeof(u.ut_host) - 1);
      u.ut_tv.tv_sec = 1700000000;
      out.write(reinterpret_cast<const char*>(&u), sizeof(u));
    }
    out.close();
    SetLoginRecordFile(file_);
  }
  void TearDown() override {
    SetLoginRecordFile("");
  }
  zarptest::TempDir temp_{"zarp-utmp"};
  std::string dir_;
  std::string file_;
};

std::vector<std::string> V(const std::list<std::string>& l) { return {l.begin(), l.end()}; }

TEST_F(LoginRecordsTest, UsersAndSessions) {
  const std::vector<std::string> all = {"alice", "Bob", "alice", kFull32};
  EXPECT_EQ(V(currentUsers(false)), all);
  EXPECT_EQ(V(currentUsers(0)), all);
  // The console filter only acts on OS X 10.4; other bits do nothing.
  EXPECT_EQ(V(currentUsers(2)), all);
  EXPECT_EQ(V(currentUsers(4)), all);
  // Sorted in byte order, repeats dropped.
  const std::vector<std::string> sorted = {"Bob", kFull32, "alice"};
  EXPECT_EQ(V(currentUsers(true)), sorted);
  EXPECT_EQ(V(currentUsers(1 | 2 | 4)), sorted);

  EXPECT_EQ(CurrentLogons("alice"), 2);
  EXPECT_EQ(CurrentLogons("Alice"), 0);
  EXPECT_EQ(CurrentLogons("Bob"), 1);
  EXPECT_EQ(CurrentLogons("carol"), 0);
  EXPECT_EQ(CurrentLogons(kFull32), 1);
  EXPECT_EQ(CurrentLogons(""), 0);
}

TEST_F(LoginRecordsTest, TraceListsTheUsers) {
  vexa::Logger::GetLogger("base.osutil")->setLevel(vexa::Logger::TRACE);
  LogCapture log;
  currentUsers(1);
  std::vector<std::string> lines = log.grep("base.osutil");
  std::vector<std::string> wanted = {"3 users currently logged in:", "user Bob",
                                     "user " + kFull32, "user alice"};
  std::vector<std::string> got;
  for (const auto& l : lines) {
    if (l.find("logged in") != std::string::npos || l.find("user ") != std::string::npos) {
      got.push_back(l);
    }
  }
  ASSERT_EQ(got.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_NE(got[i].find(wanted[i]), std::string::npos) << got[i];
  }
  vexa::Logger::GetLogger("base.osutil")->setLevel(-1);
}

TEST_F(LoginRecordsTest, OlderInterfaceWhenTheFileIsMissing) {
  // A fresh process, where the choice of interface is still open: a missing
  // file selects the older interface for the rest of the process, which
  // then reads the records laid out here.
  std::string command = std::string(ZARP_TEST_HELPER_DIR) + "/utmp_child " + dir_ +
                        "/missing " + file_;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
  ASSERT_EQ(pclose(pipe), 0) << output;
  // As through the other interface only user-process records count (not
  // the boot, login and dead-process ones); names are cut to 31
  // characters.
  EXPECT_EQ(output, "alice\nBob\nalice\n" + kFull32.substr(0, 31) +
                        "\nlogons alice 2\nlogons carol 0\n");
}

}  // namespace
