#include "log_writer.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log.h"
#include "log_capture.h"
#include "properties.h"
#include "runqueue.h"
#include "temp_dir.h"
#include "thread.h"

namespace {

using vexa::Logger;
using zarptest::TempDir;

const boost::shared_ptr<Logger> kNoChannel;

// Runs body in a child process that an alarm ends after `seconds`, so that a
// hang fails the test instead of stopping the run. The result is body's exit
// status, or 128 plus the signal that ended the child.
template <typename F>
int InChild(F body, unsigned seconds = 20) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Makes the configuration at path the process-wide one.
void UseConfig(const std::string& path) {
  vexa::Properties::SetConfigFile(path);
  vexa::Props(false, true);
}

// A one-way gate between threads.
class Gate {
 public:
  void open() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_open = true;
    m_cond.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> guard(m_mutex);
    m_cond.wait(guard, [this] { return m_open; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cond;
  bool m_open = false;
};

void NoPause(long) {}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class LogWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel = Logger::GetLogger("lwt");
    channel->setLevel(Logger::DEBUG);
    previousConfig = vexa::Properties::ConfigFile();
    config = dir.at("conf");
    zarptest::Make(config, "", 0644);
  }
  void TearDown() override {
    Logger::stopThread(kNoChannel);
    channel->setLevel(-1);
    UseConfig(previousConfig);
  }
  TempDir dir{"log_writer_test"};
  std::string previousConfig, config;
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
  zarptest::Make(config, "logger.queue.size = 0\n", 0644);
  UseConfig(config);
  Logger::startThread(channel);
  EXPECT_EQ(Logger::QueueSize(), 0u);
  EXPECT_EQ(capture.grep("WARN  lwt LogQueue disabled.  Recommended for debugging only.").size(),
            1u);
}

TEST_F(LogWriterTest, SizeZeroWhileAWriterRunsChangesNothing) {
  Logger::startThread(channel);
  ASSERT_EQ(Logger::QueueSize(), 256u);
  zarptest::Make(config, "logger.queue.size = 0\n", 0644);
  UseConfig(config);
  capture.clear();
  Logger::startThread(channel);
  EXPECT_EQ(Logger::QueueSize(), 256u);
  Logger::stopThread(kNoChannel);  // writes whatever was queued
  EXPECT_TRUE(capture.grep("LogQueue disabled").empty());
}

// Writes the line announcing the writer slowly, so that other starts come
// while it is being written.
void SlowStartingSink(int priority, const char* text) {
  if (strstr(text, "starting background log thread")) Pause(50);
  LogCapture::Sink(priority, text);
}

// Several threads start the writer at once: one writer, one line. The
// threads are the program's own, so the library's guards are not yet locking.
TEST_F(LogWriterTest, ConcurrentStartsMakeOneWriter) {
  int rc = InChild([this] {
    Logger::SetSystemLogSink(&SlowStartingSink);
    const int before = Thread::ActiveCount();
    std::vector<std::thread> starters;
    Gate go;
    for (int i = 0; i < 8; ++i) {
      starters.emplace_back([&] {
        go.wait();
        Logger::startThread(channel);
      });
    }
    go.open();
    for (std::thread& t : starters) t.join();
    if (capture.grep("starting background log thread").size() != 1) return 1;
    if (Thread::ActiveCount() != before + 1) return 2;
    Logger::stopThread(kNoChannel);
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// ---- Stopping and starting never wait in a cycle ---------------------------

// A system log that holds the thread writing a line that contains
// gBlockOn: it opens *gBlocked, then waits for *gGoOn.
const char* gBlockOn;
Gate* gBlocked;
Gate* gGoOn;

void BlockingSink(int, const char* text) {
  if (strstr(text, gBlockOn) == nullptr) return;
  gBlocked->open();
  gGoOn->wait();
}

void BlockOn(const char* text, Gate& blocked, Gate& goOn) {
  gBlockOn = text;
  gBlocked = &blocked;
  gGoOn = &goOn;
  Logger::SetSystemLogSink(&BlockingSink);
}

// The writer, let go while a stop waits for it, reports the full queue; with
// the ring buffer enabled that report is stored in memory too.
TEST_F(LogWriterTest, StopWhileTheWriterReportsAFullQueue) {
  zarptest::Make(config, "logger.queue.size = 4\n", 0644);
  int rc = InChild([this] {
    Thread::SetThreadsActive(true);
    UseConfig(config);
    vexa::RunQueue::SetSleepFunction(&NoPause);
    Logger::SetBufferActive(true);
    Logger::ReconfigureBuffer(true, "INFO");
    Gate held, release;
    BlockOn(" hold", held, release);
    Logger::startThread(kNoChannel);
    auto producer = Logger::GetLogger("lwt.full");
    producer->log(Logger::WARN, "", 0, "", "hold");
    held.wait();
    for (int i = 0; i < 8; ++i) producer->log(Logger::WARN, "", 0, "", "fill %d", i);
    std::thread stopper([] { Logger::stopThread(kNoChannel); });
    Pause(200);  // the stop is waiting for the writer
    release.open();
    stopper.join();
    return Logger::QueueSize() == 0 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

// The writer starts by reading its priority from the configuration, which a
// load holds while it applies the log settings.
TEST_F(LogWriterTest, StopWhileTheWriterWaitsForAReload) {
  int rc = InChild([this] {
    Thread::SetThreadsActive(true);
    UseConfig(config);
    vexa::Properties::gPropMtx.lock();  // a load is under way on this thread
    Logger::startThread(kNoChannel);
    std::thread stopper([] { Logger::stopThread(kNoChannel); });
    Pause(200);
    vexa::Props(false, true);
    vexa::Properties::gPropMtx.unLock();
    stopper.join();
    return Logger::QueueSize() == 0 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

// Making the writer reads the stack size from the configuration while a
// load, holding the configuration, waits to apply the log settings.
TEST_F(LogWriterTest, StartWhileAReloadWaitsForOutput) {
  int rc = InChild([this] {
    Thread::SetThreadsActive(true);
    UseConfig(config);
    channel->setLevel(Logger::DEBUG);  // the load reset it
    Gate starting, goOn;
    BlockOn("starting background log thread", starting, goOn);
    std::thread starter([this] { Logger::startThread(channel); });
    starting.wait();
    vexa::Properties::gPropMtx.lock();
    goOn.open();
    Pause(200);  // the starter makes the writer meanwhile
    vexa::Props(false, true);
    vexa::Properties::gPropMtx.unLock();
    starter.join();
    if (Logger::QueueSize() != 256) return 1;
    Logger::stopThread(kNoChannel);
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// A child made by fork has no writer: its lines go out directly, and do not
// wait for a queue that nobody empties.
TEST_F(LogWriterTest, ForkedChildWritesDirectly) {
  Logger::startThread(channel);
  ASSERT_EQ(Logger::QueueSize(), 256u);
  // The fork comes once the writer has written a line and is waiting for the
  // next, holding no lock that the child needs.
  channel->log(Logger::WARN, "", 0, "", "ready");
  while (capture.grep("lwt ready").empty()) Pause(1);
  int rc = InChild([this] {
    capture.clear();
    auto producer = Logger::GetLogger("lwt.child");
    for (int i = 0; i < 300; ++i) producer->log(Logger::WARN, "", 0, "", "child %d", i);
    if (capture.grep("lwt.child child ").size() != 300) return 1;
    return Logger::QueueSize() == 0 ? 0 : 2;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(capture.grep("lwt.child").empty());
}

struct ForkProducer {
  const std::atomic<bool>* stop = nullptr;
  std::atomic<bool> started{false};
};

void* ProduceForForks(void* arg) {
  ForkProducer* p = static_cast<ForkProducer*>(arg);
  int n = 0;
  while (!p->stop->load()) {
    // A look-up in the shared table, then a line.
    auto channel = Logger::GetLogger("lwt.fork");
    VEXA_LOG(channel, Logger::WARN, "producer line %d", n++);
    p->started.store(true);
  }
  return nullptr;
}

// A child forked while other threads write to the log file, with or without
// the writer, finds the logging locks free and writes its first line at
// once; it has no writer of its own.
TEST_F(LogWriterTest, ChildForkedWhileThreadsLogWritesItsLine) {
  const std::string file = dir.at("fork.log");
  zarptest::Make(config,
                 "logger.destination = " + file +
                     "\nlogger.file.flush.frequency = 1\nlogger.file.maxsize = 1\n"
                     "logger.file.maxcount = 1\n",
                 0644);
  UseConfig(config);
  for (const bool writer : {false, true}) {
    SCOPED_TRACE(writer ? "with the writer" : "without the writer");
    if (writer) Logger::startThread(channel);
    std::atomic<bool> stop(false);
    std::vector<ForkProducer> producers(3);
    std::vector<std::unique_ptr<Thread>> threads;
    for (ForkProducer& p : producers) {
      p.stop = &stop;
      threads.emplace_back(new Thread);
      threads.back()->start("forkprod", &ProduceForForks, &p);
    }
    for (ForkProducer& p : producers) {
      while (!p.started.load()) Pause(1);
    }
    int hung = -1;
    int failed = -1;
    for (int i = 0; i < 60 && hung < 0 && failed < 0; ++i) {
      const int rc = InChild(
          [&file] {
            Logger::GetLogger("lwt.fork.child")->log(Logger::WARN, "", 0, "", "child line");
            const std::string mine = "lwt.fork.child child line";
            if (zarptest::Content(file).find(mine) == std::string::npos &&
                zarptest::Content(file + ".1").find(mine) == std::string::npos) {
              return 1;
            }
            return Logger::QueueSize() == 0 ? 0 : 2;
          },
          10);
      if (rc == 128 + SIGALRM) {
        hung = i;
      } else if (rc != 0) {
        failed = i;
      }
    }
    stop.store(true);
    for (auto& t : threads) t->join();
    if (writer) Logger::stopThread(kNoChannel);
    EXPECT_EQ(hung, -1) << "this child hung";
    EXPECT_EQ(failed, -1) << "this child did not write its line";
  }
  zarptest::Make(config, "", 0644);
  vexa::Props(false, true);  // back to the system log
}

// ---- Everything at once -----------------------------------------------------

struct Producer {
  int index = 0;
  int lines = 0;  // written so far
  const std::atomic<bool>* stop = nullptr;
};

void* Produce(void* arg) {
  Producer* p = static_cast<Producer*>(arg);
  auto channel = Logger::GetThreadPrivateLogger("lwt.stress");
  while (!p->stop->load()) {
    VEXA_LOG(channel, Logger::WARN, "p%d line %d", p->index, p->lines);
    ++p->lines;
  }
  return nullptr;
}

// Well-formed: "WARN  lwt.stress p<k> line <n>", or a warning of the logging
// system itself.
bool WellFormed(const std::string& body) {
  static const std::string kLine = "WARN  lwt.stress p";
  if (body.compare(0, kLine.size(), kLine) == 0) return body.find(" line ") != std::string::npos;
  return body.find("Tarvolin logger dropping messages") != std::string::npos ||
         body.find("queue is full") != std::string::npos;
}

// A system log slower than the producers, so that the writer has a backlog
// while the destination changes.
void SlowSink(int priority, const char* text) {
  std::this_thread::sleep_for(std::chrono::microseconds(20));
  LogCapture::Sink(priority, text);
}

// Threads log while the destination switches between a file and the system
// log and the writer starts and stops; a ThreadSanitizer build runs it too.
TEST_F(LogWriterTest, ProducersWhileReloadsAndWriterRestarts) {
  Logger::SetSystemLogSink(&SlowSink);
  vexa::Properties::SetConfigFile(config);
  const std::string file = dir.at("stress.log");
  const int kProducers = 4;
  std::atomic<bool> stop(false);
  std::vector<Producer> producers(kProducers);
  std::vector<std::unique_ptr<Thread>> threads;
  for (int i = 0; i < kProducers; ++i) {
    producers[i].index = i;
    producers[i].stop = &stop;
    threads.emplace_back(new Thread);
    threads.back()->start("producer", &Produce, &producers[i]);
  }
  for (int round = 0; round < 40; ++round) {
    const bool toFile = round % 2 == 0;
    zarptest::Make(config,
                   toFile ? "logger.destination = " + file + "\nlogger.file.flush.frequency = " +
                                std::to_string(round % 3 * 5) + "\n"
                          : std::string("logger.destination = syslog\n"),
                   0644);
    vexa::Props(false, true);
    // The writer runs through most switches of the destination.
    if (round % 10 == 0) Logger::startThread(channel);
    if (round % 10 == 8) Logger::stopThread(channel);
    Pause(1);
  }
  stop.store(true);
  for (auto& t : threads) t->join();
  Logger::stopThread(channel);
  int produced = 0;
  for (const Producer& p : producers) produced += p.lines;
  UseConfig(previousConfig);  // closes the file

  int seen = 0;
  for (const std::string& text : capture.texts()) {
    if (text.find("lwt.stress") == std::string::npos && text.find("dropping") == std::string::npos) {
      continue;
    }
    ++seen;
    EXPECT_TRUE(WellFormed(text)) << text;
  }
  std::istringstream in(zarptest::Content(file));
  for (std::string line; std::getline(in, line);) {
    const size_t body = line.find("]: ");
    ASSERT_NE(body, std::string::npos) << line;
    ++seen;
    EXPECT_TRUE(WellFormed(line.substr(body + 3))) << line;
  }
  EXPECT_GT(seen, 0);
  EXPECT_LE(seen, produced + 1000);  // the warnings come on top
}

TEST(QueuedMessageTest, KeepsAtMost511Characters) {
  std::string body(600, 'q');
  vexa::QueuedMessage message(4 | 32, body.c_str());
  EXPECT_EQ(message.priority(), 36);
  EXPECT_EQ(std::string(message.text()), body.substr(0, 511));
}

}  // namespace
