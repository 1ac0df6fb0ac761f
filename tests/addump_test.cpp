/*
 * Compares the exact text of dumps of attributes, objects, serialized buffers and lists, then
 * checks what a failed ADObjAssert writes to the log and to its file. Small helpers turn a dump
 * into a string, while sample() and reloaded() supply the same object in memory and over its
 * serialized form. Blob builds serialized bytes by hand for edge cases and malformed input. The
 * assertion tests share a fixture that sets the file's path without creating the file, because its
 * presence decides whether the object's text is logged.
 */
#include "zarp/addump.h"

#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log_capture.h"
#include "zarp/adobject.h"

namespace {

using vexa::ADAttribute;
using vexa::ADObject;
using vexa::ADObjectList;
using vexa::ADSerializer;

// Expected dumps reuse this string unchanged, so parsing and printing must keep the byte order and
// the lower-case digits.
const char kGuidHex[] = "00112233445566778899aabbccddeeff";

// ctime_r ends its text with a newline, so callers add none. The text depends on the local time
// zone, which is why it is computed here and not written as a literal.
std::string acquiredLine(long when) {
  time_t t = when;
  char text[64];
  return std::string("Acquired: ") + ctime_r(&t, text);
}

std::string dumpOf(ADObject& o) {
  std::ostringstream out;
  o.dump(out);
  return out.str();
}

// Uses the static overload, which takes a pointer and so can be given null.
std::string sdumpOf(const ADSerializer* s) {
  std::ostringstream out;
  ADSerializer::dump(s, out);
  return out.str();
}

// 86400 is one day after the epoch. Attributes print in map order, so "_dn" comes before
// "uidNumber" because '_' sorts before 'u'.
ADObject sample() {
  ADObject o{std::string("CN=x,DC=y")};
  o.setGuid(vexa::Guid(kGuidHex));
  o.setAcquired(86400);
  o["uidNumber"] = "1001";
  return o;
}

// An object over a copy of the serialised form of source, nothing decoded.
ADObject reloaded(ADObject& source) {
  ADSerializer* s = ADSerializer::serialize(source);
  ADObject o(s->size, s->data, true, nullptr);
  // The new object owns the buffer from here on, so the serializer must give it up before it is
  // deleted.
  s->owns = false;
  delete s;
  return o;
}

// A header (36 bytes) and whatever follows.
struct Blob {
  std::vector<char> bytes;
  // Fields go in with memcpy at offsets 0, 4, 20, 28 and 32, because usn at 20 is not on an 8-byte
  // boundary. The guid bytes count from 0 to 15, so it prints as 000102...0e0f.
  explicit Blob(uint32_t count, uint32_t acquired = 0, int64_t usn = 0,
                uint32_t flags = 0) : bytes(36, 0) {
    memcpy(&bytes[0], &acquired, 4);
    for (int i = 0; i < 16; ++i) bytes[4 + i] = static_cast<char>(i);
    memcpy(&bytes[20], &usn, 8);
    memcpy(&bytes[28], &flags, 4);
    memcpy(&bytes[32], &count, 4);
  }
  // Appends in the host's byte order and adds no padding, so a word that follows a three-byte name
  // starts unaligned.
  Blob& word(uint32_t w) {
    const char* p = reinterpret_cast<const char*>(&w);
    bytes.insert(bytes.end(), p, p + 4);
    return *this;
  }
  // No terminator is added; the length has to come from a word() written before it.
  Blob& text(const std::string& t) {
    bytes.insert(bytes.end(), t.begin(), t.end());
    return *this;
  }
  // The view borrows the vector's storage. The Blob must outlive it, and appending afterwards
  // could move the bytes and leave the view dangling.
  ADSerializer view() { return ADSerializer(bytes.size(), bytes.data(), false); }
};

TEST(ADDump, AttributeLine) {
  struct Case { bool dirty, serialized; std::vector<std::string> values; const char* want; };
  // Empty values leave nothing between their commas. A value with an unprintable byte is shown
  // wholly in hex, so the bytes 01 and 'z' become 017a. A comma inside a value is not escaped, so
  // "a,b" looks the same as two values.
  const Case cases[] = {
      {true, true, {"a", "b"}, "n(ds):a,b\n"},
      {true, false, {"a"}, "n(d):a\n"},
      {false, true, {"a", "", "b"}, "n(s):a,,b\n"},
      {false, false, {}, "n:\n"},
      {false, false, {std::string("\x01z", 2), "ok"}, "n:017a,ok\n"},
      {false, false, {"a,b"}, "n:a,b\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    ADAttribute a("n");
    // Values and flags are set directly, because assigning through the attribute's operators would
    // mark it dirty.
    a.values.assign(c.values.begin(), c.values.end());
    a.dirty = c.dirty;
    a.serialized = c.serialized;
    std::ostringstream out;
    a.dump(out);
    EXPECT_EQ(c.want, out.str());
  }
}

TEST(ADDump, ObjectInMemory) {
  ADObject o = sample();
  EXPECT_EQ(std::string("ADObject: <GUID=") + kGuidHex + ">\n" +
                acquiredLine(86400) + "IsIndexed: No\nDeserialized data:\n"
                "_dn(d):CN=x,DC=y\nuidNumber(d):1001\n",
            dumpOf(o));

  ADObject null;
  EXPECT_EQ("null ADObject\n", dumpOf(null));
  ADObject empty{std::string("CN=x")};
  // The body still exists but holds neither attributes nor a serialized form, so dump treats it
  // like a null object. sdump tells the two apart: it prints a line here and throws for the handle
  // without a body.
  empty.impl()->attributes.clear();
  EXPECT_EQ("null ADObject\n", dumpOf(empty));
  std::ostringstream out;
  empty.sdump(out);
  EXPECT_EQ("null ADSerializer\n", out.str());
  EXPECT_THROW(null.sdump(out), vexa::SystemException);
}

TEST(ADDump, ObjectOverSerializedForm) {
  ADObject source = sample();
  // A negative number shows that the usn is stored and printed as signed.
  source.setUsn(Int64(-5));
  source.setIndexed(true);
  // Serializing also changes source, whose attributes gain the s mark checked further down.
  ADObject o = reloaded(source);
  const std::string serialized = std::string("Serialized Data\n  ADOHeader:\n"
      "    m_acquired: 86400\n    m_guid: ") + kGuidHex + "\n"
      "    m_usn: -5\n    isIndexed: 1\n"
      "  _dn(s):CN=x,DC=y\n  uidNumber(s):1001\n";
  const std::string head = std::string("ADObject: <GUID=") + kGuidHex + ">\n" +
                           acquiredLine(86400) + "IsIndexed: Yes\n";
  // Nothing decoded: no "Deserialized data:" part.
  EXPECT_EQ(head + serialized, dumpOf(o));
  std::ostringstream out;
  o.sdump(out);
  EXPECT_EQ(serialized, out.str());
  // The source was marked serialized by the writer.
  EXPECT_NE(std::string::npos, dumpOf(source).find("uidNumber(ds):1001\n"));

  // Partly decoded: the map, then the form.
  o["uidNumber"];
  // Reading one attribute copies it into the map but leaves it in the form, so uidNumber appears
  // in both parts. It carries no d mark because reading is not a change.
  EXPECT_EQ(head + "Deserialized data:\nuidNumber(s):1001\n" + serialized,
            dumpOf(o));
  // Fully decoded: no serialized part.
  o.deSerialize(false);
  EXPECT_EQ(head + "Deserialized data:\n_dn(s):CN=x,DC=y\nuidNumber(s):1001\n",
            dumpOf(o));
}

TEST(ADDump, SerializerEdges) {
  EXPECT_EQ("null ADSerializer\n", sdumpOf(nullptr));
  ADSerializer none(0, nullptr, false);
  EXPECT_EQ("No Serialized Data\n", sdumpOf(&none));
  // One byte short of the 36-byte header, so the heading is printed and no field is read.
  char shortBytes[35] = {};
  ADSerializer tiny(sizeof shortBytes, shortBytes, false);
  EXPECT_EQ("Serialized Data\n", sdumpOf(&tiny));

  const std::string header =
      "Serialized Data\n  ADOHeader:\n    m_acquired: 4294967295\n"
      "    m_guid: 000102030405060708090a0b0c0d0e0f\n    m_usn: -2\n"
      "    isIndexed: 1\n";
  {
    // The acquired time prints as unsigned, 4294967295, while usn prints as signed. Flags of 3
    // still print as isIndexed 1.
    Blob b(0, 0xFFFFFFFFu, -2, 3);
    ADSerializer s = b.view();
    EXPECT_EQ(header, sdumpOf(&s));
  }
  {
    // A table that claims more than the data holds ends the dump.
    Blob b(1000, 0xFFFFFFFFu, -2, 3);
    // This entry is well formed (length 3, "abc", no values) and would be printed if the bad count
    // were ignored.
    b.word(3).text("abc").word(0);
    ADSerializer s = b.view();
    EXPECT_EQ(header, sdumpOf(&s));
  }
  {
    // Names not in the table, by length and by dictionary index (an index
    // beyond the dictionary is the empty name), then a zero word.
    int index = ADSerializer::m_dictionary["cn"];
    // A negative index would already have its high bit set, and the word built from it below would
    // no longer stand for "cn".
    ASSERT_GE(index, 0);
    Blob b(0, 0xFFFFFFFFu, -2, 3);
    // Name length 3, "abc", one value, value length 2, "zz". The value is stepped over, and the
    // expected line is just "abc:".
    b.word(3).text("abc").word(1).word(2).text("zz");
    // The high bit marks the word as a dictionary index and not a length, so no name bytes follow
    // it.
    b.word(0x80000000u | index).word(0);
    b.word(0xFFFFFFFFu).word(0);
    // The zero word ends the entries and leaves three bytes, which the last expected line reports.
    b.word(0).text("xyz");
    ADSerializer s = b.view();
    EXPECT_EQ(header + "  abc:\n  cn:\n  :\ntruncated serializer at 3 bytes\n",
              sdumpOf(&s));
  }
}

TEST(ADDump, MalformedFormRaises) {
  // length is the number the error message must quote: the bad length itself, or 4 when a whole
  // word could not be read.
  struct Case { Blob blob; int length; };
  std::vector<Case> cases;
  cases.push_back({Blob(0), 0});
  // Header 36, word 4 and text 2 make 42 bytes, so the message reads length 100 and size 42.
  cases.back().blob.word(100).text("ab");                // name past the end
  cases.back().length = 100;
  cases.push_back({Blob(0), 4});
  cases.back().blob.text("ab");                          // no whole name word
  cases.push_back({Blob(0), 4});
  cases.back().blob.word(1).text("a").word(1).word(9);   // value past the end
  cases.back().length = 9;
  cases.push_back({Blob(0), 4});
  cases.back().blob.word(1).text("a");                   // no value count
  for (auto& c : cases) {
    SCOPED_TRACE(c.length);
    // Taken after the blob is complete and through a reference, so the bytes stay in place while
    // they are dumped.
    ADSerializer s = c.blob.view();
    std::ostringstream out;
    try {
      ADSerializer::dump(&s, out);
      FAIL() << "no exception";
    } catch (const vexa::BadDataException& e) {
      EXPECT_EQ(-1, e.rc());
      EXPECT_EQ("Bad length value " + std::to_string(c.length) +
                    " in serialized object, size:" +
                    std::to_string(c.blob.bytes.size()) +
                    ". Potential cache corruption or shared library and agent"
                    " version mismatch.",
                e.what());
    }
    // The header is written before the bad entry is met, so the stream keeps that partial output
    // when the exception leaves.
    EXPECT_EQ(0u, out.str().find("Serialized Data\n  ADOHeader:\n"));
  }
}

TEST(ADDump, List) {
  ADObjectList list;
  std::ostringstream empty;
  list.dump(empty);
  // An empty list and the null list both add nothing to the stream.
  ADObjectList::null().dump(empty);
  EXPECT_EQ("", empty.str());

  ADObject a = sample();
  list.push_back(a);
  list.push_back(ADObject());
  list.push_back(a);
  std::ostringstream out;
  list.dump(out);
  const std::string one = dumpOf(a);
  // Numbering starts at 1 and a null entry uses up a number. The same object listed twice is
  // dumped twice.
  EXPECT_EQ("1:" + one + "2:null ADObject\n3:" + one, out.str());
}

// A scratch file in a temporary directory of its own.
class ADObjAssertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char tmpl[] = "/tmp/addump_test.XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/adobject.txt";
    vexa::SetADObjAssertFile(path_);
  }
  void TearDown() override {
    // rmdir works on empty directories alone, so both names a test may have created go first.
    // Failures for absent files are ignored, and unlink removes a link and not its target.
    unlink(path_.c_str());
    unlink((dir_ + "/other").c_str());
    rmdir(dir_.c_str());
  }
  void createFile(const std::string& content = "") {
    std::ofstream(path_) << content;
  }
  std::string fileContent() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists() {
    // lstat looks at the entry itself, so even a dangling link would count as existing.
    struct stat st;
    return lstat(path_.c_str(), &st) == 0;
  }
  std::vector<std::string> lines(LogCapture& log) {
    return log.grep("ADObjAssert: ");
  }

  std::string dir_;
  std::string path_;
};

TEST_F(ADObjAssertTest, TrueConditionDoesNothing) {
  LogCapture log;
  ADObject o = sample();
  vexa::ADObjAssert(o, true, "x == 1", "f.cpp", 7);
  EXPECT_TRUE(lines(log).empty());
  EXPECT_FALSE(exists());
}

TEST_F(ADObjAssertTest, MissingFileLogsEmptyObjectAndCreatesNone) {
  LogCapture log;
  ADObject o = sample();
  vexa::ADObjAssert(o, false, "x == 1", "f.cpp", 7);
  std::vector<std::string> got = lines(log);
  ASSERT_EQ(1u, got.size());
  const std::string tail = "ADObjAssert: f.cpp:7 assertion x == 1 failed, obj = ";
  // An ends-with check: the logger may put its own text in front. Nothing follows "obj = " when
  // the file is missing.
  EXPECT_EQ(got[0].size() - tail.size(), got[0].rfind(tail)) << got[0];
  EXPECT_FALSE(exists());
}

TEST_F(ADObjAssertTest, ObjectTextOnOneLine) {
  // Old content longer than the dumps shows that the file is cut back and not just overwritten
  // from the start. The big object followed by the small one tests the same thing between two
  // calls.
  createFile(std::string(2000, 'q') + "\n");
  LogCapture log;
  ADObject big = sample();
  for (int i = 0; i < 20; ++i) big["attr" + std::to_string(i)] = "v";
  vexa::ADObjAssert(big, false, "big", "f.cpp", 1);
  ADObject small{std::string("CN=s")};
  small.setGuid(vexa::Guid(kGuidHex));
  small.setAcquired(86400);
  vexa::ADObjAssert(small, false, "small", "g.cpp", 2);
  std::vector<std::string> got = lines(log);
  ASSERT_EQ(2u, got.size());
  std::string text = acquiredLine(86400);
  // In the log, line breaks become "; ", so the newline from ctime_r has to go before the
  // separator is added.
  text.pop_back();
  const std::string want = std::string("ADObjAssert: g.cpp:2 assertion small "
      "failed, obj = ADObject: <GUID=") + kGuidHex + ">; " + text +
      "; IsIndexed: No; Deserialized data:; _dn(d):CN=s";
  EXPECT_EQ(got[1].size() - want.size(), got[1].rfind(want)) << got[1];
  EXPECT_NE(std::string::npos, got[0].find("_dn(d):CN=x,DC=y; attr0(d):v"));
  EXPECT_EQ(std::string::npos, got[0].find("qqq"));
  // The file keeps the ordinary multi-line dump, and just the last one.
  EXPECT_EQ(dumpOf(small), fileContent());
}

TEST_F(ADObjAssertTest, PasswordValuesAreHidden) {
  // The file must exist, or no object text would be logged and there would be nothing to hide.
  createFile();
  LogCapture log;
  ADObject o = sample();
  o["_passwordHash"] = "$6$secret1";
  o["msSFU30Password"] = "secret2";
  o["altSecurityIdentities"] = "tvlPasswordHash:secret3";
  // This name merely begins like a password attribute, so its value must stay visible.
  o["_passwordHashTime"] = "visible";
  vexa::ADObjAssert(o, false, "p", "f.cpp", 1);
  // Repeats the check over the serialized form, where attributes print through a different part of
  // the dump.
  ADObject s = reloaded(o);
  vexa::ADObjAssert(s, false, "s", "f.cpp", 2);
  std::vector<std::string> got = lines(log);
  ASSERT_EQ(2u, got.size());
  for (const auto& line : got) {
    EXPECT_EQ(std::string::npos, line.find("secret")) << line;
    EXPECT_NE(std::string::npos, line.find("_passwordHashTime")) << line;
    EXPECT_NE(std::string::npos, line.find("visible")) << line;
  }
  EXPECT_NE(std::string::npos, got[0].find("; _passwordHash(d):<hidden>;"));
  // The three blanks are the one from "; " and the two that indent serialized attributes.
  EXPECT_NE(std::string::npos, got[1].find(";   msSFU30Password(s):<hidden>;"));
  EXPECT_EQ(std::string::npos, fileContent().find("secret"));
}

TEST_F(ADObjAssertTest, NoLinkIsFollowed) {
  const std::string target = dir_ + "/other";
  std::ofstream(target) << "keep\n";
  ASSERT_EQ(0, symlink(target.c_str(), path_.c_str()));
  LogCapture log;
  ADObject o = sample();
  vexa::ADObjAssert(o, false, "x", "f.cpp", 3);
  std::vector<std::string> got = lines(log);
  ASSERT_EQ(1u, got.size());
  // "obj = " is six characters long. The line ends there, so a link is treated like a missing
  // file.
  EXPECT_EQ(got[0].size() - 6, got[0].rfind("obj = "));
  std::ifstream in(target);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ("keep", kept);
}

TEST_F(ADObjAssertTest, MalformedFormPassesOutAndLogsNothing) {
  createFile();
  LogCapture log;
  Blob b(0);
  b.word(100);
  // The object is created as owner of its bytes, so it gets a heap block of its own and not the
  // vector's storage.
  char* bytes = static_cast<char*>(malloc(b.bytes.size()));
  memcpy(bytes, b.bytes.data(), b.bytes.size());
  ADObject o(b.bytes.size(), bytes, true, nullptr);
  EXPECT_THROW(vexa::ADObjAssert(o, false, "x", "f.cpp", 4),
               vexa::BadDataException);
  // The exception comes out before the log line is written.
  EXPECT_TRUE(lines(log).empty());
}

}  // namespace
