// The configuration file parser and the configuration object; see
// properties.h.
#include "properties.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <vector>

#include <boost/unordered_set.hpp>

#include "error_util.h"
#include "file_util.h"
#include "log.h"
#include "murmurhash.h"
#include "secure_fstream.h"
#include "secure_open.h"
#include "setting.h"
#include "setting_internal.h"
#include "strcls.h"

namespace vexa {

namespace {

const char kLogChannel[] = "util.properties";

const boost::shared_ptr<Logger>& PropLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger(kLogChannel);
  return channel;
}

inline bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool IsKeySeparator(char c) { return IsWhite(c) || c == ':' || c == '='; }
inline bool IsListSeparator(char c) { return IsWhite(c) || c == ','; }
inline bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsNameChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }
inline bool IsCommentStart(char c) { return c == '#' || c == '!'; }

// Whether text[0, end) ends in an odd number of backslashes.
bool EscapedBefore(const std::string& text, size_t end) {
  size_t run = 0;
  for (size_t i = end; i > 0 && text[i - 1] == '\\'; --i) ++run;
  return (run & 1) != 0;
}

// Bytes that variable references may insert into one value. A reference
// may insert the intermediate value of an earlier key, so without a bound a
// few dozen lines that each name the line before twice would double the
// value at every line.
const size_t kMaxInsertedPerValue = 64 * 1024;

// Scans a text from its start and tracks the quote state: an unescaped
// double quote toggles the double flag unless a single quotation is open,
// and the other way round. A character is escaped when an odd run of
// backslashes stands right before it.
class QuoteScanner {
 public:
  bool inDouble() const { return m_double; }
  bool inSingle() const { return m_single; }
  bool inQuotes() const { return m_double || m_single; }
  // Whether the next character fed is escaped.
  bool escaped() const { return (m_backslashes & 1) != 0; }
  void feed(char c) {
    if (!escaped()) {
      if (c == '"' && !m_single) m_double = !m_double;
      if (c == '\'' && !m_double) m_single = !m_single;
    }
    m_backslashes = c == '\\' ? m_backslashes + 1 : 0;
  }

 private:
  bool m_double = false;
  bool m_single = false;
  size_t m_backslashes = 0;
};

char ControlFor(char letter) {
  switch (letter) {
    case 't': return '\t';
    case 'n': return '\n';
    case 'r': return '\r';
    case 'v': return '\v';
    case 'f': return '\f';
    default: return 0;
  }
}

// The reader's escape for a control character, or null for other bytes.
const char* ControlEscape(char c) {
  switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

// Decodes the backslash escape at value[i] (a backslash) into out and
// returns the index after it.
size_t DecodeEscape(const std::string& value, size_t i, std::string& out) {
  size_t remaining = value.size() - i;
  if (remaining < 2) {  // a backslash at the end stays
    out += value[i];
    return i + 1;
  }
  char next = value[i + 1];
  if (char control = ControlFor(next)) {
    out += control;
    return i + 2;
  }
  if (next == 'x') {
    if (remaining < 4) {  // an incomplete \x stays as written
      out += value[i];
      return i + 1;
    }
    // Two characters read as strtol reads base 16: non-digits end the
    // number, no digit gives 0, all four characters are consumed.
    char digits[3] = {value[i + 2], value[i + 3], '\0'};
    out += static_cast<char>(strtol(digits, nullptr, 16));
    return i + 4;
  }
  out += next;
  return i + 2;
}

// Decodes every escape of a text that lies wholly inside double quotes.
std::string DecodeAll(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\\') {
      i = DecodeEscape(text, i, out);
    } else {
      out += text[i++];
    }
  }
  return out;
}

void AppendHexEscape(std::string& out, char c) {
  char hex[8];
  snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
  out += hex;
}

// Whether the stream has nothing more to read (also when it failed).
bool AtEnd(std::istream& stream) {
  return stream.peek() == std::char_traits<char>::eof();
}

// One physical line without its line feed. A carriage return before the
// line feed is dropped too, so that files with CR LF line ends read like
// any other (and a continuation backslash is not hidden by the CR).
void ReadPhysicalLine(std::istream& stream, std::string& line) {
  line.clear();
  std::getline(stream, line);
  if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
}

// Process-wide state of the unit, built on first use and never destroyed:
// Props() may run in static initialisers and destructors of other
// libraries. The path and the pool have leaf locks of their own, so reload()
// and the getters (under an object's mutex) may use them without taking
// gPropMtx out of order.
struct UnitState {
  std::mutex pathMutex;
  std::string path = Properties::DEFAULT_CONFIG_FILE;
  std::atomic<Properties::SettingReader> settingReader{nullptr};
  // The texts the getters hand out by reference: each distinct text once,
  // never freed, so that no reload or change can pull one from under a
  // caller. The set's nodes never move.
  std::mutex poolMutex;
  boost::unordered_set<std::string, murhash> pool;
};

UnitState& State() {
  static UnitState* state = new UnitState;
  return *state;
}

// The pool's copy of text.
const std::string& Pinned(const std::string& text) {
  UnitState& state = State();
  std::lock_guard<std::mutex> guard(state.poolMutex);
  return *state.pool.insert(text).first;
}

// The settings store answers the stored-setting variables, called directly
// so that no reader has to be installed at load time; an installed reader
// takes its place (tests, embedding programs). False when the store has no
// file for the setting; other failures throw an exception of the
// VEXAException family. A missing file costs no exception, unless the
// exceptions' channel logs the one it would have built.
bool ReadStoredSetting(const std::string& name, std::string& value) {
  Properties::SettingReader reader = State().settingReader.load();
  if (reader != nullptr) {
    value = reader(name);
    return true;
  }
  boost::shared_ptr<Logger> exceptions = Logger::GetThreadPrivateLogger("util.except");
  if (exceptions && exceptions->isEnabled(Logger::DEBUG)) {
    value = loadSettingFromFile(name);
    return true;
  }
  return LoadSettingFromFileIfExists(name, value);
}

// sscanf "%d%c" without undefined behaviour on overflow: returns the number
// of items read; *overflow tells that the number did not fit in an int.
int ScanNumberAndUnit(const std::string& text, long long* number, char* unit,
                      bool* overflow) {
  size_t i = 0;
  *overflow = false;
  while (i < text.size() && IsSpaceChar(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  size_t digits = i;
  long long magnitude = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (i == digits) return 0;
  long long value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX || value < INT32_MIN) *overflow = true;
  *number = value;
  if (i >= text.size()) return 1;
  *unit = text[i];
  return 2;
}

int ClampToInt(long long v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

// The items of a list in written form, joined by separator. Each item is
// escapeValue's written form, and is also enclosed in double quotes when
// it would not read back as itself: an empty item (it would vanish between
// separators), an item holding a TAB, line feed, VT, FF or CR (written as
// "\t" and the like, these are control characters again when the line is
// read, and separate items), and a first item that begins with "file:" (the
// list would read back as a file reference).
std::string WrittenList(const std::list<std::string>& items, bool escapeDollars,
                        bool keepMarks, char separator) {
  std::string out;
  bool first = true;
  for (const std::string& item : items) {
    std::string written = item;
    Properties::escapeValue(written, escapeDollars, keepMarks);
    const bool enclosed = !written.empty() && written[0] == '"';
    const bool controls =
        std::any_of(item.begin(), item.end(), [](char c) { return IsWhite(c) && c != ' '; });
    if (!enclosed &&
        (item.empty() || controls || (first && Properties::isFileReference(written)))) {
      written = '"' + written + '"';
    }
    if (!first) out += separator;
    out += written;
    first = false;
  }
  return out;
}

}  // namespace

// Letters fold to lower case in ASCII only, as strcasecmp does in the "C"
// locale, whatever locale the program has set; no call per character.
bool StringCaseLessThan::operator()(const std::string& a, const std::string& b) const {
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b.data());
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  // Keys share long prefixes ("pam.", "nss.nobody."): equal words first.
  for (uint64_t wa, wb; i + sizeof wa <= n; i += sizeof wa) {
    memcpy(&wa, pa + i, sizeof wa);
    memcpy(&wb, pb + i, sizeof wb);
    if (wa != wb) break;
  }
  for (; i < n; ++i) {
    unsigned ca = pa[i], cb = pb[i];
    if (ca == cb) continue;
    if (ca - 'A' < 26u) ca += 'a' - 'A';
    if (cb - 'A' < 26u) cb += 'a' - 'A';
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

// ---- Process-wide object ------------------------------------------------

const char Properties::DEFAULT_CONFIG_FILE[] = "/etc/tarvolinag/tarvolinag.conf";
// Constant-initialised, and never deleted.
Properties* Properties::gVexaProperties = nullptr;

namespace detail {

// A union does not destroy its member: the mutex outlives every static
// destructor, of this library and of others.
union NeverDestroyedMutex {
  NeverDestroyedMutex() : mutex() {}
  ~NeverDestroyedMutex() {}
  Mutex mutex;
};
static_assert(sizeof(NeverDestroyedMutex) == sizeof(Mutex) &&
                  alignof(NeverDestroyedMutex) == alignof(Mutex),
              "the storage must be laid out as the mutex itself");

}  // namespace detail

// Properties::gPropMtx itself: this storage carries the static member's
// symbol, so programs and the library reach the one mutex, which the
// library's first initialiser builds and nothing destroys.
__attribute__((visibility("default"), init_priority(101)))
detail::NeverDestroyedMutex gPropMtxStorage __asm__("_ZN4vexa10Properties8gPropMtxE");

void Properties::SetConfigFile(const std::string& path) {
  UnitState& state = State();
  std::lock_guard<std::mutex> guard(state.pathMutex);
  state.path = path;
}

std::string Properties::ConfigFile() {
  UnitState& state = State();
  std::lock_guard<std::mutex> guard(state.pathMutex);
  return state.path;
}

void Properties::SetSettingReader(SettingReader reader) {
  State().settingReader.store(reader);
}

Properties& Props(bool debugDump, bool reload) {
  Lock guard(Properties::gPropMtx);
  if (Properties::gVexaProperties) {
    if (reload) Properties::gVexaProperties->reload();
    return *Properties::gVexaProperties;
  }
  Properties::gVexaProperties = new Properties(debugDump);
  Properties::gVexaProperties->load(Properties::ConfigFile().c_str(), true);
  return *Properties::gVexaProperties;
}

Properties::Properties(bool dumpAtDebug)
    : m_loaded(false), m_modified(false), m_expand(true), m_dumpAtDebug(dumpAtDebug) {}

Properties::~Properties() {}

// ---- Loading --------------------------------------------------------------

void Properties::clearLocked() {
  m_rawValues.clear();
  m_listDefaults.clear();
  m_listCache.clear();
  ++m_listGeneration;
  m_variables.clear();
  m_values.clear();
  m_loaded = false;
}

bool Properties::reload() {
  Lock guard(m_mutex);
  clearLocked();
  load(ConfigFile().c_str(), true);
  return m_loaded;
}

void Properties::load(const char* path, bool expand) {
  Lock guard(m_mutex);
  std::ifstream stream;
  if (path != nullptr) stream.open(path, std::ios::in | std::ios::binary);
  if (stream.is_open()) {
    load(stream, expand);
  } else {
    m_loaded = false;
  }
  if (!m_loaded) {
    VEXA_LOG(PropLogger(), Logger::ERROR, "Unable to load property file: %s",
             path ? path : "(null)");
  }
}

void Properties::load(std::ifstream& stream, bool expand) {
  load(static_cast<std::istream&>(stream), expand);
}

void Properties::load(std::istream& stream, bool expand) {
  Lock guard(m_mutex);
  m_loaded = false;
  m_modified = false;
  m_expand = expand;
  m_rawValues.clear();
  m_listDefaults.clear();
  m_listCache.clear();
  ++m_listGeneration;
  if (stream.fail() || stream.bad()) {
    VEXA_LOG(PropLogger(), Logger::ERROR, "No property stream available");
    return;
  }

  loadVariable("host", "JOINNAME");
  loadVariable("prew2k.host", "PREW2KNAME");
  loadVariable("site", "SITE");
  loadVariable("domain", "DOMAIN");
  loadVariable("zonename", "ZONE");

  std::string line, buffer, key, value;
  line.reserve(1024);
  buffer.reserve(1024);
  while (!AtEnd(stream)) {
    getLine(stream, line, buffer, true);
    if (!getPropertyFromLine(line, key, value)) continue;
    expandEnvVariables(value);
    m_rawValues[key] = value;
    removeEscapes(value);
    unescapeValue(value, expand);
    m_values[key] = value;
  }
  // A read error (a directory, an I/O error) is no end of file.
  if (stream.bad()) return;
  m_loaded = true;
  m_modified = false;

  Logger::ReconfigureLevels(*this);

  boost::shared_ptr<Logger> channel = PropLogger();
  if (channel && channel->isEnabled(Logger::DEBUG)) {
    Print print(nullptr, true, m_dumpAtDebug);
    for (const PropertyMap::value_type& entry : m_values) print(entry);
  }
}

// ---- Getters --------------------------------------------------------------

const std::string& Properties::getProperty(const std::string& key) {
  Lock guard(m_mutex);
  PropertyMap::const_iterator found = m_values.find(key);
  return found == m_values.end() ? m_empty : Pinned(found->second);
}

const std::string& Properties::getProperty(const std::string& key,
                                           const std::string& defaultValue) {
  Lock guard(m_mutex);
  PropertyMap::const_iterator found = m_values.find(key);
  return found == m_values.end() ? defaultValue : Pinned(found->second);
}

std::string Properties::valueOf(const std::string& key) {
  Lock guard(m_mutex);
  PropertyMap::const_iterator found = m_values.find(key);
  return found == m_values.end() ? std::string() : found->second;
}

int Properties::getInt(const std::string& key, int defaultValue) {
  const std::string value = valueOf(key);
  if (value.empty()) return defaultValue;
  // strtol as on a host whose long has 32 bits: out-of-range text gives
  // the 32-bit limits.
  return ClampToInt(strtoll(value.c_str(), nullptr, 10));
}

bool Properties::getBool(const std::string& key, bool defaultValue) {
  const std::string value = lower(valueOf(key));
  if (value == "true" || value == "yes" || value == "1") return true;
  if (value == "false" || value == "no" || value == "0") return false;
  return defaultValue;
}

int Properties::timeFactor(char unit) {
  switch (unit) {
    case 's': return 1;
    case 'm': return 60;
    case 'h': return 3600;
    case 'd': return 86400;
    case 'w': return 604800;
    case 'M': return 2628000;
    case 'y': return 31536000;
    default:
      VEXA_LOG(PropLogger(), Logger::WARN,
               "Bad unit specification in property file: %c", unit);
      return 0;
  }
}

int Properties::getTime(const std::string& key, char unit, unsigned int defaultValue) {
  // Products are formed in 64 bits; the default counts as the signed 32-bit
  // value that a caller's -1 stands for.
  const long long f = timeFactor(unit);
  const int fallback = ClampToInt(f * static_cast<int>(defaultValue));
  const std::string value = valueOf(key);
  long long result = fallback;
  long long n = static_cast<int>(defaultValue);
  char c = unit;
  bool overflow = false;
  const int items = value.empty() ? 0 : ScanNumberAndUnit(value, &n, &c, &overflow);
  bool counted = false;  // result is a product of the value's number
  if (value.empty()) {
    // the default as it is
  } else if (items >= 1 && overflow) {
    VEXA_LOG(PropLogger(), Logger::WARN,
             "Time value in property file for %s is out of range.  "
             "Using default.",
             key.c_str());
  } else if (items == 2 && n >= 0) {
    long long g = timeFactor(c);
    if (g != 0) {
      result = g * n;
      counted = true;
    }
  } else if (n == -1) {  // also a text without a number, with a default of -1
    return -1;
  } else if (n < 0) {
    VEXA_LOG(PropLogger(), Logger::WARN,
             "Negative time specification in property file for %s is ignored.  "
             "Using default.",
             key.c_str());
  } else if (items == 1) {
    result = n * f;
    counted = true;
  }
  if (counted && (result > INT32_MAX || result < INT32_MIN)) {
    VEXA_LOG(PropLogger(), Logger::WARN,
             "Time value in property file for %s is out of range.  "
             "Using default.",
             key.c_str());
    result = fallback;
  } else if (counted && result == 2147440447) {
    result = fallback;
  }
  VEXA_LOG(PropLogger(), Logger::TRACE, "%s: %ld seconds", key.c_str(),
           static_cast<long>(result));
  return static_cast<int>(result);
}

const std::string& Properties::getPropertyInterValue(const std::string& key) {
  Lock guard(m_mutex);
  PropertyMap::const_iterator found = m_rawValues.find(key);
  return found == m_rawValues.end() ? m_empty : Pinned(found->second);
}

bool Properties::keyExists(const std::string& key) {
  Lock guard(m_mutex);
  for (const PropertyMap::value_type& entry : m_values) {
    if (entry.first == key) return true;
  }
  return false;
}

Properties::PropertyMap::const_iterator Properties::findPrefix(const std::string& prefix) {
  Lock guard(m_mutex);
  for (PropertyMap::const_iterator it = m_values.begin(); it != m_values.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) == 0) return it;
  }
  return m_values.end();
}

bool Properties::filter(const std::string& prefix, PropertyMap::const_iterator& first,
                        PropertyMap::const_iterator& last) {
  StringCaseLessThan less;
  auto beginsWith = [&](const std::string& key) {
    return key.size() >= prefix.size() &&
           !less(key.substr(0, prefix.size()), prefix) &&
           !less(prefix, key.substr(0, prefix.size()));
  };
  first = m_values.lower_bound(prefix);
  if (first == m_values.end() || !beginsWith(first->first)) {
    first = last = m_values.end();
    return false;
  }
  last = first;
  while (last != m_values.end() && beginsWith(last->first)) ++last;
  return true;
}

Properties::PropertyMap* Properties::getMap(const std::string& prefix) {
  Lock guard(m_mutex);
  PropertyMap::const_iterator first, last;
  if (!filter(prefix, first, last)) return nullptr;
  return new PropertyMap(first, last);
}

std::string Properties::makeKey(const std::string& program, const std::string& name,
                                const std::string& suffix) {
  std::string key = program.empty() ? std::string("dirgent") : program;
  key += '.';
  key += name;
  if (!suffix.empty()) {
    key += '.';
    key += suffix;
  }
  return key;
}

void Properties::store(std::ofstream& stream, const std::string& header) {
  store(static_cast<std::ostream&>(stream), header);
}

void Properties::store(std::ostream& stream, const std::string& header) {
  if (!header.empty()) stream << "#" << header << "\n";
  Lock guard(m_mutex);
  Print print(&stream, false, false);
  for (const PropertyMap::value_type& entry : m_values) print(entry);
}

void Properties::dump() {
  std::ofstream stream("/dev/stderr");
  store(stream, "Properties dump");
}

bool Properties::loaded() {
  Lock guard(m_mutex);
  return m_loaded;
}

bool Properties::modified() {
  Lock guard(m_mutex);
  return m_modified;
}

bool Properties::expandMode() {
  Lock guard(m_mutex);
  return m_expand;
}

void Properties::setProperty(const std::string& key, const std::string& value) {
  Lock guard(m_mutex);
  m_values[key] = value;
  m_rawValues.erase(key);
  m_listDefaults.erase(key);
  m_listCache.erase(key);
  ++m_listGeneration;
  m_modified = true;
}

void Print::operator()(const Properties::PropertyMap::value_type& entry) const {
  if (toLog) {
    VEXA_LOG(PropLogger(), atDebug ? Logger::DEBUG : Logger::TRACE,
             "property: %s=%s", entry.first.c_str(), entry.second.c_str());
  } else if (stream) {
    *stream << entry.first << "=" << entry.second << "\n";
  }
}

// ---- File syntax ------------------------------------------------------------

bool Properties::isEscaped(const std::string& text) {
  return EscapedBefore(text, text.size());
}

bool Properties::isQuoted(const std::string& text) {
  QuoteScanner scan;
  for (char c : text) scan.feed(c);
  return scan.inQuotes();
}

std::istream& Properties::getLine(std::istream& stream, std::string& line,
                                  std::string& buffer, bool stopAtComments) {
  if (AtEnd(stream)) return stream;
  buffer.clear();
  ReadPhysicalLine(stream, line);
  if (line.empty()) return stream;
  const bool comment = IsCommentStart(line[0]);
  if (comment && stopAtComments) return stream;
  while (isEscaped(line)) {
    if (AtEnd(stream)) return stream;  // the last line keeps its backslash
    ReadPhysicalLine(stream, buffer);
    if (comment && !buffer.empty() && IsCommentStart(buffer[0])) {
      size_t marks = 0;
      while (marks < buffer.size() && IsCommentStart(buffer[marks])) ++marks;
      buffer.erase(0, marks);
    }
    line.erase(line.size() - 1);
    line += ' ';
    line += buffer;
  }
  return stream;
}

std::ifstream& Properties::getLine(std::ifstream& stream, std::string& line,
                                   std::string& buffer, bool stopAtComments) {
  getLine(static_cast<std::istream&>(stream), line, buffer, stopAtComments);
  return stream;
}

std::ifstream& Properties::getLine(std::ifstream& stream, std::string& line) {
  getLine(static_cast<std::istream&>(stream), line);
  return stream;
}

std::istream& Properties::getLine(std::istream& stream, std::string& line) {
  std::string buffer;
  buffer.reserve(1024);
  return getLine(stream, line, buffer, true);
}

bool Properties::getPropertyFromLine(const std::string& line, std::string& key,
                                     std::string& value) {
  key.clear();
  value.clear();
  if (line.empty() || IsCommentStart(line[0])) return false;
  size_t start = 0;
  while (start < line.size() && IsWhite(line[start])) ++start;
  if (start == line.size()) return false;

  // The first character always belongs to the key; an escaped separator
  // does not end it.
  size_t sep = std::string::npos;
  size_t backslashes = line[start] == '\\' ? 1 : 0;
  for (size_t i = start + 1; i < line.size(); ++i) {
    if (IsKeySeparator(line[i]) && (backslashes & 1) == 0) {
      sep = i;
      break;
    }
    backslashes = line[i] == '\\' ? backslashes + 1 : 0;
  }

  key.assign(line, start, sep == std::string::npos ? std::string::npos : sep - start);
  removeEscapes(key);
  unescapeValue(key);
  if (key.empty()) return false;
  if (sep == std::string::npos) return true;

  size_t begin = sep + 1;
  if ((IsWhite(line[sep]) || line[sep] == ':') && begin < line.size() &&
      line[begin] == '=') {
    ++begin;
  }
  value.assign(line, begin, std::string::npos);
  removeWhitespaces(value);
  replaceSpecials(value);
  return true;
}

void Properties::removeWhitespaces(std::string& value) {
  // In place: the text written never runs ahead of the text read.
  QuoteScanner scan;
  bool seenOther = false;
  bool afterFoldedBlank = false;
  size_t out = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (IsWhite(c) && !scan.inQuotes()) {
      if (seenOther && !afterFoldedBlank) {
        value[out++] = ' ';
        afterFoldedBlank = true;
      }
    } else {
      value[out++] = c;
      seenOther = true;
      afterFoldedBlank = false;
    }
    scan.feed(c);
  }
  if (out > 0 && IsWhite(value[out - 1]) && !EscapedBefore(value, out - 1)) --out;
  value.resize(out);
}

void Properties::replaceSpecials(std::string& value) {
  if (value.find('\\') == std::string::npos) return;
  std::string out;
  out.reserve(value.size());
  size_t backslashes = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && (backslashes & 1) == 0 && i + 1 < value.size()) {
      if (char control = ControlFor(value[i + 1])) {
        out += control;
        ++i;
        backslashes = 0;
        continue;
      }
    }
    out += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  value.swap(out);
}

void Properties::removeEscapes(std::string& value) {
  if (value.find('\\') == std::string::npos) return;
  // The quote state is that of the text as written, before decoding: it is
  // tracked on the input as the scan passes each character.
  std::string out;
  out.reserve(value.size());
  QuoteScanner scan;
  for (size_t i = 0; i < value.size();) {
    if (value[i] == '\\' && !scan.inQuotes()) {
      const size_t next = DecodeEscape(value, i, out);
      for (; i < next; ++i) scan.feed(value[i]);
    } else {
      scan.feed(value[i]);
      out += value[i++];
    }
  }
  value.swap(out);
}

void Properties::unescapeValue(std::string& value, bool expand) {
  removeQuotes(value, expand);
}

void Properties::removeQuotes(std::string& value, bool) {
  if (value.size() < 2) return;
  const char quote = value[0];
  if (quote != '"' && quote != '\'') return;
  // The first unescaped occurrence of the opening quote after it must be
  // the last character: only then does one quotation enclose the value.
  size_t backslashes = 0;
  size_t close = std::string::npos;
  for (size_t i = 1; i < value.size(); ++i) {
    if (value[i] == quote && (backslashes & 1) == 0) {
      close = i;
      break;
    }
    backslashes = value[i] == '\\' ? backslashes + 1 : 0;
  }
  if (close != value.size() - 1) return;
  std::string inner = value.substr(1, value.size() - 2);
  value = quote == '"' ? DecodeAll(inner) : inner;
}

void Properties::escapeValue(std::string& value, bool escapeDollars, bool keepMarks) {
  const bool hasBlank = value.find(' ') != std::string::npos;
  // A value that begins with a quote is enclosed too: left bare, its
  // escaped quotes would come back as an enclosing quotation and be removed
  // on reading.
  const bool enclose =
      hasBlank || (!value.empty() && (value[0] == '"' || value[0] == '\''));
  std::string out;
  out.reserve(value.size() + 8);
  size_t closeMark = std::string::npos;  // a marked name's closing '$'
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (i == closeMark) {
      closeMark = std::string::npos;
      if (i + 1 < value.size() && IsNameChar(value[i + 1])) {
        AppendHexEscape(out, value[++i]);
      }
      continue;
    }
    if (const char* escape = ControlEscape(c)) {
      out += escape;
      continue;
    }
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case ',':
        out += hasBlank ? "," : "\\,";
        break;
      case '$':
        if (escapeDollars) {
          out += "\\$";
        } else if (keepMarks) {
          out += '$';
        } else if (i + 1 == value.size()) {
          out += "\\$";
        } else if (value[i + 1] == '$') {
          out += "\\$";
          ++i;
        } else {
          size_t later = value.find('$', i + 1);
          if (later != std::string::npos) closeMark = later;
          out += '$';
        }
        break;
      default:
        out += c;
    }
  }
  if (enclose) {
    value = "\"" + out + "\"";
  } else {
    value.swap(out);
  }
}

bool Properties::putPropertyToLine(std::string& line, const std::string& key,
                                   const std::string& value, bool escapeDollars) {
  std::string k = key, v = value;
  escapeValue(k, escapeDollars, false);
  escapeValue(v, escapeDollars, false);
  line = k + ": " + v;
  return true;
}

bool Properties::putPropertyToLine(std::string& line, const std::string& key,
                                   const std::list<std::string>& values,
                                   bool escapeDollars) {
  std::string k = key;
  escapeValue(k, escapeDollars, false);
  line = k + ": " + WrittenList(values, escapeDollars, false, ' ');
  return true;
}

bool Properties::isFileReference(const std::string& value) {
  std::string decoded = value;
  removeEscapes(decoded);
  return decoded.compare(0, 5, "file:") == 0;
}

std::string Properties::getFileNameFromFileReference(const std::string& value) {
  std::string decoded = value;
  removeEscapes(decoded);
  if (decoded.compare(0, 5, "file:") != 0) return std::string();
  return decoded.substr(5);
}

void Properties::parseValueList(const std::string& text, std::list<std::string>& items) {
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsListSeparator(text[pos])) ++pos;
    if (pos == text.size()) break;
    // The item ends at the first separator after its first character that
    // is neither escaped nor inside a quotation opened in the item.
    QuoteScanner scan;
    scan.feed(text[pos]);
    size_t end = pos + 1;
    for (; end < text.size(); ++end) {
      if (IsListSeparator(text[end]) && !scan.escaped() && !scan.inQuotes()) break;
      scan.feed(text[end]);
    }
    std::string item = text.substr(pos, end - pos);
    removeEscapes(item);
    unescapeValue(item);
    items.push_back(item);
    pos = end;
  }
}

// ---- Variables ----------------------------------------------------------------

void Properties::expandEnvVariables(std::string& value) {
  if (value.find('$') == std::string::npos) return;
  Lock guard(m_mutex);
  std::string out;
  out.reserve(value.size());
  // Quote and escape state follow the written text only: inserted text is
  // not scanned again.
  QuoteScanner scan;
  size_t room = kMaxInsertedPerValue;
  bool warned = false;
  size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (c != '$') {
      out += c;
      scan.feed(c);
      ++i;
      continue;
    }
    if (scan.inSingle()) {
      out += m_expand ? "$" : "$$";
      scan.feed(c);
      ++i;
      continue;
    }
    if (scan.escaped()) {
      if (!m_expand) out += "$\\";
      out += '$';
      scan.feed(c);
      ++i;
      continue;
    }
    size_t nameEnd = i + 1;
    if (nameEnd < value.size() && IsAsciiDigit(value[nameEnd])) {
      ++nameEnd;
    } else if (nameEnd < value.size() &&
               (IsAsciiLetter(value[nameEnd]) || value[nameEnd] == '_')) {
      while (nameEnd < value.size() && IsNameChar(value[nameEnd])) ++nameEnd;
    }
    const std::string name = value.substr(i + 1, nameEnd - i - 1);
    for (size_t k = i; k < nameEnd; ++k) scan.feed(value[k]);
    i = nameEnd;
    if (!m_expand) {
      out += '$';
      out += name;
      out += '$';
      continue;
    }
    std::string text = m_variables[name];
    if (text.empty()) {
      const char* env = secure_getenv(name.c_str());
      if (env != nullptr) {
        text = env;
      } else {
        PropertyMap::const_iterator raw = m_rawValues.find(name);
        if (raw != m_rawValues.end()) text = raw->second;
      }
    }
    if (text.empty()) continue;
    unescapeValue(text);
    if (text.size() > room) {
      if (!warned) {
        VEXA_LOG(PropLogger(), Logger::WARN,
                 "Variable expansion in property file exceeds %zu bytes; $%s is dropped.",
                 kMaxInsertedPerValue, name.c_str());
        warned = true;
      }
      continue;
    }
    room -= text.size();
    out += text;
  }
  value.swap(out);
}

void Properties::unexpandEnvVariables(std::string& value) {
  Lock guard(m_mutex);
  if (m_expand) return;
  std::string out;
  out.reserve(value.size());
  QuoteScanner scan;
  size_t i = 0;
  auto advance = [&](size_t count) {
    for (size_t k = 0; k < count && i < value.size(); ++k) scan.feed(value[i++]);
  };
  while (i < value.size()) {
    const char c = value[i];
    if (c != '$') {
      out += c;
      advance(1);
      continue;
    }
    const bool pair = i + 1 < value.size() && value[i + 1] == '$';
    if (scan.inSingle()) {
      out += '$';
      advance(pair ? 2 : 1);
      continue;
    }
    if (scan.escaped()) {
      // "\$\$" is the marked form of a written "\$".
      out += '$';
      advance(i + 2 < value.size() && value[i + 1] == '\\' && value[i + 2] == '$' ? 3 : 1);
      continue;
    }
    if (pair) {
      out += '$';
      advance(2);
      continue;
    }
    size_t later = value.find('$', i + 1);
    if (later == std::string::npos) {
      out += '$';
      advance(1);
      continue;
    }
    // A name of one digit never runs into what follows, so what follows
    // stays as it is (an escape would not be decoded where the value ends
    // inside an unclosed quotation).
    const bool digitName = later == i + 2 && IsAsciiDigit(value[i + 1]);
    out.append(value, i, later - i);
    advance(later - i + 1);
    if (!digitName && i < value.size() && IsNameChar(value[i])) {
      AppendHexEscape(out, value[i]);
      advance(1);
    }
  }
  value.swap(out);
}

std::string Properties::valueListToString(const std::list<std::string>& values,
                                          bool escape, bool escapeDollars,
                                          char separator) {
  if (escape) return WrittenList(values, escapeDollars, true, separator);
  std::string out;
  bool first = true;
  for (const std::string& item : values) {
    if (!first) out += separator;
    first = false;
    out += item;
  }
  return out;
}

std::string Properties::zoneNameFromDN(const std::string& dn) {
  size_t at = dn.find("CN=");
  if (at == std::string::npos) at = dn.find("OU=");
  if (at == std::string::npos) return dn;
  at += 3;
  size_t comma = dn.find(',', at);
  return dn.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
}

void Properties::loadVariable(const std::string& setting, const std::string& variable) {
  Lock guard(m_mutex);
  std::string text = "<unknown>";
  try {
    std::string stored;
    if (ReadStoredSetting(setting, stored)) {
      text = setting == "zonename" ? zoneNameFromDN(stored) : stored;
    }
  } catch (const VEXAException&) {
    text = "<unknown>";
  }
  m_variables[variable] = text;
}


// ---- Secure file streams ------------------------------------------------------

namespace {

const char kSecureStreamSource[] = "util/include/secure_fstream";

}  // namespace

FileSecurityException::FileSecurityException(const std::string& source, int status)
    : VEXAException((source + Reason(status)).c_str(), "FileSecurityException", status),
      m_source(source),
      m_status(status) {}

FileSecurityException::~FileSecurityException() = default;

const char* FileSecurityException::Reason(int status) {
  switch (status) {
    case SECOPEN_NOT_FOUND: return " does not exist.";
    case SECOPEN_BAD_OWNER: return " is not root owned.";
    case SECOPEN_WORLD_WRITABLE: return " is world writable.";
    case SECOPEN_PERMISSION_DENIED: return " cannot be accessed (insufficient permission).";
    case SECOPEN_SYMLINK: return " is a symlink.";
    case SECOPEN_HARD_LINKS: return " has more than one hardlink.";
    case SECOPEN_EXISTS: return " already exists.";
    case SECOPEN_NOT_REGULAR: return " is not a regular file.";
    case SECOPEN_TRY_AGAIN: return " access is blocked.";
    default: return " has other security issues.";
  }
}

base_ifstream::base_ifstream() : std::istream(nullptr), m_buffer(nullptr), m_file(nullptr) {}

base_ifstream::base_ifstream(FILE* file, size_t bufferSize)
    : std::istream(nullptr), m_buffer(nullptr), m_file(nullptr) {
  attach(file, bufferSize);
}

void base_ifstream::attach(FILE* file, size_t bufferSize) {
  m_file = file;
  if (file == nullptr) {
    setstate(std::ios::badbit);
    return;
  }
  // The buffer reads through the FILE but leaves closing it to us.
  m_buffer = new __gnu_cxx::stdio_filebuf<char>(file, std::ios::in, bufferSize);
  rdbuf(m_buffer);
}

base_ifstream::~base_ifstream() {
  rdbuf(nullptr);
  delete m_buffer;
  if (m_file != nullptr) fclose(m_file);
}

secure_ifstream::secure_ifstream(const std::string& path) {
  int status = SECOPEN_OTHER;
  FILE* file = SecureFOpenForReading(path.c_str(), &status);
  if (file == nullptr) throw FileSecurityException(kSecureStreamSource, status);
  attach(file, kBufferSize);
}

secure_ifstream::~secure_ifstream() {}

// ---- Value lists ----------------------------------------------------------------

namespace {

// The line for a referenced file that the secure open refused.
void LogRefusedFile(int status, const std::string& file, const std::string& key) {
  boost::shared_ptr<Logger> log = PropLogger();
  const char* f = file.c_str();
  const char* k = key.c_str();
  switch (status) {
    case SECOPEN_NOT_FOUND:
      VEXA_LOG(log, Logger::DEBUG, "Config file [%s] does not exist.", f);
      break;
    case SECOPEN_BAD_OWNER:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is not owned by root. Skip reading config file for "
               "property %s. Please change its owner to root to enhance security.",
               f, k);
      break;
    case SECOPEN_WORLD_WRITABLE:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is world writable. Skip reading config file for "
               "property %s. Please ensure the file is not world writable to enhance "
               "security.",
               f, k);
      break;
    case SECOPEN_PERMISSION_DENIED:
      VEXA_LOG(log, Logger::WARN,
               "No permission to access config file [%s]. Skip reading config file "
               "for property %s. Please ensure the file is accessible.",
               f, k);
      break;
    case SECOPEN_SYMLINK:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is symlink. Skip reading config file for property "
               "%s. Please ensure the file is not symlink",
               f, k);
      break;
    case SECOPEN_HARD_LINKS:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] has more than one hardlinks. Skip reading config "
               "file for property %s. Please ensure the file has only one hardlink",
               f, k);
      break;
    case SECOPEN_NOT_REGULAR:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is not a regular file. Skip reading config file for "
               "property %s. Please ensure the file is a regular file.",
               f, k);
      break;
    default:
      VEXA_LOG(log, Logger::DEBUG,
               "Cannot open config file [%s] due to unknown error. Skip reading "
               "config file for property %s (status=%d).",
               f, k, status);
  }
}

typedef boost::shared_ptr<std::list<std::string> > MutableList;

// The list that one candidate text gives, or null when it gives none (an
// empty text, or a file that cannot be used).
MutableList ListFromCandidate(const std::string& text, bool isDefault,
                              const std::string& key) {
  if (text.empty()) return MutableList();
  if (!Properties::isFileReference(text)) {
    MutableList items(new std::list<std::string>);
    Properties::parseValueList(text, *items);
    return items;
  }
  const std::string file = Properties::getFileNameFromFileReference(text);
  try {
    secure_ifstream stream(file);
    if (!stream.fail() && !stream.bad()) {
      MutableList items = Properties::getValueList(stream);
      // A read error part-way would give a truncated list.
      if (!stream.bad()) return items;
    }
  } catch (const FileSecurityException& e) {
    LogRefusedFile(e.status(), file, key);
    return MutableList();
  }
  VEXA_LOG(PropLogger(), isDefault ? Logger::DEBUG : Logger::WARN,
           "Unable to open property values file: %s", file.c_str());
  return MutableList();
}

void LogList(const std::string& key, const std::list<std::string>& items) {
  boost::shared_ptr<Logger> log = PropLogger();
  if (!log || !log->isEnabled(Logger::TRACE)) return;
  std::string text = key + ": ";
  for (const std::string& item : items) text += "(" + item + "), ";
  VEXA_LOG(log, Logger::DEBUG, "Property list %s", text.c_str());
}

}  // namespace

Properties::ValueList Properties::getValueList(const std::string& key,
                                               const std::string& defaultValue) {
  bool skipOwnValue = false;
  std::string own;
  unsigned long generation;
  {
    Lock guard(m_mutex);
    std::map<std::string, ValueList>::iterator cached = m_listCache.find(key);
    if (cached != m_listCache.end()) {
      PropertyMap::iterator from = m_listDefaults.find(key);
      if (from == m_listDefaults.end() || from->second == defaultValue) return cached->second;
      // Built from another default: the key's own value gave nothing then.
      m_listDefaults.erase(from);
      m_listCache.erase(cached);
      skipOwnValue = true;
    }
    PropertyMap::const_iterator raw = m_rawValues.find(key);
    if (raw != m_rawValues.end()) own = raw->second;
    generation = m_listGeneration;
  }

  // Files are read without the lock.
  MutableList items;
  bool fromDefault = false;
  if (!skipOwnValue) items = ListFromCandidate(own, false, key);
  if (!items) {
    items = ListFromCandidate(defaultValue, true, key);
    fromDefault = true;
  }
  if (items) {
    LogList(key, *items);
  } else {
    items.reset(new std::list<std::string>);
  }

  ValueList list = items;
  Lock guard(m_mutex);
  // The key changed while its value was parsed: the list is that of the
  // value as it was, and the cache is left to the next call.
  if (generation != m_listGeneration) return list;
  if (fromDefault) {
    m_listDefaults[key] = defaultValue;
  } else {
    m_listDefaults.erase(key);
  }
  m_listCache[key] = list;
  return list;
}

boost::shared_ptr<std::list<std::string> > Properties::getValueList(std::istream& stream) {
  MutableList items(new std::list<std::string>);
  std::string line;
  while (std::getline(stream, line)) {
    size_t first = 0, last = line.size();
    while (first < last && IsWhite(line[first])) ++first;
    while (last > first && IsWhite(line[last - 1])) --last;
    if (first == last || IsCommentStart(line[first])) continue;
    std::string item = line.substr(first, last - first);
    unescapeValue(item);
    items->push_back(item);
  }
  return items;
}

void Properties::setValueList(const std::string& key, const std::list<std::string>& values,
                              bool escapeDollars) {
  Lock guard(m_mutex);
  m_values[key] = valueListToString(values, false, escapeDollars, ' ');
  // The intermediate value in the form the reader gives it: with the
  // control escapes decoded (they stand inside quotes), so that a rewrite
  // writes it back as it is.
  std::string raw = valueListToString(values, true, escapeDollars, ' ');
  replaceSpecials(raw);
  m_rawValues[key] = raw;
  m_listDefaults.erase(key);
  m_listCache.erase(key);
  ++m_listGeneration;
  m_modified = true;
}

// Both changes hold the object's lock from the read to the store, so that
// two changes of one key cannot overwrite each other.
bool Properties::addValueList(const std::string& key, const std::list<std::string>& items,
                              bool escapeDollars) {
  Lock guard(m_mutex);
  ValueList current = getValueList(key, "");
  std::vector<std::string> merged(current->begin(), current->end());
  merged.insert(merged.end(), items.begin(), items.end());
  std::sort(merged.begin(), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  const std::list<std::string> result(merged.begin(), merged.end());
  if (valueListToString(result, false, escapeDollars, ' ') == getProperty(key)) return false;
  setValueList(key, result, escapeDollars);
  return true;
}

bool Properties::delValueList(const std::string& key, const std::list<std::string>& items,
                              bool escapeDollars) {
  Lock guard(m_mutex);
  ValueList current = getValueList(key, "");
  std::list<std::string> rest(current->begin(), current->end());
  bool removed = false;
  for (const std::string& item : items) {
    std::list<std::string>::iterator found = std::find(rest.begin(), rest.end(), item);
    if (found == rest.end()) continue;
    rest.erase(found);
    removed = true;
  }
  if (removed) setValueList(key, rest, escapeDollars);
  return removed;
}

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
bool ReadWholeFile(const std::string& path, std::string& content) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  content.clear();
  char chunk[8192];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      content.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int err = errno;
      close(fd);
      errno = err;
      return false;
    }
  }
  close(fd);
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
  Lock guard(m_mutex);
  const std::string newPath = path + ".new";
  const std::string lockPath = path + ".lock";
  boost::shared_ptr<Logger> log = PropLogger();

  VEXA_LOG(log, Logger::DEBUG, "Create lock file %s", lockPath.c_str());
  const int lockFd = createLockFile(lockPath);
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
  const int newFd =
      open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (newFd < 0) {
    VEXA_LOG(log, Logger::ERROR, "Unable to open temporary config file %s", newPath.c_str());
    releaseLockFile(lockPath, lockFd);
    return -1;
  }

  const std::string text = rewrittenText(content);
  const unsigned long written = m_listGeneration;

  // Nothing but a complete, synced file may replace the old one.
  bool complete = WriteAll(newFd, text) && fsync(newFd) == 0;
  int err = errno;
  if (complete && fchmod(newFd, 0644) != 0) {
    char text[256];
    VEXA_LOG(log, Logger::DEBUG, "Unable to change file permission for config file %s: %s",
             path.c_str(), strerror_r(errno, text, sizeof text));
  }
  if (close(newFd) != 0 && complete) {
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

  VEXA_LOG(log, Logger::DEBUG, "Remove lock file %s", lockPath.c_str());
  if (releaseLockFile(lockPath, lockFd) != 0) {
    VEXA_LOG(log, Logger::DEBUG, "Unable to remove lock file %s", lockPath.c_str());
  }
  // A change made meanwhile is not in the file: the object stays modified.
  guard.doLock();
  if (m_listGeneration == written) m_modified = false;
  return 0;
}

// The new text of a configuration file whose old text is content. Runs
// under the object's lock.
std::string Properties::rewrittenText(const std::string& content) {
  std::istringstream in(content, std::ios::in | std::ios::binary);
  std::string out;
  out.reserve(content.size() + 256);

  // Active lines written per key, by exact spelling.
  std::map<std::string, int> written;
  for (const PropertyMap::value_type& entry : m_values) written[entry.first] = 0;

  // Copies the physical lines of content[start, end), each with one LF, and
  // with "# " before each when commenting out.
  auto copyLines = [&](size_t start, size_t end, bool commentOut) {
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
