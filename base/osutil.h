// Host and operating-system utilities. For now: the module exception
// OPXException (and its subclass BaseException) and the getter of the
// "base.osutil" log channel that they and the host utilities write on.
// Exceptions are plain values; the getter is thread-safe.
#ifndef ZARP_BASE_OSUTIL_H_
#define ZARP_BASE_OSUTIL_H_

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

#endif  // ZARP_BASE_OSUTIL_H_
