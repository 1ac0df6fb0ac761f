// Test helper: threads keep reading the process-wide configuration object,
// through a reference taken before and through Props(), under its creation
// lock (reached by its name: the program has its own copy of the object's
// storage, which the library builds), while the main thread returns and the
// process runs its static destructors. Argument: a configuration file that
// sets "k" to "v". Exit status 0 unless a read went wrong (then a message on
// stderr) or the process crashed.
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "mutex.h"
#include "properties.h"
#include "thread.h"

namespace {

std::atomic<long> gReads(0);

void ReadForever(vexa::Properties* held) {
  for (;;) {
    // The creation lock is the library's object, reached by its name too.
    vexa::Lock creation(vexa::Properties::gPropMtx);
    if (held->getProperty("k") != "v" || vexa::Props().getProperty("k") != "v") {
      fprintf(stderr, "properties_at_exit: wrong value during exit\n");
      fflush(stderr);
      _exit(1);
    }
    ++gReads;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  vexa::Properties::SetConfigFile(argv[1]);
  Thread::SetThreadsActive(true);  // the locks are real
  vexa::Properties* held = &vexa::Props();
  for (int i = 0; i < 4; ++i) std::thread(ReadForever, held).detach();
  while (gReads.load() < 1000) std::this_thread::yield();
  return 0;  // the readers are still running
}
