// The settings store: the machine's small persistent facts about its
// directory membership (host name, domain, zone, site, domain-controller
// data), one file "kset." + name per setting in the data directory, by
// default "/var/tarvolinag/". Values are read once per process and kept in
// a process-wide cache; writes go through a temporary file and a rename, so
// that a reader never sees half a value. A configuration key "kset." + name
// overrides a stored setting, and "kset.files.disabled" keeps settings in
// the configuration object only.
//
// Processes whose effective user is not root keep the "dc." settings in the
// world-writable "user/" subdirectory of the data directory; their other
// settings are read from the main directory and changed in their own cache
// only. A file in "user/" counts only for the user who owns it (for root
// only root's own). Such a process creates a data directory only when it is its own
// precreate directory (its temporary directory + "/precreate/"), and uses
// that only when it is a real directory of its own that no one else may
// write to.
//
// A setting name is one file name: a name containing "/", and the names "."
// and "..", are refused by every function (vexa::BadDataException, rc -1;
// SettingExists says false and SettingModTime 0).
//
// The data directory can be moved with chgDataDir() while the cache is
// empty (before the first read or save, or after clearSettingsMap()); this
// is how tests and embedding programs point the store elsewhere. There is
// no environment override: the library runs inside setuid programs.
//
// Thread-safe: the cache, the retry queue and the data directory are
// guarded by one recursive mutex (gMapLock), taken after the configuration
// object's locks and never held while the configuration is called.
//
// KSets works on the setting files of one directory as a group (copies,
// in-memory snapshot and roll-back, clean-up). A KSets object takes no lock
// and belongs to one thread at a time.
#ifndef ZARP_UTIL_SETTING_H_
#define ZARP_UTIL_SETTING_H_

#include <time.h>

#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "base/guid.h"

#pragma GCC visibility push(default)

// Specialised only by the layout tests, which read the offsets of a class's
// fields.
template <typename T>
struct ZarpLayoutProbe;

// Access class of a setting file, which decides its mode: SETTING_DEFAULT
// 0600, SETTING_PUBLIC 0644 (whoever writes it). Any other value counts as
// SETTING_DEFAULT.
enum SettingAccess { SETTING_DEFAULT = 0, SETTING_PUBLIC = 1 };

// Names of the settings other parts of the product pass to the store.
extern const char* SETTING_MACHINE_SITE;        // "site"
extern const char* SETTING_SUBNET_SITE;         // "subnetsite"
extern const char* SETTING_DOMAIN_NAME;         // "domain"
extern const char* SETTING_HOST_NAME;           // "host"
extern const char* SETTING_PREW2K_HOST_NAME;    // "prew2k.host"
extern const char* SETTING_PASSWORD_TIMESTAMP;  // "password.change.timestamp"
extern const char* SETTING_ZONE_GUID;           // "zone"
extern const char* SETTING_ZONE_REALNAME;       // "zonename"
extern const char* SETTING_DOMAIN_CONTROLLER;   // "domaincontroller"
extern const char* SETTING_SCHEMA;              // "schema"
extern const char* SETTING_NIS_DOMAIN;          // "sfudomain"
extern const char* SETTING_PREFERRED_ENCTYPE;   // "preferred.enctype"
extern const char* SETTING_DES_SALT;            // "des.salt"
extern const char* SETTING_GLOBAL_CATALOG;      // "globalcatalog"
extern const char* SETTING_FOREST_NAME;         // "forest"
extern const char* SETTING_HOSTSID;             // "hostsid"
extern const char* SETTING_CACHE_EXPIRED;       // "cache.expired"
extern const char* SETTING_LOCAL_ACCT_EXPIRED;  // "local.account.expired"
extern const char* SETTING_TRUSTS;              // "trusts"
extern const char* SETTING_CLOUD_CONNECTORS;    // "cloud.connectors"
extern const char* SETTING_ALTUPN;              // "altupn"

// Its existence means that a join of the machine is under way. A fixed
// path, not relative to the data directory (the double slash is stored so).
extern const char JOIN_IN_PROGRESS_TAG[];  // "/var/tarvolinag//TVL_HOLLIN_IN_PROGRESS"

// Texts and GUIDs for the programs that use the store; the store itself
// reads none of them.
extern const char VEXA_CACHE_COOKIE[];      // "vexaCacheCookie"
extern const char VEXA_LAST_PAGE[];         // "LastPage"
extern const char VEXA_PAGE_INTERRUPTED[];  // "PagingInterrupted"

namespace vexa {

// The value of the enumerator SETTING_DEFAULT as an exported object. Inside
// namespace vexa this name hides the enumerator: name it ::SETTING_DEFAULT
// where a SettingAccess is wanted.
extern const int SETTING_DEFAULT;

extern const char VEXA_DICTIONARY_VECTOR[];    // "VEXA_DICTIONARY_VECTOR"
extern const char VEXA_DICTIONARY_CHECKSUM[];  // "VEXA_DICTIONARY_CHECKSUM"
extern const char UNMAPPED_ATTR_PREFIX[];      // "UNMAPPED_ATTR_PREFIX"
extern const Guid TVL_CACHE_VERSION;
extern const Guid TVL_ENCRYPTED_CACHE_VERSION;
extern const Guid TVL_STRING_DICTIONARY;

// One cached setting.
struct Setting {
  std::string value;
  SettingAccess access;
};

// The setting's value: the configuration key "kset." + name unless fileOnly
// (not cached), else the cache, else the file (then cached). A "dc." name
// is looked for in the main directory and in "user/" (a non-root caller
// without rootFirst tries "user/" first), where only a file of the caller's
// own counts: another's is as if absent. IOException or BadDataException
// when it cannot be had; failures are not cached.
std::string loadSetting(const std::string& name, bool fileOnly, bool rootFirst);
// loadSetting(name, true, false).
std::string loadSettingFromFile(const std::string& name);
// loadSetting(name, false, rootFirst); any VEXAException gives defaultValue.
std::string GetSetting(const std::string& name, const std::string& defaultValue,
                       bool rootFirst);

// Caches value and writes its file (an empty value deletes it). A value
// equal after trimming to the stored one does nothing unless force. With
// files disabled the value goes into the in-memory configuration instead.
// A failed write in the default data directory with retryLater is queued
// for rewriteSettingFiles() and logged at WARN (the new value stays cached);
// any other failed write, or a failed allocation, passes its exception on
// and leaves the cache as it was. After a good write the queued writes are
// retried; a failure of the temporary-file sweep then is logged, not
// thrown.
void saveSetting(const std::string& name, const std::string& value,
                 SettingAccess access, bool retryLater, bool force);

// Reads and checks dir + "kset." + name (dir empty: the data directory). The
// file must be a regular file, not a symbolic link, at most 1024 bytes
// (larger for "trusts", "cloud.connectors", "altupn" and "dc." names), with
// no control character other than LF. Returns the value trimmed.
std::string readSettingFile(const std::string& name, const std::string& dir);
// Writes the trimmed value to dir + "kset." + name (dir empty: the data
// directory) through a temporary file that gets its final mode before it is
// renamed into place; an empty value removes the file. Root also removes
// the copy under "user/".
void writeSettingFile(const std::string& name, const std::string& value,
                      SettingAccess access, const std::string& dir);
// Retries the queued writes; the number of names still queued. The first
// call of the process also removes left-over temporary files.
int rewriteSettingFiles();
void clearSettingsMap();

// Main directory only, never "user/".
bool SettingExists(const std::string& name);
// Modification time of the setting file in seconds, 0 when it cannot be
// examined.
time_t SettingModTime(const std::string& name);

std::string getDataDir();
// dir must end with "/". AlreadyException "change data dir" once anything
// is cached.
void chgDataDir(const std::string& dir);
// Creates the data directory (0755) and its "user/" subdirectory (01777).
// A non-root caller creates only its own precreate directory (its
// temporary directory + "/precreate/", with a "user/" of 0700) when that is
// the data directory;
// when something else already stands at that name (a link, a file, a
// directory of another user or one that others may write to) it throws
// IOException "Failed to create temp directory to precreate computer and
// extension object\n: <error text>".
void createDataDir();
// Removes the data directory with everything in it; the cache stays.
void deleteDataDir();

// False while a join is in progress; else whether "domain" and "host" are
// both set.
bool joined();
// IOException (rc 1) when host or schema is missing, or the zone settings
// do not fit the schema.
void CheckEssentialKSets();

// Recorded content and mode (st_mode, type bits included) of one file.
struct KSetData {
  std::string data;
  int mode;
};

// Setting files of a directory as a group. Directory arguments need no
// trailing "/"; an empty one means the default directory given at
// construction (snapShot, rollBack and clean). Only regular files count:
// links, FIFOs, directories and the like under a setting file's name are
// neither read, copied, recorded nor removed. Every write goes through a
// temporary file in the target directory, so a link at the target is
// replaced, never written through.
class KSets {
 public:
  explicit KSets(const std::string& defaultDir = std::string());
  KSets(const KSets&) = delete;
  KSets& operator=(const KSets&) = delete;

  // "kset." / "kset.dc." at the start, letter case ignored.
  static bool isKSetFile(const char* fileName);
  static bool isKSetDCFile(const char* fileName);

  // Every setting file (every DC setting file) of from into to, each with
  // its source's mode.
  void copy(const std::string& to, const std::string& from);
  void copyDCs(const std::string& to, const std::string& from);
  // from + "/kset." + name into to, when the source exists.
  void copy(const std::string& to, const std::string& from, const std::string& name);

  // Records every setting file of dir, adding to an earlier snapshot. One
  // that fails part-way keeps what it recorded and marks the snapshot
  // partial (in the map itself, under a name no file can have).
  void snapShot(const std::string& dir);
  // Removes the setting files of dir that the snapshot does not hold (none
  // after a partial snapshot), rewrites those it holds, then forgets the
  // snapshot. A failed write leaves the snapshot whole, so the roll-back may
  // be repeated.
  void rollBack(const std::string& dir);
  // Empties the settings cache and removes every setting file of dir.
  void clean(const std::string& dir);

  const std::string& defaultDir() const { return m_defaultDir; }
  void setDefaultDir(const std::string& dir) { m_defaultDir = dir; }

 private:
  friend struct ::ZarpLayoutProbe<KSets>;

  std::map<std::string, boost::shared_ptr<KSetData> > m_snapshot;
  std::string m_defaultDir;
};

// ---- For tests and embedding programs ----------------------------------
// dir (ending with "/") takes the place of the caller's temporary directory
// + "/precreate/" as the precreate data directory; "" restores the default.
void SetPrecreateDataDir(const std::string& dir);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_SETTING_H_
