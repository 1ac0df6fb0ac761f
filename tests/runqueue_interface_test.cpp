// Compile-time checks: run queues, time queues, work items and the registry
// have the operations, types and layouts that programs built against the
// library expect. Programs derive work items and create (and derive from)
// queues, so the queue and event layouts follow their declared field lists.
#include <stddef.h>
#include <time.h>

#include <list>
#include <map>
#include <string>
#include <type_traits>

#include <boost/shared_ptr.hpp>

#include "error_util.h"
#include "interface_check.h"
#include "interface_ctor_check.h"
#include "mutex.h"
#include "runqueue.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsetof of a polymorphic class

using vexa::QueueAble;
using vexa::QueueInterrupted;
using vexa::RunQueue;
using vexa::TimedEvent;
using vexa::TimeQueue;
// The rows below spell parameter types through this alias, so post and doDeDup are expected to
// take the shared pointer by value.
typedef boost::shared_ptr<QueueAble> Item;

// ---- Work items

#define ITEM_DECLARATIONS(X)                                              \
  X(&Runnable::run, void (Runnable::*)())                                 \
  X(&QueueAble::dedupMe, bool (QueueAble::*)())                           \
  X(&QueueAble::getID, const std::string& (QueueAble::*)() const)         \
  X(&QueueAble::getTimeout, long (QueueAble::*)())                        \
  X(&QueueAble::setTimeout, void (QueueAble::*)(long))                    \
  X(&QueueAble::periodic, bool (QueueAble::*)())                          \
  X(&QueueAble::updateTimeout, void (QueueAble::*)())                     \
  X(&QueueAble::keepQueuedItem, bool (QueueAble::*)(long))                \
  /* TimedEvent's own operations, and the two it inherits */              \
  X(&TimedEvent::run, void (TimedEvent::*)())                             \
  X(&TimedEvent::dedupMe, bool (TimedEvent::*)())                         \
  X(&TimedEvent::getID, const std::string& (TimedEvent::*)() const)       \
  X(&TimedEvent::getTimeout, long (TimedEvent::*)())                      \
  X(&TimedEvent::periodic, bool (TimedEvent::*)())                        \
  X(&TimedEvent::updateTimeout, void (TimedEvent::*)())                   \
  X(&TimedEvent::setTimeout, void (QueueAble::*)(long))                   \
  X(&TimedEvent::keepQueuedItem, bool (QueueAble::*)(long))               \
  X(&QueueInterrupted::what, const char* (QueueInterrupted::*)() const noexcept)

// ---- Queues and the registry

#define QUEUE_DECLARATIONS(X)                                                        \
  X(&RunQueue::post, void (RunQueue::*)(Item))                                       \
  X(&RunQueue::doDeDup, bool (RunQueue::*)(Item))                                    \
  X(&RunQueue::interrupt, void (RunQueue::*)())                                      \
  X(&RunQueue::pop_back, void (RunQueue::*)())                                       \
  X(&RunQueue::isEmpty, bool (RunQueue::*)())                                        \
  X(&RunQueue::shutdown, void (RunQueue::*)(Thread&))                                \
  X(&RunQueue::getRunQueue, RunQueue* (*)(const std::string&, bool, unsigned int))   \
  X(&RunQueue::delRunQueue, void (*)(const std::string&, Thread&))                   \
  X(&RunQueue::getTimeQueue, TimeQueue* (*)(const std::string&, bool, unsigned int)) \
  X(&RunQueue::postEvent,                                                            \
    bool (*)(const char*, long, void (&)(void*), void*, bool, bool))                 \
  X(RunQueue::gQueues,                                                               \
    vexa::Wrapper::Check<vexa::Map<std::string, RunQueue*>, vexa::Wrapper::Locked>)  \
  X(&TimeQueue::post, void (TimeQueue::*)(Item))                                     \
  X(&TimeQueue::getTimeQueue, TimeQueue* (*)(const std::string&, bool, unsigned int)) \
  X(&TimeQueue::postEvent, bool (*)(const char*, long, void (&)(void*), void*, bool, bool))

// The preprocessor splits at commas inside angle brackets. The gQueues row therefore arrives as
// four arguments, and its type is whole again only because the ellipsis collects the last three
// and puts their commas back.
#define CHECK_DECLARED(entity, ...) ZARP_DECLARED(entity, __VA_ARGS__);
ITEM_DECLARATIONS(CHECK_DECLARED)
QUEUE_DECLARATIONS(CHECK_DECLARED)

ZARP_OVERLOAD(&RunQueue::runQueue, void (RunQueue::*)(int));
// The address of an overloaded function has no type until a target type picks one overload. That
// is why runQueue stays out of the tables above and gets one line per signature.
ZARP_OVERLOAD(&RunQueue::runQueue, void (RunQueue::*)());
ZARP_OVERLOAD(&TimeQueue::runQueue, void (TimeQueue::*)(int));   // its own
// A runQueue declared in TimeQueue hides the base's overloads unless a using declaration brings
// them in. A member brought in that way keeps RunQueue in its pointer type, which is what this
// line expects.
ZARP_OVERLOAD(&TimeQueue::runQueue, void (RunQueue::*)());       // inherited

// The class tree, and a virtual destructor at every level.
static_assert(std::is_abstract_v<Runnable> && std::has_virtual_destructor_v<Runnable>);
// TimedEvent must be concrete, so it has to implement run, the operation that programs otherwise
// supply in their own items.
static_assert(std::is_base_of_v<Runnable, QueueAble> && !std::is_abstract_v<TimedEvent>);
static_assert(std::is_base_of_v<QueueAble, TimedEvent>);
static_assert(std::is_base_of_v<RunQueue, TimeQueue> && std::has_virtual_destructor_v<RunQueue>);
static_assert(std::is_base_of_v<VEXAException, QueueInterrupted>);
// A handler for vexa::Base_Exception must not catch an interruption. A worker that handles library
// failures that way still sees QueueInterrupted leave its loop.
static_assert(!std::is_base_of_v<vexa::Base_Exception, QueueInterrupted>);
ZARP_CONSTRUCTS(QueueInterrupted);
ZARP_EXPORTED_CLASS(QueueInterrupted);
ZARP_CONSTRUCTS(RunQueue, std::string, unsigned int, bool);
ZARP_CONSTRUCTS(RunQueue, std::string, unsigned int);  // quiet false unless given
ZARP_CONSTRUCTS(TimeQueue, std::string, unsigned int);

// The registry's type: Check<Map<...>, Locked> over Map over Container over
// the std::map and the empty base.
typedef std::map<std::string, RunQueue*> RegistryMap;
typedef vexa::Container<RegistryMap> RegistryContainer;
typedef vexa::Map<std::string, RunQueue*> Registry;
static_assert(std::is_base_of_v<Registry, vexa::RunQueueRegistry>);
static_assert(std::is_base_of_v<RegistryContainer, Registry>);
static_assert(std::is_base_of_v<RegistryMap, RegistryContainer>);
static_assert(std::is_base_of_v<vexa::Wrapper::Base, RegistryContainer>);
ZARP_LAYOUT(vexa::Wrapper::Base, sizeof(void*));  // no field, only the table pointer
static_assert(std::has_virtual_destructor_v<vexa::Wrapper::Base> &&
              std::has_virtual_destructor_v<RegistryContainer> &&
              std::has_virtual_destructor_v<Registry> &&
              std::has_virtual_destructor_v<vexa::RunQueueRegistry>);
// The wrapped map after the base's table pointer, then the Locked policy's
// mutex.
ZARP_LAYOUT(vexa::RunQueueRegistry, sizeof(void*) + sizeof(RegistryMap) + sizeof(vexa::Mutex));

// ---- Layouts

// RunQueue's declared fields in order, after the virtual table pointer.
struct RunQueueFields {
  // The twin is only measured with offsetof and sizeof, so this destructor needs no body. Being
  // virtual, it gives the twin a table pointer ahead of the name, as in the real class.
  virtual ~RunQueueFields();
  std::string name;
  std::list<Item> items;
  vexa::Mutex mutex;
  // Order matters here because of padding. On LP64, if the mutex ends on an 8-byte boundary, the
  // two flags take bytes 0 and 1 after it, maxSize bytes 4 to 7, the next three flags bytes 8 to
  // 10, and worker starts at 16. Moving a flag could keep the total size and still shift a member,
  // so each offset is checked as well.
  bool interrupted;
  bool shuttingDown;
  unsigned int maxSize;
  bool quiet;
  bool halfFull;
  bool overflowed;
  Thread* worker;
};

// Each row gives the real member, its twin in RunQueueFields and the exact type. A field added to
// the class needs a row here and a matching line in the twin.
#define RUNQUEUE_FIELDS(X)                 \
  X(m_name, name, std::string)             \
  X(m_items, items, std::list<Item>)       \
  X(m_mutex, mutex, vexa::Mutex)           \
  X(m_interrupted, interrupted, bool)      \
  X(m_shuttingDown, shuttingDown, bool)    \
  X(m_maxSize, maxSize, unsigned int)      \
  X(m_quiet, quiet, bool)                  \
  X(m_halfFull, halfFull, bool)            \
  X(m_overflowed, overflowed, bool)        \
  X(m_worker, worker, Thread*)

// TimedEvent's declared fields in order, after the virtual table pointer.
struct TimedEventFields {
  virtual ~TimedEventFields();
  std::string name;
  long interval;
  void (*fn)(void*);
  void* arg;
  bool dedup;
  bool periodic;
  // On LP64 the total of 80 checked below is made up of the table pointer 8, name 32, interval, fn
  // and arg 8 each, the two flags 8 with their padding, and due 8.
  time_t due;
};

#define TIMEDEVENT_FIELDS(X)          \
  X(m_name, name, std::string)        \
  X(m_interval, interval, long)       \
  X(m_fn, fn, void (*)(void*))        \
  X(m_arg, arg, void*)                \
  X(m_dedup, dedup, bool)             \
  X(m_periodic, periodic, bool)       \
  X(m_due, due, time_t)

// The offset alone would miss a change between types of equal size, such as long to unsigned long,
// so the declared type is compared too.
#define CHECK_FIELD(type, twin, member, field, fieldType)          \
  ZARP_OFFSET(type, member, offsetof(twin, field));                  \
  static_assert(std::is_same_v<decltype(type::member), fieldType>, #type "::" #member);

// The checks are static assertions in the body of a full specialisation, so they are evaluated
// when it is compiled, and no probe object has to be created.
template <>
struct ZarpLayoutProbe<RunQueue> {
// The three values of a row pass through the ellipsis and are split again on the way into
// CHECK_FIELD, which then sees its five parameters.
#define CHECK_RUNQUEUE_FIELD(...) CHECK_FIELD(RunQueue, RunQueueFields, __VA_ARGS__)
  RUNQUEUE_FIELDS(CHECK_RUNQUEUE_FIELD)
};

template <>
struct ZarpLayoutProbe<TimedEvent> {
#define CHECK_TIMEDEVENT_FIELD(...) CHECK_FIELD(TimedEvent, TimedEventFields, __VA_ARGS__)
  TIMEDEVENT_FIELDS(CHECK_TIMEDEVENT_FIELD)
};

ZARP_LAYOUT(RunQueue, sizeof(RunQueueFields));
// The comparison with the twin still holds if a shared member type such as vexa::Mutex grows,
// because both sides grow together. The fixed number catches that case.
ZARP_LAYOUT(RunQueue, 200);  // LP64
ZARP_LAYOUT(TimeQueue, sizeof(RunQueue));  // adds no field
ZARP_LAYOUT(TimedEvent, sizeof(TimedEventFields));
ZARP_LAYOUT(TimedEvent, 80);  // LP64
ZARP_LAYOUT(Runnable, sizeof(void*));
// A table pointer and nothing else: a data member added to QueueAble would move the fields of
// every class that programs derive from it.
ZARP_LAYOUT(QueueAble, sizeof(void*));
ZARP_LAYOUT(QueueInterrupted, sizeof(VEXAException));
