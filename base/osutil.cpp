// Host and operating-system utilities: the module exception, the
// "base.osutil" channel getter, host names, the connection probe and
// pattern matching. Detection and login records live in osutil_os.cpp and
// osutil_users.cpp.
#include "base/osutil.h"

#include <errno.h>
#include <limits.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <regex.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "const.h"
#include "mutex.h"
#include "setting.h"
#include "strcls.h"

OPXException::OPXException(const char* file, int line, const char* message,
                           const char* className, int rc)
    : VEXAException(message, className, rc) {
  boost::shared_ptr<vexa::Logger> channel = vexa::osutilLogger();
  if (channel && channel->isEnabled(vexa::Logger::DEBUG)) {
    std::string module = className ? className : "";
    std::string::size_type at = module.find("Exception");
    if (at != std::string::npos) module.erase(at);
    channel->log(vexa::Logger::DEBUG, __FILE__, __LINE__, "OPXException",
                 "Module=%s : %s (reference %s:%d rc: %d)", module.c_str(),
                 what(), file ? file : "", line, rc);
  }
}

BaseException::BaseException(const char* file, int line, const char* message,
                             const char* className, int rc)
    : OPXException(file, line, message, className, rc) {}

namespace vexa {

boost::shared_ptr<Logger> osutilLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("base.osutil");
  return channel;
}

}  // namespace vexa


namespace {

// gethostname into a buffer of room characters plus a terminating zero the
// call never touches; false when the call fails.
bool LocalHostName(std::vector<char>& buffer, size_t room) {
  buffer.assign(room + 1, '\0');
  if (gethostname(buffer.data(), room) != 0) return false;
  buffer[room] = '\0';
  return true;
}

// Room for the longest legal host name and its terminating zero.
const size_t kHostNameRoom = HOST_NAME_MAX + 1;

}  // namespace

std::string longJoinedHostName() {
  return lower(vexa::loadSetting(SETTING_HOST_NAME, false, false));
}

std::string shortJoinedHostName() {
  std::string host = vexa::loadSetting(SETTING_HOST_NAME, false, false);
  std::string::size_type dot = host.find('.');
  if (dot == std::string::npos) {
    VEXA_LOG(vexa::osutilLogger(), vexa::Logger::ERROR,
             "No dots found in the joinname %s.", host.c_str());
    return EMPTY_STRING;
  }
  return lower(host.substr(0, dot));
}

std::string shortLocalHostName() {
  std::vector<char> buffer;
  if (!LocalHostName(buffer, kHostNameRoom)) return EMPTY_STRING;
  std::string name(buffer.data());
  std::string::size_type dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return lower(name);
}

std::string longLocalHostName() {
  std::vector<char> buffer;
  if (!LocalHostName(buffer, 263)) return EMPTY_STRING;
  // getaddrinfo keeps nothing in static storage, so no other resolver
  // user of the process can change or tear the answer.
  struct addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_flags = AI_CANONNAME;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* found = nullptr;
  std::string result = buffer.data();
  if (getaddrinfo(buffer.data(), nullptr, &hints, &found) == 0 && found != nullptr) {
    if (found->ai_canonname != nullptr) result = found->ai_canonname;
  }
  if (found != nullptr) freeaddrinfo(found);
  return lower(result);
}

std::string PreW2KHostName() {
  std::string name = vexa::GetSetting(SETTING_PREW2K_HOST_NAME, EMPTY_STRING, false);
  if (!name.empty()) return name;
  name = shortJoinedHostName();
  if (getuid() == 0) {
    try {
      vexa::saveSetting(SETTING_PREW2K_HOST_NAME, name, SETTING_PUBLIC, true, true);
    } catch (const VEXAException&) {
      // The name is still good; the setting is saved by a later call.
    }
  }
  return name;
}

std::string SamHostName() { return lower(PreW2KHostName() + "$"); }

int TestConnect(sockaddr_in& address) {
  // Close-on-exec: a program another thread runs meanwhile gets no socket.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 1;
  int result = 1;
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1) {
    close(fd);
    return 1;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(sockaddr_in)) == 0) {
    result = 0;
  } else if (errno == EINPROGRESS) {
    // poll rather than select: a descriptor beyond FD_SETSIZE is waited for
    // like any other, with the same 10-second bound.
    struct pollfd watch = {fd, POLLOUT, 0};
    int ready = poll(&watch, 1, 10 * 1000);
    if (ready == 0) {
      result = -1;
    } else if (ready < 0) {
      result = errno == EINTR ? -1 : 1;
    } else {
      int pending = 0;
      socklen_t size = sizeof(pending);
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 && pending == 0) {
        result = 0;
      }
    }
  }
  close(fd);
  return result;
}

int MatchRegex(const std::string& text, const std::string& pattern,
               std::vector<std::string>& matches) {
  matches.clear();
  regex_t compiled;
  int status = regcomp(&compiled, pattern.c_str(), REG_EXTENDED);
  if (status != 0) {
    char message[1024] = {0};
    regerror(status, &compiled, message, sizeof(message) - 1);
    VEXA_LOG(vexa::osutilLogger(), vexa::Logger::DEBUG,
             "MatchRegex: Error compiling pattern: %s", message);
    return -1;  // nothing of a failed compilation is kept to release
  }
  // Ten slots: the whole match and the first nine groups. regexec fills at
  // most as many slots as it is given, however many groups the pattern has.
  const size_t kSlots = 10;
  regmatch_t slots[kSlots];
  if (regexec(&compiled, text.c_str(), kSlots, slots, 0) != 0) {
    regfree(&compiled);
    return 0;
  }
  // The text is matched as a C string, so offsets never pass its first NUL.
  const regoff_t limit = static_cast<regoff_t>(strlen(text.c_str()));
  for (size_t i = 0; i < kSlots; ++i) {
    regoff_t from = slots[i].rm_so;
    regoff_t to = slots[i].rm_eo;
    if (from < 0 || to < 0) continue;
    if (from > to || to > limit) continue;
    matches.push_back(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
  }
  regfree(&compiled);
  return static_cast<int>(matches.size());
}

time_t timeInSeconds() { return time(NULL); }
