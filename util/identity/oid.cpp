// Object identifiers and lists of them.
#include "oid.h"

#include <string.h>

namespace vexa {

// Holds identifiers as a byte buffer plus length, wiped before each refill, and collects copies of
// them in a list.
Oid::Oid() : m_length(0) { setNull(); }

Oid::Oid(const unsigned char* data, unsigned int length) : m_length(0) {
  setNull();
  if (data == NULL) return;
  // Longer input is silently cut to its first CAPACITY bytes.
  m_length = length > CAPACITY ? CAPACITY : length;
  memcpy(m_value, data, m_length);
}

Oid::Oid(const Oid& other) : m_length(0) {
  setNull();
  m_length = other.m_length;
  memcpy(m_value, other.m_value, m_length);
}

Oid& Oid::operator=(const Oid& other) {
  // Without this check, setNull would wipe the source before the copy.
  if (this == &other) return *this;
  setNull();
  m_length = other.m_length;
  memcpy(m_value, other.m_value, m_length);
  return *this;
}

Oid::~Oid() { explicit_bzero(m_value, sizeof m_value); }

void Oid::setNull() {
  explicit_bzero(m_value, sizeof m_value);
  m_length = 0;
}

// True for zero length and for all-zero bytes, so size() may be nonzero.
bool Oid::isNull() {
  for (unsigned int i = 0; i < m_length; ++i) {
    if (m_value[i] != 0) return false;
  }
  return true;
}

unsigned int Oid::size() { return m_length; }

unsigned char* Oid::value() { return m_value; }

const unsigned char* Oid::value() const { return m_value; }

OidList::OidList() {}

void OidList::add(Oid oid) { m_oids.push_back(oid); }

// Null data still appends an entry, of length 0.
void OidList::add(const unsigned char* data, unsigned int length) {
  m_oids.push_back(Oid(data, length));
}

}  // namespace vexa
