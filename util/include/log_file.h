// The output destinations of finished log lines: the system log (the
// default) or a log file, and the prefix that the file and the in-memory
// ring buffer put before each line.
//
// The log file is written through a write-behind cache (LogCache) that is
// flushed every few lines; on those flush lines the file's size is checked
// and, when it has reached its limit, the file is rotated into a numbered
// series of older files ("path.1" newest), optionally compressed with gzip.
// Several processes may append to one file; rotation is done by the first
// one to notice, under an exclusive advisory lock on the file.
//
// Thread-safe. FileLogging's mutex guards the file and its cache; it comes
// after gLogMessageProtect and before nothing else. The settings are read
// from a configuration object before any logging lock is taken: nothing
// here reads the configuration while a logging lock is held.
#ifndef ZARP_UTIL_LOG_FILE_H_
#define ZARP_UTIL_LOG_FILE_H_

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "mutex.h"

struct iovec;

#pragma GCC visibility push(default)

template <typename T>
struct ZarpLayoutProbe;

namespace vexa {

class Properties;

// The default log file, used for the destination "file".
extern const char DEFAULT_LOG_FILE[];  // "/var/log/tarvolinag.log"

// The file settings ("logger.file.*"), already bounded.
struct FileLogSettings {
  int64_t maxSize = 512LL * 1048576;  // bytes; "logger.file.maxsize" MiB
  int maxCount = 5;                   // rotated files kept; 0: no rotation
  bool zip = false;                   // compress rotated files
  int flushFrequency = 10;            // lines between flushes, 0 to 512

  static FileLogSettings Read(Properties& properties);
};

// A write-behind buffer in front of a FILE it does not own. Inactive
// (every call does nothing) while it has no buffer.
class LogCache {
 public:
  explicit LogCache(unsigned size);
  LogCache(unsigned size, FILE* file);
  LogCache(const LogCache&) = delete;
  LogCache& operator=(const LogCache&) = delete;
  virtual ~LogCache();

  // 0, or -1 when the buffer cannot be allocated (the cache is inactive).
  int initBuf(unsigned size);
  void destroyBuf();
  // A non-null file replaces the destination; a new size makes a new
  // buffer, the same size flushes.
  void reconfigure(unsigned size, FILE* file);
  void setFileFP(FILE* file);
  bool isActive() const;
  void append(char* text);
  void append(char c);
  // At most 1023 characters of text.
  void snappend(const char* text);
  // Writes what is buffered to the destination (discarded without one).
  void flush();

  unsigned size() const { return m_size; }
  size_t used() const { return m_buffer ? static_cast<size_t>(m_current - m_buffer) : 0; }

 private:
  friend struct ::ZarpLayoutProbe<LogCache>;
  // The file destination fills the cache and writes it out itself, so that
  // it knows what a failed write did not write.
  friend class FileLogging;
  // Appends at most max characters of text.
  void appendText(const char* text, size_t max);

  FILE* m_file;
  char* m_buffer;
  char* m_current;
  char* m_end;  // the last byte, never written
  unsigned m_size;
};

// The log file destination. One process-wide instance: LogFile().
class FileLogging {
 public:
  FileLogging();
  explicit FileLogging(const char* path);
  FileLogging(const FileLogging&) = delete;
  FileLogging& operator=(const FileLogging&) = delete;
  virtual ~FileLogging();

  // Opens the file at path and applies the settings (read from the
  // process-wide configuration before the mutex is taken, or given).
  // 0, or the error number of the failed open; on failure the settings and
  // the cache stay as they were.
  int init(const char* path);
  int init(const char* path, const FileLogSettings& settings);
  int open(bool reopen);
  void close();
  // Closes the file and drops the cache.
  void destroy();
  // Writes one line with its prefix; lost when no file is open. Control
  // characters of the prefix and the text are written escaped ("\n", else
  // "\xHH"), so that no text a caller passes can end the line early and
  // forge the next one; line feeds at the end of the text are dropped.
  void log(const char* text);
  // The same, deciding under the mutex: false when no file is open or the
  // write failed (the line is then not in the file, or only cut). The
  // output step uses it and sends such a line to the system log instead.
  // The first failed write for a path is reported there once ("Cannot write
  // <path>: <error>"); lines of the cache that a failed write did not write
  // go there too. After a write that stopped within a line, the next line
  // starts on a line of its own.
  bool tryLog(const char* text);
  // Whether a file is open: a snapshot, read without the mutex.
  bool isOpened() const;

  std::string path();
  FileLogSettings settings();
  // The mutex that guards the file, for the fork handlers of the logging
  // module.
  Mutex& mutex() { return m_mutex; }

 private:
  // The steps below run with m_mutex held.
  // Rotates when the file has reached the limit. The size is examined only
  // once this process's own lines since the last look could have taken it
  // there (m_room is used up).
  int fileRotate();
  // Whether the open file has reached the limit (fstat); otherwise sets
  // m_room to what is left below it.
  bool checkFileSizeByFP();
  bool checkFileSizeByPath();
  int openLog(bool reopen);
  void closeLog();
  void rotateFiles();
  // Writes what the cache holds; on a failure, hands what was not written
  // to the system log. Empties the cache.
  void flushCache();
  // Writes the parts (at most four) at the end of the file, after a line
  // feed when an earlier write stopped within a line. 0, or the error number
  // of the failed write; *written counts the bytes of the parts written.
  int writeParts(const iovec* parts, int count, size_t* written);
  // Reports the first failed write for this path.
  void writeFailed(int err);
  // Compresses "path.1" into "path.1.gz" and removes "path.1" once the
  // compressed file was written and closed whole; otherwise removes the
  // partial "path.1.gz" and keeps "path.1". false when it kept it.
  bool packFirst();
  // The size limit in bytes.
  int64_t maxSize() const { return static_cast<int64_t>(m_maxSize) << m_maxSizeShift; }
  void setFile(FILE* file);

  friend struct ::ZarpLayoutProbe<FileLogging>;

  // The fields and their order are those that programs built against this
  // class know; what was added lives in their padding.
  Mutex m_mutex;
  FILE* m_file;  // read and written atomically: isOpened takes no lock
  std::string m_path;
  // The limit is maxSize << maxSizeShift: in bytes below 2 GiB, in MiB from
  // there on, where a byte count no longer fits the 32-bit field.
  int m_maxSize;
  int m_maxCount;
  bool m_zip;
  unsigned char m_maxSizeShift;
  // The last write stopped within a line.
  bool m_cut;
  // A failed write to m_path has been reported.
  bool m_writeFailureReported;
  int m_flushFrequency;
  int m_writeCount;
  // Bytes this process may still write before the file can have reached the
  // limit: found from the file's size at open and at each look, counted down
  // by every line, at most INT_MAX.
  int m_room;
  LogCache* m_cache;
};

// The process-wide file destination; never destroyed (it is closed at
// process exit), so lines written later go to the system log.
FileLogging& LogFile();

// Chooses and opens the destination: "logger.destination" is "syslog"
// (default), "file" (DEFAULT_LOG_FILE) or the path of a log file. Without
// reopen, does nothing once a destination has been chosen. The first form
// reads the process-wide configuration once it exists (until its first
// load, which chooses the destination, lines go to the system log) and must
// not be called with a logging lock held; the second reads only the object
// it is handed.
void openLog(bool reopen);
void openLog(bool reopen, Properties& properties);

// "<lead>YYYY-MM-DD HH:MM:SS +ZZZZ host program[pid]: " into buffer;
// returns the characters written, at most size - 1.
int BuildMessagePrefix(char* buffer, int size, const char* lead);

// The system log, or the test sink installed with Logger::SetSystemLogSink.
void WriteSystemLog(int priority, const char* text);
// gLogMessageProtect: serialises output (defined with the channel table).
Mutex& LogMessageProtect();

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_LOG_FILE_H_
