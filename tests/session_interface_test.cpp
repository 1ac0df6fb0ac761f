// Compile-time checks: the daemon client (messages, socket transport, daemon
// exceptions, the session and its requests, the paged-search cursor) has
// the types, signatures, layouts and exported objects that programs built
// against the library expect. The runtime test at the end checks the values
// of the exported option bits, which are objects, not constant expressions.
#include <dlfcn.h>
#include <lber.h>
#include <pthread.h>
#include <stddef.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "zarp/ipcexception.h"
#include "zarp/ipcmessage.h"
#include "zarp/session.h"
#include "zarp/sockio.h"

using namespace vexa;

// ---- Messages ----------------------------------------------------------------

static_assert(std::is_same_v<std::underlying_type_t<IPC_OPCODE>, int>);
// The int underlying type makes both enumerations four bytes wide, which the message layout below
// counts on: opcode at 24 and result at 28 leave exactly four bytes for each.
static_assert(std::is_same_v<std::underlying_type_t<IPC_RESULT>, int>);
// These two values guard the numbering near the end of the enumeration. Where enumerators take
// their values from their position, inserting one earlier would move both and change the numbers
// that client and daemon exchange.
static_assert(IPC_NO_OPCODE == 51 && IPC_GET_LAST_MACHINE_PASSWORD_STATUS == 50);

// Fields in order: ber, flat, opcode, result, after the virtual table. A
// class with virtual operations is not standard-layout, so offsetof is only
// conditionally supported there; GCC and Clang give the layout's offsets.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct MessageProbe : IPCMessage {
  // A member function of a derived class can name the base's fields even where they are protected.
  // Its body is also compiled as though it stood after the class, so MessageProbe is complete by
  // then, as offsetof requires.
  static void check() {
    // The virtual table pointer takes bytes 0 to 7 on a 64-bit target, so ber starts at 8, flat at
    // 16, opcode at 24 and result at 28.
    ZARP_OFFSET(MessageProbe, ber, 8);
    ZARP_OFFSET(MessageProbe, flat, 16);
    ZARP_OFFSET(MessageProbe, opcode, 24);
    ZARP_OFFSET(MessageProbe, result, 28);
    ZARP_MEMBER_TYPE(ber, BerElement*);
    ZARP_MEMBER_TYPE(flat, struct berval*);
    // decltype of a field keeps a const in its declaration. Removing it first lets the check
    // accept a const or a plain field, while a change to another enumeration or to int still
    // fails.
    static_assert(std::is_same_v<std::remove_cv_t<decltype(opcode)>, IPC_OPCODE>);
    static_assert(std::is_same_v<std::remove_cv_t<decltype(result)>, IPC_RESULT>);
  }
};
// A virtual function is what puts the table pointer at offset 0; without one the fields would all
// move down by eight bytes. The virtual destructor lets a derived message be destroyed through an
// IPCMessage pointer.
static_assert(std::is_polymorphic_v<IPCMessage> && std::has_virtual_destructor_v<IPCMessage>);
ZARP_LAYOUT(IPCMessage, 32);
// The same size as the base means that a reply adds no data of its own, so a field added to
// IPCReply would fail here.
ZARP_LAYOUT(IPCReply, 32);
// With the bool at 32, the ints fall at 36 and 40 and end at 44; alignment to 8 then rounds the
// size up to 48.
ZARP_LAYOUT(IPCRequest, 48);  // a bool and two ints after the message's fields
static_assert(std::is_base_of_v<IPCMessage, IPCReply> && std::is_base_of_v<IPCMessage, IPCRequest>);
// The message holds raw pointers in ber and flat. A memberwise copy would leave two messages
// referring to the same buffers, so copying has to stay disabled.
static_assert(!std::is_copy_constructible_v<IPCMessage>);
ZARP_CONSTRUCTS(IPCMessage);
ZARP_CONSTRUCTS(IPCReply, IPC_OPCODE);
ZARP_CONSTRUCTS(IPCRequest, IPC_OPCODE);

ZARP_DECLARED(&IPCMessage::doHeader, void (IPCMessage::*)());
// The address of an overloaded operator has no single type until a target type selects one
// function, so these lines spell out the wanted signature. The ZARP_DECLARED lines can name the
// function alone because there is one to choose.
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(int));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const std::string&));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(char**));
ZARP_OVERLOAD(&IPCMessage::operator+=,
              IPCMessage& (IPCMessage::*)(const std::vector<std::string>&));
// The int and long long versions are separate functions. Between these two, an argument of type
// long converts equally well to either, so a caller holding a long has to cast it to choose.
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(long long));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const Guid&));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const SID&));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const IPCException&));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(ADSerializer*));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const ADObject&));
ZARP_OVERLOAD(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const ADObjectList&));
// A const reader can still move the read position: const applies to the pointer ber, not to the
// BerElement it points to. Const here therefore does not mean that two reads in a row give the
// same value.
ZARP_DECLARED(&IPCMessage::getInt, int (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getString, std::string (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getBerString, struct berval* (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getCharStringArray, char** (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getStringVector, std::vector<std::string> (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getPthreadT, pthread_t (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getSid, SID (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getGuid, Guid (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getAndThrowIPCException, void (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getADObject, ADObject (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::getADObjectList, ADObjectList (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::hasMore, bool (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::rewind, int (IPCMessage::*)() const);
ZARP_DECLARED(&IPCMessage::send, void (IPCMessage::*)(int));
ZARP_DECLARED(&IPCMessage::get, int (IPCMessage::*)(int));
// The expected type is a plain function pointer rather than a pointer to member, which holds only
// for a static member. These two can be called without a message at hand.
ZARP_DECLARED(&IPCMessage::IPC_OPCODEToStr, const char* (*)(IPC_OPCODE));
ZARP_DECLARED(&IPCMessage::IPC_RESULTToStr, const char* (*)(IPC_RESULT));
ZARP_DECLARED(&IPCRequest::execute, int (IPCRequest::*)(int, IPCReply*));
ZARP_DECLARED(&tvl_fast_ber_flatten, int (*)(BerElement*, struct berval**));

// ---- Socket transport ----------------------------------------------------------

ZARP_DECLARED(&IPCconnect, int (*)(std::string));
ZARP_DECLARED(&IPCdisconnect, int (*)(int));
// Lengths are unsigned int, not size_t. Parameter types are part of a C++ symbol's name, so
// widening one would still compile in callers but leave programs that are already built without
// the symbol they link to.
ZARP_DECLARED(&writeN, void (*)(int, const void*, unsigned int));
ZARP_DECLARED(&readN, void (*)(int, void*, unsigned int));
ZARP_DECLARED(&writeMsg, int (*)(int, const void*, unsigned int, bool));
ZARP_DECLARED(&readMsg, int (*)(int, void*, unsigned int, int*));
ZARP_DECLARED(&read_peer_cred, bool (*)(int, unsigned int&, unsigned int&));
// The leading :: picks the function declared in the global namespace, despite the using directive
// above. It reports through pointers, where read_peer_cred takes references, and its return type
// differs too.
ZARP_DECLARED(&::get_peer_credential, int (*)(int, unsigned int*, unsigned int*));

// ---- Daemon exceptions ---------------------------------------------------------

static_assert(std::is_base_of_v<VEXAException, IPCException>);
ZARP_EXPORTED_CLASS(IPCException);
// The IPC_EXCEPTION constants serve as template arguments, so each of these is a distinct type
// that a program can catch separately. The library throws and the program catches, so both sides
// have to agree on the type information.
ZARP_EXPORTED_CLASS(IPCExceptionDerived<IPCException::IPC_EXCEPTION_2>);
ZARP_EXPORTED_CLASS(IPCExceptionDerived<IPCException::IPC_EXCEPTION_3>);
ZARP_EXPORTED_CLASS(IPCExceptionDerived<IPCException::IPC_EXCEPTION_4>);
ZARP_EXPORTED_CLASS(IPCExceptionDerived<IPCException::IPC_EXCEPTION_5>);
ZARP_CONSTRUCTS(IPCException, std::string);
// Since C++17 noexcept is part of a function's type, so a what() declared without it would not
// match this signature.
ZARP_DECLARED(&IPCException::what, const char* (IPCException::*)() const noexcept);
ZARP_DECLARED(&IPCException::getTypeCode, int (IPCException::*)() const);
ZARP_DECLARED(&IPCException::encode, int (IPCException::*)(BerElement*) const);
// decodeAndThrow is static, unlike encode: encoding needs an existing exception, whereas decoding
// starts from nothing but the BerElement.
ZARP_DECLARED(&IPCException::decodeAndThrow, void (*)(BerElement*));
// Holds when the type for N derives from IPCException, adds no data to it and can be built from a
// string. The size comparison is what rejects an extra field in the template.
template <int N>
constexpr bool kDerivedAsDeclared =
    std::is_base_of_v<IPCException, IPCExceptionDerived<N>> &&
    sizeof(IPCExceptionDerived<N>) == sizeof(IPCException) &&
    std::is_constructible_v<IPCExceptionDerived<N>, const std::string&>;
static_assert(kDerivedAsDeclared<IPCException::IPC_EXCEPTION_2> &&
              kDerivedAsDeclared<IPCException::IPC_EXCEPTION_3> &&
              kDerivedAsDeclared<IPCException::IPC_EXCEPTION_4> &&
              kDerivedAsDeclared<IPCException::IPC_EXCEPTION_5>);

// ---- The session -----------------------------------------------------------------

static_assert(std::is_same_v<std::underlying_type_t<ValidationResult>, int>);
static_assert(std::is_enum_v<::DSObjectType> && std::is_enum_v<LdapSearchScopeType>);
// No virtual functions means no table pointer, so the session's first field sits at offset 0, not
// at 8 as in the messages. Adding one virtual function would shift the whole layout below.
static_assert(!std::is_polymorphic_v<LocalRpcSession>);
// The session keeps its connection as a raw descriptor in fd. A copy would put the same descriptor
// in two sessions, and closing it through one would pull it from under the other.
static_assert(!std::is_copy_constructible_v<LocalRpcSession>);
ZARP_CONSTRUCTS(LocalRpcSession, std::string, bool, bool);

// Fields in order, as programs that create sessions lay them out.
struct SessionProbe : LocalRpcSession {
  using LocalRpcSession::LocalRpcSession;
  static void check() {
    // The offsets count on a 32-byte std::string, as in 64-bit libstdc++ with its C++11 ABI:
    // socketPath spans 24 to 55 and errorText 64 to 95. A standard library with a string of
    // another size would fail from authenticateWanted onwards.
    ZARP_OFFSET(SessionProbe, fd, 0);
    ZARP_OFFSET(SessionProbe, pid, 4);
    ZARP_OFFSET(SessionProbe, inode, 8);
    ZARP_OFFSET(SessionProbe, lastUse, 16);
    ZARP_OFFSET(SessionProbe, socketPath, 24);
    // The two bools take bytes 56 and 57. Bytes 58 and 59 are padding, because the int after them
    // has to start at a multiple of four, here 60.
    ZARP_OFFSET(SessionProbe, authenticateWanted, 56);
    ZARP_OFFSET(SessionProbe, authenticated, 57);
    ZARP_OFFSET(SessionProbe, nativeStatus, 60);
    ZARP_OFFSET(SessionProbe, errorText, 64);
    ZARP_OFFSET(SessionProbe, subCode, 96);
    ZARP_OFFSET(SessionProbe, healthResult, 100);
    ZARP_OFFSET(SessionProbe, health1, 104);
    ZARP_OFFSET(SessionProbe, health2, 108);
    ZARP_OFFSET(SessionProbe, healthText, 112);
    // Offsets alone would miss a field replaced by another of the same size, such as an unsigned
    // int for an int, so the types are compared as well.
    ZARP_MEMBER_TYPE(fd, int);
    ZARP_MEMBER_TYPE(pid, pid_t);
    ZARP_MEMBER_TYPE(inode, ino_t);
    ZARP_MEMBER_TYPE(lastUse, time_t);
    ZARP_MEMBER_TYPE(socketPath, std::string);
    ZARP_MEMBER_TYPE(authenticateWanted, bool);
    ZARP_MEMBER_TYPE(authenticated, bool);
    ZARP_MEMBER_TYPE(nativeStatus, int);
    ZARP_MEMBER_TYPE(errorText, std::string);
    ZARP_MEMBER_TYPE(subCode, int);
    ZARP_MEMBER_TYPE(healthResult, ValidationResult);
    ZARP_MEMBER_TYPE(health1, int);
    ZARP_MEMBER_TYPE(health2, int);
    ZARP_MEMBER_TYPE(healthText, std::string);
  }
};
// The last string starts at 112 and takes 32 bytes, which gives 144 with no padding at the end. A
// field appended to the session would therefore always show up in this size.
ZARP_LAYOUT(LocalRpcSession, 144);

using S = LocalRpcSession;
using Str = const std::string&;
using Pw = const Shredder&;
using UserPtr = boost::shared_ptr<User>;
using GroupPtr = boost::shared_ptr<Group>;

// Connection, execution and retry.
ZARP_DECLARED(&S::reConnect, void (S::*)(bool));
// Return types are spelled out because the symbol name of an ordinary function leaves them out. A
// changed one would still link with older programs and then misbehave at the call, so this
// comparison is what catches it.
ZARP_DECLARED(&S::authenticateProcess, void (S::*)());
ZARP_DECLARED(&S::execute, void (S::*)(IPCRequest&, IPCReply&, bool));
ZARP_DECLARED(&S::executeWithRetry, void (S::*)(IPCRequest&, IPCReply&, bool));
ZARP_DECLARED(&S::zarp, void (S::*)(IPCRequest&, IPCReply&));
ZARP_DECLARED(&S::updateVRErrInfo, ValidationResult (S::*)(IPCReply&));
ZARP_DECLARED(&S::lostConnection, void (S::*)());
ZARP_DECLARED(&S::dropConnection, void (S::*)());
// This is the one static member in the group, hence the plain function pointer: a result can be
// turned into text without a session.
ZARP_DECLARED(&S::errorString, std::string (*)(ValidationResult));
ZARP_DECLARED(&S::getFipsMode, bool (S::*)());
ZARP_DECLARED(&readFile, std::string (*)(std::string));

// Authentication and passwords.
ZARP_DECLARED(&S::validatePlainTextUser, ValidationResult (S::*)(Str, Pw, bool));
ZARP_DECLARED(&S::changePassword, ValidationResult (S::*)(Str, Pw, Pw, bool));
ZARP_DECLARED(&S::setPassword, ValidationResult (S::*)(Str, Pw, Str, Pw));
ZARP_DECLARED(&S::setPasswordKrb5, ValidationResult (S::*)(Str, Pw));
ZARP_DECLARED(&S::validateUserGroup,
              ValidationResult (S::*)(Str, const std::vector<std::string>&, bool, int));
// A type check cannot tell neighbouring Str parameters apart, so swapping two of them would pass
// here unnoticed. Their order has to be kept by hand.
ZARP_DECLARED(&S::addUser, ValidationResult (S::*)(Str, Pw, Str, Str, Str, Str, Str, Str, Str, Pw));
ZARP_DECLARED(&S::addUserKrb5, ValidationResult (S::*)(Str, Pw, Str, Str, Str, Str, Str, Str));
ZARP_OVERLOAD(&S::setMachinePassword, ValidationResult (S::*)(Str, Pw, Str, Pw));
ZARP_OVERLOAD(&S::setMachinePassword, ValidationResult (S::*)(Pw));
ZARP_DECLARED(&S::userLogin, bool (S::*)(Str));
ZARP_DECLARED(&S::userLogout, bool (S::*)(Str));
ZARP_DECLARED(&S::validateKerberosUser, UserPtr (S::*)(Str, Str));
ZARP_DECLARED(&S::getNtlmChallenge, std::string (S::*)(Str));
ZARP_DECLARED(&S::validateNtlmUser, UserPtr (S::*)(Str));
ZARP_DECLARED(&S::pwdChangeStatus, std::string (S::*)());
// The non-const references at the end are outputs that the call fills in beside its
// ValidationResult, so a caller must pass variables, not temporaries.
ZARP_DECLARED(&S::netLogonSamLogon, ValidationResult (S::*)(Str, Str, Str, unsigned int,
                                                           std::string&, int&, std::string&));
ZARP_DECLARED(&S::samChangeUserPassword2,
              ValidationResult (S::*)(Str, Str, Str, Str, Str, int&, std::string&));
ZARP_DECLARED(&S::renewCredentials, ValidationResult (S::*)(Str, int&));

// Look-ups and listings.
ZARP_OVERLOAD(&S::getObject, ADObject (S::*)(Str, DSObjectType, int));
ZARP_OVERLOAD(&S::getObject, boost::shared_ptr<VexaObj> (S::*)(const SID&, int));
// The Obj forms return an ADObject by value, while getUser and getGroup below return shared
// pointers to User and Group. The first parameter selects the overload: a name, a numeric id, a
// SID or a Guid.
ZARP_OVERLOAD(&S::getUserObj, ADObject (S::*)(Str, int));
ZARP_OVERLOAD(&S::getUserObj, ADObject (S::*)(int, int));
ZARP_OVERLOAD(&S::getGroupObj, ADObject (S::*)(Str, int));
ZARP_OVERLOAD(&S::getGroupObj, ADObject (S::*)(int, int));
ZARP_OVERLOAD(&S::getUser, UserPtr (S::*)(Str, int));
ZARP_OVERLOAD(&S::getUser, UserPtr (S::*)(int, int));
ZARP_OVERLOAD(&S::getUser, UserPtr (S::*)(const SID&, int));
ZARP_OVERLOAD(&S::getUser, UserPtr (S::*)(const Guid&, int));
ZARP_OVERLOAD(&S::getGroup, GroupPtr (S::*)(Str, int));
ZARP_OVERLOAD(&S::getGroup, GroupPtr (S::*)(int, int));
ZARP_OVERLOAD(&S::getGroup, GroupPtr (S::*)(const SID&, int));
ZARP_OVERLOAD(&S::getGroup, GroupPtr (S::*)(const Guid&, int));
ZARP_DECLARED(&S::getShadow, UserPtr (S::*)(Str, int));
ZARP_DECLARED(&S::getUser2, UserPtr (S::*)(Str, int));
ZARP_DECLARED(&S::getGroup2, GroupPtr (S::*)(Str, int));
ZARP_DECLARED(&S::startListUser, bool (S::*)());
ZARP_DECLARED(&S::startListGroup, bool (S::*)(bool));
ZARP_DECLARED(&S::startListShadow, bool (S::*)());
ZARP_DECLARED(&S::endListUser, bool (S::*)());
ZARP_DECLARED(&S::endListGroup, bool (S::*)());
ZARP_DECLARED(&S::endListShadow, bool (S::*)());

// Searches and service principals.
ZARP_DECLARED(&S::ldapSearch, ADObjectList (S::*)(Str, Str, Str, const char**,
                                                  LdapSearchScopeType, int, bool));
ZARP_DECLARED(&S::ldapFetch, ADObject (S::*)(Str, Str, const char**, bool));
// The cursor is returned by value, so its size and layout, checked further down, are part of this
// function's calling convention.
ZARP_DECLARED(&S::ldapPagedSearch, PagedSearchHandle (S::*)(Str, Str, Str, const char**,
                                                            LdapSearchScopeType, int, bool));
ZARP_DECLARED(&S::getServicePrincipal, std::string (S::*)(Str, Str));
ZARP_DECLARED(&::tarvolinag_sname_to_principal,
              int (*)(void*, const char*, const char*, int, char*));
// A variable is named here without &, so that the type compared is the declared one, const
// included.
ZARP_DECLARED(TARVOLINAG_PRINCIPAL_MAX, const unsigned int);

// The paged-search cursor: session, searchId, done, page, position.
ZARP_OFFSET(PagedSearchHandle, session, 0);
// This struct needs no probe class, since its fields can be named from outside. The pointer takes
// 0 to 7, searchId 8 to 11 and done 12; three bytes of padding bring page to 16.
ZARP_OFFSET(PagedSearchHandle, searchId, 8);
ZARP_OFFSET(PagedSearchHandle, done, 12);
ZARP_OFFSET(PagedSearchHandle, page, 16);
// The sizes of the list and of its iterator are taken with sizeof, so the check pins how the
// fields are packed without fixing either size as a number.
ZARP_OFFSET(PagedSearchHandle, position, 16 + sizeof(ADObjectList));
ZARP_LAYOUT(PagedSearchHandle, 16 + sizeof(ADObjectList) + sizeof(ADObjectListImpl::iterator));
ZARP_MEMBER_TYPE(PagedSearchHandle::session, LocalRpcSession*);
ZARP_MEMBER_TYPE(PagedSearchHandle::searchId, int);
ZARP_MEMBER_TYPE(PagedSearchHandle::done, bool);
ZARP_MEMBER_TYPE(PagedSearchHandle::page, ADObjectList);
ZARP_DECLARED(&PagedSearchHandle::getNext, ADObject (PagedSearchHandle::*)());

// Daemon control, policy, cache, roles and state.
ZARP_DECLARED(&S::ping, void (S::*)());
ZARP_DECLARED(&S::stop, void (S::*)());
ZARP_DECLARED(&S::setSessionID, ValidationResult (S::*)(Str));
ZARP_DECLARED(&S::networkChange, ValidationResult (S::*)());
ZARP_DECLARED(&S::getSystemInfo, std::string (S::*)(unsigned int));
ZARP_DECLARED(&S::dumpCache, ValidationResult (S::*)(Str, Str, Str));
// The four output references have the types of healthResult, health1, health2 and healthText in
// the session, in the same order.
ZARP_DECLARED(&S::systemHealthInfo,
              ValidationResult (S::*)(bool, ValidationResult&, int&, int&, std::string&));
ZARP_DECLARED(&S::mapDomain,
              ValidationResult (S::*)(Str, std::string&, std::string&, unsigned int));
ZARP_DECLARED(&S::getADDomain, std::string (S::*)(Str));
ZARP_DECLARED(&S::getNtlmDomain, std::string (S::*)(Str));
ZARP_DECLARED(&S::updateUserPolicy, std::string (S::*)(Str));
ZARP_DECLARED(&S::updateMachinePolicy, std::string (S::*)());
ZARP_OVERLOAD(&S::flushCache, ValidationResult (S::*)(std::string));
ZARP_OVERLOAD(&S::flushCache, ValidationResult (S::*)(ADObject&));
// The FLUSH_ bits are const int and reach this overload by an integral conversion, which ranks
// above building a std::string. The ADObject& version takes a non-const reference, so an int
// cannot reach it through a temporary.
ZARP_OVERLOAD(&S::flushCache, ValidationResult (S::*)(unsigned int));
ZARP_DECLARED(&S::korGetUserRoles, ADObjectList (S::*)(std::string, bool));
ZARP_DECLARED(&S::korGetUserRolesLocal,
              ADObjectList (S::*)(std::string, unsigned int, unsigned int));
ZARP_DECLARED(&S::korIsSandboxed, bool (S::*)(std::string, bool));
ZARP_DECLARED(&S::korEnabled, bool (S::*)());
ZARP_DECLARED(&S::mfaEnabled, bool (S::*)());

// ---- Exported option bits ------------------------------------------------------
//
// Each is an exported const int object (a program links against it by
// name), with the value of its row.

#define ZARP_SESSION_OPTION_BITS(X)                                                        \
  X(UNIX_ONLY, 1) X(CHECK_AD_FIRST, 2) X(GROUP_MEMBERSHIP, 4) X(UNIX_NAME, 8)               \
  X(WINDOWS_NAME, 16) X(FLUSH_OBJ_CACHE, 1) X(FLUSH_DNS_CACHE, 2) X(FLUSH_AUTH_STORE, 4)    \
  X(FLUSH_EXPIRE_OBJ_CACHE, 8) X(FLUSH_TRUSTS_CACHE, 16) X(FLUSH_REFRESH_BINDING, 32)       \
  X(FLUSH_PMON, 64) X(FLUSH_SYSTEM_HEALTH, 128) X(FLUSH_VYCACHE_IF_DISCONNECTED, 256)       \
  X(FLUSH_REFRESH_CONNECTORS, 512) X(FLUSH_FORCE, 1024)

// First use of the list: the value is ignored and only the type is checked. The list is expanded
// again for the runtime rows, so a new bit is added in one place and gets both checks.
#define ZARP_CHECK_OPTION_TYPE(name, value) ZARP_DECLARED(vexa::name, const int);
ZARP_SESSION_OPTION_BITS(ZARP_CHECK_OPTION_TYPE)

TEST(SessionInterfaceTest, OptionBitsAreExportedWithTheirValues) {
  struct Row {
    const char* name;
    const int* object;
    int value;
  };
// UNIX_ONLY with 1 becomes the row {"UNIX_ONLY", &vexa::UNIX_ONLY, 1}. Taking the address forces
// the program to link against a real object instead of folding the constant.
#define ZARP_OPTION_ROW(name, value) {#name, &vexa::name, value},
  const Row rows[] = {ZARP_SESSION_OPTION_BITS(ZARP_OPTION_ROW)};
  // The library itself, not this program, must define each object.
  Dl_info info;
  // dladdr maps an address inside the library to the file it was loaded from and returns 0 when it
  // finds none. This spares the test a hard-coded library path.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&vexa::IPCconnect), &info), 0);
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so no second copy
  // with its own objects can be loaded and checked by mistake.
  void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << info.dli_fname;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(*row.object, row.value);
    // For UNIX_ONLY this gives _ZN4vexa9UNIX_ONLYE: 4 and 9 are the lengths of the two names. A
    // namespace-scope const without extern has internal linkage and would not be found under such
    // a name.
    std::string mangled = "_ZN4vexa" + std::to_string(strlen(row.name)) + row.name + "E";
    const int* exported = static_cast<const int*>(dlsym(library, mangled.c_str()));
    // An assertion, not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(exported, nullptr) << mangled;
    EXPECT_EQ(*exported, row.value);
  }
  // The two plain functions of the global namespace have C++ linkage, and
  // keep their unmangled names as well.
  for (const char* name : {"_Z19get_peer_credentialiPjS_", "get_peer_credential",
                           "_Z20tvl_fast_ber_flattenP10berelementPP6berval",
                           "tvl_fast_ber_flatten"}) {
    // In the first name 19 is the length of get_peer_credential, i stands for int, Pj for unsigned
    // int*, and S_ repeats that pointer type. A changed parameter list would change the symbol,
    // and this look-up would fail.
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  // This gives back the reference that dlopen took; the library stays loaded because the program
  // itself is linked to it.
  dlclose(library);
  // Both checks are static members, so no session is opened and no message is built to run them.
  SessionProbe::check();
  MessageProbe::check();
}
