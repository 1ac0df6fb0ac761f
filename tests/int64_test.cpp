// 64-bit integers and their decimal text. Wrapped values were computed with
// Python's unbounded integers reduced modulo 2^64.
#include "int64.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Int64, ReadsTextWithoutValidation) {
  struct Case { std::string text; long long want; };
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"", 0},
      {"-", 0},
      {"42", 42},
      {"-42", -42},
      {"1a", 59},
      {"+5", -45},
      {"\xe9", -71},  // bytes count as signed
      {"9223372036854775807", 9223372036854775807LL},
      {"9223372036854775808", -9223372036854775807LL - 1},
      {"-9223372036854775808", -9223372036854775807LL - 1},
      {"18446744073709551615", -1},
      {"18446744073709551616", 0},
      {"12345678901234567890123", 4807115922877859019LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, Int64(c.text).value());
  }
  EXPECT_EQ(Int64::MAXINT64, Int64(std::string("9223372036854775807")));
  EXPECT_EQ(9223372036854775807LL, Int64::MAXINT64.value());
  EXPECT_EQ(0, Int64::ZERO.value());
}

TEST(Int64, LongTextWrapsWithoutOverflow) {
  // Thousands of digits: every step wraps (UBSan checks for signed
  // overflow); 10^64 is a multiple of 2^64, so only the last 64 digits
  // count.
  const std::string nines(5000, '9');
  EXPECT_EQ(-1, Int64(nines).value());
  EXPECT_EQ(1, Int64("-" + nines).value());
}

TEST(Int64, WritesDecimalText) {
  struct Case { long long value; const char* text; };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {1000000, "1000000"},
      {9223372036854775807LL, "9223372036854775807"},
      {-9223372036854775807LL - 1, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, static_cast<std::string>(Int64(c.value)));
    std::ostringstream out;
    out << Int64(c.value);
    EXPECT_EQ(c.text, out.str());
  }
  const int minus = -5;  // 32-bit arguments are sign-extended
  EXPECT_EQ("-5", static_cast<std::string>(Int64(minus)));
  EXPECT_EQ("-9223372036854775808",
            static_cast<std::string>(Int64(std::string("-9223372036854775808"))));
  std::ostringstream zero;
  zero << Int64::ZERO;
  EXPECT_EQ("0", zero.str());
  EXPECT_EQ(0, Int64().value());
}

}  // namespace
