// The log destinations: choosing them, the line prefix, the log file with
// its write-behind cache, and rotation.
#include "log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cxxabi.h>

#include <atomic>

#include "file_util.h"
#include "log.h"
#include "osport.h"
#include "properties.h"

namespace vexa {

const char DEFAULT_LOG_FILE[] = "/var/log/tarvolinag.log";

namespace {

const char* ProgramName() {
  if (program_invocation_short_name == nullptr || *program_invocation_short_name == '\0') {
    detect_progname();
  }
  return program_invocation_short_name ? program_invocation_short_name : "";
}

// Opens the log file for appending. A new file gets mode 0644 whatever the
// umask. A process running as root (or set-user-id) does not follow a
// symbolic link in the last component: whoever can write the directory
// could otherwise point the privileged appends at any file.
int OpenLogFile(const std::string& path) {
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (geteuid() == 0 || getuid() != geteuid()) flags |= O_NOFOLLOW;
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      fchmod(fd, 0644);
      break;
    }
    if (errno != EEXIST) return -1;
    fd = open(path.c_str(), flags);
    if (fd < 0 && errno != ENOENT) return -1;
  }
  if (fd < 0) return -1;
  // O_NONBLOCK only kept the open from hanging on a FIFO.
  int fl = fcntl(fd, F_GETFL);
  if (fl != -1) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// Writes the parts to fd at once; a short write goes on with the rest.
// 0, or the error of the write that failed; *written counts the bytes that
// went out.
int WriteAll(int fd, const iovec* parts, int count, size_t* written) {
  *written = 0;
  iovec rest[5];
  if (count < 0 || count > 5) return EINVAL;
  memcpy(rest, parts, sizeof(iovec) * static_cast<size_t>(count));
  iovec* next = rest;
  for (;;) {
    while (count > 0 && next->iov_len == 0) {
      ++next;
      --count;
    }
    if (count == 0) return 0;
    ssize_t n = count == 1 ? write(fd, next->iov_base, next->iov_len) : writev(fd, next, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    *written += static_cast<size_t>(n);
    while (count > 0 && static_cast<size_t>(n) >= next->iov_len) {
      n -= static_cast<ssize_t>(next->iov_len);
      ++next;
      --count;
    }
    if (count > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + n;
      next->iov_len -= static_cast<size_t>(n);
    }
  }
}

// The same for a stream that holds nothing in its own buffer; errors are
// not reported (the bytes are lost, as a failed fflush loses them).
inline void WriteLine(FILE* file, const iovec* parts, int count) {
  size_t written = 0;
  WriteAll(fileno(file), parts, count, &written);
}

// The byte at offset of the parts laid end to end.
char ByteAt(const iovec* parts, int count, size_t offset) {
  for (int i = 0; i < count; ++i) {
    if (offset < parts[i].iov_len) return static_cast<const char*>(parts[i].iov_base)[offset];
    offset -= parts[i].iov_len;
  }
  return '\0';
}

// Control characters in a line of the file: texts that callers pass (a user
// name, a program name) must not end the line and start a forged one. DEL
// is left as it is, as the dump of hexData shows it.
inline bool HasControl(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x20) return true;
  }
  return false;
}

// Appends text with each control character escaped: a line feed as "\n",
// any other as "\xHH".
void AppendEscaped(std::string& out, const char* text, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
}

const std::string& PrefixTail();

// The syslog priority of a line body, from its level field; notice when it
// has none.
int PriorityOfBody(const char* body) {
  static const char kLevelFields[8][7] = {"TRACE ", "DEBUG ", "DIAG  ", "INFO  ",
                                          "WARN  ", "ERROR ", "FATAL ", "DISAB "};
  for (int i = 0; i < 8; ++i) {
    if (strncmp(body, kLevelFields[i], 6) == 0) return SYSLOG_PRIORITIES[i];
  }
  return LOG_NOTICE;
}

// Hands the lines of the file's text that a failed write did not write
// whole (from the one that holds offset from on) to the system log: each
// line's body, at the priority of its level.
void LinesToSystemLog(const char* data, size_t size, size_t from) {
  size_t start = from < size ? from : size;
  while (start > 0 && data[start - 1] != '\n') --start;
  const std::string& tail = PrefixTail();
  while (start < size) {
    const char* end = static_cast<const char*>(memchr(data + start, '\n', size - start));
    const size_t length = end ? static_cast<size_t>(end - (data + start)) : size - start;
    const std::string line(data + start, length);
    const size_t at = line.find(tail);
    const char* body = line.c_str() + (at == std::string::npos ? 0 : at + tail.size());
    WriteSystemLog(PriorityOfBody(body), body);
    start += length + 1;
  }
}

// State of the destination choice, guarded by gLogMessageProtect.
std::atomic<bool> gDestinationChosen(false);
bool gSystemLogOpened = false;
char* gSystemLogIdentity = nullptr;  // made once, kept for openlog's lifetime

// Set while this thread chooses the destination: lines it writes meanwhile
// (from the configuration getters) go to the current destination instead of
// choosing again.
thread_local bool tChoosing = false;

struct ChoosingScope {
  ChoosingScope() : previous(tChoosing) { tChoosing = true; }
  ~ChoosingScope() { tChoosing = previous; }
  const bool previous;
};

// Closes the log file at process exit; lines written after that go to the
// system log.
struct LogFileCloser {
  ~LogFileCloser() { LogFile().destroy(); }
} gLogFileCloser;

}  // namespace

// ---- Settings ---------------------------------------------------------------

FileLogSettings FileLogSettings::Read(Properties& properties) {
  FileLogSettings s;
  // Kept in 64 bits; a negative size counts as 0 (rotate at every check).
  int mib = properties.getInt("logger.file.maxsize", 512);
  s.maxSize = mib < 0 ? 0 : static_cast<int64_t>(mib) * 1048576;
  int count = properties.getInt("logger.file.maxcount", 5);
  s.maxCount = count < 0 ? 5 : count;
  s.zip = properties.getBool("logger.file.zip.backup", false);
  int frequency = properties.getInt("logger.file.flush.frequency", 10);
  if (frequency < 0) frequency = 10;
  if (frequency > 512) frequency = 512;
  s.flushFrequency = frequency;
  return s;
}

// ---- LogCache ---------------------------------------------------------------

LogCache::LogCache(unsigned size) : LogCache(size, nullptr) {}

LogCache::LogCache(unsigned size, FILE* file)
    : m_file(file), m_buffer(nullptr), m_current(nullptr), m_end(nullptr), m_size(0) {
  initBuf(size);
}

LogCache::~LogCache() { destroyBuf(); }

int LogCache::initBuf(unsigned size) {
  m_buffer = m_current = m_end = nullptr;
  m_size = 0;
  if (size == 0) return 0;
  m_buffer = static_cast<char*>(calloc(size, 1));
  if (m_buffer == nullptr) return -1;
  m_size = size;
  m_current = m_buffer;
  m_end = m_buffer + size - 1;
  return 0;
}

void LogCache::destroyBuf() {
  flush();
  free(m_buffer);
  m_buffer = m_current = m_end = nullptr;
  m_size = 0;
}

void LogCache::reconfigure(unsigned size, FILE* file) {
  if (file) m_file = file;
  if (size != m_size) {
    destroyBuf();
    initBuf(size);
  } else {
    flush();
  }
}

void LogCache::setFileFP(FILE* file) { m_file = file; }

bool LogCache::isActive() const { return m_buffer != nullptr; }

void LogCache::appendText(const char* text, size_t max) {
  if (!isActive() || text == nullptr) return;
  size_t left = strnlen(text, max);
  while (left > 0) {
    if (m_current >= m_end) flush();
    size_t n = static_cast<size_t>(m_end - m_current);
    if (n > left) n = left;
    memcpy(m_current, text, n);
    m_current += n;
    text += n;
    left -= n;
  }
}

void LogCache::append(char* text) { appendText(text, static_cast<size_t>(-1)); }

void LogCache::append(char c) {
  if (!isActive()) return;
  if (m_current >= m_end) flush();
  *m_current++ = c;
}

void LogCache::snappend(const char* text) { appendText(text ? text : "", 1023); }

// The buffer is not cleared: only the bytes before current are ever written.
void LogCache::flush() {
  if (m_file && m_buffer && m_current > m_buffer) {
    fflush(m_file);  // after whatever the stream holds (it is not always ours)
    const iovec all = {m_buffer, static_cast<size_t>(m_current - m_buffer)};
    WriteLine(m_file, &all, 1);
  }
  if (m_buffer) m_current = m_buffer;
}

// ---- FileLogging ------------------------------------------------------------

FileLogging::FileLogging()
    : m_file(nullptr),
      m_maxSize(0),
      m_maxCount(0),
      m_zip(false),
      m_maxSizeShift(0),
      m_cut(false),
      m_writeFailureReported(false),
      m_flushFrequency(0),
      m_writeCount(0),
      m_room(0),
      m_cache(nullptr) {}

FileLogging::FileLogging(const char* path) : FileLogging() { init(path); }

FileLogging::~FileLogging() { destroy(); }

int FileLogging::init(const char* path) {
  FileLogSettings settings = FileLogSettings::Read(Props());
  return init(path, settings);
}

int FileLogging::init(const char* path, const FileLogSettings& settings) {
  Lock guard(m_mutex);
  closeLog();  // what the cache holds still goes to the old file
  const std::string newPath = path ? path : "";
  if (newPath != m_path) m_writeFailureReported = false;
  m_path = newPath;
  int rc = openLog(false);
  if (rc != 0) return rc;
  if (settings.maxSize <= INT_MAX) {
    m_maxSize = settings.maxSize < 0 ? 0 : static_cast<int>(settings.maxSize);
    m_maxSizeShift = 0;
  } else {
    const int64_t mib = settings.maxSize >> 20;
    m_maxSize = mib > INT_MAX ? INT_MAX : static_cast<int>(mib);
    m_maxSizeShift = 20;
  }
  m_room = 0;  // looked at again on the next flush line
  m_maxCount = settings.maxCount;
  m_zip = settings.zip;
  m_flushFrequency = settings.flushFrequency;
  flushCache();
  if (m_flushFrequency < 2) {
    delete m_cache;
    m_cache = nullptr;
  } else {
    unsigned size = static_cast<unsigned>(m_flushFrequency) * 1024;
    if (m_cache) {
      m_cache->reconfigure(size, m_file);
    } else {
      m_cache = new LogCache(size, m_file);
    }
  }
  return 0;
}

int FileLogging::open(bool reopen) {
  Lock guard(m_mutex);
  return openLog(reopen);
}

void FileLogging::close() {
  Lock guard(m_mutex);
  closeLog();
}

void FileLogging::destroy() {
  Lock guard(m_mutex);
  flushCache();
  delete m_cache;
  m_cache = nullptr;
  if (m_file) fclose(m_file);
  setFile(nullptr);
}

bool FileLogging::isOpened() const { return __atomic_load_n(&m_file, __ATOMIC_ACQUIRE) != nullptr; }

void FileLogging::setFile(FILE* file) { __atomic_store_n(&m_file, file, __ATOMIC_RELEASE); }

std::string FileLogging::path() {
  Lock guard(m_mutex);
  return m_path;
}

FileLogSettings FileLogging::settings() {
  Lock guard(m_mutex);
  FileLogSettings s;
  s.maxSize = maxSize();
  s.maxCount = m_maxCount;
  s.zip = m_zip;
  s.flushFrequency = m_flushFrequency;
  return s;
}

void FileLogging::log(const char* text) { tryLog(text); }

bool FileLogging::tryLog(const char* text) {
  Lock guard(m_mutex);
  if (!m_file) return false;
  char prefix[512];
  const size_t prefixLength = static_cast<size_t>(BuildMessagePrefix(prefix, sizeof prefix, ""));
  if (text == nullptr) text = "";
  bool flushLine = false;
  if (++m_writeCount >= m_flushFrequency) {
    m_writeCount = 0;
    flushLine = true;
  }
  const bool cached = m_cache && m_cache->isActive();
  size_t length = cached ? strnlen(text, 1023) : strlen(text);
  // A line feed at the end would only add an empty line.
  while (length > 0 && text[length - 1] == '\n') --length;
  // The parts of the line: the prefix, the text and a line feed. The rare
  // line with a control character is escaped into a buffer of its own.
  char newline = '\n';
  iovec parts[3] = {{prefix, prefixLength}, {const_cast<char*>(text), length}, {&newline, 1}};
  std::string escaped;
  if (HasControl(prefix, prefixLength) || HasControl(text, length)) {
    AppendEscaped(escaped, prefix, prefixLength);
    const size_t split = escaped.size();
    AppendEscaped(escaped, text, length);
    parts[0] = {&escaped[0], split};
    parts[1] = {&escaped[split], escaped.size() - split};
  }
  const size_t written = parts[0].iov_len + parts[1].iov_len + 1;
  m_room = written >= static_cast<size_t>(m_room) ? 0 : m_room - static_cast<int>(written);
  bool delivered = true;
  if (cached && written < m_cache->m_size) {
    // The line goes into the cache whole: a flush happens only here, where
    // a failure can be handled.
    if (written > static_cast<size_t>(m_cache->m_end - m_cache->m_current)) flushCache();
    m_cache->appendText(static_cast<const char*>(parts[0].iov_base), parts[0].iov_len);
    m_cache->appendText(static_cast<const char*>(parts[1].iov_base), parts[1].iov_len);
    m_cache->append('\n');
    if (flushLine) flushCache();
  } else {
    if (cached) flushCache();  // what came before goes first
    size_t out = 0;
    const int err = writeParts(parts, 3, &out);
    if (err != 0) {
      writeFailed(err);
      delivered = false;  // the caller sends the line to the system log
    }
  }
  if (flushLine && m_room == 0) fileRotate();
  return delivered;
}

void FileLogging::flushCache() {
  if (m_cache == nullptr || m_cache->used() == 0) return;
  if (m_file) {
    fflush(m_file);  // after whatever the stream holds (it is not always ours)
    const iovec all = {m_cache->m_buffer, m_cache->used()};
    size_t out = 0;
    const int err = writeParts(&all, 1, &out);
    if (err != 0) {
      writeFailed(err);
      LinesToSystemLog(m_cache->m_buffer, m_cache->used(), out);
    }
  }
  m_cache->m_current = m_cache->m_buffer;
}

int FileLogging::writeParts(const iovec* parts, int count, size_t* written) {
  *written = 0;
  if (m_file == nullptr) return EBADF;
  if (count < 0 || count > 4) return EINVAL;
  iovec all[5];
  char newline = '\n';
  const bool cut = m_cut;
  int n = 0;
  if (cut) all[n++] = {&newline, 1};
  for (int i = 0; i < count; ++i) all[n++] = parts[i];
  size_t out = 0;
  const int err = WriteAll(fileno(m_file), all, n, &out);
  if (out > 0) m_cut = ByteAt(all, n, out - 1) != '\n';
  const size_t lead = cut ? 1 : 0;
  *written = out > lead ? out - lead : 0;
  return err;
}

void FileLogging::writeFailed(int err) {
  if (m_writeFailureReported) return;
  m_writeFailureReported = true;
  char reason[256];
  const std::string text =
      "Cannot write " + m_path + ": " + strerror_r(err, reason, sizeof reason);
  WriteSystemLog(LOG_ERR, text.c_str());
}

bool FileLogging::checkFileSizeByFP() {
  struct stat st;
  if (!m_file || fstat(fileno(m_file), &st) != 0) return false;
  const int64_t limit = maxSize();
  if (st.st_size >= limit) return true;
  const int64_t room = limit - st.st_size;
  m_room = room > INT_MAX ? INT_MAX : static_cast<int>(room);
  return false;
}

bool FileLogging::checkFileSizeByPath() {
  struct stat st;
  return stat(m_path.c_str(), &st) == 0 && st.st_size >= maxSize();
}

// Rotation is decided on this process's own handle and done under an
// exclusive lock on that file, and only while the file at path is still the
// one locked: of several processes that notice together, the first rotates
// and the others find a new file at path and only reopen.
int FileLogging::fileRotate() {
  if (m_room > 0 || !checkFileSizeByFP()) return 0;
  flushCache();
  fflush(m_file);
  int fd = fileno(m_file);
  struct stat mine;
  if (m_maxCount >= 1 && flock(fd, LOCK_EX) == 0) {
    struct stat atPath;
    if (fstat(fd, &mine) == 0 && lstat(m_path.c_str(), &atPath) == 0 &&
        atPath.st_dev == mine.st_dev && atPath.st_ino == mine.st_ino &&
        checkFileSizeByPath()) {
      rotateFiles();
    }
  }
  closeLog();  // also releases the lock
  return openLog(true);
}

void FileLogging::rotateFiles() {
  const std::string first = m_path + ".1";
  struct stat st;
  // A ".1" still there was not compressed whole: an earlier rotation failed,
  // or a process died while compressing it, leaving a partial ".1.gz". It
  // is compressed again, over that ".1.gz", into its place in the series
  // first; while that fails, nothing rotates and the file at path grows.
  if (m_zip && lstat(first.c_str(), &st) == 0 && !packFirst()) return;
  const char* suffix = m_zip ? ".gz" : "";
  for (int i = m_maxCount; i >= 1; --i) {
    std::string name = m_path + "." + std::to_string(i) + suffix;
    if (lstat(name.c_str(), &st) != 0) continue;
    if (i == m_maxCount) {
      unlink(name.c_str());
    } else {
      std::string next = m_path + "." + std::to_string(i + 1) + suffix;
      rename(name.c_str(), next.c_str());
    }
  }
  // Moved aside first, so that a new file can take the path at once.
  if (rename(m_path.c_str(), first.c_str()) != 0 || !m_zip) return;
  packFirst();
}

bool FileLogging::packFirst() {
  const std::string first = m_path + ".1";
  const std::string packed = first + ".gz";
  unlink(packed.c_str());
  if (gzipChecked(first.c_str(), packed.c_str()) != 0) {
    unlink(packed.c_str());
    return false;
  }
  unlink(first.c_str());
  return true;
}

int FileLogging::openLog(bool reopen) {
  if (m_file) {
    if (!reopen) {
      if (m_cache) m_cache->setFileFP(m_file);
      return 0;
    }
    closeLog();
  }
  int err = 0;
  int fd = OpenLogFile(m_path);
  if (fd >= 0) {
    FILE* file = fdopen(fd, "a");
    if (file) {
      setFile(file);
      struct stat st;
      if (fstat(fd, &st) == 0 && st.st_size == 0) m_cut = false;
      m_room = 0;
      checkFileSizeByFP();  // the room left below the limit
    } else {
      err = errno;
      ::close(fd);
    }
  } else {
    err = errno;
  }
  if (m_cache) m_cache->setFileFP(m_file);
  return m_file ? 0 : (err ? err : EIO);
}

void FileLogging::closeLog() {
  flushCache();
  if (m_file) fclose(m_file);
  setFile(nullptr);
  if (m_cache) m_cache->setFileFP(nullptr);
}

FileLogging& LogFile() {
  static FileLogging* file = new FileLogging;
  return *file;
}

// ---- Choosing the destination ---------------------------------------------

void openLog(bool reopen, Properties& properties) {
  ChoosingScope choosing;
  // 1. Read every setting first: no logging lock is held meanwhile.
  std::string destination = properties.getProperty("logger.destination", "syslog");
  if (destination == "file") destination = DEFAULT_LOG_FILE;
  const bool toSyslog = destination == "syslog";
  FileLogSettings fileSettings;
  if (!toSyslog) fileSettings = FileLogSettings::Read(properties);
  const std::string program = ProgramName();
  const bool ownSyslog = properties.getBool("logger.openlog." + program, true);

  // 2. Apply them.
  Lock guard(LogMessageProtect());
  if (!reopen && gDestinationChosen.load()) return;
  gDestinationChosen.store(true);
  int err = 0;
  if (!toSyslog) {
    err = LogFile().init(destination.c_str(), fileSettings);
    if (err == 0) return;
  } else {
    LogFile().close();
  }
  if (!gSystemLogOpened && ownSyslog) {
    if (!gSystemLogIdentity) gSystemLogIdentity = strdup(program.c_str());
    openlog(gSystemLogIdentity, LOG_PID, Logger::TextToFacility("auth"));
    gSystemLogOpened = true;
  }
  if (err != 0 && geteuid() == 0) {
    char reason[256];
    std::string text = "Could not open " + destination + ": " +
                       strerror_r(err, reason, sizeof reason);
    WriteSystemLog(LOG_ERR, text.c_str());
  }
}

// (A cancellation is caught as a reference to no object; the sanitizer's
// null check would call that undefined.)
__attribute__((no_sanitize("null"))) void openLog(bool reopen) {
  if (!reopen && gDestinationChosen.load()) return;
  if (tChoosing) return;
  // The process-wide configuration is read only when it exists and its
  // creation lock is free at once. Until the first load (which applies the
  // log settings itself) lines go to the system log; a busy lock means that
  // a load is under way on another thread, or that this thread holds it.
  Mutex& creation = Properties::gPropMtx;
  if (!creation.tryLock()) return;
  try {
    if (Properties::gVexaProperties && (reopen || !gDestinationChosen.load())) {
      openLog(reopen, *Properties::gVexaProperties);
    }
  } catch (const abi::__forced_unwind&) {
    creation.unLock();
    throw;  // the thread is being cancelled: it must go on unwinding
  } catch (...) {
    // No destination chosen: lines go to the system log until one is.
  }
  creation.unLock();
}

// ---- Line prefix ------------------------------------------------------------

namespace {

// " host program[pid]: ", taken at the first call and kept for the life of
// the process: a child made by fork keeps printing its parent's process id.
std::string* MakePrefixTail() {
  char host[HOST_NAME_MAX + 1] = "";
  if (gethostname(host, sizeof host) != 0) snprintf(host, sizeof host, "%s", "NOHOSTNAME");
  host[sizeof host - 1] = '\0';
  char* dot = strchr(host, '.');
  if (dot) *dot = '\0';
  return new std::string(std::string(" ") + host + " " + ProgramName() + "[" +
                         std::to_string(static_cast<int>(getpid())) + "]: ");
}

const std::string& PrefixTail() {
  static const std::string* const tail = MakePrefixTail();
  return *tail;
}

// The local time as "%F %T %z", formatted once a second on each thread.
struct TimeText {
  time_t second = static_cast<time_t>(-1);
  size_t length = 0;
  char text[64];
};

const TimeText& TimeStamp() {
  thread_local TimeText tStamp;
  TimeText& stamp = tStamp;
  const time_t now = time(nullptr);
  if (now != stamp.second) {
    struct tm local;
    stamp.length =
        localtime_r(&now, &local) ? strftime(stamp.text, sizeof stamp.text, "%F %T %z", &local) : 0;
    stamp.second = now;
  }
  return stamp;
}

// Appends n bytes of text at buffer[*used], within size - 1 characters.
void Put(char* buffer, size_t size, size_t* used, const char* text, size_t n) {
  const size_t room = size - 1 - *used;
  if (n > room) n = room;
  memcpy(buffer + *used, text, n);
  *used += n;
}

}  // namespace

int BuildMessagePrefix(char* buffer, int size, const char* lead) {
  if (buffer == nullptr || size <= 0) return 0;
  // "<lead><date> <time> <zone> <host> <program>[<pid>]: "
  const std::string& tail = PrefixTail();
  const TimeText& stamp = TimeStamp();
  const size_t limit = static_cast<size_t>(size);
  size_t used = 0;
  if (lead && *lead) Put(buffer, limit, &used, lead, strlen(lead));
  Put(buffer, limit, &used, stamp.text, stamp.length);
  Put(buffer, limit, &used, tail.data(), tail.size());
  buffer[used] = '\0';
  return static_cast<int>(used);
}

}  // namespace vexa
