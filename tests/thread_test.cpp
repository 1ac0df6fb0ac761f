#include "thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>

#include "const.h"
#include "error_util.h"
#include "helper_process.h"
#include "log.h"
#include "log_capture.h"
#include "mutex.h"
#include "properties.h"

namespace {

// Sets a key of the process-wide configuration for one test; an empty value
// reads as absent for the integer and boolean getters.
class ConfigValue {
 public:
  ConfigValue(const std::string& key, const std::string& value) : m_key(key) {
    vexa::Props().setProperty(m_key, value);
  }
  ~ConfigValue() { vexa::Props().setProperty(m_key, ""); }

 private:
  std::string m_key;
};

struct Probe {
  std::atomic<bool> ran{false};
  std::atomic<bool> release{false};
  Thread* self = nullptr;
  void* arg = nullptr;
};

void* Record(void* arg) {
  Probe* probe = static_cast<Probe*>(arg);
  probe->self = Thread::getSelf();
  probe->arg = arg;
  probe->ran = true;
  return nullptr;
}

void* WaitForRelease(void* arg) {
  Probe* probe = static_cast<Probe*>(arg);
  while (!probe->release) Thread::sleep(0, 1000000L);
  probe->ran = true;
  return nullptr;
}

// Sleeps until cancelled; Thread::sleep is a cancellation point.
void* SleepForever(void* arg) {
  static_cast<Probe*>(arg)->ran = true;
  for (;;) Thread::sleep(0, 1000000L);
  return nullptr;
}

void* ExitEarly(void*) { pthread_exit(nullptr); }

class CountingThread : public Thread {
 public:
  void unexpectedTermination() override { ++terminations; }
  std::atomic<int> terminations{0};
};

TEST(ThreadTest, CounterFollowsObjectLifetime) {
  const int before = Thread::ActiveCount();
  {
    Thread unstarted;
    EXPECT_EQ(Thread::ActiveCount(), before + 1);
    EXPECT_TRUE(Thread::ThreadsActive());
    Probe probe;
    Thread started;
    EXPECT_EQ(Thread::ActiveCount(), before + 2);
    started.start("t", &Record, &probe);
    started.join();
  }
  EXPECT_EQ(Thread::ActiveCount(), before);
}

TEST(ThreadTest, StartJoinSelfAndName) {
  EXPECT_EQ(Thread::getSelf(), nullptr);
  Thread t;
  EXPECT_EQ(t.name(), "");
  Probe probe;
  t.start("first", &Record, &probe, 50);
  t.join();
  EXPECT_TRUE(probe.ran);
  EXPECT_EQ(probe.self, &t);
  EXPECT_EQ(probe.arg, &probe);
  EXPECT_EQ(t.name(), "first");
  EXPECT_TRUE(t.joined());
  EXPECT_FALSE(t.running());
  t.join();  // nothing more to wait for
  t.cancel();  // its function has returned: no request, no flag
  EXPECT_FALSE(t.cancelled());

  // Joined: it may run again; a null name keeps the previous one.
  Probe second;
  t.start(nullptr, &Record, &second);
  t.join();
  EXPECT_EQ(second.self, &t);
  EXPECT_EQ(t.name(), "first");
}

TEST(ThreadTest, SecondStartWhileUnjoinedRefused) {
  Probe probe;
  Thread t;
  t.start("busy", &WaitForRelease, &probe);
  Probe other;
  EXPECT_THROW(t.start("again", &Record, &other), vexa::AlreadyException);
  probe.release = true;
  t.join();
  EXPECT_FALSE(other.ran);
}

TEST(ThreadTest, UnstartedObjectOperationsDoNothing) {
  Thread t;
  t.join();
  t.detach();
  t.cancel();
  t.kill();
  EXPECT_FALSE(t.cancelled());
  EXPECT_FALSE(t.joined());
}

// The thread's kernel id, seen from the thread itself.
struct Ending {
  std::atomic<bool> release{false};
  std::atomic<bool> ran{false};
  std::atomic<pid_t> task{0};
  bool exitEarly = false;
};

// Waits (at most 2 s) to be released, then returns or leaves through
// pthread_exit. No object with a destructor lives in this frame.
void* WaitThenEnd(void* arg) {
  Ending* ending = static_cast<Ending*>(arg);
  ending->task = static_cast<pid_t>(syscall(SYS_gettid));
  for (int i = 0; i < 2000 && !ending->release; ++i) Thread::sleep(0, 1000000L);
  const bool exitEarly = ending->exitEarly;
  ending->ran = true;  // its last use of *ending
  if (exitEarly) pthread_exit(nullptr);
  return nullptr;
}

// Whether the thread with that kernel id has ended completely, key
// destructors and all.
bool TaskGone(pid_t task) {
  return access(("/proc/self/task/" + std::to_string(task)).c_str(), F_OK) != 0;
}

// The destructor returns at once while the thread still runs its function;
// the thread then ends without touching the destroyed object (an
// AddressSanitizer build shows any later write or call).
TEST(ThreadTest, DestroyedWhileItsThreadRuns) {
  struct Case {
    bool detach;
    bool exitEarly;  // ends through pthread_exit: unexpectedTermination's road
  };
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "detach " << c.detach << " exit " << c.exitEarly);
    const int before = Thread::ActiveCount();
    Ending ending;
    ending.exitEarly = c.exitEarly;
    CountingThread* t = new CountingThread;
    t->start("outlives", &WaitThenEnd, &ending);
    if (c.detach) t->detach();
    while (ending.task == 0) Thread::sleep(0, 1000000L);
    delete t;
    EXPECT_FALSE(ending.ran) << "the destructor waited for the thread";
    EXPECT_EQ(Thread::ActiveCount(), before);
    ending.release = true;
    while (!ending.ran) Thread::sleep(0, 1000000L);
    for (int i = 0; i < 10000 && !TaskGone(ending.task); ++i) Thread::sleep(0, 1000000L);
    EXPECT_TRUE(TaskGone(ending.task));
  }
}

// A program whose static Thread objects still run endless threads, one
// detached and one not, exits normally.
TEST(ThreadTest, StaticThreadLetsTheProgramExit) {
  EXPECT_EQ(zarptest::RunTestHelper("thread_at_exit"), 0);
}

TEST(ThreadTest, DetachThenJoinDoesNothing) {
  Probe detached;
  Thread t;
  t.start("detached", &WaitForRelease, &detached);
  t.detach();
  EXPECT_TRUE(t.joined());
  t.join();  // detached: nothing to do
  detached.release = true;
  while (!detached.ran) Thread::sleep(0, 1000000L);
}

void* DeleteSelf(void* arg) {
  delete Thread::getSelf();
  static_cast<std::atomic<bool>*>(arg)->store(true);
  return nullptr;
}

TEST(ThreadTest, FunctionMayDestroyItsOwnObject) {
  const int before = Thread::ActiveCount();
  std::atomic<bool> done(false);
  Thread* t = new Thread;
  t->start("self-deleting", &DeleteSelf, &done);
  while (!done || Thread::ActiveCount() != before) Thread::sleep(0, 1000000L);
  SUCCEED();
}

TEST(ThreadTest, CancelledThreadEndsUnexpectedly) {
  Probe probe;
  CountingThread t;
  t.start("victim", &SleepForever, &probe);
  while (!t.running()) Thread::sleep(0, 1000000L);
  t.kill();
  EXPECT_TRUE(t.cancelled());
  EXPECT_EQ(t.terminations.load(), 1);
  EXPECT_FALSE(t.running());

  CountingThread exiting;
  exiting.start("exit", &ExitEarly, nullptr);
  exiting.join();
  EXPECT_EQ(exiting.terminations.load(), 1);
  EXPECT_FALSE(exiting.running());

  Probe normal;
  CountingThread returning;
  returning.start("normal", &Record, &normal);
  returning.join();
  EXPECT_EQ(returning.terminations.load(), 0);
}

struct Owner {
  Probe inner;
  std::atomic<bool> destroying{false};
  std::atomic<bool> cancelSent{false};
};

__attribute__((noinline)) void RunAndDropInner(Owner* owner) {
  Thread inner;
  inner.start("inner", &WaitForRelease, &owner->inner);
  owner->destroying = true;
  while (!owner->cancelSent) sched_yield();  // no cancellation point
}  // the destructor runs with the cancellation pending

void* OwnInnerThenSleep(void* arg) {
  RunAndDropInner(static_cast<Owner*>(arg));
  for (;;) Thread::sleep(0, 1000000L);
  return nullptr;
}

// A cancellation pending while a thread destroys another Thread object acts
// after the destructor, never inside it.
TEST(ThreadTest, CancelledWhileDestroyingAnotherThread) {
  Owner owner;
  CountingThread outer;
  outer.start("outer", &OwnInnerThenSleep, &owner);
  while (!owner.destroying) Thread::sleep(0, 1000000L);
  outer.cancel();
  owner.cancelSent = true;
  outer.join();
  EXPECT_EQ(outer.terminations.load(), 1);
  owner.inner.release = true;
  while (!owner.inner.ran) Thread::sleep(0, 1000000L);
}

struct Holder {
  vexa::Mutex mutex;
  std::atomic<bool> holding{false};
  std::atomic<bool> release{false};
  std::atomic<bool> pastGuard{false};
};

// Holds a guard until released, then spins without any cancellation point.
void* HoldGuard(void* arg) {
  Holder* h = static_cast<Holder*>(arg);
  {
    vexa::Lock guard(h->mutex);
    h->holding = true;
    while (!h->release) sched_yield();
  }
  h->pastGuard = true;
  for (;;) sched_yield();
  return nullptr;
}

// A cancellation requested while a guard is held acts as the guard goes out
// of scope.
TEST(ThreadTest, CancellationActsAtGuardRelease) {
  Holder holder;
  CountingThread t;
  t.start("holder", &HoldGuard, &holder);
  while (!holder.holding) Thread::sleep(0, 1000000L);
  t.cancel();
  holder.release = true;
  t.join();
  EXPECT_EQ(t.terminations.load(), 1);
  EXPECT_FALSE(holder.pastGuard);
  vexa::Lock again(holder.mutex);  // released on the way out
  EXPECT_TRUE(again.locked());
}

void OnSignal(int) {}

struct SleepResult {
  std::atomic<int> result{-1};
};

void* LongSleep(void* arg) {
  static_cast<SleepResult*>(arg)->result = Thread::sleep(60, 0) ? 1 : 0;
  return nullptr;
}

TEST(ThreadTest, Sleep) {
  EXPECT_TRUE(Thread::sleep(0, 0));
  EXPECT_TRUE(Thread::sleep(0, 0, 1, 0));
  struct Bad {
    int ms, us, ns;
  };
  // Sums of 1,000,000,000 ns and more, including ones that wrap in 32 bits.
  const Bad bad[] = {{999, 1000, 0}, {1000, 0, 0}, {0, 0, 1000000000}, {INT_MAX, 0, 0},
                     {4295, 0, 0}, {0, -1, 0}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.ms);
    try {
      Thread::sleep(0, b.ms, b.us, b.ns);
      ADD_FAILURE() << "no exception";
    } catch (const vexa::SystemException& e) {
      EXPECT_EQ(e.rc(), -1);
      EXPECT_EQ(std::string(e.what()).rfind("OS call failed: ", 0), 0u) << e.what();
    }
  }

  struct sigaction action {}, old {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR2, &action, &old), 0);
  SleepResult sleeper;
  {
    Thread t;
    t.start("sleeper", &LongSleep, &sleeper);
    while (sleeper.result == -1) {
      if (t.running()) pthread_kill(t.tid(), SIGUSR2);
      Thread::sleep(0, 1000000L);
    }
    t.join();
  }
  sigaction(SIGUSR2, &old, nullptr);
  EXPECT_EQ(sleeper.result.load(), 0);
}

TEST(ThreadTest, KillSwitches) {
  int state = 0;
  Thread::disableKill();
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  EXPECT_EQ(state, PTHREAD_CANCEL_DISABLE);
  Thread::enableKill();
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &state);
  EXPECT_EQ(state, PTHREAD_CANCEL_ENABLE);
  Thread::yield();
}

TEST(ThreadTest, StackSizeFromConfiguration) {
  struct Case {
    const char* value;
    const char* line;  // null: no line
  };
  const Case cases[] = {
      {"", nullptr},
      {"0", nullptr},
      {"-5", nullptr},
      {"many", nullptr},
      {"1", "Failed to set the thread stack size, using system default"},
      {"1048576", "Set the pthread stack size to 1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ChannelLevel lines("util.thread", vexa::Logger::DEBUG);
    ConfigValue stack(vexa::PN::VEXAD_STACKSIZE_CLIENT_THREADS, c.value);
    Probe probe;
    Thread t;
    t.start("stack", &Record, &probe);
    t.join();
    EXPECT_TRUE(probe.ran);
    std::vector<std::string> all = lines.grep("stack size");
    if (c.line) {
      ASSERT_EQ(all.size(), 1u);
      EXPECT_NE(all[0].find(c.line), std::string::npos) << all[0];
    } else {
      EXPECT_TRUE(all.empty());
    }
  }
}

void* ChangeOwnPriority(void*) {
  Thread::getSelf()->changePriority(0);
  return nullptr;
}

TEST(ThreadTest, ChangePriorityOnlyWhenConfigured) {
  {
    ChannelLevel lines("util.thread", vexa::Logger::DEBUG);
    Thread t;
    t.start("prio", &ChangeOwnPriority, nullptr);
    t.join();
    EXPECT_TRUE(lines.grep("priority").empty());
  }
  ChannelLevel lines("util.thread", vexa::Logger::DEBUG);
  ConfigValue priority(vexa::PN::VEXAD_USE_THREAD_PRIORITY, "yes");
  Thread t;
  t.start("prio", &ChangeOwnPriority, nullptr);  // the policy alone still starts it
  t.join();
  std::vector<std::string> all = lines.grep("priority");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].find("Decrease thread priority"), std::string::npos) << all[0];
}

}  // namespace
