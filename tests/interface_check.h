// Checks that a declaration in the library's headers has exactly the type
// that programs built against the library were compiled with, and that the
// library exports it. The type is a static_assert: a test file of such checks
// fails by not building. Each check also keeps the entity's address (or its
// value, for a constant) in a variable that is emitted although nothing reads
// it: the program holding the checks refers to every name it checks, and
// fails to link where the library does not export one.
//
//   ZARP_DECLARED(&Thread::join, void (Thread::*)());      // one declaration
//   ZARP_OVERLOAD(&Thread::sleep, bool (*)(long, long));    // one of several
//   ZARP_DECLARED(vexa::PN::ZARP_TIMEOUT, const std::string);
//   ZARP_LAYOUT(Thread, 80);                                // sizeof
//   ZARP_OFFSET(Thread, tid, 48);                           // offsetof
//   ZARP_EXPORTED_CLASS(vexa::IOException);                 // its type_info
//
// A pointer to a virtual member function holds a table slot, not the
// function, so it names nothing for the link; such functions are reached
// through the class's virtual table, which its constructors refer to.
#ifndef ZARP_TESTS_INTERFACE_CHECK_H_
#define ZARP_TESTS_INTERFACE_CHECK_H_

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace zarptest {

// An object's address; a pointer to a function or member, or an enumerator,
// as it is.
template <class T>
constexpr auto Use(T&& entity) {
  if constexpr (std::is_lvalue_reference_v<T>) {
    return &entity;
  } else {
    return entity;
  }
}

}  // namespace zarptest

#define ZARP_CHECK_CAT2(a, b) a##b
#define ZARP_CHECK_CAT(a, b) ZARP_CHECK_CAT2(a, b)
// A variable of its own for each check, kept in the program.
#define ZARP_KEEP(...) \
  [[gnu::used]] static constexpr auto ZARP_CHECK_CAT(zarp_keep_, __COUNTER__) = (__VA_ARGS__)

// The entity (an object, or a function or member named with &) has exactly
// the given type: const-ness, reference-ness, static or member all count.
#define ZARP_DECLARED(entity, ...)                                                           \
  static_assert(std::is_same_v<decltype(entity), __VA_ARGS__>, #entity " is not " #__VA_ARGS__); \
  ZARP_KEEP(zarptest::Use(entity))

// Among overloads, one has exactly the given pointer type: the cast selects
// only an exact match, so a missing or differently qualified overload fails.
#define ZARP_OVERLOAD(entity, ...)                                                       \
  static_assert(std::is_same_v<decltype(static_cast<__VA_ARGS__>(entity)), __VA_ARGS__>, \
                #entity);                                                                \
  ZARP_KEEP(static_cast<__VA_ARGS__>(entity))

// A non-static data member has exactly the given type (inside a class or a
// member function, where the member is named without its class).
#define ZARP_MEMBER_TYPE(member, ...) \
  static_assert(std::is_same_v<decltype(member), __VA_ARGS__>, #member " is not " #__VA_ARGS__)

// A polymorphic class whose type_info programs use across the library's
// boundary (to catch it, or to cast to it): the library exports it.
#define ZARP_EXPORTED_CLASS(...)                                       \
  static_assert(std::is_polymorphic_v<__VA_ARGS__>, #__VA_ARGS__);     \
  ZARP_KEEP(&typeid(__VA_ARGS__))

// Size and field offsets of a class whose layout callers rely on (they create
// it or derive from it).
#define ZARP_LAYOUT(type, size) static_assert(sizeof(type) == (size), "sizeof(" #type ")")
#define ZARP_OFFSET(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), "offsetof(" #type ", " #field ")")

#endif  // ZARP_TESTS_INTERFACE_CHECK_H_
