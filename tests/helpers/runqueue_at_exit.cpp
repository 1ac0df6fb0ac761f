// Test helper: the run-queue registry serves load-time and exit-time code.
// A queue is registered by a static initialiser of this program; threads
// keep finding it, and registering and removing queues of their own, while
// the main thread returns and the process runs its static destructors (the
// library's among them). Exit status 0 unless a look-up went wrong (then a
// message on stderr) or the process crashed.
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "runqueue.h"

namespace {

vexa::RunQueue* const gEarly = vexa::RunQueue::getRunQueue("early", true, 0);
std::atomic<long> gLookups(0);

void LookUpForever(int n) {
  const std::string mine = "late" + std::to_string(n);
  Thread none;
  for (;;) {
    if (vexa::RunQueue::getRunQueue("early", false, 0) != gEarly ||
        vexa::RunQueue::getRunQueue(mine, true, 0) == nullptr) {
      fprintf(stderr, "runqueue_at_exit: registry lost during exit\n");
      fflush(stderr);
      _exit(1);
    }
    vexa::RunQueue::delRunQueue(mine, none);
    ++gLookups;
  }
}

}  // namespace

int main() {
  if (gEarly == nullptr) return 1;
  Thread::SetThreadsActive(true);  // the locks are real
  for (int i = 0; i < 4; ++i) std::thread(LookUpForever, i).detach();
  while (gLookups.load() < 1000) std::this_thread::yield();
  return 0;  // the threads are still looking
}
