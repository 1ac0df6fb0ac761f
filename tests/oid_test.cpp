// Object identifiers and lists of them.
#include "oid.h"

#include <string.h>

#include <vector>

#include <gtest/gtest.h>

namespace {

using vexa::Oid;
using vexa::OidList;

// Reads on to CAPACITY, past size(), so a caller that passes the length as from sees bytes left
// over behind the value.
bool AllZeroFrom(const Oid& oid, unsigned from) {
  for (unsigned i = from; i < Oid::CAPACITY; ++i) {
    if (oid.value()[i] != 0) return false;
  }
  return true;
}

TEST(Oid, NullAndSize) {
  const unsigned char zeros[3] = {0, 0, 0};
  const unsigned char der[3] = {0x06, 0x09, 0x2a};
  EXPECT_TRUE(Oid().isNull());
  EXPECT_EQ(0u, Oid().size());
  EXPECT_TRUE(Oid(vexa::NULL_OID).isNull());
  // Three zero bytes are null although the length stays 3, so a zero size() is not the only sign
  // of a null Oid.
  Oid z(zeros, 3);
  EXPECT_TRUE(z.isNull());
  EXPECT_EQ(3u, z.size());
  Oid d(der, 3);
  EXPECT_FALSE(d.isNull());
  EXPECT_EQ(0, memcmp(der, d.value(), 3));
  EXPECT_TRUE(AllZeroFrom(d, 3));
  // A null pointer overrides the length given with it: the 10 is dropped and the size is 0.
  Oid none(NULL, 10);
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(0u, none.size());
  d.setNull();
  EXPECT_EQ(0u, d.size());
  EXPECT_TRUE(AllZeroFrom(d, 0));
}

TEST(Oid, KeepsAtMost64BytesAndCopiesExactly) {
  // The bytes run from 1 to 70, none of them zero, so the comparison over 64 bytes would show a
  // missing or shifted one; the last six do not fit.
  std::vector<unsigned char> big(70);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i + 1);
  Oid o(big.data(), static_cast<unsigned>(big.size()));
  EXPECT_EQ(64u, o.size());
  EXPECT_EQ(0, memcmp(big.data(), o.value(), 64));
  Oid copy(o);
  EXPECT_EQ(64u, copy.size());
  EXPECT_EQ(0, memcmp(o.value(), copy.value(), 64));

  // Assigning a short Oid leaves nothing of the longer one behind.
  Oid ten(big.data(), 10);
  const unsigned char two[2] = {0xaa, 0xbb};
  ten = Oid(two, 2);
  EXPECT_EQ(2u, ten.size());
  EXPECT_EQ(0xaa, ten.value()[0]);
  EXPECT_EQ(0xbb, ten.value()[1]);
  EXPECT_TRUE(AllZeroFrom(ten, 2));
  // Going through the reference makes the next line a self-assignment, which must keep both length
  // and bytes.
  Oid& self = ten;
  ten = self;
  EXPECT_EQ(2u, ten.size());
  EXPECT_EQ(0xaa, ten.value()[0]);
}

TEST(OidList, AddsCopiesInOrder) {
  const unsigned char a[2] = {1, 2};
  unsigned char b[3] = {3, 4, 5};
  OidList list;
  Oid first(a, 2);
  list.add(first);
  list.add(b, 3);
  first.value()[0] = 9;  // the list holds its own copies
  b[0] = 9;
  ASSERT_EQ(2u, list.size());
  Oid front = list.oids().front(), back = list.oids().back();
  EXPECT_EQ(1, front.value()[0]);
  EXPECT_EQ(2u, front.size());
  EXPECT_EQ(3, back.value()[0]);
  EXPECT_EQ(3u, back.size());
}

}  // namespace
