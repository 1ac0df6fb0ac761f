// Compile-time checks: the distinguished-name functions are static members
// of DN with the types that programs built against the library expect.
#include <string>
#include <type_traits>

#include "base/dn.h"
#include "interface_check.h"

using vexa::DN;
using Text = const std::string&;

// The seven character sets.
ZARP_DECLARED(DN::dn_bs_escaped_chars_always, const std::string);
ZARP_DECLARED(DN::dn_bs_escaped_chars, const std::string);
ZARP_DECLARED(DN::dn_hex_escaped_chars, const std::string);
ZARP_DECLARED(DN::canonical_bs_escaped_chars, const std::string);
ZARP_DECLARED(DN::canonical_hex_escaped_chars, const std::string);
ZARP_DECLARED(DN::ldap_bs_escaped_chars, const std::string);
ZARP_DECLARED(DN::ldap_hex_escaped_chars, const std::string);

ZARP_DECLARED(&DN::isEscaped, bool (*)(Text, unsigned int));
ZARP_DECLARED(&DN::escape, std::string (*)(Text, Text, Text, bool));
ZARP_DECLARED(&DN::unescape, std::string (*)(Text, Text));
ZARP_DECLARED(&DN::extendedDN, std::string (*)(const vexa::Guid&, const vexa::SID&, Text));
ZARP_DECLARED(&DN::renameDN, std::string (*)(Text, Text));

// One text in, one text out.
#define ZARP_TEXT_FUNCTION(f) ZARP_DECLARED(&DN::f, std::string (*)(Text));
ZARP_TEXT_FUNCTION(escapeDNString)
ZARP_TEXT_FUNCTION(escapeLDAPString)
ZARP_TEXT_FUNCTION(escapeLDAPFilter)
ZARP_TEXT_FUNCTION(escapeCanonicalString)
ZARP_TEXT_FUNCTION(unescapeDNString)
ZARP_TEXT_FUNCTION(unescapeLDAPString)
ZARP_TEXT_FUNCTION(unescapeCanonicalString)
ZARP_TEXT_FUNCTION(domainFromDN)
ZARP_TEXT_FUNCTION(dnFromDomain)
ZARP_TEXT_FUNCTION(canonicalFromDN)
ZARP_TEXT_FUNCTION(dnFromExtendedDN)
ZARP_TEXT_FUNCTION(guidFromDN)
ZARP_TEXT_FUNCTION(parent)
ZARP_TEXT_FUNCTION(cnFromDn)
#undef ZARP_TEXT_FUNCTION

// One text in, a verdict out.
#define ZARP_TEXT_TEST(f) ZARP_DECLARED(&DN::f, bool (*)(Text));
ZARP_TEXT_TEST(isDN)
ZARP_TEXT_TEST(isFakeObjDN)
ZARP_TEXT_TEST(isFakeUserDN)
#undef ZARP_TEXT_TEST
