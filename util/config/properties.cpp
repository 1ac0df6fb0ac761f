// The configuration object: the process-wide object, loading and the typed
// getters; the file syntax is in properties_syntax.cpp. See properties.h.
#include "properties.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <unordered_map>

#include "error_util.h"
#include "log.h"
#include "properties_internal.h"
#include "secure_fstream.h"
#include "setting.h"
#include "setting_internal.h"
#include "strcls.h"

namespace vexa {

namespace properties_internal {

const char kLogChannel[] = "util.properties";

const boost::shared_ptr<Logger>& PropLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger(kLogChannel);
  return channel;
}

}  // namespace properties_internal

using namespace properties_internal;

namespace {

// Process-wide state of the unit, built on first use and never destroyed:
// Props() may run in static initialisers and destructors of other
// libraries. The path and the pool have leaf locks of their own, so reload()
// and the getters (under an object's mutex) may use them without taking
// gPropMtx out of order.
struct UnitState {
  std::mutex pathMutex;
  std::string path = Properties::DEFAULT_CONFIG_FILE;
  std::atomic<Properties::SettingReader> settingReader{nullptr};
  // The process-wide object's first load has not completed; under gPropMtx.
  bool firstLoadPending = false;
  // The texts the getters hand out by reference, per object and key: the
  // last kKeptTexts distinct ones of each, most recent first, so that a
  // reload or change does not pull a text from under a caller at once, and
  // memory stays bounded by the keys held, however often they change. A
  // list's nodes never move.
  struct KeyTexts {
    std::list<std::string> values;
    std::list<std::string> raw;
  };
  typedef std::map<std::string, KeyTexts, StringCaseLessThan> ObjectTexts;
  std::mutex poolMutex;
  std::unordered_map<const Properties*, ObjectTexts> pool;
};

// Distinct texts kept per key and form; properties.h promises it.
const size_t kKeptTexts = 8;

UnitState& State() {
  static UnitState* state = new UnitState;
  return *state;
}

// The kept copy of text, a value (or with raw an intermediate value) of
// owner's key.
const std::string& Pinned(const Properties* owner, const std::string& key,
                          const std::string& text, bool raw = false) {
  UnitState& state = State();
  std::lock_guard<std::mutex> guard(state.poolMutex);
  UnitState::KeyTexts& kept = state.pool[owner][key];
  std::list<std::string>& texts = raw ? kept.raw : kept.values;
  for (std::list<std::string>::iterator it = texts.begin(); it != texts.end(); ++it) {
    if (*it != text) continue;
    texts.splice(texts.begin(), texts, it);
    return texts.front();
  }
  texts.push_front(text);
  if (texts.size() > kKeptTexts) texts.pop_back();
  return texts.front();
}

}  // namespace

namespace properties_internal {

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

}  // namespace properties_internal

namespace {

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

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

// A stream over a descriptor of our own, opened close-on-exec so that a
// program started meanwhile does not inherit it. ok() is false (and
// error() tells errno) when the descriptor or its stream cannot be had.
class DescriptorStream {
 public:
  DescriptorStream(int fd, std::ios::openmode mode) : m_error(fd < 0 ? errno : 0) {
    if (fd < 0) return;
    m_file.reset(fdopen(fd, mode == std::ios::in ? "r" : "w"));
    if (!m_file) {
      m_error = errno;
      close(fd);
      return;
    }
    m_buffer.reset(new __gnu_cxx::stdio_filebuf<char>(m_file.get(), mode,
                                                     base_ifstream::kBufferSize));
  }
  bool ok() const { return m_buffer != nullptr; }
  int error() const { return m_error; }
  std::streambuf* buffer() { return m_buffer.get(); }

 private:
  int m_error;
  std::unique_ptr<FILE, FileCloser> m_file;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char> > m_buffer;
};

// errno of this thread's last open of a configuration file, 0 after one
// that succeeded: tells Props() whether a failed load may yet succeed.
thread_local int tConfigOpenError = 0;

int OpenConfigFile(const char* path) {
  const int fd = path ? open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY) : -1;
  tConfigOpenError = fd < 0 ? (path ? errno : ENOENT) : 0;
  return fd;
}

// Records why the file's stream could not be had, when the descriptor could:
// a stream the C library had no memory for fails as a failed open does.
void NoteStreamError(const DescriptorStream& file) {
  if (!file.ok() && tConfigOpenError == 0) tConfigOpenError = file.error();
}

// Whether a load that did not complete (and threw nothing) failed for want
// of a descriptor or memory, which a later try may have; a missing or
// unreadable file stays so.
bool LoadMayYetSucceed() {
  return tConfigOpenError == EMFILE || tConfigOpenError == ENFILE ||
         tConfigOpenError == ENOMEM;
}

// Loads a configuration file's stream. A failed allocation while reading
// passes to the caller, as every other one does, rather than ending the
// read as if the file ended there; a read error leaves the object not
// loaded.
void LoadConfigStream(Properties& props, std::istream& stream, bool expand) {
  stream.exceptions(std::ios::badbit);
  try {
    props.load(stream, expand);
  } catch (const std::ios_base::failure&) {
  }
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
  UnitState& state = State();
  Properties* props = Properties::gVexaProperties;
  if (props) {
    if (reload || state.firstLoadPending) {
      const bool loaded = props->reload();
      if (state.firstLoadPending) state.firstLoadPending = !loaded && LoadMayYetSucceed();
    }
    return *props;
  }
  props = new Properties(debugDump);
  Properties::gVexaProperties = props;
  // Until it completes (an exception, no free descriptor), the next Props()
  // tries the first load again.
  state.firstLoadPending = true;
  props->load(Properties::ConfigFile().c_str(), true);
  state.firstLoadPending = !props->loaded() && LoadMayYetSucceed();
  return *props;
}

Properties::Properties(bool dumpAtDebug)
    : m_loaded(false), m_modified(false), m_expand(true), m_dumpAtDebug(dumpAtDebug) {}

Properties::~Properties() {
  UnitState& state = State();
  std::lock_guard<std::mutex> guard(state.poolMutex);
  state.pool.erase(this);
}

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
  const std::string path = ConfigFile();
  DescriptorStream file(OpenConfigFile(path.c_str()), std::ios::in);
  NoteStreamError(file);
  // The file is read into empty maps; the old ones come back unless the
  // read completes.
  PropertyMap values, rawValues, listDefaults;
  std::map<std::string, ValueList> listCache;
  std::map<std::string, std::string> variables;
  values.swap(m_values);
  rawValues.swap(m_rawValues);
  listDefaults.swap(m_listDefaults);
  listCache.swap(m_listCache);
  variables.swap(m_variables);
  const bool wasLoaded = m_loaded, wasModified = m_modified, wasExpand = m_expand;
  auto restore = [&] {
    m_values.swap(values);
    m_rawValues.swap(rawValues);
    m_listDefaults.swap(listDefaults);
    m_listCache.swap(listCache);
    m_variables.swap(variables);
    m_loaded = wasLoaded;
    m_modified = wasModified;
    m_expand = wasExpand;
    ++m_listGeneration;
  };
  clearLocked();
  try {
    if (file.ok()) {
      std::istream stream(file.buffer());
      LoadConfigStream(*this, stream, true);
    }
  } catch (...) {
    restore();
    throw;
  }
  if (m_loaded) return true;
  if (!LoadMayYetSucceed()) {
    // A missing or unreadable file: the object is left empty, as on a host
    // whose file was removed on purpose.
    clearLocked();
    VEXA_LOG(PropLogger(), Logger::ERROR, "Unable to load property file: %s", path.c_str());
    return false;
  }
  // No descriptor or no memory for the file: the values read before stay.
  restore();
  VEXA_LOG(PropLogger(), Logger::ERROR,
           "Unable to load property file: %s; the values read before are kept", path.c_str());
  return false;
}

void Properties::load(const char* path, bool expand) {
  Lock guard(m_mutex);
  DescriptorStream file(OpenConfigFile(path), std::ios::in);
  NoteStreamError(file);
  if (file.ok()) {
    std::istream stream(file.buffer());
    LoadConfigStream(*this, stream, expand);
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
  return found == m_values.end() ? m_empty : Pinned(this, found->first, found->second);
}

const std::string& Properties::getProperty(const std::string& key,
                                           const std::string& defaultValue) {
  Lock guard(m_mutex);
  PropertyMap::const_iterator found = m_values.find(key);
  return found == m_values.end() ? defaultValue : Pinned(this, found->first, found->second);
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
  return found == m_rawValues.end() ? m_empty
                                     : Pinned(this, found->first, found->second, true);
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
  // Descriptor 2 as the caller left it: reopened by name it would be
  // truncated, and opened for writing even where the caller gave it for
  // reading only.
  DescriptorStream err(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3), std::ios::out);
  if (!err.ok()) return;
  std::ostream stream(err.buffer());
  store(stream, "Properties dump");
  stream.flush();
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

}  // namespace vexa
