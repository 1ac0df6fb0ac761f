// Hexadecimal and hardware-address text. Expected bytes come from Python's
// int(text, 16).to_bytes(n, "little") (reversed reading) and
// bytes.fromhex (forward reading, text padded with zeros).
#include "file_util.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Hex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

TEST(FileUtilHex, DigitValues) {
  const std::string digits = "0123456789abcdefABCDEF";
  const int want[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                      12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(want[i], HexToUint8(digits[i]));
  for (char c : std::string("gG /:@`x-\x80\xff")) EXPECT_EQ(0, HexToUint8(c)) << int(c);
  EXPECT_EQ(0, HexToUint8('\0'));
}

TEST(FileUtilHex, TextToArrayBothDirections) {
  struct Case { const char* hex; unsigned n; const char* reversed; const char* forward; };
  const Case cases[] = {
      {"0102", 2, "0201", "0102"},
      {"0102", 3, "020100", "010200"},
      {"abc", 2, "bc0a", "abc0"},
      {"abc", 4, "bc0a0000", "abc00000"},
      {"DeadBeef", 3, "efbead", "deadbe"},
      {"DeadBeef", 4, "efbeadde", "deadbeef"},
      {"1", 2, "0100", "1000"},
      {"", 3, "000000", "000000"},
      {"0123456789abcdef0011", 3, "1100ef", "012345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hex) + " n=" + std::to_string(c.n));
    // Exact-size buffers: under AddressSanitizer a write past n fails.
    std::vector<unsigned char> out(c.n, 0xee);
    HexToUint8Array(c.hex, out.data(), c.n);
    EXPECT_EQ(c.reversed, Hex(out));
    std::fill(out.begin(), out.end(), 0xee);
    HexToUint8Array(c.hex, out.data(), c.n, true);
    EXPECT_EQ(c.reversed, Hex(out));
    std::fill(out.begin(), out.end(), 0xee);
    HexToUint8Array(c.hex, out.data(), c.n, false);
    EXPECT_EQ(c.forward, Hex(out));
  }
}

TEST(FileUtilHex, TextToArrayReadsOnlyTheText) {
  // Long enough to live on the heap without slack: a read past its end is
  // caught by the sanitizer build.
  const std::string odd("0123456789abcdef1");
  unsigned char out[12];
  HexToUint8Array(odd, out, 12, false);
  EXPECT_EQ("0123456789abcdef10000000", Hex(std::vector<unsigned char>(out, out + 12)));
  HexToUint8Array(odd, out, 12, true);
  EXPECT_EQ("f1debc9a7856341200000000", Hex(std::vector<unsigned char>(out, out + 12)));
  unsigned char untouched = 0x5a;
  HexToUint8Array("ff", &untouched, 0, true);
  HexToUint8Array("ff", &untouched, 0, false);
  EXPECT_EQ(0x5a, untouched);
}

TEST(FileUtilHex, ArrayToTextAndNumber) {
  unsigned char b[] = {0x01, 0xab, 0x00, 0xff, 0x10, 0x20, 0x30, 0x40, 0x50, 0x99};
  struct Case { int n; const char* reversed; const char* forward; uint64_t number; };
  const Case cases[] = {
      {1, "01", "01", 0x1},
      {2, "AB01", "01AB", 0xab01},
      {8, "40302010FF00AB01", "01AB00FF10203040", 0x40302010ff00ab01ULL},
      {10, "995040302010FF00AB01", "01AB00FF102030405099", 0x40302010ff00ab01ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(c.reversed, Uint8ArrayToHex(b, c.n));
    EXPECT_EQ(c.reversed, Uint8ArrayToHex(b, c.n, true));
    EXPECT_EQ(c.forward, Uint8ArrayToHex(b, c.n, false));
    EXPECT_EQ(c.number, Uint8ArrayToUint64(b, c.n));
  }
  for (int n : {0, -1}) {
    EXPECT_EQ("", Uint8ArrayToHex(b, n));
    EXPECT_EQ(0u, Uint8ArrayToUint64(b, n));
  }
}

TEST(FileUtilHex, HexEscaped) {
  EXPECT_EQ("\\a1\\b2\\c", HexToHexEscaped("a1b2c"));
  EXPECT_EQ("\\00\\ff", HexToHexEscaped("00ff"));
  EXPECT_EQ("", HexToHexEscaped(""));
}

TEST(FileUtilHex, EthersAddress) {
  const char* valid[] = {"00:1A:2b:3C:4d:5E", "0:1:2:3:4:5", "000:0ff:1:2:3:4",
                         "ff:FF:00:0:00000000:fF"};
  for (const char* a : valid) EXPECT_TRUE(isValidEthersAddr(a)) << a;
  const char* invalid[] = {
      "00:1A:2b:3C:4d",      "00:1A:2b:3C:4d:5E:6f", "00:1A:2b:3C:4d:5E:",
      "00:1A:2b:3C:4d:100",  "00:1A:2b:3C:4d:1g",    "00:1A:2b:3C:4d: 5",
      "00:1A::3C:4d:5E",     "00:1A:2b:3C:4d:0x5",   "00:1A:2b:3C:4d:-1",
      "00:1A:2b:3C:4d:+1",   "",                     ":::::",
      "00:1A:2b:3C:4d:5E ",  "fff:1:2:3:4:5"};
  for (const char* a : invalid) EXPECT_FALSE(isValidEthersAddr(a)) << a;
  // A byte that a C-string comparison would stop at still counts.
  EXPECT_FALSE(isValidEthersAddr(std::string("0:1:2:3:4:5\0", 12)));
}

}  // namespace
