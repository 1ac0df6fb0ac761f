// Distinguished names. Where the escaping rules of this library agree with
// RFC 4514 (the quote and comma escapes, the escaped leading and trailing
// blank, the hex-pair escapes read back), the examples come from its
// section 4; the UTF-8 bytes are Python's "Lučić".encode().
#include "base/dn.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "error_util.h"

namespace {

using vexa::DN;

// The message of the BadDataException that f throws, "" when none.
template <typename F>
std::string BadData(F f) {
  // The callable has to throw. If it returns normally, a failure is recorded here and the empty
  // result then also fails the caller's comparison with the expected message. Another exception
  // type is not caught and leaves the helper.
  try {
    f();
  } catch (const vexa::BadDataException& e) {
    // Each message check made through this helper also pins a result code of 0.
    EXPECT_EQ(0, e.rc());
    // The text is copied into the returned string before the exception object, which owns it, goes
    // away.
    return e.what();
  }
  ADD_FAILURE() << "no BadDataException";
  return "";
}

TEST(DN, CharacterSets) {
  // The comparison is on whole strings, so the order of the characters is pinned as well as the
  // membership. The blank is absent here because it needs an escape just at the ends of a value.
  EXPECT_EQ(std::string("\\,+=\"\r<>#;\n()"), DN::dn_bs_escaped_chars_always);
  EXPECT_EQ(" " + DN::dn_bs_escaped_chars_always, DN::dn_bs_escaped_chars);
  // The backslash and both parentheses are in the two LDAP sets at once. The backslash form wins
  // for them, as "(cn=x,y)" becoming "\(cn\3Dx\2Cy\)" shows further down.
  EXPECT_EQ(DN::dn_bs_escaped_chars, DN::ldap_hex_escaped_chars);
  EXPECT_EQ("\\*()", DN::ldap_bs_escaped_chars);
  EXPECT_EQ("\\/", DN::canonical_bs_escaped_chars);
  EXPECT_TRUE(DN::dn_hex_escaped_chars.empty());
  EXPECT_TRUE(DN::canonical_hex_escaped_chars.empty());
}

// A character counts as escaped when an odd number of backslashes stands directly before it: one
// or three before the x give true, two give false because they pair up. The position just past the
// end is valid and is judged the same way, so "a\" at 2 is true, while 3 lies beyond the text and
// gives false.
TEST(DN, IsEscaped) {
  struct Case { std::string dn; unsigned pos; bool want; };
  const Case cases[] = {
      {"\\x", 1, true},    {"\\\\x", 2, false}, {"\\\\\\x", 3, true},
      {"a\\", 2, true},    {"a\\", 3, false},   {"abc", 0, false},
      {"", 0, false},      {"", 1, false},      {"a\\,b", 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, DN::isEscaped(c.dn, c.pos)) << c.dn << " @" << c.pos;
  }
}

// Blanks are escaped in the leading and trailing runs, one by one, and left bare inside: "  a, b
// " keeps the blank after the comma. A text of blanks alone is escaped throughout. CR and LF stay
// raw bytes behind a backslash instead of becoming hex pairs, and bytes above 0x7f pass through
// unchanged.
TEST(DN, EscapeDNString) {
  struct Case { std::string value; std::string want; };
  const Case cases[] = {
      // RFC 4514, section 4.
      {"James \"Jim\" Smith, III", "James \\\"Jim\\\" Smith\\, III"},
      {" leading and trailing ", "\\ leading and trailing\\ "},
      {"  a, b  ", "\\ \\ a\\, b\\ \\ "},
      {"   ", "\\ \\ \\ "},
      {"", ""},
      {"inner blank", "inner blank"},
      {"#x=1+y;z<a>(b)", "\\#x\\=1\\+y\\;z\\<a\\>\\(b\\)"},
      {"back\\slash", "back\\\\slash"},
      {"Before\rAfter\n", "Before\\\rAfter\\\n"},
      {"caf\xc3\xa9/*", "caf\xc3\xa9/*"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, DN::escapeDNString(c.value)) << c.value;
}

// One value goes through three rules. The LDAP string form writes blanks, separators, control and
// non-ASCII bytes as a backslash and two upper-case hex digits, so byte 0xe9 becomes "\E9" with no
// sign extension. The filter form escapes just the backslash, star and parentheses, and the
// canonical form the backslash and slash. The zero byte needs the constructor with a length, since
// a plain literal would end at it.
TEST(DN, EscapeLdapAndCanonical) {
  struct Case { std::string value; std::string ldapString; std::string filter; std::string canonical; };
  const Case cases[] = {
      {"a b*", "a\\20b\\*", "a b\\*", "a b*"},
      {"\xe9", "\\E9", "\xe9", "\xe9"},
      {"(cn=x,y)", "\\(cn\\3Dx\\2Cy\\)", "\\(cn=x,y\\)", "(cn=x,y)"},
      {"a\\b/c", "a\\\\b/c", "a\\\\b/c", "a\\\\b\\/c"},
      {"\n\x7f~", "\\0A\\7F~", "\n\x7f~", "\n\x7f~"},
      {std::string("\0", 1), "\\00", std::string("\0", 1), std::string("\0", 1)},
      {"plain", "plain", "plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.ldapString, DN::escapeLDAPString(c.value));
    EXPECT_EQ(c.filter, DN::escapeLDAPFilter(c.value));
    EXPECT_EQ(c.canonical, DN::escapeCanonicalString(c.value));
  }
}

// After a backslash comes either a character of the function's own set or exactly two hex digits
// in either case. In "Before\0DAfter" the pair is 0D, and the A that follows stays text although
// it is a hex digit too.
TEST(DN, Unescape) {
  struct Case { std::string text; std::string want; };
  const Case cases[] = {
      // RFC 4514, section 4.
      {"James \\\"Jim\\\" Smith\\, III", "James \"Jim\" Smith, III"},
      {"Before\\0DAfter", "Before\rAfter"},
      {"Lu\\C4\\8Di\\C4\\87", "Lu\xc4\x8di\xc4\x87"},
      {"a\\2Cb\\2cc", "a,b,c"},
      {"\\ a\\ ", " a "},
      {"\\\\", "\\"},
      {"no escapes", "no escapes"},
      {"\\00", std::string("\0", 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, DN::unescapeDNString(c.text)) << c.text;
  EXPECT_EQ("*()", DN::unescapeLDAPString("\\*\\(\\)"));
  EXPECT_EQ("a/b", DN::unescapeCanonicalString("a\\/b"));
  EXPECT_EQ("x", DN::unescape("\\x", "x"));

  // These fail because the text ends after the backslash or after one digit, or because a digit is
  // not hex. The message repeats the whole input, and "%s%n\" shows that it is not used as a
  // format.
  const std::string bad[] = {"abc\\", "a\\4", "\\zz", "\\4g", "%s%n\\"};
  for (const std::string& text : bad) {
    EXPECT_EQ("Invalid escape sequence " + text,
              BadData([&] { DN::unescapeDNString(text); }));
  }
  // The star is in the LDAP set but not in the DN set, and the comma is not in the canonical set,
  // so an escape made under one rule can be refused by another.
  EXPECT_EQ("Invalid escape sequence \\*",
            BadData([] { DN::unescapeDNString("\\*"); }));
  EXPECT_EQ("Invalid escape sequence \\,",
            BadData([] { DN::unescapeCanonicalString("\\,"); }));
}

// The domain is put in upper case and each ",DC=" becomes a dot. The match is exact: in
// "cn=x,dc=a, dc=b" the blank after the comma prevents it, which leaves "A, DC=B". A text without
// DC= but with a slash is read as a canonical name, and the part before the slash is taken.
TEST(DN, DomainNames) {
  struct Case { std::string dn; std::string want; };
  const Case cases[] = {
      {"CN=x,DC=example,DC=com", "EXAMPLE.COM"},
      {"UID=jsmith,DC=example,DC=net", "EXAMPLE.NET"},
      {"cn=x,dc=a, dc=b", "A, DC=B"},
      {"example.com/Users/x", "EXAMPLE.COM"},
      {"dc=only", "ONLY"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, DN::domainFromDN(c.dn)) << c.dn;
  EXPECT_EQ("Malformed DN \"CN=x\", missing DC= or /",
            BadData([] { DN::domainFromDN("CN=x"); }));
  EXPECT_EQ("Malformed DN \"%s%n\", missing DC= or /",
            BadData([] { DN::domainFromDN("%s%n"); }));

  EXPECT_EQ("DC=example,DC=com", DN::dnFromDomain("example.com"));
  // Case is kept in this direction, and a trailing dot yields an empty last component.
  EXPECT_EQ("DC=Ex,DC=Com,DC=", DN::dnFromDomain("Ex.Com."));
  EXPECT_EQ("", DN::dnFromDomain(""));
}

// The order is reversed, with the domain first and in lower case, while the other values keep
// their case. Values are unescaped by the DN rule and escaped again by the canonical one, so "\,"
// becomes a bare comma and "a/b" becomes "a\/b". O= and L= parts are left out, and so is an OU
// that stands between two CNs.
TEST(DN, CanonicalNames) {
  struct Case { std::string dn; std::string want; };
  const Case cases[] = {
      {"CN=John Smith,OU=Sales,DC=example,DC=com", "example.com/Sales/John Smith"},
      {"CN=a,OU=b,CN=c,DC=d", "d/c/a"},
      {"CN=James \\\"Jim\\\" Smith\\, III,DC=example,DC=net",
       "example.net/James \"Jim\" Smith, III"},
      {"CN=a/b,CN=Users,DC=x,DC=y", "x.y/Users/a\\/b"},
      {"cn=Low,ou=Case,dc=Ex,dc=Com", "ex.com/Case/Low"},
      {"CN=x,O=org,L=city,DC=d", "d/x"},
      {"OU=a,DC=x", "x/a"},
      {"DC=x,DC=y", "x.y"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, DN::canonicalFromDN(c.dn)) << c.dn;

  // The "bad dn format" messages show the name in upper case, while the other two kinds quote the
  // text as given. In "cn=a\,dc=x" the comma is escaped, so the DC part belongs to the CN value
  // and no domain is left.
  const struct { std::string dn; std::string message; } bad[] = {
      {"CN=x", "bad dn format CN=X"},
      {"CN=,DC=x", "bad dn format CN=,DC=X"},
      {"cn=a\\,dc=x", "bad dn format CN=A\\,DC=X"},
      {"CN=%s%n", "bad dn format CN=%S%N"},
      {"CN=a,OU=b,", "Malformed DN \"CN=a,OU=b,\", missing DC= or /"},
      {"CN=a\\zz,DC=x", "Invalid escape sequence a\\zz"},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(b.message, BadData([&] { DN::canonicalFromDN(b.dn); })) << b.dn;
  }
}

TEST(DN, ExtendedDNs) {
  vexa::Guid guid;
  guid.fromString("00112233445566778899aabbccddeeff");
  const std::string g = "<GUID=00112233445566778899aabbccddeeff>";
  const vexa::SID sid("S-1-1-0");
  // A null SID is left out of the result, as the next check shows, so the SID case below would
  // prove nothing if parsing had failed.
  ASSERT_FALSE(sid.isNull());
  EXPECT_EQ(g + ";CN=x,DC=y", DN::extendedDN(guid, vexa::NULL_SID, "CN=x,DC=y"));
  // The SID appears as its binary form in hex: revision 01, one sub-authority 01, the six-byte
  // authority 000000000001 and the sub-authority 00000000.
  EXPECT_EQ(g + ";<SID=010100000000000100000000>;CN=x,DC=y",
            DN::extendedDN(guid, sid, "CN=x,DC=y"));
  // A name that already carries a GUID part comes back unchanged, whatever GUID and SID are
  // passed. A leading "<" alone does not count as one.
  EXPECT_EQ(g + ";CN=x", DN::extendedDN(vexa::Guid(), sid, g + ";CN=x"));
  EXPECT_EQ(g + ";<no semicolon", DN::extendedDN(guid, vexa::NULL_SID, "<no semicolon"));

  EXPECT_EQ("CN=x,DC=y", DN::dnFromExtendedDN(g + ";<SID=0101>;CN=x,DC=y"));
  EXPECT_EQ("CN=x", DN::dnFromExtendedDN("CN=x"));
  // The cut is made after the last ">;", not the first.
  EXPECT_EQ("c", DN::dnFromExtendedDN("a>;b>;c"));

  // The value starts at offset 6, the length of "<GUID=", and without a ">" it runs to the end,
  // hence "12;". "<abcd;" has exactly six characters and leaves nothing, while "<ab;" has four, so
  // the offset lies past the end and throws.
  EXPECT_EQ("00112233445566778899aabbccddeeff", DN::guidFromDN(g + ";CN=x"));
  EXPECT_EQ("", DN::guidFromDN("CN=x;y"));
  EXPECT_EQ("", DN::guidFromDN("<abcd;"));
  EXPECT_EQ("12;", DN::guidFromDN("<GUID=12;"));
  EXPECT_THROW(DN::guidFromDN("<ab;"), std::out_of_range);
}

// Both functions split at the first unescaped comma. In "CN=a\\,DC=b" the two backslashes pair up,
// so the comma separates. Without such a comma the parent is the whole name. The value starts at
// offset 3 whatever the attribute type and keeps its escapes; it is empty when the comma comes
// earlier, as in "a,bcdef".
TEST(DN, ParentAndFirstValue) {
  struct Case { std::string dn; std::string parent; std::string cn; };
  const Case cases[] = {
      {"CN=James \\\"Jim\\\" Smith\\, III,DC=example,DC=net", "DC=example,DC=net",
       "James \\\"Jim\\\" Smith\\, III"},
      {"CN=x", "CN=x", "x"},
      {"CN=a\\,b", "CN=a\\,b", "a\\,b"},
      {"CN=a\\\\,DC=b", "DC=b", "a\\\\"},
      {"OU=Sales,DC=x", "DC=x", "Sales"},
      {"CN=abc\\", "CN=abc\\", "abc\\"},
      {"abc", "abc", ""},
      {"a,bcdef", "bcdef", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dn);
    EXPECT_EQ(c.parent, DN::parent(c.dn));
    EXPECT_EQ(c.cn, DN::cnFromDn(c.dn));
  }
  EXPECT_EQ("", DN::parent(""));
  EXPECT_EQ("", DN::cnFromDn(""));
  // Two characters are fewer than the offset of 3, so this throws, whereas an empty name is
  // accepted.
  EXPECT_THROW(DN::cnFromDn("ab"), std::out_of_range);
}

TEST(DN, RenameAndTests) {
  EXPECT_EQ("CN=new,CN=Users,DC=x", DN::renameDN("CN=old,CN=Users,DC=x", "new"));
  // The renamed entry has to be followed by a CN= part. An OU there, or nothing at all, throws,
  // but an empty name or an empty new value returns "".
  EXPECT_THROW(DN::renameDN("CN=old,OU=Sales,DC=x", "new"), std::out_of_range);
  EXPECT_THROW(DN::renameDN("CN=old", "new"), std::out_of_range);
  EXPECT_THROW(DN::renameDN("ab", "new"), std::out_of_range);
  EXPECT_EQ("", DN::renameDN("", "new"));
  EXPECT_EQ("", DN::renameDN("CN=old,CN=Users,DC=x", ""));

  EXPECT_TRUE(DN::isDN("cn=x,dc=y"));
  EXPECT_FALSE(DN::isDN("example.com/x"));
  // Both tests are case-sensitive, unlike isDN, and a CN=AutoPrivateGroup entry counts just when
  // another part follows it.
  for (const std::string dn : {"CN=Foreign User,CN=One Way Trust,DC=x", "CN=AutoPrivateGroup,CN=u"}) {
    EXPECT_TRUE(DN::isFakeObjDN(dn)) << dn;
    EXPECT_TRUE(DN::isFakeUserDN(dn)) << dn;
  }
  for (const std::string dn : {"cn=foreign user,cn=one way trust", "CN=AutoPrivateGroup", "CN=x"}) {
    EXPECT_FALSE(DN::isFakeObjDN(dn)) << dn;
    EXPECT_FALSE(DN::isFakeUserDN(dn)) << dn;
  }
}

}  // namespace
