// Helper of the session tests: shows whether a password sent to the daemon
// is left behind in memory that the process releases.
//
// The program puts its own free() and realloc() in front of the C library's
// (an executable's definitions take the place of the shared libraries'), and
// while watching scans every block it releases for a canary password. It
// serves a small daemon of its own in a forked child, then sends the canary
// with setPassword, changePassword and validatePlainTextUser (once answered
// at once, once after the daemon hung up on the first attempt, which resends
// the request), with setPassword requests of up to 20 KB whose later
// values make the message grow past the password, and once to no daemon at
// all, so that the request is released unsent. Exit 0: no released block
// held the canary; 1: one did (each such release is described on standard
// error); 2: the set-up failed; 77: a sanitizer owns the allocator, so
// nothing can be watched.
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "properties.h"
#include "shredder.h"
#include "zarp/session.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
int main() { return 77; }
#else

extern "C" void __libc_free(void*);
extern "C" void* __libc_malloc(size_t);

namespace {

// Written in two halves so that no single literal in the program is the
// whole canary.
const char kCanaryHead[] = "Canary-Pw-9f2c41";
const char kCanaryTail[] = "d7e5b3a806-zx";
char gCanary[64];
size_t gCanaryLength = 0;
bool gWatching = false;
int gHits = 0;

void scan(void* block) {
  if (!gWatching || !block || gCanaryLength == 0) return;
  size_t size = malloc_usable_size(block);
  if (memmem(block, size, gCanary, gCanaryLength) != nullptr) {
    ++gHits;
    static const char text[] = "released block holds the canary password\n";
    (void)!write(2, text, sizeof(text) - 1);
  }
}

// A password built in place: no temporary string ever holds it.
Shredder canary() {
  Shredder password;
  password.reserve(sizeof(gCanary));
  password.append(gCanary, gCanaryLength);
  return password;
}

// The reply {opcode, 0} with a status block of verdict 0.
std::string replyFrame(int opcode) {
  std::string body("\x30\x84\x00\x00\x00\x06\x02\x01", 8);
  body += static_cast<char>(opcode);
  body += std::string("\x02\x01\x00", 3);
  for (int i = 0; i < 3; ++i) body += std::string("\x02\x01\x00", 3);
  body += std::string("\x04\x00", 2);
  for (int i = 0; i < 3; ++i) body += std::string("\x02\x01\x00", 3);
  body += std::string("\x04\x00", 2);
  uint32_t length = static_cast<uint32_t>(body.size());
  return std::string(reinterpret_cast<const char*>(&length), 4) + body;
}

bool readAll(int fd, void* buffer, size_t n) {
  char* p = static_cast<char*>(buffer);
  while (n > 0) {
    ssize_t got = read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// The daemon: answers every request with verdict 0, except that the first
// request naming the user "resend-me" is met by a hang-up.
[[noreturn]] void serve(int listener) {
  bool hungUp = false;
  for (;;) {
    struct pollfd waiting = {listener, POLLIN, 0};
    if (poll(&waiting, 1, 10000) != 1) _exit(0);
    int client = accept(listener, nullptr, nullptr);
    if (client < 0) _exit(0);
    for (;;) {
      uint32_t length = 0;
      if (!readAll(client, &length, 4) || length > 65536) break;
      std::string body(length, '\0');
      if (!readAll(client, &body[0], length)) break;
      if (!hungUp && body.find("resend-me") != std::string::npos) {
        hungUp = true;
        break;
      }
      std::string frame = replyFrame(static_cast<unsigned char>(body[8]));
      if (write(client, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) break;
    }
    close(client);
  }
}

}  // namespace

extern "C" void free(void* block) {
  scan(block);
  __libc_free(block);
}

// Always moves the block, so that the old one passes through free().
extern "C" void* realloc(void* block, size_t size) {
  if (!block) return __libc_malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  void* moved = __libc_malloc(size);
  if (!moved) return nullptr;
  size_t old = malloc_usable_size(block);
  memcpy(moved, block, old < size ? old : size);
  free(block);
  return moved;
}

int main() {
  snprintf(gCanary, sizeof(gCanary), "%s%s", kCanaryHead, kCanaryTail);
  gCanaryLength = strlen(gCanary);

  char pattern[] = "/tmp/zpwscanXXXXXX";
  if (!mkdtemp(pattern)) return 2;
  std::string dir = pattern;
  std::string config = dir + "/tarvolinag.conf";
  std::ofstream(config) << "zarp.timeout: 5\nzarp.connect.timeout: 5\n";
  vexa::Properties::SetConfigFile(config);
  std::string path = dir + "/daemon";

  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un address;
  memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, path.data(), path.size());
  if (listener < 0 || bind(listener, reinterpret_cast<struct sockaddr*>(&address),
                           sizeof(address)) != 0 ||
      listen(listener, 8) != 0) {
    return 2;
  }
  pid_t daemon = fork();
  if (daemon < 0) return 2;
  if (daemon == 0) serve(listener);
  close(listener);

  int failures = 0;
  {
    vexa::LocalRpcSession session(path, false, false);
    Shredder password = canary();
    gWatching = true;
    if (session.setPassword("alice", password, "text", password) != 0) ++failures;
    if (session.changePassword("alice", password, password, false) != 0) ++failures;
    if (session.validatePlainTextUser("alice", password, false) != 0) ++failures;
    // Values after the password that make the request outgrow a small first
    // buffer: the buffer it outgrows held the password.
    for (size_t length : {300, 1200, 3000, 6000, 20000}) {
      if (session.setPassword("alice", password, std::string(length, 't'), password) != 0) {
        ++failures;
      }
    }
    // Hung up on: the same bytes go out again on a new connection.
    if (session.validatePlainTextUser("resend-me", password, false) != 0) ++failures;
    gWatching = false;
  }
  {
    // No daemon: the request is built and released without being sent.
    vexa::LocalRpcSession session(dir + "/absent", false, false);
    Shredder password = canary();
    gWatching = true;
    try {
      session.validatePlainTextUser("alice", password, false);
    } catch (const std::exception&) {
    }
    gWatching = false;
  }
  kill(daemon, SIGTERM);
  waitpid(daemon, nullptr, 0);
  unlink(path.c_str());
  unlink(config.c_str());
  rmdir(dir.c_str());
  if (failures) {
    fprintf(stderr, "%d requests did not get verdict 0\n", failures);
    return 2;
  }
  fprintf(stderr, "%d released blocks held the canary\n", gHits);
  return gHits == 0 ? 0 : 1;
}

#endif
