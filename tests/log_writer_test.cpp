#include "log_writer.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "log.h"
#include "log_capture.h"
#include "properties.h"

namespace {

using vexa::Logger;

class LogWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel = Logger::GetLogger("lwt");
    channel->setLevel(Logger::DEBUG);
  }
  void TearDown() override {
    Logger::stopThread(boost::shared_ptr<Logger>());
    channel->setLevel(-1);
  }
  boost::shared_ptr<Logger> channel;
  LogCapture capture;
};

TEST_F(LogWriterTest, StopWritesEveryQueuedLineInOrder) {
  Logger::stopThread(channel);  // no writer: nothing happens
  EXPECT_TRUE(capture.lines().empty());

  Logger::startThread(channel);
  const unsigned size = Logger::QueueSize();
  EXPECT_EQ(size, 256u);
  Logger::startThread(channel);  // already running: nothing changes
  EXPECT_EQ(Logger::QueueSize(), size);
  EXPECT_EQ(capture.grep("starting background log thread").size(), 1u);

  auto producer = Logger::GetLogger("lwt.p");
  for (int i = 0; i < 100; ++i) producer->log(Logger::WARN, "", 0, "", "line %d", i);
  Logger::stopThread(channel);
  EXPECT_EQ(Logger::QueueSize(), 0u);

  std::vector<std::string> texts = capture.texts();
  std::vector<std::string> lines;
  size_t stopped = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].find("lwt.p line ") != std::string::npos) lines.push_back(texts[i]);
    if (texts[i] == "DEBUG lwt stopped background log thread") stopped = i;
  }
  ASSERT_EQ(lines.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(lines[i], "WARN  lwt.p line " + std::to_string(i));
  EXPECT_EQ(stopped, texts.size() - 1);

  // After the stop lines are written directly again; a new start works.
  producer->log(Logger::WARN, "", 0, "", "direct");
  EXPECT_EQ(capture.texts().back(), "WARN  lwt.p direct");
  Logger::startThread(channel);
  EXPECT_EQ(Logger::QueueSize(), size);
}

TEST_F(LogWriterTest, SizeZeroKeepsLinesOnTheCallersThread) {
  char templ[] = "/tmp/zarp_logwriter_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string dir = templ;
  const std::string file = dir + "/conf";
  { std::ofstream(file) << "logger.queue.size = 0\n"; }
  const std::string previous = vexa::Properties::ConfigFile();
  vexa::Properties::SetConfigFile(file);
  vexa::Props(false, true);
  Logger::startThread(channel);
  EXPECT_EQ(Logger::QueueSize(), 0u);
  EXPECT_EQ(capture.grep("WARN  lwt LogQueue disabled.  Recommended for debugging only.").size(),
            1u);
  vexa::Properties::SetConfigFile(previous);
  vexa::Props(false, true);
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

TEST(QueuedMessageTest, KeepsAtMost511Characters) {
  std::string body(600, 'q');
  vexa::QueuedMessage message(4 | 32, body.c_str());
  EXPECT_EQ(message.priority(), 36);
  EXPECT_EQ(std::string(message.text()), body.substr(0, 511));
}

}  // namespace
