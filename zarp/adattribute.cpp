// Attributes of directory objects: typed assignment, appending and readers.

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "error_util.h"
#include "strcls.h"
#include "zarp/adobject.h"

namespace vexa {

namespace {

#if defined(__GLIBC__)
// lower() folds only the bytes 0 to 127, each that the current locale
// classes as upper case, to what its tolower gives; glibc's isupper and
// tolower read the current thread's locale tables.
//
// The "C" locale's tables are the C library's own and never released. In
// that locale (every program's until it calls setlocale) a name is folded
// eight bytes at a time; in any other, whose tables are released with it
// and may be followed by another's at the same place, byte by byte through
// its tables.
struct CLocaleTables {
  const unsigned short* classes = nullptr;
  const int32_t* fold = nullptr;

  CLocaleTables() {
    locale_t c = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    if (c == static_cast<locale_t>(0)) return;
    bool plain = true;  // A-Z upper and folded to a-z, nothing else upper
    for (int i = 0; i < 0x80 && plain; ++i) {
      const bool letter = i >= 'A' && i <= 'Z';
      plain = ((c->__ctype_b[i] & _ISupper) != 0) == letter &&
              (!letter || c->__ctype_tolower[i] == i - 'A' + 'a');
    }
    if (plain) {
      classes = c->__ctype_b;
      fold = c->__ctype_tolower;
    }
    freelocale(c);
  }
};

bool PlainAscii(const unsigned short* classes, const int32_t* fold) {
  static const CLocaleTables tables;
  return classes == tables.classes && fold == tables.fold && classes != nullptr;
}

// A-Z to a-z in the eight bytes at p.
inline void FoldWord(char* p) {
  const uint64_t kOnes = 0x0101010101010101ULL;
  const uint64_t kHigh = 0x8080808080808080ULL;
  uint64_t x;
  memcpy(&x, p, 8);
  // Per byte, the high bit of: low 7 bits >= 'A', and > 'Z'; no carry
  // crosses a byte. Bytes with the high bit set are no letters.
  const uint64_t low = x & ~kHigh;
  const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
  const uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t upper = atLeastA & ~aboveZ & ~x & kHigh;
  if (upper == 0) return;
  x |= upper >> 2;  // 0x80 >> 2 is the case bit 0x20
  memcpy(p, &x, 8);
}

// A-Z to a-z in place; every other byte, 0x80 and above too, unchanged.
void FoldAscii(char* text, size_t size) {
  if (size < 8) {
    for (; size > 0; ++text, --size) {
      if (static_cast<unsigned char>(*text - 'A') < 26) *text += 'a' - 'A';
    }
    return;
  }
  // Eight bytes at a time; the last eight may overlap bytes already folded,
  // which folding leaves as they are.
  char* const last = text + size - 8;
  for (char* p = text;; p += 8) {
    if (p > last) p = last;
    FoldWord(p);
    if (p == last) return;
  }
}
#endif

// lower(name) in place, without two library calls per character.
void LowerInPlace(std::string& name) {
#if defined(__GLIBC__)
  if (name.empty()) return;
  const unsigned short* classes = *__ctype_b_loc();
  const int32_t* fold = *__ctype_tolower_loc();
  if (PlainAscii(classes, fold)) {
    FoldAscii(&name[0], name.size());
    return;
  }
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80 && (classes[u] & _ISupper) != 0) c = static_cast<char>(fold[u]);
  }
#else
  name = lower(name);
#endif
}

}  // namespace

ADAttributeType::ADAttributeType() {}

ADAttributeType::ADAttributeType(const std::string& n) : name(n), lname(n) {
  LowerInPlace(lname);
}

ADAttribute::ADAttribute() : dirty(false), serialized(false) {}

ADAttribute::ADAttribute(const std::string& name)
    : dirty(false), serialized(false), type(name) {}

namespace {

// Replaces the values by one text (none when it is empty) and marks the
// attribute changed.
void assignText(ADAttribute& attribute, const std::string& text) {
  attribute.values.clear();
  if (!text.empty()) attribute.values.push_back(text);
  attribute.dirty = true;
  attribute.serialized = false;
}

}  // namespace

ADAttribute& ADAttribute::operator=(bool value) {
  assignText(*this, value ? TRUE_STR : FALSE_STR);
  return *this;
}

ADAttribute& ADAttribute::operator=(const std::string& value) {
  assignText(*this, value);
  return *this;
}

ADAttribute& ADAttribute::operator=(const char* value) {
  assignText(*this, value ? std::string(value) : std::string());
  return *this;
}

ADAttribute& ADAttribute::operator=(int value) {
  assignText(*this, itoa(value, 10));
  return *this;
}

ADAttribute& ADAttribute::operator=(unsigned int value) {
  assignText(*this, uitoa(value, 10));
  return *this;
}

ADAttribute& ADAttribute::operator=(long value) {
  assignText(*this, std::string(Int64(static_cast<long long>(value))));
  return *this;
}

ADAttribute& ADAttribute::operator=(Int64 value) {
  assignText(*this, std::string(value));
  return *this;
}

ADAttribute& ADAttribute::operator=(const std::list<std::string>& list) {
  values = list;
  dirty = true;
  serialized = false;
  return *this;
}

ADAttribute& ADAttribute::operator+=(const std::string& value) {
  if (value.empty()) return *this;
  values.push_back(value);
  dirty = true;
  serialized = false;
  return *this;
}

ADAttribute& ADAttribute::operator+=(const std::list<std::string>& list) {
  if (list.empty()) return *this;
  values.insert(values.end(), list.begin(), list.end());
  dirty = true;
  serialized = false;
  return *this;
}

void ADAttribute::addVal(bool value, bool d, bool s) {
  addVal(value ? TRUE_STR : FALSE_STR, d, s);
}

void ADAttribute::addVal(const std::string& value, bool d, bool s) {
  dirty = d;
  serialized = s;
  values.push_back(value);
}

void ADAttribute::addVal(const char* value, bool d, bool s) {
  addVal(value ? std::string(value) : std::string(), d, s);
}

void ADAttribute::addVal(int value, bool d, bool s) {
  addVal(itoa(value, 10), d, s);
}

void ADAttribute::addCList(const std::string& list, bool d, bool s) {
  std::string rest = list;
  while (!rest.empty()) {
    std::string item;
    std::string::size_type comma = rest.find(',');
    if (comma == std::string::npos) {
      item.swap(rest);
    } else {
      item = rest.substr(0, comma);
      rest.erase(0, comma + 1);
    }
    item = trimWhiteSpace(item);
    if (!item.empty()) addVal(item, d, s);
  }
}

namespace {

const std::string& firstValue(const ADAttribute& attribute) {
  if (attribute.values.empty()) {
    VEXA_THROW(SystemException, 1, "ADAttribute '%s' is empty",
               attribute.type.name.c_str());
  }
  return attribute.values.front();
}

}  // namespace

ADAttribute::operator std::string() const { return firstValue(*this); }

int ADAttribute::toInt() const {
  // strtol as it behaves where long has 32 bits: saturate at the int range.
  const std::string& value = firstValue(*this);
  int saved = errno;
  long long n = strtoll(value.c_str(), NULL, 10);
  errno = saved;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

unsigned int ADAttribute::toUInt() const {
  return atoui(firstValue(*this).c_str());
}

Int64 ADAttribute::toInt64() const {
  // Up to the first NUL; a value without one is read in place.
  const std::string& value = firstValue(*this);
  if (value.find('\0') == std::string::npos) return Int64(value);
  return Int64(std::string(value.c_str()));
}

time_t ADAttribute::toUnixTime() const {
  return static_cast<time_t>(toInt64().value());
}

bool ADAttribute::toBool() const { return upper(firstValue(*this)) == "TRUE"; }

time_t ADAttribute::toTime() const {
  const std::string& value = firstValue(*this);
  std::string text = value;
  bool ok = false;
  time_t result = -1;
  if (value.size() == 17) {
    // YYYYMMDDHHMMSS.0Z becomes YYYY:MM:DD:HH:MM:SS.0Z.
    text = value.substr(0, 4) + ":" + value.substr(4, 2) + ":" +
           value.substr(6, 2) + ":" + value.substr(8, 2) + ":" +
           value.substr(10, 2) + ":" + value.substr(12);
    struct tm fields;
    memset(&fields, 0, sizeof fields);
    const char* end = strptime(text.c_str(), "%Y:%m:%d:%H:%M:%S.0Z", &fields);
    if (end != NULL && *end == '\0' && text.size() == strlen(text.c_str())) {
      fields.tm_isdst = 0;
      result = timegm(&fields);
      ok = result >= 0;
    }
  }
  if (!ok) {
    VEXA_THROW(SystemException, 1,
               "ADAttribute '%s' is not a UTC time, time value is %s ",
               type.name.c_str(), text.c_str());
  }
  return result;
}

bool ADAttribute::operator==(const ADAttribute& other) const {
  return values == other.values;
}

}  // namespace vexa
