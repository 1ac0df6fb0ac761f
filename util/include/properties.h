// The configuration file and the configuration object.
//
// A Properties object holds one parsed configuration file: for each key
// (looked up without regard to case; a key keeps the spelling of its first
// line) the effective value and the intermediate value, plus the dollar-sign
// variables the file was read with. Every part of the library reads its
// settings from the process-wide object that Props() returns; each caller
// supplies its own default, the object supplies none.
//
// The configuration file is "/etc/tarvolinag/tarvolinag.conf". A program (or
// a test) that needs another file calls Properties::SetConfigFile(path)
// before its first Props(); there is deliberately no environment variable,
// since the library runs inside setuid programs. A later call takes effect
// at the next reload.
//
// File syntax, in brief (the class-level operations below are the reference):
//   - a physical line ending in an odd number of backslashes continues on
//     the next one, joined by one blank; a line beginning with '#' or '!' is
//     a comment and never continues;
//   - the key runs from the first non-blank character to the first
//     unescaped blank, ':' or '='; "key = v", "key:v", "key v", "key:=v" all
//     give "v";
//   - white space outside quotes folds to one blank; \t \n \r \v \f are
//     control characters everywhere; other backslash escapes and \xHH are
//     decoded outside quotes and inside a value wholly enclosed in double
//     quotes; a wholly single-quoted value is literal;
//   - $NAME and $1 are replaced by a variable, the environment (through
//     secure_getenv) or a key read earlier; \$ is a plain dollar sign. The
//     references of one value insert at most 64 KiB; those that do not fit
//     insert nothing (and a WARN is logged).
//
// Thread-safe. Lock order: gPropMtx (creation and reload of the process-wide
// object), then an object's own recursive mutex, then the settings store and
// the logging locks. Never call Props() while holding a logging lock.
//
// The getters hand out references to copies that the object keeps for each
// key: the last eight distinct values (and, apart, intermediate values)
// that were read of it. A reference therefore keeps the value as it was
// when it was read, also across a concurrent reload or change, and stays
// valid until the key has been read with eight other values since, or the
// object is destroyed; read again to see a later load, and copy a text that
// is kept longer. The memory kept is bounded by the keys held, however
// often they are loaded or changed. The caller's default is handed back as
// it was given.
#ifndef ZARP_UTIL_PROPERTIES_H_
#define ZARP_UTIL_PROPERTIES_H_

#include <iosfwd>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "mutex.h"

#pragma GCC visibility push(default)

namespace vexa {

// strcasecmp order over the whole std::string (embedded NULs included).
struct StringCaseLessThan {
  bool operator()(const std::string& a, const std::string& b) const;
};

class Properties {
 public:
  typedef std::map<std::string, std::string, StringCaseLessThan> PropertyMap;
  typedef boost::shared_ptr<const std::list<std::string> > ValueList;

  static const char DEFAULT_CONFIG_FILE[];  // "/etc/tarvolinag/tarvolinag.conf"

  // Guards creation and reload of the process-wide object, which it points
  // to once made. The mutex is built by the library's first initialiser and
  // the object by the first Props(); neither is ever destroyed, so that
  // static initialisers and destructors of other libraries, and threads
  // still running at exit, may call Props() at any time.
  static Mutex gPropMtx;
  static Properties* gVexaProperties;

  // An empty object in expand mode. The process-wide one is made by Props();
  // others may be made to read other files.
  explicit Properties(bool dumpAtDebug = false);
  Properties(const Properties&) = delete;
  Properties& operator=(const Properties&) = delete;
  ~Properties();

  // ---- Loading --------------------------------------------------------

  // Forgets everything and reads ConfigFile() again in expand mode; true
  // when the file was read to its end. A missing or unreadable file leaves
  // the object empty; a read that fails for want of a descriptor or memory
  // leaves the values read before in place (an exception still passes to
  // the caller).
  bool reload();
  // Reads a file or stream on top of the current values (variables and
  // values are kept, the intermediate values are dropped), then applies the
  // log levels. expand false keeps variables in their marked form so that
  // the text can be written back unchanged.
  void load(const char* path, bool expand);
  void load(std::ifstream& stream, bool expand);
  void load(std::istream& stream, bool expand);

  // ---- Getters (keys without regard to case) ---------------------------

  // The effective value; "" when the key is missing. The reference stays
  // valid until the key has been read with eight other values (see above).
  const std::string& getProperty(const std::string& key);
  // The effective value, or defaultValue itself when the key is missing. A
  // key present with an empty value gives "".
  const std::string& getProperty(const std::string& key, const std::string& defaultValue);
  // strtol base 10 of the value, clamped to the 32-bit range; the default
  // for a missing or empty value (text without digits gives 0).
  int getInt(const std::string& key, int defaultValue);
  // "true", "yes", "1" and "false", "no", "0" in any case; else the default.
  bool getBool(const std::string& key, bool defaultValue);
  // A duration in seconds: a number with an optional unit letter (see
  // timeFactor); a bare number counts in unit. "-1" gives -1, and so does a
  // text without a number when the default is -1; a missing key, a negative
  // value, a bad unit letter or a result outside the 32-bit range gives unit
  // times the default.
  int getTime(const std::string& key, char unit, unsigned int defaultValue);
  // Seconds per unit: s m h d w M(onth) y; 0 (and a WARN) for others.
  int timeFactor(char unit);
  // The intermediate value (escapes and quotes still in place), or "";
  // valid as long as getProperty's.
  const std::string& getPropertyInterValue(const std::string& key);

  // Exact, case-sensitive key tests over the values in map order.
  bool keyExists(const std::string& key);
  // First entry whose key begins with prefix (case matters), or valuesEnd().
  // The iterator is valid only while the caller holds mutex() and nothing
  // reloads the object.
  PropertyMap::const_iterator findPrefix(const std::string& prefix);
  PropertyMap::const_iterator valuesEnd() const { return m_values.end(); }
  // The range of keys beginning with prefix in any case; false (first and
  // last at the end) when there is none. The caller holds mutex(). Every
  // key begins with the empty prefix.
  bool filter(const std::string& prefix, PropertyMap::const_iterator& first,
              PropertyMap::const_iterator& last);
  // A new copy of filter's range, which the caller owns and deletes, or
  // null when the range is empty.
  PropertyMap* getMap(const std::string& prefix);

  // program (or "dirgent" when empty) "." name, then "." suffix when given.
  static std::string makeKey(const std::string& program, const std::string& name,
                             const std::string& suffix);

  // "#header" (when not empty), then one "key=value" line per entry, values
  // as held, unescaped.
  void store(std::ofstream& stream, const std::string& header);
  void store(std::ostream& stream, const std::string& header);
  // store() to standard error with the header "Properties dump".
  void dump();

  // Sets an effective value (the key then has no intermediate value and no
  // cached list) and marks the object modified.
  void setProperty(const std::string& key, const std::string& value);

  // ---- Value lists ------------------------------------------------------

  // The key's list: its own value, or else defaultValue (a text in written
  // form), each either an inline list ("a, b c") or a file reference
  // ("file:/path", one item per line, read only when the file passes the
  // secure-open checks). A value or default that gives no list is passed
  // over; when nothing gives one the list is empty. Never null, never
  // throws for a bad file (the reason is logged). Lists are cached per key
  // as spelled until the next load, a set of the key or a call with
  // another default; the file is not read again meanwhile. The lock is not
  // held while a file is read.
  ValueList getValueList(const std::string& key, const std::string& defaultValue);
  // The non-empty lines of a stream, trimmed, without those beginning with
  // '#' or '!', each through unescapeValue.
  static boost::shared_ptr<std::list<std::string> > getValueList(std::istream& stream);
  // Sets the key to the items: the effective value is them joined by one
  // blank, the intermediate value their written list forms (see
  // valueListToString) joined by one blank, so that the next getValueList,
  // and the file after saveProperty and a reload, give the same items; such
  // a list is never a file reference. Marks the object modified.
  // escapeDollars is the object's expansion mode.
  void setValueList(const std::string& key, const std::list<std::string>& values,
                    bool escapeDollars);
  // Merges items into the key's list; the result is sorted (byte order)
  // and free of duplicates. True when the stored value changed.
  bool addValueList(const std::string& key, const std::list<std::string>& items,
                    bool escapeDollars);
  // Removes the first equal element for each item, keeping the order of
  // the rest. True when anything was removed.
  bool delValueList(const std::string& key, const std::list<std::string>& items,
                    bool escapeDollars);

  // ---- Rewriting a configuration file ------------------------------------

  // Writes the values held in memory into the configuration file at path,
  // keeping its comments, order and unchanged lines: a changed value is
  // rewritten in its place, a key no longer set (or set again further down)
  // is commented out, a commented-out key that is set comes back in its
  // place, and keys the file does not mention are added at the end. A value
  // is written as its intermediate value, or in a form that reads back as
  // the same value and list; one that only the file's last line can hold
  // (it ends in a lone backslash) goes last in keep mode. The new text goes
  // to path + ".new", is synced, and replaces path in one rename; other
  // rewriters are kept out by the lock file path + ".lock". A missing
  // file is an error: nothing is created. 0 after a complete rewrite (the
  // modified flag is then clear), -1 when the lock cannot be taken or a
  // file cannot be opened or written, rename's result when the new file
  // cannot take the old one's place; an exception on the way (no memory)
  // counts as a failure, -1, unless the new file has already replaced the
  // old one (then 0), and never leaves the lock file or the new file behind.
  // Holds the object's lock from before the lock file is taken until the
  // new file is written; the rename runs without it (a change made
  // meanwhile leaves the object modified).
  int saveProperty(const std::string& path);
  // Creates lockPath exclusively (mode 0200) and returns its descriptor;
  // waits 10 ms between at most 100 attempts and removes a lock file last
  // accessed more than 60 seconds ago. -1 (errno set) on failure.
  int createLockFile(const std::string& lockPath);
  // Closes fd and removes lockPath: 0, or -1 when either fails.
  int releaseLockFile(const std::string& lockPath, int fd);

  Mutex& mutex() { return m_mutex; }
  bool loaded();
  bool modified();
  bool expandMode();

  // ---- File syntax (class-level: no object state) -----------------------

  // The text ends in an odd number of backslashes.
  static bool isEscaped(const std::string& text);
  // The end of the text lies inside an unclosed quotation.
  static bool isQuoted(const std::string& text);
  // One logical line: continuation lines joined, the line feed (and a
  // carriage return before it) dropped. At end of file line is unchanged.
  // With stopAtComments a comment line never continues.
  static std::ifstream& getLine(std::ifstream& stream, std::string& line,
                                std::string& buffer, bool stopAtComments);
  static std::ifstream& getLine(std::ifstream& stream, std::string& line);
  static std::istream& getLine(std::istream& stream, std::string& line,
                               std::string& buffer, bool stopAtComments);
  static std::istream& getLine(std::istream& stream, std::string& line);
  // Splits a logical line; false for comments, blank lines and an empty
  // key. The key is decoded; the value has had removeWhitespaces and
  // replaceSpecials.
  static bool getPropertyFromLine(const std::string& line, std::string& key,
                                  std::string& value);
  static void removeWhitespaces(std::string& value);
  static void replaceSpecials(std::string& value);
  static void removeEscapes(std::string& value);
  // Removes one pair of quotes enclosing the whole value and decodes the
  // escapes inside double quotes. The flag is unused.
  static void unescapeValue(std::string& value, bool expand = true);
  static void removeQuotes(std::string& value, bool expand = true);
  // The written form of an effective value (see putPropertyToLine).
  static void escapeValue(std::string& value, bool escapeDollars, bool keepMarks);
  // line = written key, ": ", written value (or items in their written list
  // forms joined by one blank). Every value, read back in expand mode, gives
  // the same bytes again; a list gives the same items.
  static bool putPropertyToLine(std::string& line, const std::string& key,
                                const std::string& value, bool escapeDollars);
  static bool putPropertyToLine(std::string& line, const std::string& key,
                                const std::list<std::string>& values,
                                bool escapeDollars);
  // The value, escapes decoded, begins with "file:".
  static bool isFileReference(const std::string& value);
  // The decoded text after "file:", or "" for a value that is no reference.
  static std::string getFileNameFromFileReference(const std::string& value);
  // Splits an intermediate (or written) list value at unescaped, unquoted
  // blanks and commas, and decodes each item; appends to items.
  static void parseValueList(const std::string& text, std::list<std::string>& items);

  // ---- Variables (use the object's mode and table; mutex held) ---------

  // Expand mode: replaces variable references; keep mode: marks them
  // ("$NAME" as "$NAME$", a literal dollar as "$$").
  void expandEnvVariables(std::string& value);
  // Keep mode: the marked form back to written text; expand mode: nothing.
  void unexpandEnvVariables(std::string& value);
  // The items joined by separator; with escape, each in its written list
  // form: escapeValue's, and enclosed in double quotes where it would not
  // read back as one item of its own (empty, holding a control character,
  // or a first item beginning with "file:").
  std::string valueListToString(const std::list<std::string>& values, bool escape,
                                bool escapeDollars, char separator);
  // Sets one variable from a stored setting ("<unknown>" when it cannot be
  // read; for "zonename" the name part of the zone's DN).
  void loadVariable(const std::string& setting, const std::string& variable);
  // The ZONE variable's text for a stored zone DN: the value of its first
  // "CN=" component, else of its first "OU=", else the whole text.
  static std::string zoneNameFromDN(const std::string& dn);

  // ---- For tests and embedding programs ------------------------------
  // The file that Props() and reload() read. Call before the first Props();
  // a later call is used by the next reload().
  static void SetConfigFile(const std::string& path);
  static std::string ConfigFile();

  // Reads one stored setting by name for the dollar-sign variables; reports
  // failure by throwing an exception of the VEXAException family.
  typedef std::string (*SettingReader)(const std::string& name);
  // Where the stored-setting variables come from. Without a reader (the
  // default, or after SetSettingReader(nullptr)) they are read from the
  // setting files of the settings store (loadSettingFromFile, setting.h); a
  // failed read gives "<unknown>".
  static void SetSettingReader(SettingReader reader);

 private:
  void clearLocked();
  // A copy of the key's effective value, or "" (not pinned).
  std::string valueOf(const std::string& key);
  // saveProperty's new text for the old text content; mutex held.
  std::string rewrittenText(const std::string& content);

  PropertyMap m_values;
  Mutex m_mutex;
  PropertyMap m_rawValues;
  PropertyMap m_listDefaults;
  std::map<std::string, ValueList> m_listCache;
  std::map<std::string, std::string> m_variables;
  bool m_loaded;
  bool m_modified;
  bool m_expand;
  bool m_dumpAtDebug;
  const std::string m_empty;
  // Counts the changes of values (loads included), so that a list parsed
  // without the lock is not cached after the value it came from changed,
  // and a rewrite does not clear the modified flag of a later change.
  unsigned long m_listGeneration = 0;
};

// Walks values: to a stream as "key=value\n", or to the log channel
// "util.properties" as "property: key=value" at DEBUG (atDebug) or TRACE.
struct Print {
  Print(std::ostream* stream, bool toLog, bool atDebug)
      : stream(stream), toLog(toLog), atDebug(atDebug) {}
  void operator()(const Properties::PropertyMap::value_type& entry) const;

  std::ostream* stream;
  bool toLog;
  bool atDebug;
};

// The process-wide configuration object, created and loaded from
// Properties::ConfigFile() on the first call; reload re-reads the file.
// debugDump (first call only) logs the load's dump at DEBUG. A first load
// that threw or found no free descriptor or memory is tried again by the
// next call; a missing file is not.
Properties& Props(bool debugDump = false, bool reload = false);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_PROPERTIES_H_
