// Threads: the Thread class and the process-wide thread state.
#include "thread.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <climits>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "mutex.h"
#include "properties.h"

// Bound weakly: in a process without the thread library its address is null.
#pragma weak pthread_mutexattr_init

bool Thread::m_threadSupportKnown = false;
bool Thread::m_threadsSupported = false;
int Thread::m_threadsActive = 0;

namespace {

// The thread module mutex; never destroyed, so threads that end during
// static destruction can still count themselves out.
vexa::Mutex& ThreadModuleMutex() {
  static vexa::Mutex* mutex = new vexa::Mutex;
  return *mutex;
}

// Per thread started by Thread::start: its Thread object while it runs its
// function. Made once, never deleted.
pthread_key_t gSelfKey;
pthread_once_t gSelfKeyOnce = PTHREAD_ONCE_INIT;

void MakeSelfKey() { pthread_key_create(&gSelfKey, &ThreadCancelCleanup); }

pthread_key_t SelfKey() {
  pthread_once(&gSelfKeyOnce, &MakeSelfKey);
  return gSelfKey;
}

void CheckThreadCall(int rc) {
  if (rc != 0) VEXA_THROW_OS(rc, rc);
}

boost::shared_ptr<vexa::Logger> ThreadLogger() {
  return vexa::Logger::GetThreadPrivateLogger("util.thread");
}

bool UseThreadPriority() {
  return vexa::Props().getBool(vexa::PN::VEXAD_USE_THREAD_PRIORITY, false);
}

}  // namespace

// No object with a destructor lives in this frame: a cancellation unwinds
// through it, and the key's destructor (ThreadCancelCleanup) finishes the
// object on every road but the normal return. The object is published before
// the thread waits for its id, so a cancellation at any point is seen.
void* ThreadStart(void* object) {
  Thread* self = static_cast<Thread*>(object);
  pthread_setspecific(SelfKey(), self);
  ThreadLogger();  // the thread's own channel table, made before the function runs
  while (__atomic_load_n(&self->m_tid, __ATOMIC_ACQUIRE) == 0) sched_yield();
  __atomic_store_n(&self->m_running, true, __ATOMIC_RELEASE);
  void* result = self->m_func(self->m_arg);
  if (pthread_getspecific(SelfKey()) != self) return result;  // destroyed itself
  pthread_setspecific(SelfKey(), nullptr);
  __atomic_store_n(&self->m_running, false, __ATOMIC_RELEASE);
  __atomic_store_n(&self->m_finished, true, __ATOMIC_RELEASE);
  return result;
}

void ThreadCancelCleanup(void* object) {
  Thread* self = static_cast<Thread*>(object);
  self->unexpectedTermination();
  __atomic_store_n(&self->m_running, false, __ATOMIC_RELEASE);
  __atomic_store_n(&self->m_finished, true, __ATOMIC_RELEASE);
}

Thread::Thread()
    : m_running(false),
      m_joined(false),
      m_tid(0),
      m_func(nullptr),
      m_cancelled(false),
      m_detached(false),
      m_finished(false),
      m_arg(nullptr) {
  AddActiveThread();
}

Thread::~Thread() {
  // The waits below and the count's guard are cancellation points, and a
  // cancellation may not unwind out of a destructor.
  int oldState = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);
  const pthread_t id = tid();
  if (id != 0) {
    if (getSelf() == this) {
      // Destroyed by its own function: the thread must not touch the object
      // again, and nobody is left to join it.
      pthread_setspecific(SelfKey(), nullptr);
      if (!m_joined) pthread_detach(id);
    } else if (!m_joined) {
      pthread_join(id, nullptr);
    } else if (m_detached) {
      const timespec nap{0, 1000000L};
      while (!__atomic_load_n(&m_finished, __ATOMIC_ACQUIRE)) nanosleep(&nap, nullptr);
    }
  }
  RemoveActiveThread();
  pthread_setcancelstate(oldState, nullptr);
}

void Thread::start(const char* name, void* (*func)(void*), void* arg, int) {
  if (tid() != 0 && !m_joined) {
    VEXA_THROW(AlreadyException, EBUSY, "Thread already started");
  }
  m_func = func;
  m_arg = arg;
  if (name) m_name = name;

  pthread_attr_t attr;
  CheckThreadCall(pthread_attr_init(&attr));
  boost::shared_ptr<vexa::Logger> channel = ThreadLogger();
  int stackSize = vexa::Props().getInt(vexa::PN::VEXAD_STACKSIZE_CLIENT_THREADS, 0);
  if (stackSize >= 1) {
    if (pthread_attr_setstacksize(&attr, static_cast<size_t>(stackSize)) == 0) {
      VEXA_LOG(channel, vexa::Logger::DEBUG, "Set the pthread stack size to %d", stackSize);
    } else {
      VEXA_LOG(channel, vexa::Logger::DEBUG,
               "Failed to set the thread stack size, using system default");
    }
  }
  if (UseThreadPriority()) pthread_attr_setschedpolicy(&attr, SCHED_FIFO);

  __atomic_store_n(&m_tid, pthread_t(0), __ATOMIC_RELAXED);
  m_joined = false;
  m_detached = false;
  m_cancelled = false;
  __atomic_store_n(&m_finished, false, __ATOMIC_RELAXED);
  // The id goes through a local: the new thread polls m_tid and must see
  // either 0 or the complete value.
  pthread_t id;
  int rc = pthread_create(&id, &attr, &ThreadStart, this);
  pthread_attr_destroy(&attr);
  if (rc != 0) VEXA_THROW_OS(rc, rc);
  __atomic_store_n(&m_tid, id, __ATOMIC_RELEASE);
}

void Thread::join() {
  if (m_joined || tid() == 0) return;
  CheckThreadCall(pthread_join(tid(), nullptr));
  m_joined = true;
}

void Thread::detach() {
  if (m_joined || tid() == 0) return;
  CheckThreadCall(pthread_detach(tid()));
  m_joined = true;
  m_detached = true;
}

void Thread::cancel() {
  if (!running()) return;
  m_cancelled = true;
  CheckThreadCall(pthread_cancel(tid()));
}

void Thread::kill() {
  cancel();
  join();
}

void Thread::changePriority(int delta) {
  if (!UseThreadPriority()) return;
  boost::shared_ptr<vexa::Logger> channel = ThreadLogger();
  const char* word = delta > 0 ? "Increase" : "Decrease";
  const pthread_t id = tid();
  if (id == 0) return;  // never started: no thread to move
  int policy = 0;
  sched_param param{};
  int rc = pthread_getschedparam(id, &policy, &param);
  if (rc != 0) {
    VEXA_LOG(channel, vexa::Logger::DEBUG, "Can't determine previous thread priority: %d", rc);
    return;
  }
  // Saturated: a wrapped priority would move the thread the wrong way.
  if (__builtin_add_overflow(param.sched_priority, delta, &param.sched_priority)) {
    param.sched_priority = delta > 0 ? INT_MAX : INT_MIN;
  }
  rc = pthread_setschedparam(id, SCHED_FIFO, &param);
  if (rc != 0) {
    VEXA_LOG(channel, vexa::Logger::DEBUG, "%s thread priority failed: %d", word, rc);
  } else {
    VEXA_LOG(channel, vexa::Logger::DEBUG, "%s thread priority to %d", word,
             param.sched_priority);
  }
}

void Thread::unexpectedTermination() {}

void Thread::SetMonoProcessor(bool) {}

Thread* Thread::getSelf() { return static_cast<Thread*>(pthread_getspecific(SelfKey())); }

bool Thread::sleep(long seconds, long nanoseconds) {
  pthread_testcancel();
  timespec interval{seconds, nanoseconds};
  int rc = nanosleep(&interval, nullptr);
  int err = errno;
  pthread_testcancel();
  if (rc == 0) return true;
  if (err == EINTR) return false;
  VEXA_THROW_OS(err, -1);
}

bool Thread::sleep(long seconds, int milliseconds, int microseconds, int nanoseconds) {
  // In 64 bits: the sum of large parts must reach nanosleep's range check,
  // not wrap into a valid-looking value.
  long total = (static_cast<long>(milliseconds) * 1000 + microseconds) * 1000 + nanoseconds;
  return sleep(seconds, total);
}

void Thread::yield() {
  pthread_testcancel();
  if (sched_yield() != 0) {
    int err = errno;
    VEXA_THROW_OS(err, -1);
  }
}

void Thread::enableKill() {
  CheckThreadCall(pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr));
  pthread_testcancel();
}

void Thread::disableKill() {
  CheckThreadCall(pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr));
}

void Thread::DetermineThreadSupport() {
  __atomic_store_n(&m_threadsSupported, &pthread_mutexattr_init != nullptr, __ATOMIC_RELAXED);
  __atomic_store_n(&m_threadSupportKnown, true, __ATOMIC_RELEASE);
}

void Thread::SetThreadsActive(bool active) {
  vexa::Lock guard(ThreadModuleMutex());
  if (active) {
    __atomic_fetch_add(&m_threadsActive, 1, __ATOMIC_RELAXED);
  } else {
    __atomic_store_n(&m_threadsActive, 0, __ATOMIC_RELAXED);
  }
}

void Thread::AddActiveThread() {
  vexa::Lock guard(ThreadModuleMutex());
  __atomic_fetch_add(&m_threadsActive, 1, __ATOMIC_RELAXED);
}

void Thread::RemoveActiveThread() {
  vexa::Lock guard(ThreadModuleMutex());
  __atomic_fetch_sub(&m_threadsActive, 1, __ATOMIC_RELAXED);
}
