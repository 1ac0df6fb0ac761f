/*
 * Reads the bytes 1, 2, 3, 4 at two neighbouring addresses and writes known values back out, so a
 * swapped byte order or a need for alignment shows up as a wrong byte or number.
 */
#include "byteorder.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteOrderTest, ReadsAndWritesBothOrdersAtAnyAddress) {
  unsigned char raw[9] = {0xee, 0x01, 0x02, 0x03, 0x04, 0xee, 0xee, 0xee, 0xee};
  for (int offset = 0; offset < 2; ++offset) {
    // First p is raw + 1, where 1 to 4 already stand; then p is raw, and the loop below writes
    // them there.
    unsigned char* p = raw + 1 - offset;  // aligned and odd addresses
    if (offset == 1) {
      for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(i + 1);
    }
    EXPECT_EQ(vexa::GetLoHi32(p), 0x04030201u);
    EXPECT_EQ(vexa::GetHiLo32(p), 0x01020304u);
    EXPECT_EQ(vexa::GetLoHi16(p), 0x0201u);
    EXPECT_EQ(vexa::GetHiLo16(p), 0x0102u);
  }
  unsigned char out[5] = {};
  vexa::PutLoHi16(out + 1, 0x1234);
  EXPECT_EQ(out[1], 0x34);
  EXPECT_EQ(out[2], 0x12);
  vexa::PutHiLo16(out + 1, 0x1234);
  EXPECT_EQ(out[1], 0x12);
  EXPECT_EQ(out[2], 0x34);
  vexa::PutLoHi32(out + 1, 0xa1b2c3d4);
  EXPECT_EQ(out[1], 0xd4);
  EXPECT_EQ(out[4], 0xa1);
  EXPECT_EQ(vexa::GetLoHi32(out + 1), 0xa1b2c3d4u);
  vexa::PutHiLo32(out + 1, 0xa1b2c3d4);
  EXPECT_EQ(out[1], 0xa1);
  EXPECT_EQ(out[4], 0xd4);
  EXPECT_EQ(vexa::GetHiLo32(out + 1), 0xa1b2c3d4u);
  EXPECT_EQ(vexa::GetHiLo32(reinterpret_cast<const unsigned char*>("\xff\xff\xff\xff")),
            0xffffffffu);
}

}  // namespace
