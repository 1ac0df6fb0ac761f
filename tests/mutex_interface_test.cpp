// Compile-time checks: the mutexes and guards have the operations, types and
// sizes that programs built against the library expect. Programs create
// these objects, so their sizes follow the declared fields.
#include <pthread.h>
#include <time.h>

#include <type_traits>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "mutex.h"

using vexa::AllocatingLock;
using vexa::Lock;
using vexa::MaxWaitMutex;
using vexa::Mutex;

static_assert(std::is_polymorphic_v<Mutex>);
static_assert(!std::is_copy_constructible_v<Mutex>);
ZARP_CONSTRUCTS(Mutex);
ZARP_DECLARED(&Mutex::lock, void (Mutex::*)());
ZARP_DECLARED(&Mutex::unLock, void (Mutex::*)());
ZARP_DECLARED(&Mutex::tryLock, bool (Mutex::*)());
ZARP_DECLARED(&Mutex::wait, bool (Mutex::*)(const timespec*));
ZARP_DECLARED(&Mutex::signalOne, void (Mutex::*)());
ZARP_DECLARED(&Mutex::signalAll, void (Mutex::*)());
// Virtual table pointer 8, mutex 40, condition variable 48, int count (and
// padding) 8, owner 8.
ZARP_LAYOUT(Mutex, 112);

ZARP_CONSTRUCTS(Lock, Mutex);
ZARP_CONSTRUCTS(Lock, Mutex, long, long);
static_assert(!std::is_polymorphic_v<Lock>);
ZARP_DECLARED(&Lock::doLock, void (Lock::*)());
ZARP_DECLARED(&Lock::unLock, void (Lock::*)());
ZARP_DECLARED(&Lock::tryLock, bool (Lock::*)());
ZARP_DECLARED(&Lock::wait, bool (Lock::*)(long, long));
// Mutex*, int oldCancelState, bool locked.
ZARP_LAYOUT(Lock, 16);

static_assert(std::is_base_of_v<Mutex, MaxWaitMutex>);
ZARP_CONSTRUCTS(MaxWaitMutex, int);
ZARP_DECLARED(&MaxWaitMutex::lock, void (MaxWaitMutex::*)());
ZARP_DECLARED(&MaxWaitMutex::tryLock, bool (MaxWaitMutex::*)());
ZARP_DECLARED(&MaxWaitMutex::addWaiter, bool (MaxWaitMutex::*)());
// The Mutex part 112, int maxWaiters 8, Mutex waitersGuard 112, int waiters 8.
ZARP_LAYOUT(MaxWaitMutex, 240);

ZARP_DECLARED(&AllocatingLock::allocateMutex, Mutex* (*)(Mutex**));
