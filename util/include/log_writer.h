// The background log writer: a bounded run queue named "Log" and one thread
// ("bg.logwriter") that writes the lines posted to it, so that working
// threads never block on the system log or the log file. Started and
// stopped with Logger::startThread and Logger::stopThread.
//
// When the queue stays full, the line being written and the newest queued
// line are dropped and a warning takes their place. A line posted while the
// writer stops is written directly instead.
//
// Thread-safe: the queue and thread pointers are guarded by
// gLogMessageProtect; the writer thread never takes that lock.
#ifndef ZARP_UTIL_LOG_WRITER_H_
#define ZARP_UTIL_LOG_WRITER_H_

#include "mutex.h"
#include "runqueue.h"

#pragma GCC visibility push(default)

namespace vexa {

// One finished line on its way to the writer.
class QueuedMessage : public QueueAble {
 public:
  QueuedMessage(int priority, const char* text);
  void run() override;

  int priority() const { return m_priority; }
  const char* text() const { return m_text; }

 private:
  int m_priority;  // syslog priority and facility
  char m_text[512];
};

// The queue branch of the output step, entered with held owning
// gLogMessageProtect: false when no writer runs (the caller writes the line
// itself, lock still held); true when the line was queued, dropped or
// written (the lock may have been released).
bool QueueLogLine(int priority, const char* body, Lock& held);

// Whether the calling thread is the writer: its own lines (the run queue's
// reports) are written at once, without gLogMessageProtect, which a stop
// holds while it joins the writer.
bool OnLogWriterThread();

// The last output step: the log file when one is open, else the system log.
void FinalRendering(int priority, const char* text);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_LOG_WRITER_H_
