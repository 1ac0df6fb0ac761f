// GUIDs and GUID lists.
#include "base/guid.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include <boost/make_shared.hpp>
#include <boost/uuid/name_generator_sha1.hpp>

#include "error_util.h"
#include "file_util.h"

namespace vexa {

namespace {

const char kLowerHexDigits[] = "0123456789abcdef";
const char kExtendedDNPrefix[] = "<GUID=";
const size_t kExtendedDNPrefixLength = 6;
const size_t kExtendedDNLength = 39;  // "<GUID=" + 32 digits + ">"

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

void AppendHexByte(std::string& text, unsigned char b) {
  text += kLowerHexDigits[b >> 4];
  text += kLowerHexDigits[b & 0x0f];
}

// Digit value at pos, 0 past the end of the text.
unsigned char DigitAt(const std::string& text, size_t pos) {
  // The bound lets fromString read two digits per byte without checking the length of its text
  // first.
  return pos < text.size() ? HexToUint8(text[pos]) : 0;
}

}  // namespace

Guid::Guid() { memset(m_value, 0, sizeof m_value); }

Guid::Guid(const std::string& text) {
  memset(m_value, 0, sizeof m_value);
  // Length alone picks the parser: 32 characters are read without validation, while anything else
  // must pass the strict checks of fromExtendedDN or the constructor throws.
  if (text.size() == 32) {
    fromString(text);
  } else {
    fromExtendedDN(text);
  }
}

std::string Guid::toString() const {
  std::string text;
  text.reserve(2 * SIZE);
  for (unsigned char b : m_value) AppendHexByte(text, b);
  return text;
}

std::string Guid::toMSString() const {
  // Storage order with the dashes in place, then the first three fields
  // turned into display order.
  std::string text;
  text.reserve(36);
  for (unsigned i = 0; i < SIZE; ++i) {
    // Dashes go before bytes 4, 6, 8 and 10, which gives groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    AppendHexByte(text, m_value[i]);
  }
  // Leading bytes 00 11 22 33 read "00112233" up to here and come out as "33221100".
  return swapBytesMSGuid(text);
}

std::string Guid::toRealMSString() const { return toMSString(); }

std::string Guid::toDN() const {
  return kExtendedDNPrefix + toString() + ">";
}

std::string Guid::toEscapedString() {
  std::string text;
  text.reserve(3 * SIZE);
  for (unsigned char b : m_value) {
    text += '\\';
    AppendHexByte(text, b);
  }
  return text;
}

void Guid::fromString(const std::string& text) {
  // A dashed text is in display order, so its first three fields are turned back to storage order
  // before parsing; this makes fromString the inverse of toMSString as well as of toString.
  const std::string ordered =
      text.find('-') != std::string::npos ? swapBytesMSGuid(text) : text;
  size_t pos = 0;
  for (unsigned p = 0; p < SIZE; ++p) {
    // At most one dash is skipped, and only between bytes; a dash met as a digit is not skipped.
    if (pos < ordered.size() && ordered[pos] == '-') ++pos;
    m_value[p] = static_cast<unsigned char>((DigitAt(ordered, pos) << 4) |
                                            DigitAt(ordered, pos + 1));
    pos += 2;
  }
}

void Guid::fromRealMSString(const std::string& text) { fromString(text); }

void Guid::fromExtendedDN(const std::string& text) {
  // The size test comes first and guards the index reads, both of the closing bracket here and of
  // the digits in the loop, which end at index 37.
  bool ok = text.size() >= kExtendedDNLength &&
            text.compare(0, kExtendedDNPrefixLength, kExtendedDNPrefix) == 0 &&
            text[kExtendedDNLength - 1] == '>';
  // Digits are gathered here and copied only after every check has passed, which is how a failed
  // parse leaves m_value unchanged.
  unsigned char value[SIZE];
  // Testing ok in the condition ends the loop at the first bad character; value is then
  // incomplete, but the throw below keeps it from being used.
  for (unsigned p = 0; ok && p < SIZE; ++p) {
    const char high = text[kExtendedDNPrefixLength + 2 * p];
    const char low = text[kExtendedDNPrefixLength + 2 * p + 1];
    ok = IsHexDigit(high) && IsHexDigit(low);
    value[p] = static_cast<unsigned char>(HexToUint8(high) * 16 +
                                          HexToUint8(low));
  }
  if (!ok) VEXA_THROW(BadDataException, 0, "%s not extended DN", text.c_str());
  memcpy(m_value, value, sizeof m_value);
}

void Guid::fromHexValue(const std::string& raw) {
  if (raw.size() < SIZE) {
    VEXA_THROW(BadDataException, 2, "guid length incorrect.");
  }
  memcpy(m_value, raw.data(), SIZE);
}

void Guid::generateByName(const boost::uuids::uuid& ns,
                          const std::string& name) {
  // SHA-1 over the namespace's 16 bytes and the name's bytes (no
  // terminator); the generator sets the version and variant bits.
  boost::uuids::name_generator_sha1 generator(ns);
  // The explicit size makes zero bytes inside name count towards the hash.
  const boost::uuids::uuid id = generator(name.data(), name.size());
  memcpy(m_value, id.data, SIZE);
}

std::string Guid::swapBytesMSGuid(const std::string& text) {
  std::string result = text;
  // The table reads up to index 17, so a shorter text cannot be rearranged.
  if (text.size() < 18) return result;
  // Entry i is the source index of character i. Digits move in pairs, so each byte stays readable:
  // "00112233-4455-6677" becomes "33221100-5544-7766". The dashes at 8 and 13 map to themselves.
  static const unsigned char kFrom[18] = {6,  7,  4,  5,  2,  3,  0,  1, 8,
                                          11, 12, 9,  10, 13, 16, 17, 14, 15};
  // Reading from text rather than result matters, since earlier steps have already overwritten
  // part of result. Everything from index 18 on stays as copied.
  for (unsigned i = 0; i < 18; ++i) result[i] = text[kFrom[i]];
  return result;
}

bool Guid::isValidGuidStringFormat(const char* text) {
  if (text == NULL) return false;
  for (unsigned i = 0; i < 36; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // A terminator before 36 fails both tests.
    if (dash ? text[i] != '-' : !IsHexDigit(text[i])) return false;
  }
  // Index 36 may be read because the loop found no terminator before it; a longer text fails here.
  return text[36] == '\0';
}

bool Guid::operator==(const Guid& other) const {
  return memcmp(m_value, other.m_value, SIZE) == 0;
}

bool Guid::operator<(const Guid& other) const {
  // memcmp compares bytes as unsigned values and uses the same 16 bytes as operator==, so two
  // GUIDs are equivalent in a sorted container exactly when they are equal.
  return memcmp(m_value, other.m_value, SIZE) < 0;
}

GuidList::GuidList() : m_impl(boost::make_shared<GuidListImpl>()) {}

GuidList::GuidList(const unsigned char* data, int length)
    : m_impl(boost::make_shared<GuidListImpl>()) {
  // SIZE is cast to int because a comparison with an unsigned value would turn a negative length
  // into a huge one and let it through.
  if (data == NULL || length < static_cast<int>(Guid::SIZE)) return;
  // A length of 40 gives 2 GUIDs and leaves 8 bytes unread.
  const size_t count = static_cast<size_t>(length) / Guid::SIZE;
  for (size_t i = 0; i < count; ++i) {
    Guid guid;
    guid.fromHexValue(std::string(
        reinterpret_cast<const char*>(data) + i * Guid::SIZE, Guid::SIZE));
    m_impl->guids.push_back(guid);
  }
}

void GuidList::insert(const Guid& guid) {
  // A handle that was moved from holds no list; it gets a new one here, not shared with any other
  // handle.
  if (!m_impl) m_impl = boost::make_shared<GuidListImpl>();
  for (const Guid& g : m_impl->guids) {
    // The linear search keeps insertion order, at a cost that grows with the list.
    if (g == guid) return;
  }
  m_impl->guids.push_back(guid);
}

size_t GuidList::size() const { return m_impl ? m_impl->guids.size() : 0; }

const std::list<Guid>& GuidList::guids() const {
  // Static, so the returned reference stays valid for a handle without a list. Otherwise the
  // reference lasts only as long as the shared list does.
  static const std::list<Guid> kNone;
  return m_impl ? m_impl->guids : kNone;
}

unsigned char* GuidList::serialize() const {
  // Returning early keeps malloc from being asked for 0 bytes, whose result may or may not be
  // null.
  if (!m_impl || m_impl->guids.empty()) return NULL;
  unsigned char* buffer =
      static_cast<unsigned char*>(malloc(m_impl->guids.size() * Guid::SIZE));
  if (buffer == NULL) throw std::bad_alloc();
  unsigned char* out = buffer;
  for (const Guid& g : m_impl->guids) {
    memcpy(out, g.data(), Guid::SIZE);
    out += Guid::SIZE;
  }
  return buffer;
}

}  // namespace vexa
