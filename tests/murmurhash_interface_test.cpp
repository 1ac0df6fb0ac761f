// Compile-time checks: the hash and its functor have the types that
// programs built against the library expect.
#include <cstddef>
#include <string>
#include <type_traits>

#include "interface_check.h"
#include "murmurhash.h"

ZARP_DECLARED(&vexa::MurmurHash2, unsigned int (*)(const void*, int, unsigned int));
// A stateless functor over std::string.
static_assert(std::is_empty_v<vexa::murhash>);
ZARP_DECLARED(&vexa::murhash::operator(), std::size_t (vexa::murhash::*)(const std::string&) const);
