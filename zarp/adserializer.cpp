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
#include <iterator>
#include <list>
#include <map>
#include <tuple>
#include <utility>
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

StringArray::~StringArray() {}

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

namespace {

[[noreturn]] void LengthError(long long length, unsigned size) {
  VEXA_THROW(BadDataException, -1,
             (std::string("Bad length value %d") + kTail).c_str(),
             static_cast<int>(length), static_cast<long>(size));
}

[[noreturn]] void OffsetError(long long offset, unsigned size) {
  VEXA_THROW(BadDataException, -1,
             (std::string("Bad offset value %ld") + kTail).c_str(),
             static_cast<long>(offset), static_cast<long>(size));
}

[[noreturn]] void IndexError(long long index) {
  VEXA_THROW(BadDataException, -1,
             (std::string("Bad index value %d") + kTail).c_str(),
             static_cast<int>(index),
             static_cast<long>(ADSerializer::m_dictionary.count()));
}

}  // namespace

void ADSerializer::lengthError(long long length) const {
  LengthError(length, size);
}

void ADSerializer::offsetError(long long offset) const {
  OffsetError(offset, size);
}

void ADSerializer::indexError(long long index) const { IndexError(index); }

// ---------------------------------------------------------------------------
// Raw access; callers check the bounds first.

void ADSerializer::putWord(unsigned offset, uint32_t value) {
  memcpy(data + offset, &value, sizeof value);
}

ADSerializer::ADSerializer(unsigned s, char* d, bool o)
    : size(s), data(d), cursor(d), owns(o) {}

ADSerializer::~ADSerializer() {
  if (owns && data != NULL) free(data);
}

// ---------------------------------------------------------------------------
// Internal readers. The look-ups and the decoder run these for every record
// and every comparison of the search, so they stay inside this file (no
// call through the exported members).

namespace {

inline uint32_t LoadWord(const char* p) {
  uint32_t value;
  memcpy(&value, p, sizeof value);
  return value;
}

// Entry index of a dictionary view, "" outside it (StringArray::operator[]).
inline const std::string& Entry(const StringArray& dictionary, uint32_t index) {
  static const std::string empty;
  if (index >= static_cast<uint32_t>(std::max(dictionary.m_count, 0)) ||
      dictionary.m_vector == NULL || index >= dictionary.m_vector->size()) {
    return empty;
  }
  return (*dictionary.m_vector)[index];
}

// The word at the cursor (getInt).
inline int ReadInt(ADSerializer& s) {
  unsigned position = static_cast<unsigned>(s.cursor - s.data);
  if (4 > s.size - position) LengthError(4, s.size);
  uint32_t value = LoadWord(s.cursor);
  s.cursor += 4;
  return static_cast<int>(value);
}

// A string read from a block: its characters, in the block or in a
// dictionary entry, and its length.
struct Name {
  const char* chars;
  unsigned length;
};

// The string item at the cursor through dictionary (getString), without
// copying it.
inline Name ReadItem(ADSerializer& s, const StringArray& dictionary) {
  uint32_t w = static_cast<uint32_t>(ReadInt(s));
  if (w & ADSerializer::INDEX_BIT) {
    uint32_t index = w - ADSerializer::INDEX_BIT;
    if (index >= static_cast<uint32_t>(std::max(dictionary.m_count, 0))) {
      IndexError(index);
    }
    const std::string& entry = Entry(dictionary, index);
    return Name{entry.data(), static_cast<unsigned>(entry.size())};
  }
  unsigned position = static_cast<unsigned>(s.cursor - s.data);
  if (w > s.size - position) LengthError(w, s.size);
  s.cursor += w;
  return Name{s.data + position, w};
}

}  // namespace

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

int ADSerializer::getInt() { return ReadInt(*this); }

std::string ADSerializer::getString(const StringArray& dictionary) {
  Name item = ReadItem(*this, dictionary);
  return std::string(item.chars, item.length);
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

namespace {

// The entries of the current dictionary, fetched once per look-up rather
// than through the view for every record name.
struct Entries {
  const std::string* first;
  uint32_t count;

  Entries() : first(NULL), count(0) {
    const StringArray& d = ADSerializer::m_dictionary;
    if (d.m_vector != NULL && d.m_count > 0) {
      first = d.m_vector->data();
      count = std::min(static_cast<uint32_t>(d.m_count),
                       static_cast<uint32_t>(d.m_vector->size()));
    }
  }

  // Entry index; "" outside the dictionary, as on every look-up path.
  const std::string& operator[](uint32_t index) const {
    static const std::string empty;
    return index < count ? first[index] : empty;
  }
};

// The name of the record at offset (getName); an index beyond the current
// dictionary is the empty name on this path, not an error.
inline Name RecordName(const ADSerializer& s, const Entries& entries,
                       unsigned offset) {
  if (offset > s.size || 4 > s.size - offset) OffsetError(offset, s.size);
  uint32_t w = LoadWord(s.data + offset);
  if (w & ADSerializer::INDEX_BIT) {
    const std::string& name = entries[w - ADSerializer::INDEX_BIT];
    return Name{name.data(), static_cast<unsigned>(name.size())};
  }
  if (w > s.size - offset - 4) LengthError(w, s.size);
  return Name{s.data + offset + 4, w};
}

// memcmp's sign, inline: names are short and most differ early, where a
// library call costs more than the comparison.
inline int CompareBytes(const char* a, const char* b, unsigned n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x;
    uint64_t y;
    memcpy(&x, a, 8);
    memcpy(&y, b, 8);
    if (x != y) {
      // The first differing byte decides: compare as big-endian words.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
#endif
      return x < y ? -1 : 1;
    }
  }
  for (; n > 0; ++a, ++b, --n) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// std::string's order: bytes as unsigned, a prefix first.
inline bool NameBefore(const Name& name, const char* key, unsigned length) {
  int c = CompareBytes(name.chars, key, std::min(name.length, length));
  return c < 0 || (c == 0 && name.length < length);
}

// The record of table entry number index against the key (NameCompare).
inline bool EntryBefore(const ADSerializer& s, const Entries& entries,
                        unsigned index, const char* key, unsigned length) {
  Name name = RecordName(
      s, entries, LoadWord(s.data + ADSerializer::HEADER_SIZE + 4 * index));
  return NameBefore(name, key, length);
}

// The offset of the table entry of the record named exactly key, or 0 (no
// entry lies there). A lower bound over the N entries: the probes, and so
// the checks that a malformed block fails, are those of std::lower_bound.
unsigned LocateEntry(const ADSerializer& s, const char* key, unsigned length) {
  requireHeader(s);
  uint32_t count = LoadWord(s.data + kCountOffset);
  unsigned long long tableEnd = ADSerializer::HEADER_SIZE + 4ULL * count;
  if (tableEnd > s.size) OffsetError(static_cast<long long>(tableEnd), s.size);

  const Entries entries;
  unsigned first = 0;
  unsigned remaining = count;
  while (remaining > 0) {
    unsigned half = remaining / 2;
    if (EntryBefore(s, entries, first + half, key, length)) {
      first += half + 1;
      remaining -= half + 1;
    } else {
      remaining = half;
    }
  }
  if (first == count) return 0;

  unsigned slot = ADSerializer::HEADER_SIZE + 4 * first;
  Name found = RecordName(s, entries, LoadWord(s.data + slot));
  if (found.length != length || CompareBytes(found.chars, key, length) != 0) {
    return 0;
  }
  return slot;
}

// The offset of the value count of the record at offset, just past its name
// item (findAttributeData).
inline unsigned ValuesOffset(const ADSerializer& s, unsigned offset) {
  if (offset > s.size || 4 > s.size - offset) OffsetError(offset, s.size);
  uint32_t w = LoadWord(s.data + offset);
  if (w & ADSerializer::INDEX_BIT) return offset + 4;
  if (w > s.size - offset - 4) LengthError(w, s.size);
  return offset + 4 + w;
}

// The value count at offset and the value items after it: take(chars,
// length) for each, in order (an index beyond the current dictionary is the
// empty value). Returns the offset just past the record. Every value takes
// at least 4 bytes, so the walk ends within size / 4 steps whatever the
// count says.
template <typename Take>
unsigned WalkValues(const ADSerializer& s, unsigned offset, Take take) {
  const Entries entries;
  if (offset > s.size) OffsetError(offset, s.size);
  if (4 > s.size - offset) LengthError(4, s.size);
  int count = static_cast<int>(LoadWord(s.data + offset));
  offset += 4;
  for (int i = 0; i < count; ++i) {
    if (4 > s.size - offset) LengthError(4, s.size);
    uint32_t w = LoadWord(s.data + offset);
    offset += 4;
    if (w & ADSerializer::INDEX_BIT) {
      const std::string& value = entries[w - ADSerializer::INDEX_BIT];
      take(value.data(), static_cast<unsigned>(value.size()));
      continue;
    }
    if (w > s.size - offset) LengthError(w, s.size);
    take(s.data + offset, w);
    offset += w;
  }
  return offset;
}

// The offset of the value count of the record named exactly name, or 0.
inline unsigned LocateValues(const ADSerializer& s, const std::string& name) {
  unsigned entry =
      LocateEntry(s, name.data(), static_cast<unsigned>(name.size()));
  return entry == 0 ? 0 : ValuesOffset(s, LoadWord(s.data + entry));
}

}  // namespace

const char* ADSerializer::getName(unsigned offset, unsigned& length) const {
  Name name = RecordName(*this, Entries(), offset);
  length = name.length;
  return name.chars;
}

bool ADSerializer::NameCompare::operator()(unsigned index, unsigned) const {
  return EntryBefore(*serializer, Entries(), index, key, length);
}

char* ADSerializer::findAttribute(const std::string& name) const {
  unsigned entry =
      LocateEntry(*this, name.data(), static_cast<unsigned>(name.size()));
  return entry == 0 ? NULL : data + entry;
}

char* ADSerializer::findAttributeKey(const std::string& name) const {
  unsigned entry =
      LocateEntry(*this, name.data(), static_cast<unsigned>(name.size()));
  return entry == 0 ? NULL : data + LoadWord(data + entry);
}

char* ADSerializer::findAttributeData(char* record) const {
  if (record == NULL) return NULL;
  return data + ValuesOffset(*this, static_cast<unsigned>(record - data));
}

char* ADSerializer::findAttributeData(const std::string& name) const {
  unsigned values = LocateValues(*this, name);
  return values == 0 ? NULL : data + values;
}

void ADSerializer::attributeValueIterator(
    char*& position, ADAttribute* attribute,
    void (ADAttribute::*member)(const std::string&, bool, bool)) const {
  unsigned offset = static_cast<unsigned>(position - data);
  if (attribute != NULL && member != NULL) {
    offset = WalkValues(*this, offset, [&](const char* chars, unsigned length) {
      (attribute->*member)(std::string(chars, length), false, true);
    });
  } else {
    offset = WalkValues(*this, offset, [](const char*, unsigned) {});
  }
  position = data + offset;
}

ADAttribute ADSerializer::find(const std::string& name) const {
  ADAttribute attribute(name);
  unsigned values = LocateValues(*this, name);
  if (values == 0) return attribute;
  if (4 > size - values) lengthError(4);
  if (static_cast<int>(LoadWord(data + values)) <= 0) return attribute;
  // As addVal(value, false, true) of each value would leave it.
  std::list<std::string>& list = attribute.values;
  WalkValues(*this, values, [&list](const char* chars, unsigned length) {
    list.emplace_back(chars, length);
  });
  attribute.serialized = true;
  attribute.dirty = false;
  return attribute;
}

bool ADSerializer::findFirstValue(const std::string& name, const char*& value,
                                  unsigned& length) const {
  unsigned values = LocateValues(*this, name);
  if (values == 0) return false;
  if (4 > size - values) lengthError(4);
  if (static_cast<int>(LoadWord(data + values)) <= 0) return false;
  unsigned offset = values + 4;
  if (4 > size - offset) lengthError(4);
  uint32_t w = LoadWord(data + offset);
  if (w & INDEX_BIT) {
    const std::string& entry = Entries()[w - INDEX_BIT];
    value = entry.data();
    length = static_cast<unsigned>(entry.size());
    return true;
  }
  offset += 4;
  if (w > size - offset) lengthError(w);
  value = data + offset;
  length = w;
  return true;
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

  std::map<std::string, ADAttribute>& attributes = b.attributes;
  while (s.cursor < s.data + s.size) {
    Name name = ReadItem(s, dictionary);
    // The writer stores the records in ascending name order, so into an
    // object decoded from the start each goes at the end, found with one
    // comparison. An attribute already held keeps its values and flags: the
    // map is then unchanged and the record is stepped over.
    const size_t held = attributes.size();
    std::map<std::string, ADAttribute>::iterator at = attributes.emplace_hint(
        attributes.end(), std::piecewise_construct,
        std::forward_as_tuple(name.chars, name.length), std::forward_as_tuple());
    if (attributes.size() == held) {
      s.attributeValueIterator(s.cursor, NULL, NULL);
      continue;
    }
    ADAttribute& attribute = at->second;
    attribute.type = ADAttributeType(at->first);
    // Each value as addVal(value, false, false) appends it.
    int count = ReadInt(s);
    for (int i = 0; i < count; ++i) {
      Name value = ReadItem(s, dictionary);
      attribute.values.emplace_back(value.chars, value.length);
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
