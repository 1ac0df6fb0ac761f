// Threads: the Thread class and the process-wide thread state.
#include "thread.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <climits>
#include <unordered_map>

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

void CheckThreadCall(int rc) {
  if (rc != 0) VEXA_THROW_OS(rc, rc);
}

boost::shared_ptr<vexa::Logger> ThreadLogger() {
  return vexa::Logger::GetThreadPrivateLogger("util.thread");
}

bool UseThreadPriority() {
  return vexa::Props().getBool(vexa::PN::VEXAD_USE_THREAD_PRIORITY, false);
}

// What a started thread uses, kept apart from its Thread object so that the
// object may go away while the thread runs: the object and the thread hold
// one reference each, and whichever lets go last frees it. The thread
// touches the object only under the block's mutex and only while the object
// is attached. Plain POSIX locks: they must hold also when the library's
// guards are switched off.
struct ThreadBlock {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  // Signalled when the thread leaves unexpectedTermination().
  pthread_cond_t idle = PTHREAD_COND_INITIALIZER;
  int refs = 2;
  // The Thread object; null once it is destroyed or started anew. Read
  // without the mutex by getSelf, on the thread itself.
  Thread* object = nullptr;
  // Set while the thread runs object->unexpectedTermination().
  bool inCallback = false;
  pthread_t callbackThread = 0;
  pthread_t tid = 0;  // set (atomically) by the creator after pthread_create
  void* (*func)(void*) = nullptr;
  void* arg = nullptr;
};

// Per thread started by Thread::start: its block, until its function
// returns. Made once, never deleted.
pthread_key_t gSelfKey;
pthread_once_t gSelfKeyOnce = PTHREAD_ONCE_INIT;

void MakeSelfKey() { pthread_key_create(&gSelfKey, &ThreadCancelCleanup); }

pthread_key_t SelfKey() {
  pthread_once(&gSelfKeyOnce, &MakeSelfKey);
  return gSelfKey;
}

// Each started Thread object's current block. Never destroyed: Thread
// objects are destroyed at exit too. A leaf lock.
pthread_mutex_t gBlocksMutex = PTHREAD_MUTEX_INITIALIZER;
std::unordered_map<const Thread*, ThreadBlock*>& Blocks() {
  static auto* blocks = new std::unordered_map<const Thread*, ThreadBlock*>;
  return *blocks;
}

// Makes block the object's current one and returns the previous (or null).
ThreadBlock* ExchangeBlock(const Thread* object, ThreadBlock* block) {
  pthread_mutex_lock(&gBlocksMutex);
  ThreadBlock* previous = nullptr;
  auto it = Blocks().find(object);
  if (it != Blocks().end()) {
    previous = it->second;
    if (block) {
      it->second = block;
    } else {
      Blocks().erase(it);
    }
  } else if (block) {
    Blocks().emplace(object, block);
  }
  pthread_mutex_unlock(&gBlocksMutex);
  return previous;
}

void ReleaseBlock(ThreadBlock* block) {
  pthread_mutex_lock(&block->mutex);
  const bool last = --block->refs == 0;
  pthread_mutex_unlock(&block->mutex);
  if (!last) return;
  pthread_mutex_destroy(&block->mutex);
  pthread_cond_destroy(&block->idle);
  delete block;
}

// The object lets go of its block: from now on the thread leaves the object
// alone. Waits only while another thread runs the object's
// unexpectedTermination().
void DetachObject(ThreadBlock* block) {
  int oldState = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);  // the wait may not be cut
  pthread_mutex_lock(&block->mutex);
  while (block->inCallback && !pthread_equal(block->callbackThread, pthread_self())) {
    pthread_cond_wait(&block->idle, &block->mutex);
  }
  __atomic_store_n(&block->object, static_cast<Thread*>(nullptr), __ATOMIC_RELEASE);
  pthread_mutex_unlock(&block->mutex);
  ReleaseBlock(block);
  pthread_setcancelstate(oldState, nullptr);
}

}  // namespace

// No object with a destructor lives in this frame: a cancellation unwinds
// through it, and the key's destructor (ThreadCancelCleanup) finishes the
// thread on every road but the normal return. The block is published before
// the thread waits for its id, so a cancellation at any point is seen.
void* ThreadStart(void* argument) {
  ThreadBlock* block = static_cast<ThreadBlock*>(argument);
  pthread_setspecific(SelfKey(), block);
  ThreadLogger();  // the thread's own channel table, made before the function runs
  while (__atomic_load_n(&block->tid, __ATOMIC_ACQUIRE) == 0) sched_yield();
  pthread_mutex_lock(&block->mutex);
  if (block->object) __atomic_store_n(&block->object->m_running, true, __ATOMIC_RELEASE);
  pthread_mutex_unlock(&block->mutex);
  void* result = block->func(block->arg);
  pthread_setspecific(SelfKey(), nullptr);
  pthread_mutex_lock(&block->mutex);
  if (Thread* self = block->object) {
    __atomic_store_n(&self->m_running, false, __ATOMIC_RELEASE);
    __atomic_store_n(&self->m_finished, true, __ATOMIC_RELEASE);
  }
  pthread_mutex_unlock(&block->mutex);
  ReleaseBlock(block);
  return result;
}

void ThreadCancelCleanup(void* argument) {
  ThreadBlock* block = static_cast<ThreadBlock*>(argument);
  pthread_mutex_lock(&block->mutex);
  if (Thread* object = block->object) {
    // Called without the block's mutex, which the override may need (it
    // may even destroy the object); the object's destructor waits meanwhile.
    block->inCallback = true;
    block->callbackThread = pthread_self();
    pthread_mutex_unlock(&block->mutex);
    object->unexpectedTermination();
    pthread_mutex_lock(&block->mutex);
    block->inCallback = false;
    pthread_cond_broadcast(&block->idle);
    if (Thread* self = block->object) {
      __atomic_store_n(&self->m_running, false, __ATOMIC_RELEASE);
      __atomic_store_n(&self->m_finished, true, __ATOMIC_RELEASE);
    }
  }
  pthread_mutex_unlock(&block->mutex);
  ReleaseBlock(block);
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
  // The count's guard is a cancellation point, and a cancellation may not
  // unwind out of a destructor.
  int oldState = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);
  const pthread_t id = tid();
  if (ThreadBlock* block = ExchangeBlock(this, nullptr)) {
    DetachObject(block);
    // Nobody is left to join it: its resources go when it ends.
    if (id != 0 && !m_joined) pthread_detach(id);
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

  ThreadBlock* block;
  try {
    block = new ThreadBlock;
  } catch (...) {
    pthread_attr_destroy(&attr);
    throw;
  }
  block->object = this;
  block->func = func;
  block->arg = arg;
  // A thread of an earlier start (joined, or detached and maybe still
  // running) no longer touches this object.
  if (ThreadBlock* previous = ExchangeBlock(this, block)) DetachObject(previous);

  __atomic_store_n(&m_tid, pthread_t(0), __ATOMIC_RELAXED);
  __atomic_store_n(&m_running, false, __ATOMIC_RELAXED);
  m_joined = false;
  m_detached = false;
  m_cancelled = false;
  __atomic_store_n(&m_finished, false, __ATOMIC_RELAXED);
  // The id goes through a local: the new thread polls the block's copy and
  // must see either 0 or the complete value.
  pthread_t id;
  int rc = pthread_create(&id, &attr, &ThreadStart, block);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    ExchangeBlock(this, nullptr);
    delete block;  // no thread shares it
    VEXA_THROW_OS(rc, rc);
  }
  __atomic_store_n(&m_tid, id, __ATOMIC_RELEASE);
  __atomic_store_n(&block->tid, id, __ATOMIC_RELEASE);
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

Thread* Thread::getSelf() {
  ThreadBlock* block = static_cast<ThreadBlock*>(pthread_getspecific(SelfKey()));
  return block ? __atomic_load_n(&block->object, __ATOMIC_ACQUIRE) : nullptr;
}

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
