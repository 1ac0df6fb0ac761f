// Compile-time checks: Thread has the operations, types and layout that
// programs built against the library expect. Programs create Thread objects
// and derive from the class, so its size and field offsets are fixed by the
// declared field list.
#include <pthread.h>
#include <stddef.h>

#include <string>
#include <type_traits>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "thread.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsetof of a polymorphic class

// Members, class-level operations and the process-wide state (the last of
// the thread module's), each with its declared type.
#define THREAD_DECLARATIONS(X)                                                       \
  X(&Thread::start, void (Thread::*)(const char*, void* (*)(void*), void*, int))     \
  X(&Thread::join, void (Thread::*)())                                               \
  X(&Thread::detach, void (Thread::*)())                                             \
  X(&Thread::cancel, void (Thread::*)())                                             \
  X(&Thread::kill, void (Thread::*)())                                               \
  X(&Thread::changePriority, void (Thread::*)(int))                                  \
  X(&Thread::unexpectedTermination, void (Thread::*)())                              \
  X(&Thread::getSelf, Thread* (*)())                                                 \
  X(&Thread::yield, void (*)())                                                      \
  X(&Thread::enableKill, void (*)())                                                 \
  X(&Thread::disableKill, void (*)())                                                \
  X(&Thread::SetMonoProcessor, void (*)(bool))                                       \
  X(&Thread::DetermineThreadSupport, void (*)())                                     \
  X(&Thread::SetThreadsActive, void (*)(bool))                                       \
  X(Thread::m_threadSupportKnown, bool)                                              \
  X(Thread::m_threadsSupported, bool)                                                \
  X(Thread::m_threadsActive, int)                                                    \
  X(&ThreadStart, void* (*)(void*))                                                  \
  X(&ThreadCancelCleanup, void (*)(void*))
#define CHECK_DECLARED(entity, ...) ZARP_DECLARED(entity, __VA_ARGS__);
THREAD_DECLARATIONS(CHECK_DECLARED)

ZARP_OVERLOAD(&Thread::sleep, bool (*)(long, long));
ZARP_OVERLOAD(&Thread::sleep, bool (*)(long, int, int, int));
ZARP_CONSTRUCTS(Thread);
static_assert(std::has_virtual_destructor_v<Thread>);

// The declared fields in order, after the virtual table pointer.
struct ThreadFields {
  virtual ~ThreadFields();
  std::string name;
  bool running;
  bool joined;
  pthread_t tid;
  void* (*func)(void*);
  bool cancelled;
  void* arg;
};

// Each field of Thread: its name in the class, in the list, and its type.
#define THREAD_FIELDS(X)                   \
  X(m_name, name, std::string)             \
  X(m_running, running, bool)              \
  X(m_joined, joined, bool)                \
  X(m_tid, tid, pthread_t)                 \
  X(m_func, func, void* (*)(void*))        \
  X(m_cancelled, cancelled, bool)          \
  X(m_arg, arg, void*)

template <>
struct ZarpLayoutProbe<Thread> {
#define CHECK_FIELD(member, field, type)                              \
  ZARP_OFFSET(Thread, member, offsetof(ThreadFields, field));          \
  static_assert(std::is_same_v<decltype(Thread::member), type>, #member);
  THREAD_FIELDS(CHECK_FIELD)
#undef CHECK_FIELD
};

ZARP_LAYOUT(Thread, sizeof(ThreadFields));
ZARP_LAYOUT(Thread, 80);  // LP64
