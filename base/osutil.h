// Host and operating-system utilities: the module exception OPXException
// (and its subclass BaseException), the "base.osutil" channel getter, the
// names of the local computer (joined names from the settings store, local
// names from the operating system), a TCP connection probe and POSIX
// extended regular-expression matching.
//
// Everything here may run on any thread. The joined names rely on the
// settings store's own lock; longLocalHostName serialises the resolver with
// a lock of its own.
#ifndef ZARP_BASE_OSUTIL_H_
#define ZARP_BASE_OSUTIL_H_

#include <netinet/in.h>
#include <time.h>

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "error_util.h"
#include "log.h"

class OPXException : public VEXAException {
 public:
  OPXException(const char* file, int line, const char* message,
               const char* className, int rc);
};

class BaseException : public OPXException {
 public:
  BaseException(const char* file, int line, const char* message,
                const char* className, int rc)
      : OPXException(file, line, message, className, rc) {}
};

namespace vexa {
// The "base.osutil" channel, through the per-thread lookup.
boost::shared_ptr<Logger> osutilLogger();
}  // namespace vexa

// --- Host names -----------------------------------------------------------
// Joined names come from the settings "host" and "prew2k.host"; the
// settings store's exceptions reach the caller (PreW2KHostName reads its
// own setting through GetSetting, so a missing one counts as empty).
std::string longJoinedHostName();
// The part of "host" before its first "."; "" (and an ERROR line) when the
// setting holds no ".".
std::string shortJoinedHostName();
// gethostname cut at its first "."; "" when the call fails.
std::string shortLocalHostName();
// The resolver's canonical name for gethostname's name, else that name;
// "" when gethostname fails. Never throws for a system failure.
std::string longLocalHostName();
// "prew2k.host" as stored; when empty, shortJoinedHostName(), which a
// process of user id 0 also saves into that setting.
std::string PreW2KHostName();
// PreW2KHostName() + "$", lower-cased.
std::string SamHostName();

// Probes a TCP endpoint: 0 it accepted a connection, 1 the connection (or
// the probe) failed, -1 no answer within 10 seconds or the wait was
// interrupted by a signal. Never throws, never logs.
int TestConnect(sockaddr_in& address);

// Matches text against a POSIX extended pattern. matches receives the whole
// match and then each of the first nine groups that took part, in order.
// Returns the number of entries stored, 0 for no match, -1 when the pattern
// does not compile (matches is emptied in every case).
int MatchRegex(const std::string& text, const std::string& pattern,
               std::vector<std::string>& matches);

// time(NULL).
time_t timeInSeconds();

#endif  // ZARP_BASE_OSUTIL_H_
