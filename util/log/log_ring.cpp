// The in-memory log ring buffer.
#include "log_ring.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "log.h"
#include "log_file.h"
#include "mutex.h"
#include "properties.h"
#include "log_internal.h"

namespace vexa {

const char CircularBuffer::LEAD[] = "_cbuf ";
const char CircularBuffer::END_MARKER[] = "\n_cbuf_END__\n";
std::atomic<bool> CircularBuffer::s_anyEnabled(false);

namespace {

const size_t kScratchSize = 1025;  // a record of 1023 characters, and a zero
const size_t kMarkerLength = sizeof CircularBuffer::END_MARKER - 1;

}  // namespace

// A lock of its own, and a leaf: a thread that stores a record (the log
// writer among them) never waits for the output locks, which a stop of the
// writer may hold.
Mutex& RingProtect() {
  static Mutex* mutex = new Mutex;
  return *mutex;
}

CircularBuffer::CircularBuffer()
    : m_storage(nullptr),
      m_current(nullptr),
      m_size(0),
      m_scratch(static_cast<char*>(calloc(kScratchSize, 1))),
      m_enabled(false),
      m_activated(false) {
  if (m_scratch) memcpy(m_scratch, LEAD, sizeof LEAD - 1);
}

CircularBuffer::~CircularBuffer() {
  free(m_storage);
  free(m_scratch);
}

unsigned CircularBuffer::SizeFrom(Properties& properties) {
  if (properties.getProperty("logger.memory.bufsize").empty()) return DEFAULT_SIZE;
  long long kib = properties.getInt("logger.memory.bufsize", 128);
  long long bytes = kib * 1024;
  if (bytes < MIN_SIZE) return MIN_SIZE;
  if (bytes > MAX_SIZE) return MAX_SIZE;
  return static_cast<unsigned>(bytes);
}

bool CircularBuffer::init(boost::shared_ptr<Logger> channel) {
  if (!activated()) return init(channel, MIN_SIZE);  // only writes the warning
  return init(channel, SizeFrom(Props()));
}

bool CircularBuffer::init(const boost::shared_ptr<Logger>& channel, unsigned size) {
  if (!activated()) {
    VEXA_LOG(channel, Logger::WARN, "CircularBuffer.init() -  not activated");
    return false;
  }
  bool already = false;
  bool made = false;
  {
    Lock guard(RingProtect());
    if (enabled()) {
      already = true;
    } else if (m_scratch) {
      if (size < MIN_SIZE) size = MIN_SIZE;
      char* storage = static_cast<char*>(calloc(size, 1));
      if (storage) {
        m_storage = m_current = storage;
        m_size = size;
        __atomic_store_n(&m_enabled, true, __ATOMIC_RELEASE);
        s_anyEnabled.store(true, std::memory_order_relaxed);
        made = true;
      }
    }
  }
  // Lines are written with no logging lock held.
  if (already) {
    VEXA_LOG(channel, Logger::INFO, "CircularBuffer.init() - already initialized");
    return true;
  }
  if (made) VEXA_LOG(channel, Logger::INFO, "CircularBuffer.init() - initalized and enabled");
  return made;
}

void CircularBuffer::reconfigure(bool enable, std::string levelText) {
  boost::shared_ptr<Logger> channel = Logger::GetLogger("bg.logwriter");
  if (!activated()) {
    VEXA_LOG(channel, Logger::WARN, "Cannot reconfigure circular buffer, as its not activated");
    return;
  }
  int level = Logger::TextToLevel(levelText);
  if (level < 0) {
    VEXA_LOG(channel, Logger::WARN, "Circular buffer log level cannot be NONE. Using 'INFO'.");
    level = Logger::INFO;
  }
  boost::shared_ptr<Logger> root = Logger::GetLogger(std::string());
  if (root) {
    root->setMemoryLevel(level);
    Logger::LevelsChanged();  // the channels that inherit it follow
  }
  if (enable) init(channel);
}

void CircularBuffer::log(const char* body) {
  if (!enabled()) return;
  Lock guard(RingProtect());
  // 1. The record: lead and prefix (at most 255 characters), then the body,
  //    1023 characters in all.
  int n = BuildMessagePrefix(m_scratch, 256, LEAD);
  snprintf(m_scratch + n, kScratchSize - 1 - n, "%s", body ? body : "");
  m_scratch[kScratchSize - 1] = '\0';
  size_t length = strlen(m_scratch);
  // 2. Record and marker must fit before the end; else blank the tail and
  //    start over. The storage is never smaller than one of each.
  size_t room = static_cast<size_t>(m_storage + m_size - m_current);
  if (length + kMarkerLength > room) {
    memset(m_current, ' ', room);
    m_current = m_storage;
  }
  memcpy(m_current, m_scratch, length);
  memcpy(m_current + length, END_MARKER, kMarkerLength);
  memset(m_scratch, ' ', kScratchSize - 1);
  // 3. The next record overwrites the marker but its first newline.
  m_current += length + 1;
}

}  // namespace vexa
