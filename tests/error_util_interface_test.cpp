// Compile-time checks: the exception family, its tables and the C-linkage
// helpers have the types that programs built against the library expect.
#include <exception>
#include <type_traits>

#include "base/osutil.h"
#include "error_util.h"
#include "interface_check.h"
#include "interface_ctor_check.h"

// The root of the family and its virtual operations. Programs catch every
// class of the family by its type_info, which the library exports.
static_assert(std::is_base_of_v<std::exception, VEXAException>);
ZARP_EXPORTED_CLASS(VEXAException);
static_assert(std::is_copy_constructible_v<VEXAException>);
ZARP_CONSTRUCTS(VEXAException, const char*, const char*, int);
ZARP_DECLARED(&VEXAException::what, const char* (VEXAException::*)() const noexcept);
ZARP_DECLARED(&VEXAException::rc, int (VEXAException::*)() const);
ZARP_DECLARED(&VEXAException::className, const char* (VEXAException::*)() const);
ZARP_DECLARED(&VEXAException::classID, int (VEXAException::*)() const);

// Every class built with the source location, the message, the class name
// and the result code, and the branch it belongs to.
#define ZARP_EXCEPTION(cls, base)                                       \
  static_assert(std::is_base_of_v<base, cls>, #cls " derives from " #base); \
  ZARP_CONSTRUCTS(cls, const char*, int, const char*, const char*, int);  \
  ZARP_EXPORTED_CLASS(cls);
ZARP_EXCEPTION(vexa::Base_Exception, VEXAException)
ZARP_EXCEPTION(vexa::IOException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::SystemException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::NotFoundException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::TryAgainException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::AlreadyException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::BadDataException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::ConnectionBrokenException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::TimeoutException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::BufferFullException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::EndOfFileException, vexa::Base_Exception)
ZARP_EXCEPTION(vexa::EndOfListException, vexa::Base_Exception)
ZARP_EXCEPTION(OPXException, VEXAException)
ZARP_EXCEPTION(BaseException, OPXException)
#undef ZARP_EXCEPTION

// No class adds a field: a thrower's object and the library's agree.
ZARP_LAYOUT(vexa::IOException, sizeof(VEXAException));
ZARP_LAYOUT(BaseException, sizeof(VEXAException));

// The tables: rows of {int, const char*}.
static_assert(std::extent_v<decltype(ecidMapper)> == 55);
static_assert(std::extent_v<decltype(baseStrMapper)> == 40);
ZARP_DECLARED(ecidMapper[0].id, int);
ZARP_DECLARED(ecidMapper[0].name, const char*);
ZARP_DECLARED(baseStrMapper[0].code, int);
ZARP_DECLARED(baseStrMapper[0].text, const char*);
ZARP_DECLARED(&BaseExceptionToString, const char* (*)(int));

// C linkage; the names themselves are checked against the built library.
ZARP_DECLARED(&hxa_assert, void (*)(const char*));
ZARP_DECLARED(&RecvWait, int (*)(int, int));
ZARP_DECLARED(&SendWait, int (*)(int, int));
