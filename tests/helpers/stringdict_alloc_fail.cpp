// Test helper: makes the first build of a dictionary run out of memory part
// way, then checks that the next call builds it complete. Replaces the global
// allocation functions, so it runs in a process of its own.
// Exit status 0 when every check holds; otherwise a message on stderr.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "zarp/stringdict.h"

namespace {

// Allocations still allowed; -1 for no limit. Single-threaded helper.
long gAllocsLeft = -1;

int gFailures = 0;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "stringdict_alloc_fail: %s\n", what);
    ++gFailures;
  }
}

// Calls build with only `allowed` allocations to spare; true if it threw
// std::bad_alloc.
template <typename F>
bool FailsWithin(long allowed, F build) {
  gAllocsLeft = allowed;
  bool threw = false;
  try {
    build();
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  gAllocsLeft = -1;
  return threw;
}

bool Agree(const vexa::DictionaryVector& vec, const vexa::DictionaryMap& map) {
  if (vec.size() != map.size()) return false;
  for (std::size_t i = 0; i < vec.size(); ++i) {
    auto it = map.find(vec[i]);
    if (it == map.end() || it->second != static_cast<int>(i)) return false;
  }
  return true;
}

}  // namespace

void* operator new(std::size_t size) {
  if (gAllocsLeft == 0) throw std::bad_alloc();
  if (gAllocsLeft > 0) --gAllocsLeft;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main() {
  // An earlier version's map, through the selector, then directly.
  Check(FailsWithin(150, [] { vexa::GetDictionaryMap(0x719); }),
        "map 00719: first build did not fail");
  const vexa::DictionaryMap& map719 = vexa::GetDictionaryMap00719();
  Check(map719.size() == 399, "map 00719: not complete after the retry");
  Check(&map719 == &vexa::GetDictionaryMap(0x719), "map 00719: two objects");

  // An earlier version's list; the map built above stays as it was.
  Check(FailsWithin(20, [] { vexa::GetDictionaryVector00719(); }),
        "list 00719: first build did not fail");
  Check(Agree(vexa::GetDictionaryVector(0x719), map719),
        "version 00719: list and map disagree after the retries");
  Check(&map719 == &vexa::GetDictionaryMap00719(), "map 00719: rebuilt");

  // The current dictionary, both forms. The object layer builds them at load
  // time when it is in the library; a form that needs no allocation now is
  // already built and only checked for completeness below.
  if (FailsWithin(0, [] { vexa::GetDictionaryMap(); })) {
    Check(FailsWithin(100, [] { vexa::GetDictionaryMap(); }),
          "current map: build did not fail");
  }
  if (FailsWithin(0, [] { vexa::GetDictionaryVector(); })) {
    Check(FailsWithin(20, [] { vexa::GetDictionaryVector(); }),
          "current list: build did not fail");
  }
  Check(vexa::GetDictionaryVector().size() == 429 &&
            Agree(vexa::GetDictionaryVector(), vexa::GetDictionaryMap()),
        "current dictionary: not complete after the retries");
  return gFailures == 0 ? 0 : 1;
}
