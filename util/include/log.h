// Named, inheriting log channels.
//
// A channel's name is a dotted path; its parent is the name cut at the last
// ".", the root channel (empty name) at the top. Every setting a channel
// leaves at -1 is inherited. A line is written when its level reaches the
// channel's level, and kept in memory when it reaches the memory level.
// Channels live in a process-wide table that is never destroyed, so
// destructors of other libraries may still log at exit. Channels are shared
// through boost::shared_ptr and are never removed.
//
// Thread-safe. Lock order: gNamedLoggersProtect (the channel table), then
// gLogMessageProtect (output). Logging never reads the configuration while it
// holds one of its locks.
//
// Call sites test the channel before formatting anything:
//   VEXA_LOG(channel, vexa::Logger::DEBUG, "value %d", v);
#ifndef ZARP_UTIL_LOG_H_
#define ZARP_UTIL_LOG_H_

#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>

#include <boost/shared_ptr.hpp>

#pragma GCC visibility push(default)

// Specialised only by the layout tests, which read the offsets of a class's
// fields.
template <typename T>
struct ZarpLayoutProbe;

namespace vexa {

class Properties;

extern const char* const LEVEL_NAMES[8];
extern const int SYSLOG_PRIORITIES[8];
struct SyslogFacility {
  const char* name;
  int value;
};
// 20 rows, then {nullptr, -1}.
extern const SyslogFacility SYSLOG_FACILITIES[21];

class Logger {
 public:
  enum LogLevel {
    TRACE = 0,
    DEBUG = 1,
    DIAG = 2,
    INFO = 3,
    WARN = 4,
    ERROR = 5,
    FATAL = 6,
    DISABLED = 7
  };
  // show-more bits: which part of the call site a line shows.
  enum { SHOW_FILE = 1, SHOW_LINE = 2, SHOW_FUNCTION = 4 };

  Logger(const std::string& name, const boost::shared_ptr<Logger>& parent);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  static void init();
  // Releases the logging system for good: later lookups return empty handles
  // and held handles write nothing.
  static void close();
  static boost::shared_ptr<Logger> GetLogger(const std::string& name);
  // The same channel, found through a per-thread copy of the table so that a
  // thread normally looks its channels up without a lock.
  static boost::shared_ptr<Logger> GetThreadPrivateLogger(const std::string& name);
  // The handle of the channel `name`, made once per name and kept for the
  // life of the process (an empty one after close()). It is what a source
  // unit's getter holds, so that a call site finds its channel with one
  // test and no copy:
  //   const boost::shared_ptr<vexa::Logger>& ThreadLogger() {
  //     static const boost::shared_ptr<vexa::Logger>& channel =
  //         vexa::Logger::GetKeptLogger("util.thread");
  //     return channel;
  //   }
  static const boost::shared_ptr<Logger>& GetKeptLogger(const char* name);
  // Sets the calling thread's name shown in lines (null clears it) and
  // returns the previous one.
  static std::string SetThreadName(const char* name);
  static std::string GetThreadName();

  static pthread_key_t g_LoggerTableKey;
  static pthread_once_t g_LoggerTableKeyOnce;
  static void MakeLoggerTableKey();
  static void DestroyLoggerTable(void* table);

  // Applies the logging settings of a configuration object; every load of
  // the configuration calls it. Takes the object's lock, then the logging
  // locks.
  static void ReconfigureLevels(Properties& properties);
  // Whether programName is in the configured list "logger.program.ignore"
  // (exact, case-sensitive). Reads the process-wide configuration: call it
  // with no logging lock held. Uses no state of this channel.
  bool ignoreProgram(const char* programName);

  // The in-memory ring buffer (log_ring.h): whether the program allows it,
  // and the root channel's memory level with optional enabling. Both do
  // nothing after close().
  static void SetBufferActive(bool active);
  static void ReconfigureBuffer(bool enable, std::string levelText);

  // The background writer (log_writer.h): from startThread until stopThread
  // lines are written by a thread of their own. channel (may be empty)
  // receives the writer's own reports. QueueSize is the running queue's
  // size in lines, 0 without a writer.
  static void startThread(boost::shared_ptr<Logger> channel);
  static void stopThread(boost::shared_ptr<Logger> channel);
  static unsigned QueueSize();

  // "" gives INFO; otherwise the level name in any case, or -1.
  static int TextToLevel(const std::string& text);
  // A facility name in any case, or -1.
  static int TextToFacility(const std::string& text);

  // Whether a line at level would reach any destination. A level check on
  // cached values: no lock, no formatting.
  bool isEnabled(int level) const {
    int write = this->level();
    int memory = memoryLevel();
    if (write < 0 || memory < 0) {
      const uint64_t inherited = inheritedLevels();
      if (write < 0) write = static_cast<int>(inherited & 0xff);
      if (memory < 0) memory = static_cast<int>((inherited >> 8) & 0xff);
    }
    return level >= write || level >= memory;
  }

  void log(LogLevel level, const char* file, int line, const char* function,
           const char* format, ...) __attribute__((format(printf, 6, 7)));
  void logSysErr(LogLevel level, int errnum, const char* file, int line,
                 const char* function, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  void hexData(LogLevel level, const char* title, const unsigned char* data,
               unsigned int length);

  const std::string& name() const { return m_name; }
  const std::string& shortName() const { return m_shortName; }
  const boost::shared_ptr<Logger>& parent() const { return m_parent; }

  // Own values; -1 means inherit. Read and written atomically: lines test
  // them without a lock while the configuration is applied.
  int level() const { return __atomic_load_n(&m_level, __ATOMIC_RELAXED); }
  int memoryLevel() const { return __atomic_load_n(&m_memoryLevel, __ATOMIC_RELAXED); }
  int facility() const { return __atomic_load_n(&m_facility, __ATOMIC_RELAXED); }
  int showMore() const { return __atomic_load_n(&m_showMore, __ATOMIC_RELAXED); }
  void setLevel(int level) { __atomic_store_n(&m_level, level, __ATOMIC_RELAXED); }
  void setMemoryLevel(int level) { __atomic_store_n(&m_memoryLevel, level, __ATOMIC_RELAXED); }
  void setFacility(int facility) { __atomic_store_n(&m_facility, facility, __ATOMIC_RELAXED); }
  void setShowMore(int bits) { __atomic_store_n(&m_showMore, bits, __ATOMIC_RELAXED); }

  // Effective values: the channel's own, or the nearest ancestor's. The
  // level and memory level a channel inherits are cached in it, tagged with
  // the generation of the settings they were found under; every application
  // of the configuration starts a new generation, and a channel whose cache
  // is older looks its parents up again. Between two applications a cached
  // value stays, even when an ancestor's own value is changed directly.
  // Facility and show-more are walked on each use.
  int effectiveLevel() const {
    const int v = level();
    return v >= 0 ? v : static_cast<int>(inheritedLevels() & 0xff);
  }
  int effectiveMemoryLevel() const {
    const int v = memoryLevel();
    return v >= 0 ? v : static_cast<int>((inheritedLevels() >> 8) & 0xff);
  }
  int effectiveFacility() const;
  int effectiveShowMore() const;

  // Starts a new generation of level settings, once every change of an
  // application of the configuration is in place.
  static void LevelsChanged();
  // The current generation; read by the inline level tests.
  static std::atomic<uint64_t> g_LevelGeneration;

  // The process-wide channel table and every channel in it: for the parts
  // of the logging module that apply the configuration.
  template <typename F>
  static void ForEachLogger(F f);

  // ---- For tests and embedding programs ------------------------------
  // The system-log destination hands each finished line to syslog(3). A
  // process (in practice, a test) may install a sink that receives the
  // priority and text instead; null restores syslog.
  typedef void (*SystemLogSink)(int priority, const char* text);
  static void SetSystemLogSink(SystemLogSink sink);

 private:
  // The inherited level (bits 0-7) and memory level (bits 8-15), from the
  // cache when it belongs to the current generation.
  uint64_t inheritedLevels() const {
    const uint64_t cached = m_inherited.load(std::memory_order_relaxed);
    if ((cached >> 16) == g_LevelGeneration.load(std::memory_order_relaxed)) return cached;
    return resolveInherited();
  }
  // Asks the parent and caches the answer under the current generation.
  uint64_t resolveInherited() const;
  static void forEachLoggerImpl(void (*fn)(Logger&, void*), void* arg);
  friend struct ::ZarpLayoutProbe<Logger>;

  // The declared fields, in their order; the cache comes after them.
  std::string m_name;
  std::string m_shortName;
  boost::shared_ptr<Logger> m_parent;
  int m_level;
  int m_memoryLevel;
  int m_facility;
  int m_showMore;
  // Generation << 16 | inherited memory level << 8 | inherited level; 0
  // (no generation) when nothing is cached.
  mutable std::atomic<uint64_t> m_inherited;
};

// A line body being built: N bytes, an end pointer at the last byte and a
// current pointer. Characters are appended only while current is before
// end, so the body holds at most N - 1 characters and its terminating zero;
// whatever does not fit is dropped. Not copyable: its pointers point into
// itself.
template <unsigned N>
class CharAccumulator {
 public:
  CharAccumulator() : m_end(m_buffer + N - 1), m_current(m_buffer) {}
  CharAccumulator(const CharAccumulator&) = delete;
  CharAccumulator& operator=(const CharAccumulator&) = delete;

  void append(const char* text, size_t n) {
    const size_t room = static_cast<size_t>(m_end - m_current);
    if (n > room) n = room;
    memcpy(m_current, text, n);
    m_current += n;
  }
  void append(const char* text) {
    if (text) append(text, strlen(text));
  }
  void append(char c) {
    if (m_current < m_end) *m_current++ = c;
  }
  // Formats straight into the room that is left.
  void appendFormat(const char* format, va_list args) {
    const size_t room = static_cast<size_t>(m_end - m_current);
    const int n = vsnprintf(m_current, room + 1, format, args);
    if (n > 0) m_current += static_cast<size_t>(n) > room ? room : static_cast<size_t>(n);
  }
  // The body, terminated.
  const char* c_str() {
    *m_current = '\0';
    return m_buffer;
  }
  size_t size() const { return static_cast<size_t>(m_current - m_buffer); }

 private:
  friend struct ::ZarpLayoutProbe<CharAccumulator>;

  char m_buffer[N];
  char* m_end;
  char* m_current;
};

template <typename F>
void Logger::ForEachLogger(F f) {
  forEachLoggerImpl([](Logger& l, void* arg) { (*static_cast<F*>(arg))(l); }, &f);
}

}  // namespace vexa

// Writes one line when the channel exists and is enabled at the level;
// formats nothing otherwise.
#define VEXA_LOG(channel, lvl, ...)                                        \
  do {                                                                     \
    const auto& zarp_log_ch_ = (channel);                                  \
    if (zarp_log_ch_ && zarp_log_ch_->isEnabled(lvl))                      \
      zarp_log_ch_->log((lvl), __FILE__, __LINE__, __func__, __VA_ARGS__); \
  } while (0)

#pragma GCC visibility pop

#endif  // ZARP_UTIL_LOG_H_
