// Log channels, the channel table, line bodies and the output step.
#include "log.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <syslog.h>

#include <new>

#include <boost/unordered_map.hpp>

#include "log_file.h"
#include "log_ring.h"
#include "log_writer.h"
#include "murmurhash.h"
#include "mutex.h"
#include "thread.h"
#include "log_internal.h"

namespace vexa {

const char* const LEVEL_NAMES[8] = {"TRACE", "DEBUG", "DIAG",  "INFO",
                                    "WARN",  "ERROR", "FATAL", "DISABLED"};
// FATAL goes out as emergency (0), not critical.
const int SYSLOG_PRIORITIES[8] = {7, 7, 7, 6, 4, 3, 0, 0};

const SyslogFacility SYSLOG_FACILITIES[21] = {
    {"auth", 32},    {"authpriv", 80}, {"cron", 72},    {"daemon", 24},
    {"ftp", 88},     {"kern", 0},      {"lpr", 48},     {"mail", 16},
    {"news", 56},    {"syslog", 40},   {"user", 8},     {"uucp", 64},
    {"local0", 128}, {"local1", 136},  {"local2", 144}, {"local3", 152},
    {"local4", 160}, {"local5", 168},  {"local6", 176}, {"local7", 184},
    {nullptr, -1},
};

pthread_key_t Logger::g_LoggerTableKey;
pthread_once_t Logger::g_LoggerTableKeyOnce = PTHREAD_ONCE_INIT;

namespace {

typedef boost::unordered_map<std::string, boost::shared_ptr<Logger>, murhash> LoggerTable;

// A handle of GetKeptLogger: every line of its call sites reads it, so it has
// a cache line of its own, which no other object's writes disturb.
struct alignas(64) KeptHandle {
  boost::shared_ptr<Logger> handle;
};

// Process-wide logging state. It is built on first use and never destroyed:
// destructors of other libraries may log during static destruction.
struct LogState {
  Mutex namedLoggersProtect;  // gNamedLoggersProtect: table, root
  Mutex logMessageProtect;    // gLogMessageProtect: the output step
  LoggerTable* table = nullptr;
  boost::shared_ptr<Logger> root;
  // Made with the table, released by close(); read by the output path with
  // an atomic load.
  boost::shared_ptr<CircularBuffer> ring;
  // The handles of GetKeptLogger, one per name, never freed: call sites keep
  // references to them.
  boost::unordered_map<std::string, const boost::shared_ptr<Logger>*, murhash> kept;
};

LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

// fork copies locks as they are, held ones too, but only the thread that
// called it: a child would wait for ever for a lock that a thread of the
// parent held at that moment. Every logging lock is therefore taken before
// fork, in the usual order, and released after it; the child starts with no
// writer thread. In single-threaded mode the guards lock nothing, so no
// logging lock can be held and none is taken.
bool gLockedForFork = false;  // written and read by the forking thread only

void LockForFork() {
  gLockedForFork = false;
  if (!Thread::ThreadsSupported() || !Thread::ThreadsActive()) return;
  LogState& state = State();
  state.namedLoggersProtect.lock();
  state.logMessageProtect.lock();
  LogFile().mutex().lock();
  RingProtect().lock();
  gLockedForFork = true;
}

void UnlockAfterFork() {
  if (!gLockedForFork) return;
  LogState& state = State();
  RingProtect().unLock();
  LogFile().mutex().unLock();
  state.logMessageProtect.unLock();
  state.namedLoggersProtect.unLock();
}

// The child's one thread has a thread id of its own, which a recursive
// mutex held under the parent's does not accept as its owner: the locks are
// made anew instead, free. Nothing else of the child can hold them.
void RemakeLocksInChild() {
  ForgetLogWriterInChild();
  if (!gLockedForFork) return;
  LogState& state = State();
  Mutex* const locks[] = {&RingProtect(), &LogFile().mutex(), &state.logMessageProtect,
                          &state.namedLoggersProtect};
  for (Mutex* lock : locks) new (lock) Mutex;
}

// Registered when the library is loaded, before any thread of its own runs.
struct ForkHandlers {
  ForkHandlers() { pthread_atfork(&LockForFork, &UnlockAfterFork, &RemakeLocksInChild); }
} gForkHandlers;

std::atomic<bool> gShutdown(false);
std::atomic<Logger::SystemLogSink> gSystemLogSink(nullptr);

// Thread names: per thread with the thread library, one global without.
pthread_key_t gThreadNameKey;
pthread_once_t gThreadNameKeyOnce = PTHREAD_ONCE_INIT;
char* gThreadNameGlobal = nullptr;
// Set once the key exists; until then no thread has a name of its own.
std::atomic<bool> gThreadNameKeyMade(false);

void MakeThreadNameKey() {
  pthread_key_create(&gThreadNameKey, free);
  gThreadNameKeyMade.store(true, std::memory_order_release);
}

const char* CurrentThreadName() {
  if (!Thread::ThreadsSupported()) return gThreadNameGlobal;
  if (!gThreadNameKeyMade.load(std::memory_order_acquire)) return nullptr;
  return static_cast<const char*>(pthread_getspecific(gThreadNameKey));
}

// A line body: at most 511 characters.
typedef vexa::CharAccumulator<512> LineBody;

bool ValidLevel(int level) { return level >= 0 && level <= Logger::DISABLED; }

void GenerateMsg(LineBody& body, int level, const std::string& channel,
                 int showMore, const char* file, int line, const char* function,
                 const char* format, va_list args) {
  // 1. Level name, left-justified in five columns and cut to five, then a
  //    blank.
  static const char kLevelFields[9][7] = {"TRACE ", "DEBUG ", "DIAG  ", "INFO  ", "WARN  ",
                                          "ERROR ", "FATAL ", "DISAB ", "      "};
  body.append(kLevelFields[ValidLevel(level) ? level : 8], 6);
  // 2. Thread name.
  const char* threadName = CurrentThreadName();
  if (threadName) {
    body.append('<');
    body.append(threadName);
    body.append("> ");
  }
  // 3. Channel name; "client" and its children write none.
  const bool client = channel.size() >= 6 && memcmp(channel.data(), "client", 6) == 0 &&
                      (channel.size() == 6 || channel[6] == '.');
  if (!client) {
    body.append(channel.data(), channel.size());
    body.append(' ');
  }
  // 4. Source location, as the show-more bits ask.
  bool showFile = (showMore & Logger::SHOW_FILE) && file && *file;
  bool showFunction = (showMore & Logger::SHOW_FUNCTION) && function && *function;
  if (showFile || showFunction) {
    body.append('"');
    if (showFile) {
      const char* base = strrchr(file, '/');
      body.append(base ? base + 1 : file);
      if ((showMore & Logger::SHOW_LINE) && line >= 1) {
        char number[16];
        snprintf(number, sizeof number, ":%d", line);
        body.append(number);
      }
      if ((showMore & Logger::SHOW_FUNCTION) && function) body.append(':');
    }
    if (showFunction) {
      body.append(function);
      body.append("()");
    }
    body.append("\" ");
  }
  // 5. The message.
  body.appendFormat(format, args);
}

void WriteMessage(int facility, int level, const char* body) {
  int priority = SYSLOG_PRIORITIES[level] | facility;
  const bool writer = LogWriterExists();
  if (writer && OnLogWriterThread()) {
    FinalRendering(priority, body);
    return;
  }
  // Choosing the destination reads the configuration, whose loader takes
  // the logging locks: it is done before gLogMessageProtect is taken.
  openLog(false);
  if (!writer && !Thread::ThreadsActive()) {
    FinalRendering(priority, body);  // single-threaded: the guard would lock nothing
    return;
  }
  Lock guard(State().logMessageProtect);
  if (writer && QueueLogLine(priority, body, guard)) return;
  FinalRendering(priority, body);
}

}  // namespace

// Hands a finished line to the chosen destination: the log file when one is
// open, else the system log. The destination is chosen before the caller
// takes gLogMessageProtect (see WriteMessage).
void FinalRendering(int priority, const char* text) {
  if (LogFile().tryLog(text)) return;
  WriteSystemLog(priority, text);
}

Logger::Logger(const std::string& name, const boost::shared_ptr<Logger>& parent)
    : m_name(name),
      m_shortName(name.compare(0, 5, "diag.") == 0 ? name.substr(5) : name),
      m_parent(parent),
      m_level(-1),
      m_memoryLevel(-1),
      m_facility(-1),
      m_showMore(-1),
      m_inherited(0) {}

void Logger::init() {
  LogState& state = State();
  Lock guard(state.namedLoggersProtect);
  if (gShutdown.load() || state.table) return;
  state.table = new LoggerTable;
  state.root.reset(new Logger(std::string(), boost::shared_ptr<Logger>()));
  state.root->setLevel(INFO);
  state.root->setMemoryLevel(INFO);
  state.root->setFacility(TextToFacility("auth"));
  state.root->setShowMore(0);
  boost::atomic_store(&state.ring, boost::shared_ptr<CircularBuffer>(new CircularBuffer));
}

void Logger::close() {
  LogState& state = State();
  Lock guard(state.namedLoggersProtect);
  if (state.table) {
    state.root.reset();
    boost::atomic_store(&state.ring, boost::shared_ptr<CircularBuffer>());
    delete state.table;
    state.table = nullptr;
  }
  closelog();
  gShutdown.store(true);
}

boost::shared_ptr<Logger> Logger::GetLogger(const std::string& name) {
  if (gShutdown.load()) return boost::shared_ptr<Logger>();
  LogState& state = State();
  Lock guard(state.namedLoggersProtect);
  init();
  if (!state.table) return boost::shared_ptr<Logger>();
  if (name.empty()) return state.root;
  LoggerTable::const_iterator found = state.table->find(name);
  if (found != state.table->end()) return found->second;
  std::string::size_type dot = name.rfind('.');
  std::string parentName = dot == std::string::npos ? std::string() : name.substr(0, dot);
  boost::shared_ptr<Logger> parent = GetLogger(parentName);
  boost::shared_ptr<Logger> channel(new Logger(name, parent));
  (*state.table)[name] = channel;
  return channel;
}

const boost::shared_ptr<Logger>& Logger::GetKeptLogger(const char* name) {
  static const boost::shared_ptr<Logger>* const none = new boost::shared_ptr<Logger>();
  const std::string key = name ? name : "";
  boost::shared_ptr<Logger> channel = GetLogger(key);
  if (!channel) return *none;  // closed
  LogState& state = State();
  Lock guard(state.namedLoggersProtect);
  const boost::shared_ptr<Logger>*& kept = state.kept[key];
  if (!kept) kept = &(new KeptHandle{channel})->handle;
  return *kept;
}

void Logger::MakeLoggerTableKey() {
  pthread_key_create(&g_LoggerTableKey, DestroyLoggerTable);
}

void Logger::DestroyLoggerTable(void* table) { delete static_cast<LoggerTable*>(table); }

boost::shared_ptr<Logger> Logger::GetThreadPrivateLogger(const std::string& name) {
  if (gShutdown.load()) return boost::shared_ptr<Logger>();
  if (!Thread::ThreadsActive()) return GetLogger(name);
  pthread_once(&g_LoggerTableKeyOnce, MakeLoggerTableKey);
  LoggerTable* mine = static_cast<LoggerTable*>(pthread_getspecific(g_LoggerTableKey));
  if (!mine) {
    LogState& state = State();
    {
      Lock guard(state.namedLoggersProtect);
      GetLogger(std::string());
      mine = state.table ? new LoggerTable(*state.table) : new LoggerTable;
    }
    pthread_setspecific(g_LoggerTableKey, mine);
  }
  LoggerTable::const_iterator found = mine->find(name);
  if (found != mine->end()) return found->second;
  boost::shared_ptr<Logger> channel = GetLogger(name);
  if (channel) (*mine)[name] = channel;
  return channel;
}

std::string Logger::SetThreadName(const char* name) {
  std::string previous;
  char* copy = name ? strdup(name) : nullptr;
  if (Thread::ThreadsSupported()) {
    pthread_once(&gThreadNameKeyOnce, MakeThreadNameKey);
    char* old = static_cast<char*>(pthread_getspecific(gThreadNameKey));
    if (old) {
      previous = old;
      free(old);
    }
    pthread_setspecific(gThreadNameKey, copy);
  } else {
    if (gThreadNameGlobal) {
      previous = gThreadNameGlobal;
      free(gThreadNameGlobal);
    }
    gThreadNameGlobal = copy;
  }
  return previous;
}

std::string Logger::GetThreadName() {
  const char* name = CurrentThreadName();
  return name ? name : "";
}

int Logger::TextToLevel(const std::string& text) {
  if (text.empty()) return INFO;
  for (int i = 0; i <= DISABLED; ++i) {
    if (strcasecmp(text.c_str(), LEVEL_NAMES[i]) == 0 &&
        text.size() == strlen(LEVEL_NAMES[i])) {
      return i;
    }
  }
  return -1;
}

int Logger::TextToFacility(const std::string& text) {
  for (const SyslogFacility* row = SYSLOG_FACILITIES; row->name; ++row) {
    if (strcasecmp(text.c_str(), row->name) == 0 && text.size() == strlen(row->name)) {
      return row->value;
    }
  }
  return -1;
}

void Logger::SetSystemLogSink(SystemLogSink sink) { gSystemLogSink.store(sink); }

boost::shared_ptr<CircularBuffer> CircularBuffer::GetCircularBuffer() {
  if (gShutdown.load()) return boost::shared_ptr<CircularBuffer>();
  Logger::init();
  return boost::atomic_load(&State().ring);
}

void Logger::SetBufferActive(bool active) {
  boost::shared_ptr<CircularBuffer> ring = CircularBuffer::GetCircularBuffer();
  if (ring) ring->setActivated(active);
}

void Logger::ReconfigureBuffer(bool enable, std::string levelText) {
  boost::shared_ptr<CircularBuffer> ring = CircularBuffer::GetCircularBuffer();
  if (ring) ring->reconfigure(enable, levelText);
}

void WriteSystemLog(int priority, const char* text) {
  Logger::SystemLogSink sink = gSystemLogSink.load();
  if (sink) {
    sink(priority, text);
  } else {
    syslog(priority, "%s", text);
  }
}

Mutex& LogMessageProtect() { return State().logMessageProtect; }

// Generation 0 marks an empty cache.
std::atomic<uint64_t> Logger::g_LevelGeneration(1);

void Logger::LevelsChanged() { g_LevelGeneration.fetch_add(1, std::memory_order_release); }

uint64_t Logger::resolveInherited() const {
  // The generation is read before the parents: values found while an
  // application of the configuration is still under way carry the old one.
  const uint64_t generation = g_LevelGeneration.load(std::memory_order_acquire);
  int level = INFO;
  int memory = INFO;
  if (m_parent) {
    level = m_parent->effectiveLevel();
    memory = m_parent->effectiveMemoryLevel();
  }
  const uint64_t value = generation << 16 | static_cast<uint64_t>(memory & 0xff) << 8 |
                         static_cast<uint64_t>(level & 0xff);
  m_inherited.store(value, std::memory_order_relaxed);
  return value;
}

namespace {

// The first facility or show-more value of a channel and its ancestors
// that is set.
inline int FacilityOf(const Logger* channel) {
  for (const Logger* p = channel; p; p = p->parent().get()) {
    const int v = p->facility();
    if (v >= 0) return v;
  }
  return LOG_AUTH;
}

inline int ShowMoreOf(const Logger* channel) {
  for (const Logger* p = channel; p; p = p->parent().get()) {
    const int v = p->showMore();
    if (v >= 0) return v;
  }
  return 0;
}

}  // namespace

int Logger::effectiveFacility() const { return FacilityOf(this); }

int Logger::effectiveShowMore() const { return ShowMoreOf(this); }

void Logger::log(LogLevel level, const char* file, int line, const char* function,
                 const char* format, ...) {
  if (gShutdown.load(std::memory_order_relaxed) || !ValidLevel(level)) return;
  const int writeLevel = effectiveLevel();
  const int memoryLevel = effectiveMemoryLevel();
  if (level < writeLevel && level < memoryLevel) return;
  LineBody body;
  va_list args;
  va_start(args, format);
  GenerateMsg(body, level, m_shortName, ShowMoreOf(this), file, line, function,
              format, args);
  va_end(args);
  if (level >= memoryLevel && CircularBuffer::AnyEnabled()) {
    boost::shared_ptr<CircularBuffer> ring = boost::atomic_load(&State().ring);
    if (ring) ring->log(body.c_str());
  }
  if (level >= writeLevel && level != DISABLED) {
    WriteMessage(FacilityOf(this), level, body.c_str());
  }
}

void Logger::logSysErr(LogLevel level, int errnum, const char* file, int line,
                       const char* function, const char* format, ...) {
  if (gShutdown.load(std::memory_order_relaxed) || !ValidLevel(level)) return;
  int writeLevel = effectiveLevel();
  if (level < writeLevel && level < effectiveMemoryLevel()) return;
  LineBody body;
  va_list args;
  va_start(args, format);
  GenerateMsg(body, level, m_name, ShowMoreOf(this), file, line, function, format,
              args);
  va_end(args);
  char text[256];
  body.append(": ");
  body.append(strerror_r(errnum, text, sizeof text));
  if (level >= writeLevel && level != DISABLED) {
    WriteMessage(FacilityOf(this), level, body.c_str());
  }
}

void Logger::hexData(LogLevel level, const char* title, const unsigned char* data,
                     unsigned int length) {
  if (gShutdown.load(std::memory_order_relaxed) || !ValidLevel(level)) return;
  if (!isEnabled(level)) return;
  log(level, nullptr, 0, nullptr, "%s", title ? title : "");
  if (length == 0 || !data) return;
  for (unsigned int start = 0; start < length; start += 16) {
    unsigned int run = length - start < 16 ? length - start : 16;
    char text[81];
    memset(text, ' ', 80);
    static const char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < run; ++i) {
      unsigned char byte = data[start + i];
      text[3 * i] = kHex[byte >> 4];
      text[3 * i + 1] = kHex[byte & 0xf];
      text[50 + i] = (byte >= 0x20 && byte <= 0x7f) ? static_cast<char>(byte) : '.';
    }
    // One blank follows the last character of the line.
    text[50 + run + 1] = '\0';
    log(level, nullptr, 0, nullptr, "%s", text);
  }
}

void Logger::forEachLoggerImpl(void (*fn)(Logger&, void*), void* arg) {
  LogState& state = State();
  Lock guard(state.namedLoggersProtect);
  init();
  if (!state.table) return;
  fn(*state.root, arg);
  for (LoggerTable::value_type& entry : *state.table) fn(*entry.second, arg);
}

}  // namespace vexa
