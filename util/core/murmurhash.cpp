// 32-bit MurmurHash2 with little-endian block reads on every host.
#include "murmurhash.h"

namespace vexa {

namespace {

// GetLoHi32 (byteorder.h), inlined here: the hash of every string-keyed map
// reads its keys through it.
inline unsigned int LoHi32(const unsigned char* p) {
  return static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8 |
         static_cast<unsigned int>(p[2]) << 16 | static_cast<unsigned int>(p[3]) << 24;
}

}  // namespace

unsigned int MurmurHash2(const void* key, int len, unsigned int seed) {
  const unsigned int m = 0x5bd1e995;
  const int r = 24;
  const unsigned char* data = static_cast<const unsigned char*>(key);
  unsigned int h = seed ^ static_cast<unsigned int>(len);

  while (len >= 4) {
    unsigned int k = LoHi32(data);
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    data += 4;
    len -= 4;
  }
  switch (len) {
    case 3:
      h ^= static_cast<unsigned int>(data[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= static_cast<unsigned int>(data[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= data[0];
      h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

namespace {

// Taking its address emits the inline call operator in this file as well,
// so the library exports it.
__attribute__((used)) const auto kExportedMurhash = &murhash::operator();

}  // namespace

}  // namespace vexa
