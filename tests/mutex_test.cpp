/*
 * Drives the mutexes and guards from several threads and checks ownership counts, wait results,
 * cancellation state and waiter limits. Guards lock only while the process-wide thread count is
 * above zero, so most tests first raise it through a scoped helper that puts it back. Atomic flags
 * order the threads: a test spins until another thread really holds the lock before it probes.
 * Several mistakes would show up as a hang rather than a failed expectation.
 */
#include "mutex.h"

#include <pthread.h>
#include <time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <chrono>
#include <thread>

#include "error_util.h"
#include "log_capture.h"
#include "thread.h"

namespace {

using vexa::Lock;
using vexa::Mutex;

// Tests that switch the process into multithreaded mode restore the count.
class ThreadsActive {
 public:
  ThreadsActive() : m_saved(Thread::m_threadsActive) { Thread::SetThreadsActive(true); }
  // Writes the field directly, because SetThreadsActive(false) sets the count to zero instead of
  // undoing one increment.
  ~ThreadsActive() { Thread::m_threadsActive = m_saved; }

 private:
  int m_saved;
};

TEST(MutexModeTest, GuardsDoNothingInSingleThreadedMode) {
  // Holds only if every earlier test in the process has put the count back.
  ASSERT_EQ(Thread::m_threadsActive, 0);
  Mutex m;
  std::atomic<bool> held(false), release(false);
  std::thread other([&] {
    m.lock();  // a raw lock, not a guard
    held = true;
    while (!release) std::this_thread::yield();
    m.unLock();
  });
  while (!held) std::this_thread::yield();
  {
    // The other thread lets go of m only after this block, so a guard that really locked would
    // deadlock here.
    Lock guard(m);  // returns at once
    EXPECT_FALSE(guard.locked());
    EXPECT_TRUE(guard.tryLock());
    EXPECT_FALSE(guard.locked());
  }
  release = true;
  other.join();
}

TEST(MutexModeTest, SetThreadsActiveCountsAndResets) {
  int saved = Thread::m_threadsActive;
  Thread::SetThreadsActive(true);
  Thread::SetThreadsActive(true);
  EXPECT_EQ(Thread::m_threadsActive, saved + 2);
  Thread::SetThreadsActive(false);
  EXPECT_EQ(Thread::m_threadsActive, 0);
  Thread::m_threadsActive = saved;
}

TEST(MutexTest, RecursiveWaitReleasesEveryLevel) {
  ThreadsActive mode;
  LogCapture capture;
  Mutex m;
  std::atomic<bool> waiting(false);
  m.lock();
  m.lock();
  m.lock();
  std::thread signaller([&] {
    while (!waiting) std::this_thread::yield();
    Lock guard(m);  // must get in although the waiter holds three levels
    m.signalAll();
  });
  // Set while m is still held three deep, so the signaller cannot signal before the wait has
  // released every level, and no wake-up is lost.
  waiting = true;
  EXPECT_TRUE(m.wait(nullptr));
  EXPECT_EQ(m.count(), 3);
  EXPECT_TRUE(pthread_equal(m.owner(), pthread_self()));
  m.unLock();
  m.unLock();
  m.unLock();
  signaller.join();
  EXPECT_EQ(m.count(), 0);
  auto lines = capture.grep("Mutex::wait clled with lock held recursively: count = 3");
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(capture.grep("WARN  mutex ").size(), 1u);
}

TEST(MutexTest, PastDeadlineTimesOutWithLockHeld) {
  ThreadsActive mode;
  Mutex m;
  Lock guard(m);
  // The deadline is absolute: one second after the epoch, long past.
  timespec past = {1, 0};
  EXPECT_FALSE(m.wait(&past));
  EXPECT_EQ(m.count(), 1);
  // A relative wait never ends before its interval has passed on the clock
  // that its deadline is measured by.
  timespec start, end;
  clock_gettime(CLOCK_REALTIME, &start);
  // The nanoseconds usually carry: a start at 5,000,000 ns plus 999,000,000 gives 1,004,000,000,
  // which is one more second and 4,000,000 ns.
  EXPECT_FALSE(guard.wait(0, 999 * 1000 * 1000));
  clock_gettime(CLOCK_REALTIME, &end);
  long long elapsedNs = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  EXPECT_GE(elapsedNs, 999 * 1000 * 1000LL);
}

TEST(MutexTest, HugeWaitSaturatesInsteadOfEndingAtOnce) {
  ThreadsActive mode;
  Mutex m;
  Lock guard(m);
  // The signaller gets in only while the waiter really waits.
  std::thread signaller([&] {
    Lock inner(m);
    m.signalAll();
  });
  // Adding LONG_MAX seconds to the current time would overflow, and a wrapped deadline would lie
  // in the past and return false.
  EXPECT_TRUE(guard.wait(LONG_MAX, 999999999L));
  // Had the wait ended early, the signaller would still be blocked on m, and joining it with the
  // lock held would hang.
  guard.unLock();
  signaller.join();
}

TEST(MutexTest, PollingGuardWaitsUntilFree) {
  ThreadsActive mode;
  Mutex m;
  std::atomic<bool> held(false);
  std::thread holder([&] {
    Lock guard(m);
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  while (!held) std::this_thread::yield();
  {
    Lock polled(m, 0, 0);
    EXPECT_TRUE(polled.locked());
  }
  holder.join();
}

TEST(MutexTest, FailedTryLockRestoresCancelState) {
  ThreadsActive mode;
  Mutex busy;
  std::atomic<bool> held(false), release(false);
  std::thread holder([&] {
    Lock guard(busy);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  // A guard that holds nothing yet: made while the mode is briefly off.
  int saved = Thread::m_threadsActive;
  // With the count at zero the constructor returns without locking, although the holder has the
  // mutex.
  Thread::m_threadsActive = 0;
  Lock probe(busy);
  Thread::m_threadsActive = saved;
  for (int state : {PTHREAD_CANCEL_ENABLE, PTHREAD_CANCEL_DISABLE}) {
    pthread_setcancelstate(state, nullptr);
    EXPECT_FALSE(probe.tryLock());
    int after = -1;
    // Reading the state means setting one, so this also leaves the thread cancellable for the next
    // round.
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &after);
    EXPECT_EQ(after, state);
  }
  release = true;
  holder.join();
  EXPECT_TRUE(probe.tryLock());
  EXPECT_TRUE(probe.locked());
}

TEST(MutexTest, GuardHoldsAtMostOneLevel) {
  ThreadsActive mode;
  Mutex m;
  {
    Lock guard(m);
    // If these calls added levels, the count would reach 3 and the destructor's single release
    // would leave m locked.
    guard.doLock();
    EXPECT_TRUE(guard.tryLock());
    EXPECT_EQ(m.count(), 1);
  }
  EXPECT_EQ(m.count(), 0);
  // Tried from another thread, since a leftover level would not stop its own owner from locking
  // again.
  std::thread other([&] { EXPECT_TRUE(m.tryLock()); m.unLock(); });
  other.join();
}

TEST(MutexTest, GuardDisablesCancellationWhileHeld) {
  ThreadsActive mode;
  Mutex m;
  {
    Lock guard(m);
    int inside = -1;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &inside);
    EXPECT_EQ(inside, PTHREAD_CANCEL_DISABLE);
  }
  int after = -1;
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &after);
  EXPECT_EQ(after, PTHREAD_CANCEL_ENABLE);
}

TEST(MaxWaitMutexTest, RefusesTheWaiterBeyondTheLimit) {
  ThreadsActive mode;
  vexa::MaxWaitMutex m(2);
  m.lock();
  m.lock();  // the owner is never counted
  std::thread w1([&] { Lock g(m); });
  std::thread w2([&] { Lock g(m); });
  while (m.waiters() < 2) std::this_thread::yield();
  // Starts only once both places are taken; earlier, it could have been admitted in place of w1 or
  // w2.
  std::thread third([&] {
    try {
      Lock g(m);
      ADD_FAILURE() << "third waiter was admitted";
    } catch (const vexa::TryAgainException& e) {
      EXPECT_EQ(e.rc(), 11);
      EXPECT_STREQ(e.what(), "too many clients waiting for mutex (configure more threads?)");
    }
  });
  third.join();
  // A refused polling guard leaves the thread cancellable as it was.
  std::thread polling([&] {
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    // A throwing constructor runs no destructor, so the constructor itself has to restore the
    // cancel state.
    EXPECT_THROW(Lock g(m, 0, 0), vexa::TryAgainException);
    int after = -1;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &after);
    EXPECT_EQ(after, PTHREAD_CANCEL_ENABLE);
  });
  polling.join();
  // The two refused threads have left no trace in the count.
  EXPECT_EQ(m.waiters(), 2);
  m.unLock();
  m.unLock();
  w1.join();
  w2.join();
  EXPECT_EQ(m.waiters(), 0);
}

TEST(AllocatingLockTest, AllocatesOnce) {
  Mutex* slot = nullptr;
  Mutex* first = vexa::AllocatingLock::allocateMutex(&slot);
  EXPECT_NE(first, nullptr);
  // The filled slot is returned as it is, so one delete frees everything.
  EXPECT_EQ(vexa::AllocatingLock::allocateMutex(&slot), first);
  delete slot;
}

}  // namespace
