// Test helper: runs one operation of the configuration object again and
// again, failing its Nth allocation for N = 0, 1, 2 ... until a run reaches
// no Nth allocation, and checks that no failure loses or corrupts anything.
// Argument, the operation:
//   rewrite     saveProperty of a changed object: it returns 0 with the new
//               file in place or -1 with the old one, throws nothing, leaves
//               neither the lock file nor the ".new" file, and ends;
//   reload      reload of the process-wide object: the values read before
//               stay whenever the new read does not complete;
//   first-load  the first Props() of a process (one child process per N):
//               the next Props() gives the file's values;
//   reload-stream, first-load-stream
//               the same when the C library has no memory for the file's
//               stream (fdopen fails with ENOMEM) rather than operator new.
// Replaces operator new, so it runs in a process of its own. Exit status 0
// when every check holds, 1 when one fails (a message on stderr), 2 when the
// set-up fails, 77 under a sanitizer, whose allocator cannot be replaced.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "log.h"
#include "properties.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
int main() { return 77; }
#else

#include "failing_new.h"

namespace {

bool gStreamFails = false;

// Whether the C library's streams fail instead: armed with 0, the next
// fdopen fails for want of memory; with more, none fails.
bool gStreams = false;

void Arm(long allowed) {
  gFailed = false;
  if (gStreams) {
    gAllowed = -1;
    gStreamFails = allowed == 0;
  } else {
    gAllowed = allowed;
  }
}

// Whether the armed failure happened.
bool Disarm() {
  gAllowed = -1;
  gStreamFails = false;
  return gFailed;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The descriptors open in this process.
int OpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int n = 0;
  while (struct dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++n;
  }
  closedir(dir);
  return n;
}

int Fail(long n, const char* what) {
  fprintf(stderr, "properties_alloc_fail: allocation %ld failed: %s\n", n, what);
  return 1;
}

// Lines longer than a short string, so that reading them allocates.
const char kOld[] =
    "a = 1\n# a note that is longer than a short string\n\nb = 2\n"
    "zarp.timeout: 7\nlong.key = a value that is longer than a short string \\\n"
    "  and continues on the next line\n";

int Rewrite(const std::string& dir) {
  const std::string path = dir + "/zarp.conf";
  auto change = [](vexa::Properties& props) {
    props.setProperty("a", "3");
    props.setProperty("c", "4");
  };
  WriteFile(path, kOld);
  std::string want;
  {
    vexa::Properties props;
    props.load(path.c_str(), true);
    change(props);
    if (props.saveProperty(path) != 0) return 2;
    want = ReadFile(path);
  }
  const int descriptors = OpenDescriptors();
  for (long n = 0;; ++n) {
    WriteFile(path, kOld);
    vexa::Properties props;
    props.load(path.c_str(), true);
    change(props);
    // A rewrite that never ends is killed here.
    alarm(10);
    Arm(n);
    int result = 0;
    bool threw = false;
    try {
      result = props.saveProperty(path);
    } catch (...) {
      threw = true;
    }
    const bool failed = Disarm();
    alarm(0);
    const std::string text = ReadFile(path);
    if (threw) return Fail(n, "saveProperty threw");
    if (Exists(path + ".lock")) return Fail(n, "the lock file is left");
    if (Exists(path + ".new")) return Fail(n, "the new file is left");
    if (OpenDescriptors() != descriptors) return Fail(n, "a descriptor is left open");
    if (result == 0 && text != want) return Fail(n, "0, but the file is not the new one");
    if (result != 0 && text != kOld) return Fail(n, "a failure, but the file changed");
    if (!failed) return result == 0 ? 0 : Fail(n, "no failure, and no rewrite");
  }
}

bool HoldsTheFile() {
  vexa::Properties& props = vexa::Props();
  return props.getInt("zarp.timeout", 300) == 7 && props.getProperty("b") == "2";
}

int Reload(const std::string& dir) {
  const std::string path = dir + "/zarp.conf";
  WriteFile(path, kOld);
  vexa::Properties::SetConfigFile(path);
  // A first reload makes whatever one makes once before the count starts.
  if (!HoldsTheFile() || !vexa::Props().reload()) return 2;
  const int descriptors = OpenDescriptors();
  for (long n = 0;; ++n) {
    Arm(n);
    bool loaded = false;
    try {
      loaded = vexa::Props().reload();
    } catch (...) {
    }
    const bool failed = Disarm();
    if (!HoldsTheFile()) return Fail(n, "the values read before are lost");
    if (OpenDescriptors() != descriptors) return Fail(n, "a descriptor is left open");
    if (!failed) return loaded ? 0 : Fail(n, "no failure, and not loaded");
  }
}

int FirstLoad(const std::string& dir) {
  const std::string path = dir + "/zarp.conf";
  WriteFile(path, kOld);
  for (long n = 0;; ++n) {
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      vexa::Properties::SetConfigFile(path);
      Arm(n);
      try {
        vexa::Props();
      } catch (...) {
      }
      const bool failed = Disarm();
      bool holds = false;
      try {
        holds = HoldsTheFile();
      } catch (...) {
      }
      _exit(!holds ? 1 : failed ? 0 : 10);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
      return Fail(n, "the child did not exit");
    }
    if (WEXITSTATUS(status) == 10) return 0;
    if (WEXITSTATUS(status) != 0) return Fail(n, "the next Props() lacks the file's values");
  }
}

}  // namespace

// The C library's fdopen, failing as it does without memory while armed.
extern "C" FILE* fdopen(int fd, const char* mode) {
  typedef FILE* (*Real)(int, const char*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fdopen"));
  if (gStreamFails) {
    gStreamFails = false;
    gFailed = true;
    errno = ENOMEM;
    return nullptr;
  }
  return real(fd, mode);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  vexa::Logger::SetSystemLogSink([](int, const char*) {});
  // A runaway rewrite fails its allocations instead of filling the host.
  const struct rlimit memory = {1L << 30, 1L << 30};
  setrlimit(RLIMIT_AS, &memory);
  char dir[] = "/tmp/zarp_props_alloc.XXXXXX";
  if (mkdtemp(dir) == nullptr) return 2;
  std::string op = argv[1];
  const std::string kStream = "-stream";
  if (op.size() > kStream.size() &&
      op.compare(op.size() - kStream.size(), kStream.size(), kStream) == 0) {
    gStreams = true;
    op.erase(op.size() - kStream.size());
  }
  int result = 2;
  if (op == "rewrite") result = Rewrite(dir);
  if (op == "reload") result = Reload(dir);
  if (op == "first-load") result = FirstLoad(dir);
  const std::string base = dir;
  for (const char* name : {"/zarp.conf", "/zarp.conf.new", "/zarp.conf.lock"}) {
    unlink((base + name).c_str());
  }
  rmdir(dir);
  return result;
}

#endif
