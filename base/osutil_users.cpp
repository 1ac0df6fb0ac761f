// Logged-in users, from the system's login records. The utmpx interface is
// used when the login-record file exists, else the older utmp interface,
// whose records are converted into one process-wide utmpx record. The C
// library keeps one reading position per process, so every walk holds
// gUTMPMutex from the rewind to the close.
#include <string.h>
#include <unistd.h>
#include <utmp.h>
#include <utmpx.h>

#include <list>
#include <new>
#include <string>

#include "base/osutil.h"
#include "mutex.h"

namespace {

const char kDefaultLoginRecords[] = "/var/run/utmp";

// 0 until the first walk decides; then 1 (utmp) or 2 (utmpx). Read and
// written under gUTMPMutex only.
int utmpType = 0;
// The converted record of the utmp interface, under gUTMPMutex.
struct utmpx gConverted;

// The login-record file; "" means the default. Under gUTMPMutex.
std::string& LoginRecordFile() {
  static std::string* path = new std::string();
  return *path;
}

// Copies a fixed-size field that may lack its terminating zero into one of
// room bytes, cut to room - 1 characters and always terminated.
template <size_t From, size_t To>
void CopyField(char (&to)[To], const char (&from)[From]) {
  size_t n = strnlen(from, From);
  if (n > To - 1) n = To - 1;
  memcpy(to, from, n);
  to[n] = '\0';
}

// The fields used from a converted record, each at most as wide as the
// narrower of the two layouts allows. The record keeps its own type, so
// that boot, login and dead-process records are told from users here as
// through the utmpx interface.
void Convert(const struct utmp& record) {
  memset(&gConverted, 0, sizeof(gConverted));
  gConverted.ut_type = record.ut_type;
  char user[32];
  char line[32];
  char host[256];
  CopyField(user, record.ut_user);
  CopyField(line, record.ut_line);
  CopyField(host, record.ut_host);
  strncpy(gConverted.ut_user, user, sizeof(gConverted.ut_user));
  strncpy(gConverted.ut_line, line, sizeof(gConverted.ut_line));
  strncpy(gConverted.ut_host, host, sizeof(gConverted.ut_host));
  gConverted.ut_tv.tv_sec = record.ut_tv.tv_sec;
}

}  // namespace


// gUTMPMutex is the vexa::Mutex that osutil.h declares. Its storage is
// defined (and exported) here under the object's own symbol, and the mutex is built in it
// by an initialiser that runs before every other initialiser of the library
// (priority 101) and is never destroyed: a load-time initialiser of a
// library that links this one, or an exit-time destructor, finds it
// working.
alignas(vexa::Mutex) __attribute__((visibility("default"))) unsigned char
    gUTMPMutexStorage[sizeof(vexa::Mutex)] __asm__("gUTMPMutex");

namespace {

__attribute__((constructor(101))) void BuildUTMPMutex() {
  new (gUTMPMutexStorage) vexa::Mutex();
}

}  // namespace

void SetLoginRecordFile(const std::string& path) {
  vexa::Lock guard(gUTMPMutex);
  LoginRecordFile() = path;
  utmpname(path.empty() ? kDefaultLoginRecords : path.c_str());
}

void internal_setutxent() {
  if (utmpType == 0) {
    const std::string& path = LoginRecordFile();
    utmpType = access(path.empty() ? kDefaultLoginRecords : path.c_str(), F_OK) == 0 ? 2 : 1;
  }
  if (utmpType == 2) {
    setutxent();
  } else {
    setutent();
  }
}

void internal_endutxent() {
  if (utmpType == 2) {
    endutxent();
  } else {
    endutent();
  }
}

struct utmpx* internal_getutxent() {
  if (utmpType == 2) return getutxent();
  while (struct utmp* record = getutent()) {
    if (record->ut_user[0] == '\0') continue;
    Convert(*record);
    return &gConverted;
  }
  return nullptr;
}

std::list<std::string> currentUsers(int flags) {
  boost::shared_ptr<vexa::Logger> channel = vexa::osutilLogger();
  std::string osName, osVersion;
  OSVersion(osName, osVersion);

  std::list<std::string> users;
  vexa::Lock guard(gUTMPMutex);
  internal_setutxent();
  while (struct utmpx* record = internal_getutxent()) {
    if (record->ut_type != USER_PROCESS || record->ut_user[0] == '\0') continue;
    std::string name(record->ut_user, strnlen(record->ut_user, sizeof(record->ut_user)));
    if ((flags & 2) && osName == "OS X" && osVersion.compare(0, 4, "10.4") == 0 &&
        memcmp(record->ut_line, "console", 8) != 0) {
      VEXA_LOG(channel, vexa::Logger::DEBUG, "Skipping non-console user(%s) on %s %s",
               name.c_str(), osName.c_str(), osVersion.c_str());
      continue;
    }
    users.push_back(name);
  }
  internal_endutxent();
  if (flags & 1) {
    users.sort();
    users.unique();
  }
  if (channel && channel->isEnabled(vexa::Logger::TRACE)) {
    VEXA_LOG(channel, vexa::Logger::TRACE, "%d users currently logged in:",
             static_cast<int>(users.size()));
    for (const std::string& user : users) {
      VEXA_LOG(channel, vexa::Logger::TRACE, "user %s", user.c_str());
    }
  }
  return users;
}

std::list<std::string> currentUsers(bool sorted) { return currentUsers(sorted ? 1 : 0); }

int CurrentLogons(const std::string& user) {
  int count = 0;
  for (const std::string& name : currentUsers(false)) {
    if (name == user) ++count;
  }
  return count;
}
