// Private helpers shared by the configuration sources of util/config
// (the parser, the variables, the value lists and the rewrite); never
// installed.
#ifndef ZARP_UTIL_CONFIG_PROPERTIES_INTERNAL_H_
#define ZARP_UTIL_CONFIG_PROPERTIES_INTERNAL_H_

#include <stddef.h>

#include <istream>
#include <list>
#include <string>

#include <boost/shared_ptr.hpp>

#include "log.h"

namespace vexa {
namespace properties_internal {

// The log channel "util.properties".
const boost::shared_ptr<Logger>& PropLogger();

inline bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool IsKeySeparator(char c) { return IsWhite(c) || c == ':' || c == '='; }
inline bool IsListSeparator(char c) { return IsWhite(c) || c == ','; }
inline bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsNameChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }
inline bool IsCommentStart(char c) { return c == '#' || c == '!'; }

// Whether text[0, end) ends in an odd number of backslashes.
bool EscapedBefore(const std::string& text, size_t end);

// Scans a text from its start and tracks the quote state: an unescaped
// double quote toggles the double flag unless a single quotation is open,
// and the other way round. A character is escaped when an odd run of
// backslashes stands right before it.
class QuoteScanner {
 public:
  bool inDouble() const { return m_double; }
  bool inSingle() const { return m_single; }
  bool inQuotes() const { return m_double || m_single; }
  // Whether the next character fed is escaped.
  bool escaped() const { return (m_backslashes & 1) != 0; }
  void feed(char c) {
    if (!escaped()) {
      if (c == '"' && !m_single) m_double = !m_double;
      if (c == '\'' && !m_double) m_single = !m_single;
    }
    m_backslashes = c == '\\' ? m_backslashes + 1 : 0;
  }

 private:
  bool m_double = false;
  bool m_single = false;
  size_t m_backslashes = 0;
};

// The reader's escape for a control character, or null for other bytes.
const char* ControlEscape(char c);

// Appends c as a backslash, "x" and two upper-case hex digits.
void AppendHexEscape(std::string& out, char c);

// Whether the stream has nothing more to read (also when it failed).
bool AtEnd(std::istream& stream);

// The settings store answers the stored-setting variables, called directly
// so that no reader has to be installed at load time; an installed reader
// takes its place (tests, embedding programs). False when the store has no
// file for the setting; other failures throw an exception of the
// VEXAException family. A missing file costs no exception, unless the
// exceptions' channel logs the one it would have built.
bool ReadStoredSetting(const std::string& name, std::string& value);

// The items of a list in written form, joined by separator. Each item is
// escapeValue's written form, and is also enclosed in double quotes when
// it would not read back as itself: an empty item (it would vanish between
// separators), an item holding a TAB, line feed, VT, FF or CR (written as
// "\t" and the like, these are control characters again when the line is
// read, and separate items), and a first item that begins with "file:" (the
// list would read back as a file reference).
std::string WrittenList(const std::list<std::string>& items, bool escapeDollars,
                        bool keepMarks, char separator);

}  // namespace properties_internal
}  // namespace vexa

#endif  // ZARP_UTIL_CONFIG_PROPERTIES_INTERNAL_H_
