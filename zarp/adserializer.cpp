// The serialised object form: writer, sequential reader, look-ups by name
// straight from the bytes, in-place removal and the full decoder.
//
// The bytes may come from outside (the daemon, its cache). Every read checks
// what remains before it touches the block, with arithmetic that cannot
// overflow: a length is compared with size - position, and sums of counts
// are formed in 64 bits.

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>

#include <boost/iterator/counting_iterator.hpp>

#include "const.h"
#include "error_util.h"
#include "strcls.h"
#include "zarp/adobject.h"

namespace vexa {

namespace {

// Header field offsets (see ADOHeader).
const unsigned kAcquiredOffset = 0;
const unsigned kGuidOffset = 4;
const unsigned kUsnOffset = 20;
const unsigned kFlagsOffset = 28;
const unsigned kCountOffset = 32;
const uint32_t kIndexedFlag = 1;

const char kTail[] =
    " in serialized object, size:%ld. Potential cache corruption or shared "
    "library and agent version mismatch.";

}  // namespace

// ---------------------------------------------------------------------------
// StringArray

StringArray::StringArray(const DictionaryMap* map,
                         const DictionaryVector* vector, int count)
    : m_map(map), m_vector(vector), m_count(count) {}

const std::string& StringArray::operator[](int index) const {
  static const std::string empty;
  if (index < 0 || index >= m_count || m_vector == NULL ||
      static_cast<size_t>(index) >= m_vector->size()) {
    return empty;
  }
  return (*m_vector)[index];
}

int StringArray::operator[](const std::string& name) const {
  if (m_map == NULL || m_map->empty()) return -1;
  DictionaryMap::const_iterator it = m_map->find(name);
  return it == m_map->end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------
// Errors

void ADSerializer::lengthError(long long length) const {
  VEXA_THROW(BadDataException, -1,
             (std::string("Bad length value %d") + kTail).c_str(),
             static_cast<int>(length), static_cast<long>(size));
}

void ADSerializer::offsetError(long long offset) const {
  VEXA_THROW(BadDataException, -1,
             (std::string("Bad offset value %ld") + kTail).c_str(),
             static_cast<long>(offset), static_cast<long>(size));
}

void ADSerializer::indexError(long long index) const {
  VEXA_THROW(BadDataException, -1,
             (std::string("Bad index value %d") + kTail).c_str(),
             static_cast<int>(index),
             static_cast<long>(m_dictionary.count()));
}

// ---------------------------------------------------------------------------
// Raw access; callers check the bounds first.

uint32_t ADSerializer::word(unsigned offset) const {
  uint32_t value;
  memcpy(&value, data + offset, sizeof value);
  return value;
}

void ADSerializer::putWord(unsigned offset, uint32_t value) {
  memcpy(data + offset, &value, sizeof value);
}

ADSerializer::ADSerializer(unsigned s, char* d, bool o)
    : size(s), data(d), cursor(d), owns(o) {}

ADSerializer::~ADSerializer() {
  if (owns && data != NULL) free(data);
}

// ---------------------------------------------------------------------------
// Sequential access

void ADSerializer::goTo(unsigned offset) {
  if (offset > size) offsetError(offset);
  cursor = data + offset;
}

char* ADSerializer::putBlob(unsigned n) {
  unsigned position = static_cast<unsigned>(cursor - data);
  if (n > size - position) lengthError(n);
  char* start = cursor;
  cursor += n;
  return start;
}

int ADSerializer::getInt() {
  unsigned position = static_cast<unsigned>(cursor - data);
  if (4 > size - position) lengthError(4);
  uint32_t value = word(position);
  cursor += 4;
  return static_cast<int>(value);
}

std::string ADSerializer::getString(const StringArray& dictionary) {
  uint32_t w = static_cast<uint32_t>(getInt());
  if (w & INDEX_BIT) {
    uint32_t index = w - INDEX_BIT;
    if (index >= static_cast<uint32_t>(std::max(dictionary.count(), 0))) {
      indexError(index);
    }
    return dictionary[static_cast<int>(index)];
  }
  unsigned position = static_cast<unsigned>(cursor - data);
  if (w > size - position) lengthError(w);
  cursor += w;
  return std::string(data + position, w);
}

// ---------------------------------------------------------------------------
// Header

namespace {

void requireHeader(const ADSerializer& s) {
  if (s.data == NULL || s.size < ADSerializer::HEADER_SIZE) {
    VEXA_THROW(BadDataException, -1,
               (std::string("Bad length value %d") + kTail).c_str(),
               static_cast<int>(ADSerializer::HEADER_SIZE),
               static_cast<long>(s.size));
  }
}

}  // namespace

long ADSerializer::getAcquired() const {
  requireHeader(*this);
  int32_t value;
  memcpy(&value, data + kAcquiredOffset, sizeof value);
  return value;
}

Guid ADSerializer::guid() const {
  requireHeader(*this);
  Guid g;
  g.fromHexValue(std::string(data + kGuidOffset, Guid::SIZE));
  return g;
}

Int64 ADSerializer::getUsn() const {
  requireHeader(*this);
  int64_t value;
  memcpy(&value, data + kUsnOffset, sizeof value);
  return Int64(static_cast<long long>(value));
}

bool ADSerializer::getIndexed() const {
  requireHeader(*this);
  return (word(kFlagsOffset) & kIndexedFlag) != 0;
}

void ADSerializer::setAcquired(long acquired) {
  requireHeader(*this);
  int32_t value = static_cast<int32_t>(acquired);
  memcpy(data + kAcquiredOffset, &value, sizeof value);
}

void ADSerializer::setIndexed(bool indexed) {
  requireHeader(*this);
  uint32_t flags = word(kFlagsOffset);
  flags = indexed ? (flags | kIndexedFlag) : (flags & ~kIndexedFlag);
  putWord(kFlagsOffset, flags);
}

// ---------------------------------------------------------------------------
// Look-up by name

const char* ADSerializer::getName(unsigned offset, unsigned& length) const {
  if (offset > size || 4 > size - offset) offsetError(offset);
  uint32_t w = word(offset);
  if (w & INDEX_BIT) {
    // On this path an unknown index is an empty name, not an error.
    const std::string& name = m_dictionary[static_cast<int>(
        std::min<uint32_t>(w - INDEX_BIT, 0x7fffffffu))];
    length = static_cast<unsigned>(name.size());
    return name.data();
  }
  if (w > size - offset - 4) lengthError(w);
  length = w;
  return data + offset + 4;
}

bool ADSerializer::NameCompare::operator()(unsigned index, unsigned) const {
  unsigned entry = serializer->word(HEADER_SIZE + 4 * index);
  unsigned nameLength;
  const char* name = serializer->getName(entry, nameLength);
  int c = memcmp(name, key, std::min(nameLength, length));
  return c < 0 || (c == 0 && nameLength < length);
}

char* ADSerializer::findAttribute(const std::string& name) const {
  requireHeader(*this);
  uint32_t count = word(kCountOffset);
  unsigned long long tableEnd = HEADER_SIZE + 4ULL * count;
  if (tableEnd > size) offsetError(static_cast<long long>(tableEnd));

  NameCompare compare = {this, name.data(), static_cast<unsigned>(name.size())};
  boost::counting_iterator<unsigned> first(0), last(count);
  boost::counting_iterator<unsigned> found =
      std::lower_bound(first, last, 0u, compare);
  if (found == last) return NULL;

  unsigned slot = HEADER_SIZE + 4 * *found;
  unsigned length;
  const char* candidate = getName(word(slot), length);
  if (length != name.size() || memcmp(candidate, name.data(), length) != 0) {
    return NULL;
  }
  return data + slot;
}

char* ADSerializer::findAttributeKey(const std::string& name) const {
  char* entry = findAttribute(name);
  if (entry == NULL) return NULL;
  return data + word(static_cast<unsigned>(entry - data));
}

char* ADSerializer::findAttributeData(char* record) const {
  if (record == NULL) return NULL;
  unsigned offset = static_cast<unsigned>(record - data);
  if (offset > size || 4 > size - offset) offsetError(offset);
  uint32_t w = word(offset);
  if (w & INDEX_BIT) return record + 4;
  if (w > size - offset - 4) lengthError(w);
  return record + 4 + w;
}

char* ADSerializer::findAttributeData(const std::string& name) const {
  return findAttributeData(findAttributeKey(name));
}

void ADSerializer::attributeValueIterator(
    char*& position, ADAttribute* attribute,
    void (ADAttribute::*member)(const std::string&, bool, bool)) const {
  unsigned offset = static_cast<unsigned>(position - data);
  if (offset > size) offsetError(offset);
  if (4 > size - offset) lengthError(4);
  int count = static_cast<int>(word(offset));
  offset += 4;
  bool decode = attribute != NULL && member != NULL;
  // Every value takes at least 4 bytes, so the walk ends within size / 4
  // steps whatever the count says.
  for (int i = 0; i < count; ++i) {
    if (4 > size - offset) lengthError(4);
    uint32_t w = word(offset);
    offset += 4;
    if (w & INDEX_BIT) {
      if (decode) {
        (attribute->*member)(
            m_dictionary[static_cast<int>(
                std::min<uint32_t>(w - INDEX_BIT, 0x7fffffffu))],
            false, true);
      }
      continue;
    }
    if (w > size - offset) lengthError(w);
    if (decode) (attribute->*member)(std::string(data + offset, w), false, true);
    offset += w;
  }
  position = data + offset;
}

ADAttribute ADSerializer::find(const std::string& name) const {
  ADAttribute attribute(name);
  char* position = findAttributeData(name);
  if (position == NULL) return attribute;
  unsigned offset = static_cast<unsigned>(position - data);
  if (4 > size - offset) lengthError(4);
  if (static_cast<int>(word(offset)) <= 0) return attribute;
  attributeValueIterator(position, &attribute, &ADAttribute::addVal);
  attribute.serialized = true;
  attribute.dirty = false;
  return attribute;
}

bool ADSerializer::erase(const std::string& name) {
  char* entry = findAttribute(name);
  if (entry == NULL) return false;

  // 1. The record: from its offset to just past its values.
  uint32_t count = word(kCountOffset);
  unsigned slot = static_cast<unsigned>(entry - data);
  unsigned index = (slot - HEADER_SIZE) / 4;
  unsigned tableEnd = HEADER_SIZE + 4 * count;
  unsigned start = word(slot);
  // A record must lie past the table, or the moves below would run over it.
  if (start < tableEnd) offsetError(start);
  char* end = findAttributeData(data + start);
  attributeValueIterator(end, NULL, NULL);
  unsigned length = static_cast<unsigned>(end - (data + start));

  // 2. Close the gap of the record.
  memmove(data + start, data + start + length, size - start - length);
  size -= length;

  // 3. Drop its table entry; records behind it moved by its length.
  for (unsigned i = index; i + 1 < count; ++i) {
    putWord(HEADER_SIZE + 4 * i, word(HEADER_SIZE + 4 * (i + 1)));
  }
  --count;
  putWord(kCountOffset, count);
  for (unsigned i = 0; i < count; ++i) {
    uint32_t offset = word(HEADER_SIZE + 4 * i);
    if (offset > start) putWord(HEADER_SIZE + 4 * i, offset - length);
  }

  // 4. The table is one entry shorter: pull the records 4 bytes forward.
  memmove(data + tableEnd - 4, data + tableEnd, size - tableEnd);
  for (unsigned i = 0; i < count; ++i) {
    putWord(HEADER_SIZE + 4 * i, word(HEADER_SIZE + 4 * i) - 4);
  }
  size -= 4;
  cursor = data;
  return true;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

unsigned long long itemSize(const std::string& text) {
  return ADSerializer::m_dictionary[text] >= 0 ? 4 : 4 + text.size();
}

unsigned long long recordSize(const ADAttribute& attribute) {
  unsigned long long total = 4 + itemSize(attribute.type.name);
  for (const std::string& value : attribute.values) total += itemSize(value);
  return total;
}

// The object fully decoded: header plus records, no offset table.
unsigned long long objectSize(ADObject& object) {
  object.deSerialize(false);
  unsigned long long total = ADSerializer::HEADER_SIZE;
  for (const auto& entry : object.impl()->attributes) {
    total += recordSize(entry.second);
  }
  return total;
}

}  // namespace

unsigned ADSerializer::sizeAttribute(ADAttribute& attribute) {
  return static_cast<unsigned>(recordSize(attribute));
}

unsigned ADSerializer::calcSize(ADObject& object) {
  return static_cast<unsigned>(objectSize(object));
}

namespace {

void writeItem(ADSerializer& s, const std::string& text) {
  int index = ADSerializer::m_dictionary[text];
  uint32_t w = index >= 0 ? ADSerializer::INDEX_BIT + index
                          : static_cast<uint32_t>(text.size());
  memcpy(s.putBlob(4), &w, 4);
  if (index < 0 && !text.empty()) {
    memcpy(s.putBlob(static_cast<unsigned>(text.size())), text.data(),
           text.size());
  }
}

void writeWord(ADSerializer& s, uint32_t w) { memcpy(s.putBlob(4), &w, 4); }

}  // namespace

ADSerializer* ADSerializer::serialize(ADObject& object) {
  // 1. Exact size, one allocation.
  unsigned long long records = objectSize(object);
  ADObjectImpl& body = *object.impl();
  unsigned long long total = records + 4ULL * body.attributes.size();
  if (total > 0xffffffffULL) throw std::bad_alloc();
  char* bytes = static_cast<char*>(malloc(static_cast<size_t>(total)));
  if (bytes == NULL) throw std::bad_alloc();
  std::unique_ptr<ADSerializer> s(
      new ADSerializer(static_cast<unsigned>(total), bytes, true));

  // 2. Header.
  memset(s->putBlob(HEADER_SIZE), 0, HEADER_SIZE);
  s->setAcquired(body.acquired);
  memcpy(s->data + kGuidOffset, body.guid.data(), Guid::SIZE);
  if (body.usn.value() == 0 && object.attributeExists(AD_USN_CHANGED, true)) {
    body.usn = object[AD_USN_CHANGED].toInt64();
  }
  int64_t usn = body.usn.value();
  memcpy(s->data + kUsnOffset, &usn, sizeof usn);
  s->putWord(kFlagsOffset, body.isIndexed ? kIndexedFlag : 0);
  uint32_t count = static_cast<uint32_t>(body.attributes.size());
  s->putWord(kCountOffset, count);

  // 3. Offset table, filled as the records are written.
  memset(s->putBlob(4 * count), 0, 4 * count);
  unsigned slot = HEADER_SIZE;
  for (auto& entry : body.attributes) {
    ADAttribute& attribute = entry.second;
    s->putWord(slot, static_cast<uint32_t>(s->cursor - s->data));
    slot += 4;
    writeItem(*s, attribute.type.name);
    writeWord(*s, static_cast<uint32_t>(attribute.values.size()));
    for (const std::string& value : attribute.values) writeItem(*s, value);
    attribute.serialized = true;
  }
  return s.release();
}

// ---------------------------------------------------------------------------
// Full decoding

void ADObject::deSerialize(unsigned headerSize, const StringArray& dictionary,
                           bool dropBlob) {
  ADObjectImpl& b = body();
  if (b.serializer == NULL || b.deserialized) return;
  ADSerializer& s = *b.serializer;

  // Header, then past the offset table, which this walk does not need.
  s.goTo(0);
  s.putBlob(headerSize);
  requireHeader(s);
  unsigned long long records = headerSize + 4ULL * s.word(kCountOffset);
  if (records > s.size) s.offsetError(static_cast<long long>(records));
  s.goTo(static_cast<unsigned>(records));

  while (s.cursor < s.data + s.size) {
    std::string name = s.getString(dictionary);
    std::map<std::string, ADAttribute>::iterator held = b.attributes.find(name);
    if (held != b.attributes.end()) {
      // The attribute already held wins, with its values and flags.
      s.attributeValueIterator(s.cursor, NULL, NULL);
      continue;
    }
    ADAttribute& attribute = b.attributes[name];
    attribute.type = ADAttributeType(name);
    int count = s.getInt();
    for (int i = 0; i < count; ++i) {
      attribute.addVal(s.getString(dictionary), false, false);
    }
    attribute.serialized = true;
    attribute.dirty = false;
  }
  b.deserialized = true;
  if (dropBlob) {
    delete b.serializer;
    b.serializer = NULL;
  }
}

void ADObject::deSerialize(bool dropBlob) {
  deSerialize(ADSerializer::HEADER_SIZE, ADSerializer::m_dictionary, dropBlob);
}

}  // namespace vexa
