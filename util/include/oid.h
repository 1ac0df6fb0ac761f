// Object identifiers in their binary form, and ordered lists of them.
//
// An Oid holds at most 64 bytes; longer input is cut to its first 64. An Oid
// is null when it has no bytes or only zero bytes. Its bytes are wiped when
// it is made null and when it is destroyed. Plain values without locks.
#ifndef ZARP_UTIL_OID_H_
#define ZARP_UTIL_OID_H_

#include <stddef.h>

#include <list>

#pragma GCC visibility push(default)

namespace vexa {

class Oid {
 public:
  static const unsigned int CAPACITY = 64;

  Oid();
  // The first min(length, 64) bytes of data; a null data gives a null Oid.
  Oid(const unsigned char* data, unsigned int length);
  Oid(const Oid& other);
  Oid& operator=(const Oid& other);
  virtual ~Oid();

  // Zero bytes, length 0.
  void setNull();
  // isNull and size are not const members, as programs that link the
  // library declare them.
  bool isNull();
  // Number of bytes in use, 0 to 64.
  unsigned int size();
  // The 64-byte value: the identifier's bytes, then zeros.
  unsigned char* value();
  const unsigned char* value() const;

 private:
  unsigned int m_length;
  unsigned char m_value[CAPACITY];
};

// Every source file that includes this header has its own null Oid.
static const Oid NULL_OID;

class OidList {
 public:
  OidList();

  // Appends a copy at the end.
  void add(Oid oid);
  void add(const unsigned char* data, unsigned int length);

  size_t size() const { return m_oids.size(); }
  // The Oids in insertion order.
  const std::list<Oid>& oids() const { return m_oids; }

 private:
  std::list<Oid> m_oids;
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_OID_H_
