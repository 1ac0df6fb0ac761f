/*
 * Posts items that leave a trace when they run, in a journal, a counter or a list, and compares
 * that trace, the captured log lines and the recorded pauses with what the queue should do. Many
 * tests call runQueue on their own thread, which fixes the order; the others start a worker thread
 * and wait for a condition. Two pieces of state are shared by the whole process: the sleep
 * function that PauseLog replaces, and the registered main queue that MainQueue creates and
 * deletes. Each must be given back before the next test needs it.
 */
#include "runqueue.h"

#include <pthread.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "log_capture.h"

namespace {

using vexa::QueueAble;
using vexa::RunQueue;
using vexa::TimedEvent;
using vexa::TimeQueue;

// Items append their name to a shared journal when they run.
class Journal {
 public:
  // Items may run on a worker while the test reads the journal, so each access takes the lock.
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> guard(m_guard);
    m_entries.push_back(entry);
  }
  // Returns a copy made under the lock, so a comparison works on a snapshot that a running worker
  // can't change.
  std::vector<std::string> entries() {
    std::lock_guard<std::mutex> guard(m_guard);
    return m_entries;
  }
  // Goes through entries for its locking. The mutex is not recursive, so this must not be called
  // with m_guard held.
  size_t size() { return entries().size(); }
  void clear() {
    std::lock_guard<std::mutex> guard(m_guard);
    m_entries.clear();
  }

 private:
  std::mutex m_guard;
  std::vector<std::string> m_entries;
};

// A work item whose answers to the queue are fixed at construction, so a test can choose each
// branch of the duplicate and failure handling.
class Job : public QueueAble {
 public:
  enum Fault { NONE, LIBRARY, OTHER };
  Job(Journal& journal, const std::string& id, bool dedup = false, bool keep = false,
      Fault fault = NONE, long due = 0)
      : m_journal(journal), m_id(id), m_dedup(dedup), m_keep(keep), m_fault(fault), m_due(due) {}
  void run() override {
    // The entry is written before any throw, so a failing job still shows up as having run.
    m_journal.add(m_id);
    if (m_fault == LIBRARY) VEXA_THROW(IOException, 5, "job %s failed", m_id.c_str());
    if (m_fault == OTHER) throw std::runtime_error("not ours");
  }
  bool dedupMe() override { return m_dedup; }
  const std::string& getID() const override { return m_id; }
  long getTimeout() override { return m_due; }
  bool keepQueuedItem(long newTimeout) override {
    m_askedWith = newTimeout;
    return m_keep;
  }
  // Holds the time passed to keepQueuedItem. The value -1 means the queue has not asked, so tests
  // use other numbers as due times.
  long m_askedWith = -1;

 private:
  // A reference, so the journal must outlive the jobs. Tests that own both declare the journal
  // before the queue, which then is destroyed first.
  Journal& m_journal;
  std::string m_id;
  bool m_dedup;
  bool m_keep;
  Fault m_fault;
  long m_due;
};

RunQueue::Item MakeJob(Journal& j, const std::string& id, bool dedup = false, bool keep = false,
                       Job::Fault fault = Job::NONE, long due = 0) {
  return RunQueue::Item(new Job(j, id, dedup, keep, fault, due));
}

// Records the pauses of post instead of sleeping them.
struct PauseLog {
  // The log is static because Record is a static function and has no object to write to. Two
  // PauseLog objects alive at once would share it.
  static std::vector<long>& Pauses() {
    static std::vector<long> v;
    return v;
  }
  static std::mutex& Guard() {
    static std::mutex m;
    return m;
  }
  // An optional action run inside each pause. It lets a single-threaded test play the part of
  // another thread that acts while post is waiting.
  static std::function<void()>& OnPause() {
    static std::function<void()> f;
    return f;
  }
  static void Record(long ms) {
    {
      std::lock_guard<std::mutex> guard(Guard());
      Pauses().push_back(ms);
    }
    // Runs after the guard's block has ended. The action may itself lead to another pause or read
    // the log, and taking the same mutex again on this thread would deadlock.
    if (OnPause()) OnPause()();
  }
  PauseLog() {
    Pauses().clear();
    RunQueue::SetSleepFunction(&Record);
  }
  ~PauseLog() {
    // The sleep function belongs to the class and not to one queue, so leaving the recorder
    // installed would affect later tests. The action is cleared too, because it captures locals of
    // the finished test by reference.
    RunQueue::SetSleepFunction(nullptr);
    OnPause() = nullptr;
  }
  std::vector<long> pauses() {
    std::lock_guard<std::mutex> guard(Guard());
    return Pauses();
  }
};

// A worker function: serves its queue until the queue shuts down.
void* Serve(void* arg) {
  // The void pointer must have been made from a RunQueue*. A caller holding a TimeQueue has to
  // convert it to the base first.
  RunQueue* queue = static_cast<RunQueue*>(arg);
  for (;;) {
    try {
      queue->runQueue();
    } catch (const vexa::QueueInterrupted&) {
      // An interruption alone does not end the worker: unless the queue is shutting down, the loop
      // goes back to serving.
      if (queue->shuttingDown()) return nullptr;
    }
  }
}

// Polls with a short sleep and has no time limit, so a condition that stays false hangs the test
// instead of failing it.
void WaitFor(const std::function<bool()>& done) {
  while (!done()) Thread::sleep(0, 1000000L);
}

// Within one process the same base gives the same name, so two tests that register queues need
// different bases.
std::string UniqueName(const char* base) {
  return std::string(base) + "." + std::to_string(getpid());
}

TEST(RunQueueTest, RunsInArrivalOrderAndSurvivesLibraryFailures) {
  ChannelLevel lines("util.runqueue", vexa::Logger::DEBUG);
  Journal journal;
  // A maximum size of 0 means no limit.
  RunQueue queue("fifo", 0);
  EXPECT_TRUE(queue.isEmpty());
  queue.post(MakeJob(journal, "a"));
  queue.post(MakeJob(journal, "b", false, false, Job::LIBRARY));
  queue.post(MakeJob(journal, "c"));
  queue.post(MakeJob(journal, "d", false, false, Job::OTHER));
  queue.post(MakeJob(journal, "e"));
  EXPECT_FALSE(queue.isEmpty());
  // Job b's library exception is logged and the loop goes on to c, while d's std::runtime_error
  // passes through to the caller. By then d has left the queue, so the second call runs e alone.
  EXPECT_THROW(queue.runQueue(-1), std::runtime_error);  // not ours: leaves the loop
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(lines.grep("unhandled exception job b failed").size(), 1u);
  queue.runQueue(-1);
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_TRUE(queue.isEmpty());
  queue.pop_back();  // empty: nothing happens
  EXPECT_EQ(queue.size(), 0u);
}

TEST(RunQueueTest, Duplicates) {
  struct Case {
    const char* what;
    bool dedup, keep, quiet;
    std::vector<std::string> ran;
    size_t removedLines;
  };
  const Case cases[] = {
      {"newer replaces", true, false, false, {"y", "x"}, 1},
      {"queued kept", true, true, false, {"x", "y"}, 0},
      {"never compared", false, true, false, {"x", "y", "x"}, 0},
      {"quiet replaces silently", true, false, true, {"y", "x"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelLevel lines("util.runqueue", vexa::Logger::DEBUG);
    Journal journal;
    RunQueue queue("dups", 0, c.quiet);
    // The test keeps its own pointer to the first job, so it can read m_askedWith after the queue
    // has let go of the item.
    boost::shared_ptr<Job> first(new Job(journal, "x", c.dedup, c.keep, Job::NONE, 3));
    queue.post(first);
    queue.post(MakeJob(journal, "y", c.dedup, c.keep));
    queue.post(MakeJob(journal, "x", c.dedup, c.keep, Job::NONE, 7));
    queue.runQueue(-1);
    EXPECT_EQ(journal.entries(), c.ran);
    EXPECT_EQ(lines.grep("removed duplicate request x").size(), c.removedLines);
    // Only a queued duplicate is asked, with the new item's time.
    if (c.dedup && c.keep) {
      // 7 is the due time of the newer x; the queued x itself carries 3.
      EXPECT_EQ(first->m_askedWith, 7);
    }
    if (!c.dedup) {
      EXPECT_EQ(first->m_askedWith, -1);
    }
  }
}

TEST(RunQueueTest, BoundedQueuePausesBacksOffAndRefuses) {
  std::vector<long> backOff;
  // The waits of a post to a full queue: 0, 10, 20 and so on up to 990, which is 100 attempts.
  // Slept for real they would add up to 49500 milliseconds, hence the recorder.
  for (long d = 0; d <= 990; d += 10) backOff.push_back(d);

  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    PauseLog pauses;
    Journal journal;
    RunQueue queue("bounded", 4, quiet);
    queue.post(MakeJob(journal, "1"));
    EXPECT_FALSE(queue.halfFull());
    queue.post(MakeJob(journal, "2"));
    EXPECT_TRUE(queue.halfFull());
    queue.post(MakeJob(journal, "3"));
    queue.post(MakeJob(journal, "4"));
    EXPECT_FALSE(queue.overflowed());
    // With a limit of 4 the queue counts as half full from its second item, so posts two, three
    // and four cost one pause of 10 each and the first costs none.
    std::vector<long> want = {10, 10, 10};
    EXPECT_EQ(pauses.pauses(), want);
    try {
      queue.post(MakeJob(journal, "5"));
      ADD_FAILURE() << "a full queue took the item";
    } catch (const vexa::BufferFullException& e) {
      // A quiet queue throws std::out_of_range in place of BufferFullException, with the same
      // text. Callers of both kinds need both handlers.
      EXPECT_FALSE(quiet);
      EXPECT_STREQ(e.what(), "runqueue full 4");
      EXPECT_EQ(e.rc(), -1);
    } catch (const std::out_of_range& e) {
      EXPECT_TRUE(quiet);
      EXPECT_STREQ(e.what(), "runqueue full 4");
    }
    // The refused post goes through the whole series before it throws, and its item is not queued:
    // the size stays at 4.
    want.insert(want.end(), backOff.begin(), backOff.end());
    EXPECT_EQ(pauses.pauses(), want);
    EXPECT_TRUE(queue.overflowed());
    EXPECT_EQ(queue.size(), 4u);

    // Capturing starts after the refused post, so the one warning found below comes from runQueue
    // as it drains the queue, and a quiet queue logs it as well.
    ChannelLevel lines("util.runqueue", vexa::Logger::DEBUG);
    queue.runQueue(-1);
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(queue.overflowed());
    EXPECT_FALSE(queue.halfFull());
    EXPECT_EQ(lines.grep("bounded queue is full.  You may need to increase the value of "
                         "logger.queue.size in tarvolinag.conf.")
                  .size(),
              1u);
  }
}

TEST(RunQueueTest, BackOffEndsWhenTheWorkerMakesRoom) {
  PauseLog pauses;
  Journal journal;
  RunQueue queue("drained", 4);
  for (const char* id : {"1", "2", "3", "4"}) queue.post(MakeJob(journal, id));
  int backOffs = 0;
  // Set after the four filling posts, so the count starts with the back-off. The third wait, of
  // 20, is recorded first and then the queue is drained.
  PauseLog::OnPause() = [&] {
    if (++backOffs == 3) queue.runQueue(-1);  // the lock is released meanwhile
  };
  queue.post(MakeJob(journal, "5"));
  PauseLog::OnPause() = nullptr;
  EXPECT_EQ(pauses.pauses(), (std::vector<long>{10, 10, 10, 0, 10, 20}));
  // Job 5 went into an emptied queue, which it leaves below half full, so no further pause of 10
  // follows the 20.
  EXPECT_EQ(queue.size(), 1u);
  queue.runQueue(-1);
  EXPECT_EQ(journal.size(), 5u);
}

TEST(RunQueueTest, BackOffEndsWhenTheQueueShutsDown) {
  PauseLog pauses;
  Journal journal;
  RunQueue queue("closing", 4);
  for (const char* id : {"1", "2", "3", "4"}) queue.post(MakeJob(journal, id));
  Thread none;
  int backOffs = 0;
  PauseLog::OnPause() = [&] {
    // The Thread was never started, so shutdown has no worker to wait for and runs the four queued
    // jobs on this thread. The waiting post then finds the queue closing and throws instead of
    // using the free room.
    if (++backOffs == 2) queue.shutdown(none);
  };
  EXPECT_THROW(queue.post(MakeJob(journal, "5")), vexa::EndOfFileException);
  PauseLog::OnPause() = nullptr;
  EXPECT_EQ(pauses.pauses(), (std::vector<long>{10, 10, 10, 0, 10}));
  EXPECT_EQ(journal.size(), 4u);
  EXPECT_TRUE(queue.isEmpty());
}

TEST(RunQueueTest, UnboundedQueueNeverPauses) {
  PauseLog pauses;
  Journal journal;
  RunQueue queue("unbounded", 0);
  for (int i = 0; i < 100; ++i) queue.post(MakeJob(journal, std::to_string(i)));
  EXPECT_TRUE(pauses.pauses().empty());
  EXPECT_FALSE(queue.halfFull());
  queue.runQueue(-1);
  EXPECT_EQ(journal.size(), 100u);
}

// An item that posts more items to its own queue.
class Spawner : public QueueAble {
 public:
  Spawner(RunQueue& queue, Journal& journal, int count)
      : m_queue(queue), m_journal(journal), m_count(count) {}
  void run() override {
    for (int i = 0; i < m_count; ++i) m_queue.post(MakeJob(m_journal, std::to_string(i)));
    // Journalled after the posts, yet expected first: the one worker can't start the new jobs
    // until this run returns.
    m_journal.add("spawned");
  }

 private:
  RunQueue& m_queue;
  Journal& m_journal;
  int m_count;
};

TEST(RunQueueTest, WorkerPostingToItsOwnFullQueueIsNeverHeld) {
  PauseLog pauses;
  Journal journal;
  RunQueue queue("self", 2);
  Thread worker;
  worker.start("worker", &Serve, &queue);
  // Waits until the queue has recorded the Thread object that serves it, so the queue knows its
  // worker before the spawner posts from that thread.
  WaitFor([&] { return queue.worker() == &worker; });
  queue.post(RunQueue::Item(new Spawner(queue, journal, 6)));  // from here: one pause
  WaitFor([&] { return journal.size() == 7; });
  queue.shutdown(worker);
  EXPECT_EQ(journal.entries().front(), "spawned");
  // The limit is 2, so the spawner itself makes the queue half full and costs the test thread one
  // pause. The worker's six posts exceed the limit without a pause or a refusal; waiting there
  // would block the one thread that can make room.
  EXPECT_EQ(pauses.pauses(), (std::vector<long>{10}));
}

TEST(RunQueueTest, InterruptBeforeTheWorkerEnters) {
  Journal journal;
  RunQueue queue("interrupted", 0);
  queue.post(MakeJob(journal, "a"));
  // The request is remembered although no one is serving the queue. The next runQueue throws
  // before it touches job a and uses the request up, so the call after that runs the job.
  queue.interrupt();
  try {
    queue.runQueue(-1);
    ADD_FAILURE() << "no interruption";
  } catch (const vexa::QueueInterrupted& e) {
    EXPECT_STREQ(e.what(), "QueueInterrupted exception");
    EXPECT_EQ(e.rc(), 0);
  }
  EXPECT_EQ(journal.size(), 0u);
  queue.runQueue(-1);  // served normally again
  EXPECT_EQ(journal.size(), 1u);
}

// Runs on the worker until the queue starts shutting down.
class Blocker : public QueueAble {
 public:
  Blocker(RunQueue& queue, std::atomic<bool>& started) : m_queue(queue), m_started(started) {}
  void run() override {
    // Tells the test that the worker is now inside an item, so what is posted next stays queued
    // until shutdown begins.
    m_started = true;
    WaitFor([&] { return m_queue.shuttingDown(); });
  }

 private:
  RunQueue& m_queue;
  std::atomic<bool>& m_started;
};

class WhereRun : public QueueAble {
 public:
  explicit WhereRun(std::vector<pthread_t>& where) : m_where(where) {}
  // The vector has no lock. That works because these items run after shutdown has joined the
  // worker, on the thread that called shutdown.
  void run() override { m_where.push_back(pthread_self()); }

 private:
  std::vector<pthread_t>& m_where;
};

TEST(RunQueueTest, ShutdownJoinsTheWorkerAndRunsTheRest) {
  RunQueue queue("shutdown", 0);
  Thread worker;
  worker.start("worker", &Serve, &queue);
  std::atomic<bool> started(false);
  std::vector<pthread_t> where;
  queue.post(RunQueue::Item(new Blocker(queue, started)));
  WaitFor([&] { return started.load(); });
  queue.post(RunQueue::Item(new WhereRun(where)));
  queue.post(RunQueue::Item(new WhereRun(where)));
  // Setting the shutdown state releases the Blocker, the worker ends and is joined, and the two
  // remaining items run here, as the thread ids below confirm.
  queue.shutdown(worker);
  EXPECT_TRUE(worker.joined());
  ASSERT_EQ(where.size(), 2u);
  EXPECT_TRUE(pthread_equal(where[0], pthread_self()));
  EXPECT_TRUE(pthread_equal(where[1], pthread_self()));
  try {
    queue.post(RunQueue::Item(new WhereRun(where)));
    ADD_FAILURE() << "posted after shutdown";
  } catch (const vexa::EndOfFileException& e) {
    EXPECT_STREQ(e.what(), "Queue is shutting down");
    EXPECT_EQ(e.rc(), -1);
  }
}

// Counts its runs.
class Tally : public QueueAble {
 public:
  // The due time matters in a time queue; a plain queue runs its items in arrival order.
  explicit Tally(std::atomic<long>& runs, long due = 0) : m_runs(runs), m_due(due) {}
  void run() override { ++m_runs; }
  long getTimeout() override { return m_due; }

 private:
  std::atomic<long>& m_runs;
  long m_due;
};

// Producers post until the queue refuses them while another thread shuts
// it down: every item is run (by the worker or by shutdown's drain) or
// refused, none is queued after the drain and lost.
TEST(RunQueueTest, PostsRacingShutdownAreRunOrRefused) {
  const int kProducers = 6;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    RunQueue queue("racing", 0);
    Thread worker;
    worker.start("worker", &Serve, &queue);
    std::atomic<long> posts(0), runs(0), refused(0);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&] {
        for (;;) {
          // Counted before the attempt, so every post ends up in exactly one of runs and refused,
          // and their sum can be compared with posts.
          ++posts;
          try {
            queue.post(RunQueue::Item(new Tally(runs)));
          } catch (const vexa::EndOfFileException&) {
            // A refusal is the one way out of the loop, so each producer adds exactly one and the
            // total must equal kProducers.
            ++refused;
            return;
          }
        }
      });
    }
    // Makes sure that producers are busy when shutdown starts; otherwise a round could pass
    // without any race.
    WaitFor([&] { return posts > 100; });
    queue.shutdown(worker);
    for (std::thread& t : producers) t.join();
    EXPECT_EQ(refused.load(), kProducers);
    ASSERT_EQ(runs + refused, posts.load());
    ASSERT_EQ(queue.size(), 0u);
  }
}

// Several threads post at once; every item is queued and runs exactly once.
TEST(RunQueueTest, ConcurrentPostsAreEachRunOnce) {
  Thread multithreaded;  // a live Thread object switches the guards on
  RunQueue plain("concurrent-plain", 0);
  TimeQueue timed("concurrent-timed", 0);
  for (RunQueue* queue : {&plain, static_cast<RunQueue*>(&timed)}) {
    SCOPED_TRACE(queue->name());
    const int kThreads = 4, kPosts = 300;
    std::atomic<long> runs(0);
    std::vector<std::thread> producers;
    for (int p = 0; p < kThreads; ++p) {
      producers.emplace_back([&, p] {
        // Due times long past, in an order that inserts at the front, the
        // middle and the back of a time queue.
        for (int i = 0; i < kPosts; ++i) queue->post(RunQueue::Item(new Tally(runs, (i * 7 + p) % 11)));
      });
    }
    for (std::thread& t : producers) t.join();
    // 4 threads with 300 posts each make 1200 items. Checking the size before anything runs shows
    // that no insertion was lost while the threads competed.
    EXPECT_EQ(queue->size(), static_cast<size_t>(kThreads * kPosts));
    while (!queue->isEmpty()) queue->runQueue(-1);  // a time queue runs one item a call
    EXPECT_EQ(runs.load(), kThreads * kPosts);
  }
}

TEST(RunQueueTest, Registry) {
  ChannelLevel lines("util.runqueue", vexa::Logger::DEBUG);
  const std::string name = UniqueName("registry");
  EXPECT_EQ(RunQueue::getRunQueue(name, false, 0), nullptr);
  EXPECT_EQ(RunQueue::getRunQueue(name, false, 0), nullptr);  // nothing registered
  RunQueue* queue = RunQueue::getRunQueue(name, true, 8);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(lines.grep("Created new RunQueue " + name).size(), 1u);
  // For a name already registered the size argument is ignored: the limit stays at 8 and not 99.
  EXPECT_EQ(RunQueue::getRunQueue(name, true, 99), queue);
  EXPECT_EQ(RunQueue::getRunQueue(name, false, 0), queue);
  EXPECT_EQ(queue->maxSize(), 8u);
  EXPECT_FALSE(queue->quiet());
  // A plain run queue is no time queue, and is not replaced by one.
  EXPECT_EQ(TimeQueue::getTimeQueue(name, true, 0), nullptr);
  EXPECT_EQ(RunQueue::getRunQueue(name, false, 0), queue);

  Journal journal;
  Thread worker;
  worker.start("worker", &Serve, queue);
  queue->post(MakeJob(journal, "a"));
  WaitFor([&] { return journal.size() == 1; });
  lines.clear();
  // Joins the worker and deletes the queue, so the pointer held in queue must not be used after
  // this call.
  RunQueue::delRunQueue(name, worker);
  EXPECT_TRUE(worker.joined());
  EXPECT_EQ(RunQueue::getRunQueue(name, false, 0), nullptr);
  std::vector<std::string> texts = lines.grep("delRunQueue " + name);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_NE(texts[0].find(": start. gQueues Size="), std::string::npos) << texts[0];
  // The name leaves the registry before the shutdown begins, so a look-up made meanwhile does not
  // return a queue that is about to be deleted.
  EXPECT_NE(texts[1].find(": Removing from gQueues"), std::string::npos) << texts[1];
  EXPECT_NE(texts[2].find(": Shutting down"), std::string::npos) << texts[2];
  EXPECT_NE(texts[3].find(": Deleting"), std::string::npos) << texts[3];
  EXPECT_NE(texts[4].find(": end. gQueues Size="), std::string::npos) << texts[4];

  lines.clear();
  Thread none;
  RunQueue::delRunQueue(name, none);
  EXPECT_EQ(lines.grep("delRunQueue " + name + ": Not found.").size(), 1u);
}

// Code that runs at load time, and threads that still run while the process
// exits, find and register queues: the registry is never destroyed.
TEST(RunQueueTest, RegistryServesLoadAndExitTimeCode) {
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/runqueue_at_exit";
  // Load-time and exit-time behaviour needs a process of its own. If the helper can't be started,
  // the status fails one of the two checks below.
  const int status = system(helper.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ---- time queues and timed events

struct EventLog {
  static Journal& Ran() {
    // Allocated and not freed, so the journal stays usable even while the process is exiting.
    static Journal* j = new Journal;
    return *j;
  }
  static std::vector<std::string> Drain() {
    // Copying and clearing take the lock separately, so an entry added in between would be lost.
    // Call this when no worker is running events.
    std::vector<std::string> all = Ran().entries();
    Ran().clear();
    return all;
  }
};

void RecordEvent(void* arg) { EventLog::Ran().add(static_cast<const char*>(arg)); }

void FailingEvent(void* arg) {
  EventLog::Ran().add(static_cast<const char*>(arg));
  throw std::runtime_error("event failed");
}

void RecordThreadName(void*) { EventLog::Ran().add(vexa::Logger::GetThreadName()); }

void ThrowAfterName(void*) {
  EventLog::Ran().add(vexa::Logger::GetThreadName());
  // An int belongs to no exception class, so a handler for std::exception or for the library's
  // types would miss it.
  throw 42;
}

// The main time queue for one test; deleted at the end.
class MainQueue {
 public:
  MainQueue() : m_queue(TimeQueue::getTimeQueue(MAIN_RUN_QUEUE, true, 0)) {
    // Deleting the main queue runs events that are due, such as a periodic event posted again with
    // interval 0. Entries left that way by the previous test are dropped here.
    EventLog::Drain();
  }
  ~MainQueue() {
    Thread none;
    RunQueue::delRunQueue(MAIN_RUN_QUEUE, none);
  }
  TimeQueue* operator->() { return m_queue; }
  TimeQueue* get() { return m_queue; }

 private:
  TimeQueue* m_queue;
};

// Writable arrays, because postEvent takes a void* and string constants would need a cast. Their
// static lifetime covers events still queued when a test ends.
char kA[] = "a";
char kB[] = "b";
char kC[] = "c";

TEST(TimeQueueTest, PostEventNeedsTheMainQueue) {
  // Holds only if no earlier test left the main queue registered. The calls below must return
  // false without creating it.
  ASSERT_EQ(TimeQueue::getTimeQueue(MAIN_RUN_QUEUE, false, 0), nullptr);
  EXPECT_FALSE(TimeQueue::postEvent("early", 0, RecordEvent, kA, false, false));
  EXPECT_FALSE(RunQueue::postEvent("early", 0, RecordEvent, kA, false, false));
  EXPECT_EQ(TimeQueue::getTimeQueue(MAIN_RUN_QUEUE, false, 0), nullptr);
}

TEST(TimeQueueTest, RunsByDueTimeOneStepAtATime) {
  ChannelLevel lines("util.runqueue", vexa::Logger::DEBUG);
  MainQueue queue;
  EXPECT_NE(lines.grep("Created new TimeQueue daemon").size(), 0u);
  // Due in the past, so they run at once; equal times keep posting order.
  EXPECT_TRUE(TimeQueue::postEvent("first-late", -1, RecordEvent, kA, false, false));
  EXPECT_TRUE(TimeQueue::postEvent("earliest", -5, RecordEvent, kB, false, false));
  // If the clock moves on between the posts, this event is due later than the first one, so the
  // expected order b, a, c holds either way.
  EXPECT_TRUE(TimeQueue::postEvent("second-late", -1, RecordEvent, kC, false, false));
  EXPECT_TRUE(TimeQueue::postEvent("future", 3600, RecordEvent, kC, false, false));
  EXPECT_EQ(queue->size(), 4u);
  queue->runQueue();  // a single step
  EXPECT_EQ(EventLog::Ran().entries(), (std::vector<std::string>{"b"}));
  queue->runQueue(0);
  queue->runQueue(-3);
  // With an argument of 0 the call returns when nothing is due, and the event an hour ahead stays
  // queued.
  queue->runQueue(0);  // the rest is not due
  EXPECT_EQ(EventLog::Drain(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(queue->size(), 1u);
}

TEST(TimeQueueTest, DuplicateEvents) {
  for (bool dedup : {true, false}) {
    SCOPED_TRACE(dedup);
    MainQueue queue;
    EXPECT_TRUE(TimeQueue::postEvent("refresh", 3600, RecordEvent, kA, dedup, false));
    EXPECT_TRUE(TimeQueue::postEvent("refresh", -1, RecordEvent, kB, dedup, false));
    // The newer event replaces the queued one although their due times differ. Without dedup both
    // stay, but the older is an hour away, so b is the one entry in both cases.
    EXPECT_EQ(queue->size(), dedup ? 1u : 2u);
    queue->runQueue(0);
    EXPECT_EQ(EventLog::Drain(), (std::vector<std::string>{"b"}));  // at its own due time
  }
}

TEST(TimeQueueTest, PeriodicEventsRunAgainEvenAfterFailures) {
  ChannelLevel lines("util.runqueue", vexa::Logger::DEBUG);
  MainQueue queue;
  // With interval 0 the event goes back in due now, behind "once", which is due no later. The
  // three steps thus give a, b, a, and the failure does not stop the re-posting.
  EXPECT_TRUE(TimeQueue::postEvent("tick", 0, FailingEvent, kA, false, true));
  EXPECT_TRUE(TimeQueue::postEvent("once", 0, RecordEvent, kB, false, false));
  queue->runQueue(0);
  queue->runQueue(0);
  queue->runQueue(0);
  EXPECT_EQ(EventLog::Drain(), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(queue->size(), 1u);  // the periodic one is back
  EXPECT_EQ(lines.grep("unhandled exception event failed").size(), 2u);
}

TEST(TimeQueueTest, FarDelaysSaturate) {
  MainQueue queue;
  // Adding LONG_MAX to the current time would overflow. A due time that wrapped to a negative
  // value would put this event in front of "now" and run it at once.
  EXPECT_TRUE(TimeQueue::postEvent("never", LONG_MAX, RecordEvent, kA, false, false));
  EXPECT_TRUE(TimeQueue::postEvent("now", 0, RecordEvent, kB, false, false));
  queue->runQueue(0);
  queue->runQueue(0);
  EXPECT_EQ(EventLog::Drain(), (std::vector<std::string>{"b"}));

  TimedEvent late("late", LONG_MAX, RecordEvent, kA, false, true);
  EXPECT_EQ(late.getTimeout(), std::numeric_limits<time_t>::max());
  // Moving a periodic event on by its interval must stop at the same maximum.
  late.updateTimeout();
  EXPECT_EQ(late.getTimeout(), std::numeric_limits<time_t>::max());
}

TEST(TimeQueueTest, EventRunsUnderItsOwnThreadName) {
  MainQueue queue;
  // Gives the thread a known name, so the checks can tell that it comes back after each event,
  // including the one that throws.
  vexa::Logger::SetThreadName("tester");
  EXPECT_TRUE(TimeQueue::postEvent("refresh", -1, RecordThreadName, nullptr, false, false));
  EXPECT_TRUE(TimeQueue::postEvent("broken", -1, ThrowAfterName, nullptr, false, false));
  queue->runQueue(0);
  EXPECT_EQ(vexa::Logger::GetThreadName(), "tester");
  queue->runQueue(0);  // a failure outside the library's family is caught too
  EXPECT_EQ(vexa::Logger::GetThreadName(), "tester");
  EXPECT_EQ(EventLog::Drain(),
            (std::vector<std::string>{"bg:timedEvent:refresh", "bg:timedEvent:broken"}));
  vexa::Logger::SetThreadName(nullptr);
}

void* ServeTimes(void* arg) {
  TimeQueue* queue = static_cast<TimeQueue*>(arg);
  try {
    for (;;) queue->runQueue(3600);
  } catch (const vexa::QueueInterrupted&) {
    // Unlike Serve, this worker ends at the first interruption and records it, which lets the test
    // see how the wait ended.
    EventLog::Ran().add("interrupted");
  }
  return nullptr;
}

TEST(TimeQueueTest, EarlierFrontWakesTheWorkerAndInterruptEndsTheWait) {
  MainQueue queue;
  EXPECT_TRUE(TimeQueue::postEvent("later", 3000, RecordEvent, kA, false, false));
  Thread worker;
  worker.start("times", &ServeTimes, queue.get());
  // The worker now waits for the front's due time, an hour away; the new
  // front must wake it.
  Thread::sleep(0, 20000000L);
  EXPECT_TRUE(TimeQueue::postEvent("sooner", -1, RecordEvent, kB, false, false));
  WaitFor([] { return EventLog::Ran().size() == 1; });
  // A request made before the worker is back in its wait is kept until it gets there, so the test
  // does not depend on the exact moment.
  queue->interrupt();  // while it waits again
  worker.join();
  EXPECT_EQ(EventLog::Drain(), (std::vector<std::string>{"b", "interrupted"}));
  EXPECT_EQ(queue->size(), 1u);
}

TEST(TimeQueueTest, ShuttingDownQueueRefusesEvents) {
  MainQueue queue;
  EXPECT_TRUE(TimeQueue::postEvent("tick", -1, RecordEvent, kA, false, true));
  Thread none;
  queue->shutdown(none);  // runs the due item once; no re-post
  EXPECT_EQ(EventLog::Drain(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(queue->size(), 0u);
  // postEvent reports a closing queue by returning false, while post on the same queue throws.
  EXPECT_FALSE(TimeQueue::postEvent("late", 0, RecordEvent, kA, false, false));
  EXPECT_THROW(queue->post(RunQueue::Item(new TimedEvent("x", 0, RecordEvent, kA, false, false))),
               vexa::EndOfFileException);
}

}  // namespace

namespace {

class CountingWorker : public Thread {
 public:
  void unexpectedTermination() override { ++terminations; }
  // Atomic, because the count may be written on the worker's thread and read by the test.
  std::atomic<int> terminations{0};
};

// Sleeps (a cancellation point) until its worker is cancelled.
class Endless : public QueueAble {
 public:
  explicit Endless(std::atomic<bool>& started) : m_started(started) {}
  void run() override {
    m_started = true;
    // Cancellation takes effect at a cancellation point, so a loop without the sleep might not
    // react to it.
    for (;;) Thread::sleep(0, 1000000L);
  }

 private:
  std::atomic<bool>& m_started;
};

void* ServeOnce(void* arg) {
  // There is no handler here, so whatever leaves runQueue goes on unwinding the thread. With glibc
  // a cancellation unwinds like an exception, and a catch-all that does not rethrow it aborts the
  // process.
  static_cast<RunQueue*>(arg)->runQueue(-1);
  return nullptr;
}

// A worker cancelled inside an item ends; neither queue swallows the
// cancellation.
TEST(RunQueueTest, CancelledWorkerEnds) {
#if defined(__SANITIZE_ADDRESS__)
  // This toolchain's AddressSanitizer stops the process when a cancelled
  // thread unwinds through frames with cleanups (a false report from its
  // sigaltstack interceptor); the plain build runs the test.
  GTEST_SKIP() << "cancellation unwinding is misreported by AddressSanitizer";
#endif
  RunQueue plain("cancel-plain", 0);
  TimeQueue timed("cancel-timed", 0);
  for (RunQueue* queue : {&plain, static_cast<RunQueue*>(&timed)}) {
    SCOPED_TRACE(queue->name());
    std::atomic<bool> started(false);
    queue->post(RunQueue::Item(new Endless(started)));
    CountingWorker worker;
    worker.start("worker", &ServeOnce, queue);
    while (!started) Thread::sleep(0, 1000000L);
    worker.kill();
    EXPECT_EQ(worker.terminations.load(), 1);
    // The item left the queue before it ran, so the cancellation does not put it back. It holds a
    // reference to started, which goes away at the end of this pass while the queue lives on.
    EXPECT_TRUE(queue->isEmpty());
  }
}

}  // namespace
