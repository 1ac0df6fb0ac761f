// The exception family, its tables, and the descriptor waits.
#include "error_util.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>

#include "log.h"

// classID searches these names without regard to case and returns the id of the first match, so a
// name must be listed bare, without "vexa::". The bound is fixed at 55: a new row needs a larger
// bound, and a bound larger than the list would leave zero-filled rows for the search to walk
// into.
const EcidEntry ecidMapper[55] = {
    {0, "Unknown"},
    {1, "LogicException"},
    {2, "IOException"},
    {3, "SystemException"},
    {4, "NotFoundException"},
    {5, "TryAgainException"},
    {6, "AlreadyException"},
    {7, "UserNotFoundException"},
    {8, "DomainNotFoundException"},
    {9, "BadDataException"},
    {10, "ConnectionBrokenException"},
    {11, "ZoneNotFoundException"},
    {12, "ZoneBadMapException"},
    {13, "TimeoutException"},
    {14, "BufferFullException"},
    {15, "AllocationFailedException"},
    {16, "DNSUnavailableException"},
    {17, "ExtSchemaException"},
    {18, "EndOfFileException"},
    {19, "BadTableException"},
    {20, "AttributeNotFoundException"},
    {21, "BadZoneDataMismatchException"},
    {22, "ConfFileException"},
    {23, "BaseException"},
    {24, "GSSCredException"},
    {25, "LDAPGSSException"},
    {26, "KCryptException"},
    {27, "NetBufException"},
    {28, "InteropException"},
    {29, "TreeCopyFailure"},
    {30, "DSException"},
    {31, "GPException"},
    {32, "SamException"},
    {33, "RegExpException"},
    {34, "NfsSetupException"},
    {35, "SambaSetupException"},
    {36, "TvlfsException"},
    {37, "NBTException"},
    {38, "NetIFException"},
    {39, "NTLMException"},
    {40, "SMBException"},
    {41, "RPCException"},
    {42, "NetAddrException"},
    {43, "BSDSocketsException"},
    {44, "SMBClientException"},
    {45, "InvalidRangeException"},
    {46, "KerberosException"},
    {47, "LDAPException"},
    {48, "LDAPReferralException"},
    {49, "LDAPNoSuchObjectException"},
    {50, "QUARNException"},
    {51, "FipsNonCompliantException"},
    {52, "EndOfListException"},
    {53, "FileSecurityException"},
    {54, "ECID_LAST"},
};

// The search compares the code field rather than indexing, so the order of the rows doesn't
// matter. The two literals under 1038 join into one text.
const BaseStrEntry baseStrMapper[40] = {
    {1000, "Success"},
    {1001, "Invalid User"},
    {1002, "Bad Packet"},
    {1003, "Unknown Error"},
    {1004, "Bad Data"},
    {1005, "Not Joined"},
    {1006, "Value Not Set"},
    {1007, "No Server"},
    {1008, "Not Found"},
    {1009, "Permission Error"},
    {1010, "IO Error"},
    {1011, "Account Expired"},
    {1012, "Password Expired"},
    {1013, "Password Policy Not Matched"},
    {1014, "Password Change Rejected"},
    {1015, "Workstation Denied"},
    {1016, "In Another Domain"},
    {1017, "Client Disconnected"},
    {1018, "Process Authentication"},
    {1019, "Network Error"},
    {1020, "Already Joined"},
    {1021, "Name Matches DC"},
    {1022, "Invalid Container"},
    {1023, "Group Policy Not Found"},
    {1024, "Host Zone Access Permission"},
    {1025, "OutBound Trust"},
    {1026, "No Memory"},
    {1027, "Account disabled"},
    {1028, "Account locked out"},
    {1029, "Account logon hour restrictions"},
    {1030, "Invalid Password"},
    {1031, "Invalid Host name"},
    {1032, "Writable Domain Controller Not Found"},
    {1033, "User service ticket not cached"},
    {1034, "There is no directory service for MIT Realm"},
    {1035, "Operation was aborted"},
    {1036, "Name is blocked in configuration file"},
    {1037, "Not implemented in NULL Schema"},
    {1038, "Zone server AD domain and AD domain that you are going to join are "
           "not located in the same forest."},
    {1039, "Operation is in progress"},
};

namespace {

// "vexa::IOException" becomes "IOException", the form that classID can match in ecidMapper. A null
// name becomes an empty string.
std::string StripNamespace(const char* className) {
  std::string name = className ? className : "";
  if (name.find("vexa::") != std::string::npos) name.erase(0, 6);
  return name;
}

// The class name as the thrower passed it, cut before its first "Exception".
std::string ShortClassName(const char* className) {
  // A std::string may not be built from a null pointer, hence the fallback. "IOException" gives
  // "IO", while a name such as "TreeCopyFailure" passes unchanged.
  std::string name = className ? className : "";
  std::string::size_type at = name.find("Exception");
  if (at != std::string::npos) name.erase(at);
  return name;
}

}  // namespace

// Null texts are stored as empty strings, so what() and className() never return null.
VEXAException::VEXAException(const char* message, const char* className, int rc)
    : m_message(message ? message : ""),
      m_className(StripNamespace(className)),
      m_rc(rc) {}

VEXAException::~VEXAException() = default;

// The pointer belongs to this object and is good only while the exception lives; copy the text to
// keep it past the handler.
const char* VEXAException::what() const noexcept { return m_message.c_str(); }
int VEXAException::rc() const { return m_rc; }
const char* VEXAException::className() const { return m_className.c_str(); }

// The id follows the name given to the constructor, not the C++ type. "vexa::TimeoutException" was
// stored as "TimeoutException" and gives 13; a name without a row gives 0, the same id as
// "Unknown".
int VEXAException::classID() const {
  for (const EcidEntry& row : ecidMapper) {
    if (strcasecmp(m_className.c_str(), row.name) == 0) return row.id;
  }
  return 0;
}

namespace vexa {

// Logging happens on construction, so an exception leaves its record even if it is caught at once
// or never thrown.
Base_Exception::Base_Exception(const char* file, int line, const char* message,
                               const char* className, int rc)
    : VEXAException(message, className, rc) {
  boost::shared_ptr<Logger> channel = Logger::GetThreadPrivateLogger("util.except");
  // An exception passed exactly this name gets no log record. The base part is already built, so
  // what() and rc() still work.
  if (className && strcmp(className, "EndOfFileException") == 0) return;
  if (channel && channel->isEnabled(Logger::DEBUG)) {
    // The record's own file and line are those of this call; the place passed by the thrower goes
    // into the text, as in "(IO) : read failed (reference a.cpp:10 rc: 5)".
    channel->log(Logger::DEBUG, __FILE__, __LINE__, "Base_Exception",
                 "(%s) : %s (reference %s:%d rc: %d)",
                 ShortClassName(className).c_str(), what(), file ? file : "",
                 line, rc);
  }
}

// These constructors only forward. The type does not supply its own class name, so the className
// argument alone decides what classID and the log report.
#define ZARP_DEFINE_EXCEPTION(Name)                                         \
  Name::Name(const char* file, int line, const char* message,               \
             const char* className, int rc)                                 \
      : Base_Exception(file, line, message, className, rc) {}
ZARP_DEFINE_EXCEPTION(IOException)
ZARP_DEFINE_EXCEPTION(SystemException)
ZARP_DEFINE_EXCEPTION(NotFoundException)
ZARP_DEFINE_EXCEPTION(TryAgainException)
ZARP_DEFINE_EXCEPTION(AlreadyException)
ZARP_DEFINE_EXCEPTION(BadDataException)
ZARP_DEFINE_EXCEPTION(ConnectionBrokenException)
ZARP_DEFINE_EXCEPTION(TimeoutException)
ZARP_DEFINE_EXCEPTION(BufferFullException)
ZARP_DEFINE_EXCEPTION(EndOfFileException)
ZARP_DEFINE_EXCEPTION(EndOfListException)
#undef ZARP_DEFINE_EXCEPTION

std::string SystemErrorText(const char* what, int errnum) {
  // The returned pointer may refer to this local buffer, so the result string has to be built
  // before the function returns.
  char text[256];
  // The GNU strerror_r may return a static string instead of filling text.
  const char* err = strerror_r(errnum, text, sizeof text);
  return VS("%s: %s", what, err);
}

}  // namespace vexa

// Code 1008 gives "Not Found"; a code outside the table, such as 0, gives "Unknown". The text
// belongs to the table and must not be freed.
const char* BaseExceptionToString(int code) {
  for (const BaseStrEntry& row : baseStrMapper) {
    if (row.code == code) return row.text;
  }
  return "Unknown";
}

namespace {

// Returns 1 when the descriptor is ready, 0 on time-out and -1 on failure. After -1, errno holds
// poll's error, or 0 when poll itself worked but the descriptor's state rules out the transfer.
int WaitForEvent(int fd, int seconds, short event) {
  // Seconds to milliseconds, saturated; a negative time-out waits forever.
  int timeoutMs;
  if (seconds < 0) {
    timeoutMs = -1;
  } else if (seconds > INT_MAX / 1000) {
    // INT_MAX / 1000 is 2147483 with a 32-bit int; 2147484 seconds would already overflow the
    // multiplication below.
    timeoutMs = INT_MAX;
  } else {
    timeoutMs = seconds * 1000;
  }
  struct pollfd pfd;
  pfd.fd = fd;
  pfd.events = event;
  pfd.revents = 0;
  // One deadline for the whole wait: a signal ends the poll early, and the
  // wait goes on for what is left, never for the whole time-out again.
  struct timespec deadline = {0, 0};
  // A time-out of 0 or -1 needs no deadline and is passed to poll unchanged after a signal. The
  // monotonic clock keeps changes to the system time from stretching or cutting the wait.
  if (timeoutMs > 0) {
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
  }
  int rc;
  for (;;) {
    rc = poll(&pfd, 1, timeoutMs);
    // errno means something only when poll failed, so rc is tested first.
    if (rc >= 0 || errno != EINTR) break;
    if (timeoutMs > 0) {
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      // The nanosecond part may be negative and still sums correctly: a deadline of 110.2 s seen
      // at 103.7 s gives 7000 - 500 = 6500 ms.
      long long left = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000LL +
                       (deadline.tv_nsec - now.tv_nsec) / 1000000LL;
      // Without this return, a deadline already passed would give poll a negative time-out, which
      // waits forever.
      if (left <= 0) return 0;
      timeoutMs = left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
  }
  if (rc == 0) return 0;
  if (rc < 0) return -1;
  // A peer may answer and hang up at once: what it sent is read first, and
  // the end of the stream then shows as a read of 0 bytes. A writer meets
  // a hang-up or an error as a failure.
  if ((pfd.revents & POLLIN) && event == POLLIN) return 1;
  // poll reports these three even though they were not requested. This test must precede the one
  // for the requested event, since a writer can get POLLOUT together with POLLERR.
  if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
    errno = 0;
    return -1;
  }
  if (pfd.revents & event) return 1;
  errno = 0;
  return -1;
}

}  // namespace

extern "C" {

// abort ends the process without unwinding, so no destructors run and no handler can catch it. A
// null message prints an empty line.
void hxa_assert(const char* message) {
  fprintf(stderr, "%s\n", message ? message : "");
  abort();
}

// Both waits take whole seconds: 0 checks once without blocking, and a negative value waits
// without limit.
int RecvWait(int fd, int seconds) { return WaitForEvent(fd, seconds, POLLIN); }
int SendWait(int fd, int seconds) { return WaitForEvent(fd, seconds, POLLOUT); }

}  // extern "C"
