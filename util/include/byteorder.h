// Fixed byte-order access to 8-, 16- and 32-bit unsigned values at any byte
// address. LoHi is least significant byte first, HiLo most significant first.
// Every access is byte by byte, so no pointer needs alignment. Re-entrant.
#ifndef ZARP_UTIL_BYTEORDER_H_
#define ZARP_UTIL_BYTEORDER_H_

namespace vexa {

inline unsigned char Get8(const unsigned char* p) { return p[0]; }
inline void Put8(unsigned char* p, unsigned char v) { p[0] = v; }

inline unsigned short GetLoHi16(const unsigned char* p) {
  return static_cast<unsigned short>(Get8(p) | (Get8(p + 1) << 8));
}
inline void PutLoHi16(unsigned char* p, unsigned short v) {
  Put8(p, static_cast<unsigned char>(v));
  Put8(p + 1, static_cast<unsigned char>(v >> 8));
}
inline unsigned int GetLoHi32(const unsigned char* p) {
  return static_cast<unsigned int>(Get8(p)) |
         static_cast<unsigned int>(Get8(p + 1)) << 8 |
         static_cast<unsigned int>(Get8(p + 2)) << 16 |
         static_cast<unsigned int>(Get8(p + 3)) << 24;
}
inline void PutLoHi32(unsigned char* p, unsigned int v) {
  for (int i = 0; i < 4; ++i) Put8(p + i, static_cast<unsigned char>(v >> (8 * i)));
}

inline unsigned short GetHiLo16(const unsigned char* p) {
  return static_cast<unsigned short>((Get8(p) << 8) | Get8(p + 1));
}
inline void PutHiLo16(unsigned char* p, unsigned short v) {
  Put8(p, static_cast<unsigned char>(v >> 8));
  Put8(p + 1, static_cast<unsigned char>(v));
}
inline unsigned int GetHiLo32(const unsigned char* p) {
  return static_cast<unsigned int>(Get8(p)) << 24 |
         static_cast<unsigned int>(Get8(p + 1)) << 16 |
         static_cast<unsigned int>(Get8(p + 2)) << 8 |
         static_cast<unsigned int>(Get8(p + 3));
}
inline void PutHiLo32(unsigned char* p, unsigned int v) {
  for (int i = 0; i < 4; ++i) Put8(p + i, static_cast<unsigned char>(v >> (8 * (3 - i))));
}

}  // namespace vexa

#endif  // ZARP_UTIL_BYTEORDER_H_
