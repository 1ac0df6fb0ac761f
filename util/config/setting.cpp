// The settings store and the key-set group operations (see setting.h).
#include "setting.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "const.h"
#include "error_util.h"
#include "file_util.h"
#include "log.h"
#include "mutex.h"
#include "path.h"
#include "properties.h"
#include "secure_open.h"
#include "setting_internal.h"
#include "strcls.h"

const char* SETTING_MACHINE_SITE = "site";
const char* SETTING_SUBNET_SITE = "subnetsite";
const char* SETTING_DOMAIN_NAME = "domain";
const char* SETTING_HOST_NAME = "host";
const char* SETTING_PREW2K_HOST_NAME = "prew2k.host";
const char* SETTING_PASSWORD_TIMESTAMP = "password.change.timestamp";
const char* SETTING_ZONE_GUID = "zone";
const char* SETTING_ZONE_REALNAME = "zonename";
const char* SETTING_DOMAIN_CONTROLLER = "domaincontroller";
const char* SETTING_SCHEMA = "schema";
const char* SETTING_NIS_DOMAIN = "sfudomain";
const char* SETTING_PREFERRED_ENCTYPE = "preferred.enctype";
const char* SETTING_DES_SALT = "des.salt";
const char* SETTING_GLOBAL_CATALOG = "globalcatalog";
const char* SETTING_FOREST_NAME = "forest";
const char* SETTING_HOSTSID = "hostsid";
const char* SETTING_CACHE_EXPIRED = "cache.expired";
const char* SETTING_LOCAL_ACCT_EXPIRED = "local.account.expired";
const char* SETTING_TRUSTS = "trusts";
const char* SETTING_CLOUD_CONNECTORS = "cloud.connectors";
const char* SETTING_ALTUPN = "altupn";

const char JOIN_IN_PROGRESS_TAG[] = "/var/tarvolinag//TVL_HOLLIN_IN_PROGRESS";

const char VEXA_CACHE_COOKIE[] = "vexaCacheCookie";
const char VEXA_LAST_PAGE[] = "LastPage";
const char VEXA_PAGE_INTERRUPTED[] = "PagingInterrupted";

namespace vexa {

const int SETTING_DEFAULT = ::SETTING_DEFAULT;

const char VEXA_DICTIONARY_VECTOR[] = "VEXA_DICTIONARY_VECTOR";
const char VEXA_DICTIONARY_CHECKSUM[] = "VEXA_DICTIONARY_CHECKSUM";
const char UNMAPPED_ATTR_PREFIX[] = "UNMAPPED_ATTR_PREFIX";
const Guid TVL_CACHE_VERSION(std::string("<GUID=ffff0000ffff0000ffffB7A0Cacbe440>"));
const Guid TVL_ENCRYPTED_CACHE_VERSION(
    std::string("<GUID=ffff0000ffff0000ffffB7AECacbe440>"));
const Guid TVL_STRING_DICTIONARY(std::string("<GUID=ffff0000ffff0000ffff0D1C7102A513>"));

namespace {

const char kDefaultDataDir[] = "/var/tarvolinag/";
const char kFilePrefix[] = "kset.";
// Marks the temporary file of a write; left-overs are swept by the first
// retry pass of a process.
const char gTempFileMarker[] = ".KSET.TEMP";
const unsigned kMaxSettingSize = 1024;
// The exempt names still have a ceiling, so that a planted or damaged file
// cannot make a reader allocate without bound.
const off_t kMaxExemptSettingSize = 16 * 1024 * 1024;
const char kAutoZoneGuid[] = "00112233445566778899aabbccddeeff";

// Process-wide state, built on first use and never destroyed, so that
// static initialisers and destructors elsewhere may use the store.
struct StoreState {
  Mutex mapLock;  // gMapLock: guards everything below
  std::map<std::string, Setting> settings;  // gSettingsMap
  std::vector<std::string> rewrite;          // gRewriteSettings
  std::string dataDir = kDefaultDataDir;     // gDataDir
  std::string precreateDir;                  // SetPrecreateDataDir, "" = default
  bool firstRewrite = true;
};

StoreState& State() {
  static StoreState* state = new StoreState;
  return *state;
}

const boost::shared_ptr<Logger>& SettingsLog() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("util.settings");
  return channel;
}

bool IsRoot() { return geteuid() == 0; }

bool IsDCName(const std::string& name) { return name.compare(0, 3, "dc.") == 0; }

// A setting name is one file name inside the store's directory: with a "/"
// it would reach another directory, and "." and ".." name directories.
bool IsValidName(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

void CheckName(const std::string& name) {
  if (!IsValidName(name)) {
    VEXA_THROW(BadDataException, -1, "Invalid setting name %s", name.c_str());
  }
}

const char kPrecreateFailure[] =
    "Failed to create temp directory to precreate computer and extension object\n";

[[noreturn]] void ThrowIO(const std::string& what, int err) {
  VEXA_THROW(IOException, err, "%s", SystemErrorText(what.c_str(), err).c_str());
}

// Closes a descriptor on every way out.
struct FdCloser {
  explicit FdCloser(int f) : fd(f) {}
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int fd;
};

struct DirCloser {
  explicit DirCloser(DIR* d) : dir(d) {}
  ~DirCloser() {
    if (dir) closedir(dir);
  }
  DirCloser(const DirCloser&) = delete;
  DirCloser& operator=(const DirCloser&) = delete;
  DIR* dir;
};

void CheckFileSize(const char* operation, const std::string& name, unsigned size) {
  if (name == "trusts" || name == "cloud.connectors" || name == "altupn" ||
      IsDCName(name)) {
    return;
  }
  if (size > kMaxSettingSize) {
    VEXA_THROW(IOException, -1, "%s kset.%s: size(%d) exceeds maximum (%d)", operation,
               name.c_str(), static_cast<int>(std::min<unsigned>(size, INT32_MAX)),
               static_cast<int>(kMaxSettingSize));
  }
}

void CleanTempSettingFiles(const std::string& dir) {
  Directory d(dir.c_str());
  DirCloser closer(d.dir);
  while (struct dirent* entry = readdir(d.dir)) {
    const std::string path = dir + entry->d_name;
    try {
      if (Path::is_directory(Path(path))) continue;
    } catch (const NotFoundException&) {
      continue;
    }
    if (contains(lower(path), lower(gTempFileMarker))) unlink(path.c_str());
  }
}

std::string DataDir() {
  StoreState& s = State();
  Lock guard(s.mapLock);
  return s.dataDir;
}

bool FilesDisabled() {
  return Props().getBool(PN::DISABLE_KSET_FILES, false);
}

}  // namespace

// ---- Files ------------------------------------------------------------------

namespace {

// The value of the setting file at path (name is the setting's, for the
// size rule); see readSettingFile. With ownOnly, a file that another user
// owns is not read: false, with value untouched. gMapLock is held.
bool ReadSettingAt(const std::string& name, const std::string& path, bool ownOnly,
                   std::string* value) {
  // The "user/" directory is writable by all: a link there must not make a
  // root reader take another file's content, nor a FIFO stall it.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowIO(VS("Cannot open file %s", path.c_str()), errno);
  FdCloser closer(fd);
  struct stat st;
  if (fstat(fd, &st) != 0) ThrowIO(VS("Cannot stat file to %s", path.c_str()), errno);
  if (!S_ISREG(st.st_mode)) ThrowIO(VS("Cannot read file %s", path.c_str()), EINVAL);
  if (ownOnly && st.st_uid != geteuid()) return false;
  CheckFileSize("Read", name,
                static_cast<unsigned>(std::min<off_t>(st.st_size, UINT32_MAX)));
  if (st.st_size > kMaxExemptSettingSize) {
    VEXA_THROW(IOException, -1, "%s kset.%s: size(%d) exceeds maximum (%d)", "Read",
               name.c_str(), static_cast<int>(std::min<off_t>(st.st_size, INT32_MAX)),
               static_cast<int>(kMaxExemptSettingSize));
  }
  const size_t size = static_cast<size_t>(st.st_size);
  std::string data(size, '\0');
  if (size > 0) {
    const ssize_t got = read(fd, &data[0], size);
    if (got < 0) ThrowIO(VS("Cannot read file %s", path.c_str()), errno);
    if (static_cast<size_t>(got) != size) {
      VEXA_THROW(IOException, -1, "Cannot read all data in file %s", path.c_str());
    }
  }
  for (unsigned char c : data) {
    if ((c < 0x20 && c != '\n') || c == 0x7f) {
      VEXA_THROW(BadDataException, -1, "Control character is disallowed in %s file.",
                 path.c_str());
    }
  }
  *value = trimWhiteSpace(data);
  return true;
}

}  // namespace

std::string readSettingFile(const std::string& name, const std::string& dir) {
  CheckName(name);
  StoreState& s = State();
  Lock guard(s.mapLock);
  std::string value;
  ReadSettingAt(name, (dir.empty() ? s.dataDir : dir) + kFilePrefix + name, false, &value);
  return value;
}

void writeSettingFile(const std::string& name, const std::string& value,
                      SettingAccess access, const std::string& dir) {
  CheckName(name);
  StoreState& s = State();
  Lock guard(s.mapLock);
  const std::string v = trimWhiteSpace(value);
  const std::string base = dir.empty() ? s.dataDir : dir;
  const std::string path = base + kFilePrefix + name;
  // Formed now: nothing that may throw follows the rename.
  const std::string userCopy = IsRoot() ? base + "user/" + kFilePrefix + name : std::string();
  createDataDir();
  if (v.empty()) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      ThrowIO(VS("Cannot delete file %s", path.c_str()), errno);
    }
  } else {
    CheckFileSize("Write", name, static_cast<unsigned>(std::min<size_t>(v.size(), UINT32_MAX)));
    // The remover and the closer exist before the file and its descriptor,
    // so no failed allocation comes between them and leaves either behind.
    AutoFileDelete remover(path + gTempFileMarker + ".XXXXXX");
    const int fd = mkostemp(&remover.path[0], O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      std::string pattern;
      pattern.swap(remover.path);  // nothing was made: nothing to remove
      ThrowIO(VS("Cannot open file %s", pattern.c_str()), err);
    }
    FdCloser closer(fd);
    const std::string& tmp = remover.path;
    const ssize_t put = write(fd, v.data(), v.size());
    if (put < 0) ThrowIO(VS("Cannot write file %s", tmp.c_str()), errno);
    if (static_cast<size_t>(put) != v.size()) {
      VEXA_THROW(IOException, -1, "Cannot write all data to file %s", tmp.c_str());
    }
    // The file gets its final mode and reaches the disk before it replaces
    // the old one, so that a reader sees either value whole, each with its
    // own mode. A public setting is writable by its writer alone, whoever
    // that is.
    const mode_t mode = access == SETTING_PUBLIC ? 0644 : 0600;
    if (fchmod(fd, mode) != 0) ThrowIO(VS("Cannot chmod file %s", path.c_str()), errno);
    if (fsync(fd) != 0) ThrowIO(VS("Cannot write file %s", tmp.c_str()), errno);
    if (rename(tmp.c_str(), path.c_str()) != 0) {
      ThrowIO(VS("Cannot rename file to %s", path.c_str()), errno);
    }
    remover.path.clear();
  }
  // A root write or delete also drops a copy left by an ordinary user.
  if (!userCopy.empty()) unlink(userCopy.c_str());
}

namespace {

// The precreate directory of an ordinary user lies in the shared temporary
// directory, where another user may have planted a link, a file or a
// directory of its own at that name first. It is made when missing and used
// only when it is a real directory of the caller's own that no one else may
// write to; the sticky temporary directory keeps it so afterwards.
void PreparePrecreateDir(const std::string& dir) {
  std::string path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();  // lstat the entry itself
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) ThrowIO(kPrecreateFailure, errno);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) ThrowIO(kPrecreateFailure, errno);
  if (S_ISLNK(st.st_mode)) ThrowIO(kPrecreateFailure, ELOOP);
  if (!S_ISDIR(st.st_mode)) ThrowIO(kPrecreateFailure, ENOTDIR);
  if (st.st_uid != geteuid() || (st.st_mode & 022) != 0) ThrowIO(kPrecreateFailure, EPERM);
}

}  // namespace

void createDataDir() {
  StoreState& s = State();
  Lock guard(s.mapLock);
  // Root's data directory is never the precreate one: only an ordinary user
  // needs to know where that lies.
  bool precreateDir = false;
  if (!IsRoot()) {
    std::string precreate = s.precreateDir;
    if (precreate.empty()) {
      char temp[256];
      if (GetTarvolinTempDirForCurrentUser(temp, sizeof temp) != 0) {
        ThrowIO(kPrecreateFailure, errno);
      }
      precreate = std::string(temp) + "/precreate/";
    }
    if (s.dataDir != precreate) return;
    PreparePrecreateDir(precreate);
    precreateDir = true;
  }
  // "user/" is open to every user in the shared data directory; in a
  // caller's own precreate directory it is the caller's alone.
  const mode_t userMode = precreateDir ? 0700 : 01777;
  const std::string user = s.dataDir + "user/";
  if (!Path::exists(Path(s.dataDir))) {
    Path::createDirectories(Path(s.dataDir), 0755);
    Path::createDirectories(Path(user), userMode);
  } else {
    chmod(user.c_str(), userMode);
  }
  if (!Path::exists(Path(user))) Path::createDirectories(Path(user), userMode);
}

void SetPrecreateDataDir(const std::string& dir) {
  StoreState& s = State();
  Lock guard(s.mapLock);
  s.precreateDir = dir;
}

void deleteDataDir() {
  StoreState& s = State();
  Lock guard(s.mapLock);
  Path::remove(Path(s.dataDir), true);
}

std::string getDataDir() { return DataDir(); }

void chgDataDir(const std::string& dir) {
  StoreState& s = State();
  Lock guard(s.mapLock);
  if (!s.settings.empty()) {
    VEXA_LOG(SettingsLog(), Logger::WARN,
             "Settings Map already been created, cannot change root of data directory.");
    VEXA_THROW(AlreadyException, -1, "change data dir");
  }
  VEXA_LOG(SettingsLog(), Logger::INFO, "Change Root of Data directory to %s.", dir.c_str());
  s.dataDir = dir;
}

void clearSettingsMap() {
  StoreState& s = State();
  Lock guard(s.mapLock);
  s.settings.clear();
}

bool SettingExists(const std::string& name) {
  if (!IsValidName(name)) return false;
  return Path::exists(Path(DataDir() + kFilePrefix + name));
}

time_t SettingModTime(const std::string& name) {
  if (!IsValidName(name)) return 0;
  struct stat st;
  if (stat((DataDir() + kFilePrefix + name).c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

// ---- Reading and saving -----------------------------------------------------

std::string loadSetting(const std::string& name, bool fileOnly, bool rootFirst) {
  CheckName(name);
  // The configuration is consulted before gMapLock is taken (lock order).
  if (!fileOnly) {
    const std::string v = Props().getProperty(kFilePrefix + name);
    if (!v.empty()) return v;
    if (FilesDisabled()) {
      VEXA_THROW(IOException, -1,
                 "No property found for %s and file I/O disabled in properties file",
                 name.c_str());
    }
  }
  StoreState& s = State();
  Lock guard(s.mapLock);
  auto it = s.settings.find(name);
  if (it != s.settings.end()) return it->second.value;
  std::string v;
  if (!IsDCName(name)) {
    v = readSettingFile(name, s.dataDir);
  } else {
    // Anyone may write to "user/": a value there counts only when its file
    // is the reader's own (root's own for root), else it is as if absent.
    const std::string user = s.dataDir + "user/" + kFilePrefix + name;
    if (!IsRoot() && !rootFirst) {
      bool own = false;
      try {
        own = ReadSettingAt(name, user, true, &v);
      } catch (const std::exception&) {
      }
      if (!own) v = readSettingFile(name, s.dataDir);
    } else {
      try {
        v = readSettingFile(name, s.dataDir);
      } catch (const std::exception&) {
        if (!ReadSettingAt(name, user, true, &v)) throw;  // the main directory's failure
      }
    }
  }
  s.settings[name] = Setting{v, ::SETTING_DEFAULT};
  return v;
}

std::string loadSettingFromFile(const std::string& name) {
  return loadSetting(name, true, false);
}

bool LoadSettingFromFileIfExists(const std::string& name, std::string& value) {
  CheckName(name);
  StoreState& s = State();
  Lock guard(s.mapLock);
  struct stat st;
  if (s.settings.count(name) == 0 && !IsDCName(name) &&
      lstat((s.dataDir + kFilePrefix + name).c_str(), &st) != 0 && errno == ENOENT) {
    return false;
  }
  value = loadSetting(name, true, false);
  return true;
}

std::string GetSetting(const std::string& name, const std::string& defaultValue,
                       bool rootFirst) {
  try {
    return loadSetting(name, false, rootFirst);
  } catch (const VEXAException&) {
    return defaultValue;
  }
}

// A log line that cannot throw: it is written where the store's state must
// not be left half-changed, so a line that cannot be made is dropped.
#define ZARP_SETTINGS_LOG_QUIETLY(level, ...)        \
  do {                                               \
    try {                                            \
      VEXA_LOG(SettingsLog(), (level), __VA_ARGS__); \
    } catch (...) {                                  \
    }                                                \
  } while (0)

void saveSetting(const std::string& name, const std::string& value, SettingAccess access,
                 bool retryLater, bool force) {
  CheckName(name);
  const bool disabled = FilesDisabled();
  if (disabled) Props().setProperty(kFilePrefix + name, value);
  StoreState& s = State();
  Lock guard(s.mapLock);
  if (!value.empty() && !force) {
    std::string current;
    try {
      current = loadSettingFromFile(name);
    } catch (const VEXAException&) {
      current.clear();
    }
    if (trimWhiteSpace(value) == trimWhiteSpace(current)) return;
  }
  // Everything that may fail for want of memory happens before the cache
  // changes or inside the try below that puts the cache back: the cache and
  // the file never disagree.
  const bool writes = !disabled && (IsRoot() || IsDCName(name));
  const std::string dir = writes ? s.dataDir + (IsRoot() ? "" : "user/") : std::string();
  const bool mayQueue = writes && retryLater && s.dataDir == kDefaultDataDir;
  const bool enqueue =
      mayQueue && std::find(s.rewrite.begin(), s.rewrite.end(), name) == s.rewrite.end();
  std::string queued;
  if (enqueue) {
    queued = name;
    s.rewrite.reserve(s.rewrite.size() + 1);
  }
  Setting next{value, access};
  auto slot = s.settings.find(name);
  const bool inserted = slot == s.settings.end();
  if (inserted) slot = s.settings.emplace(name, Setting{std::string(), ::SETTING_DEFAULT}).first;
  // From here nothing throws outside the try. next keeps the value to put
  // back when a write that is not queued fails: the cache must not claim a
  // value that no file holds, or the same save would later find it
  // unchanged and write nothing.
  std::swap(slot->second, next);
  ZARP_SETTINGS_LOG_QUIETLY(Logger::DEBUG, "Setting %s to %s\n", name.c_str(), value.c_str());
  if (!writes) return;
  auto restore = [&]() noexcept {
    if (inserted) {
      s.settings.erase(slot);
    } else {
      slot->second = std::move(next);
    }
  };
  try {
    writeSettingFile(name, value, access, dir);
  } catch (const IOException& e) {
    if (!mayQueue) {
      restore();
      throw;
    }
    if (enqueue) s.rewrite.push_back(std::move(queued));
    // The queue lives only as long as the process: a value that never gets
    // written leaves this line behind.
    ZARP_SETTINGS_LOG_QUIETLY(Logger::WARN, "Cannot write setting %s now, will retry: %s",
                              name.c_str(), e.what());
    return;
  } catch (...) {
    restore();
    throw;
  }
  // The value is in place; what follows only retries earlier writes and
  // sweeps left-over temporary files.
  try {
    rewriteSettingFiles();
  } catch (const std::exception& e) {
    ZARP_SETTINGS_LOG_QUIETLY(Logger::WARN, "Cannot clean up temporary setting files: %s",
                              e.what());
  } catch (...) {
  }
}

int rewriteSettingFiles() {
  StoreState& s = State();
  Lock guard(s.mapLock);
  const std::string dir = s.dataDir + (IsRoot() ? "" : "user/");
  if (s.firstRewrite) {
    s.firstRewrite = false;
    CleanTempSettingFiles(dir);
  }
  if (s.rewrite.empty()) return 0;
  size_t done = 0;
  for (; done < s.rewrite.size(); ++done) {
    auto it = s.settings.find(s.rewrite[done]);
    if (it == s.settings.end()) continue;
    try {
      writeSettingFile(it->first, it->second.value, it->second.access, dir);
    } catch (...) {
      break;
    }
  }
  s.rewrite.erase(s.rewrite.begin(), s.rewrite.begin() + done);
  CleanTempSettingFiles(dir);
  return static_cast<int>(s.rewrite.size());
}

// ---- Join state -------------------------------------------------------------

bool joined() {
  if (Path::exists(Path(JOIN_IN_PROGRESS_TAG))) return false;
  try {
    if (loadSetting("domain", false, false).empty()) return false;
    return !loadSetting("host", false, false).empty();
  } catch (const VEXAException&) {
    return false;
  }
}

void CheckEssentialKSets() {
  const std::string zonename = GetSetting("zonename", "", false);
  const std::string schema = GetSetting("schema", "", false);
  const std::string zone = GetSetting("zone", "", false);
  const std::string host = GetSetting("host", "", false);
  if (host.empty()) VEXA_THROW(IOException, 1, "Cannot find key sets of host.");
  if (schema.empty()) VEXA_THROW(IOException, 1, "Cannot find key sets of zone schema.");
  if (schema == "NULL_AUTO") {
    if (zone != kAutoZoneGuid) {
      VEXA_THROW(IOException, 1, "Incorrect key sets of zone guid for auto zone.");
    }
    return;
  }
  if (schema == "NULL") return;
  if (zonename.empty() || zone.empty()) {
    VEXA_THROW(IOException, 1, "Cannot find key sets of zone name or zone guid.");
  }
}

// ---- Key-set groups ---------------------------------------------------------

namespace {

// Whether path is a regular file itself, not a link, FIFO, directory or
// anything else that a user of a shared directory may plant.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the whole content and st_mode of path into data and mode. False,
// and nothing read, when path is not a regular file (a link, FIFO, device
// or directory is never opened, nor one swapped in meanwhile followed).
// Other failures throw vexa::SystemException "OS call failed", code -1.
bool ReadKSetFile(const std::string& path, std::string* data, int* mode) {
  struct stat before;
  if (lstat(path.c_str(), &before) != 0) VEXA_THROW_OS(errno, -1);
  if (!S_ISREG(before.st_mode)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO) return false;
    VEXA_THROW_OS(errno, -1);
  }
  FdCloser closer(fd);
  struct stat st;
  if (fstat(fd, &st) != 0) VEXA_THROW_OS(errno, -1);
  if (!S_ISREG(st.st_mode) || st.st_ino != before.st_ino || st.st_dev != before.st_dev) {
    return false;
  }
  std::string content;
  char buf[8192];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      VEXA_THROW_OS(errno, -1);
    }
    if (got == 0) break;
    content.append(buf, static_cast<size_t>(got));
  }
  data->swap(content);
  *mode = static_cast<int>(st.st_mode);
  return true;
}

// Replaces path by a file holding data with the permission bits of mode,
// through a temporary file in the same directory: a link at path is
// replaced, never written through, and a failed write leaves the old file.
void WriteKSetFile(const std::string& path, const std::string& data, int mode) {
  // The remover first, as for a setting file: see writeSettingFile.
  AutoFileDelete remover(path + gTempFileMarker + ".XXXXXX");
  const int fd = mkostemp(&remover.path[0], O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    remover.path.clear();
    VEXA_THROW_OS(err, -1);
  }
  FdCloser closer(fd);
  const std::string& tmp = remover.path;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t put = write(fd, data.data() + done, data.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      VEXA_THROW_OS(errno, -1);
    }
    done += static_cast<size_t>(put);
  }
  if (fchmod(fd, static_cast<mode_t>(mode) & 07777) != 0) VEXA_THROW_OS(errno, -1);
  if (fsync(fd) != 0) VEXA_THROW_OS(errno, -1);
  if (rename(tmp.c_str(), path.c_str()) != 0) VEXA_THROW_OS(errno, -1);
  remover.path.clear();
}

// Copies from to to when from is a regular file.
void CopyOne(const std::string& to, const std::string& from) {
  std::string data;
  int mode = 0;
  if (ReadKSetFile(from, &data, &mode)) WriteKSetFile(to, data, mode);
}

// Names of the entries of dir that pass the test, in the order the system
// gives them; the stream is closed on every way out.
std::vector<std::string> ScanDir(const std::string& dir, bool (*test)(const char*)) {
  Directory d(dir.c_str());
  DirCloser closer(d.dir);
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(d.dir)) {
    if (test(entry->d_name)) names.push_back(entry->d_name);
  }
  return names;
}

// A snapshot that failed part-way leaves this record (under a name no
// directory entry can have, and with no data) beside the files it did
// record, so that a roll-back knows it may not delete what is missing.
const char kPartialSnapshot[] = "";

}  // namespace

KSets::KSets(const std::string& defaultDir) : m_defaultDir(defaultDir) {}

bool KSets::isKSetFile(const char* fileName) {
  return fileName != nullptr && startsWith(std::string(fileName), "kset.", false, false);
}

bool KSets::isKSetDCFile(const char* fileName) {
  return fileName != nullptr && startsWith(std::string(fileName), "kset.dc.", false, false);
}

void KSets::copy(const std::string& to, const std::string& from) {
  for (const std::string& name : ScanDir(from, &KSets::isKSetFile)) {
    CopyOne(to + "/" + name, from + "/" + name);
  }
}

void KSets::copyDCs(const std::string& to, const std::string& from) {
  for (const std::string& name : ScanDir(from, &KSets::isKSetDCFile)) {
    CopyOne(to + "/" + name, from + "/" + name);
  }
}

void KSets::copy(const std::string& to, const std::string& from, const std::string& name) {
  CheckName(name);
  const std::string source = from + "/" + kFilePrefix + name;
  if (access(source.c_str(), F_OK) != 0) return;
  CopyOne(to + "/" + kFilePrefix + name, source);
}

void KSets::snapShot(const std::string& dir) {
  const std::string d = dir.empty() ? m_defaultDir : dir;
  try {
    for (const std::string& name : ScanDir(d, &KSets::isKSetFile)) {
      boost::shared_ptr<KSetData> record(new KSetData);
      if (ReadKSetFile(d + "/" + name, &record->data, &record->mode)) m_snapshot[name] = record;
    }
  } catch (...) {
    m_snapshot[kPartialSnapshot].reset();
    throw;
  }
}

void KSets::rollBack(const std::string& dir) {
  const std::string d = dir.empty() ? m_defaultDir : dir;
  // After a partial snapshot a file missing from the map may be one the
  // snapshot failed to read: nothing is deleted then.
  if (m_snapshot.find(kPartialSnapshot) == m_snapshot.end()) {
    for (const std::string& name : ScanDir(d, &KSets::isKSetFile)) {
      const std::string path = d + "/" + name;
      if (m_snapshot.find(name) == m_snapshot.end() && IsRegularFile(path)) {
        unlink(path.c_str());
      }
    }
  }
  for (const auto& entry : m_snapshot) {
    if (!entry.second) continue;  // the partial-snapshot mark
    WriteKSetFile(d + "/" + entry.first, entry.second->data, entry.second->mode);
  }
  m_snapshot.clear();
}

void KSets::clean(const std::string& dir) {
  const std::string d = dir.empty() ? m_defaultDir : dir;
  Directory dirStream(d.c_str());
  DirCloser closer(dirStream.dir);
  clearSettingsMap();
  while (struct dirent* entry = readdir(dirStream.dir)) {
    if (isKSetFile(entry->d_name)) unlink((d + "/" + entry->d_name).c_str());
  }
}

}  // namespace vexa
