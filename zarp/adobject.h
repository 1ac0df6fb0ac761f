// Directory objects: attributes, the serialised object form and the object
// handle.
//
// An ADAttribute is a named, ordered list of byte-string values with two
// flags: dirty (changed by the program) and serialized (the values are those
// of the object's serialised form).
//
// The serialised form of an object is one byte block in host byte order:
//   header (ADOHeader, 36 bytes, unpadded)
//     0  int32   acquired time, seconds since 1970-01-01 UTC
//     4  16      GUID bytes in directory storage order
//     20 int64   update sequence number
//     28 uint32  flags; bit 0 is "indexed"
//     32 uint32  record count N
//   offset table: N uint32 offsets from the start of the block, one per
//     record, in ascending byte order of the attribute names
//   records, in table order, without gaps: name item, int32 value count C
//     (C <= 0: no values), then C value items.
// A string item is one uint32 word W: W >= 0x80000000 names the dictionary
// entry W - 0x80000000 and nothing follows; otherwise W bytes of text follow.
// The writer uses the current dictionary (ADSerializer::m_dictionary) for an
// exact, case-sensitive match only. Every read of a block is bounds-checked;
// malformed bytes raise BadDataException with result code -1.
//
// ADObject and ADObjectList are handles that share one body through
// reference counting: copies of a handle see the same body, which lives as
// long as its last handle. clone() makes an independent body. A handle may
// be null; every operation on a null ADObject raises SystemException
// "Null adobject" (rc 0), except toString() and dump().
//
// No locks. One body serves one thread at a time; even look-ups may insert
// attributes or decode the serialised form, so copies of one object must not
// be used from several threads at once. m_dictionary is built at load time
// and only read afterwards; any thread may read it.
#ifndef ZARP_ZARP_ADOBJECT_H_
#define ZARP_ZARP_ADOBJECT_H_

#include <stdint.h>
#include <string.h>
#include <time.h>

#include <iosfwd>
#include <list>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "base/guid.h"
#include "int64.h"
#include "sid.h"
#include "zarp/stringdict.h"

#pragma GCC visibility push(default)

// Not 0: ADObject::getString (and the attribute reads of the identity
// objects) make one look-up and leave an empty attribute behind for an
// absent name; 0: they test existence first and insert nothing. Initially 1.
extern int GOFAST1;

namespace vexa {

// Every source file that includes this header has its own copies.
static const std::string TRUE_STR("TRUE");
static const std::string FALSE_STR("FALSE");

// The daemon's cache; opaque to the library, which only stores and copies
// the pointer.
class VexaCache;

class ADObject;
class ADSerializer;

// An attribute name as spelled, and the same name in lower case.
class ADAttributeType {
 public:
  ADAttributeType();
  explicit ADAttributeType(const std::string& name);

  std::string name;
  std::string lname;  // lower(name)
};

class ADAttribute {
 public:
  ADAttribute();
  explicit ADAttribute(const std::string& name);

  // Assignment replaces every value and marks the attribute dirty and not
  // serialized, also when no value remains. An empty text or list leaves
  // no value. Numbers are stored as canonical decimal text.
  ADAttribute(const ADAttribute& other) = default;
  ADAttribute& operator=(const ADAttribute& other) = default;
  ADAttribute& operator=(bool value);
  ADAttribute& operator=(const std::string& value);
  ADAttribute& operator=(const char* value);
  ADAttribute& operator=(int value);
  ADAttribute& operator=(unsigned int value);
  ADAttribute& operator=(long value);
  ADAttribute& operator=(Int64 value);
  ADAttribute& operator=(const std::list<std::string>& list);

  // Appends; an empty text or list changes nothing, not even the flags.
  ADAttribute& operator+=(const std::string& value);
  ADAttribute& operator+=(const std::list<std::string>& list);

  // Set both flags as given, then append (an empty text too).
  void addVal(bool value, bool dirty, bool serialized);
  void addVal(const std::string& value, bool dirty, bool serialized);
  // A C string is text, never a truth value.
  void addVal(const char* value, bool dirty, bool serialized);
  void addVal(int value, bool dirty, bool serialized);
  // Appends each non-empty, trimmed item of a comma-separated list with
  // addVal(item, dirty, serialized); no quoting, every comma separates.
  void addCList(const std::string& list, bool dirty, bool serialized);

  // Readers of the first value. With no value they throw SystemException
  // "ADAttribute '<name>' is empty" (rc 1). None reports malformed text.
  operator std::string() const;
  int toInt() const;             // strtol base 10, clamped to 32 bits
  unsigned int toUInt() const;   // atoui
  Int64 toInt64() const;         // up to the first NUL
  time_t toUnixTime() const;     // toInt64() as seconds since the epoch
  bool toBool() const;           // upper(value) == "TRUE"
  // "YYYYMMDDHHMMSS.0Z" in UTC; anything else, or a time before 1970,
  // throws SystemException "ADAttribute '<name>' is not a UTC time, time
  // value is <text> " (rc 1).
  time_t toTime() const;

  // Same values in the same order; names and flags are not compared.
  bool operator==(const ADAttribute& other) const;
  bool operator!=(const ADAttribute& other) const { return !(*this == other); }

  // One line: name, flag marker "(ds)", "(d)", "(s)" or none, ":", the
  // printable values joined by ","; flushed.
  void dump(std::ostream& out) const;
  void dump() const;

  std::list<std::string> values;
  bool dirty;
  bool serialized;
  ADAttributeType type;
};

// Read-only view of one dictionary version: its name map and name list,
// neither owned nor copied.
class StringArray {
 public:
  StringArray(const DictionaryMap* map, const DictionaryVector* vector,
              int count);
  // Frees nothing. Defined in the library, which therefore holds the class's
  // virtual table.
  virtual ~StringArray();

  // The name at index; "" when the index is negative or not below count.
  const std::string& operator[](int index) const;
  // The index of exactly that name, or -1.
  int operator[](const std::string& name) const;
  int count() const { return m_count; }

  const DictionaryMap* m_map;
  const DictionaryVector* m_vector;
  int m_count;
};

// Field layout of the 36-byte header; read and written with memcpy at these
// offsets, never through a pointer into the block (which may be unaligned).
struct ADOHeader {
  int32_t m_acquired;
  unsigned char m_guid[16];
  int64_t m_usn;
  uint32_t m_flags;
  uint32_t m_count;
} __attribute__((packed));

// One serialised object: a byte block, owned (from malloc, freed on
// destruction) or borrowed, and a cursor for the sequential reads and
// writes. Not copyable.
class ADSerializer {
 public:
  static const unsigned HEADER_SIZE = 36;
  static const uint32_t INDEX_BIT = 0x80000000u;

  ADSerializer(unsigned size, char* data, bool owns);
  ~ADSerializer();
  ADSerializer(const ADSerializer&) = delete;
  ADSerializer& operator=(const ADSerializer&) = delete;

  // Writing.
  // Record size of one attribute under the current dictionary.
  static unsigned sizeAttribute(ADAttribute& attribute);
  // Decodes the object fully, then 36 plus every record; no offset table.
  static unsigned calcSize(ADObject& object);
  // A new owned block of the object; the caller owns the serializer. Every
  // attribute is marked serialized. Memory exhausted: std::bad_alloc.
  static ADSerializer* serialize(ADObject& object);

  // Sequential access at the cursor; each checks its bounds.
  void goTo(unsigned offset);          // offset == size allowed
  char* putBlob(unsigned n);           // returns the cursor, advances n
  int getInt();
  std::string getString(const StringArray& dictionary);

  // Header fields; the setters change the block in place. The block must
  // hold at least the header (the object constructor checks it).
  long getAcquired() const;
  Guid guid() const;
  Int64 getUsn() const;
  bool getIndexed() const;
  void setAcquired(long acquired);
  void setIndexed(bool indexed);

  // Look-up by name through the offset table, with the current dictionary.
  // The characters of the name of the record at offset; an index beyond
  // the dictionary gives the empty name.
  const char* getName(unsigned offset, unsigned& length) const;
  // The table entry (4 bytes, possibly unaligned) of exactly that name, or
  // null.
  char* findAttribute(const std::string& name) const;
  // The first byte of that record, or null.
  char* findAttributeKey(const std::string& name) const;
  // The record's value count, just past its name item; null for null.
  char* findAttributeData(char* record) const;
  char* findAttributeData(const std::string& name) const;
  // A name given as a C string is a name, never a record.
  char* findAttributeData(const char* name) const {
    return findAttributeData(std::string(name ? name : ""));
  }
  // Reads the value count at position and each value after it, calling
  // (attribute->*member)(value, false, true) for each when both are given;
  // leaves position just past the record.
  void attributeValueIterator(
      char*& position, ADAttribute* attribute,
      void (ADAttribute::*member)(const std::string&, bool, bool)) const;
  // The record's values with the serialized flag set, or an empty
  // attribute with both flags clear.
  ADAttribute find(const std::string& name) const;
  // The first value of the record named name, without decoding or
  // allocating: true with value and length set, pointing into the block (or
  // into the current dictionary for an index item, which outlives every
  // block); false when there is no such record or it has no values. The
  // pointer is valid while the block is unchanged. Bounds-checked as find()
  // is.
  bool findFirstValue(const std::string& name, const char*& value,
                      unsigned& length) const;
  // Removes the record and its table entry in place; false when absent.
  bool erase(const std::string& name);

  // Readable dump of the block. The static form accepts a null serializer.
  void dump(std::ostream& out) const;
  void dump() const;
  static void dump(const ADSerializer* serializer, std::ostream& out);

  // Orders the record of table entry number index against the key, as
  // std::string compares: true when the record's name sorts before it.
  // For std::lower_bound over the entry numbers 0 .. N-1.
  struct NameCompare {
    const ADSerializer* serializer;
    const char* key;
    unsigned length;
    bool operator()(unsigned index, unsigned unused) const;
  };

  // The view of the current dictionary, built at load time.
  static StringArray m_dictionary;

  unsigned size;
  char* data;
  char* cursor;
  bool owns;

 private:
  friend class ADObject;  // its full decoder reads the header words

  uint32_t word(unsigned offset) const {
    uint32_t value;
    memcpy(&value, data + offset, sizeof value);
    return value;
  }
  void putWord(unsigned offset, uint32_t value);
  [[noreturn]] void lengthError(long long length) const;
  [[noreturn]] void offsetError(long long offset) const;
  [[noreturn]] void indexError(long long index) const;
};

// The body of an ADObject. The body owns its serializer.
class ADObjectImpl {
 public:
  ADObjectImpl();
  ~ADObjectImpl();
  ADObjectImpl(const ADObjectImpl&) = delete;
  ADObjectImpl& operator=(const ADObjectImpl&) = delete;

  Guid guid;
  SID sid;
  std::map<std::string, ADAttribute> attributes;
  Int64 usn;
  long acquired;
  bool deserialized;
  ADSerializer* serializer;
  VexaCache* cache;
  bool isIndexed;
};

class ADObject {
 public:
  // A null handle.
  ADObject() {}
  // A new, fully decoded object whose "_dn" is the plain part of dn; an
  // extended DN ("<GUID=...>;<SID=...>;dn") also sets the GUID and SID.
  explicit ADObject(const std::string& dn);
  // A new object over a serialised form; nothing is decoded yet. With owns
  // the body takes over data (from malloc); without, the caller keeps it
  // alive while attached, and the object may still change it in place.
  // size below 36: BadDataException, and the caller keeps the bytes.
  ADObject(unsigned size, char* data, bool owns, VexaCache* cache);

  bool isNull() const { return !m_impl; }
  // Throws SystemException "Null adobject" (rc 0) on a null handle.
  void isValid() const;
  // The body; null for a null handle.
  ADObjectImpl* impl() const { return m_impl.get(); }

  ADObject clone() const;

  // Body fields (each checks the handle).
  const Guid& guid() const;
  void setGuid(const Guid& guid);
  Int64 usn() const;
  void setUsn(const Int64& usn);
  long acquired() const;
  void setAcquired(long acquired);
  bool isIndexed() const;
  void setIndexed(bool indexed);
  VexaCache* cache() const;

  // The attribute of that name, inserted empty (flags clear) when neither
  // the object nor its serialised form holds it.
  ADAttribute& operator[](const std::string& name);
  ADAttribute& operator[](const char* name);
  // Never inserts or decodes.
  bool attributeExists(const std::string& name, bool nonEmpty);
  std::string getString(std::string name, std::string defaultValue);
  // Conversion failures are logged at DEBUG and give defaultValue.
  long getTime(std::string name, long defaultValue);
  long getUnixTime(std::string name, long defaultValue);
  // Non-zero when the attribute was removed from the map or the form.
  int erase(const std::string& name);
  void setSID(const std::string& text);
  SID& sid();
  // "<GUID=...>;" ["<SID=...>;"] + "_dn"; "(null ADObject)" for a null or
  // empty object.
  std::string toString();

  void merge(ADObject& other);
  bool copyAttribute(ADObject& destination, const char* name);
  bool compareAttribute(ADObject& other, const std::string& name,
                        bool ifNeither);
  // names: C strings ended by a null pointer (a null array names nothing).
  ADObject copy(const char* const* names);
  // False only when both texts are non-empty and equal.
  static bool usnChanged(const std::string& a, const std::string& b);
  bool adUsnChanged(ADObject& other);
  bool extUsnChanged(ADObject& other, bool byGuid);

  // Decodes the form fully; true when every attribute is serialized.
  bool serializedClean();
  // The form to send, owned by the object: the attached one when clean,
  // else a new one.
  ADSerializer* getSerialized();
  // Decodes every record into the attributes; an attribute already held
  // wins. dropBlob releases the form afterwards.
  void deSerialize(unsigned headerSize, const StringArray& dictionary,
                   bool dropBlob);
  void deSerialize(bool dropBlob);

  // Short category name ("Person", "Group", "_zone", ...).
  std::string category();

  // Readable dumps: the object ("null ADObject" for a null or empty one),
  // and its serialised form alone.
  void dump(std::ostream& out);
  void dump();
  void sdump(std::ostream& out);
  void sdump();

 private:
  ADObjectImpl& body() const;

  boost::shared_ptr<ADObjectImpl> m_impl;
};

class ADObjectListImpl : public std::list<ADObject> {};

// A shared list of objects; copies share the list. May be null.
class ADObjectList {
 public:
  // A new empty list.
  ADObjectList();
  // A null handle.
  static ADObjectList null();

  bool isNull() const { return !m_impl; }
  // The list; a null handle throws SystemException "Null adobject" (rc 0).
  ADObjectListImpl& list() const;
  // 0 for a null handle.
  size_t size() const;
  void push_back(const ADObject& object) { list().push_back(object); }

  // "1:" + the first object's dump, "2:" ...; nothing for a null or empty
  // list.
  void dump(std::ostream& out) const;
  void dump() const;

 private:
  boost::shared_ptr<ADObjectListImpl> m_impl;
};

// When condition is false, logs the object's dump at FATAL on
// "zarp.adobject", through the scratch file "/var/tarvolinag/adobject.txt"
// when that file exists.
void ADObjAssert(ADObject& object, bool condition, const char* expression,
                 const char* file, int line);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_ZARP_ADOBJECT_H_
