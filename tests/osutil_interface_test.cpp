// Compile-time checks: the host names, the connection probe, pattern
// matching, operating-system detection and the logged-in users have the
// types that programs built against the library expect; gUTMPMutex is the
// declared global vexa::Mutex object.
#include <netinet/in.h>
#include <time.h>
#include <utmpx.h>

#include <list>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/osutil.h"
#include "interface_check.h"
#include "log.h"
#include "mutex.h"

using Names = std::list<std::string>;

// The list is a macro that takes another macro X and applies it to each row, a function's address
// and the type expected of it. Rows carry no semicolon, so X has to supply one. Comments inside
// must be block comments: every line is joined to the next by its backslash, and a line comment
// would swallow the rest of the list. currentUsers and OSVersion appear once for each overload,
// told apart by the type alone.
#define ZARP_OSUTIL_FUNCTIONS(X)                                                     \
  /* Host names and network probe. */                                                \
  X(&longJoinedHostName, std::string (*)())                                          \
  X(&shortJoinedHostName, std::string (*)())                                         \
  X(&shortLocalHostName, std::string (*)())                                          \
  X(&longLocalHostName, std::string (*)())                                           \
  X(&PreW2KHostName, std::string (*)())                                              \
  X(&SamHostName, std::string (*)())                                                 \
  X(&TestConnect, int (*)(sockaddr_in&))                                             \
  X(&MatchRegex,                                                                     \
    int (*)(const std::string&, const std::string&, std::vector<std::string>&))      \
  X(&timeInSeconds, time_t (*)())                                                    \
  X(&vexa::osutilLogger, boost::shared_ptr<vexa::Logger> (*)())                      \
  /* Logged-in users. */                                                             \
  X(&internal_setutxent, void (*)())                                                 \
  X(&internal_getutxent, utmpx* (*)())                                               \
  X(&internal_endutxent, void (*)())                                                 \
  X(&currentUsers, Names (*)(int))                                                   \
  X(&currentUsers, Names (*)(bool))                                                  \
  X(&CurrentLogons, int (*)(const std::string&))                                     \
  /* Operating-system detection. */                                                  \
  X(&DetectOSFamily, std::string (*)())                                              \
  X(&OSVersion, void (*)(std::string&, std::string&, std::string&, std::string&))    \
  X(&OSVersion, void (*)(std::string&, int&, int&))                                  \
  X(&OSVersion, void (*)(std::string&, std::string&))

// Hands a row on unchanged and adds the missing semicolon. Commas inside the parentheses of a
// parameter list do not split a row, so even MatchRegex with its three parameters arrives as two
// arguments.
#define ZARP_ROW(...) ZARP_OVERLOAD(__VA_ARGS__);
// All rows expand on this one line and share its __LINE__, so a check macro that built names from
// the line number would clash here.
ZARP_OSUTIL_FUNCTIONS(ZARP_ROW)
#undef ZARP_ROW
#undef ZARP_OSUTIL_FUNCTIONS

ZARP_DECLARED(gUTMPMutex, vexa::Mutex);
