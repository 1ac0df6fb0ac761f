/*
 * Feeds configuration texts through Properties::load and then asks the loggers what they ended up
 * with. Loggers are shared by the whole process, so state passes from test to test: the empty
 * configuration loaded after each test clears channel levels, while memory levels outlive it and
 * are put back by the tests that change them. Complaints about bad keys are read back through a
 * LogCapture, which has to exist before the load that causes them. One test goes through a real
 * file, and another loads while threads read levels.
 */
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "log.h"
#include "log_capture.h"
#include "log_ring.h"
#include "properties.h"

namespace {

using vexa::Logger;

// Loading a configuration applies its log levels.
void Apply(const std::string& text) {
  // This object is gone when the function returns; the tests look at what the load left behind in
  // the loggers.
  vexa::Properties props;
  std::istringstream stream(text);
  props.load(stream, true);
}

// The level set on the channel itself, with -1 for none. What a channel inherits shows only in
// effectiveLevel().
int OwnLevel(const std::string& channel) { return Logger::GetLogger(channel)->level(); }

class LogConfigTest : public ::testing::Test {
 protected:
  void TearDown() override { Apply(""); }  // back to the defaults
};

TEST_F(LogConfigTest, RootAndChannelLevels) {
  LogCapture capture;
  // Level names and the key prefix match in any case here ("debug", "LOG."). The last key starts
  // with "logger." and is no level key, so cfgtest.c goes on inheriting DEBUG from the root.
  Apply("log = debug\n"
        "log.cfgtest.a = ERROR\n"
        "LOG.cfgtest.Upper = trace\n"
        "log.cfgtest.b = VERBOSE\n"
        "log. = DEBUG\n"
        "log.client = ERROR\n"
        "logger.cfgtest.c = ERROR\n");
  EXPECT_EQ(OwnLevel(""), Logger::DEBUG);
  EXPECT_EQ(OwnLevel("cfgtest.a"), Logger::ERROR);
  EXPECT_EQ(OwnLevel("cfgtest.Upper"), Logger::TRACE);  // names keep their case
  // The rejected value VERBOSE sets nothing, so the channel takes the root's DEBUG.
  EXPECT_EQ(Logger::GetLogger("cfgtest.b")->effectiveLevel(), Logger::DEBUG);
  EXPECT_EQ(OwnLevel("client"), Logger::TRACE);         // whatever is configured
  // This channel is named nowhere in the text, yet has WARN of its own for both levels while the
  // root is at DEBUG.
  EXPECT_EQ(OwnLevel("bg.logwriter"), Logger::WARN);
  EXPECT_EQ(Logger::GetLogger("bg.logwriter")->memoryLevel(), Logger::WARN);
  EXPECT_EQ(Logger::GetLogger("cfgtest.c")->effectiveLevel(), Logger::DEBUG);

  EXPECT_EQ(capture.grep("Illegal log level. Property: 'log.cfgtest.b', value: 'VERBOSE'")
                .size(),
            1u);
  EXPECT_EQ(capture.grep("Illegal log name: 'log.'").size(), 1u);
}

TEST_F(LogConfigTest, BadRootLevelFallsBackToInfo) {
  // Declared before the load, since the complaint is issued during it.
  LogCapture capture;
  Apply("log = VERBOSE\n");
  EXPECT_EQ(OwnLevel(""), Logger::INFO);
  EXPECT_EQ(capture.grep("Illegal value for property 'log': 'VERBOSE'. Using 'INFO'.").size(),
            1u);
}

TEST_F(LogConfigTest, ReloadWithoutAKeyInheritsAgain) {
  Apply("log.cfgtest.sid = DEBUG\nlog = ERROR\n");
  EXPECT_EQ(OwnLevel("cfgtest.sid"), Logger::DEBUG);
  // A child resolves (and caches) its parent's level.
  EXPECT_EQ(Logger::GetLogger("cfgtest.sid.child")->effectiveLevel(), Logger::DEBUG);

  // The new text has no key for cfgtest.sid, so its own level goes back to -1. The child must also
  // drop the DEBUG it cached above, or it would still answer DEBUG where WARN is wanted.
  Apply("log = warn\n");
  EXPECT_EQ(OwnLevel("cfgtest.sid"), -1);
  EXPECT_EQ(Logger::GetLogger("cfgtest.sid")->effectiveLevel(), Logger::WARN);
  EXPECT_EQ(Logger::GetLogger("cfgtest.sid.child")->effectiveLevel(), Logger::WARN);
}

TEST_F(LogConfigTest, FacilitiesForEveryProgramAndThisOne) {
  const std::string me = program_invocation_short_name;
  Apply("logger.facility.* = local1\nlogger.facility." + me + " = daemon\n"
        "logger.facility.cfgf.y = LOCAL3\n");
  // Facilities are syslog codes, the facility number times 8: daemon is 3 * 8 = 24 and local3 is
  // 19 * 8 = 152. The key that names this program wins over the "*" key.
  EXPECT_EQ(Logger::GetLogger("")->facility(), 24);
  EXPECT_EQ(Logger::GetLogger("cfgf.y")->facility(), 152);
  EXPECT_EQ(Logger::GetLogger("cfgf.y.z")->effectiveFacility(), 152);
  // The second key names some other program, so the "*" key decides: local1 is 17 * 8 = 136. The
  // channel key is absent now, which puts cfgf.y back to -1.
  Apply("logger.facility.* = local1\nlogger.facility.not-" + me + " = daemon\n");
  EXPECT_EQ(Logger::GetLogger("")->facility(), 136);
  EXPECT_EQ(Logger::GetLogger("cfgf.y")->facility(), -1);
  // Without a key the root keeps what it had.
  Apply("");
  EXPECT_EQ(Logger::GetLogger("")->facility(), 136);

  LogCapture capture;
  Apply("logger.facility.* = bogus\nlogger.facility.cfgf.x = nonsense\n"
        "logger.facility. = auth\n");
  // A bad root facility is replaced by auth, 4 * 8 = 32, and does not keep the 136 from before. A
  // bad channel facility leaves that channel inheriting.
  EXPECT_EQ(Logger::GetLogger("")->facility(), 32);
  EXPECT_EQ(capture.grep("Illegal value facility name: 'bogus' for 'logger.facility.*'. "
                         "Using 'auth'.").size(), 1u);
  // The channel keys are read with each of the two root keys.
  EXPECT_EQ(capture.grep("Illegal log facility. Property: 'logger.facility.cfgf.x', "
                         "value: 'nonsense'").size(), 2u);
  EXPECT_EQ(capture.grep("Illegal facility name: 'logger.facility.'").size(), 2u);
  EXPECT_EQ(Logger::GetLogger("cfgf.x")->facility(), -1);
}

TEST_F(LogConfigTest, ShowMoreFlags) {
  LogCapture capture;
  Apply("logger.showmore = -1\nlogger.showmore.cfgs.t = 7\nlogger.showmore.cfgs.e =\n"
        "logger.showmore. = 3\n");
  // A negative number for the root becomes 0, whereas an empty value for a channel leaves it at
  // -1, which means inherit.
  EXPECT_EQ(Logger::GetLogger("")->showMore(), 0);
  EXPECT_EQ(Logger::GetLogger("cfgs.e")->showMore(), -1);
  EXPECT_EQ(capture.grep("Illegal log name: 'logger.showmore.'").size(), 1u);
  auto ch = Logger::GetLogger("cfgs.t");
  // With the value 7 the line carries file, line number and function, and the file is cut to its
  // last path component: "/x/unit.cpp" is shown as "unit.cpp".
  ch->log(Logger::WARN, "/x/unit.cpp", 12, "fn", "shown");
  EXPECT_EQ(capture.grep("WARN  cfgs.t \"unit.cpp:12:fn()\" shown").size(), 1u);

  Apply("logger.showmore = 2\n");
  EXPECT_EQ(Logger::GetLogger("")->showMore(), 2);
  // The channel key is gone, so 7 is forgotten and the root's 2 applies.
  EXPECT_EQ(ch->showMore(), -1);
  EXPECT_EQ(ch->effectiveShowMore(), 2);
}

// The process-wide ring buffer is enabled for good once any test of the
// process enabled it, and the root's memory level is whatever the tests
// before left: both are taken as found.
TEST_F(LogConfigTest, MemoryKeysOnlyWhenTheBufferIsAllowed) {
  auto ring = vexa::CircularBuffer::GetCircularBuffer();
  ASSERT_TRUE(ring);
  const bool wasEnabled = ring->enabled();
  const unsigned size = ring->size();
  const int rootMemory = Logger::GetLogger("")->memoryLevel();
  // While the buffer is not allowed, none of the three memory keys below may change anything.
  Logger::SetBufferActive(false);
  Apply("logger.memory.log = DEBUG\nlogger.memory.log.cfgm.a = ERROR\n"
        "logger.memory.enabled = true\n");
  EXPECT_EQ(Logger::GetLogger("")->memoryLevel(), rootMemory);
  EXPECT_EQ(Logger::GetLogger("cfgm.a")->memoryLevel(), -1);
  EXPECT_EQ(ring->enabled(), wasEnabled);

  LogCapture capture;
  Logger::SetBufferActive(true);
  Apply("logger.memory.log = debug\nlogger.memory.log.cfgm.a = ERROR\n"
        "logger.memory.log.cfgm.b = bogus\nlogger.memory.log. = x\n"
        "logger.memory.enabled = yes\nlogger.memory.bufsize = 12\n");
  EXPECT_EQ(Logger::GetLogger("")->memoryLevel(), Logger::DEBUG);
  EXPECT_EQ(Logger::GetLogger("cfgm.a")->memoryLevel(), Logger::ERROR);
  EXPECT_EQ(Logger::GetLogger("cfgm.b")->memoryLevel(), -1);
  EXPECT_EQ(capture.grep("Illegal log.memory name: 'logger.memory.log.'").size(), 1u);
  EXPECT_TRUE(ring->enabled());
  // The size is given in KiB, so 12 makes 12288 bytes. A ring that was already enabled keeps its
  // size, whatever the key says.
  EXPECT_EQ(ring->size(), wasEnabled ? size : 12u * 1024);
  // Memory levels are kept when a run does not name them.
  Apply("logger.memory.log = NONE\n");
  // NONE is refused for the root's memory level and INFO is used in its place.
  EXPECT_EQ(capture.grep("Circular buffer log level cannot be NONE. Using 'INFO'.").size(), 1u);
  EXPECT_EQ(Logger::GetLogger("")->memoryLevel(), Logger::INFO);
  EXPECT_EQ(Logger::GetLogger("cfgm.a")->memoryLevel(), Logger::ERROR);
  // No reload takes a memory level away, so both are put back by hand; otherwise later tests would
  // inherit them.
  Logger::GetLogger("cfgm.a")->setMemoryLevel(-1);
  Logger::GetLogger("")->setMemoryLevel(rootMemory);
  Logger::SetBufferActive(false);
}

// A child's memory level, inherited, follows the root's across reloads.
TEST_F(LogConfigTest, InheritedMemoryLevelsFollowAReload) {
  const int rootMemory = Logger::GetLogger("")->memoryLevel();
  Logger::SetBufferActive(true);
  Apply("logger.memory.log = DEBUG\n");
  auto child = Logger::GetLogger("cfgmf.child");
  EXPECT_EQ(child->effectiveMemoryLevel(), Logger::DEBUG);
  // Neither text sets a log level, so the change from true here to false below comes from the
  // memory level alone.
  EXPECT_TRUE(child->isEnabled(Logger::DEBUG));
  Apply("logger.memory.log = ERROR\n");
  EXPECT_EQ(child->effectiveMemoryLevel(), Logger::ERROR);
  EXPECT_FALSE(child->isEnabled(Logger::DEBUG));
  Logger::GetLogger("")->setMemoryLevel(rootMemory);
  Logger::SetBufferActive(false);
}

// Threads that test levels while the configuration is applied resolve and
// cache what they see at that moment; once the run is over every channel
// has the new level.
TEST_F(LogConfigTest, ChildrenFollowEveryReloadWhileThreadsLog) {
  // Filled before the readers start and left unchanged while they run, so they can walk it without
  // a lock.
  std::vector<boost::shared_ptr<Logger>> children;
  for (int i = 0; i < 64; ++i) {
    children.push_back(Logger::GetLogger("cfgg.p.c" + std::to_string(i)));
  }
  std::atomic<bool> stop(false);
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        for (const auto& c : children) c->isEnabled(Logger::DEBUG);
      }
    });
  }
  // Counted and not asserted on the spot, which gives one failure with a total in place of up to
  // 6400 messages.
  int stale = 0;
  for (int round = 0; round < 100; ++round) {
    const bool debug = round % 2 == 0;
    Apply(std::string("log.cfgg.p = ") + (debug ? "DEBUG" : "ERROR") + "\n");
    const int want = debug ? Logger::DEBUG : Logger::ERROR;
    // Checked right after the load returns, with the readers still running: a reader that stored
    // an old level late would show up here.
    for (const auto& c : children) {
      if (c->effectiveLevel() != want) ++stale;
    }
  }
  stop.store(true);
  // Joined before the vectors go out of scope; destroying a thread that is still joinable would
  // end the process.
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(stale, 0);
}

TEST_F(LogConfigTest, IgnoredPrograms) {
  // A writable array, because mkdtemp puts the chosen name in place of the X characters.
  char templ[] = "/tmp/zarp_logcfg_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string dir = templ;
  const std::string file = dir + "/conf";
  { std::ofstream(file) << "logger.program.ignore = sshd, login\n"; }
  // The file path is process-wide as well, so it is kept for the end of the test.
  const std::string previous = vexa::Properties::ConfigFile();
  vexa::Properties::SetConfigFile(file);
  vexa::Props(false, true);
  auto ch = Logger::GetLogger("cfgi");
  // The value is "sshd, login": the blank after the comma is not part of the name. Names match by
  // exact case, and a null name matches nothing.
  EXPECT_TRUE(ch->ignoreProgram("login"));
  EXPECT_TRUE(ch->ignoreProgram("sshd"));
  EXPECT_FALSE(ch->ignoreProgram("Login"));
  EXPECT_FALSE(ch->ignoreProgram(nullptr));
  { std::ofstream(file) << "other = 1\n"; }
  vexa::Props(false, true);
  // Loading a file without the key empties the list.
  EXPECT_FALSE(ch->ignoreProgram("login"));
  // The path goes back first, so that the load after it reads the earlier configuration and not
  // the file about to be deleted.
  vexa::Properties::SetConfigFile(previous);
  vexa::Props(false, true);
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
