// Test helper for the session request tests: the values a request should
// carry, checked against the request body read independently with liblber.
#ifndef ZARP_TESTS_SESSION_VALUES_H_
#define ZARP_TESTS_SESSION_VALUES_H_

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin.h"

namespace sessiontest {

// One value: an INTEGER, an OCTET STRING or a SEQUENCE OF OCTET STRING.
struct Value {
  enum Kind { INT, TEXT, ARRAY };
  Kind kind;
  int number;
  std::string text;
  std::vector<std::string> array;
};
inline Value I(int n) { return Value{Value::INT, n, "", {}}; }
inline Value S(const std::string& s) { return Value{Value::TEXT, 0, s, {}}; }
inline Value A(const std::vector<std::string>& a) { return Value{Value::ARRAY, 0, "", a}; }

// The body holds the opcode, result 0 and exactly these values.
inline void expectValues(const std::string& body, int opcode, const std::vector<Value>& want) {
  standin::BerReader reader(body);
  EXPECT_EQ(reader.opcode(), opcode);
  EXPECT_EQ(reader.result(), 0);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(reader.hasMore());
    switch (want[i].kind) {
      case Value::INT:
        EXPECT_EQ(reader.integer(), want[i].number);
        break;
      case Value::TEXT:
        EXPECT_EQ(reader.octets(), want[i].text);
        break;
      case Value::ARRAY:
        EXPECT_EQ(reader.stringArray(), want[i].array);
        break;
    }
  }
  EXPECT_FALSE(reader.hasMore());
}

}  // namespace sessiontest

#endif  // ZARP_TESTS_SESSION_VALUES_H_
