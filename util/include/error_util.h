// The library's one exception family, the tables that go with it, and a few
// small C-linkage helpers (fatal assertion, descriptor waits).
//
// Every exception carries a message, its class name as text and an integer
// result code. Exceptions of the vexa::Base_Exception branch (and
// OPXException, see base/osutil.h) write one DEBUG line when they are built,
// so a failure leaves a trace even when a caller swallows it.
// Exceptions are plain values; the tables are read-only.
#ifndef ZARP_UTIL_ERROR_UTIL_H_
#define ZARP_UTIL_ERROR_UTIL_H_

#include <exception>
#include <string>

#include "strcls.h"

#pragma GCC visibility push(default)

class VEXAException : public std::exception {
 public:
  // A class name containing "vexa::" loses its first six characters.
  VEXAException(const char* message, const char* className, int rc);
  VEXAException(const VEXAException&) = default;
  VEXAException& operator=(const VEXAException&) = default;
  ~VEXAException() override;

  const char* what() const noexcept override;
  virtual int rc() const;
  virtual const char* className() const;
  // Index of the class name in ecidMapper (case-insensitive), 0 if absent.
  virtual int classID() const;

 private:
  std::string m_message;
  std::string m_className;
  int m_rc;
};

namespace vexa {

class Base_Exception : public VEXAException {
 public:
  // file and line locate the throw site; they appear only in the DEBUG line.
  Base_Exception(const char* file, int line, const char* message,
                 const char* className, int rc);
};

// Each subclass differs only in its type and in the class name its
// thrower passes. The constructors are defined in the library, not here:
// programs that link it call them by their exported names.
#define ZARP_DECLARE_EXCEPTION(Name)                                       \
  class Name : public Base_Exception {                                     \
   public:                                                                 \
    Name(const char* file, int line, const char* message,                  \
         const char* className, int rc);                                   \
  };

ZARP_DECLARE_EXCEPTION(IOException)
ZARP_DECLARE_EXCEPTION(SystemException)
ZARP_DECLARE_EXCEPTION(NotFoundException)
ZARP_DECLARE_EXCEPTION(TryAgainException)
ZARP_DECLARE_EXCEPTION(AlreadyException)
ZARP_DECLARE_EXCEPTION(BadDataException)
ZARP_DECLARE_EXCEPTION(ConnectionBrokenException)
ZARP_DECLARE_EXCEPTION(TimeoutException)
ZARP_DECLARE_EXCEPTION(BufferFullException)
ZARP_DECLARE_EXCEPTION(EndOfFileException)
ZARP_DECLARE_EXCEPTION(EndOfListException)
#undef ZARP_DECLARE_EXCEPTION

// "<what>: <error text of errnum>", the message of a failed system call.
std::string SystemErrorText(const char* what, int errnum);

}  // namespace vexa

// Throws vexa::cls with the throw site's file and line, the bare class name
// and a printf-style message formatted by VS (cut at 511 characters). Data must be passed as arguments, never as the
// format.
#define VEXA_THROW(cls, rc, ...)                                          \
  throw vexa::cls(__FILE__, __LINE__,                                     \
                  VS(__VA_ARGS__).c_str(), #cls, (rc))

// Throws vexa::SystemException "OS call failed: <error text>" with rc.
#define VEXA_THROW_OS(errnum, rc)                                         \
  throw vexa::SystemException(                                            \
      __FILE__, __LINE__,                                                 \
      vexa::SystemErrorText("OS call failed", (errnum)).c_str(),          \
      "SystemException", (rc))

struct EcidEntry {
  int id;
  const char* name;
};
// Exception class IDs shared with the programs that link the library; rows
// are never reordered. Row index equals the ID.
extern const EcidEntry ecidMapper[55];

struct BaseStrEntry {
  int code;
  const char* text;
};
// Texts of the base result codes 1000 to 1039.
extern const BaseStrEntry baseStrMapper[40];

// Text of a base result code, "Unknown" outside 1000..1039.
const char* BaseExceptionToString(int code);

extern "C" {
// Writes the message and a newline to standard error and aborts.
[[noreturn]] void hxa_assert(const char* message);
// Wait until fd is readable (writable): 1 ready, 0 time-out, -1 error. A
// hang-up or error indication gives -1 with errno 0, except that data (or
// the end of the stream) waiting to be read makes RecvWait give 1. Negative
// seconds wait without limit. Signals do not extend a wait: it ends seconds
// after it began, however often it is interrupted.
int RecvWait(int fd, int seconds);
int SendWait(int fd, int seconds);
}

#pragma GCC visibility pop

#endif  // ZARP_UTIL_ERROR_UTIL_H_
