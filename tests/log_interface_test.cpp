// Compile-time checks: log channels, their levels, tables and the line-body
// buffer have the operations, types and fields that programs built against
// the library expect. Channels are made only by the library (programs hold
// them through boost::shared_ptr), so their declared fields are checked for
// order and type; the level cache that follows them is the library's own.
#include <pthread.h>
#include <stddef.h>

#include <string>
#include <type_traits>

#include <boost/shared_ptr.hpp>

#include "interface_check.h"
#include "log.h"
#include "properties.h"

// The printf-format attribute of log and logSysErr is no part of their type.
#pragma GCC diagnostic ignored "-Wignored-attributes"

using vexa::Logger;
typedef boost::shared_ptr<Logger> Channel;

// ---- Levels and tables

static_assert(Logger::TRACE == 0 && Logger::DEBUG == 1 && Logger::DIAG == 2 &&
              Logger::INFO == 3 && Logger::WARN == 4 && Logger::ERROR == 5 &&
              Logger::FATAL == 6 && Logger::DISABLED == 7);
static_assert(std::is_enum_v<Logger::LogLevel>);

#define LOG_DECLARATIONS(X)                                                              \
  X(vexa::LEVEL_NAMES, const char* const[8])                                             \
  X(vexa::SYSLOG_PRIORITIES, const int[8])                                               \
  X(vexa::SYSLOG_FACILITIES, const vexa::SyslogFacility[21])                             \
  X(Logger::g_LoggerTableKey, pthread_key_t)                                             \
  X(Logger::g_LoggerTableKeyOnce, pthread_once_t)                                        \
  /* class-level operations */                                                           \
  X(&Logger::init, void (*)())                                                           \
  X(&Logger::close, void (*)())                                                          \
  X(&Logger::GetLogger, Channel (*)(const std::string&))                                 \
  X(&Logger::GetThreadPrivateLogger, Channel (*)(const std::string&))                    \
  X(&Logger::SetThreadName, std::string (*)(const char*))                                \
  X(&Logger::MakeLoggerTableKey, void (*)())                                             \
  X(&Logger::DestroyLoggerTable, void (*)(void*))                                        \
  X(&Logger::ReconfigureLevels, void (*)(vexa::Properties&))                             \
  X(&Logger::SetBufferActive, void (*)(bool))                                            \
  X(&Logger::ReconfigureBuffer, void (*)(bool, std::string))                             \
  X(&Logger::startThread, void (*)(Channel))                                             \
  X(&Logger::stopThread, void (*)(Channel))                                              \
  /* members */                                                                          \
  X(&Logger::log,                                                                        \
    void (Logger::*)(Logger::LogLevel, const char*, int, const char*, const char*, ...)) \
  X(&Logger::logSysErr, void (Logger::*)(Logger::LogLevel, int, const char*, int,        \
                                         const char*, const char*, ...))                 \
  X(&Logger::hexData,                                                                    \
    void (Logger::*)(Logger::LogLevel, const char*, const unsigned char*, unsigned int)) \
  X(&Logger::ignoreProgram, bool (Logger::*)(const char*))

#define CHECK_DECLARED(entity, ...) ZARP_DECLARED(entity, __VA_ARGS__);
LOG_DECLARATIONS(CHECK_DECLARED)

static_assert(!std::is_polymorphic_v<Logger>);  // no virtual operations
static_assert(std::is_same_v<decltype(vexa::SyslogFacility::name), const char*> &&
              std::is_same_v<decltype(vexa::SyslogFacility::value), int>);

// ---- Fields

// A channel's declared fields, in order.
struct LoggerFields {
  std::string name;
  std::string shortName;
  Channel parent;
  int level;
  int memoryLevel;
  int facility;
  int showMore;
};

#define LOGGER_FIELDS(X)                   \
  X(m_name, name, std::string)             \
  X(m_shortName, shortName, std::string)   \
  X(m_parent, parent, Channel)             \
  X(m_level, level, int)                   \
  X(m_memoryLevel, memoryLevel, int)       \
  X(m_facility, facility, int)             \
  X(m_showMore, showMore, int)

// The line body: 512 bytes, the end pointer, the current pointer.
typedef vexa::CharAccumulator<512> Body;
struct BodyFields {
  char buffer[512];
  char* end;
  char* current;
};

#define CHECK_FIELD(type, fields, member, field, ...)            \
  ZARP_OFFSET(type, member, offsetof(fields, field));            \
  static_assert(std::is_same_v<decltype(type::member), __VA_ARGS__>, #member);

template <>
struct ZarpLayoutProbe<Logger> {
#define CHECK_LOGGER_FIELD(member, field, ...) CHECK_FIELD(Logger, LoggerFields, member, field, __VA_ARGS__)
  LOGGER_FIELDS(CHECK_LOGGER_FIELD)
};

template <>
struct ZarpLayoutProbe<Body> {
  CHECK_FIELD(Body, BodyFields, m_buffer, buffer, char[512])
  CHECK_FIELD(Body, BodyFields, m_end, end, char*)
  CHECK_FIELD(Body, BodyFields, m_current, current, char*)
};
ZARP_LAYOUT(Body, sizeof(BodyFields));
