// String functions; see strcls.h.
#include "strcls.h"

#include <ctype.h>
#include <errno.h>
#include <fnmatch.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "osport.h"

namespace {

// Converts values to text and back, and searches, recases, joins and splits strings. Families of
// overloads meet in one place: joining, pretty printing and the splits that drop empty pieces end
// in the templates below. Case changes go through the range-checked classifiers at the end, so the
// C library is not handed a negative character. The splitters append to the container they are
// given and do not clear it. Parsing reports errors through errno, except in atoui, which restores
// it.
const char kWhiteSpace[] = " \t\n\r\v\f";

// A std::string byte as the classification functions receive it: widened
// with its sign, so that 0x80..0xFF fall outside every class.
inline int Widen(char c) { return static_cast<int>(static_cast<signed char>(c)); }

// Bases run up to 36, so 'z' is 35. The 99 for any other character, the terminating NUL included,
// is above every base, so the one test "value < base" ends a number.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Stops after max items and marks the cut: with max 2, the items a, b, c give "a,
// b,...<truncated>". Exactly max items get no mark, as the test runs only when a further item
// exists.
template <typename Container>
std::string PrettyPrintStrings(const Container& items, int max) {
  std::string result;
  int added = 0;
  for (const auto& item : items) {
    if (added >= max) {
      result += ",...<truncated>";
      break;
    }
    if (!result.empty()) result += ", ";
    result += item;
    ++added;
  }
  return result;
}

// Empty items at the front bring no separator, later ones do: "", "a", "", "b" joined with ","
// give "a,,b".
template <typename Container>
std::string ConcatStrings(const Container& items, const std::string& separator) {
  std::string result;
  for (const auto& item : items) {
    if (!result.empty()) result += separator;
    result += item;
  }
  return result;
}

// Pieces between runs of separators, never empty; Out is a list or vector.
template <typename Out>
void SplitNonEmpty(const std::string& text, const std::string& separators, Out& out) {
  std::string::size_type pos = 0;
  while (true) {
    // Skipping separators first is what drops empty pieces: " a  b " cut at spaces gives "a" and
    // "b", and separators alone give nothing.
    std::string::size_type begin = text.find_first_not_of(separators, pos);
    if (begin == std::string::npos) return;
    std::string::size_type end = text.find_first_of(separators, begin);
    if (end == std::string::npos) {
      out.push_back(text.substr(begin));
      return;
    }
    out.push_back(text.substr(begin, end - begin));
    pos = end + 1;
  }
}

// With the functions passed in this file, units above 255 fail the test and come back from fold
// unchanged. The first loop finds where a change starts and the second recases from there on.
template <typename Unit, typename Str>
Str FoldCase(const Str& text, bool (*needs)(int), int (*fold)(int)) {
  typename Str::size_type i = 0;
  for (; i < text.size(); ++i) {
    if (needs(static_cast<int>(text[i]))) break;
  }
  Str result(text);
  for (; i < result.size(); ++i) {
    result[i] = static_cast<Unit>(fold(static_cast<int>(result[i])));
  }
  return result;
}

}  // namespace

// ---- Formatting and parsing ---------------------------------------------

std::string VS(const char* format, ...) {
  // Text beyond 511 characters is cut: vsnprintf keeps to the buffer and terminates it, and its
  // result is used only to detect failure.
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return std::string();
  return std::string(buffer);
}

// Bases 16 and 8 show the bit pattern without a sign, so -1 in base 16 is "ffffffff". Every other
// base is taken as decimal.
std::string itoa(int value, int base) {
  char buffer[32];
  if (base == 16) {
    snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned int>(value));
  } else if (base == 8) {
    snprintf(buffer, sizeof buffer, "%o", static_cast<unsigned int>(value));
  } else {
    snprintf(buffer, sizeof buffer, "%d", value);
  }
  return buffer;
}

std::string uitoa(unsigned int value, int base) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, base == 16 ? "%x" : base == 8 ? "%o" : "%u", value);
  return buffer;
}

std::string ulltoa(unsigned long long value, int base) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, base == 16 ? "%llx" : base == 8 ? "%llo" : "%llu",
           value);
  return buffer;
}

std::string dbltoa(double value) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

// Reads like strtoul, but with the range of unsigned int even where long is wider. The text must
// not be null. Without digits the result is 0 and the end is the start of the text.
unsigned int strtoul32(const char* text, char** end, int base) {
  // Decimal text of at most ten digits that fits, the usual case, has no
  // space, sign or prefix to read: its value directly.
  if ((base == 10 || (base == 0 && text[0] != '0')) &&
      static_cast<unsigned char>(text[0] - '0') < 10) {
    unsigned long long value = 0;
    int i = 0;
    for (; i < 10 && static_cast<unsigned char>(text[i] - '0') < 10; ++i) {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    // Ten digits can exceed the range or begin a longer number, so both are tested. "42949672950"
    // reads 4294967295 here, but the digit that follows sends it to the general path, which
    // reports the overflow.
    if (value <= UINT_MAX && static_cast<unsigned char>(text[i] - '0') >= 10) {
      if (end) *end = const_cast<char*>(text + i);
      return static_cast<unsigned int>(value);
    }
  }
  const char* s = text;
  if (end) *end = const_cast<char*>(text);
  if (base < 0 || base == 1 || base > 36) {
    errno = EINVAL;
    return 0;
  }
  while (isspace(static_cast<unsigned char>(*s))) ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') {
    negative = *s == '-';
    ++s;
  }
  // A "0x" prefix counts only when a hexadecimal digit follows it; without
  // one the "0" is the number and the end points at the 'x'.
  if ((base == 0 || base == 16) && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    if (DigitValue(s[2]) < 16) {
      s += 2;
      base = 16;
    } else {
      if (end) *end = const_cast<char*>(s + 1);
      return 0;
    }
  } else if (base == 0) {
    base = s[0] == '0' ? 8 : 10;
  }
  const char* digits = s;
  unsigned long long magnitude = 0;
  bool overflow = false;
  for (int d; (d = DigitValue(*s)) < base; ++s) {
    // magnitude is at most UINT_MAX before each step, so times 36 plus 35 still fits 64 bits.
    // After an overflow the loop only moves s on, to leave the end past all digits.
    if (!overflow) {
      magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      if (magnitude > UINT_MAX) overflow = true;
    }
  }
  if (s == digits) return 0;
  if (end) *end = const_cast<char*>(s);
  if (overflow) {
    errno = ERANGE;
    return UINT_MAX;
  }
  unsigned int value = static_cast<unsigned int>(magnitude);
  // A minus sign wraps around: "-1" gives 4294967295. An overflow has returned UINT_MAX before
  // this, with either sign.
  return negative ? 0u - value : value;
}

// Base 0 lets the prefix choose: "0x10" is 16, "010" is 8, "10" is 10. With errno restored, a
// caller cannot tell a text without a number from "0".
unsigned int atoui(const char* text) {
  if (text == nullptr) return 0;
  int saved = errno;
  unsigned int value = strtoul32(text, nullptr, 0);
  errno = saved;
  return value;
}

// The strings are allocated once and never freed, so the references stay valid even in destructors
// that run at program exit.
const std::string& booltostr(bool value) {
  static const std::string* const kTrue = new std::string("true");
  static const std::string* const kFalse = new std::string("false");
  return value ? *kTrue : *kFalse;
}

std::string uidtoa(unsigned int uid) { return std::to_string(uid); }

std::string gidtoa(unsigned int gid) { return std::to_string(gid); }

std::string strtime(const time_t* t) {
  char buffer[256];
  if (TvlCTime_r(t, buffer, sizeof buffer) == nullptr) return "ctime_r failed";
  std::string text(buffer);
  if (!text.empty() && text[text.size() - 1] == '\n') text.erase(text.size() - 1);
  return text;
}

std::string tohex(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string result;
  result.reserve(text.size() * 2);
  for (unsigned char c : text) {
    result += kDigits[c >> 4];
    result += kDigits[c & 0x0f];
  }
  return result;
}

bool isprintable(const std::string& text) {
  for (unsigned char c : text) {
    if (!isprint(c)) return false;
  }
  return true;
}

// The result does not say which form it is: "ab\n" gives "61620a", and so does the printable text
// "61620a".
std::string printable(const std::string& text) {
  return isprintable(text) ? text : tohex(text);
}

// ---- Search and comparison ----------------------------------------------

bool stringInList(const std::list<std::string>& list, const std::string& text,
                  bool caseSensitive) {
  for (const std::string& item : list) {
    if (caseSensitive ? item == text : strcasecmp(item.c_str(), text.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

bool contains(const char* const* list, const std::string& text) {
  if (list == nullptr) return false;
  for (; *list != nullptr; ++list) {
    if (strcasecmp(*list, text.c_str()) == 0) return true;
  }
  return false;
}

bool contains(const std::string& text, const char* needle) {
  if (needle == nullptr) return true;
  // The explicit std::string selects the other overload; needle itself would call this one again.
  // A null needle counts as found, like an empty one.
  return contains(text, std::string(needle));
}

bool contains(const std::string& text, const std::string& needle) {
  return upper(text).find(upper(needle)) != std::string::npos;
}

bool stringMatchPatternList(const std::list<std::string>& patterns,
                            const std::string& text, bool caseSensitive) {
  const std::string subject = caseSensitive ? text : lower(text);
  for (const std::string& pattern : patterns) {
    const std::string p = caseSensitive ? pattern : lower(pattern);
    // With flags 0, '*' and '?' also match '/' and a leading period. The pattern must cover the
    // whole text.
    if (fnmatch(p.c_str(), subject.c_str(), 0) == 0) return true;
  }
  return false;
}

bool startsWith(const std::string& text, const char* prefix, bool trim,
                bool caseSensitive) {
  return startsWith(text, std::string(prefix ? prefix : ""), trim, caseSensitive);
}

bool startsWith(const std::string& text, const std::string& prefix, bool trim,
                bool caseSensitive) {
  std::string t = trim ? trimWhiteSpace(text) : text;
  // compare clips to the length of t, so a text shorter than the prefix is merely unequal. An
  // empty prefix matches every text.
  if (caseSensitive) return t.compare(0, prefix.size(), prefix) == 0;
  return upper(t).compare(0, prefix.size(), upper(prefix)) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix, bool trim,
              bool ignoreCase) {
  std::string t = trim ? trimWhiteSpace(text) : text;
  std::string s = suffix;
  if (ignoreCase) {
    t = upper(t);
    s = upper(s);
  }
  // Equal lengths are refused too: ".log" does not end with ".log", "a.log" does. The test also
  // keeps the subtraction below from wrapping.
  if (t.size() <= s.size()) return false;
  return t.compare(t.size() - s.size(), s.size(), s) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix, bool trim,
              bool ignoreCase) {
  return endsWith(text, suffix, trim, ignoreCase);
}

// ---- Transformation -----------------------------------------------------

std::string trimWhiteSpace(const std::string& text) {
  std::string::size_type begin = text.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return std::string();
  std::string::size_type end = text.find_last_not_of(kWhiteSpace);
  return text.substr(begin, end - begin + 1);
}

std::string lower(const std::string& text) {
  std::string::size_type i = 0;
  for (; i < text.size(); ++i) {
    // Text before the first capital is copied as it is. Bytes from 0x80 are negative after Widen
    // and pass through SafeToLower unchanged, so UTF-8 sequences stay whole.
    if (IsUpperChar(Widen(text[i]))) break;
  }
  std::string result(text);
  for (; i < result.size(); ++i) {
    result[i] = static_cast<char>(SafeToLower(Widen(result[i])));
  }
  return result;
}

std::string upper(const std::string& text) {
  std::string::size_type i = 0;
  for (; i < text.size(); ++i) {
    if (IsLowerChar(Widen(text[i]))) break;
  }
  std::string result(text);
  for (; i < result.size(); ++i) {
    result[i] = static_cast<char>(SafeToUpper(Widen(result[i])));
  }
  return result;
}

String16 lower(const String16& text) {
  return FoldCase<unsigned short>(text, IsUpperChar, SafeToLower);
}

String16 upper(const String16& text) {
  return FoldCase<unsigned short>(text, IsLowerChar, SafeToUpper);
}

// Cuts at the first occurrence, wherever it lies: "a.log.gz" with ".log" gives "a". An empty
// suffix gives an empty text.
std::string StripSuffix(const std::string& text, const std::string& suffix) {
  if (suffix.empty()) return std::string();
  std::string::size_type pos = text.find(suffix);
  if (pos == std::string::npos) return text;
  return text.substr(0, pos);
}

// An occurrence of first anywhere stops the addition: with ".log" and ".1", "a" becomes "a.log.1",
// which a second call leaves alone.
std::string AddSuffix(const std::string& text, const std::string& first,
                      const std::string& second) {
  if (text.find(first) != std::string::npos) return text;
  return text + first + second;
}

// Escapes single characters into built, then puts a backslash before each leading and trailing
// space of it. Inner spaces stay bare, as their neighbours show where they are.
std::string EscapeSpecialChars(const std::string& text) {
  std::string built;
  for (char c : text) {
    switch (c) {
      case '$':
      case '\\':
        built += '\\';
        built += c;
        break;
      case '\n': built += "\\n"; break;
      case '\t': built += "\\t"; break;
      case '\f': built += "\\f"; break;
      case '\r': built += "\\r"; break;
      default:
        if (IsPrintChar(Widen(c))) {
          built += c;
        } else {
          built += "\\0x";
          built += itoa(Widen(c), 16);
        }
    }
  }
  std::string::size_type lead = built.find_first_not_of(' ');
  if (lead == std::string::npos) lead = built.size();
  std::string result;
  for (std::string::size_type i = 0; i < lead; ++i) result += "\\ ";
  // For spaces alone, last would be npos and last + 1 would be 0, so the final loop would add
  // every space again.
  if (lead == built.size()) return result;
  std::string::size_type last = built.find_last_not_of(' ');
  result.append(built, lead, last + 1 - lead);
  for (std::string::size_type i = last + 1; i < built.size(); ++i) result += "\\ ";
  return result;
}

// ---- Joining ------------------------------------------------------------

std::string concat(const std::list<std::string>& list, const std::string& separator) {
  return ConcatStrings(list, separator);
}

std::string concat(const std::set<std::string>& set, const std::string& separator) {
  return ConcatStrings(set, separator);
}

std::string StringListToString(const std::list<std::string>& list) {
  return concat(list, ", ");
}

std::string PrettyPrint(const std::list<std::string>& list, int max) {
  return PrettyPrintStrings(list, max);
}

std::string PrettyPrint(const std::vector<std::string>& list, int max) {
  return PrettyPrintStrings(list, max);
}

std::string PrettyPrint(const std::vector<int>& list, int max) {
  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (int v : list) texts.push_back(itoa(v, 10));
  return PrettyPrintStrings(texts, max);
}

// ---- Splitting ----------------------------------------------------------

void split(const std::string& text, const std::string& separators,
           std::list<std::string>& out) {
  SplitNonEmpty(text, separators, out);
}

void CrackString(const std::string& separators, const std::string& text,
                 std::vector<std::string>& out) {
  SplitNonEmpty(text, separators, out);
}

// Keeps empty pieces, unlike CrackString: "a,,b," cut at "," gives "a", "", "b" and "". An empty
// text gives one empty piece.
void StringSplit(const std::string& separators, const std::string& text,
                 std::vector<std::string>& out) {
  std::string::size_type pos = 0;
  while (true) {
    std::string::size_type end = text.find_first_of(separators, pos);
    if (end == std::string::npos) break;
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  out.push_back(text.substr(pos));
}

void StringSplit(char separator, const std::string& text,
                 std::vector<std::string>& out) {
  StringSplit(std::string(1, separator), text, out);
}

void splitWithEscape(const std::string& text, const std::string& separators,
                     std::list<std::string>& out, bool keepEmpty) {
  if (text.empty()) return;
  std::string::size_type pos = 0;
  while (true) {
    // The backslash stays in the piece: "a\,b,c" cut at "," gives "a\,b" and "c". A separator at
    // pos itself is not checked, since the character before it is the previous separator or lies
    // before the text.
    std::string::size_type i = text.find_first_of(separators, pos);
    // A separator right after a backslash is part of the piece.
    while (i != std::string::npos && i > pos && text[i - 1] == '\\') {
      i = text.find_first_of(separators, i + 1);
    }
    if (i == std::string::npos) break;
    if (i > pos || keepEmpty) out.push_back(text.substr(pos, i - pos));
    pos = i + 1;
  }
  if (pos < text.size() || keepEmpty) out.push_back(text.substr(pos));
}

// ---- NUL-terminated strings ---------------------------------------------

extern "C" {

// n is a buffer size that includes the terminator, so n - 1 characters are searched; 0 sets the
// limit to INT_MAX.
int SafeStrnChr(const char* s, unsigned int n, char c) {
  if (s == nullptr || n == 1) return -1;
  unsigned int limit = n == 0 ? static_cast<unsigned int>(INT_MAX) : n - 1;
  for (unsigned int i = 0; i < limit; ++i) {
    if (s[i] == c) return static_cast<int>(i);
    if (s[i] == '\0') return -1;
  }
  return -1;
}

char* SafeStrnCpy(char* dst, const char* src, unsigned int n) {
  // n = 0 leaves no room even for the terminator: write nothing rather than
  // let n - 1 wrap into an unbounded copy.
  if (dst == nullptr || n == 0) return dst;
  unsigned int i = 0;
  if (src != nullptr) {
    for (; i < n - 1 && src[i] != '\0'; ++i) dst[i] = src[i];
  }
  dst[i] = '\0';
  return dst;
}

// The caller releases the copy with free. Null is copied as an empty string, so a null result
// means only that malloc failed.
char* SafeStrDup(const char* s) {
  size_t length = s ? strlen(s) : 0;
  char* copy = static_cast<char*>(malloc(length + 1));
  if (copy == nullptr) return nullptr;
  if (length) memcpy(copy, s, length);
  copy[length] = '\0';
  return copy;
}

int SafeStrnCmp(const char* a, const char* b, unsigned int n) {
  if (a && b) return strncmp(a, b, n);
  // When either side is null only emptiness counts: null equals "" and sorts before any other
  // text, whatever n is.
  bool aEmpty = a == nullptr || *a == '\0';
  bool bEmpty = b == nullptr || *b == '\0';
  if (aEmpty && !bEmpty) return -1;
  if (!aEmpty && bEmpty) return 1;
  return 0;
}

// The C functions are defined only for EOF and 0..255, so the range is tested before the call. EOF
// itself is turned away too.
#define ZARP_CLASSIFIER(Name, fn) \
  bool Name(int c) { return c >= 0 && c <= 255 && fn(c) != 0; }
ZARP_CLASSIFIER(IsAlnumChar, isalnum)
ZARP_CLASSIFIER(IsAlphaChar, isalpha)
ZARP_CLASSIFIER(IsCntrlChar, iscntrl)
ZARP_CLASSIFIER(IsDigitChar, isdigit)
ZARP_CLASSIFIER(IsGraphChar, isgraph)
ZARP_CLASSIFIER(IsLowerChar, islower)
ZARP_CLASSIFIER(IsPrintChar, isprint)
ZARP_CLASSIFIER(IsPunctChar, ispunct)
ZARP_CLASSIFIER(IsSpaceChar, isspace)
ZARP_CLASSIFIER(IsUpperChar, isupper)
ZARP_CLASSIFIER(IsXdigitChar, isxdigit)
#undef ZARP_CLASSIFIER

bool IsDigitStr(const char* s) {
  if (s == nullptr || *s == '\0') return false;
  for (; *s; ++s) {
    if (!IsDigitChar(Widen(*s))) return false;
  }
  return true;
}

// Testing first keeps toupper away from values outside its range; they come back as they were.
int SafeToUpper(int c) { return IsLowerChar(c) ? toupper(c) : c; }

int SafeToLower(int c) { return IsUpperChar(c) ? tolower(c) : c; }

}  // extern "C"
