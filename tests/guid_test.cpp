// GUIDs and GUID lists. The text forms were computed with Python's uuid
// module: the dashed form is str(uuid.UUID(bytes_le=storage bytes)), and the
// name-based GUIDs are uuid.uuid5(namespace, name).hex.
#include "base/guid.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "error_util.h"

namespace {

using vexa::Guid;
using vexa::GuidList;

// The explicit length keeps zero bytes, which would otherwise end the string early.
std::string Bytes(const Guid& g) {
  return std::string(reinterpret_cast<const char*>(g.data()), Guid::SIZE);
}

// Turns each pair of hex digits into one byte, so "4f7a" gives 0x4f, 0x7a. The bound i + 1 < size
// drops an odd last digit, and a pair that strtol cannot read becomes 0, so a typing slip in a
// test constant raises no error here.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(strtol(hex.substr(i, 2).c_str(), NULL, 16));
  }
  return out;
}

// fromHexValue takes raw bytes, not hex digits, so callers pass text through Unhex first. Fewer
// than 16 bytes throw.
Guid FromBytes(const std::string& raw) {
  Guid g;
  g.fromHexValue(raw);
  return g;
}

struct FormCase {
  const char* storage;  // the 16 bytes, hex
  const char* dashed;   // uuid.UUID(bytes_le=...)
};
// The dashed form reverses the bytes within each of the first three groups and keeps the last two
// in storage order: 00112233 4455 6677 becomes 33221100-5544-7766, while 8899 and aabbccddeeff
// stay as they are.
const FormCase kForms[] = {
    {"00112233445566778899aabbccddeeff", "33221100-5544-7766-8899-aabbccddeeff"},
    {"4f7aa3d55b1a3c4e9f22e1b6c0d87a19", "d5a37a4f-1a5b-4e3c-9f22-e1b6c0d87a19"},
    {"ffffffff000000008000000000000001", "ffffffff-0000-0000-8000-000000000001"},
};

TEST(Guid, DefaultIsZero) {
  EXPECT_EQ(std::string(16, '\0'), Bytes(Guid()));
  EXPECT_EQ(Guid(), vexa::NULL_GUID);
}

TEST(Guid, TextForms) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.storage);
    Guid g = FromBytes(Unhex(c.storage));
    EXPECT_EQ(c.storage, g.toString());
    EXPECT_EQ(c.dashed, g.toMSString());
    EXPECT_EQ(c.dashed, g.toRealMSString());
    EXPECT_EQ(std::string("<GUID=") + c.storage + ">", g.toDN());
    std::string escaped;
    // Every stored byte gets its own backslash, so 0011... becomes \00\11... in storage order,
    // without the swapping of the dashed form.
    for (int i = 0; i < 32; i += 2) escaped += "\\" + std::string(c.storage + i, 2);
    EXPECT_EQ(escaped, g.toEscapedString());
    EXPECT_TRUE(Guid::isValidGuidStringFormat(c.dashed));
  }
}

TEST(Guid, ParsesEveryForm) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.storage);
    const std::string want = Unhex(c.storage);
    std::string upper = c.dashed;
    for (char& ch : upper) ch = static_cast<char>(toupper(ch));
    // Both parsers must tell the forms apart: undashed digits are taken in storage order, while in
    // dashed text the first three groups are swapped back. All three spellings therefore end in
    // the same 16 bytes.
    for (const std::string& text : {std::string(c.storage), std::string(c.dashed), upper}) {
      Guid g;
      g.fromString(text);
      EXPECT_EQ(want, Bytes(g)) << text;
      Guid h;
      h.fromRealMSString(text);
      EXPECT_EQ(want, Bytes(h)) << text;
    }
    // The constructor accepts plain digits as well as the extended DN form, and ignores further
    // components after the closing '>'.
    EXPECT_EQ(want, Bytes(Guid(c.storage)));
    EXPECT_EQ(want, Bytes(Guid(std::string("<GUID=") + c.storage + ">")));
    EXPECT_EQ(want, Bytes(Guid(std::string("<GUID=") + c.storage + ">;<SID=01>;CN=x")));
  }
}

TEST(Guid, FromStringNeverFailsNorOverreads) {
  // Missing digits count 0, others count by HexToUint8.
  Guid g;
  // Digits fill the value from the first byte on, so "12" sets byte 0 to 0x12 and leaves the other
  // 15 at zero.
  g.fromString("12");
  EXPECT_EQ("12000000000000000000000000000000", g.toString());
  // The bad pair "zz" counts as 0 but still uses up byte 0, so 34 lands in byte 1.
  g.fromString("zz34");
  EXPECT_EQ("00340000000000000000000000000000", g.toString());
  g.fromString("-");
  EXPECT_EQ(Guid(), g);
  g.fromString("");
  EXPECT_EQ(Guid(), g);
}

TEST(Guid, BadExtendedDNIsRefusedAndKeepsTheValue) {
  const std::string digits = "00112233445566778899aabbccddeeff";
  const std::string bad[] = {
      "33221100-5544-7766-8899-aabbccddeeff",   // dashed form, 36 characters
      "<GUID=" + digits.substr(1) + ">",        // a digit too few
      "<GUID=" + digits.substr(0, 31) + "g>",   // not a digit
      "<GUID=" + digits + ";",                  // no '>' at 38
      "<guid=" + digits + ">",                  // marker is case-sensitive
      "",
      "%s%n%s not a format",
  };
  // A nonzero start value makes a partial write or a reset to zero visible in the comparison after
  // the throw.
  const Guid before = FromBytes(Unhex("4f7aa3d55b1a3c4e9f22e1b6c0d87a19"));
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    Guid g = before;
    try {
      g.fromExtendedDN(text);
      ADD_FAILURE() << "no exception";
    } catch (const vexa::BadDataException& e) {
      // The message repeats the input unchanged, so text with % signs must not be used as a format
      // string.
      EXPECT_EQ(text + " not extended DN", e.what());
      EXPECT_EQ(0, e.rc());
      EXPECT_STREQ("BadDataException", e.className());
    }
    EXPECT_EQ(before, g);
    // The constructor also takes 32 characters as plain digits, so text of that length need not
    // throw there.
    if (text.size() != 32) {
      EXPECT_THROW(Guid{text}, vexa::BadDataException);
    }
  }
}

TEST(Guid, FromHexValue) {
  Guid g = FromBytes(Unhex("4f7aa3d55b1a3c4e9f22e1b6c0d87a19"));
  const Guid before = g;
  try {
    // One byte short of the required 16. This error carries rc 2, where a bad extended DN carries
    // 0.
    g.fromHexValue(std::string(15, 'x'));
    ADD_FAILURE() << "no exception";
  } catch (const vexa::BadDataException& e) {
    EXPECT_STREQ("guid length incorrect.", e.what());
    EXPECT_EQ(2, e.rc());
  }
  EXPECT_EQ(before, g);
  // Only the first 16 bytes are used; longer input is accepted and its tail ignored.
  g.fromHexValue(Unhex("00112233445566778899aabbccddeeff") + "tail");
  EXPECT_EQ("00112233445566778899aabbccddeeff", g.toString());
}

TEST(Guid, NameBasedMatchesUuid5) {
  const std::string dns = Unhex("6ba7b8109dad11d180b400c04fd430c8");
  const std::string url = Unhex("6ba7b8119dad11d180b400c04fd430c8");
  const std::string oid = Unhex("6ba7b8129dad11d180b400c04fd430c8");
  const std::string x500 = Unhex("6ba7b8149dad11d180b400c04fd430c8");
  struct Case { std::string ns; std::string name; const char* hex; const char* dashed; };
  // Version 5 shows as the high digit of byte 6: 56 in the first case. The dashed form swaps that
  // group, so 568b reads 8b56 there. Names are hashed as bytes with their full length, hence the
  // UTF-8 name, the empty one and the one with an embedded zero, which needs its explicit length
  // 3.
  const Case cases[] = {
      {dns, "www.example.com", "2ed6657de927568b95e12665a8aea6a2",
       "7d65d62e-27e9-8b56-95e1-2665a8aea6a2"},
      {url, "http://example.com/", "0a300ee9f9e45697a51aefc7fafaba67",
       "e90e300a-e4f9-9756-a51a-efc7fafaba67"},
      {x500, "CN=John Smith,OU=Sales,DC=example,DC=com",
       "d67fc62e03ee5f2b94a94aa0ecaa061e", "2ec67fd6-ee03-2b5f-94a9-4aa0ecaa061e"},
      {oid, "", "0a68eb57c88a5f349e9d27f85e68af4f", "57eb680a-8ac8-345f-9e9d-27f85e68af4f"},
      {dns, "caf\xc3\xa9", "5e2e2331a6835e18b56d666e31574b41",
       "31232e5e-83a6-185e-b56d-666e31574b41"},
      {dns, std::string("a\0b", 3), "0a63f66be02f5d2d9fd4aad819cf5352", NULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    boost::uuids::uuid ns;
    memcpy(ns.data, c.ns.data(), 16);
    Guid g;
    g.generateByName(ns, c.name);
    EXPECT_EQ(c.hex, g.toString());
    if (c.dashed) {
      EXPECT_EQ(c.dashed, g.toMSString());
    }
  }
}

TEST(Guid, SwapAndFormatCheck) {
  const std::string dashed = "33221100-5544-7766-8899-aabbccddeeff";
  EXPECT_EQ("00112233-4455-6677-8899-aabbccddeeff", Guid::swapBytesMSGuid(dashed));
  // Swapping is its own inverse, so the same call converts in both directions.
  EXPECT_EQ(dashed, Guid::swapBytesMSGuid(Guid::swapBytesMSGuid(dashed)));
  // The first three groups end at character 18, the shortest length that is swapped. The 16- and
  // 17-character texts below come back unchanged.
  EXPECT_EQ("76543210-ba98-fedc", Guid::swapBytesMSGuid("10325476-98ba-dcfe"));
  EXPECT_EQ("10325476-98ba-fe", Guid::swapBytesMSGuid("10325476-98ba-fe"));
  EXPECT_EQ("short", Guid::swapBytesMSGuid("short"));
  EXPECT_EQ("01234567890123456", Guid::swapBytesMSGuid("01234567890123456"));

  EXPECT_TRUE(Guid::isValidGuidStringFormat("33221100-5544-7766-8899-AABBCCDDEEFF"));
  // Each entry breaks one rule: dashes present, dashes in place, exactly 36 characters, hex digits
  // only.
  const char* invalid[] = {
      "00112233445566778899aabbccddeeff",
      "3322110-05544-7766-8899-aabbccddeeff",
      "33221100-5544-7766-8899-aabbccddeeff0",
      "33221100-5544-7766-8899-aabbccddeef",
      "33221100-5544-7766-8899-aabbccddeefg",
      "33221100-5544-7766-8899_aabbccddeeff",
      "",
  };
  for (const char* t : invalid) EXPECT_FALSE(Guid::isValidGuidStringFormat(t)) << t;
  EXPECT_FALSE(Guid::isValidGuidStringFormat(NULL));
}

TEST(GuidList, FlatFormAndDistinctInsert) {
  const std::string a = Unhex("00112233445566778899aabbccddeeff");
  const std::string b = Unhex("4f7aa3d55b1a3c4e9f22e1b6c0d87a19");
  const std::string flat = a + b + a + "12345678";  // 56 bytes: 3 GUIDs + tail
  GuidList list(reinterpret_cast<const unsigned char*>(flat.data()),
                static_cast<int>(flat.size()));
  ASSERT_EQ(3u, list.size());  // the duplicate of the flat form stays
  // The caller owns the buffer and releases it with free. No length comes with it; it is size() *
  // 16, here 48 bytes without the 8-byte tail.
  unsigned char* out = list.serialize();
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(a + b + a, std::string(reinterpret_cast<char*>(out), 48));
  free(out);

  GuidList shared = list;  // one list behind both handles
  // b is already in the list, so this insert changes nothing. The new value c below is appended at
  // the end and seen through the other handle.
  shared.insert(FromBytes(b));
  EXPECT_EQ(3u, list.size());
  const Guid c = FromBytes(Unhex("ffffffff000000008000000000000001"));
  shared.insert(c);
  EXPECT_EQ(4u, list.size());
  EXPECT_EQ(c, list.guids().back());

  // Less than one whole GUID, or a negative length, gives an empty list, and an empty list
  // serializes to a null pointer. -16 covers a negative length that divides evenly by 16.
  for (int len : {15, 0, -1, -16}) {
    GuidList none(reinterpret_cast<const unsigned char*>(flat.data()), len);
    EXPECT_EQ(0u, none.size()) << len;
    EXPECT_EQ(nullptr, none.serialize()) << len;
  }
  // A null pointer gives an empty list even when the length promises two GUIDs.
  GuidList nodata(NULL, 32);
  EXPECT_EQ(0u, nodata.size());
  GuidList empty;
  EXPECT_EQ(nullptr, empty.serialize());
  empty.insert(c);
  empty.insert(c);
  EXPECT_EQ(1u, empty.size());
}

}  // namespace
