// Compile-time checks: Shredder is a std::string that adds nothing and is
// built from one.
#include <string>
#include <type_traits>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "shredder.h"

static_assert(std::is_base_of_v<std::string, Shredder>);
static_assert(std::is_convertible_v<Shredder*, std::string*>);  // public base
static_assert(!std::is_polymorphic_v<Shredder>);
ZARP_LAYOUT(Shredder, sizeof(std::string));
ZARP_CONSTRUCTS(Shredder, std::string);
static_assert(std::is_convertible_v<const std::string&, Shredder>);
