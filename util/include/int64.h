// A signed 64-bit integer with a decimal text form, the type in which
// update sequence numbers and time stamps of directory objects travel.
// A plain value; the constants are read-only after load.
#ifndef ZARP_UTIL_INT64_H_
#define ZARP_UTIL_INT64_H_

#include <stdint.h>

#include <ostream>
#include <string>

#pragma GCC visibility push(default)

class Int64 {
 public:
  static const Int64 ZERO;      // 0
  static const Int64 MAXINT64;  // 9223372036854775807

  // The constructors are defined in the library, not inline: programs that
  // link it call them by their exported names.
  Int64();
  // A 32-bit argument is sign-extended.
  Int64(long long value);
  // Decimal text, read without validation: a leading '-' negates, and every
  // other character adds (its code - '0') times its power of ten, counted
  // from the right, modulo 2^64. "1a" gives 59; "" and "-" give 0;
  // "9223372036854775808" wraps to -9223372036854775808.
  Int64(const std::string& text);

  // Signed decimal text, "0" for zero.
  operator std::string() const;

  int64_t value() const { return m_value; }
  bool operator==(const Int64& other) const { return m_value == other.m_value; }
  bool operator!=(const Int64& other) const { return m_value != other.m_value; }
  bool operator<(const Int64& other) const { return m_value < other.m_value; }

 private:
  int64_t m_value;
};

// Writes the decimal text.
std::ostream& operator<<(std::ostream& out, const Int64& value);

#pragma GCC visibility pop

#endif  // ZARP_UTIL_INT64_H_
