// Compile-time checks: every configuration-key and attribute-name constant,
// and the nobody name, is an exported const std::string, as programs built
// against the library declare it.
#include <string>

#include "const.h"
#include "interface_check.h"
#include "zarp/vexaobj.h"

#define ZARP_KEY(n) ZARP_DECLARED(vexa::PN::n, const std::string);
#define ZARP_ATTR(n) ZARP_DECLARED(::n, const std::string);
#define ZARP_ATTR_COPY(n, src) ZARP_DECLARED(::n, const std::string);
#include "const_table.inc"
#undef ZARP_KEY
#undef ZARP_ATTR
#undef ZARP_ATTR_COPY

ZARP_DECLARED(vexa::NOBODY, const std::string);
