// Test helper: Thrown<E>(f) runs f, which must throw E (a class of the
// library's exception family), and returns the exception's text and code;
// a call that throws nothing is a test failure.
#ifndef ZARP_TESTS_THROWN_H_
#define ZARP_TESTS_THROWN_H_

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace zarptest {

template <typename E, typename F>
std::pair<std::string, int> Thrown(F f) {
  try {
    f();
  } catch (const E& e) {
    return {e.what(), e.rc()};
  }
  ADD_FAILURE() << "no exception";
  return {"", 0};
}

}  // namespace zarptest

#endif  // ZARP_TESTS_THROWN_H_
