// Compile-time checks that a declaration in the library's headers has exactly
// the type that programs built against the library were compiled with. Each
// check is a static_assert: a test file of such checks fails by not building.
//
//   ZARP_DECLARED(&Thread::join, void (Thread::*)());      // one declaration
//   ZARP_OVERLOAD(&Thread::sleep, bool (*)(long, long));    // one of several
//   ZARP_DECLARED(vexa::PN::ZARP_TIMEOUT, const std::string);
//   ZARP_LAYOUT(Thread, 80);                                // sizeof
//   ZARP_OFFSET(Thread, tid, 48);                           // offsetof
#ifndef ZARP_TESTS_INTERFACE_CHECK_H_
#define ZARP_TESTS_INTERFACE_CHECK_H_

#include <cstddef>
#include <type_traits>

// The entity (an object, or a function or member named with &) has exactly
// the given type: const-ness, reference-ness, static or member all count.
#define ZARP_DECLARED(entity, ...) \
  static_assert(std::is_same_v<decltype(entity), __VA_ARGS__>, #entity " is not " #__VA_ARGS__)

// Among overloads, one has exactly the given pointer type: the cast selects
// only an exact match, so a missing or differently qualified overload fails.
#define ZARP_OVERLOAD(entity, ...) \
  static_assert(std::is_same_v<decltype(static_cast<__VA_ARGS__>(entity)), __VA_ARGS__>, #entity)

// Size and field offsets of a class whose layout callers rely on (they create
// it or derive from it).
#define ZARP_LAYOUT(type, size) static_assert(sizeof(type) == (size), "sizeof(" #type ")")
#define ZARP_OFFSET(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), "offsetof(" #type ", " #field ")")

#endif  // ZARP_TESTS_INTERFACE_CHECK_H_
