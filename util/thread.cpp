// Process-wide thread state. The rest of Thread lives here too as it grows.
#include "thread.h"

#include <pthread.h>

#include "mutex.h"

// Bound weakly: in a process without the thread library its address is null.
#pragma weak pthread_mutexattr_init

std::atomic<bool> Thread::m_threadSupportKnown(false);
std::atomic<bool> Thread::m_threadsSupported(false);
std::atomic<int> Thread::m_threadsActive(0);

namespace {

// The thread module mutex; never destroyed, so threads that end during
// static destruction can still count themselves out.
vexa::Mutex& ThreadModuleMutex() {
  static vexa::Mutex* mutex = new vexa::Mutex;
  return *mutex;
}

}  // namespace

void Thread::DetermineThreadSupport() {
  m_threadsSupported.store(&pthread_mutexattr_init != nullptr, std::memory_order_relaxed);
  m_threadSupportKnown.store(true, std::memory_order_release);
}

void Thread::SetThreadsActive(bool active) {
  vexa::Lock guard(ThreadModuleMutex());
  if (active) {
    m_threadsActive.fetch_add(1, std::memory_order_relaxed);
  } else {
    m_threadsActive.store(0, std::memory_order_relaxed);
  }
}

void Thread::AddActiveThread() {
  vexa::Lock guard(ThreadModuleMutex());
  m_threadsActive.fetch_add(1, std::memory_order_relaxed);
}

void Thread::RemoveActiveThread() {
  vexa::Lock guard(ThreadModuleMutex());
  m_threadsActive.fetch_sub(1, std::memory_order_relaxed);
}
