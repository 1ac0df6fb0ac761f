// Fixed byte-order access, one byte at a time.
#include "byteorder.h"

namespace vexa {

// Reads and writes 16- and 32-bit integers in a byte order fixed by the function chosen, so the
// result does not depend on the host's own byte order or on pointer alignment. The wider functions
// go through these byte accessors, and the caller must supply two or four valid bytes, since
// nothing checks the length.
unsigned char Get8(const unsigned char* p) { return p[0]; }
void Put8(unsigned char* p, unsigned char v) { p[0] = v; }

unsigned short GetLoHi16(const unsigned char* p) {
  return static_cast<unsigned short>(Get8(p) | (Get8(p + 1) << 8));
}
void PutLoHi16(unsigned char* p, unsigned short v) {
  Put8(p, static_cast<unsigned char>(v));
  Put8(p + 1, static_cast<unsigned char>(v >> 8));
}
unsigned int GetLoHi32(const unsigned char* p) {
  // Casting before the shift matters: a promoted int of 0x80 or more, shifted left by 24, would
  // reach the sign bit.
  return static_cast<unsigned int>(Get8(p)) |
         static_cast<unsigned int>(Get8(p + 1)) << 8 |
         static_cast<unsigned int>(Get8(p + 2)) << 16 |
         static_cast<unsigned int>(Get8(p + 3)) << 24;
}
void PutLoHi32(unsigned char* p, unsigned int v) {
  for (int i = 0; i < 4; ++i) Put8(p + i, static_cast<unsigned char>(v >> (8 * i)));
}

unsigned short GetHiLo16(const unsigned char* p) {
  return static_cast<unsigned short>((Get8(p) << 8) | Get8(p + 1));
}
void PutHiLo16(unsigned char* p, unsigned short v) {
  Put8(p, static_cast<unsigned char>(v >> 8));
  Put8(p + 1, static_cast<unsigned char>(v));
}
unsigned int GetHiLo32(const unsigned char* p) {
  return static_cast<unsigned int>(Get8(p)) << 24 |
         static_cast<unsigned int>(Get8(p + 1)) << 16 |
         static_cast<unsigned int>(Get8(p + 2)) << 8 |
         static_cast<unsigned int>(Get8(p + 3));
}
void PutHiLo32(unsigned char* p, unsigned int v) {
  // Shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04.
  for (int i = 0; i < 4; ++i) Put8(p + i, static_cast<unsigned char>(v >> (8 * (3 - i))));
}

}  // namespace vexa
