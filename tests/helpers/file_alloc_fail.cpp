// Test helper: runs one file operation again and again, failing its Nth
// allocation for N = 0, 1, 2 ... until a run reaches no Nth allocation, and
// checks that no failure leaves a descriptor open or a file behind.
// Arguments: DIR (an empty directory of the caller's) and the operation:
//   tempfile   OpenTempFile in DIR: a stream that came back open is the
//              only file in DIR; after a failure (an exception or the
//              stream's failbit) DIR is empty;
//   release    OS detection over a release file below DIR;
//   copy       CopyFile in DIR: the destination holds its old or its new
//              content, and DIR holds nothing else but the source.
// Replaces operator new, so it runs in a process of its own. Exit status 0
// when every check holds, 1 when one fails (a message on stderr), 2 when the
// set-up fails, 77 under a sanitizer, whose allocator cannot be replaced.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "base/osutil.h"
#include "file_util.h"
#include "log.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
int main() { return 77; }
#else

#include "failing_new.h"

namespace {

void Arm(long allowed) {
  gFailed = false;
  gAllowed = allowed;
}

// Whether the armed failure happened.
bool Disarm() {
  gAllowed = -1;
  return gFailed;
}

// The entries of a directory, "." and ".." apart; -1 when it cannot be read.
int Entries(const char* path) {
  DIR* dir = opendir(path);
  if (dir == nullptr) return -1;
  int n = 0;
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) ++n;
  }
  closedir(dir);
  return n;
}

int OpenDescriptors() { return Entries("/proc/self/fd"); }

int Fail(long n, const char* what) {
  fprintf(stderr, "file_alloc_fail: allocation %ld failed: %s\n", n, what);
  return 1;
}

int TempFile(const std::string& dir) {
  {
    // Whatever is made once.
    std::string templ = dir + "/t.XXXXXX";
    std::ofstream out;
    OpenTempFile(&templ[0], 0600, out);
    if (!out.is_open()) return 2;
    unlink(templ.c_str());
  }
  const int before = OpenDescriptors();
  for (long n = 0;; ++n) {
    std::string templ = dir + "/t.XXXXXX";
    bool threw = false;
    bool open = false;
    {
      std::ofstream out;
      Arm(n);
      try {
        OpenTempFile(&templ[0], 0600, out);
      } catch (...) {
        threw = true;
      }
      const bool failed = Disarm();
      open = !threw && out.is_open() && !out.fail();
      const int files = Entries(dir.c_str());
      if (open && files != 1) return Fail(n, "the stream is open, but not on the one file");
      if (!open && files != 0) return Fail(n, "the open failed, but a file is left");
      if (!failed) {
        if (!open) return Fail(n, "no failure, and no stream");
        unlink(templ.c_str());
        break;
      }
    }
    if (open) unlink(templ.c_str());
    if (OpenDescriptors() != before) return Fail(n, "a descriptor is left open");
  }
  return OpenDescriptors() == before ? 0 : Fail(-1, "a descriptor is left open");
}

int Release(const std::string& dir) {
  const std::string root = dir + "/root";
  if (mkdir(root.c_str(), 0755) != 0 || mkdir((root + "/etc").c_str(), 0755) != 0) return 2;
  std::ofstream(root + "/etc/redhat-release")
      << "Red Hat Enterprise Linux Server release 5.5 (Tikanga)\n";
  SetReleaseFileRoot(root);
  struct utsname kernel;
  memset(&kernel, 0, sizeof kernel);
  strcpy(kernel.sysname, "Linux");
  strcpy(kernel.release, "6.1.0");
  strcpy(kernel.version, "#1");
  std::string name, major, minor, edition;
  OSVersionOf(kernel, name, major, minor, edition);  // whatever is made once
  if (name != "Red Hat Enterprise Linux") return 2;
  const int before = OpenDescriptors();
  for (long n = 0;; ++n) {
    Arm(n);
    try {
      OSVersionOf(kernel, name, major, minor, edition);
    } catch (...) {
    }
    const bool failed = Disarm();
    if (OpenDescriptors() != before) return Fail(n, "a descriptor is left open");
    if (!failed) return 0;
  }
}

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Copy(const std::string& dir) {
  const std::string src = dir + "/src";
  const std::string dst = dir + "/dst";
  std::ofstream(src, std::ios::binary) << "new content";
  CopyFile(src, dst);  // whatever is made once
  const int before = OpenDescriptors();
  for (long n = 0;; ++n) {
    std::ofstream(src, std::ios::binary | std::ios::trunc) << "new content";
    std::ofstream(dst, std::ios::binary | std::ios::trunc) << "old content";
    Arm(n);
    bool threw = false;
    try {
      CopyFile(src, dst);
    } catch (...) {
      threw = true;
    }
    const bool failed = Disarm();
    const std::string text = Content(dst);
    if (!threw && text != "new content") return Fail(n, "no error, but no copy");
    if (text != "new content" && text != "old content") return Fail(n, "a partial copy");
    if (Entries(dir.c_str()) != 2) return Fail(n, "a temporary file is left");
    if (OpenDescriptors() != before) return Fail(n, "a descriptor is left open");
    if (!failed) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  vexa::Logger::SetSystemLogSink([](int, const char*) {});
  const std::string dir = argv[1];
  const std::string op = argv[2];
  if (op == "tempfile") return TempFile(dir);
  if (op == "release") return Release(dir);
  if (op == "copy") return Copy(dir);
  return 2;
}

#endif
