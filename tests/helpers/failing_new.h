// Test helpers' allocator that fails on request: operator new lets gAllowed
// allocations through, then throws std::bad_alloc once and sets gFailed;
// gAllowed -1 lets every allocation through. A program includes this from
// exactly one source, and only where no sanitizer replaces the allocator.
// Single-threaded helpers only.
#ifndef ZARP_TESTS_HELPERS_FAILING_NEW_H_
#define ZARP_TESTS_HELPERS_FAILING_NEW_H_

#include <stdlib.h>

#include <cstddef>
#include <new>

namespace {

long gAllowed = -1;
bool gFailed = false;

}  // namespace

void* operator new(std::size_t size) {
  if (gAllowed == 0) {
    gAllowed = -1;
    gFailed = true;
    throw std::bad_alloc();
  }
  if (gAllowed > 0) --gAllowed;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif  // ZARP_TESTS_HELPERS_FAILING_NEW_H_
