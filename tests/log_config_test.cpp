#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "log.h"
#include "log_capture.h"
#include "properties.h"

namespace {

using vexa::Logger;

// Loading a configuration applies its log levels.
void Apply(const std::string& text) {
  vexa::Properties props;
  std::istringstream stream(text);
  props.load(stream, true);
}

int OwnLevel(const std::string& channel) { return Logger::GetLogger(channel)->level(); }

class LogConfigTest : public ::testing::Test {
 protected:
  void TearDown() override { Apply(""); }  // back to the defaults
};

TEST_F(LogConfigTest, RootAndChannelLevels) {
  LogCapture capture;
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
  EXPECT_EQ(Logger::GetLogger("cfgtest.b")->effectiveLevel(), Logger::DEBUG);
  EXPECT_EQ(OwnLevel("client"), Logger::TRACE);         // whatever is configured
  EXPECT_EQ(OwnLevel("bg.logwriter"), Logger::WARN);
  EXPECT_EQ(Logger::GetLogger("bg.logwriter")->memoryLevel(), Logger::WARN);
  EXPECT_EQ(Logger::GetLogger("cfgtest.c")->effectiveLevel(), Logger::DEBUG);

  EXPECT_EQ(capture.grep("Illegal log level. Property: 'log.cfgtest.b', value: 'VERBOSE'")
                .size(),
            1u);
  EXPECT_EQ(capture.grep("Illegal log name: 'log.'").size(), 1u);
}

TEST_F(LogConfigTest, BadRootLevelFallsBackToInfo) {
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

  Apply("log = warn\n");
  EXPECT_EQ(OwnLevel("cfgtest.sid"), -1);
  EXPECT_EQ(Logger::GetLogger("cfgtest.sid")->effectiveLevel(), Logger::WARN);
  EXPECT_EQ(Logger::GetLogger("cfgtest.sid.child")->effectiveLevel(), Logger::WARN);
}

}  // namespace
