// Compile-time checks: Int64 has the operations, types and size that
// programs built against the library expect.
#include <ostream>
#include <string>
#include <type_traits>

#include "int64.h"
#include "interface_check.h"
#include "interface_ctor_check.h"

// A plain signed 64-bit value without virtual operations.
ZARP_LAYOUT(Int64, 8);
static_assert(!std::is_polymorphic_v<Int64> && std::is_trivially_copyable_v<Int64>);
ZARP_CONSTRUCTS(Int64);
ZARP_CONSTRUCTS(Int64, std::string);
ZARP_CONSTRUCTS(Int64, long long);
ZARP_DECLARED(&Int64::operator std::string, std::string (Int64::*)() const);
ZARP_DECLARED(Int64::ZERO, const Int64);
ZARP_DECLARED(Int64::MAXINT64, const Int64);
ZARP_OVERLOAD(&operator<<, std::ostream& (*)(std::ostream&, const Int64&));
