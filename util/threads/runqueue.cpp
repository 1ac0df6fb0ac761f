// Run queues, time queues and timed events.
#include "runqueue.h"

#include <cxxabi.h>

#include <limits>
#include <new>
#include <stdexcept>

#include "const.h"
#include "log.h"
#include "strcls.h"

namespace vexa {

namespace {

const boost::shared_ptr<Logger>& QueueLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("util.runqueue");
  return channel;
}

void DefaultSleep(long milliseconds) { Thread::sleep(0, milliseconds * 1000000L); }

std::atomic<RunQueue::SleepFunction> gSleepFunction(&DefaultSleep);

void Pause(long milliseconds) { gSleepFunction.load(std::memory_order_acquire)(milliseconds); }

// now + seconds, saturated at the range of time_t.
time_t SecondsFromNow(long seconds) {
  time_t due;
  if (__builtin_add_overflow(time(nullptr), seconds, &due)) {
    due = seconds > 0 ? std::numeric_limits<time_t>::max() : std::numeric_limits<time_t>::min();
  }
  return due;
}

enum RunOutcome { RAN, FAILED_STD, FAILED_OTHER };

// Runs a time-queue item, turning every failure into an outcome, except the
// cancellation of the worker, which goes on unwinding. (A cancellation is
// caught as a reference to no object; the null check would call that
// undefined.)
__attribute__((no_sanitize("null"))) RunOutcome RunTimedItem(QueueAble& item,
                                                             std::string& failure) {
  try {
    item.run();
    return RAN;
  } catch (const std::exception& e) {
    failure = e.what();
    return FAILED_STD;
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (...) {
    return FAILED_OTHER;
  }
}

}  // namespace

}  // namespace vexa

Runnable::~Runnable() {}

namespace vexa {

QueueAble::~QueueAble() {}
bool QueueAble::dedupMe() { return false; }
long QueueAble::getTimeout() { return 0; }
void QueueAble::setTimeout(long) {}
bool QueueAble::periodic() { return false; }
void QueueAble::updateTimeout() {}
bool QueueAble::keepQueuedItem(long) { return false; }

const std::string& QueueAble::getID() const {
  // Built on first use and never destroyed: items may be asked during exit.
  static const std::string* empty = new std::string(EMPTY_STRING);
  return *empty;
}

QueueInterrupted::QueueInterrupted() : VEXAException("", "", 0) {}

const char* QueueInterrupted::what() const noexcept { return "QueueInterrupted exception"; }

// Every level of the registry's type, emitted here for programs whose
// declarations of these templates define nothing.
template class Wrapper::Check<Map<std::string, RunQueue*>, Wrapper::Locked>;
template class Map<std::string, RunQueue*>;
template class Container<std::map<std::string, RunQueue*>>;

}  // namespace vexa

// The storage of vexa::RunQueue::gQueues, exported under that object's own
// symbol. A C++ definition of the object would be destroyed at exit, under
// the feet of exit-time code that still registers or finds queues; this one
// is built in place by Registry() and never destroyed. The symbol is the object's
// mangled name (its type carries the string ABI's tag); were it wrong, the
// library's own uses of gQueues would not link.
#if defined(_GLIBCXX_USE_CXX11_ABI) && _GLIBCXX_USE_CXX11_ABI
#define ZARP_GQUEUES_SYMBOL "_ZN4vexa8RunQueue7gQueuesB5cxx11E"
#else
#define ZARP_GQUEUES_SYMBOL "_ZN4vexa8RunQueue7gQueuesE"
#endif
alignas(vexa::RunQueueRegistry) __attribute__((visibility("default"))) unsigned char
    gQueuesStorage[sizeof(vexa::RunQueueRegistry)] __asm__(ZARP_GQUEUES_SYMBOL);
#undef ZARP_GQUEUES_SYMBOL

namespace vexa {

RunQueueRegistry& RunQueue::Registry() {
  static RunQueueRegistry* const registry = new (static_cast<void*>(&gQueues)) RunQueueRegistry;
  return *registry;
}

namespace {

// Builds the registry before any other initialiser of the library runs.
__attribute__((constructor(101))) void BuildRegistry() { RunQueue::Registry(); }

}  // namespace

void RunQueue::SetSleepFunction(SleepFunction fn) {
  gSleepFunction.store(fn ? fn : &DefaultSleep, std::memory_order_release);
}

RunQueue::RunQueue(const std::string& name, unsigned int maxSize, bool quiet)
    : m_name(name),
      m_interrupted(false),
      m_shuttingDown(false),
      m_maxSize(maxSize),
      m_quiet(quiet),
      m_halfFull(false),
      m_overflowed(false),
      m_count(0),
      m_worker(nullptr) {}

RunQueue::~RunQueue() {
  // A thread that still holds the lock finishes with the queue first. No
  // cancellation may act inside a destructor.
  int oldState = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);
  {
    Lock guard(m_mutex);
  }
  pthread_setcancelstate(oldState, nullptr);
}

// The calling thread's own Thread object is compared, so the worker's object,
// which may be gone by now, is never read.
bool RunQueue::callerIsWorker() const {
  return m_worker != nullptr && Thread::getSelf() == m_worker;
}

void RunQueue::itemsChanged() {
  const size_t n = m_items.size();
  m_count.store(n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n), std::memory_order_release);
}

void RunQueue::waitForWork(Lock& guard, const timespec* abstime) {
  if (guard.locked()) {
    m_mutex.wait(abstime);
    return;
  }
  if (abstime == nullptr || time(nullptr) < abstime->tv_sec) Thread::sleep(0, 10000000L);
}

void RunQueue::post(Item item) {
  // Decided under the lock that shutdown sets the flag under: an item is
  // either queued before the flag, and so run by the worker or by
  // shutdown's drain, or refused.
  Lock guard(m_mutex);
  if (shuttingDown()) {
    VEXA_THROW(EndOfFileException, -1, "Queue is shutting down");
  }
  const bool isWorker = callerIsWorker();
  if (!isWorker && m_maxSize != 0 && m_items.size() >= m_maxSize) {
    m_overflowed = true;
    if (m_halfFull) {
      // Back off in growing steps (0, 10, ... 990 ms) while the worker
      // drains the queue, at most 49.5 s in all.
      for (long delay = 0; delay <= 990; delay += 10) {
        m_mutex.signalAll();
        guard.unLock();
        Pause(delay);
        guard.doLock();
        // A queue shut down meanwhile takes nothing more: its remaining
        // items have run, or are about to, and it may be deleted next.
        if (shuttingDown()) {
          VEXA_THROW(EndOfFileException, -1, "Queue is shutting down");
        }
        if (!m_halfFull) break;
      }
    }
    if (m_items.size() >= m_maxSize) {
      std::string text = VS("runqueue full %ld", static_cast<long>(m_items.size()));
      if (m_quiet) throw std::out_of_range(text);
      VEXA_THROW(BufferFullException, -1, "%s", text.c_str());
    }
  }
  if (!doDeDup(item)) {
    m_items.push_back(item);
    itemsChanged();
    m_mutex.signalAll();
  }
  if (m_maxSize != 0 && m_items.size() >= m_maxSize / 2) {
    m_halfFull = true;
    guard.unLock();
    if (!isWorker) Pause(10);
  }
}

bool RunQueue::doDeDup(Item item) {
  if (!item->dedupMe()) return false;
  const std::string& id = item->getID();
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if ((*it)->getID() != id) continue;
    if ((*it)->keepQueuedItem(item->getTimeout())) return true;
    m_items.erase(it);
    itemsChanged();
    if (!m_quiet) {
      VEXA_LOG(QueueLogger(), Logger::DEBUG, "removed duplicate request %s", id.c_str());
    }
    return false;
  }
  return false;
}

void RunQueue::runQueue(int timeout) {
  const time_t deadline = SecondsFromNow(timeout);
  const timespec until{deadline, 0};
  boost::shared_ptr<Logger> channel = QueueLogger();
  Thread* raise = nullptr;
  {
    Lock guard(m_mutex);
    if (m_worker == nullptr) {
      m_worker = Thread::getSelf();
    }
    // Only the worker itself: on any other thread (shutdown runs the rest
    // on the caller) the worker may be joined, its object gone.
    if (m_quiet && callerIsWorker()) raise = m_worker;
  }
  if (raise) raise->changePriority(5);
  for (;;) {
    Item item;
    {
      Lock guard(m_mutex);
      if (m_overflowed) {
        VEXA_LOG(channel, Logger::WARN,
                 "%s queue is full.  You may need to increase the value of %s in "
                 "tarvolinag.conf.",
                 m_name.c_str(), PN::LOGGER_QUEUE_SIZE.c_str());
        m_overflowed = false;
      }
      if (m_maxSize != 0 && m_items.size() <= m_maxSize / 3) m_halfFull = false;
      for (;;) {
        if (m_interrupted) {
          m_interrupted = false;
          throw QueueInterrupted();
        }
        if (!m_items.empty()) break;
        if (timeout == 0) {
          waitForWork(guard, nullptr);
        } else {
          waitForWork(guard, &until);
          if (time(nullptr) >= deadline) return;
        }
      }
      item = m_items.front();
      m_items.pop_front();
      itemsChanged();
    }
    try {
      item->run();
    } catch (const VEXAException& e) {
      if (!m_quiet) VEXA_LOG(channel, Logger::DEBUG, "unhandled exception %s", e.what());
    }
  }
}

void RunQueue::runQueue() { runQueue(0); }

void RunQueue::interrupt() {
  Lock guard(m_mutex);
  m_interrupted = true;
  m_mutex.signalAll();
}

void RunQueue::pop_back() {
  Lock guard(m_mutex);
  if (m_items.empty()) return;
  m_items.pop_back();
  itemsChanged();
}

bool RunQueue::isEmpty() { return m_count.load(std::memory_order_acquire) == 0; }

void RunQueue::shutdown(Thread& worker) {
  {
    // Under the lock, which post decides under.
    Lock guard(m_mutex);
    __atomic_store_n(&m_shuttingDown, true, __ATOMIC_RELEASE);
  }
  interrupt();
  worker.join();
  {
    Lock guard(m_mutex);
    m_interrupted = false;
  }
  runQueue(-1);
}

size_t RunQueue::size() {
  Lock guard(m_mutex);
  return m_items.size();
}

bool RunQueue::halfFull() {
  Lock guard(m_mutex);
  return m_halfFull;
}

bool RunQueue::overflowed() {
  Lock guard(m_mutex);
  return m_overflowed;
}

Thread* RunQueue::worker() {
  Lock guard(m_mutex);
  return m_worker;
}

RunQueue* RunQueue::getRunQueue(const std::string& name, bool create, unsigned int maxSize) {
  RunQueueRegistry& registry = Registry();
  Lock guard(registry.mutex());
  auto it = registry.find(name);
  if (it != registry.end()) return it->second;
  if (!create) return nullptr;
  RunQueue* queue = new RunQueue(name, maxSize, false);
  VEXA_LOG(QueueLogger(), Logger::DEBUG, "Created new RunQueue %s", name.c_str());
  registry[name] = queue;
  return queue;
}

void RunQueue::delRunQueue(const std::string& name, Thread& worker) {
  RunQueueRegistry& registry = Registry();
  boost::shared_ptr<Logger> channel = QueueLogger();
  Lock guard(registry.mutex());
  VEXA_LOG(channel, Logger::DEBUG, "delRunQueue %s: start. gQueues Size=%lu.", name.c_str(),
           static_cast<unsigned long>(registry.size()));
  auto it = registry.find(name);
  if (it != registry.end()) {
    RunQueue* queue = it->second;
    VEXA_LOG(channel, Logger::DEBUG, "delRunQueue %s: Removing from gQueues", name.c_str());
    registry.erase(it);
    VEXA_LOG(channel, Logger::DEBUG, "delRunQueue %s: Shutting down", name.c_str());
    queue->shutdown(worker);
    VEXA_LOG(channel, Logger::DEBUG, "delRunQueue %s: Deleting", name.c_str());
    delete queue;
  } else {
    VEXA_LOG(channel, Logger::DEBUG, "delRunQueue %s: Not found.", name.c_str());
  }
  VEXA_LOG(channel, Logger::DEBUG, "delRunQueue %s: end. gQueues Size=%lu.", name.c_str(),
           static_cast<unsigned long>(registry.size()));
}

TimeQueue* RunQueue::getTimeQueue(const std::string& name, bool create, unsigned int maxSize) {
  return TimeQueue::getTimeQueue(name, create, maxSize);
}

bool RunQueue::postEvent(const char* name, long delay, void (&fn)(void*), void* arg,
                         bool dedup, bool periodic) {
  return TimeQueue::postEvent(name, delay, fn, arg, dedup, periodic);
}

// ---- time queues

TimeQueue::TimeQueue(const std::string& name, unsigned int maxSize)
    : RunQueue(name, maxSize, false) {}

TimeQueue::~TimeQueue() {}

void TimeQueue::post(Item item) {
  Lock guard(m_mutex);  // shutdown sets its flag under it
  if (shuttingDown()) {
    VEXA_THROW(EndOfFileException, -1, "Queue is shutting down");
  }
  if (doDeDup(item)) return;
  const long due = item->getTimeout();
  auto it = m_items.begin();
  while (it != m_items.end() && (*it)->getTimeout() <= due) ++it;
  // Only a new front or a new back can change what the worker waits for.
  const bool wake = it == m_items.begin() || it == m_items.end();
  m_items.insert(it, item);
  itemsChanged();
  if (wake) m_mutex.signalAll();
}

void TimeQueue::runQueue(int timeout) {
  time_t now = time(nullptr);
  const time_t deadline = SecondsFromNow(timeout);
  boost::shared_ptr<Logger> channel = QueueLogger();
  Lock guard(m_mutex);
  for (;;) {
    // Run what is due, one item at a time, while the deadline allows.
    while (!m_items.empty()) {
      if (m_interrupted) {
        m_interrupted = false;
        throw QueueInterrupted();
      }
      if (m_items.front()->getTimeout() > now) break;
      Item item = m_items.front();
      m_items.pop_front();
      itemsChanged();
      guard.unLock();
      std::string failure;
      RunOutcome outcome = RunTimedItem(*item, failure);
      if (outcome == FAILED_STD && !m_quiet) {
        VEXA_LOG(channel, Logger::DEBUG, "unhandled exception %s", failure.c_str());
      } else if (outcome == FAILED_OTHER && !m_quiet) {
        VEXA_LOG(channel, Logger::DEBUG, "Timequeue::runQueue: got unknown exception");
      }
      guard.doLock();
      if (!shuttingDown() && item->periodic()) {
        try {
          item->updateTimeout();
          post(item);
        } catch (const EndOfFileException&) {
        } catch (const std::exception& e) {
          if (!m_quiet) {
            VEXA_LOG(channel, Logger::ERROR, "Timequeue::runQueue: (post periodic) %s",
                     e.what());
          }
        }
      }
      now = time(nullptr);
      if (now >= deadline) break;
    }
    // Wait for the front item's due time or the deadline.
    if (m_interrupted) {
      m_interrupted = false;
      throw QueueInterrupted();
    }
    now = time(nullptr);
    if (now >= deadline) return;
    time_t until = deadline;
    if (!m_items.empty() && m_items.front()->getTimeout() < until) {
      until = m_items.front()->getTimeout();
    }
    const timespec abstime{until, 0};
    waitForWork(guard, &abstime);
    now = time(nullptr);
  }
}

TimeQueue* TimeQueue::getTimeQueue(const std::string& name, bool create, unsigned int maxSize) {
  RunQueueRegistry& registry = Registry();
  Lock guard(registry.mutex());
  auto it = registry.find(name);
  if (it != registry.end()) return dynamic_cast<TimeQueue*>(it->second);
  if (!create) return nullptr;
  TimeQueue* queue = new TimeQueue(name, maxSize);
  VEXA_LOG(QueueLogger(), Logger::DEBUG, "Created new TimeQueue %s", name.c_str());
  registry[name] = queue;
  return queue;
}

bool TimeQueue::postEvent(const char* name, long delay, void (&fn)(void*), void* arg,
                          bool dedup, bool periodic) {
  // The registry stays locked until the event is queued, so the main queue
  // cannot be deleted in between. Posting to a time queue never pauses.
  RunQueueRegistry& registry = Registry();
  Lock guard(registry.mutex());
  TimeQueue* queue = getTimeQueue(MAIN_RUN_QUEUE, false, 0);
  if (queue == nullptr) return false;
  try {
    queue->post(Item(new TimedEvent(name, delay, fn, arg, dedup, periodic)));
    return true;
  } catch (const EndOfFileException&) {
    return false;
  } catch (const std::exception& e) {
    VEXA_LOG(QueueLogger(), Logger::ERROR, "postEvent: %s", e.what());
    return false;
  }
}

// ---- timed events

TimedEvent::TimedEvent(const char* name, long interval, void (&fn)(void*), void* arg,
                       bool dedup, bool periodic)
    : m_name(name ? name : ""),
      m_interval(interval),
      m_fn(&fn),
      m_arg(arg),
      m_dedup(dedup),
      m_periodic(periodic),
      m_due(SecondsFromNow(interval)) {}

TimedEvent::~TimedEvent() {}
bool TimedEvent::dedupMe() { return m_dedup; }
const std::string& TimedEvent::getID() const { return m_name; }
long TimedEvent::getTimeout() { return m_due; }
bool TimedEvent::periodic() { return m_periodic; }

namespace {

// Gives the thread a log name for one scope, and puts the previous one back
// however the scope ends.
class ThreadNameScope {
 public:
  explicit ThreadNameScope(const std::string& name)
      : m_previous(Logger::SetThreadName(name.c_str())) {}
  ThreadNameScope(const ThreadNameScope&) = delete;
  ThreadNameScope& operator=(const ThreadNameScope&) = delete;
  ~ThreadNameScope() { Logger::SetThreadName(m_previous.empty() ? nullptr : m_previous.c_str()); }

 private:
  std::string m_previous;
};

}  // namespace

void TimedEvent::run() {
  ThreadNameScope scope("bg:timedEvent:" + m_name);
  m_fn(m_arg);
}

void TimedEvent::updateTimeout() { m_due = SecondsFromNow(m_interval); }

}  // namespace vexa
