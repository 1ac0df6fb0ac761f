// Compile-time checks: vexa::SELinuxModule has the declared fields in the
// declared order with their types, the declared static members, and the
// relabelling functions their types.
#include <stddef.h>
#include <sys/types.h>

#include <string>
#include <type_traits>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "selinux_context.h"

using vexa::SELinuxModule;
using Context = SELinuxModule::Context;

static_assert(!std::is_polymorphic_v<SELinuxModule>);
static_assert(!std::is_copy_constructible_v<SELinuxModule>);
ZARP_CONSTRUCTS(SELinuxModule);
ZARP_DECLARED(&SELinuxModule::Instance, SELinuxModule* (*)());
ZARP_DECLARED(SELinuxModule::pInstance, SELinuxModule*);
ZARP_DECLARED(&vexa::RestoreFileSELinuxLabel, void (*)(const std::string&));
ZARP_DECLARED(&vexa::AdjustSELinuxLabelType, void (*)(std::string&, const char*));

// One row per field, in the declared order: (field, type). Every field is
// one pointer wide, so field i lies at offset i pointers.
#define ZARP_SELINUX_FIELDS(X)                                   \
  X(handle, void*)                                               \
  X(context_new, Context (*)(const char*))                       \
  X(context_free, void (*)(Context))                             \
  X(context_type_get, const char* (*)(Context))                  \
  X(context_type_set, int (*)(Context, const char*))             \
  X(context_str, const char* (*)(Context))                       \
  X(fgetfilecon, int (*)(int, char**))                           \
  X(fsetfilecon, int (*)(int, const char*))                      \
  X(getfilecon, int (*)(const char*, char**))                    \
  X(setfilecon, int (*)(const char*, const char*))               \
  X(freecon, void (*)(char*))                                    \
  X(is_selinux_enabled, int (*)())                               \
  X(matchpathcon, int (*)(const char*, mode_t, char**))          \
  X(matchpathcon_fini, void (*)())

namespace {

#define ZARP_FIELD_TYPE(field, ...) ZARP_MEMBER_TYPE(SELinuxModule::field, __VA_ARGS__);
ZARP_SELINUX_FIELDS(ZARP_FIELD_TYPE)
#undef ZARP_FIELD_TYPE

#define ZARP_FIELD_OFFSET(field, ...) offsetof(SELinuxModule, field),
constexpr size_t kOffsets[] = {ZARP_SELINUX_FIELDS(ZARP_FIELD_OFFSET)};
#undef ZARP_FIELD_OFFSET

constexpr bool InDeclaredOrder() {
  for (size_t i = 0; i < sizeof kOffsets / sizeof kOffsets[0]; ++i) {
    if (kOffsets[i] != i * sizeof(void*)) return false;
  }
  return true;
}
static_assert(InDeclaredOrder(), "SELinuxModule fields out of the declared order");
ZARP_LAYOUT(SELinuxModule, sizeof kOffsets / sizeof kOffsets[0] * sizeof(void*));

}  // namespace
