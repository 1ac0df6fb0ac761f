// Host and operating-system utilities: the module exception OPXException
// (and its subclass BaseException), the "base.osutil" channel getter, the
// names of the local computer (joined names from the settings store, local
// names from the operating system), a TCP connection probe, POSIX extended
// regular-expression matching, operating-system and Linux distribution
// detection, and the users in the system's login records.
//
// Everything here may run on any thread. The joined names rely on the
// settings store's own lock; longLocalHostName asks the resolver through
// getaddrinfo, which shares no result with other callers, and takes no
// lock; every walk through the login records holds gUTMPMutex, which is
// held while no other lock is taken.
//
// Two calls point the file reads elsewhere (tests, and programs that look
// at another system's tree). Neither reads the environment:
//   SetReleaseFileRoot(dir)   release files are read below dir
//   SetLoginRecordFile(path)  login records are read from path
#ifndef ZARP_BASE_OSUTIL_H_
#define ZARP_BASE_OSUTIL_H_

#include <netinet/in.h>
#include <sys/utsname.h>
#include <time.h>
#include <utmpx.h>

#include <list>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "error_util.h"
#include "log.h"
#include "mutex.h"

#pragma GCC visibility push(default)

class OPXException : public VEXAException {
 public:
  OPXException(const char* file, int line, const char* message,
               const char* className, int rc);
};

class BaseException : public OPXException {
 public:
  BaseException(const char* file, int line, const char* message,
                const char* className, int rc);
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
// gethostname cut at its first "."; "" when the call fails. Any legal
// host name (up to HOST_NAME_MAX characters) fits.
std::string shortLocalHostName();
// The resolver's canonical name for gethostname's name (getaddrinfo with
// AI_CANONNAME), else that name; "" when gethostname fails. Never throws
// for a system failure.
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

// --- Operating-system detection ---------------------------------------------
// A detection fills name, major, minor and edition; whatever is not
// recognised is "unknown". Callers test the name: when it is not "unknown",
// major and minor are set too. Nothing is cached: every call runs uname and
// reads the release files again. Detection failures are never thrown; they
// leave "unknown" and may write a DEBUG line on "base.osutil".

// uname's system name ("Linux", "SunOS", ...), "unknown" when uname fails.
std::string DetectOSFamily();
void OSVersion(std::string& name, std::string& major, std::string& minor,
               std::string& edition);
// The version as numbers; 0 and 0 when the system is not recognised.
void OSVersion(std::string& name, int& major, int& minor);
// The version as "major.minor"; "unknown" when the system is not recognised.
void OSVersion(std::string& name, std::string& version);
// --- Logged-in users --------------------------------------------------------
// The login-record walk: the caller holds gUTMPMutex from
// internal_setutxent to internal_endutxent. The first call decides, once per
// process, between the utmpx interface (the login-record file exists) and
// the older utmp interface, whose records are presented as utmpx records
// in one process-wide record valid until the next read.
void internal_setutxent();
struct utmpx* internal_getutxent();
void internal_endutxent();

// Names of the users in the login records (user-process records only).
// flags: 1 sorts the names and drops repeats; 2 leaves out non-console
// sessions on OS X 10.4. Other bits have no effect.
std::list<std::string> currentUsers(int flags);
// currentUsers(1) when sorted, else currentUsers(0).
std::list<std::string> currentUsers(bool sorted);
// The number of sessions of user (names compared byte by byte).
int CurrentLogons(const std::string& user);

// Serialises every walk through the login records. Built by an initialiser
// that runs before every other initialiser of the library, and never
// destroyed, so that load-time initialisers of other libraries and
// exit-time destructors may still walk the records.
extern vexa::Mutex gUTMPMutex;

// ---- For tests and embedding programs ----------------------------------
// The four-string detection for the given kernel identification, as if
// uname had returned it; OSVersion passes the running kernel's.
void OSVersionOf(const struct utsname& kernel, std::string& name,
                 std::string& major, std::string& minor, std::string& edition);

// Release files ("/etc/redhat-release", "/etc/release", ...) are read below
// root: root + "/etc/redhat-release". The default "" reads the host's own
// files. Meant to be called before the first detection; later calls take
// effect for detections that start afterwards.
void SetReleaseFileRoot(const std::string& root);
std::string GetReleaseFileRoot();

// The login-record file, by default "/var/run/utmp": the file whose
// existence selects the utmpx interface, and (through utmpname) the file
// that the C library's record functions read. Meant to be called before the
// first walk; the choice of interface is made once per process.
void SetLoginRecordFile(const std::string& path);

#pragma GCC visibility pop

#endif  // ZARP_BASE_OSUTIL_H_
