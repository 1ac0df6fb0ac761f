// Starts endless threads on static Thread objects, one detached and one left
// as it is, and returns from main: the exit-time destructors of the objects
// must let the process end. An alarm ends a hung process after 10 s.
#include <unistd.h>

#include "thread.h"

namespace {

Thread gDetached;
Thread gUnjoined;

void* Forever(void*) {
  for (;;) Thread::sleep(1, 0);
  return nullptr;
}

}  // namespace

int main() {
  alarm(10);
  gDetached.start("endless", &Forever, nullptr);
  gDetached.detach();
  gUnjoined.start("endless", &Forever, nullptr);
  return 0;
}
