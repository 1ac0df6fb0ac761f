// Check that a class has a constructor with exactly the given parameter types
// (a constructor cannot be named with &, so ZARP_DECLARED cannot reach it),
// and that the library exports it. Each argument converts only to its own
// type, so an int where unsigned int is declared, or char* where const char*
// is, fails; a by-value and a const-reference parameter of one type both
// pass. The type check is a static_assert. The check also keeps, in the
// program, a function that is never run and that calls the constructor and
// the destructor, so the program fails to link where the library does not
// export them.
//
//   ZARP_CONSTRUCTS(vexa::Oid, const unsigned char*, unsigned int);
//   ZARP_CONSTRUCTS(vexa::SID);                 // the default constructor
#ifndef ZARP_TESTS_INTERFACE_CTOR_CHECK_H_
#define ZARP_TESTS_INTERFACE_CTOR_CHECK_H_

#include <new>
#include <type_traits>

#include "interface_check.h"

namespace zarptest {

// Where the never-run constructor calls take their arguments from; the
// compiler cannot tell that it is empty.
inline void* volatile gNowhere = nullptr;

template <class T>
struct Exactly {
  template <class U, std::enable_if_t<std::is_same_v<std::remove_cv_t<U>, T>, int> = 0>
  operator U&() const {
    return *static_cast<U*>(gNowhere);
  }
};

template <class C, class... Args>
struct ConstructsExactly : std::is_constructible<C, Exactly<Args>...> {};

// Builds a C in place with the checked constructor and destroys it.
template <class C, class... Args>
void ConstructAndDestroy(void* where) {
  static_cast<C*>(::new (where) C(Exactly<Args>()...))->~C();
}

}  // namespace zarptest

#define ZARP_CONSTRUCTS(...)                                               \
  static_assert(zarptest::ConstructsExactly<__VA_ARGS__>::value, #__VA_ARGS__); \
  ZARP_KEEP(&zarptest::ConstructAndDestroy<__VA_ARGS__>)

#endif  // ZARP_TESTS_INTERFACE_CTOR_CHECK_H_
