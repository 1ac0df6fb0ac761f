#include "murmurhash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values from an independent implementation of the published algorithm.
TEST(MurmurHash2Test, MatchesReferenceValues) {
  struct Case {
    std::string key;
    unsigned int seed;
    unsigned int want;
  };
  const Case cases[] = {
      {"", 0, 0x0},
      {"", 0xdeadbeef, 0x5c8efdb6},
      {"a", 0, 0x92685f5e},
      {"ab", 0xdeadbeef, 0xf9697493},
      {"abc", 0xdeadbeef, 0xfbb7b030},
      {"abcd", 0xdeadbeef, 0xe11cb673},
      {std::string("\xff\x80\x7f", 3), 1, 0x516754a8},
      {"objectClass", 0xdeadbeef, 0x92042de2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(vexa::MurmurHash2(c.key.data(), static_cast<int>(c.key.size()), c.seed),
              c.want);
  }
}

// The published verification value of 32-bit MurmurHash2: hash the keys
// {}, {0}, {0,1}, ... {0..254} with seeds 256-i, and hash the 1024 bytes of
// little-endian results with seed 0.
TEST(MurmurHash2Test, PublishedVerificationValue) {
  std::vector<unsigned char> key(256), hashes(1024);
  for (int i = 0; i < 256; ++i) {
    key[i] = static_cast<unsigned char>(i);
    unsigned int h = vexa::MurmurHash2(key.data(), i, 256 - i);
    for (int b = 0; b < 4; ++b) hashes[4 * i + b] = static_cast<unsigned char>(h >> (8 * b));
  }
  EXPECT_EQ(vexa::MurmurHash2(hashes.data(), 1024, 0), 0x27864C1Eu);
}

TEST(MurmurHash2Test, UnalignedKeysAndFunctor) {
  char buf[16] = "xobjectClass";
  EXPECT_EQ(vexa::MurmurHash2(buf + 1, 11, 0xdeadbeef), 0x92042de2u);
  vexa::murhash h;
  EXPECT_EQ(h(std::string("objectClass")), 0x92042de2u);
  // Only bytes and length count: an embedded NUL is part of the key.
  EXPECT_NE(h(std::string("ab\0", 3)), h(std::string("ab")));
}

}  // namespace
