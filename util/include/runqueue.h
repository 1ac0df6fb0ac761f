// Named work queues served by one worker thread each, the work-item
// interface, and the time queue whose items run at a due time.
//
// Producers post items (held by boost::shared_ptr; the queue shares each
// queued item and drops its share once the item has run or been removed);
// the worker sits in runQueue and calls each item's run() without holding the
// queue's lock. A bounded queue makes producers pause once it is half full
// and back off, then refuse, once it is full. A process-wide registry
// (RunQueue::gQueues) finds queues by name and owns no queue (delRunQueue
// deletes one).
//
// Thread-safe. Lock order: the registry's mutex before a queue's own mutex.
// delRunQueue keeps the registry locked while it joins the queue's worker, so
// a worker (and the items it runs) must not call getRunQueue, getTimeQueue,
// postEvent or delRunQueue while its queue is being deleted. A queue must not
// be deleted while producers may still post to it.
//
// Programs create queues and derive from these classes: the sizes and field
// orders of RunQueue (200 bytes on LP64; TimeQueue adds nothing) and
// TimedEvent (80) are fixed. The queue's own item count sits in the padding
// after its flags.
#ifndef ZARP_UTIL_RUNQUEUE_H_
#define ZARP_UTIL_RUNQUEUE_H_

#include <pthread.h>
#include <stdint.h>
#include <time.h>

#include <atomic>
#include <list>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "error_util.h"
#include "mutex.h"
#include "thread.h"

#pragma GCC visibility push(default)

class Runnable {
 public:
  virtual void run() = 0;
  virtual ~Runnable();
};

namespace vexa {

// A work item. The base answers: no duplicate check, empty identifier, time
// 0, not periodic, and a queued duplicate gives way to the new item.
class QueueAble : public Runnable {
 public:
  ~QueueAble() override;
  // true asks post to look for a queued item with the same getID().
  virtual bool dedupMe();
  virtual const std::string& getID() const;
  // A time queue's due time, absolute, in whole seconds.
  virtual long getTimeout();
  virtual void setTimeout(long);
  virtual bool periodic();
  virtual void updateTimeout();
  // Asked of a queued duplicate with the new item's getTimeout(): true keeps
  // this item and drops the new one.
  virtual bool keepQueuedItem(long newTimeout);
};

// The worker of a queue leaves runQueue with this after interrupt(). Empty
// message and class name, rc 0; writes no construction line.
class QueueInterrupted : public VEXAException {
 public:
  QueueInterrupted();
  // "QueueInterrupted exception".
  const char* what() const noexcept override;
};

// The generic locked container: a standard container with a mutex beside it.
namespace Wrapper {
class Base {
 public:
  virtual ~Base() {}
};
struct Locked {};
template <typename T, typename Policy>
class Check;
template <typename T>
class Check<T, Locked> : public T {
 public:
  ~Check() override {}
  Mutex& mutex() { return m_mutex; }

 private:
  Mutex m_mutex;
};
}  // namespace Wrapper

template <typename C>
class Container : public C, public Wrapper::Base {
 public:
  ~Container() override {}
};

template <typename K, typename V>
class Map : public Container<std::map<K, V>> {
 public:
  ~Map() override {}
};

class RunQueue;
class TimeQueue;
typedef Wrapper::Check<Map<std::string, RunQueue*>, Wrapper::Locked> RunQueueRegistry;

class RunQueue {
 public:
  typedef boost::shared_ptr<QueueAble> Item;

  // maxSize 0 is unbounded. A quiet queue (the log writer's) reports a full
  // queue with std::out_of_range and logs neither duplicates nor failures.
  RunQueue(const std::string& name, unsigned int maxSize, bool quiet = false);
  RunQueue(const RunQueue&) = delete;
  RunQueue& operator=(const RunQueue&) = delete;
  // Waits for a thread that still holds the lock, then releases every
  // queued item unrun. Does not stop the worker.
  virtual ~RunQueue();

  // Queues an item. Throws vexa::EndOfFileException rc -1 once the queue is
  // shutting down; on a full queue, after backing off for up to about 50 s,
  // std::out_of_range (quiet) or vexa::BufferFullException rc -1. The worker
  // posting to its own queue is never paused or refused.
  virtual void post(Item item);
  // Duplicate handling; true means the new item must not be queued. Called
  // with the lock held.
  virtual bool doDeDup(Item item);
  // The worker loop. timeout 0 serves until interrupted; a positive timeout
  // returns at the first empty wait after that many seconds; a negative one
  // runs what is queued and returns once the queue is empty. Throws
  // QueueInterrupted after interrupt().
  virtual void runQueue(int timeout);
  virtual void runQueue();
  virtual void interrupt();
  // Removes the newest item (nothing on an empty queue).
  virtual void pop_back();
  // Without the lock; a snapshot.
  virtual bool isEmpty();
  // Refuses further posts, interrupts and joins the worker, then runs what
  // is left on the calling thread.
  virtual void shutdown(Thread& worker);

  const std::string& name() const { return m_name; }
  unsigned int maxSize() const { return m_maxSize; }
  bool quiet() const { return m_quiet; }
  // A worker loop ends for good when QueueInterrupted comes with this set.
  bool shuttingDown() const { return __atomic_load_n(&m_shuttingDown, __ATOMIC_ACQUIRE); }
  size_t size();
  bool halfFull();
  bool overflowed();
  Thread* worker();

  // The registry. A queue made by getRunQueue is a plain, not quiet queue;
  // later calls return it whatever maxSize they pass.
  static RunQueue* getRunQueue(const std::string& name, bool create, unsigned int maxSize);
  // Unregisters the queue, shuts it down with worker and deletes it.
  static void delRunQueue(const std::string& name, Thread& worker);
  static TimeQueue* getTimeQueue(const std::string& name, bool create, unsigned int maxSize);
  static bool postEvent(const char* name, long delay, void (&fn)(void*), void* arg,
                        bool dedup, bool periodic);

  // The registry: queue name to queue, guarded by gQueues.mutex(). Its
  // storage is defined without a destructor, so that queues may be found
  // and registered from load-time and exit-time code: it is built on first
  // use through Registry(), at the latest by an initialiser of the library
  // that runs before all its others, and never destroyed.
  static RunQueueRegistry gQueues;
  // gQueues, built if it is not yet.
  static RunQueueRegistry& Registry();

  // ---- For tests and embedding programs ------------------------------
  // The pauses of post (the half-full pause and each back-off step) sleep
  // through this function, Thread::sleep by default; a test may install its
  // own (null restores the default). Process-wide.
  typedef void (*SleepFunction)(long milliseconds);
  static void SetSleepFunction(SleepFunction fn);

 protected:
  friend struct ::ZarpLayoutProbe<RunQueue>;

  // Whether the calling thread is this queue's worker.
  bool callerIsWorker() const;
  // Waits on the queue's condition until abstime (null: no deadline). In
  // single-threaded mode, where the guard holds nothing and nobody can
  // signal, it naps briefly instead.
  void waitForWork(Lock& guard, const timespec* abstime);
  // Called with the lock held after every change of the list.
  void itemsChanged();

  std::string m_name;
  std::list<Item> m_items;
  Mutex m_mutex;
  bool m_interrupted;
  // Set by shutdown and read by post under the lock; read atomically
  // without it elsewhere.
  bool m_shuttingDown;
  unsigned int m_maxSize;
  bool m_quiet;
  bool m_halfFull;
  bool m_overflowed;
  // Item count for isEmpty, which takes no lock (saturated, never 0 while
  // items are queued).
  std::atomic<uint32_t> m_count;
  Thread* m_worker;
};

// A run queue ordered by due time (getTimeout(), earliest first; equal times
// keep their posting order). Never full: it stores maxSize but never checks
// it. The worker sleeps until the front item is due, runs it and re-posts it
// with a new due time when it is periodic.
class TimeQueue : public RunQueue {
 public:
  TimeQueue(const std::string& name, unsigned int maxSize);
  ~TimeQueue() override;

  void post(Item item) override;
  // Runs due items until the deadline now + timeout (whole seconds, computed
  // once): timeout 0 (and any negative one) runs at most one item that is
  // due at entry. Throws QueueInterrupted after interrupt().
  void runQueue(int timeout) override;
  using RunQueue::runQueue;

  // A registered time queue; null when the name belongs to a plain run queue.
  static TimeQueue* getTimeQueue(const std::string& name, bool create, unsigned int maxSize);
  // Posts a TimedEvent to the main time queue ("daemon"), which the program
  // must have created. False when there is none or it is shutting down.
  static bool postEvent(const char* name, long delay, void (&fn)(void*), void* arg,
                        bool dedup, bool periodic);
};

// A named call fn(arg) after delay seconds, once or, when periodic, again
// interval seconds after the end of each run. Its name is its identifier for
// duplicate detection; a newer event of the same name replaces a queued one.
class TimedEvent : public QueueAble {
 public:
  TimedEvent(const char* name, long interval, void (&fn)(void*), void* arg, bool dedup,
             bool periodic);
  ~TimedEvent() override;

  // Runs fn(arg) with the thread's log name "bg:timedEvent:<name>".
  void run() override;
  bool dedupMe() override;
  // The event's name.
  const std::string& getID() const override;
  // The due time.
  long getTimeout() override;
  bool periodic() override;
  // due = now + interval, saturated at the range of time_t.
  void updateTimeout() override;

  long interval() const { return m_interval; }

 private:
  friend struct ::ZarpLayoutProbe<TimedEvent>;

  std::string m_name;
  long m_interval;
  void (*m_fn)(void*);
  void* m_arg;
  bool m_dedup;
  bool m_periodic;
  time_t m_due;
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_RUNQUEUE_H_
