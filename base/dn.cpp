// Distinguished names: escaping, canonical names, domain names, extended DNs.
#include "base/dn.h"

#include "const.h"
#include "error_util.h"
#include "properties.h"
#include "strcls.h"

namespace vexa {

// Built in this order at load time; ldap_hex_escaped_chars copies
// dn_bs_escaped_chars, so it must follow it.
const std::string DN::dn_bs_escaped_chars_always = "\\,+=\"\r<>#;\n()";
const std::string DN::dn_bs_escaped_chars = " " + DN::dn_bs_escaped_chars_always;
const std::string DN::dn_hex_escaped_chars;
const std::string DN::canonical_bs_escaped_chars = "\\/";
const std::string DN::canonical_hex_escaped_chars;
const std::string DN::ldap_bs_escaped_chars = "\\*()";
const std::string DN::ldap_hex_escaped_chars = DN::dn_bs_escaped_chars;

namespace {

const char kUpperHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// The caller must have checked c with IsHexDigit: the last return treats any remaining character
// as an upper-case digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool InSet(const std::string& set, char c) {
  return set.find(c) != std::string::npos;
}

void AppendHexEscape(std::string& out, unsigned char c) {
  out += '\\';
  out += kUpperHexDigits[c >> 4];
  out += kUpperHexDigits[c & 0x0f];
}

// Index of the first comma of dn at or after start that is not escaped;
// npos when there is none. Whether a comma is escaped depends only on the
// backslashes right before it, and a run of them never spans a comma, so
// each test looks at the text since the previous comma: a whole scan
// copies each character once.
size_t FindUnescapedComma(const std::string& dn, size_t start) {
  // A backslash right before start could belong to the run: test from the
  // beginning of the DN then.
  size_t from =
      start > 0 && start <= dn.size() && dn[start - 1] == '\\' ? 0 : start;
  for (size_t i = dn.find(',', start); i != std::string::npos;
       i = dn.find(',', i + 1)) {
    // The tested piece ends just before the comma. In "CN=a\,b,DC=c" the comma at 5 follows
    // "CN=a\" and is escaped; the next piece is "b", so index 7 is returned.
    if (!Properties::isEscaped(dn.substr(from, i - from))) return i;
    from = i + 1;
  }
  return std::string::npos;
}

// Replaces every occurrence of from (non-empty) in text by to.
std::string ReplaceAll(const std::string& text, const std::string& from,
                       const std::string& to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (size_t hit = text.find(from); hit != std::string::npos;
       hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out += to;
    // Moving past the matched text, not into the inserted one, means a replacement is never
    // searched again, even if it contains from.
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace

bool DN::isEscaped(const std::string& dn, unsigned int position) {
  // A position equal to the size is allowed and asks whether a character appended to dn would be
  // escaped.
  if (position == 0 || dn.empty() || position > dn.size()) return false;
  return Properties::isEscaped(dn.substr(0, position));
}

std::string DN::escape(const std::string& text, const std::string& bs,
                       const std::string& hex, bool escapeNonPrintable) {
  // With escapeNonPrintable this shortcut is closed, because a byte outside the printable range
  // can need an escape without being in either set.
  if (!escapeNonPrintable && text.find_first_of(bs) == std::string::npos &&
      text.find_first_of(hex) == std::string::npos) {
    return text;
  }
  std::string out;
  // Three output characters per input byte is the worst case, a hex escape, so the loop never has
  // to reallocate.
  out.reserve(3 * text.size());
  for (char c : text) {
    // Where char is signed, byte 0xC3 would be negative; as unsigned char it is 195 and gives the
    // table indexes 12 and 3, hence "\C3".
    const unsigned char byte = static_cast<unsigned char>(c);
    // The backslash set is tested first and wins when a character is in both sets:
    // escapeLDAPString turns "(" into "\(", but a comma, found only in the hex set, into "\2C".
    if (InSet(bs, c)) {
      out += '\\';
      out += c;
    } else if (escapeNonPrintable && (byte < 0x20 || byte > 0x7e)) {
      AppendHexEscape(out, byte);
    } else if (InSet(hex, c)) {
      AppendHexEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

std::string DN::escapeDNString(const std::string& value) {
  const std::string e =
      escape(value, dn_bs_escaped_chars_always, dn_hex_escaped_chars, false);
  // The set used above has no blank, so blanks in e are still those of value and only the two ends
  // need a look. The empty test must come first, since front and back need a character.
  if (e.empty() || (e.front() != ' ' && e.back() != ' ')) return e;

  const size_t first = e.find_first_not_of(' ');
  std::string out;
  out.reserve(2 * e.size());
  // Without this branch first would be npos, and the loop that escapes leading blanks would run
  // far past the end of the text.
  if (first == std::string::npos) {  // blanks only
    for (size_t i = 0; i < e.size(); ++i) out += "\\ ";
    return out;
  }
  const size_t last = e.find_last_not_of(' ');
  for (size_t i = 0; i < first; ++i) out += "\\ ";
  out.append(e, first, last - first + 1);
  for (size_t i = last + 1; i < e.size(); ++i) out += "\\ ";
  return out;
}

std::string DN::escapeLDAPString(const std::string& value) {
  return escape(value, ldap_bs_escaped_chars, ldap_hex_escaped_chars, true);
}

std::string DN::escapeLDAPFilter(const std::string& value) {
  return escape(value, ldap_bs_escaped_chars, EMPTY_STRING, false);
}

std::string DN::escapeCanonicalString(const std::string& value) {
  return escape(value, canonical_bs_escaped_chars, canonical_hex_escaped_chars,
                false);
}

// Reads from left to right and consumes each escape whole, so in "\\2C" the second backslash is
// the escaped character and "2C" stays plain text.
std::string DN::unescape(const std::string& text, const std::string& bs) {
  if (text.find('\\') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (text[i] != '\\') {
      out += text[i++];
    } else if (i + 1 < n && InSet(bs, text[i + 1])) {
      out += text[i + 1];
      // Skipping both characters keeps an escaped backslash from starting another escape.
      i += 2;
    } else if (i + 2 < n && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
      // For "\2C" this is 2 * 16 + 12 = 44, the comma.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 3;
    } else {
      // Also reached by a backslash at the very end and by one followed by a single hex digit, as
      // both length tests above then fail.
      VEXA_THROW(BadDataException, 0, "Invalid escape sequence %s", text.c_str());
    }
  }
  return out;
}

std::string DN::unescapeDNString(const std::string& text) {
  return unescape(text, dn_bs_escaped_chars);
}

std::string DN::unescapeLDAPString(const std::string& text) {
  return unescape(text, ldap_bs_escaped_chars);
}

std::string DN::unescapeCanonicalString(const std::string& text) {
  return unescape(text, canonical_bs_escaped_chars);
}

std::string DN::domainFromDN(const std::string& dn) {
  const std::string u = upper(dn);
  const size_t dc = u.find("DC=");
  // "CN=x,DC=example,DC=com" leaves "EXAMPLE,DC=COM" after the first DC=, which becomes
  // "EXAMPLE.COM". DC= is looked for before the slash, so a DN with a slash in a value is still
  // read as a DN.
  if (dc != std::string::npos) return ReplaceAll(u.substr(dc + 3), ",DC=", ".");
  const size_t slash = u.find('/');
  if (slash != std::string::npos) return u.substr(0, slash);
  VEXA_THROW(BadDataException, 0, "Malformed DN \"%s\", missing DC= or /",
             dn.c_str());
}

std::string DN::dnFromDomain(const std::string& domain) {
  // Without this test an empty domain would give a bare "DC=".
  if (domain.empty()) return domain;
  return "DC=" + ReplaceAll(domain, ".", ",DC=");
}

std::string DN::canonicalFromDN(const std::string& dn) {
  // Offsets found in u are applied to dn below, so upper must keep the length; cutting from dn
  // preserves the case of the values.
  const std::string u = upper(dn);
  std::string result;
  size_t pos = 0;
  for (;;) {
    // A later CN= is taken before an earlier OU=.
    size_t match = u.find("CN=", pos);
    if (match == std::string::npos) match = u.find("OU=", pos);
    if (match == std::string::npos) break;

    const size_t start = match + 3;
    const size_t comma = FindUnescapedComma(u, start);
    // A CN or OU cannot be the last component: the comma after it is required, and the domain part
    // is expected to follow.
    if (comma == std::string::npos || comma == start) {
      VEXA_THROW(BadDataException, 0, "bad dn format %s", u.c_str());
    }
    // DN escapes are removed before canonical ones are added, so "\," becomes a plain comma and a
    // slash inside a value becomes "\/", distinct from the separators.
    const std::string value =
        escapeCanonicalString(unescapeDNString(dn.substr(start, comma - start)));
    // A DN runs from the object upwards, a canonical name downwards, so each value goes in front.
    // "CN=John,OU=Sales,DC=example,DC=com" builds "/John", then "/Sales/John".
    result = "/" + value + result;
    // Resuming at the comma skips the value just read, so "CN=" inside it is not taken for a
    // component, and each pass moves forward.
    pos = comma;
  }
  return lower(domainFromDN(dn)) + result;
}

std::string DN::extendedDN(const Guid& guid, const SID& sid,
                           const std::string& dn) {
  // This makes the call repeatable: applied to its own result, it does not add a second prefix.
  if (!dn.empty() && dn[0] == '<' && dn.find(';') != std::string::npos) {
    return dn;
  }
  std::string out;
  out.reserve(200);
  out += guid.toDN();
  out += ';';
  if (!sid.isNull()) {
    out += sid.toDN();
    out += ';';
  }
  out += dn;
  return out;
}

std::string DN::dnFromExtendedDN(const std::string& text) {
  // The search from the end passes both the GUID and the SID part in one step; 2 is the length of
  // ">;".
  const size_t mark = text.rfind(">;");
  if (mark == std::string::npos) return text;
  return text.substr(mark + 2);
}

std::string DN::guidFromDN(const std::string& text) {
  if (!text.empty() && text[0] == '<' && text.find(';') != std::string::npos) {
    // In the form extendedDN builds, "<GUID=" takes indexes 0 to 5 and the 32 digits follow, two
    // per byte.
    return text.substr(6, 32);  // std::out_of_range below 6 characters
  }
  return EMPTY_STRING;
}

std::string DN::parent(const std::string& dn) {
  if (dn.empty()) return dn;
  const size_t comma = FindUnescapedComma(dn, 0);
  // A top component is its own parent, so a loop that climbs a DN must stop when the result equals
  // the argument.
  if (comma == std::string::npos) return dn;
  return dn.substr(comma + 1);
}

std::string DN::cnFromDn(const std::string& dn) {
  if (dn.empty()) return dn;
  const size_t comma = FindUnescapedComma(dn, 0);
  size_t length = std::string::npos;
  // The test keeps the unsigned subtraction from wrapping when the comma lies before index 3. In
  // "CN=John,DC=x" the comma is at 7 and the length is 4.
  if (comma != std::string::npos) length = comma > 3 ? comma - 3 : 0;
  return dn.substr(3, length);  // std::out_of_range below 3 characters
}

std::string DN::renameDN(const std::string& dn, const std::string& newName) {
  if (dn.empty() || newName.empty()) return EMPTY_STRING;
  // npos (no "CN=" in the parent) makes substr throw std::out_of_range.
  const std::string rest = dn.substr(dn.find("CN=", 3));
  // "CN=Old,CN=Users,DC=x" renamed to New gives "CN=New,CN=Users,DC=x". newName goes in as given,
  // so special characters must already be escaped.
  return "CN=" + newName + "," + rest;
}

bool DN::isDN(const std::string& text) {
  return upper(text).find("DC=") != std::string::npos;
}

bool DN::isFakeObjDN(const std::string& dn) {
  return dn.find(VEXA_CN_FOREIGN_USER) != std::string::npos ||
         dn.find(PRIVATE_GROUP_CN) != std::string::npos;
}

bool DN::isFakeUserDN(const std::string& dn) { return isFakeObjDN(dn); }

}  // namespace vexa
