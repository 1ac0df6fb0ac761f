// Tests of the SID value type and the well-known SID and RID tables.
//
// The encodings in kReference were computed outside this library from the
// published SID layout (Python's struct and base64 modules).
#include "sid.h"

#include <string.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/osutil.h"
#include "error_util.h"
#include "log.h"
#include "log_capture.h"

namespace {

using vexa::SID;

// Each row gives one SID in four spellings, so a parser for one form can be checked against the
// printer of another. All four must describe the same bytes. Nothing checks the columns against
// each other, so a slip in one shows up as a library failure.
struct Reference {
  const char* text;
  // Lower-case digits, two for each byte, because the rows are compared as plain strings with
  // Hex() and toDN().
  const char* hex;
  const char* b64;
  const char* escaped;
};

// The bytes are revision, sub-authority count, six authority bytes with the highest first, then
// four bytes per sub-authority with the lowest first. S-1-5-32-544 is 01, 02, 000000000005, then
// 20000000 for 32 and 20020000 for 544 (0x220), 16 bytes in all. Base64 pads with "==" only when
// the byte length leaves a remainder of 1 after division by three, so 16, 28 and 64 byte rows have
// it and 12 and 60 byte rows don't.
const Reference kReference[] = {
    {"S-1-1-0",
     "010100000000000100000000",
     "AQEAAAAAAAEAAAAA",
     "\\01\\01\\00\\00\\00\\00\\00\\01\\00\\00\\00\\00"},
    {"S-1-5-18",
     "010100000000000512000000",
     "AQEAAAAAAAUSAAAA",
     "\\01\\01\\00\\00\\00\\00\\00\\05\\12\\00\\00\\00"},
    {"S-1-5-32-544",
     "01020000000000052000000020020000",
     "AQIAAAAAAAUgAAAAIAIAAA==",
     "\\01\\02\\00\\00\\00\\00\\00\\05\\20\\00\\00\\00\\20\\02\\00\\00"},
    {"S-1-5-21-2000-3000-4000-1105",
     "010500000000000515000000d0070000b80b0000a00f000051040000",
     "AQUAAAAAAAUVAAAA0AcAALgLAACgDwAAUQQAAA==",
     "\\01\\05\\00\\00\\00\\00\\00\\05\\15\\00\\00\\00\\d0\\07\\00\\00\\b8\\0b\\00\\00\\a0\\0f\\00\\00\\51\\04\\00\\00"},
    {"S-1-5-21-4294967295-0-2147483648-500",
     "010500000000000515000000ffffffff0000000000000080f4010000",
     "AQUAAAAAAAUVAAAA/////wAAAAAAAACA9AEAAA==",
     "\\01\\05\\00\\00\\00\\00\\00\\05\\15\\00\\00\\00\\ff\\ff\\ff\\ff\\00\\00\\00\\00\\00\\00\\00\\80\\f4\\01\\00\\00"},
    {"S-99-0-1",
     "630100000000000001000000",
     "YwEAAAAAAAABAAAA",
     "\\63\\01\\00\\00\\00\\00\\00\\00\\01\\00\\00\\00"},
    {"S-1-200-7",
     "01010000000000c807000000",
     "AQEAAAAAAMgHAAAA",
     "\\01\\01\\00\\00\\00\\00\\00\\c8\\07\\00\\00\\00"},
    {"S-1-15-2-1",
     "010200000000000f0200000001000000",
     "AQIAAAAAAA8CAAAAAQAAAA==",
     "\\01\\02\\00\\00\\00\\00\\00\\0f\\02\\00\\00\\00\\01\\00\\00\\00"},
    {"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13",
     "010d0000000000050100000002000000030000000400000005000000060000000700000008000000090000000a0000000b0000000c0000000d000000",
     "AQ0AAAAAAAUBAAAAAgAAAAMAAAAEAAAABQAAAAYAAAAHAAAACAAAAAkAAAAKAAAACwAAAAwAAAANAAAA",
     "\\01\\0d\\00\\00\\00\\00\\00\\05\\01\\00\\00\\00\\02\\00\\00\\00\\03\\00\\00\\00\\04\\00\\00\\00\\05\\00\\00\\00\\06\\00\\00\\00\\07\\00\\00\\00\\08\\00\\00\\00\\09\\00\\00\\00\\0a\\00\\00\\00\\0b\\00\\00\\00\\0c\\00\\00\\00\\0d\\00\\00\\00"},
    {"S-1-5-1007-2007-3007-4007-5007-6007-7007-8007-9007-10007-11007-12007-13007-14007",
     "010e000000000005ef030000d7070000bf0b0000a70f00008f130000771700005f1b0000471f00002f23000017270000ff2a0000e72e0000cf320000b7360000",
     "AQ4AAAAAAAXvAwAA1wcAAL8LAACnDwAAjxMAAHcXAABfGwAARx8AAC8jAAAXJwAA/yoAAOcuAADPMgAAtzYAAA==",
     "\\01\\0e\\00\\00\\00\\00\\00\\05\\ef\\03\\00\\00\\d7\\07\\00\\00\\bf\\0b\\00\\00\\a7\\0f\\00\\00\\8f\\13\\00\\00\\77\\17\\00\\00\\5f\\1b\\00\\00\\47\\1f\\00\\00\\2f\\23\\00\\00\\17\\27\\00\\00\\ff\\2a\\00\\00\\e7\\2e\\00\\00\\cf\\32\\00\\00\\b7\\36\\00\\00"},
};

// A null SID has length 0, so the loop never reaches getBytes(), which throws on null, and the
// result is an empty string.
std::string Hex(const SID& sid) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < sid.getLength(); ++i) {
    out += digits[sid.getBytes()[i] >> 4];
    out += digits[sid.getBytes()[i] & 0x0f];
  }
  return out;
}

// Turns pairs of digits into raw bytes: "0105" gives the two bytes 01 and 05. An odd last digit is
// dropped, and std::stoi throws if a pair doesn't start with a hex digit.
std::string Unhex(const std::string& hex) {
  std::string out;
  // Writing the bound as i + 1 < size keeps it correct for empty input, where size() - 1 would
  // wrap round to a huge unsigned value.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Goes straight to init() with an explicit length, so zero bytes inside the data survive and the
// text constructor's choice of format plays no part. A refused input is recorded as a failure, but
// the function still returns the SID to its caller.
SID FromBytes(const std::string& bytes) {
  SID sid;
  EXPECT_TRUE(sid.init(reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned int>(bytes.size())));
  return sid;
}

// Runs fn and expects BaseException "Bad Data" with exactly this message.
void ExpectBadData(const std::function<void()>& fn, const std::string& message) {
  try {
    fn();
    // Reached only when fn returned normally. An exception of an unrelated type passes through
    // this helper and fails the test in the framework.
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const BaseException& e) {
    // With a std::string on one side the comparison is by content, not by pointer.
    EXPECT_EQ(message, e.what());
    EXPECT_EQ(1004, e.rc());
    // The catch clause also accepts classes derived from BaseException, so the reported class name
    // is compared as well.
    EXPECT_STREQ("BaseException", e.className());
  }
}

// Using a null SID raises a different type from the parse errors above: vexa::BadDataException,
// with return code 0 instead of 1004.
void ExpectSidIsNull(const std::function<void()>& fn) {
  try {
    fn();
    ADD_FAILURE() << "no exception, expected SID is Null";
  } catch (const vexa::BadDataException& e) {
    EXPECT_STREQ("SID is Null", e.what());
    EXPECT_EQ(0, e.rc());
  }
}

TEST(SidTest, EveryFormMatchesReferenceEncoding) {
  // Each row is parsed once from text and printed in every form, then each printed form is parsed
  // back. A mistake shared by a printer and its parser still shows, because both are held to the
  // table and not just to each other.
  for (const auto& r : kReference) {
    SCOPED_TRACE(r.text);
    SID sid(std::string(r.text));
    EXPECT_EQ(r.hex, Hex(sid));
    EXPECT_EQ(r.text, sid.toMSString());
    EXPECT_EQ(r.escaped, sid.toEscapedString());
    EXPECT_EQ(std::string("<SID=") + r.hex + ">", sid.toDN());

    // Back from every form, through the text constructor and directly.
    EXPECT_EQ(r.text, SID(std::string(r.escaped)).toMSString());
    // The text before the component shows that <SID=...> is found anywhere in the string, not only
    // at its start.
    EXPECT_EQ(r.text, SID("CN=x,<SID=" + std::string(r.hex) + ">").toMSString());
    EXPECT_EQ(r.text, FromBytes(Unhex(r.hex)).toMSString());
    // The third character is the first digit of the revision. S-99-0-1 is left out: its binary
    // form starts with 0x63, the letter c, and not with the byte 01.
    if (r.text[2] == '1') {  // a binary string starting with revision 1
      EXPECT_EQ(r.text, SID(Unhex(r.hex)).toMSString());
    }
    std::string b64 = r.b64;
    // The Base64 parser insists on a closing "==", so rows whose length needs no padding can't be
    // read back this way.
    if (b64.size() >= 2 && b64.compare(b64.size() - 2, 2, "==") == 0) {
      EXPECT_EQ(r.text, SID(b64).toMSString());
      SID direct;
      direct.fromB64String(b64);
      EXPECT_EQ(r.hex, Hex(direct));
    }
  }
}

// Numbers are decimal and reading stops at the first character that doesn't fit, so 0x10 gives 0.
// Revision and authority keep only their low byte: 257 becomes 1, 300 becomes 44, 355 becomes 99.
// Sub-authorities have 32 bits and stick at 4294967295 when the text is larger.
TEST(SidTest, TextFormReadsNumbersLikeStrtoul) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Text with no sub-authority still yields one with value 0, so "S-1-5" prints as S-1-5-0. Only
  // init() can produce a SID with a count of 0.
  const Case cases[] = {
      {"S-1-5", "S-1-5-0"},
      {"S-1-5-", "S-1-5-0"},
      {"S-1-x", "S-1-0-0"},
      {"S-257-5-1", "S-1-5-1"},
      {"S-1-300-1", "S-1-44-1"},
      {"S-355-0-1", "S-99-0-1"},
      {"S-1-5-4294967295", "S-1-5-4294967295"},
      {"S-1-5-4294967296", "S-1-5-4294967295"},
      {"S-1-5-99999999999999999999", "S-1-5-4294967295"},
      {"S-1-5--5", "S-1-5-4294967291-0"},  // the sign counts as a separator
      {"S-1--5-7", "S-1-251-7"},
      {"S-1-5-+7", "S-1-5-7"},
      {"S-1-5- 7", "S-1-5-7"},
      {"S-1-5-0x10", "S-1-5-0"},
      {"S-1-5-x-7", "S-1-5-0-0"},
      {"S-1-5-21-1-2-3-", "S-1-5-21-1-2-3-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, SID(std::string(c.in)).toMSString());
  }
}

TEST(SidTest, TextFormErrors) {
  // Fifteen sub-authorities is the most a SID holds: 8 header bytes plus 15 times 4 is 68. One
  // more, as in the last case below, is an error and is not cut off.
  const std::string fifteen = "S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15";
  SID ok;
  ok.fromMSString(fifteen);
  EXPECT_EQ(fifteen, ok.toMSString());
  EXPECT_EQ(68u, ok.getLength());

  struct Case {
    std::string in;
    std::string message;
  };
  // The number in brackets is the length of the text. The shortest text accepted has five
  // characters, such as "S-1-5". The prefix is case-sensitive, and a revision must reduce to 1 or
  // 99 to pass these checks.
  const Case cases[] = {
      {"S-1", "Sid too short: (3) S-1"},
      {"S-1-", "Sid too short: (4) S-1-"},
      {"X-1-5-1", "Bad SID prefix: X-1-5-1"},
      {"s-1-5-1", "Bad SID prefix: s-1-5-1"},
      {"S-2-5-1", "Unknown SID revision: S-2-5-1"},
      {"S-0-5-1", "Unknown SID revision: S-0-5-1"},
      {fifteen + "-16", "Too many SID sub-authorities: " + fifteen + "-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Starting from a valid SID makes the isNull() check meaningful: a failed fromMSString()
    // clears the old value.
    SID sid(std::string("S-1-1-0"));
    ExpectBadData([&] { sid.fromMSString(c.in); }, c.message);
    EXPECT_TRUE(sid.isNull());
    // The constructor meets the same bad text without throwing and leaves a null SID, so its
    // callers have to test isNull().
    EXPECT_TRUE(SID(c.in).isNull());
  }

  // Empty text is a warning, not an error.
  SID sid(std::string("S-1-1-0"));
  sid.fromMSString("");
  EXPECT_TRUE(sid.isNull());
  EXPECT_EQ("<NULL>", sid.toMSString());
}

TEST(SidTest, EscapedForm) {
  // Digits of either case; a group that runs on without a backslash keeps
  // only its low byte, and groups beyond the count are dropped.
  EXPECT_EQ("S-1-1-0",
            SID(std::string("\\FF01\\01\\00\\00\\00\\00\\00\\01\\00\\00\\00\\000"))
                .toMSString());
  EXPECT_EQ("S-1-5-32-544",
            SID(std::string("\\01\\02\\00\\00\\00\\00\\00\\05\\20\\00\\00\\00"
                            "\\20\\02\\00\\00\\FF\\FF"))
                .toMSString());

  SID sid(std::string("S-1-5-18"));
  const std::string twelve = "\\01\\01\\00\\00\\00\\00\\00\\05\\12\\00\\00\\00";
  std::string longer = twelve;
  // The count byte says one sub-authority, so 12 bytes are used and the hundred further groups
  // don't matter.
  for (int i = 0; i < 100; ++i) longer += "\\ff";
  EXPECT_EQ("S-1-5-18", SID(longer).toMSString());
  ExpectBadData([&] { sid.fromEscapedString("01" + twelve); },
                "Escape SID must start with a '\\' ");
  ExpectBadData([&] { sid.fromEscapedString(""); },
                "Escape SID must start with a '\\' ");
  // 35 characters is the 36-character form with its last digit missing, so the final group is
  // incomplete.
  ExpectBadData([&] { sid.fromEscapedString(twelve.substr(0, 35)); },
                "Escape SID length must be a factor of three: (length=35)");
  // Early failures leave the previous value in place.
  EXPECT_EQ("S-1-5-18", sid.toMSString());

  // Count 16, and a count of 2 with room for only one sub-authority.
  ExpectBadData([&] { sid.fromEscapedString("\\01\\10" + twelve.substr(6)); },
                "SID cannot be extracted");
  // Unlike the format errors above, a failure at this stage has already cleared the SID.
  EXPECT_TRUE(sid.isNull());
  // A count of 2 needs 8 + 2 * 4 = 16 bytes, and only 12 are given.
  ExpectBadData([&] { sid.fromEscapedString("\\01\\02" + twelve.substr(6)); },
                "SID cannot be extracted");
}

TEST(SidTest, Base64Form) {
  // White space anywhere is skipped.
  EXPECT_EQ("S-1-5-32-544",
            SID(std::string("AQIAAAAA AAUg\nAAAAIAI\tAAA==")).toMSString());

  struct Case {
    std::string in;
    std::string message;
  };
  const std::string prefix = "Base 64 SID must start with a 'A' and end with '=='";
  // The messages show three stages in order: the look of the text, the decoding, then the count
  // against the decoded length. "AQ==" passes the first two and gives the single byte 01, too
  // short for a SID. A newline after the padding fails the first stage, although white space
  // inside the text is skipped.
  const Case cases[] = {
      {"AQEAAAAAAAUSAAAA", prefix},  // S-1-5-18: no padding
      {"BQIAAAAAAAUgAAAAIAIAAA==", prefix},
      {"AQIAAAAAAAUgAAAAIAIAAA==\n", prefix},
      {"", prefix},
      {"A", prefix},
      {"A==", "Base 64 conversion failed"},
      {"AQIAAAAAAAUgAAAA*AIAAA==", "Base 64 conversion failed"},
      {"AQIAAAAAAAUgAAAAIAIAA===", "Base 64 conversion failed"},
      {"AQ==AQIAAAAAAAUgAAAA====", "Base 64 conversion failed"},
      {"AQIAAAAAAAUgAAAAIAIAAAA==", "Base 64 conversion failed"},
      // 1027 bytes decoded: beyond the buffer.
      {"AQIA" + std::string(1364, 'A') + "AA==", "Base 64 conversion failed"},
      {"AQ==", "SID cannot be extracted"},
      // Count 2 with room for one sub-authority.
      {"AQIAAAAAAAUgAAAA", prefix},
      {"AQIAAAAAAAUgAA==", "SID cannot be extracted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    SID sid(std::string("S-1-5-18"));
    ExpectBadData([&] { sid.fromB64String(c.in); }, c.message);
    // The constructor swallows every one of these failures, whichever form it takes the text for.
    EXPECT_TRUE(SID(c.in).isNull());
  }
  // A decoded form of exactly 1024 bytes is accepted; the tail is dropped.
  SID big;
  // 22 + 1344 + 2 is 1368 characters, or 342 groups of four. That makes 1026 bytes, less 2 for the
  // padding: 1024.
  big.fromB64String("AQIAAAAAAAUgAAAAIAIAAA" + std::string(1344, 'A') + "==");
  EXPECT_EQ("S-1-5-32-544", big.toMSString());
}

TEST(SidTest, ExtendedDNForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A component that is present and closed but holds unusable bytes gives a null SID without an
  // exception. "0105" promises five sub-authorities, which need 28 bytes, and supplies two bytes.
  const Case cases[] = {
      {"<SID=010100000000000100000000>", "S-1-1-0"},
      {"<GUID=00112233445566778899aabbccddeeff>;<SID=010100000000000512000000>;"
       "CN=x,DC=example",
       "S-1-5-18"},
      {"<SID=010100000000000100000000F>", "S-1-1-0"},  // odd digit ignored
      {"<SID=01010000000000010A000000>", "S-1-1-10"},
      {"<SID=01010000000000010a000000>", "S-1-1-10"},
      {"<SID=0101zz00000000010a000000>", "S-1-1-10"},  // non-digits read as 0
      {"<SID=0105>", "<NULL>"},  // too short for its count
      {"<SID=>", "<NULL>"},
      {"<SID=01>", "<NULL>"},
      {"<SID=011000000000000100000000>", "<NULL>"},  // count 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Begins with a real value so that "<NULL>" proves the old SID was replaced.
    SID sid(std::string("S-1-5-18"));
    sid.fromExtendedDN(c.in);
    EXPECT_EQ(c.out, sid.toMSString());
    EXPECT_EQ(c.out, SID(std::string(c.in)).toMSString());
  }
  SID sid;
  // A missing bracket or component is an error that throws, in contrast to the bad contents in the
  // table above.
  ExpectBadData([&] { sid.fromExtendedDN("<SID=0101000000000001"); },
                "SID: Bad extended DN: <SID=0101000000000001");
  ExpectBadData([&] { sid.fromExtendedDN("CN=x>"); }, "SID: Bad extended DN: CN=x>");
  // The closing bracket must follow the component.
  ExpectBadData([&] { sid.fromExtendedDN("><SID=01"); },
                "SID: Bad extended DN: ><SID=01");
  // A component longer than any SID keeps the SID its count allows.
  EXPECT_EQ("S-1-5-18",
            SID("<SID=010100000000000512000000" + std::string(400, 'f') + ">")
                .toMSString());
  // A null SID prints as an empty component, which the table above reads back as null, so the
  // round trip holds for null too.
  EXPECT_EQ("<SID=>", SID().toDN());
}

TEST(SidTest, InitChecksCountAgainstLength) {
  const std::string twelve = Unhex("010100000000000512000000");
  struct Case {
    std::string bytes;
    bool ok;
    const char* text;
  };
  // Input is accepted when the count is at most 15 and at least 8 + 4 * count bytes are present.
  // The count 16 row has 8 + 64 = 72 bytes, exactly enough for 16, so only the limit on the count
  // can refuse it.
  const Case cases[] = {
      {Unhex("010000000000000500"), true, "S-1-5"},  // 9 bytes, count 0
      {twelve + "ffff", true, "S-1-5-18"},           // extra bytes dropped
      {twelve.substr(0, 11), false, "<NULL>"},
      {Unhex("0110000000000005") + std::string(64, '\0'), false, "<NULL>"},
      {Unhex("01ff"), false, "<NULL>"},
      {Unhex("01"), false, "<NULL>"},
      {"", false, "<NULL>"},
      // The revision is not examined here.
      {Unhex("070100000000000512000000"), true, "S-7-5-18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    SID sid(std::string("S-1-1-0"));
    // init() reports refusal by its return value and doesn't throw, and a refusal also discards
    // the earlier SID.
    EXPECT_EQ(c.ok, sid.init(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                             static_cast<unsigned int>(c.bytes.size())));
    EXPECT_EQ(c.text, sid.toMSString());
  }
  SID sid(std::string("S-1-1-0"));
  EXPECT_FALSE(sid.init(nullptr, 12));
  EXPECT_TRUE(sid.isNull());
  // getLength() is usable on a null SID and returns 0, whereas getBytes() and the escaped form
  // throw.
  EXPECT_EQ(0u, sid.getLength());
  ExpectSidIsNull([&] { sid.getBytes(); });
  ExpectSidIsNull([&] { sid.toEscapedString(); });
}

TEST(SidTest, TextConstructorLogsUnrecognisedText) {
  LogCapture capture;
  // TRACE lets the DEBUG line checked below through to the capture.
  vexa::Logger::GetLogger("util.sid")->setLevel(vexa::Logger::TRACE);
  EXPECT_TRUE(SID(std::string("hello")).isNull());
  EXPECT_EQ(1u, capture.grep("Bad SID string: hello").size());

  // Non-printable text is logged as hex.
  EXPECT_TRUE(SID(std::string("\x02zz", 3)).isNull());
  EXPECT_EQ(1u, capture.grep("Bad SID string: 027a7a").size());

  // A parser failure is a DEBUG line with the parser's message.
  EXPECT_TRUE(SID(std::string("S-9-5-1")).isNull());
  EXPECT_EQ(1u, capture.grep("SID(): Invalid SID string: S-9-5-1 Unknown SID "
                             "revision: S-9-5-1").size());

  // An extended DN with a GUID only, empty text and a refused binary string
  // give a null SID silently.
  capture.clear();
  EXPECT_TRUE(SID(std::string("<GUID=00112233445566778899aabbccddeeff>;CN=x"))
                  .isNull());
  EXPECT_TRUE(SID(std::string()).isNull());
  // The leading 01 marks this as binary, and its count of 5 can't fit in two bytes.
  EXPECT_TRUE(SID(std::string("\x01\x05", 2)).isNull());
  EXPECT_TRUE(capture.grep("Bad SID string").empty());
  EXPECT_TRUE(capture.grep("Invalid SID string").empty());
  // The level belongs to the named logger and not to the capture, so TRACE would carry over into
  // later tests. The checks above are EXPECT, which continue after a failure, so this line still
  // runs when one of them fails.
  vexa::Logger::GetLogger("util.sid")->setLevel(-1);
}

TEST(SidTest, SubAuthorities) {
  SID sid(std::string("S-1-5-21-10-20-30"));
  EXPECT_EQ(21u, sid.getSubAuthority(0));
  EXPECT_EQ(30u, sid.getSubAuthority(3));
  // The SID has four sub-authorities, at indexes 0 to 3. The object RID sits at index 4, which is
  // absent here and so reads as 0.
  EXPECT_EQ(0u, sid.getObjectRid());
  // Writing index 4 extends the SID from four sub-authorities to five.
  sid.setObjectRid(1105);
  EXPECT_EQ("S-1-5-21-10-20-30-1105", sid.toMSString());
  EXPECT_EQ(1105u, sid.getObjectRid());
  // Reading past the end returns 0, which can't be told from a stored 0. Writing past the limit
  // throws instead.
  EXPECT_EQ(0u, sid.getSubAuthority(7));
  EXPECT_EQ(0u, sid.getSubAuthority(0xffffffffu));

  // With five present, index 6 raises the count to seven, and the skipped index 5 is filled with
  // 0. The length becomes 8 + 4 * 7 = 36.
  sid.setSubAuthority(6, 9);
  EXPECT_EQ("S-1-5-21-10-20-30-1105-0-9", sid.toMSString());
  EXPECT_EQ(8u + 4 * 7, sid.getLength());
  sid.setSubAuthority(1, 0xfffffffeu);
  EXPECT_EQ("S-1-5-21-4294967294-20-30-1105-0-9", sid.toMSString());
  sid.setSubAuthority(14, 1);
  EXPECT_EQ(68u, sid.getLength());
  ExpectBadData([&] { sid.setSubAuthority(15, 1); },
                "setSubAuthority index must be less than 15");
  // The largest unsigned value plus one wraps to 0, so a bound tested on index + 1 would let this
  // index through.
  ExpectBadData([&] { sid.setSubAuthority(0xffffffffu, 1); },
                "setSubAuthority index must be less than 15");
  EXPECT_EQ(68u, sid.getLength());

  SID null;
  // Null is checked even for reads: index 0 of a null SID throws, while an absent index of a valid
  // SID gives 0.
  ExpectSidIsNull([&] { null.getSubAuthority(0); });
  ExpectSidIsNull([&] { null.setSubAuthority(0, 1); });
  ExpectSidIsNull([&] { null.getObjectRid(); });
}

TEST(SidTest, DomainQueries) {
  struct Case {
    const char* text;
    const char* domain;
    bool isDomain;
    bool isBuiltin;
  };
  // domainSID() drops the last sub-authority and needs at least four of them, so S-1-5-21-1-2
  // gives null. The two flags are independent: S-1-5-21-0-0-0-496 has both and S-1-5-17 has
  // neither. S-1-5-210-7 counts as a domain SID because its text begins with S-1-5-21.
  const Case cases[] = {
      {"S-1-5-21-1-2-3-1105", "S-1-5-21-1-2-3", true, false},
      {"S-1-5-21-1-2-3", "S-1-5-21-1-2", true, false},
      {"S-1-5-21-1-2", "<NULL>", true, false},
      {"S-1-5-21-1-2-3-500", "S-1-5-21-1-2-3", true, false},
      {"S-1-5-210-7", "<NULL>", true, false},
      {"S-1-5-277-1-2-3", "S-1-5-277-1-2", false, false},  // low byte 21
      {"S-1-1-21-1-2-3", "<NULL>", false, false},
      {"S-99-5-21-1-2-3", "<NULL>", false, false},
      {"S-1-5-32-544", "<NULL>", false, true},
      {"S-1-5-320-1", "<NULL>", false, true},
      {"S-1-5-5-0-12345", "<NULL>", false, true},
      {"S-1-5-50-1", "<NULL>", false, true},
      {"S-1-1-0", "<NULL>", false, true},
      {"S-1-5-18", "<NULL>", false, true},
      {"S-1-15-2-1", "<NULL>", false, true},
      {"S-1-18-2", "<NULL>", false, true},
      {"S-1-5-21-0-0-0-496", "S-1-5-21-0-0-0", true, true},
      {"S-1-5-17", "<NULL>", false, false},
      {"S-1-5-64-10", "<NULL>", false, false},
      {"S-1-16-4096", "<NULL>", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SID sid((std::string(c.text)));
    EXPECT_EQ(c.domain, sid.domainSID().toMSString());
    EXPECT_EQ(c.isDomain, sid.isDomainSID());
    EXPECT_EQ(c.isBuiltin, sid.isBuiltinGroupSID());
  }
  // A count-0 SID prints as S-1-5, the list's NT_AUTHORITY.
  SID authority = FromBytes(Unhex("0100000000000005"));
  EXPECT_TRUE(authority.isBuiltinGroupSID());

  SID null;
  // The yes-or-no queries answer false for a null SID, while domainSID() throws.
  EXPECT_FALSE(null.isDomainSID());
  EXPECT_FALSE(null.isBuiltinGroupSID());
  ExpectSidIsNull([&] { null.domainSID(); });
}

TEST(SidTest, CopiesAreIndependent) {
  SID a(std::string("S-1-5-21-1-2-3-4"));
  SID b(a);
  // Changing the copy must leave the source alone, which would fail if both shared one buffer.
  b.setObjectRid(9);
  EXPECT_EQ("S-1-5-21-1-2-3-4", a.toMSString());
  SID c;
  c = b;
  EXPECT_EQ("S-1-5-21-1-2-3-9", c.toMSString());
  SID& self = c;
  // Through the reference this assigns c to itself, and the value must survive.
  c = self;
  EXPECT_EQ("S-1-5-21-1-2-3-9", c.toMSString());
  c = SID();
  EXPECT_TRUE(c.isNull());
  EXPECT_TRUE(vexa::NULL_SID.isNull());
}

TEST(WellKnownSidTest, ListOrderAndValues) {
  namespace W = vexa::WELL_KNOWN_SID;
  // Names every entry in the order LIST must keep. Inserting or moving an entry there means
  // changing this array too.
  const char* const expected[] = {
      W::NULL_AUTHORITY, W::NOBODY, W::WORLD_AUTHORIY, W::EVERYONE,
      W::LOCAL_AUTHORITY, W::LOCAL, W::CONSOLE_LOGON, W::CREATOR_AUTHORITY,
      W::CREATOR_OWNER, W::CREATOR_GROUP, W::CREATOR_OWNER_SERVER,
      W::CREATOR_GROUP_SERVER, W::OWNER_RIGHTS, W::NON_UNIQUE_AUTHORITY,
      W::NT_AUTHORITY, W::DIALUP, W::NETWORK, W::BATCH, W::INTERACTIVE,
      W::SERVICE, W::ANONYMOUS, W::PROXY, W::ENTERPRISE_DOMAIN_CONTROLLERS,
      W::PRINCIPAL_SELF, W::AUTHENTICATED_USERS, W::RESTRICTED_CODE,
      W::TERMINAL_SERVER_USERS, W::REMOTE_INTERACTIVE_LOGON,
      W::THIS_ORGANIZATION, W::LOCAL_SYSTEM, W::LOCAL_SERVICE,
      W::NETWORK_SERVICE, W::COMPOUNDED_AUTHENTICATION, W::CLAIMS_VALID,
      W::WRITE_RESTRICTED_CODE, W::THIS_ORGANIZATION_CERTIFICATE,
      W::VIRTUAL_MACHINES, W::USER_MODE_DRIVERS, W::LOCAL_ACCOUNT,
      W::LOCAL_ACCOUNT_AND_MEMBER_OF_ADMINISTRATORS_GROUP,
      W::OTHER_ORGANIZATION, W::ALL_APP_PACKAGES, W::NT_SERVICE,
      W::ALL_SERVICES, W::AUTHENTICATION_AUTHORITY_ASSERTED_IDENTITY,
      W::SERVICE_ASSERTED_IDENTITY,
  };
  // Both sizes are fixed at compile time, so the loop bound of 46 can't run past either array, and
  // a new entry stops the build until this test is updated.
  static_assert(sizeof(expected) / sizeof(expected[0]) == 46, "46 entries");
  static_assert(sizeof(W::LIST) / sizeof(W::LIST[0]) == 46, "46 entries");
  for (size_t i = 0; i < 46; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(expected[i], W::LIST[i]);
  }
  // The loop compares LIST with constants from the same library and would miss a wrong value in a
  // constant. These literals pin some positions independently.
  EXPECT_STREQ("S-1-0", W::LIST[0]);
  EXPECT_STREQ("S-1-15-2-1", W::LIST[41]);
  EXPECT_STREQ("S-1-18-2", W::LIST[45]);

  // Well-known values of the published tables, misspelt names included.
  EXPECT_STREQ("S-1-1", W::WORLD_AUTHORIY);
  EXPECT_STREQ("S-1-5-32-576", W::RDS_ENPOINT_SERVERS);
  EXPECT_STREQ("S-1-5-32-544", W::ADMINISTRATORS);
  EXPECT_STREQ("S-1-5-32-554", W::PRE_WINDOWS_2000_COMPATIBLE_ACCESS);
  EXPECT_STREQ("S-1-5-84-0-0-0-0-0", W::USER_MODE_DRIVERS);
  EXPECT_STREQ("S-1-16-28672", W::SECURE_PROCESS_MANDATORY_LEVEL);
  EXPECT_STREQ("S-1-5-21", W::DOMAIN_PREFIX);
  EXPECT_STREQ("99", W::FAKE_SID_REVISION);
  EXPECT_EQ("S-1-5-21-11-11-11", W::MIT_FAKE_SID);
  // One is a character pointer and the other a std::string, so c_str() is needed to compare their
  // contents.
  EXPECT_STREQ(W::MIT_REALM_SID, W::MIT_FAKE_SID.c_str());

  namespace R = vexa::WELL_KNOWN_RID;
  // Index 4 fits S-1-5-21-10-20-30-1105: 21 is at index 0, the three domain numbers at 1 to 3, and
  // the RID follows.
  EXPECT_EQ(4u, R::OBJECT_INDEX);
  EXPECT_EQ(2u, R::DOMAIN_INDEX);
  EXPECT_EQ(500u, R::ADMINISTRATOR);
  EXPECT_EQ(502u, R::KRBTGT);
  EXPECT_EQ(513u, R::DOMAIN_USERS);
  EXPECT_EQ(520u, R::GP_CREATER_OWNERS);
  EXPECT_EQ(572u, R::DENIED_RODC_PASSWORD_REPLICATION_GROUP);
}

}  // namespace
