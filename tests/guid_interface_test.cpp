// Compile-time checks: GUIDs and GUID lists have the operations, types and
// sizes that programs built against the library expect.
#include <string>
#include <type_traits>

#include <boost/uuid/uuid.hpp>

#include "base/guid.h"
#include "interface_check.h"
#include "interface_ctor_check.h"

using vexa::Guid;
using vexa::GuidList;

// A plain 16-byte value without virtual operations, copied byte for byte.
ZARP_LAYOUT(Guid, 16);
static_assert(!std::is_polymorphic_v<Guid> && std::is_trivially_copyable_v<Guid>);
ZARP_CONSTRUCTS(Guid);
ZARP_CONSTRUCTS(Guid, std::string);
ZARP_DECLARED(&Guid::toString, std::string (Guid::*)() const);
ZARP_DECLARED(&Guid::toMSString, std::string (Guid::*)() const);
ZARP_DECLARED(&Guid::toRealMSString, std::string (Guid::*)() const);
ZARP_DECLARED(&Guid::toDN, std::string (Guid::*)() const);
ZARP_DECLARED(&Guid::toEscapedString, std::string (Guid::*)());
ZARP_DECLARED(&Guid::fromString, void (Guid::*)(const std::string&));
ZARP_DECLARED(&Guid::fromRealMSString, void (Guid::*)(const std::string&));
ZARP_DECLARED(&Guid::fromExtendedDN, void (Guid::*)(const std::string&));
ZARP_DECLARED(&Guid::fromHexValue, void (Guid::*)(const std::string&));
ZARP_DECLARED(&Guid::generateByName,
              void (Guid::*)(const boost::uuids::uuid&, const std::string&));
ZARP_DECLARED(&Guid::swapBytesMSGuid, std::string (*)(const std::string&));
ZARP_DECLARED(&Guid::isValidGuidStringFormat, bool (*)(const char*));

// A handle on a shared list.
ZARP_LAYOUT(GuidList, sizeof(boost::shared_ptr<vexa::GuidListImpl>));
ZARP_CONSTRUCTS(GuidList, const unsigned char*, int);
ZARP_DECLARED(&GuidList::insert, void (GuidList::*)(const Guid&));
ZARP_DECLARED(&GuidList::serialize, unsigned char* (GuidList::*)() const);
