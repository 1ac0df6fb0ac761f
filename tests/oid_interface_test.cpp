// Compile-time checks: object identifiers and their lists have the
// operations, types and sizes that programs built against the library
// expect.
#include <type_traits>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "oid.h"

using vexa::Oid;
using vexa::OidList;

ZARP_CONSTRUCTS(Oid);
static_assert(std::has_virtual_destructor_v<Oid>);
ZARP_CONSTRUCTS(Oid, const unsigned char*, unsigned int);
static_assert(std::is_copy_constructible_v<Oid> && std::is_copy_assignable_v<Oid>);
ZARP_DECLARED(&Oid::setNull, void (Oid::*)());
ZARP_DECLARED(&Oid::isNull, bool (Oid::*)());
ZARP_DECLARED(&Oid::size, unsigned int (Oid::*)());
ZARP_OVERLOAD(&Oid::value, unsigned char* (Oid::*)());
ZARP_OVERLOAD(&Oid::value, const unsigned char* (Oid::*)() const);
// Virtual table pointer 8, the length 4, the 64-byte value, padding 4.
ZARP_LAYOUT(Oid, 80);

ZARP_CONSTRUCTS(OidList);
ZARP_OVERLOAD(&OidList::add, void (OidList::*)(Oid));
ZARP_OVERLOAD(&OidList::add, void (OidList::*)(const unsigned char*, unsigned int));
