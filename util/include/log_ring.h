// The in-memory log ring buffer: recent lines kept in a fixed block of
// memory that is overwritten in a circle.
//
// A line reaches it when its level reaches the channel's memory level. The
// program must first allow it (Logger::SetBufferActive(true)); the
// configuration ("logger.memory.enabled") or Logger::ReconfigureBuffer then
// enables the storage, once and for good. Each record is "_cbuf ", the line
// prefix and the body, at most 1023 characters; records are separated by a
// newline and the newest is followed by the end marker "\n_cbuf_END__\n".
// A record that does not fit with its marker before the end of the storage
// blanks the tail and starts again at the beginning.
//
// One process-wide object, made with the channel table and released by
// Logger::close. Thread-safe: records are written under a lock of the ring
// buffer's own, which is taken after every other logging lock and before
// none; the size is read from the configuration before it is taken.
#ifndef ZARP_UTIL_LOG_RING_H_
#define ZARP_UTIL_LOG_RING_H_

#include <stddef.h>

#include <atomic>
#include <string>

#include <boost/shared_ptr.hpp>

#pragma GCC visibility push(default)

template <typename T>
struct ZarpLayoutProbe;

namespace vexa {

class Logger;
class Mutex;
class Properties;

class CircularBuffer {
 public:
  static const char LEAD[];        // "_cbuf "
  static const char END_MARKER[];  // "\n_cbuf_END__\n"
  static constexpr unsigned DEFAULT_SIZE = 131072;
  static constexpr unsigned MIN_SIZE = 10240;
  static constexpr unsigned MAX_SIZE = 1u << 30;

  CircularBuffer();
  CircularBuffer(const CircularBuffer&) = delete;
  CircularBuffer& operator=(const CircularBuffer&) = delete;
  ~CircularBuffer();

  // The process-wide object; empty after Logger::close.
  static boost::shared_ptr<CircularBuffer> GetCircularBuffer();
  // The storage size that "logger.memory.bufsize" (KiB) gives, bounded.
  static unsigned SizeFrom(Properties& properties);

  // Enables the storage, reporting on channel (which may be empty); true
  // when enabled now or before, false when not activated. The first form
  // reads the size from the process-wide configuration.
  bool init(boost::shared_ptr<Logger> channel);
  bool init(const boost::shared_ptr<Logger>& channel, unsigned size);
  // Sets the root channel's memory level from levelText (INFO when it names
  // no level) and enables the storage when asked.
  void reconfigure(bool enable, std::string levelText);
  // Stores one record when enabled.
  void log(const char* body);

  // Whether the storage of any ring buffer has been enabled: until then the
  // line path does not look for the process-wide one.
  static bool AnyEnabled() { return s_anyEnabled.load(std::memory_order_relaxed); }

  void setActivated(bool active) { __atomic_store_n(&m_activated, active, __ATOMIC_RELEASE); }
  bool activated() const { return __atomic_load_n(&m_activated, __ATOMIC_ACQUIRE); }
  bool enabled() const { return __atomic_load_n(&m_enabled, __ATOMIC_ACQUIRE); }

  // The storage, for a program that wants to look at it (or a test).
  const char* storage() const { return m_storage; }
  unsigned size() const { return m_size; }
  size_t offset() const { return static_cast<size_t>(m_current - m_storage); }

 private:
  friend struct ::ZarpLayoutProbe<CircularBuffer>;

  // The declared fields, in their order. enabled and activated are read
  // without a lock, atomically.
  char* m_storage;
  char* m_current;
  unsigned m_size;
  char* m_scratch;  // 1025 bytes
  bool m_enabled;
  bool m_activated;

  static std::atomic<bool> s_anyEnabled;
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_LOG_RING_H_
