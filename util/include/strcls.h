// String functions shared by the whole library and the programs that link
// it: number formatting and parsing, comparison, case folding, trimming,
// splitting and joining of std::string texts, and C-linkage helpers over
// NUL-terminated byte strings.
//
// Character classes are those of the C library for the current locale, asked
// one byte at a time; bytes are never read as parts of multi-byte
// characters. Where a std::string byte is classified it is widened with its
// sign, so bytes 0x80 to 0xFF arrive as negative values and belong to no
// class: the case functions never change them.
//
// Output containers are only appended to, never cleared. Three splitters
// take their arguments in different orders: split(text, separators, out),
// but CrackString(separators, text, out) and StringSplit(separators, text,
// out).
//
// Every function is re-entrant and keeps no state; the locale is read, never
// set. Errors are reported in results only; nothing here throws except on
// exhausted memory.
#ifndef ZARP_UTIL_STRCLS_H_
#define ZARP_UTIL_STRCLS_H_

#include <time.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

// Text of 16-bit code units, for the 16-bit lower and upper.
typedef std::basic_string<unsigned short> String16;

// ---- Formatting and parsing of values -----------------------------------

// printf-style text produced in a 512-byte buffer: at most 511 characters,
// longer output is cut.
std::string VS(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Base 16 gives "%x", base 8 "%o", every other base "%d" (so base 2 is
// decimal too). Negative values in base 16 or 8 show their 32-bit two's
// complement.
std::string itoa(int value, int base);
// "%x", "%o", otherwise "%u".
std::string uitoa(unsigned int value, int base);
// "%llx", "%llo", otherwise "%llu".
std::string ulltoa(unsigned long long value, int base);
// "%f", cut to 63 characters.
std::string dbltoa(double value);

// strtoul(3) as it behaves where unsigned long has 32 bits, whatever the
// width of long on this host. Leading white space and one '+' or '-' are
// accepted; base 0 reads "0x"/"0X" as hexadecimal, a leading "0" as octal,
// anything else as decimal, and base 16 accepts the "0x" prefix too. A
// magnitude above 4294967295 gives 4294967295 and sets errno to ERANGE; a
// minus sign negates modulo 2^32 ("-5" gives 4294967291). When no digit is
// read the result is 0 and *end is text (or points at the 'x' of a "0x"
// without hexadecimal digits, the "0" having been read). A base outside 0
// and 2..36 gives 0, errno EINVAL and *end = text. end may be null; text
// must not be.
// Every conversion of the library that the C library would do with strtoul
// goes through this function, so that results do not depend on the host.
unsigned int strtoul32(const char* text, char** end, int base);

// strtoul32(text, NULL, 0) with errno left as it was; a null text gives 0.
unsigned int atoui(const char* text);

// A reference to the constant "true" or "false".
const std::string& booltostr(bool value);

// The id in decimal.
std::string uidtoa(unsigned int uid);
std::string gidtoa(unsigned int gid);

// The ctime(3) text of *t without its line feed; "ctime_r failed" when the
// time cannot be converted.
std::string strtime(const time_t* t);

// Two lower-case hexadecimal digits per byte, high nibble first.
std::string tohex(const std::string& text);
// isprint(3) holds for every byte (taken as unsigned); true for "".
bool isprintable(const std::string& text);
// The text when isprintable, else tohex(text).
std::string printable(const std::string& text);

// ---- Search and comparison ----------------------------------------------

// Some element equals text: bytewise when caseSensitive, else strcasecmp.
bool stringInList(const std::list<std::string>& list, const std::string& text,
                  bool caseSensitive);
// Some element of the null-terminated array equals text under strcasecmp;
// a null array gives false.
bool contains(const char* const* list, const std::string& text);
// Case-insensitive substring test (both sides upper-cased); an empty or null
// needle is always contained.
bool contains(const std::string& text, const char* needle);
bool contains(const std::string& text, const std::string& needle);
// The first pattern that fnmatch(3) with flags 0 matches against text gives
// true, so * and ? match '/' and a leading '.'. Without caseSensitive both
// pattern and text are lower-cased first.
bool stringMatchPatternList(const std::list<std::string>& patterns,
                            const std::string& text, bool caseSensitive);

// text (trimmed by trimWhiteSpace first when trim) begins with prefix;
// without caseSensitive both are upper-cased first. An empty (or null)
// prefix, and a text equal to the prefix, give true.
bool startsWith(const std::string& text, const char* prefix, bool trim,
                bool caseSensitive);
bool startsWith(const std::string& text, const std::string& prefix, bool trim,
                bool caseSensitive);
// Note that the fourth argument has the opposite sense of startsWith's.
// True exactly when text (trimmed first when trim) is strictly longer than
// suffix and ends with it: a text equal to the suffix gives false, an empty
// suffix gives true for every non-empty text.
bool endsWith(const std::string& text, const std::string& suffix, bool trim,
              bool ignoreCase);
// endsWith under a second name.
bool EndsWith(const std::string& text, const std::string& suffix, bool trim,
              bool ignoreCase);

// ---- Transformation -----------------------------------------------------

// Without the leading and trailing runs of blank, TAB, LF, CR, VT and FF.
std::string trimWhiteSpace(const std::string& text);

// Case folding byte by byte (unit by unit) through SafeToLower / SafeToUpper.
// Bytes 0x80 to 0xFF, and 16-bit units above 255, never change. The result
// has the input's length.
std::string lower(const std::string& text);
std::string upper(const std::string& text);
String16 lower(const String16& text);
String16 upper(const String16& text);

// text up to the first occurrence of suffix anywhere in it; text when the
// suffix does not occur; "" when the suffix is empty.
std::string StripSuffix(const std::string& text, const std::string& suffix);
// text when first occurs anywhere in it, else text + first + second.
std::string AddSuffix(const std::string& text, const std::string& first,
                      const std::string& second);

// A readable, reversible form: '$' and '\' get a backslash; LF, TAB, FF and
// CR become \n, \t, \f and \r; other printable bytes stay; every other byte
// becomes "\0x" and itoa(byte widened with its sign, 16), so 0x01 gives
// "\0x1" and 0xE9 "\0xffffffe9". Then each space of the leading run of
// spaces, and (unless the result is spaces only) of the trailing run, gets a
// backslash.
std::string EscapeSpecialChars(const std::string& text);

// ---- Joining ------------------------------------------------------------

// The elements in order; the separator goes before an element only when the
// text built so far is non-empty.
std::string concat(const std::list<std::string>& list, const std::string& separator);
std::string concat(const std::set<std::string>& set, const std::string& separator);
// concat with ", ".
std::string StringListToString(const std::list<std::string>& list);

// At most max elements joined by ", "; when more follow, ",...<truncated>"
// is appended once. max <= 0 with a non-empty container gives the marker
// alone.
std::string PrettyPrint(const std::list<std::string>& list, int max);
std::string PrettyPrint(const std::vector<std::string>& list, int max);
std::string PrettyPrint(const std::vector<int>& list, int max);

// ---- Splitting (a separator set: any one of its characters separates) ----

// Runs between separators; never an empty piece.
void split(const std::string& text, const std::string& separators,
           std::list<std::string>& out);
// split's pieces into a vector; note the order of the arguments.
void CrackString(const std::string& separators, const std::string& text,
                 std::vector<std::string>& out);
// Every piece, empty ones included: n separators give n + 1 pieces, and an
// empty text one empty piece.
void StringSplit(const std::string& separators, const std::string& text,
                 std::vector<std::string>& out);
void StringSplit(char separator, const std::string& text,
                 std::vector<std::string>& out);
// Pieces between separators that are not preceded by a backslash; the
// backslashes stay in the pieces. Empty pieces only with keepEmpty; an empty
// text gives nothing at all.
void splitWithEscape(const std::string& text, const std::string& separators,
                     std::list<std::string>& out, bool keepEmpty);

// ---- NUL-terminated strings, C linkage ----------------------------------

extern "C" {

// Index of the first c among the first n - 1 bytes of s, the scan also
// ending at (and finding, when c is NUL) the terminator. -1 when not found,
// for a null s and for n = 1; n = 0 sets no limit.
int SafeStrnChr(const char* s, unsigned int n, char c);
// n is the size of dst. Copies at most n - 1 bytes of src and terminates.
// A null dst is returned untouched; n = 0 writes nothing; n = 1 or a null
// src leaves dst empty. Returns dst.
char* SafeStrnCpy(char* dst, const char* src, unsigned int n);
// A malloc'ed copy the caller frees; a null s gives a malloc'ed ""; null
// when memory is exhausted.
char* SafeStrDup(const char* s);
// strncmp when both are non-null; a null side counts as "".
int SafeStrnCmp(const char* a, const char* b, unsigned int n);

// The C library classifications for c in 0..255 in the current locale;
// false for every other value (EOF and negative chars included).
bool IsAlnumChar(int c);
bool IsAlphaChar(int c);
bool IsCntrlChar(int c);
bool IsDigitChar(int c);
bool IsGraphChar(int c);
bool IsLowerChar(int c);
bool IsPrintChar(int c);
bool IsPunctChar(int c);
bool IsSpaceChar(int c);
bool IsUpperChar(int c);
bool IsXdigitChar(int c);
// Non-null, non-empty and all decimal digits.
bool IsDigitStr(const char* s);
// toupper(3) (tolower) of a lower-case (upper-case) letter as classified
// above; every other value unchanged.
int SafeToUpper(int c);
int SafeToLower(int c);

}  // extern "C"

#pragma GCC visibility pop

#endif  // ZARP_UTIL_STRCLS_H_
