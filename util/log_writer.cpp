// The background log writer.
#include "log_writer.h"

#include <stdio.h>
#include <syslog.h>

#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "log_file.h"
#include "properties.h"
#include "thread.h"

namespace vexa {

namespace {

// Guarded by gLogMessageProtect. Producers hold a share of the queue while
// they post outside the lock, so a stop cannot free it under them.
boost::shared_ptr<RunQueue> gLogQueue;
Thread* gLogThread = nullptr;

thread_local bool tLogWriter = false;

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

bool OnLogWriterThread() { return tLogWriter; }

QueuedMessage::QueuedMessage(int priority, const char* text) : m_priority(priority) {
  snprintf(m_text, sizeof m_text, "%s", text ? text : "");
}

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
  // The size is read before the lock: logging never reads the
  // configuration while it holds one of its locks.
  int size = Props().getInt(PN::LOGGER_QUEUE_SIZE, 256);
  if (size < 1) {
    VEXA_LOG(channel, WARN, "LogQueue disabled.  Recommended for debugging only.");
    return;
  }
  boost::shared_ptr<Logger> log = GetThreadPrivateLogger(PN::ROOT_LOGGER_NAME);
  if (log && log->isEnabled(DEBUG) && size <= (1 << 28)) size *= 4;
  {
    Lock guard(LogMessageProtect());
    if (gLogQueue || gLogThread) return;
  }
  // Written (directly) before the writer exists, and with no lock held.
  VEXA_LOG(channel, DEBUG, "starting background log thread");
  Lock guard(LogMessageProtect());
  if (gLogQueue || gLogThread) return;
  gLogQueue.reset(new RunQueue("Log", static_cast<unsigned>(size), true));
  gLogThread = new Thread;
  gLogThread->start("bg.logwriter", logThread, gLogQueue.get());
}

void Logger::stopThread(boost::shared_ptr<Logger> channel) {
  bool stopped = false;
  {
    Lock guard(LogMessageProtect());
    if (gLogQueue && gLogThread) {
      // Refuses new posts, stops and joins the writer, then writes what is
      // left on this thread.
      gLogQueue->shutdown(*gLogThread);
      delete gLogThread;
      gLogThread = nullptr;
      gLogQueue.reset();
      stopped = true;
    }
  }
  if (stopped) VEXA_LOG(channel, DEBUG, "stopped background log thread");
}

unsigned Logger::QueueSize() {
  Lock guard(LogMessageProtect());
  return gLogQueue ? gLogQueue->maxSize() : 0;
}

}  // namespace vexa
