// The syntax of the configuration file: logical lines, keys and values,
// white space, quotes and escapes, and the written forms; see properties.h.
#include "properties.h"

#include <stdio.h>

#include <algorithm>
#include <istream>
#include <list>
#include <string>

#include "properties_internal.h"

namespace vexa {

namespace properties_internal {

// Whether text[0, end) ends in an odd number of backslashes.
bool EscapedBefore(const std::string& text, size_t end) {
  size_t run = 0;
  for (size_t i = end; i > 0 && text[i - 1] == '\\'; --i) ++run;
  return (run & 1) != 0;
}

// The reader's escape for a control character, or null for other bytes.
const char* ControlEscape(char c) {
  switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

void AppendHexEscape(std::string& out, char c) {
  char hex[8];
  snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
  out += hex;
}

// Whether the stream has nothing more to read (also when it failed).
bool AtEnd(std::istream& stream) {
  return stream.peek() == std::char_traits<char>::eof();
}

}  // namespace properties_internal

using namespace properties_internal;

namespace {

char ControlFor(char letter) {
  switch (letter) {
    case 't': return '\t';
    case 'n': return '\n';
    case 'r': return '\r';
    case 'v': return '\v';
    case 'f': return '\f';
    default: return 0;
  }
}

// Decodes the backslash escape at value[i] (a backslash) into out and
// returns the index after it.
size_t DecodeEscape(const std::string& value, size_t i, std::string& out) {
  size_t remaining = value.size() - i;
  if (remaining < 2) {  // a backslash at the end stays
    out += value[i];
    return i + 1;
  }
  char next = value[i + 1];
  if (char control = ControlFor(next)) {
    out += control;
    return i + 2;
  }
  if (next == 'x') {
    if (remaining < 4) {  // an incomplete \x stays as written
      out += value[i];
      return i + 1;
    }
    // Two characters read as strtol reads base 16: non-digits end the
    // number, no digit gives 0, all four characters are consumed.
    char digits[3] = {value[i + 2], value[i + 3], '\0'};
    out += static_cast<char>(strtol(digits, nullptr, 16));
    return i + 4;
  }
  out += next;
  return i + 2;
}

// Decodes every escape of a text that lies wholly inside double quotes.
std::string DecodeAll(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\\') {
      i = DecodeEscape(text, i, out);
    } else {
      out += text[i++];
    }
  }
  return out;
}

// One physical line without its line feed. A carriage return before the
// line feed is dropped too, so that files with CR LF line ends read like
// any other (and a continuation backslash is not hidden by the CR).
void ReadPhysicalLine(std::istream& stream, std::string& line) {
  line.clear();
  std::getline(stream, line);
  if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
}

}  // namespace

namespace properties_internal {

// The items of a list in written form, joined by separator. Each item is
// escapeValue's written form, and is also enclosed in double quotes when
// it would not read back as itself: an empty item (it would vanish between
// separators), an item holding a TAB, line feed, VT, FF or CR (written as
// "\t" and the like, these are control characters again when the line is
// read, and separate items), and a first item that begins with "file:" (the
// list would read back as a file reference).
std::string WrittenList(const std::list<std::string>& items, bool escapeDollars,
                        bool keepMarks, char separator) {
  std::string out;
  bool first = true;
  for (const std::string& item : items) {
    std::string written = item;
    Properties::escapeValue(written, escapeDollars, keepMarks);
    const bool enclosed = !written.empty() && written[0] == '"';
    const bool controls =
        std::any_of(item.begin(), item.end(), [](char c) { return IsWhite(c) && c != ' '; });
    if (!enclosed &&
        (item.empty() || controls || (first && Properties::isFileReference(written)))) {
      written = '"' + written + '"';
    }
    if (!first) out += separator;
    out += written;
    first = false;
  }
  return out;
}

}  // namespace properties_internal

// ---- File syntax ------------------------------------------------------------

bool Properties::isEscaped(const std::string& text) {
  return EscapedBefore(text, text.size());
}

bool Properties::isQuoted(const std::string& text) {
  QuoteScanner scan;
  for (char c : text) scan.feed(c);
  return scan.inQuotes();
}

std::istream& Properties::getLine(std::istream& stream, std::string& line,
                                  std::string& buffer, bool stopAtComments) {
  if (AtEnd(stream)) return stream;
  buffer.clear();
  ReadPhysicalLine(stream, line);
  if (line.empty()) return stream;
  const bool comment = IsCommentStart(line[0]);
  if (comment && stopAtComments) return stream;
  while (isEscaped(line)) {
    if (AtEnd(stream)) return stream;  // the last line keeps its backslash
    ReadPhysicalLine(stream, buffer);
    if (comment && !buffer.empty() && IsCommentStart(buffer[0])) {
      size_t marks = 0;
      while (marks < buffer.size() && IsCommentStart(buffer[marks])) ++marks;
      buffer.erase(0, marks);
    }
    line.erase(line.size() - 1);
    line += ' ';
    line += buffer;
  }
  return stream;
}

std::ifstream& Properties::getLine(std::ifstream& stream, std::string& line,
                                   std::string& buffer, bool stopAtComments) {
  getLine(static_cast<std::istream&>(stream), line, buffer, stopAtComments);
  return stream;
}

std::ifstream& Properties::getLine(std::ifstream& stream, std::string& line) {
  getLine(static_cast<std::istream&>(stream), line);
  return stream;
}

std::istream& Properties::getLine(std::istream& stream, std::string& line) {
  std::string buffer;
  buffer.reserve(1024);
  return getLine(stream, line, buffer, true);
}

bool Properties::getPropertyFromLine(const std::string& line, std::string& key,
                                     std::string& value) {
  key.clear();
  value.clear();
  if (line.empty() || IsCommentStart(line[0])) return false;
  size_t start = 0;
  while (start < line.size() && IsWhite(line[start])) ++start;
  if (start == line.size()) return false;

  // The first character always belongs to the key; an escaped separator
  // does not end it.
  size_t sep = std::string::npos;
  size_t backslashes = line[start] == '\\' ? 1 : 0;
  for (size_t i = start + 1; i < line.size(); ++i) {
    if (IsKeySeparator(line[i]) && (backslashes & 1) == 0) {
      sep = i;
      break;
    }
    backslashes = line[i] == '\\' ? backslashes + 1 : 0;
  }

  key.assign(line, start, sep == std::string::npos ? std::string::npos : sep - start);
  removeEscapes(key);
  unescapeValue(key);
  if (key.empty()) return false;
  if (sep == std::string::npos) return true;

  size_t begin = sep + 1;
  if ((IsWhite(line[sep]) || line[sep] == ':') && begin < line.size() &&
      line[begin] == '=') {
    ++begin;
  }
  value.assign(line, begin, std::string::npos);
  removeWhitespaces(value);
  replaceSpecials(value);
  return true;
}

void Properties::removeWhitespaces(std::string& value) {
  // In place: the text written never runs ahead of the text read.
  QuoteScanner scan;
  bool seenOther = false;
  bool afterFoldedBlank = false;
  size_t out = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (IsWhite(c) && !scan.inQuotes()) {
      if (seenOther && !afterFoldedBlank) {
        value[out++] = ' ';
        afterFoldedBlank = true;
      }
    } else {
      value[out++] = c;
      seenOther = true;
      afterFoldedBlank = false;
    }
    scan.feed(c);
  }
  if (out > 0 && IsWhite(value[out - 1]) && !EscapedBefore(value, out - 1)) --out;
  value.resize(out);
}

void Properties::replaceSpecials(std::string& value) {
  if (value.find('\\') == std::string::npos) return;
  std::string out;
  out.reserve(value.size());
  size_t backslashes = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && (backslashes & 1) == 0 && i + 1 < value.size()) {
      if (char control = ControlFor(value[i + 1])) {
        out += control;
        ++i;
        backslashes = 0;
        continue;
      }
    }
    out += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  value.swap(out);
}

void Properties::removeEscapes(std::string& value) {
  if (value.find('\\') == std::string::npos) return;
  // The quote state is that of the text as written, before decoding: it is
  // tracked on the input as the scan passes each character.
  std::string out;
  out.reserve(value.size());
  QuoteScanner scan;
  for (size_t i = 0; i < value.size();) {
    if (value[i] == '\\' && !scan.inQuotes()) {
      const size_t next = DecodeEscape(value, i, out);
      for (; i < next; ++i) scan.feed(value[i]);
    } else {
      scan.feed(value[i]);
      out += value[i++];
    }
  }
  value.swap(out);
}

void Properties::unescapeValue(std::string& value, bool expand) {
  removeQuotes(value, expand);
}

void Properties::removeQuotes(std::string& value, bool) {
  if (value.size() < 2) return;
  const char quote = value[0];
  if (quote != '"' && quote != '\'') return;
  // The first unescaped occurrence of the opening quote after it must be
  // the last character: only then does one quotation enclose the value.
  size_t backslashes = 0;
  size_t close = std::string::npos;
  for (size_t i = 1; i < value.size(); ++i) {
    if (value[i] == quote && (backslashes & 1) == 0) {
      close = i;
      break;
    }
    backslashes = value[i] == '\\' ? backslashes + 1 : 0;
  }
  if (close != value.size() - 1) return;
  std::string inner = value.substr(1, value.size() - 2);
  value = quote == '"' ? DecodeAll(inner) : inner;
}

void Properties::escapeValue(std::string& value, bool escapeDollars, bool keepMarks) {
  const bool hasBlank = value.find(' ') != std::string::npos;
  // A value that begins with a quote is enclosed too: left bare, its
  // escaped quotes would come back as an enclosing quotation and be removed
  // on reading.
  const bool enclose =
      hasBlank || (!value.empty() && (value[0] == '"' || value[0] == '\''));
  std::string out;
  out.reserve(value.size() + 8);
  size_t closeMark = std::string::npos;  // a marked name's closing '$'
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (i == closeMark) {
      closeMark = std::string::npos;
      if (i + 1 < value.size() && IsNameChar(value[i + 1])) {
        AppendHexEscape(out, value[++i]);
      }
      continue;
    }
    if (const char* escape = ControlEscape(c)) {
      out += escape;
      continue;
    }
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case ',':
        out += hasBlank ? "," : "\\,";
        break;
      case '$':
        if (escapeDollars) {
          out += "\\$";
        } else if (keepMarks) {
          out += '$';
        } else if (i + 1 == value.size()) {
          out += "\\$";
        } else if (value[i + 1] == '$') {
          out += "\\$";
          ++i;
        } else {
          size_t later = value.find('$', i + 1);
          if (later != std::string::npos) closeMark = later;
          out += '$';
        }
        break;
      default:
        out += c;
    }
  }
  if (enclose) {
    value = "\"" + out + "\"";
  } else {
    value.swap(out);
  }
}

bool Properties::putPropertyToLine(std::string& line, const std::string& key,
                                   const std::string& value, bool escapeDollars) {
  std::string k = key, v = value;
  escapeValue(k, escapeDollars, false);
  escapeValue(v, escapeDollars, false);
  line = k + ": " + v;
  return true;
}

bool Properties::putPropertyToLine(std::string& line, const std::string& key,
                                   const std::list<std::string>& values,
                                   bool escapeDollars) {
  std::string k = key;
  escapeValue(k, escapeDollars, false);
  line = k + ": " + WrittenList(values, escapeDollars, false, ' ');
  return true;
}

}  // namespace vexa
