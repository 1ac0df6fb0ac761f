// GUIDs of directory objects and shared lists of them.
//
// A Guid is 16 bytes in the order in which the directory stores objectGUID:
// the first three fields of the Windows GUID structure (4, 2 and 2 bytes)
// least significant byte first, then 8 single bytes. Its text forms are the
// 32 digits in storage order (also inside "<GUID=...>" of extended DNs), the
// dashed form in which Windows shows GUIDs, and the backslash-escaped form
// of LDAP filters. A Guid is a plain value, copied byte for byte.
//
// A GuidList is a handle that shares one list of GUIDs: copies of a handle
// see the same list, which lives as long as its last handle. No locks: a
// list shared between threads must not change while another thread reads.
#ifndef ZARP_BASE_GUID_H_
#define ZARP_BASE_GUID_H_

#include <stddef.h>

#include <list>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/uuid/uuid.hpp>

#pragma GCC visibility push(default)

namespace vexa {

class Guid {
 public:
  static const unsigned int SIZE = 16;

  // All zero.
  Guid();
  // A text of exactly 32 characters is read by fromString; any other text
  // must be an extended DN (fromExtendedDN), so the dashed form is refused
  // here with BadDataException.
  explicit Guid(const std::string& text);

  // 32 lower-case digits, storage order.
  std::string toString() const;
  // Dashed form, xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, lower case.
  std::string toMSString() const;
  std::string toRealMSString() const;
  // "<GUID=" + toString() + ">".
  std::string toDN() const;
  // A backslash and two lower-case digits per byte, storage order. Not a
  // const member, as programs that link the library declare it.
  std::string toEscapedString();

  // 32 digits, or the dashed form (recognised by any '-'). Nothing is
  // checked: a character that is no hex digit, and every position past the
  // end of the text, counts 0.
  void fromString(const std::string& text);
  void fromRealMSString(const std::string& text);
  // text must begin with "<GUID=", hold 32 hex digits and have '>' at index
  // 38; what follows is ignored. Otherwise BadDataException
  // "<text> not extended DN" (rc 0) and the value is left as it was.
  void fromExtendedDN(const std::string& text);
  // The first 16 bytes of raw. Fewer: BadDataException "guid length
  // incorrect." (rc 2), value unchanged.
  void fromHexValue(const std::string& raw);
  // Name-based GUID (version 5, SHA-1) of name in the namespace ns. The
  // UUID's 16 bytes are stored as they come, so toString() is its RFC 4122
  // text without dashes.
  void generateByName(const boost::uuids::uuid& ns, const std::string& name);

  // Swaps the first three fields of a dashed text between storage order and
  // display order (its own inverse); texts shorter than 18 come back as is.
  static std::string swapBytesMSGuid(const std::string& text);
  // Exactly 36 characters, '-' at 8, 13, 18 and 23, hex digits elsewhere.
  static bool isValidGuidStringFormat(const char* text);

  // The 16 bytes, storage order.
  const unsigned char* data() const { return m_value; }

  bool operator==(const Guid& other) const;
  bool operator!=(const Guid& other) const { return !(*this == other); }
  // Byte-wise order, for sorted containers.
  bool operator<(const Guid& other) const;

 private:
  unsigned char m_value[SIZE];
};

// Every source file that includes this header has its own all-zero GUID.
static const Guid NULL_GUID;

class GuidListImpl {
 public:
  std::list<Guid> guids;
};

class GuidList {
 public:
  // A new empty list.
  GuidList();
  // A new list of the length / 16 GUIDs in data, duplicates kept; trailing
  // bytes past a multiple of 16 are ignored, a length below 16 (negative
  // included) or a null data gives an empty list.
  GuidList(const unsigned char* data, int length);

  // Appends guid unless an equal one is already in the list.
  void insert(const Guid& guid);
  // Number of GUIDs, the count that goes with serialize().
  size_t size() const;
  // The GUIDs in list order.
  const std::list<Guid>& guids() const;
  // The flat form, 16 bytes per GUID in list order, in a buffer from malloc
  // that the caller frees. An empty list gives a null pointer; an exhausted
  // heap throws std::bad_alloc.
  unsigned char* serialize() const;

 private:
  boost::shared_ptr<GuidListImpl> m_impl;
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_BASE_GUID_H_
