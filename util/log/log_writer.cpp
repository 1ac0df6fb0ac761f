// The background log writer.
#include "log_writer.h"

#include <pthread.h>
#include <stdio.h>
#include <syslog.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "log_file.h"
#include "properties.h"
#include "thread.h"
#include "log_internal.h"

namespace vexa {

namespace {

// Guarded by gLogMessageProtect. Producers hold a share of the queue while
// they post outside the lock, so a stop cannot free it under them.
boost::shared_ptr<RunQueue> gLogQueue;
Thread* gLogThread = nullptr;

thread_local bool tLogWriter = false;
// Whether a writer thread exists: the line path asks its thread-local flag
// only then.
std::atomic<bool> gWriterExists(false);

// Serialises startThread and stopThread; taken before gLogMessageProtect and
// never by the output step. A plain mutex: it must also hold between threads
// of a program that has not yet switched the library's guards on.
std::mutex& WriterControl() {
  static std::mutex* control = new std::mutex;
  return *control;
}

bool WriterRunning() {
  Lock guard(LogMessageProtect());
  return gLogQueue || gLogThread;
}

// In a child made by fork the writer thread does not exist. Its queue and
// Thread object are left alone (their locks may have been held by threads
// that did not follow, so releasing them could wait for ever), and the
// child's lines go out directly.
boost::shared_ptr<RunQueue>* gAbandonedQueue = nullptr;

void* logThread(void* arg) {
  tLogWriter = true;
  RunQueue* queue = static_cast<RunQueue*>(arg);
  try {
    queue->runQueue(0);
  } catch (const QueueInterrupted&) {
  } catch (const std::exception& e) {
    std::string text = std::string("Unexpected runqueue exception ") + e.what();
    WriteSystemLog(LOG_WARNING, text.c_str());
  }
  return nullptr;
}

}  // namespace

void ForgetLogWriterInChild() {
  gWriterExists.store(false);
  if (!gLogQueue && !gLogThread) return;
  gAbandonedQueue = new boost::shared_ptr<RunQueue>(std::move(gLogQueue));
  gLogQueue.reset();
  gLogThread = nullptr;
}

bool LogWriterExists() { return gWriterExists.load(std::memory_order_relaxed); }

bool OnLogWriterThread() { return tLogWriter; }

QueuedMessage::QueuedMessage(int priority, const char* text) : m_priority(priority) {
  snprintf(m_text, sizeof m_text, "%s", text ? text : "");
}

QueuedMessage::~QueuedMessage() {}

void QueuedMessage::run() { FinalRendering(m_priority, m_text); }

bool QueueLogLine(int priority, const char* body, Lock& held) {
  boost::shared_ptr<RunQueue> queue = gLogQueue;
  if (!queue) return false;
  boost::shared_ptr<QueuedMessage> message = boost::make_shared<QueuedMessage>(priority, body);
  if (Thread::ThreadsActive()) held.unLock();
  try {
    queue->post(message);
  } catch (const std::out_of_range& e) {
    queue->pop_back();
    boost::shared_ptr<Logger> channel = Logger::GetThreadPrivateLogger(PN::ROOT_LOGGER_NAME);
    VEXA_LOG(channel, Logger::ERROR,
             "Warning: Tarvolin logger dropping messages:(%s) Please insure syslog is "
             "running correctly or increase the value of %s in tarvolinag.conf.",
             e.what(), PN::LOGGER_QUEUE_SIZE.c_str());
  } catch (const EndOfFileException&) {
    // The writer is stopping: the line is not lost, it goes out now.
    FinalRendering(priority, message->text());
  } catch (const VEXAException&) {
  }
  return true;
}

void Logger::startThread(boost::shared_ptr<Logger> channel) {
  std::lock_guard<std::mutex> control(WriterControl());
  if (WriterRunning()) return;
  // Settings are read, and the writer's Thread is made (it reads its stack
  // size and policy from the configuration), with no logging lock held: a
  // load of the configuration holds the configuration's locks while it
  // waits for the logging ones.
  int size = Props().getInt(PN::LOGGER_QUEUE_SIZE, 256);
  if (size < 1) {
    VEXA_LOG(channel, WARN, "LogQueue disabled.  Recommended for debugging only.");
    return;
  }
  VEXA_LOG(channel, DEBUG, "starting background log thread");
  boost::shared_ptr<Logger> log = GetThreadPrivateLogger(PN::ROOT_LOGGER_NAME);
  if (log && log->isEnabled(DEBUG) && size <= (1 << 28)) size *= 4;
  boost::shared_ptr<RunQueue> queue(new RunQueue("Log", static_cast<unsigned>(size), true));
  std::unique_ptr<Thread> thread(new Thread);
  gWriterExists.store(true);
  thread->start("bg.logwriter", logThread, queue.get());
  // Lines go to the queue from here on.
  Lock guard(LogMessageProtect());
  gLogQueue = queue;
  gLogThread = thread.release();
}

void Logger::stopThread(boost::shared_ptr<Logger> channel) {
  std::lock_guard<std::mutex> control(WriterControl());
  boost::shared_ptr<RunQueue> queue;
  Thread* thread = nullptr;
  {
    Lock guard(LogMessageProtect());
    queue = gLogQueue;
    thread = gLogThread;
  }
  if (!queue || !thread) return;
  // The writer is joined with no logging lock held: until it sees the
  // interruption it may still wait for the configuration (its priority) or
  // store a line in the ring buffer. Lines posted meanwhile stay queued.
  queue->interrupt();
  thread->join();
  {
    // What is still queued is written here, in order, before lines go out
    // directly; posts from now on are refused and written by their caller.
    Lock guard(LogMessageProtect());
    queue->shutdown(*thread);  // the writer is joined already
    gLogQueue.reset();
    gLogThread = nullptr;
  }
  delete thread;  // may switch the process back to single-threaded mode
  VEXA_LOG(channel, DEBUG, "stopped background log thread");
}

unsigned Logger::QueueSize() {
  Lock guard(LogMessageProtect());
  return gLogQueue ? gLogQueue->maxSize() : 0;
}

}  // namespace vexa
