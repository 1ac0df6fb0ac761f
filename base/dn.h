// Text operations on LDAP distinguished names: escaping and unescaping of
// values for DNs, LDAP strings, LDAP filters and canonical names; DN and DNS
// domain names; canonical names ("example.com/Sales/John Smith"); extended
// DNs ("<GUID=...>;<SID=...>;" + DN); and a few cuts and tests.
//
// DN is a class of static functions and static data only. The character sets
// are built when the library is loaded and never change, so every function
// is re-entrant. Errors are vexa::BadDataException (rc 0) with the text in
// the message; guidFromDN, cnFromDn and renameDN let std::out_of_range
// escape for the short inputs named below.
#ifndef ZARP_BASE_DN_H_
#define ZARP_BASE_DN_H_

#include <string>

#include "base/guid.h"
#include "sid.h"

#pragma GCC visibility push(default)

namespace vexa {

class DN {
 public:
  DN() = delete;

  // Characters written as a backslash and the character (bs) or as a
  // backslash and two hex digits (hex) by the escape functions.
  static const std::string dn_bs_escaped_chars_always;  // \ , + = " CR < > # ; LF ( )
  static const std::string dn_bs_escaped_chars;         // blank and the above
  static const std::string dn_hex_escaped_chars;        // none
  static const std::string canonical_bs_escaped_chars;  // \ /
  static const std::string canonical_hex_escaped_chars; // none
  static const std::string ldap_bs_escaped_chars;       // \ * ( )
  static const std::string ldap_hex_escaped_chars;      // = dn_bs_escaped_chars

  // The character at position is preceded by an odd number of backslashes.
  // False for position 0, an empty dn and a position past the end.
  static bool isEscaped(const std::string& dn, unsigned int position);

  // Characters of bs get a backslash; with escapeNonPrintable, bytes outside
  // 0x20..0x7E, and always characters of hex, become a backslash and two
  // upper-case hex digits. Without escapeNonPrintable a text that needs
  // nothing is returned as it is.
  static std::string escape(const std::string& text, const std::string& bs,
                            const std::string& hex, bool escapeNonPrintable);
  // A backslash before each of the 13 always-escaped characters, and before
  // every leading and trailing blank.
  static std::string escapeDNString(const std::string& value);
  static std::string escapeLDAPString(const std::string& value);
  static std::string escapeLDAPFilter(const std::string& value);
  static std::string escapeCanonicalString(const std::string& value);

  // A backslash followed by a character of bs gives that character; followed
  // by two hex digits, the byte they give. Any other backslash raises
  // BadDataException "Invalid escape sequence <text>".
  static std::string unescape(const std::string& text, const std::string& bs);
  static std::string unescapeDNString(const std::string& text);
  static std::string unescapeLDAPString(const std::string& text);
  static std::string unescapeCanonicalString(const std::string& text);

  // Upper-case DNS name: the DC= components joined by '.', or the part of a
  // canonical name before its first '/'. Neither: BadDataException
  // "Malformed DN "<dn>", missing DC= or /".
  static std::string domainFromDN(const std::string& dn);
  // "example.com" gives "DC=example,DC=com"; "" gives "".
  static std::string dnFromDomain(const std::string& domain);
  // Lower-case domain, then "/" and each CN and OU value from the top down.
  // A CN or OU value that is empty or not followed by an unescaped comma
  // raises BadDataException "bad dn format <upper-cased dn>".
  static std::string canonicalFromDN(const std::string& dn);

  // guid.toDN() + ";" [+ sid.toDN() + ";" when sid is not null] + dn; a dn
  // that begins with '<' and holds ';' is already extended and returned as
  // it is.
  static std::string extendedDN(const Guid& guid, const SID& sid,
                                const std::string& dn);
  // The text after the last ">;", or the whole text.
  static std::string dnFromExtendedDN(const std::string& text);
  // The 32 characters from index 6 of a text that begins with '<' and holds
  // ';', else "". Such a text shorter than 6 throws std::out_of_range.
  static std::string guidFromDN(const std::string& text);

  // The DN after its first unescaped comma; the DN itself when there is none.
  static std::string parent(const std::string& dn);
  // Characters 3 up to the first unescaped comma (to the end without one):
  // the first value when its type has three characters, as in "CN=". Not
  // unescaped. A dn shorter than 3 throws std::out_of_range.
  static std::string cnFromDn(const std::string& dn);
  // "CN=" + newName + "," + dn from the first "CN=" at or after index 3.
  // Without such a "CN=", std::out_of_range. Either argument empty gives "".
  static std::string renameDN(const std::string& dn, const std::string& newName);

  // The upper-cased text holds "DC=".
  static bool isDN(const std::string& text);
  // The dn holds the foreign-user or the private-group form (case-sensitive).
  static bool isFakeObjDN(const std::string& dn);
  static bool isFakeUserDN(const std::string& dn);
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_BASE_DN_H_
