// Process-wide thread state: whether the POSIX thread library is present, and
// the count of live Thread objects that switches every lock guard on.
// The counters are atomic: guards read them without a lock; they are written
// under the thread module mutex.
#ifndef ZARP_UTIL_THREAD_H_
#define ZARP_UTIL_THREAD_H_

#include <atomic>

class Thread {
 public:
  static void DetermineThreadSupport();
  // true raises the active count by one; false sets it to 0.
  static void SetThreadsActive(bool active);
  // Multithreaded mode: guards lock for real.
  static bool ThreadsActive() {
    return m_threadsActive.load(std::memory_order_relaxed) >= 1;
  }
  static bool ThreadsSupported() {
    if (!m_threadSupportKnown.load(std::memory_order_acquire)) {
      DetermineThreadSupport();
    }
    return m_threadsSupported.load(std::memory_order_relaxed);
  }

  static std::atomic<bool> m_threadSupportKnown;
  static std::atomic<bool> m_threadsSupported;
  static std::atomic<int> m_threadsActive;

 protected:
  // Every live Thread object counts once (its constructor and destructor).
  static void AddActiveThread();
  static void RemoveActiveThread();
};

#endif  // ZARP_UTIL_THREAD_H_
