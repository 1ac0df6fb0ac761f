// Compile-time check that a class has a constructor with exactly the given
// parameter types (a constructor cannot be named with &, so ZARP_DECLARED
// cannot reach it). Each argument converts only to its own type, so an int
// where unsigned int is declared, or char* where const char* is, fails; a
// by-value and a const-reference parameter of one type both pass.
//
//   ZARP_CONSTRUCTS(vexa::Oid, const unsigned char*, unsigned int);
#ifndef ZARP_TESTS_INTERFACE_CTOR_CHECK_H_
#define ZARP_TESTS_INTERFACE_CTOR_CHECK_H_

#include <type_traits>

namespace zarptest {

template <class T>
struct Exactly {
  template <class U, std::enable_if_t<std::is_same_v<std::remove_cv_t<U>, T>, int> = 0>
  operator U&() const;
};

}  // namespace zarptest


#define ZARP_CONSTRUCTS(type, ...)                                            \
  static_assert(zarptest::ConstructsExactly<type, __VA_ARGS__>::value,       \
                #type "(" #__VA_ARGS__ ")")

namespace zarptest {
template <class C, class... Args>
struct ConstructsExactly : std::is_constructible<C, Exactly<Args>...> {};
}  // namespace zarptest

#endif  // ZARP_TESTS_INTERFACE_CTOR_CHECK_H_
