/*
 * Logs through named channels and compares the captured output, where each line is a syslog
 * priority paired with its text. Channels form a tree split at the dots in their names, and a
 * level or facility of -1 is taken from the parent. Inherited levels are cached, so a parent's
 * level has to be set before the child's is first looked up.
 */
#include "log.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "log_capture.h"

namespace {

using vexa::Logger;

// Each test uses channel names of its own: channels are process-wide and
// never removed.
class LogTest : public ::testing::Test {
 protected:
  LogCapture capture;
};

TEST_F(LogTest, ChannelsAndAncestorsAreCreatedOnDemand) {
  auto abc = Logger::GetLogger("lt1.b.c");
  ASSERT_TRUE(abc);
  auto ab = abc->parent();
  ASSERT_TRUE(ab);
  EXPECT_EQ(ab->name(), "lt1.b");
  EXPECT_EQ(ab->parent()->name(), "lt1");
  EXPECT_EQ(ab->parent()->parent()->name(), "");
  EXPECT_FALSE(ab->parent()->parent()->parent());
  EXPECT_EQ(Logger::GetLogger("lt1.b"), ab);
  EXPECT_NE(Logger::GetLogger("LT1.b"), ab);  // names are case-sensitive
  EXPECT_EQ(Logger::GetThreadPrivateLogger("lt1.b.c"), abc);
}

TEST_F(LogTest, LineLayout) {
  auto ch = Logger::GetLogger("lt2.thread");
  ch->log(Logger::WARN, "/src/lib/unit.cpp", 123, "start", "m %d", 5);
  std::string previous = Logger::SetThreadName("worker");
  ch->setShowMore(7);
  ch->log(Logger::WARN, "/src/lib/unit.cpp", 123, "start", "m");
  ch->setShowMore(3);
  ch->log(Logger::ERROR, "dir/c", 0, "f", "no line");
  ch->setShowMore(2);
  ch->log(Logger::ERROR, "dir/c", 9, "f", "line alone");
  ch->setShowMore(4);
  ch->log(Logger::INFO, "dir/c", 9, "fn", "function alone");
  EXPECT_EQ(Logger::SetThreadName(previous.empty() ? nullptr : previous.c_str()), "worker");
  ch->setShowMore(-1);
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].second, "WARN  lt2.thread m 5");
  EXPECT_EQ(lines[0].first, 4 | 32);
  EXPECT_EQ(lines[1].second, "WARN  <worker> lt2.thread \"unit.cpp:123:start()\" m");
  EXPECT_EQ(lines[2].second, "ERROR <worker> lt2.thread \"c\" no line");
  EXPECT_EQ(lines[3].second, "ERROR <worker> lt2.thread line alone");
  EXPECT_EQ(lines[4].second, "INFO  <worker> lt2.thread \"fn()\" function alone");
}

TEST_F(LogTest, ClientAndDiagChannelNames) {
  // The name is left out for client and for channels below it, but clientx is a different first
  // component and keeps its name. For diag channels, log writes the short name while logSysErr
  // writes the full one.
  Logger::GetLogger("client")->log(Logger::INFO, "", 0, "", "a");
  Logger::GetLogger("client.x")->log(Logger::INFO, "", 0, "", "b");
  Logger::GetLogger("clientx")->log(Logger::INFO, "", 0, "", "c");
  auto diag = Logger::GetLogger("diag.lt3.sid");
  EXPECT_EQ(diag->shortName(), "lt3.sid");
  diag->log(Logger::INFO, "", 0, "", "d");
  diag->logSysErr(Logger::INFO, ENOENT, "", 0, "", "e");
  auto t = capture.texts();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0], "INFO  a");
  EXPECT_EQ(t[1], "INFO  b");
  EXPECT_EQ(t[2], "INFO  clientx c");
  EXPECT_EQ(t[3], "INFO  lt3.sid d");
  EXPECT_EQ(t[4], std::string("INFO  diag.lt3.sid e: ") + strerror(ENOENT));
}

TEST_F(LogTest, LevelsInheritAndCache) {
  auto root = Logger::GetLogger("");
  auto parent = Logger::GetLogger("lt4");
  auto child = Logger::GetLogger("lt4.child");
  parent->setLevel(Logger::INFO);
  // This lookup stores INFO in the child's cache, so the parent's later change to WARN doesn't
  // reach it.
  EXPECT_EQ(child->effectiveLevel(), Logger::INFO);
  EXPECT_EQ(child->level(), -1);  // the inherited value is cached apart
  parent->setLevel(Logger::WARN);
  EXPECT_EQ(child->effectiveLevel(), Logger::INFO);  // until reconfigured
  child->log(Logger::DEBUG, "", 0, "", "filtered");
  child->log(Logger::INFO, "", 0, "", "kept");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"INFO  lt4.child kept"});
  EXPECT_EQ(root->effectiveFacility(), 32);
  // Facilities aren't held back like levels: the child has already logged a line and still sees
  // the new value at once.
  parent->setFacility(152);
  EXPECT_EQ(child->effectiveFacility(), 152);
  parent->setFacility(-1);
}

TEST_F(LogTest, MemoryLevelAloneWritesNothingToOutput) {
  auto ch = Logger::GetLogger("lt5");
  ch->setLevel(Logger::WARN);
  ch->setMemoryLevel(Logger::INFO);
  // A message counts as enabled when either level admits it. Here log has only memory to write to,
  // and logSysErr, which never uses memory, writes nowhere.
  EXPECT_TRUE(ch->isEnabled(Logger::INFO));
  ch->log(Logger::INFO, "", 0, "", "memory only");
  ch->logSysErr(Logger::INFO, EIO, "", 0, "", "nowhere");
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LogTest, InvalidAndDisabledLevelsWriteNothing) {
  auto ch = Logger::GetLogger("lt6");
  ch->setLevel(Logger::TRACE);
  ch->log(static_cast<Logger::LogLevel>(8), "", 0, "", "x");
  ch->log(static_cast<Logger::LogLevel>(-1), "", 0, "", "x");
  // DISABLED works as a threshold but is refused as a message level, even with the channel open
  // down to TRACE.
  ch->log(Logger::DISABLED, "", 0, "", "x");
  ch->logSysErr(static_cast<Logger::LogLevel>(99), 1, "", 0, "", "x");
  ch->setLevel(Logger::DISABLED);
  ch->log(Logger::FATAL, "", 0, "", "x");
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LogTest, LongMessagesAreCutAt511) {
  auto ch = Logger::GetLogger("lt7");
  std::string text(600, 'y');
  ch->log(Logger::ERROR, "", 0, "", "%s", text.c_str());
  auto t = capture.texts();
  ASSERT_EQ(t.size(), 1u);
  // The limit includes the prefix: 10 characters of level and name leave room for 501 of the 600,
  // and the terminator takes the last byte of the 512-byte line body.
  EXPECT_EQ(t[0].size(), 511u);
  EXPECT_EQ(t[0].compare(0, 10, "ERROR lt7 "), 0);
}

TEST_F(LogTest, HexDump) {
  auto ch = Logger::GetLogger("lt8");
  unsigned char data[17];
  for (int i = 0; i < 16; ++i) data[i] = static_cast<unsigned char>('A' + i);
  // These bytes probe the text column's limits: 0x7f is written as it is, while 0x80 and the
  // control byte 0x1f become dots.
  data[14] = 0x7f;
  data[15] = 0x80;
  data[16] = 0x1f;
  ch->hexData(Logger::INFO, "title %s", data, sizeof data);
  auto t = capture.texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], "INFO  lt8 title %s");
  std::string full =
      "41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 7f 80   ABCDEFGHIJKLMN\x7f. ";
  EXPECT_EQ(t[1], "INFO  lt8 " + full);
  EXPECT_EQ(full.size(), 67u);
  // A short row is padded so that its text column starts at 50 as in a full row: 2 hex characters
  // and 48 spaces here, 47 and 3 above.
  EXPECT_EQ(t[2], "INFO  lt8 1f" + std::string(48, ' ') + ". ");
}

TEST_F(LogTest, TextToLevelAndFacility) {
  EXPECT_EQ(Logger::TextToLevel(""), Logger::INFO);
  EXPECT_EQ(Logger::TextToLevel("warn"), Logger::WARN);
  EXPECT_EQ(Logger::TextToLevel("Warn"), Logger::WARN);
  EXPECT_EQ(Logger::TextToLevel("DISABLED"), Logger::DISABLED);
  EXPECT_EQ(Logger::TextToLevel("NONE"), -1);
  EXPECT_EQ(Logger::TextToLevel("WARNING"), -1);
  EXPECT_EQ(Logger::TextToFacility("LOCAL3"), 152);
  EXPECT_EQ(Logger::TextToFacility("auth"), 32);
  EXPECT_EQ(Logger::TextToFacility("kern"), 0);
  EXPECT_EQ(Logger::TextToFacility("local8"), -1);
}

TEST_F(LogTest, ThreadNamesArePerThread) {
  Logger::SetThreadName("main-t");
  std::string seen;
  std::thread t([&] {
    seen = Logger::GetThreadName();
    Logger::SetThreadName("other");
  });
  t.join();
  EXPECT_EQ(seen, "");
  EXPECT_EQ(Logger::SetThreadName(nullptr), "main-t");
}

// Shutting down is permanent for the process, so it runs in a child.
TEST(LogShutdownTest, CloseEmptiesLookupsAndSilencesHandles) {
  // Only the exit status gets back to the parent process, so the checks are folded into one flag.
  // The second close has to be harmless for the child to exit with 0.
  EXPECT_EXIT(
      {
        LogCapture capture;
        auto held = Logger::GetLogger("lt9");
        Logger::close();
        held->log(Logger::FATAL, "", 0, "", "after close");
        bool ok = !Logger::GetLogger("x") && !Logger::GetThreadPrivateLogger("x") &&
                  capture.lines().empty();
        Logger::close();
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
