// The rewrite of a configuration file from a configuration object
// (saveProperty), under the lock file.
#include "properties.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <list>
#include <map>
#include <sstream>
#include <string>

#include "file_util.h"
#include "log.h"
#include "properties_internal.h"

namespace vexa {

using namespace properties_internal;

// ---- Rewriting a configuration file ------------------------------------------------

namespace {

// A key as the reader gets it back: keys are decoded but never expanded
// and never unquoted by a separator, so every character that would end
// the key, start a comment or be decoded is escaped.
std::string WrittenKey(const std::string& key) {
  std::string out;
  out.reserve(key.size() + 4);
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (const char* escape = ControlEscape(c)) {
      out += escape;
      continue;
    }
    switch (c) {
      case ' ': case ':': case '=': case '\\': case '"': case '\'': case '$':
        out += '\\';
        out += c;
        break;
      case '#': case '!':
        if (i == 0) out += '\\';
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The control characters of an intermediate value as the reader's escapes.
std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  QuoteScanner scan;
  for (char c : text) {
    // Inside quotes one that follows an odd run of backslashes cannot be an
    // escape (the run would take its backslash); the reader keeps it there
    // as it is, except a line feed, which would end the line.
    const char* escape = ControlEscape(c);
    if (escape != nullptr && (c == '\n' || !scan.inQuotes() || !scan.escaped())) {
      out += escape;
    } else {
      out += c;
    }
    scan.feed(c);
  }
  return out;
}

// Whether two intermediate values mean the same: the same effective value
// and the same list (a reference to the same file, or the same items).
bool SameMeaning(const std::string& a, const std::string& b) {
  auto effective = [](std::string v) {
    Properties::removeEscapes(v);
    Properties::unescapeValue(v);
    return v;
  };
  if (effective(a) != effective(b)) return false;
  const bool reference = Properties::isFileReference(a);
  if (Properties::isFileReference(b) != reference) return false;
  if (reference) {
    return Properties::getFileNameFromFileReference(a) ==
           Properties::getFileNameFromFileReference(b);
  }
  std::list<std::string> itemsA, itemsB;
  Properties::parseValueList(a, itemsA);
  Properties::parseValueList(b, itemsB);
  return itemsA == itemsB;
}

// Whether the line, read by the loader of props (continuation aside), gives
// key an intermediate value that means the same as raw.
bool ReadsBack(Properties& props, const std::string& line, const std::string& key,
               const std::string& raw) {
  // The reader drops a carriage return before the line feed.
  if (line.back() == '\r') return false;
  std::string k, back;
  if (!Properties::getPropertyFromLine(line, k, back) || k != key) return false;
  props.expandEnvVariables(back);
  return back == raw || SameMeaning(back, raw);
}

// The line of a key with its intermediate value as written, or an empty
// text when no line gives that value back. The intermediate value holds
// the control characters that the reader decoded from \t \n \r \v \f:
// they are written as escapes again, or a line feed in it would end the
// line. *lastOnly tells that the line ends in an odd run of backslashes and
// reads back only as the file's last line (anywhere else it continues onto
// the next).
std::string RawLine(Properties& props, const std::string& key, const std::string& raw,
                    bool* lastOnly) {
  std::string v = raw;
  props.unexpandEnvVariables(v);
  std::string line = WrittenKey(key) + ": " + EscapeControls(v);
  // The reader drops a white-space character at the end of a value (and a
  // carriage return at the end of a line); one left there stands in an
  // unclosed quotation, and a blank after it keeps it.
  if (IsWhite(line.back())) line += ' ';
  *lastOnly = false;
  if (!Properties::isEscaped(line)) {
    return ReadsBack(props, line, key, raw) ? line : std::string();
  }
  // One more backslash ends the run evenly; that suits wherever it decodes
  // to the same value and list.
  if (ReadsBack(props, line + '\\', key, raw)) return line + '\\';
  *lastOnly = true;
  return ReadsBack(props, line, key, raw) ? line : std::string();
}

const int kLockAttempts = 100;
const useconds_t kLockPauseMicros = 10000;
const time_t kLockStaleSeconds = 60;

void LogSysErr(Logger::LogLevel level, int err, const char* text, const std::string& arg) {
  boost::shared_ptr<Logger> log = PropLogger();
  if (log && log->isEnabled(level)) {
    log->logSysErr(level, err, __FILE__, __LINE__, __func__, text, arg.c_str());
  }
}

// Reads the whole file; false (errno set) when it cannot be opened or read.
// The file is closed on every way out, a failed allocation included.
bool ReadWholeFile(const std::string& path, std::string& content) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() {
      const int err = errno;
      close(fd);
      errno = err;
    }
  } closer{fd};
  content.clear();
  char chunk[8192];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      content.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Writes all of text; false (errno set) on any short or failed write.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int Properties::createLockFile(const std::string& lockPath) {
  int failures = 0;
  for (;;) {
    const int fd = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0200);
    if (fd >= 0) return fd;
    const int err = errno;
    if (++failures >= kLockAttempts || err != EEXIST) {
      errno = err;
      return -1;
    }
    struct stat st;
    if (lstat(lockPath.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;  // released meanwhile: try again at once
      return -1;
    }
    if (time(nullptr) - st.st_atime > kLockStaleSeconds) {
      // Left by a rewriter that died.
      if (unlink(lockPath.c_str()) != 0 && errno != ENOENT) return -1;
      continue;
    }
    usleep(kLockPauseMicros);
  }
}

int Properties::releaseLockFile(const std::string& lockPath, int fd) {
  if (close(fd) != 0) return -1;
  return unlink(lockPath.c_str()) == 0 ? 0 : -1;
}

int Properties::saveProperty(const std::string& path) {
  // Every way out, an exception included, closes and removes the new file
  // unless it took the old one's place, and releases the lock file; the
  // result alone tells what happened.
  std::string newPath, lockPath;
  int lockFd = -1;
  int newFd = -1;
  bool newMade = false;
  bool replaced = false;
  unsigned long written = 0;
  try {
    Lock guard(m_mutex);
    newPath = path + ".new";
    lockPath = path + ".lock";
    boost::shared_ptr<Logger> log = PropLogger();

    VEXA_LOG(log, Logger::DEBUG, "Create lock file %s", lockPath.c_str());
    lockFd = createLockFile(lockPath);
    if (lockFd < 0) {
      LogSysErr(Logger::ERROR, errno, "Unable to create lock file %s", lockPath);
      return -1;
    }

    std::string content;
    if (!ReadWholeFile(path, content)) {
      VEXA_LOG(log, Logger::ERROR, "Unable to open config file %s", path.c_str());
      releaseLockFile(lockPath, lockFd);
      return -1;
    }

    // The new file is made afresh under the lock: whatever stands at its name
    // (a link included) is removed first and never written through.
    if (unlink(newPath.c_str()) != 0 && errno != ENOENT) {
      VEXA_LOG(log, Logger::ERROR, "Unable to open temporary config file %s", newPath.c_str());
      releaseLockFile(lockPath, lockFd);
      return -1;
    }
    newFd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (newFd < 0) {
      VEXA_LOG(log, Logger::ERROR, "Unable to open temporary config file %s", newPath.c_str());
      releaseLockFile(lockPath, lockFd);
      return -1;
    }
    newMade = true;

    const std::string text = rewrittenText(content);
    written = m_listGeneration;

    // Nothing but a complete, synced file may replace the old one.
    bool complete = WriteAll(newFd, text) && fsync(newFd) == 0;
    int err = errno;
    if (complete && fchmod(newFd, 0644) != 0) {
      char text[256];
      VEXA_LOG(log, Logger::DEBUG, "Unable to change file permission for config file %s: %s",
               path.c_str(), strerror_r(errno, text, sizeof text));
    }
    const int closed = close(newFd);
    newFd = -1;
    if (closed != 0 && complete) {
      complete = false;
      err = errno;
    }
    if (!complete) {
      LogSysErr(Logger::ERROR, err, "Unable to write temporary config file %s", newPath);
      unlink(newPath.c_str());
      releaseLockFile(lockPath, lockFd);
      return -1;
    }

    // The rename restores the file's security label, which may read the
    // configuration under the labelling module's own lock; that lock comes
    // before this object's, so the object is released first. The lock file
    // still keeps other rewriters out until the new file is in place.
    guard.unLock();
    const int renamed = renameFile(newPath, path);
    if (renamed != 0) {
      VEXA_LOG(log, Logger::INFO, "Unable to save property to config file %s", path.c_str());
      releaseLockFile(lockPath, lockFd);
      return renamed;
    }
    replaced = true;

    VEXA_LOG(log, Logger::DEBUG, "Remove lock file %s", lockPath.c_str());
    const int released = releaseLockFile(lockPath, lockFd);
    lockFd = -1;
    if (released != 0) {
      VEXA_LOG(log, Logger::DEBUG, "Unable to remove lock file %s", lockPath.c_str());
    }
    // A change made meanwhile is not in the file: the object stays modified.
    guard.doLock();
    if (m_listGeneration == written) m_modified = false;
    return 0;
  } catch (...) {
  }
  // An exception (no memory, a lock error) ended the rewrite.
  if (newFd >= 0) close(newFd);
  if (newMade && !replaced) unlink(newPath.c_str());
  if (lockFd >= 0) releaseLockFile(lockPath, lockFd);
  try {
    if (replaced) {
      Lock guard(m_mutex);
      if (m_listGeneration == written) m_modified = false;
    } else {
      VEXA_LOG(PropLogger(), Logger::ERROR, "Unable to save property to config file %s",
               path.c_str());
    }
  } catch (...) {
  }
  return replaced ? 0 : -1;
}

// The new text of a configuration file whose old text is content. Runs
// under the object's lock.
std::string Properties::rewrittenText(const std::string& content) {
  std::istringstream in(content, std::ios::in | std::ios::binary);
  // A failure while reading (no memory) ends the rewrite with that
  // exception: a line read part-way would be taken for another line.
  in.exceptions(std::ios::badbit);
  std::string out;
  out.reserve(content.size() + 256);

  // Active lines written per key, by exact spelling.
  std::map<std::string, int> written;
  for (const PropertyMap::value_type& entry : m_values) written[entry.first] = 0;

  // Copies the physical lines of content[start, end), each with one LF, and
  // with "# " before each when commenting out.
  auto copyLines = [&](size_t start, size_t end, bool commentOut) {
    if (end > content.size()) end = content.size();
    size_t pos = start;
    while (pos < end) {
      const size_t lf = content.find('\n', pos);
      const size_t stop = lf == std::string::npos || lf >= end ? end : lf;
      if (commentOut) out += "# ";
      out.append(content, pos, stop - pos);
      out += '\n';
      pos = stop == lf ? lf + 1 : end;
    }
  };
  auto writeValue = [&](const std::string& key, const std::string& value) {
    std::string v = value;
    escapeValue(v, m_expand, false);
    out += WrittenKey(key) + ": " + v + '\n';
  };
  // A key's line that reads back only as the file's last line, kept for the
  // end. Only in keep mode: in expand mode a line moved to the end would
  // change what variables of the lines between find.
  std::string lastLine, lastKey;
  // Writes the key with its intermediate value as written, or, when no line
  // gives that value back, in the value's full written form. False when the
  // line is kept for the end.
  auto writeRaw = [&](const std::string& key, const std::string& raw,
                      const std::string& value) {
    bool lastOnly = false;
    const std::string line = RawLine(*this, key, raw, &lastOnly);
    if (!line.empty() && !lastOnly) {
      out += line + '\n';
      return true;
    }
    if (!line.empty() && !m_expand && lastKey.empty()) {
      lastLine = line;
      lastKey = key;
      return false;
    }
    writeValue(key, value);
    return true;
  };

  bool previousEmpty = false;
  // Where the output of the last logical line begins, and whether that line
  // ends in an odd run of backslashes. Only the file's last line can; the
  // reader keeps such a backslash, but would join any line written after
  // it, so the added keys then go before that line.
  size_t tailStart = 0;
  bool escapedTail = false;
  std::string line, buffer, key, value;
  while (!AtEnd(in)) {
    const size_t start = static_cast<size_t>(in.tellg());
    tailStart = out.size();
    // Lines are split as the loader splits them: a comment never continues,
    // so a line after a comment ending in a backslash stays a line of its
    // own (joined to the comment it would be lost or doubled).
    getLine(in, line, buffer, true);
    const size_t end = in.eof() ? content.size() : static_cast<size_t>(in.tellg());
    escapedTail = isEscaped(line);
    if (line.empty()) {
      if (!previousEmpty) copyLines(start, end, false);
      previousEmpty = true;
      continue;
    }
    previousEmpty = false;
    const bool commented = IsCommentStart(line[0]);
    std::string work = line;
    if (commented) {
      size_t marks = 0;
      while (marks < work.size() && IsCommentStart(work[marks])) ++marks;
      work.erase(0, marks);
    }
    if (!getPropertyFromLine(work, key, value)) {
      copyLines(start, end, false);
      continue;
    }
    expandEnvVariables(value);
    PropertyMap::const_iterator held = m_values.find(key);
    int& count = written[key];
    if (held == m_values.end() || count > 0) {
      copyLines(start, end, !commented);
      continue;
    }
    ++count;
    PropertyMap::const_iterator raw = m_rawValues.find(key);
    if (raw == m_rawValues.end()) {
      writeValue(key, held->second);
    } else if (!commented && value == raw->second) {
      copyLines(start, end, false);
    } else if (!writeRaw(key, raw->second, held->second)) {
      copyLines(start, end, !commented);  // the key's line goes last
    }
  }

  std::string tail;
  if (escapedTail) {
    tail = out.substr(tailStart);
    out.erase(tailStart);
  }
  for (const PropertyMap::value_type& entry : m_values) {
    if (written[entry.first] != 0) continue;
    PropertyMap::const_iterator raw = m_rawValues.find(entry.first);
    if (raw != m_rawValues.end()) {
      writeRaw(entry.first, raw->second, entry.second);
    } else {
      writeValue(entry.first, entry.second);
    }
  }
  // A copied last line that ends in an odd run of backslashes (once the
  // reader has dropped a carriage return before its line feed) stays last;
  // a key's line kept for the end then takes its value's written form.
  size_t tailEnd = tail.empty() ? 0 : tail.size() - 1;
  if (tailEnd > 0 && tail[tailEnd - 1] == '\r') --tailEnd;
  const bool tailStaysLast =
      !tail.empty() && !IsCommentStart(tail[0]) && EscapedBefore(tail, tailEnd);
  if (!lastKey.empty() && tailStaysLast) {
    writeValue(lastKey, m_values.find(lastKey)->second);
    lastKey.clear();
  }
  out += tail;
  if (!lastKey.empty()) out += lastLine + '\n';
  return out;
}

}  // namespace vexa
