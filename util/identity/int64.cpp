// 64-bit integers and their decimal text.
#include "int64.h"

#include <algorithm>

namespace {

// Two's-complement reading of an unsigned 64-bit pattern.
int64_t ToSigned(uint64_t bits) {
  if (bits <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(bits);
  return -static_cast<int64_t>(~bits) - 1;
}

}  // namespace

const Int64 Int64::ZERO(0);
const Int64 Int64::MAXINT64(std::string("9223372036854775807"));

Int64::Int64() : m_value(0) {}

Int64::Int64(long long value) : m_value(value) {}

Int64::Int64(const std::string& text) : m_value(0) {
  // All sums in unsigned arithmetic: the text may hold any number of any
  // characters, and the result wraps modulo 2^64.
  const bool negative = !text.empty() && text[0] == '-';
  const size_t first = negative ? 1 : 0;
  uint64_t sum = 0;
  uint64_t weight = 1;
  for (size_t i = text.size(); i > first; --i) {
    const int digit = static_cast<signed char>(text[i - 1]) - '0';
    sum += static_cast<uint64_t>(static_cast<int64_t>(digit)) * weight;
    weight *= 10;
  }
  if (negative) sum = 0 - sum;
  m_value = ToSigned(sum);
}

Int64::operator std::string() const {
  if (m_value == 0) return "0";
  uint64_t magnitude = static_cast<uint64_t>(m_value);
  if (m_value < 0) magnitude = 0 - magnitude;
  std::string text;
  while (magnitude != 0) {
    text += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (m_value < 0) text += '-';
  std::reverse(text.begin(), text.end());
  return text;
}

std::ostream& operator<<(std::ostream& out, const Int64& value) {
  return out << static_cast<std::string>(value);
}
