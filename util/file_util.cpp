// File utilities: hexadecimal and hardware-address text.
#include "file_util.h"

#include <stddef.h>

#include <vector>

namespace {

// Converts between byte arrays and hexadecimal text, and tests hardware addresses. The array
// conversions run backwards unless told otherwise: the text then starts with the highest byte
// while the array starts with the lowest, the order Uint8ArrayToUint64 reads. Text written with
// one setting of reverse must be read with the same. Array lengths are taken on the caller's word.
const char kUpperHexDigits[] = "0123456789ABCDEF";

// Needed beside HexToUint8, whose 0 stands both for '0' and for a character that is no digit.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// Digit value of hex[pos], 0 for a position outside the text.
uint8_t DigitAt(const std::string& hex, long long pos) {
  if (pos < 0 || static_cast<unsigned long long>(pos) >= hex.size()) return 0;
  return HexToUint8(hex[static_cast<size_t>(pos)]);
}

}  // namespace

uint8_t HexToUint8(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 0;
}

void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n,
                     bool reverse) {
  // Positions are signed: read backwards, a short text runs below 0.
  const long long len = static_cast<long long>(hex.size());
  for (unsigned i = 0; i < n; ++i) {
    long long high;
    if (reverse) {
      // Pairs are taken from the end, so an odd digit at the front becomes a low half: "ABC" with
      // n = 2 gives 0xBC, then 0x0A. Bytes past the text become 0.
      high = len - 2 - 2 * static_cast<long long>(i);
    } else {
      high = 2 * static_cast<long long>(i);
    }
    out[i] = static_cast<unsigned char>((DigitAt(hex, high) << 4) |
                                        DigitAt(hex, high + 1));
  }
}

void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n) {
  HexToUint8Array(hex, out, n, true);
}

// The first byte is the lowest: 0x34, 0x12 give 0x1234. Beyond eight bytes the rest is ignored.
uint64_t Uint8ArrayToUint64(unsigned char* bytes, int n) {
  if (n < 1) return 0;
  const int count = n > 8 ? 8 : n;
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::string Uint8ArrayToHex(unsigned char* bytes, int n, bool reverse) {
  std::string text;
  if (n < 1) return text;
  text.reserve(2 * static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const unsigned char b = bytes[reverse ? n - 1 - k : k];
    text += kUpperHexDigits[b >> 4];
    text += kUpperHexDigits[b & 0x0f];
  }
  return text;
}

std::string Uint8ArrayToHex(unsigned char* bytes, int n) {
  return Uint8ArrayToHex(bytes, n, true);
}

std::string HexToHexEscaped(const std::string& hex) {
  std::string text;
  text.reserve(hex.size() + hex.size() / 2 + 1);
  // An odd length leaves a single digit in the last piece: "ABC" gives "\AB\C".
  for (size_t i = 0; i < hex.size(); i += 2) {
    text += '\\';
    text += hex.substr(i, 2);
  }
  return text;
}

bool isValidEthersAddr(std::string addr) {
  // Every piece between colons counts, empty ones included.
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t colon = addr.find(':', start);
    pieces.push_back(addr.substr(start, colon == std::string::npos
                                            ? std::string::npos
                                            : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (pieces.size() != 6) return false;

  // A piece is hex digits only; past its leading zeros at most two remain,
  // so its value is at most 0xff.
  for (const std::string& piece : pieces) {
    if (piece.empty()) return false;
    // Only zeros before the first other digit are free: "00a" passes with one counted digit, "a00"
    // fails at its third.
    size_t significant = 0;
    for (char c : piece) {
      if (!IsHexDigit(c)) return false;
      if (significant == 0 && c == '0') continue;
      if (++significant > 2) return false;
    }
  }
  return true;
}
