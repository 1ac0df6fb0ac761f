// Directory objects: the shared handle, attribute access that reads single
// attributes from the serialised form on demand, SIDs, copies and merges,
// update-sequence tests, and the object lists.

#include "zarp/adobject.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <exception>
#include <new>
#include <tuple>
#include <utility>

#include <boost/make_shared.hpp>

#include "base/dn.h"
#include "const.h"
#include "error_util.h"
#include "log.h"
#include "strcls.h"

// An ADObject works on a shared body that holds a map of attributes and, at times, an attached
// byte block. A look-up tries the map first and then, until the block is fully decoded, the block;
// operator[] keeps what it reads in the map. Changes made here go to the map with the serialized
// flag cleared, which is how serializedClean finds them and why getSerialized then writes a new
// block. Erasing and the setters for the acquired time and the indexed flag act on the block as
// well, so later reads of it agree. Work that needs the whole set of attributes, such as merge,
// calls deSerialize first.
int GOFAST1 = 1;

namespace vexa {

// The current dictionary, viewed without copying; built when the library is
// loaded and never changed.
StringArray ADSerializer::m_dictionary(
    &GetDictionaryMap(), &GetDictionaryVector(),
    static_cast<int>(GetDictionaryVector().size()));

namespace {

const boost::shared_ptr<Logger>& logger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("zarp.adobject");
  return channel;
}

bool notSerialized(const std::pair<const std::string, ADAttribute>& entry) {
  return !entry.second.serialized;
}

// Key under which an object records the update sequence number of a related object: the fixed
// prefix followed by a GUID text or by a key listed in VEXA_OBJ_EXTENDED.
std::string extendedUsnKey(const std::string& key) {
  return std::string(VEXA_EXTOBJ_USN) + key;
}

// Replaces the values of an attribute by a copy of others, as a change of
// the program's.
void assignValues(ADAttribute& attribute, const std::list<std::string>& values) {
  attribute.values = values;
  attribute.dirty = true;
  // Clearing this flag makes serializedClean report false, so getSerialized writes the new values
  // instead of handing out the old form.
  attribute.serialized = false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Body and handle

ADObjectImpl::ADObjectImpl()
    : acquired(static_cast<long>(time(NULL))),
      deserialized(false),
      serializer(NULL),
      cache(NULL),
      isIndexed(false) {}

ADObjectImpl::~ADObjectImpl() { delete serializer; }

// The one null check behind the accessors. It is const because only the handle is const: the body
// it returns may still be changed.
ADObjectImpl& ADObject::body() const {
  if (!m_impl) VEXA_THROW(SystemException, 0, "Null adobject");
  return *m_impl;
}

void ADObject::isValid() const { body(); }

ADObject::ADObject(const std::string& dn)
    : m_impl(boost::make_shared<ADObjectImpl>()) {
  VEXA_LOG(logger(), Logger::DEBUG, "new object: %s", dn.c_str());
  (*this)[AD_DN] = DN::dnFromExtendedDN(dn);
  // Only a text that starts with "<" and has a ";" is taken as an extended DN; a plain DN leaves
  // the GUID and SID unset.
  if (!dn.empty() && dn[0] == '<' && dn.find(';') != std::string::npos) {
    m_impl->guid.fromExtendedDN(dn);
    // The SID part counts only right after another bracketed part: "<GUID=g>;<SID=s>;CN=a" sets
    // it, "<SID=s>;CN=a" does not.
    if (dn.find(">;<SID=") != std::string::npos) {
      m_impl->sid.fromExtendedDN(dn);
      (*this)[VEXA_SID] = m_impl->sid.toMSString();
    }
  }
  // There is no form behind this object, so look-ups must be answered from the map alone.
  m_impl->deserialized = true;
  setIndexed(false);
}

ADObject::ADObject(unsigned size, char* data, bool owns, VexaCache* cache) {
  if (data == NULL || size < ADSerializer::HEADER_SIZE) {
    // Checked before anything takes the bytes over: the caller keeps them.
    VEXA_THROW(BadDataException, -1,
               "Bad length value %d in serialized object, size:%ld. Potential "
               "cache corruption or shared library and agent version "
               "mismatch.",
               static_cast<int>(ADSerializer::HEADER_SIZE),
               static_cast<long>(size));
  }
  // The header is read only after the size check above. deserialized stays false, which sends
  // look-ups of names not in the map to the form, and the SID stays null until sid() derives it.
  // The acquired time of the form replaces the current time that the new body started with.
  boost::shared_ptr<ADObjectImpl> impl = boost::make_shared<ADObjectImpl>();
  impl->serializer = new ADSerializer(size, data, owns);
  const ADSerializer& s = *impl->serializer;
  impl->acquired = s.getAcquired();
  impl->guid = s.guid();
  impl->usn = s.getUsn();
  impl->isIndexed = s.getIndexed();
  impl->cache = cache;
  m_impl = impl;
}

// Copies the decoded attributes and the form, along with the deserialized flag, so the clone goes
// on decoding on demand from where the source stands. Its bytes are its own even when the source
// only borrowed them.
ADObject ADObject::clone() const {
  const ADObjectImpl& source = body();
  ADObject copy;
  copy.m_impl = boost::make_shared<ADObjectImpl>();
  ADObjectImpl& target = *copy.m_impl;
  target.guid = source.guid;
  target.attributes = source.attributes;
  target.usn = source.usn;
  target.acquired = source.acquired;
  target.cache = source.cache;
  target.isIndexed = source.isIndexed;
  target.sid = source.sid;
  target.deserialized = source.deserialized;
  if (source.serializer != NULL) {
    const ADSerializer& s = *source.serializer;
    // malloc, because an owning ADSerializer releases its block with free. At least one byte is
    // asked for, since malloc(0) may return null and would look like exhausted memory.
    char* bytes = static_cast<char*>(malloc(s.size > 0 ? s.size : 1));
    if (bytes == NULL) throw std::bad_alloc();
    if (s.size > 0) memcpy(bytes, s.data, s.size);
    // The non-throwing new leaves a chance to free the bytes, which nothing owns until the
    // serializer exists.
    target.serializer = new (std::nothrow) ADSerializer(s.size, bytes, true);
    if (target.serializer == NULL) {
      free(bytes);
      throw std::bad_alloc();
    }
  }
  return copy;
}

const Guid& ADObject::guid() const { return body().guid; }
void ADObject::setGuid(const Guid& guid) { body().guid = guid; }
Int64 ADObject::usn() const { return body().usn; }
void ADObject::setUsn(const Int64& usn) { body().usn = usn; }
long ADObject::acquired() const { return body().acquired; }
bool ADObject::isIndexed() const { return body().isIndexed; }
VexaCache* ADObject::cache() const { return body().cache; }

void ADObject::setAcquired(long acquired) {
  ADObjectImpl& b = body();
  b.acquired = acquired;
  // The attached form carries its own copy of the time. Updating it in place keeps a clean form
  // valid, so getSerialized need not write a new one.
  if (b.serializer != NULL) b.serializer->setAcquired(acquired);
}

void ADObject::setIndexed(bool indexed) {
  ADObjectImpl& b = body();
  b.isIndexed = indexed;
  if (b.serializer != NULL) b.serializer->setIndexed(indexed);
}

// ---------------------------------------------------------------------------
// Attribute access

ADAttribute& ADObject::operator[](const std::string& name) {
  ADObjectImpl& b = body();
  // lower_bound gives both the match and, when there is none, the place to insert, so a missing
  // name costs one search of the map.
  std::map<std::string, ADAttribute>::iterator it =
      b.attributes.lower_bound(name);
  if (it != b.attributes.end() && it->first == name) {
    // Held already (also under the empty name): keep its values.
    if (it->second.type.name != name) it->second.type = ADAttributeType(name);
    return it->second;
  }
  // Read from the form before inserting, so that a malformed form leaves
  // nothing behind; it is inserted where the search ended.
  if (b.serializer != NULL && !b.deserialized) {
    return b.attributes.emplace_hint(it, name, b.serializer->find(name))->second;
  }
  return b.attributes
      .emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(name),
                    std::forward_as_tuple(name))
      ->second;
}

ADAttribute& ADObject::operator[](const char* name) {
  return (*this)[std::string(name ? name : "")];
}

// An attribute in the map decides before the form does. One that a look-up left behind without
// values therefore exists when nonEmpty is false and does not when it is true.
bool ADObject::attributeExists(const std::string& name, bool nonEmpty) {
  ADObjectImpl& b = body();
  std::map<std::string, ADAttribute>::const_iterator it =
      b.attributes.find(name);
  if (!b.deserialized && b.serializer != NULL && it == b.attributes.end()) {
    const ADSerializer& s = *b.serializer;
    char* count = s.findAttributeData(name);
    if (count == NULL) return false;
    unsigned offset = static_cast<unsigned>(count - s.data);
    // The four bytes of the count must lie inside the block: at offset 98 of a 100-byte block only
    // 2 remain, so this raises.
    if (4 > s.size - offset) s.lengthError(4);
    // A count of 0 or below means no values, as find() reads it.
    return !nonEmpty || static_cast<int>(s.word(offset)) > 0;
  }
  if (it == b.attributes.end()) return false;
  return !nonEmpty || !it->second.values.empty();
}

std::string ADObject::getString(std::string name, std::string defaultValue) {
  if (GOFAST1 == 0 && !attributeExists(name, true)) return defaultValue;
  const ADAttribute& attribute = (*this)[name];
  if (attribute.values.empty()) return defaultValue;
  return attribute.values.front();
}

namespace {

long timeOf(ADObject& object, const std::string& name, long defaultValue,
            bool unix) {
  // Testing first keeps an absent name from being inserted by the look-up below. Only the
  // conversion and that look-up are guarded by the try; a malformed form found by this test still
  // raises.
  if (!object.attributeExists(name, true)) return defaultValue;
  try {
    const ADAttribute& attribute = object[name];
    return static_cast<long>(unix ? attribute.toUnixTime()
                                  : attribute.toTime());
  } catch (const std::exception& e) {
    VEXA_LOG(logger(), Logger::DEBUG,
             "Failed to convert attribute %s to time. Error: %s",
             name.c_str(), e.what());
  }
  return defaultValue;
}

}  // namespace

long ADObject::getTime(std::string name, long defaultValue) {
  return timeOf(*this, name, defaultValue, false);
}

long ADObject::getUnixTime(std::string name, long defaultValue) {
  return timeOf(*this, name, defaultValue, true);
}

int ADObject::erase(const std::string& name) {
  ADObjectImpl& b = body();
  int removed = static_cast<int>(b.attributes.erase(name));
  int fromForm = 0;
  // The form must lose the record too, even when the map held the attribute; otherwise an object
  // not yet decoded would find it again at the next look-up. An attribute held in both places
  // gives 1, one held in neither gives 0.
  if (b.serializer != NULL) fromForm = b.serializer->erase(name) ? 1 : 0;
  return removed != 0 ? removed : fromForm;
}

void ADObject::setSID(const std::string& text) {
  body().sid.fromMSString(text);
  (*this)[VEXA_SID] = text;
}

// Derived at first need and kept in the body: VEXA_SID as text is preferred, then AD_SID. Once it
// is set the attributes are not consulted again, so a change of SID belongs in setSID, which
// updates both. With neither attribute the result stays null and the next call tries again.
SID& ADObject::sid() {
  ADObjectImpl& b = body();
  if (!b.sid.isNull()) return b.sid;
  if (attributeExists(VEXA_SID, true)) {
    b.sid.fromMSString((*this)[VEXA_SID].values.front());
  } else if (attributeExists(AD_SID, true)) {
    SID binary((*this)[AD_SID].values.front());
    b.sid = binary;
  }
  return b.sid;
}

std::string ADObject::toString() {
  // Tested directly, since body() would raise for a null handle.
  if (!m_impl ||
      (m_impl->attributes.empty() && m_impl->serializer == NULL)) {
    return "(null ADObject)";
  }
  std::string text = m_impl->guid.toDN() + ";";
  const SID& s = sid();
  if (!s.isNull()) text += s.toDN() + ";";
  return text + std::string((*this)[AD_DN]);
}

// ---------------------------------------------------------------------------
// Between objects

void ADObject::merge(ADObject& other) {
  other.deSerialize(false);
  // A copy, so that merging an object into itself walks a stable map.
  std::map<std::string, ADAttribute> given = other.body().attributes;
  for (const auto& entry : given) {
    const std::string& name = entry.first;
    // This attribute is united rather than kept: {b, a} merged with {a, c} gives {a, b, c}.
    // Sorting comes first because unique() drops only neighbouring duplicates.
    if (name == VEXA_ATTRIBUTE_HASH) {
      ADAttribute& mine = (*this)[name];
      mine.values.insert(mine.values.end(), entry.second.values.begin(),
                         entry.second.values.end());
      mine.dirty = true;
      mine.serialized = false;
      mine.values.sort();
      // For other names the receiving object wins, and a value is taken over only where it has
      // none; an attribute present but empty counts as missing.
      mine.values.unique();
    } else if (!attributeExists(name, true)) {
      assignValues((*this)[name], entry.second.values);
    }
  }
}

bool ADObject::copyAttribute(ADObject& destination, const char* name) {
  if (!attributeExists(name, true)) return false;
  std::list<std::string> values = (*this)[name].values;
  assignValues(destination[name], values);
  return true;
}

bool ADObject::compareAttribute(ADObject& other, const std::string& name,
                                bool ifNeither) {
  bool mine = attributeExists(name, true);
  bool theirs = other.attributeExists(name, true);
  if (!mine && !theirs) return ifNeither;
  // Only the first values are compared, so {a, b} equals {a}. A side without the attribute reads
  // as an empty text and differs from a non-empty value.
  return getString(name, "") == other.getString(name, "");
}

// The result is a new object with the current time as its acquired time, unlike clone. An exact
// name is tried first, as that needs one record only. Otherwise everything is decoded and the map
// is searched without regard to case, taking the first match in map order. The result uses the
// spelling asked for: with "Mail" held, asking for "mail" yields "mail".
ADObject ADObject::copy(const char* const* names) {
  ADObject result(getString(AD_DN, ""));
  result.setGuid(guid());
  for (const char* const* p = names; p != NULL && *p != NULL; ++p) {
    const char* name = *p;
    if (copyAttribute(result, name)) continue;
    deSerialize(false);
    const std::string wanted = lower(name);
    bool found = false;
    for (const auto& entry : body().attributes) {
      if (lower(entry.first) == wanted) {
        assignValues(result[name], entry.second.values);
        found = true;
        break;
      }
    }
    if (!found) {
      VEXA_LOG(logger(), Logger::DEBUG, "copy attribute %s not found", name);
    }
  }
  // These two are carried over even when names does not list them; if absent they are skipped.
  copyAttribute(result, VEXA_SID.c_str());
  copyAttribute(result, AD_SERVER.c_str());
  return result;
}

bool ADObject::usnChanged(const std::string& a, const std::string& b) {
  // An unknown number counts as changed: "5" and "5" give false, "5" and "6" true, and two empty
  // texts also true.
  return a.empty() || b.empty() || a != b;
}

namespace {

bool isEmptyObject(const ADObject& object) {
  return object.isNull() || (object.impl()->attributes.empty() &&
                             object.impl()->serializer == NULL);
}

}  // namespace

bool ADObject::adUsnChanged(ADObject& other) {
  // Called only for its null check, so that a null handle raises before an empty other can give an
  // answer.
  body();
  if (isEmptyObject(other)) return true;
  return usnChanged(getString(AD_USN_CHANGED, ""),
                    other.getString(AD_USN_CHANGED, ""));
}

bool ADObject::extUsnChanged(ADObject& other, bool byGuid) {
  body();
  if (isEmptyObject(other)) return true;
  if (byGuid) {
    // Compares the number this object recorded under the other's GUID with the other's own current
    // number.
    return usnChanged(getString(extendedUsnKey(other.guid().toString()), ""),
                      other.getString(AD_USN_CHANGED, ""));
  }
  // Without byGuid, the other object lists the keys to compare, and both sides are read under
  // each. No list means no change; the first differing or missing number settles it.
  if (!other.attributeExists(VEXA_OBJ_EXTENDED, true)) return false;
  std::list<std::string> keys = other[VEXA_OBJ_EXTENDED].values;
  for (const std::string& key : keys) {
    std::string name = extendedUsnKey(key);
    if (usnChanged(getString(name, ""), other.getString(name, ""))) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Serialised form

bool ADObject::serializedClean() {
  // Decoding keeps the form attached. An empty attribute inserted by a look-up of an absent name
  // has its serialized flag clear, so it too makes the object count as not clean.
  deSerialize(false);
  const std::map<std::string, ADAttribute>& attributes = body().attributes;
  return std::none_of(attributes.begin(), attributes.end(), notSerialized);
}

ADSerializer* ADObject::getSerialized() {
  ADObjectImpl& b = body();
  if (b.serializer != NULL && serializedClean()) return b.serializer;
  // Every attribute is decoded by now; write the new form before the old
  // one goes, so a failure leaves the object as it was.
  ADSerializer* fresh = ADSerializer::serialize(*this);
  // A pointer returned by an earlier call ends here. The writer has marked the attributes
  // serialized, so the next call returns this same form unless something changes in between.
  delete b.serializer;
  b.serializer = fresh;
  b.deserialized = true;
  return fresh;
}

// ---------------------------------------------------------------------------
// Lists

ADObjectList::ADObjectList() : m_impl(boost::make_shared<ADObjectListImpl>()) {}

ADObjectList ADObjectList::null() {
  ADObjectList list;
  // The default constructor always makes a list, so a null handle has to drop it.
  list.m_impl.reset();
  return list;
}

ADObjectListImpl& ADObjectList::list() const {
  if (!m_impl) VEXA_THROW(SystemException, 0, "Null adobject");
  return *m_impl;
}

// A null list counts as empty here, whereas list() raises for it.
size_t ADObjectList::size() const { return m_impl ? m_impl->size() : 0; }

}  // namespace vexa
