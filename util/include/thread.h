// One POSIX thread running one function with one argument, and the
// process-wide thread state that switches every lock guard on.
//
// Every live Thread object counts once in Thread::m_threadsActive (its
// constructor and destructor); a count of 1 or more puts the library into
// multithreaded mode (see mutex.h). The counters are plain values, as
// programs built against the library declare them; the library reads and
// writes them with atomic operations, guards without a lock, writers under
// the thread module mutex.
//
// The creator owns a Thread object. The object may be destroyed while its
// thread still runs: the destructor returns at once (it detaches a thread
// that was neither joined nor detached), and the thread then leaves the
// object alone; what the thread needs lives in a block of its own. A
// subclass whose members the thread uses joins in its own destructor. The
// stack size and scheduling policy of new threads come from the
// configuration ("dirgent.clients.threads.stacksize",
// "dirgent.clients.threads.priority").
// The owner operations (start, join, detach, cancel, kill, changePriority)
// belong to one thread at a time; the static operations are safe from any
// thread.
//
// Programs create Thread objects and derive from the class: its size and
// the order of its fields are fixed (80 bytes on LP64). The fields of the
// declared list (name, running, joined, tid, func, cancelled, arg) keep
// their places; the class's own two flags live in the padding after
// cancelled.
#ifndef ZARP_UTIL_THREAD_H_
#define ZARP_UTIL_THREAD_H_

#include <pthread.h>

#include <string>

#pragma GCC visibility push(default)

// Specialised only by the layout tests, which read the offsets of a class's
// fields.
template <typename T>
struct ZarpLayoutProbe;

class Thread {
 public:
  Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  virtual ~Thread();

  // Starts func(arg) on a new thread and returns at once. A null name keeps
  // the previous one; the last argument is accepted and ignored. Throws
  // vexa::SystemException when the thread cannot be made (the object stays
  // unstarted) and vexa::AlreadyException when the object's thread was
  // started and is neither joined nor detached.
  void start(const char* name, void* (*func)(void*), void* arg, int ignored = 0);
  // Waits for the thread once; later calls (and calls after detach) do
  // nothing, as do calls on an object never started.
  void join();
  void detach();
  // Requests cancellation while the thread runs its function.
  void cancel();
  void kill();
  // Moves the thread's real-time priority by delta when the configuration
  // allows priorities; never throws.
  void changePriority(int delta);

  // Called on the ending thread when it ends without returning from its
  // function (cancelled, or through pthread_exit). The base does nothing.
  virtual void unexpectedTermination();

  const std::string& name() const { return m_name; }
  bool running() const { return __atomic_load_n(&m_running, __ATOMIC_ACQUIRE); }
  bool joined() const { return m_joined; }
  bool cancelled() const { return m_cancelled; }
  pthread_t tid() const { return __atomic_load_n(&m_tid, __ATOMIC_ACQUIRE); }

  // The Thread object of the calling thread while it runs its function
  // (started by Thread::start); null on any other thread.
  static Thread* getSelf();
  // true when the whole time elapsed, false when a signal cut it short.
  static bool sleep(long seconds, long nanoseconds);
  // The sum (milliseconds x 1000 + microseconds) x 1000 + nanoseconds is not
  // carried into seconds: at 1,000,000,000 or more the sleep throws.
  static bool sleep(long seconds, int milliseconds, int microseconds, int nanoseconds);
  static void yield();
  static void enableKill();
  static void disableKill();
  // No effect on this platform.
  static void SetMonoProcessor(bool);

  static void DetermineThreadSupport();
  // true raises the active count by one; false sets it to 0.
  static void SetThreadsActive(bool active);
  // Multithreaded mode: guards lock for real.
  static bool ThreadsActive() { return ActiveCount() >= 1; }
  static bool ThreadsSupported() {
    if (!__atomic_load_n(&m_threadSupportKnown, __ATOMIC_ACQUIRE)) DetermineThreadSupport();
    return __atomic_load_n(&m_threadsSupported, __ATOMIC_RELAXED);
  }
  // m_threadsActive, read atomically.
  static int ActiveCount() { return __atomic_load_n(&m_threadsActive, __ATOMIC_RELAXED); }

  // DetermineThreadSupport has run.
  static bool m_threadSupportKnown;
  // The POSIX thread library is present in the process.
  static bool m_threadsSupported;
  // Live Thread objects, or the value SetThreadsActive gave it.
  static int m_threadsActive;

 protected:
  // Every live Thread object counts once (its constructor and destructor).
  static void AddActiveThread();
  static void RemoveActiveThread();

 private:
  friend void* ThreadStart(void* object);
  friend void ThreadCancelCleanup(void* object);
  friend struct ::ZarpLayoutProbe<Thread>;

  std::string m_name;
  // Written by the new thread, read by the owner (atomically).
  bool m_running;
  bool m_joined;
  // Stored by the creator after pthread_create.
  pthread_t m_tid;
  void* (*m_func)(void*);
  bool m_cancelled;
  // Set by detach.
  bool m_detached;
  // Set by the thread (atomically) when its function has ended, if the
  // object still exists then.
  bool m_finished;
  void* m_arg;
};

// The entry routine handed to pthread_create, and the destructor of the
// thread-specific key that finishes a thread ending inside its function.
// Both take the thread's block, not its object.
void* ThreadStart(void* object);
void ThreadCancelCleanup(void* object);

#pragma GCC visibility pop

#endif  // ZARP_UTIL_THREAD_H_
