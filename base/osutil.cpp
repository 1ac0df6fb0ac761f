// Host and operating-system utilities: the module exception and the
// "base.osutil" channel getter.
#include "base/osutil.h"

#include <string>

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

namespace vexa {

boost::shared_ptr<Logger> osutilLogger() {
  return Logger::GetThreadPrivateLogger("base.osutil");
}

}  // namespace vexa
