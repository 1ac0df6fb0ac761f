// The background log writer: a bounded run queue named "Log" and one thread
// ("bg.logwriter") that writes the lines posted to it, so that working
// threads never block on the system log or the log file. Started and
// stopped with Logger::startThread and Logger::stopThread.
//
// When the queue stays full, the line being written and the newest queued
// line are dropped and a warning takes their place. A line posted while the
// writer stops is written directly instead. In a child made by fork there is
// no writer: its lines go out directly.
//
// Thread-safe. The queue and thread pointers are guarded by
// gLogMessageProtect; startThread and stopThread serialise on a lock of their
// own, taken before it. Neither holds a logging lock while it reads the
// configuration, makes the writer or joins it, so the writer (which reads its
// priority from the configuration and may store lines in the ring buffer)
// never waits for a thread that waits for it.
#ifndef ZARP_UTIL_LOG_WRITER_H_
#define ZARP_UTIL_LOG_WRITER_H_

#include "mutex.h"
#include "runqueue.h"

#pragma GCC visibility push(default)

template <typename T>
struct ZarpLayoutProbe;

namespace vexa {

// One finished line on its way to the writer.
class QueuedMessage : public QueueAble {
 public:
  QueuedMessage(int priority, const char* text);
  ~QueuedMessage() override;  // out of line: programs link against it
  void run() override;

  int priority() const { return m_priority; }
  const char* text() const { return m_text; }

 private:
  friend struct ::ZarpLayoutProbe<QueuedMessage>;

  int m_priority;  // syslog priority and facility
  char m_text[512];
};

// The queue branch of the output step, entered with held owning
// gLogMessageProtect: false when no writer runs (the caller writes the line
// itself, lock still held); true when the line was queued, dropped or
// written (the lock may have been released).
bool QueueLogLine(int priority, const char* body, Lock& held);

// Whether a writer may be running: false means that no writer thread exists
// and no line needs to look at the queue. A hint, read without a lock.
bool LogWriterExists();

// Whether the calling thread is the writer: its own lines (the run queue's
// reports) are written at once, without gLogMessageProtect, rather than
// queued behind the lines it is writing.
bool OnLogWriterThread();

// The last output step: the log file when one is open, else the system log.
void FinalRendering(int priority, const char* text);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_LOG_WRITER_H_
