// Test helper: runs saveSetting with its Nth allocation failing, for every N
// from 0 until a save needs no more, and checks after each that the cache
// and the file agree: a save that threw leaves the old value in both, one
// that returned has the new value in both; no failure leaves a descriptor
// open or a temporary file behind. Replaces the global allocation
// functions, so it runs in a process of its own.
//   setting_alloc_fail DATADIR CONF
// Exit status 0 when every check holds, 1 otherwise (the failed checks on
// standard error), 2 when the set-up failed, 77 under a sanitizer, whose
// allocator cannot be replaced.
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
int main() { return 77; }
#else

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "log.h"
#include "properties.h"
#include "setting.h"

namespace {

// Allocations still allowed; -1 for no limit. Single-threaded helper.
long gAllocsLeft = -1;
bool gFailed = false;  // the limit was reached at least once

void Discard(int, const char*) {}

void Put(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// The file's content, or "(none)" when there is no file.
std::string Content(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "(none)";
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The entries of a directory, "." and ".." apart, whose name holds part.
int Entries(const std::string& path, const char* part) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return -1;
  int n = 0;
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0 &&
        strstr(entry->d_name, part) != nullptr) {
      ++n;
    }
  }
  closedir(dir);
  return n;
}

struct Case {
  const char* name;
  const char* value;  // "" deletes the file
  bool cachedBefore;  // the old value was read before the save
  bool force;
};

}  // namespace

void* operator new(std::size_t size) {
  if (gAllocsLeft == 0) {
    gFailed = true;
    throw std::bad_alloc();
  }
  if (gAllocsLeft > 0) --gAllocsLeft;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string dir = argv[1];
  const Case cases[] = {
      {"host", "new", true, false},  {"host", "new", false, false},
      {"host", "new", true, true},   {"dc.x", "new", true, false},
      {"host", "", true, false},     {"dc.x", "", false, false},
  };
  int failures = 0;
  try {
    vexa::Properties::SetConfigFile(argv[2]);
    vexa::Props();
    vexa::Logger::SetSystemLogSink(&Discard);
    vexa::Logger::GetLogger("util.settings")->setLevel(vexa::Logger::DEBUG);
    vexa::clearSettingsMap();
    vexa::chgDataDir(dir);
    // Whatever a first save makes once (channels, directories) is made here:
    // counted in the first case, it would hide that case's own allocations.
    vexa::saveSetting("host", "warm", SETTING_DEFAULT, false, true);
    vexa::saveSetting("dc.x", "warm", SETTING_DEFAULT, false, true);
    const int descriptors = Entries("/proc/self/fd", "");
    for (const Case& c : cases) {
      const std::string path = dir + "kset." + c.name;
      const std::string want = *c.value ? c.value : "(none)";
      gFailed = true;
      for (long n = 0; gFailed && n < 100000; ++n) {
        vexa::clearSettingsMap();
        Put(path, "old");
        if (c.cachedBefore) vexa::loadSettingFromFile(c.name);
        gFailed = false;
        gAllocsLeft = n;
        bool threw = false;
        try {
          vexa::saveSetting(c.name, c.value, SETTING_DEFAULT, false, c.force);
        } catch (...) {
          threw = true;
        }
        gAllocsLeft = -1;
        const std::string file = Content(path);
        std::string cached;
        try {
          cached = vexa::loadSettingFromFile(c.name);
        } catch (const std::exception&) {
          cached = "(none)";
        }
        if (cached.empty()) cached = "(none)";
        const std::string expected = threw ? "old" : want;
        if (file != expected || cached != expected) {
          fprintf(stderr, "%s=\"%s\" failing allocation %ld: %s, file %s, cache %s\n", c.name,
                  c.value, n, threw ? "threw" : "returned", file.c_str(), cached.c_str());
          ++failures;
        }
        if (Entries(dir, ".KSET.TEMP") != 0 || Entries("/proc/self/fd", "") != descriptors) {
          fprintf(stderr, "%s=\"%s\" failing allocation %ld: a temporary file or descriptor "
                  "is left\n", c.name, c.value, n);
          ++failures;
        }
      }
    }
    // A key-set copy, which writes through a temporary file of its own.
    const std::string from = dir + "from";
    const std::string to = dir + "to";
    if (mkdir(from.c_str(), 0755) != 0 || mkdir(to.c_str(), 0755) != 0) return 2;
    Put(from + "/kset.host", "new");
    {
      vexa::KSets warm;
      warm.copy(to, from, "host");  // whatever a first copy makes once
    }
    gFailed = true;
    for (long n = 0; gFailed && n < 100000; ++n) {
      Put(to + "/kset.host", "old");
      vexa::KSets sets;
      gFailed = false;
      gAllocsLeft = n;
      try {
        sets.copy(to, from, "host");
      } catch (...) {
      }
      gAllocsLeft = -1;
      const std::string file = Content(to + "/kset.host");
      if ((file != "old" && file != "new") || Entries(to, ".KSET.TEMP") != 0 ||
          Entries("/proc/self/fd", "") != descriptors) {
        fprintf(stderr, "key-set copy failing allocation %ld: file %s, or a temporary file or "
                "descriptor is left\n", n, file.c_str());
        ++failures;
        break;
      }
    }
  } catch (const std::exception& e) {
    fprintf(stderr, "setting_alloc_fail: %s\n", e.what());
    return 2;
  }
  return failures == 0 ? 0 : 1;
}

#endif
