// Users and groups have exactly the interface that programs built against
// the library were compiled with: the fields of VexaObj, Group and User in
// their declared order and types (programs read them at these offsets), the
// virtual operations, the constructors, and the cache-option constants.
// Checked when this file compiles.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "zarp/vexaobj.h"

// The offsets of classes with virtual operations, as the compiler lays them
// out for a program and for the library alike.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// The declared field lists, in order: (class, type, name).
#define ZARP_VEXAOBJ_FIELDS(X)     \
  X(VexaObj, bool, unixEnabled)    \
  X(VexaObj, vexa::Guid, guid)     \
  X(VexaObj, vexa::SID, sid)       \
  X(VexaObj, long, acquired)       \
  X(VexaObj, int, type)            \
  X(VexaObj, std::string, dn)      \
  X(VexaObj, vexa::ADObject, object)

#define ZARP_GROUP_FIELDS(X)                    \
  X(Group, unsigned int, gid)                   \
  X(Group, std::string, name)                   \
  X(Group, std::string, canonicalName)          \
  X(Group, std::string, unixName)               \
  X(Group, std::string, password)               \
  X(Group, std::vector<std::string>, members)   \
  X(Group, bool, required)

#define ZARP_USER_FIELDS(X)                      \
  X(User, unsigned int, uid)                     \
  X(User, std::string, name)                     \
  X(User, std::string, unixName)                 \
  X(User, unsigned int, gid)                     \
  X(User, std::string, password)                 \
  X(User, std::string, servicePrincipalName)     \
  X(User, std::string, userPrincipalName)        \
  X(User, std::string, adUserPrincipalName)      \
  X(User, std::string, shell)                    \
  X(User, std::string, gecos)                    \
  X(User, std::string, home)                     \
  X(User, std::vector<vexa::SID>, groupSids)     \
  X(User, std::string, passwordHash)             \
  X(User, std::string, workstations)             \
  X(User, std::string, altSecurityIdentity)      \
  X(User, Int64, accountExpires)                 \
  X(User, Int64, passwordLastSet)                \
  X(User, Int64, minPasswordAge)                 \
  X(User, Int64, maxPasswordAge)                 \
  X(User, Int64, maxPasswordAgeDisplay)          \
  X(User, Int64, lockoutTime)                    \
  X(User, int, userAccountControl)               \
  X(User, bool, lowRightsSet)                    \
  X(User, std::string, auditLevel)               \
  X(User, bool, alwaysPermitLogin)               \
  X(User, bool, mfaRequired)

// The classes as a program declares them from those lists.
namespace declared {
#define ZARP_FIELD(cls, type, name) type name;
struct VexaObj {
  virtual ~VexaObj();
  ZARP_VEXAOBJ_FIELDS(ZARP_FIELD)
};
struct Group : VexaObj {
  ZARP_GROUP_FIELDS(ZARP_FIELD)
};
struct User : VexaObj {
  ZARP_USER_FIELDS(ZARP_FIELD)
};
#undef ZARP_FIELD
}  // namespace declared

#define ZARP_CHECK_FIELD(cls, type, name)                  \
  ZARP_DECLARED(&vexa::cls::name, type vexa::cls::*);      \
  ZARP_OFFSET(vexa::cls, name, offsetof(declared::cls, name));
ZARP_VEXAOBJ_FIELDS(ZARP_CHECK_FIELD)
ZARP_GROUP_FIELDS(ZARP_CHECK_FIELD)
ZARP_USER_FIELDS(ZARP_CHECK_FIELD)
#undef ZARP_CHECK_FIELD

ZARP_LAYOUT(vexa::VexaObj, sizeof(declared::VexaObj));
ZARP_LAYOUT(vexa::Group, sizeof(declared::Group));
ZARP_LAYOUT(vexa::User, sizeof(declared::User));

// The virtual operations, in slot order after the destructor.
static_assert(std::is_abstract_v<vexa::VexaObj>);
static_assert(std::has_virtual_destructor_v<vexa::VexaObj>);
ZARP_DECLARED(&vexa::VexaObj::getId, unsigned int (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::VexaObj::getName, std::string (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::VexaObj::isUnix, bool (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::VexaObj::getGuid, vexa::Guid (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::VexaObj::getSid, vexa::SID (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::VexaObj::getType, int (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::VexaObj::getDN, std::string (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::VexaObj::getObject, vexa::ADObject (vexa::VexaObj::*)() const);
ZARP_DECLARED(&vexa::Group::getId, unsigned int (vexa::Group::*)() const);
ZARP_DECLARED(&vexa::Group::getName, std::string (vexa::Group::*)() const);
ZARP_DECLARED(&vexa::User::getId, unsigned int (vexa::User::*)() const);
ZARP_DECLARED(&vexa::User::getName, std::string (vexa::User::*)() const);

// Built from an object taken by value; derived from VexaObj.
static_assert(std::is_base_of_v<vexa::VexaObj, vexa::Group>);
static_assert(std::is_base_of_v<vexa::VexaObj, vexa::User>);
ZARP_CONSTRUCTS(vexa::Group, vexa::ADObject);
ZARP_CONSTRUCTS(vexa::User, vexa::ADObject);

// The cache-option words: int constants of every source that includes the
// header.
#define ZARP_CACHE_OPTIONS(X)                                                  \
  X(COPS_NOCACHE, 0) X(COPS_WONLY, 2) X(COPS_RONLY, 5) X(COPS_REFRESH, 15)      \
  X(COPS_REFRESH_RONLY, 13) X(COPS_DEFAULTS, 7) X(COPS_NOXREAD, 19)             \
  X(COPS_CACHE_ONLY, 83) X(COPS_EXPIRE_REFRESH, 271) X(COPS_CLIENT_DEFAULTS, 1031) \
  X(COPS_CLIENT_REFRESH, 1039)
#define ZARP_CHECK_OPTION(name, value)       \
  ZARP_DECLARED(vexa::name, const int);      \
  static_assert(vexa::name == (value), #name);
ZARP_CACHE_OPTIONS(ZARP_CHECK_OPTION)
#undef ZARP_CHECK_OPTION
#undef ZARP_CACHE_OPTIONS

}  // namespace
