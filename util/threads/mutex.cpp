// Recursive mutexes and the guards that lock them only in multithreaded mode.
#include "mutex.h"

#include <errno.h>
#include <syslog.h>

#include <exception>
#include <limits>

#include "error_util.h"
#include "log.h"
#include "thread.h"

namespace vexa {

namespace {

// Construction and destruction never throw: their failures go to syslog.
void ReportInitFailure(int line, int rc) {
  if (rc != 0) syslog(LOG_WARNING, "%s:%d OS system call returned: %d", __FILE__, line, rc);
}

void CheckThreadCall(int rc) {
  if (rc != 0) VEXA_THROW_OS(rc, rc);
}

void DisableCancel(int* oldState) {
  CheckThreadCall(pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, oldState));
}

}  // namespace

Mutex::Mutex() : m_count(0), m_owner(0) {
  if (Thread::ThreadsSupported()) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    ReportInitFailure(__LINE__, pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE));
    ReportInitFailure(__LINE__, pthread_mutex_init(&m_mutex, &attr));
    ReportInitFailure(__LINE__, pthread_mutexattr_destroy(&attr));
    ReportInitFailure(__LINE__, pthread_cond_init(&m_cond, nullptr));
  }
}

Mutex::~Mutex() {
  if (Thread::ThreadsSupported()) {
    ReportInitFailure(__LINE__, pthread_mutex_destroy(&m_mutex));
    ReportInitFailure(__LINE__, pthread_cond_destroy(&m_cond));
  }
}

void Mutex::lock() {
  CheckThreadCall(pthread_mutex_lock(&m_mutex));
  setHeld(count() + 1, pthread_self());
}

void Mutex::unLock() {
  const int depth = count() - 1;
  setHeld(depth, depth == 0 ? pthread_t(0) : owner());
  CheckThreadCall(pthread_mutex_unlock(&m_mutex));
}

bool Mutex::tryLock() {
  int rc = pthread_mutex_trylock(&m_mutex);
  if (rc == EBUSY) return false;
  CheckThreadCall(rc);
  setHeld(count() + 1, pthread_self());
  return true;
}

void Mutex::signalOne() {
  if (!Thread::ThreadsActive()) return;
  CheckThreadCall(pthread_cond_signal(&m_cond));
}

void Mutex::signalAll() {
  if (!Thread::ThreadsActive()) return;
  CheckThreadCall(pthread_cond_broadcast(&m_cond));
}

bool Mutex::wait(const timespec* abstime) {
  // The condition wait releases one level only: release the extra levels of
  // a recursive hold by hand and take them back afterwards.
  const int savedCount = count();
  const pthread_t savedOwner = owner();
  int extra = 0;
  if (savedCount != 1) {
    boost::shared_ptr<Logger> channel = Logger::GetThreadPrivateLogger("mutex");
    VEXA_LOG(channel, Logger::WARN,
             "Mutex::wait clled with lock held recursively: count = %d", savedCount);
    extra = savedCount - 1;
  }
  setHeld(0, 0);
  for (int i = 0; i < extra; ++i) CheckThreadCall(pthread_mutex_unlock(&m_mutex));

  bool signalled = true;
  int rc = abstime ? pthread_cond_timedwait(&m_cond, &m_mutex, abstime)
                   : pthread_cond_wait(&m_cond, &m_mutex);
  if (rc == ETIMEDOUT) {
    signalled = false;
  } else if (rc != 0) {
    setHeld(savedCount, savedOwner);
    VEXA_THROW_OS(rc, rc);
  }
  for (int i = 0; i < extra; ++i) CheckThreadCall(pthread_mutex_lock(&m_mutex));
  setHeld(savedCount, savedOwner);
  return signalled;
}

Lock::Lock(Mutex& mutex) : m_mutex(&mutex), m_oldCancelState(0), m_locked(false) {
  doLock();
}

Lock::Lock(Mutex& mutex, long seconds, long nanoseconds)
    : m_mutex(&mutex), m_oldCancelState(0), m_locked(false) {
  // nanosleep takes nanoseconds below one second only: carry the rest.
  timespec interval;
  interval.tv_sec = seconds + nanoseconds / 1000000000L;
  interval.tv_nsec = nanoseconds % 1000000000L;
  if (interval.tv_nsec < 0) interval.tv_nsec = 0;
  if (seconds == 0 && nanoseconds == 0) interval.tv_nsec = 10 * 1000 * 1000;
  if (!Thread::ThreadsActive()) return;
  DisableCancel(&m_oldCancelState);
  for (;;) {
    bool got;
    try {
      got = m_mutex->tryLock();
    } catch (...) {
      pthread_setcancelstate(m_oldCancelState, nullptr);
      throw;
    }
    if (got) {
      m_locked = true;
      return;
    }
    // A sleep cut short by a signal counts as done.
    if (nanosleep(&interval, nullptr) != 0 && errno != EINTR) {
      int err = errno;
      pthread_setcancelstate(m_oldCancelState, nullptr);
      VEXA_THROW_OS(err, -1);
    }
  }
}

Lock::~Lock() noexcept(false) {
  if (!m_locked) return;
  m_locked = false;
  try {
    m_mutex->unLock();
  } catch (...) {
    // A failed release must not throw; the failure was logged when it was
    // built.
  }
  if (m_oldCancelState != PTHREAD_CANCEL_ENABLE) return;
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  // A cancellation requested while the lock was held acts right after the
  // release, and its unwinding leaves this destructor. While another
  // exception unwinds it waits for the next cancellation point instead:
  // acting here could only end the process.
  if (std::uncaught_exceptions() == 0) pthread_testcancel();
}

void Lock::doLock() {
  // A guard holds at most one level: taking a second one here would leave
  // the mutex held after the guard is gone.
  if (m_locked || !Thread::ThreadsActive()) return;
  DisableCancel(&m_oldCancelState);
  try {
    m_mutex->lock();
  } catch (...) {
    pthread_setcancelstate(m_oldCancelState, nullptr);
    throw;
  }
  m_locked = true;
}

bool Lock::tryLock() {
  if (m_locked) return true;
  if (!Thread::ThreadsActive()) return true;
  int saved = 0;
  DisableCancel(&saved);
  bool got;
  try {
    got = m_mutex->tryLock();
  } catch (...) {
    pthread_setcancelstate(saved, nullptr);
    throw;
  }
  if (got) {
    m_oldCancelState = saved;
    m_locked = true;
    return true;
  }
  pthread_setcancelstate(saved, nullptr);
  return false;
}

void Lock::unLock() {
  if (!m_locked) return;
  m_mutex->unLock();
  m_locked = false;
  if (m_oldCancelState == PTHREAD_CANCEL_ENABLE) {
    CheckThreadCall(pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr));
    pthread_testcancel();
  }
}

bool Lock::wait(long seconds, long nanoseconds) {
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  // Normalise so the deadline never lies before now + the interval.
  long carry = nanoseconds / 1000000000L;
  long nsec = deadline.tv_nsec + nanoseconds % 1000000000L;
  if (nsec >= 1000000000L) {
    nsec -= 1000000000L;
    ++carry;
  } else if (nsec < 0) {
    nsec += 1000000000L;
    --carry;
  }
  // A sum past the range of time_t saturates: a wrapped deadline would lie
  // in the past and end a long wait at once.
  time_t sec;
  if (__builtin_add_overflow(deadline.tv_sec, seconds, &sec) ||
      __builtin_add_overflow(sec, carry, &sec)) {
    sec = seconds > 0 ? std::numeric_limits<time_t>::max() : 0;
  }
  deadline.tv_sec = sec;
  deadline.tv_nsec = nsec;
  return m_mutex->wait(&deadline);
}

MaxWaitMutex::MaxWaitMutex(int maxWaiters) : m_maxWaiters(maxWaiters), m_waiters(0) {}

MaxWaitMutex::~MaxWaitMutex() = default;

bool MaxWaitMutex::addWaiter() {
  if (!Thread::ThreadsActive() || m_maxWaiters == 0) return false;
  if (count() > 0 && pthread_equal(owner(), pthread_self())) return false;
  Lock guard(m_waitersGuard);
  if (m_waiters >= m_maxWaiters) {
    VEXA_THROW(TryAgainException, 11,
               "too many clients waiting for mutex (configure more threads?)");
  }
  __atomic_store_n(&m_waiters, m_waiters + 1, __ATOMIC_RELAXED);
  return true;
}

void MaxWaitMutex::removeWaiter() {
  if (!Thread::ThreadsActive()) return;
  Lock guard(m_waitersGuard);
  __atomic_store_n(&m_waiters, m_waiters - 1, __ATOMIC_RELAXED);
}

void MaxWaitMutex::lock() {
  if (!Thread::ThreadsActive()) return;
  bool counted = addWaiter();
  try {
    Mutex::lock();
  } catch (...) {
    if (counted) removeWaiter();
    throw;
  }
  if (counted) removeWaiter();
}

bool MaxWaitMutex::tryLock() {
  if (!Thread::ThreadsActive()) return true;
  bool counted = addWaiter();
  bool result;
  try {
    result = Mutex::tryLock();
  } catch (...) {
    if (counted) removeWaiter();
    throw;
  }
  if (counted) removeWaiter();
  return result;
}

Mutex* AllocatingLock::allocateMutex(Mutex** slot) {
  if (*slot == nullptr) *slot = new Mutex;
  return *slot;
}

}  // namespace vexa
