// File utilities shared by the library and the programs that link it.
//
// Hexadecimal text: conversions between hex digits and byte arrays, and the
// check of a six-byte hardware (Ethernet) address text. The array
// conversions read the text little-endian by default: the last pair of
// digits is byte 0. Callers own every buffer they pass; nothing is kept.
// These functions are re-entrant and throw nothing.
#ifndef ZARP_UTIL_FILE_UTIL_H_
#define ZARP_UTIL_FILE_UTIL_H_

#include <stdint.h>

#include <string>

// ---- Hexadecimal and hardware-address text ------------------------------

// '0'..'9', 'a'..'f', 'A'..'F' give 0..15; every other character gives 0.
uint8_t HexToUint8(char c);

// Fills out[0..n-1] from hex. With reverse, byte i comes from the pair that
// ends 2i characters before the end of the text (an odd-length text gives
// its first character alone as the low nibble of the last byte it reaches);
// without it, byte i comes from characters 2i and 2i+1. Digits that the text
// does not have count 0; nothing beyond the text is read. n = 0 writes
// nothing.
void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n,
                     bool reverse);
void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n);

// Little-endian value of bytes[0..n-1]; at most 8 bytes take part, n < 1
// gives 0.
uint64_t Uint8ArrayToUint64(unsigned char* bytes, int n);

// Two upper-case digits per byte, high nibble first; with reverse (the
// default) bytes[n-1] is written first. n < 1 gives "".
std::string Uint8ArrayToHex(unsigned char* bytes, int n, bool reverse);
std::string Uint8ArrayToHex(unsigned char* bytes, int n);

// A backslash before every pair of characters of hex ("a1b2c" gives
// "\a1\b2\c").
std::string HexToHexEscaped(const std::string& hex);

// Six ':'-separated pieces, each one or more hex digits (any case, any
// number of leading zeros) with a value of at most 0xff.
bool isValidEthersAddr(std::string addr);

#endif  // ZARP_UTIL_FILE_UTIL_H_
