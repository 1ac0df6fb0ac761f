// A recursive mutex with a condition variable, the scope guard that locks it,
// a mutex that refuses to queue more than a set number of waiters, and a lazy
// mutex allocator.
//
// Guards do nothing until the process has threads (Thread::m_threadsActive
// above zero, see thread.h); a single-threaded caller pays no locking cost. A
// guard records whether it really took its mutex and releases exactly that,
// even when the mode changes while it exists. While a guard holds its mutex
// the calling thread cannot be cancelled.
// Thread-safe; a Lock belongs to the thread that made it.
#ifndef ZARP_UTIL_MUTEX_H_
#define ZARP_UTIL_MUTEX_H_

#include <pthread.h>
#include <time.h>

#pragma GCC visibility push(default)

namespace vexa {

class Mutex {
 public:
  Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  virtual ~Mutex();

  virtual void lock();
  virtual void unLock();
  virtual bool tryLock();

  // Waits on the condition variable with every recursion level released;
  // abstime is an absolute CLOCK_REALTIME deadline or null. Returns false
  // after a time-out. The caller must hold the mutex.
  bool wait(const timespec* abstime);
  void signalOne();
  void signalAll();

  // Recursion depth held by the owner, and the owner; for diagnostics,
  // tests and the owner check of MaxWaitMutex. Read atomically: other
  // threads change them while the mutex is taken and released.
  int count() const { return __atomic_load_n(&m_count, __ATOMIC_RELAXED); }
  pthread_t owner() const { return __atomic_load_n(&m_owner, __ATOMIC_RELAXED); }

 private:
  // Stores the depth and the owner; only the holder calls it.
  void setHeld(int depth, pthread_t holder) {
    __atomic_store_n(&m_count, depth, __ATOMIC_RELAXED);
    __atomic_store_n(&m_owner, holder, __ATOMIC_RELAXED);
  }

  pthread_mutex_t m_mutex;
  pthread_cond_t m_cond;
  // Written by the holder (atomically, see count()).
  int m_count;
  pthread_t m_owner;
};

class Lock {
 public:
  // Takes the lock at once (when the process is multithreaded).
  explicit Lock(Mutex& mutex);
  // Takes the lock by polling tryLock, sleeping the interval between
  // attempts (10 ms when both are 0). There is no overall time-out.
  Lock(Mutex& mutex, long seconds, long nanoseconds);
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  // A cancellation requested while the guard held its mutex acts as the
  // guard releases it, so it may unwind out of this destructor (never while
  // another exception unwinds).
  ~Lock() noexcept(false);

  void doLock();
  void unLock();
  bool tryLock();
  // Waits at most seconds + nanoseconds from now; false after a time-out.
  bool wait(long seconds, long nanoseconds);

  bool locked() const { return m_locked; }

 private:
  Mutex* m_mutex;
  int m_oldCancelState;
  bool m_locked;
};

class MaxWaitMutex : public Mutex {
 public:
  // maxWaiters 0 means no limit.
  explicit MaxWaitMutex(int maxWaiters);
  ~MaxWaitMutex() override;

  // Throw vexa::TryAgainException rc 11 when maxWaiters threads already wait.
  void lock() override;
  bool tryLock() override;
  bool addWaiter();

  // Threads now waiting; read atomically, without waitersGuard.
  int waiters() const { return __atomic_load_n(&m_waiters, __ATOMIC_RELAXED); }

 private:
  void removeWaiter();

  int m_maxWaiters;
  Mutex m_waitersGuard;
  // Changed under m_waitersGuard, with atomic stores.
  int m_waiters;
};

class AllocatingLock {
 public:
  // Returns *slot, first storing a new Mutex there when it is null. Takes no
  // lock: the first call for a slot must not race with another.
  static Mutex* allocateMutex(Mutex** slot);
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_MUTEX_H_
