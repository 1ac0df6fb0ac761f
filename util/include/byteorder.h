// Fixed byte-order access to 8-, 16- and 32-bit unsigned values at any byte
// address. LoHi is least significant byte first, HiLo most significant first.
// Every access is byte by byte, so no pointer needs alignment. Re-entrant.
#ifndef ZARP_UTIL_BYTEORDER_H_
#define ZARP_UTIL_BYTEORDER_H_

#pragma GCC visibility push(default)

namespace vexa {

// Defined in the library, not inline: programs that link it call them by
// their exported names.
unsigned char Get8(const unsigned char* p);
void Put8(unsigned char* p, unsigned char v);

unsigned short GetLoHi16(const unsigned char* p);
void PutLoHi16(unsigned char* p, unsigned short v);
unsigned int GetLoHi32(const unsigned char* p);
void PutLoHi32(unsigned char* p, unsigned int v);

unsigned short GetHiLo16(const unsigned char* p);
void PutHiLo16(unsigned char* p, unsigned short v);
unsigned int GetHiLo32(const unsigned char* p);
void PutHiLo32(unsigned char* p, unsigned int v);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_BYTEORDER_H_
