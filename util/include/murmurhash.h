// 32-bit MurmurHash2 and the hash functor of every string-keyed hash map of
// the library (seed 0xdeadbeef). The block read is little-endian on every
// host, so a key hashes alike everywhere. Re-entrant; no state.
#ifndef ZARP_UTIL_MURMURHASH_H_
#define ZARP_UTIL_MURMURHASH_H_

#include <cstddef>
#include <string>

#pragma GCC visibility push(default)

namespace vexa {

unsigned int MurmurHash2(const void* key, int len, unsigned int seed);

// MurmurHash2 of the key's bytes with the seed 0xdeadbeef. Inline for the
// library's own maps; the library also exports it (murmurhash.cpp) for
// programs that declare it out of line.
struct murhash {
  __attribute__((visibility("default"))) std::size_t operator()(const std::string& key) const {
    return MurmurHash2(key.data(), static_cast<int>(key.size()), 0xdeadbeef);
  }
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_MURMURHASH_H_
