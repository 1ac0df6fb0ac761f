// Test helper: a thread is cancelled while it writes the first line of the
// process, inside the first choice of the log destination. The configuration
// object exists and names a log file that cannot be opened, as when a load is
// still under way; the report of the failed open (written by a process of
// root) reaches a sink that acts on the pending cancellation there. The
// cancellation must end the thread, not be swallowed.
// Exit status 0 when the thread ended cancelled; a swallowed cancellation
// makes the C library abort the process.
#include <pthread.h>
#include <string.h>

#include <cstdio>

#include "log.h"
#include "properties.h"

namespace {

void CancellingSink(int, const char* text) {
  if (strncmp(text, "Could not open ", 15) != 0) return;
  pthread_cancel(pthread_self());
  pthread_testcancel();
}

void* FirstLine(void*) {
  vexa::Logger::GetLogger("lfo")->log(vexa::Logger::WARN, "", 0, "", "first line");
  return nullptr;
}

}  // namespace

int main() {
  vexa::Properties* props = new vexa::Properties;
  props->setProperty("logger.destination", "/nonexistent/zarp_log_first_open/t.log");
  vexa::Properties::gVexaProperties = props;
  vexa::Logger::SetSystemLogSink(&CancellingSink);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &FirstLine, nullptr) != 0) return 2;
  void* result = nullptr;
  pthread_join(thread, &result);
  if (result != PTHREAD_CANCELED) {
    std::fprintf(stderr, "log_first_open: the thread was not cancelled\n");
    return 1;
  }
  return 0;
}
