/*
 * Checks the serialized form of ADObject at byte level, in both directions. The layout is a
 * 36-byte header (acquired time, GUID, usn, indexed flag, record count), a table with one 4-byte
 * offset per record, then the records: a name, a value count and the values. Small helpers
 * assemble such blocks, sound or damaged, and wrap them in an object or a bare ADSerializer. From
 * there the bytes take one of two paths: the full decoder walks the records in sequence and fills
 * the map, while find, findFirstValue and erase go through the offset table. Several tests run
 * both paths over the same bytes, because they notice different damage.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "zarp/adobject.h"

using vexa::ADAttribute;
using vexa::ADObject;
using vexa::ADSerializer;

namespace {

// Built independently with Python's struct module from the layout: an
// object acquired at 1700000000, GUID bytes 00..0f, usn 12345, indexed, with
//   "_dn" (dictionary 193) = "CN=Ann,DC=x"
//   "cn"  (dictionary 304) = "Ann"
//   "flag"                 = "TRUE" (dictionary 15), "true"
//   "zz"                   = no values
const unsigned char kBlob[] = {
    0x00, 0xf1, 0x53, 0x65, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
    0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x39, 0x30, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
    0x34, 0x00, 0x00, 0x00, 0x4b, 0x00, 0x00, 0x00, 0x5a, 0x00, 0x00, 0x00,
    0x72, 0x00, 0x00, 0x00, 0xc1, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00,
    0x0b, 0x00, 0x00, 0x00, 0x43, 0x4e, 0x3d, 0x41, 0x6e, 0x6e, 0x2c, 0x44,
    0x43, 0x3d, 0x78, 0x30, 0x01, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x03,
    0x00, 0x00, 0x00, 0x41, 0x6e, 0x6e, 0x04, 0x00, 0x00, 0x00, 0x66, 0x6c,
    0x61, 0x67, 0x02, 0x00, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x80, 0x04, 0x00,
    0x00, 0x00, 0x74, 0x72, 0x75, 0x65, 0x02, 0x00, 0x00, 0x00, 0x7a, 0x7a,
    0x00, 0x00, 0x00, 0x00,
};

// The same object without "cn", from the same script.
const unsigned char kBlobWithoutCn[] = {
    0x00, 0xf1, 0x53, 0x65, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
    0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x39, 0x30, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
    0x30, 0x00, 0x00, 0x00, 0x47, 0x00, 0x00, 0x00, 0x5f, 0x00, 0x00, 0x00,
    0xc1, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x0b, 0x00, 0x00, 0x00,
    0x43, 0x4e, 0x3d, 0x41, 0x6e, 0x6e, 0x2c, 0x44, 0x43, 0x3d, 0x78, 0x04,
    0x00, 0x00, 0x00, 0x66, 0x6c, 0x61, 0x67, 0x02, 0x00, 0x00, 0x00, 0x0f,
    0x00, 0x00, 0x80, 0x04, 0x00, 0x00, 0x00, 0x74, 0x72, 0x75, 0x65, 0x02,
    0x00, 0x00, 0x00, 0x7a, 0x7a, 0x00, 0x00, 0x00, 0x00,
};

// Takes an explicit length because the blocks contain zero bytes, which would end a C string
// early.
std::string Bytes(const unsigned char* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}
std::string Bytes(const ADSerializer* s) { return std::string(s->data, s->size); }

// An owned copy of bytes, as the object constructor takes them over.
char* Owned(const std::string& bytes) {
  // Asks for at least one byte, since malloc(0) may return NULL and memcpy must not be given that.
  char* p = static_cast<char*>(malloc(bytes.size() ? bytes.size() : 1));
  memcpy(p, bytes.data(), bytes.size());
  return p;
}

// Gives the object its own copy, so one test can build several objects from the same string.
// Nothing is decoded yet; the map stays empty until a call needs it.
ADObject Over(const std::string& bytes) {
  return ADObject(static_cast<unsigned>(bytes.size()), Owned(bytes), true, NULL);
}

// Copies the word in the host's byte order. On a little-endian machine Word(40) is 28 00 00 00,
// the order used in kBlob.
std::string Word(uint32_t w) { return std::string(reinterpret_cast<char*>(&w), 4); }
// A literal item is its length followed by the text, with no terminator, so Lit("abc") takes 7
// bytes. A word with the top bit set is a dictionary index instead.
std::string Lit(const std::string& s) { return Word(static_cast<uint32_t>(s.size())) + s; }

// A header (everything zero but the count), then whatever the test gives.
std::string Header(uint32_t count) { return std::string(32, '\0') + Word(count); }

// A well-formed blob of literal names with one literal value each.
std::string Blob(const std::vector<std::pair<std::string, std::string>>& recs) {
  // The records are built before the table because each offset depends on the sizes of the records
  // before it. They keep the order given, so pass names already sorted if look-ups are to find
  // them.
  std::vector<std::string> records;
  for (const auto& r : recs) records.push_back(Lit(r.first) + Word(1) + Lit(r.second));
  std::string table;
  // Offsets count from the start of the block. With three records the first is at 36 + 12 = 48; a
  // record "a" = "1" takes 5 + 4 + 5 = 14 bytes, so the second is at 62.
  uint32_t offset = 36 + 4 * static_cast<uint32_t>(recs.size());
  for (const auto& r : records) {
    table += Word(offset);
    offset += static_cast<uint32_t>(r.size());
  }
  std::string out = Header(static_cast<uint32_t>(recs.size())) + table;
  for (const auto& r : records) out += r;
  return out;
}

ADObject SampleObject() {
  // Builds through the object's setters what kBlob spells out in bytes; change the two together.
  // The GUID is read from bytes 4 to 19 of kBlob, and the bare o["zz"] creates the attribute
  // without values.
  ADObject o("CN=Ann,DC=x");
  vexa::Guid g;
  g.fromHexValue(Bytes(kBlob + 4, 16));
  o.setGuid(g);
  o.setAcquired(1700000000);
  o.setUsn(Int64(12345));
  o.setIndexed(true);
  o["cn"] = "Ann";
  o["flag"] = std::list<std::string>{"TRUE", "true"};
  o["zz"];
  return o;
}

// Takes a plain function pointer, so only a lambda without captures can be passed; whatever it
// uses must be static or global. Other exception types pass through and fail the test.
std::string BadDataMessage(void (*f)()) {
  try {
    f();
  } catch (const vexa::BadDataException& e) {
    EXPECT_EQ(-1, e.rc());
    return e.what();
  }
  return "no exception";
}

// The last number is the limit that was broken: the block's size for an offset or length, but the
// number of dictionary entries for an index.
std::string Msg(const char* kind, long value, long size) {
  return std::string("Bad ") + kind + " value " + std::to_string(value) +
         " in serialized object, size:" + std::to_string(size) +
         ". Potential cache corruption or shared library and agent version mismatch.";
}

}  // namespace

TEST(ADSerializerTest, DictionaryView) {
  // One object answers both ways: a number gives the text, a text gives its number or -1. The
  // match respects case, which is why "true" is written out in kBlob while "TRUE" becomes index
  // 15.
  const vexa::StringArray& d = ADSerializer::m_dictionary;
  EXPECT_EQ(429, d.count());
  EXPECT_EQ("TRUE", d[15]);
  EXPECT_EQ(15, d["TRUE"]);
  EXPECT_EQ(-1, d["true"]);
  EXPECT_EQ(-1, d[""]);
  EXPECT_EQ("", d[-1]);
  // The valid indexes are 0 to 428; the neighbours on both sides must not throw.
  EXPECT_EQ("", d[429]);
  vexa::StringArray none(NULL, NULL, 0);
  EXPECT_EQ(-1, none["TRUE"]);
  EXPECT_EQ("", none[0]);
}

TEST(ADSerializerTest, WritesTheLayoutByteForByte) {
  ADObject o = SampleObject();
  ADSerializer* s = o.getSerialized();
  EXPECT_EQ(Bytes(kBlob, sizeof kBlob), Bytes(s));
  // calcSize leaves out the offset table. For this object the header's 36 bytes and records of 23,
  // 15, 24 and 10 make 108, and four table entries of 4 bytes bring the block to 124.
  EXPECT_EQ(sizeof kBlob - 4 * 4, ADSerializer::calcSize(o));
  ADAttribute flag("flag");
  flag.values = {"TRUE", "true"};
  EXPECT_EQ(24u, ADSerializer::sizeAttribute(flag));  // 8 + 4 + 4 + 8
  for (const auto& e : o.impl()->attributes) {
    SCOPED_TRACE(e.first);
    // Writing the form marks each attribute as serialized, even "zz" without values. That is what
    // lets the next getSerialized return the same pointer.
    EXPECT_TRUE(e.second.serialized);
  }
  EXPECT_EQ(s, o.getSerialized());  // nothing changed: the same form
}

TEST(ADSerializerTest, EmptyObjectAndUsnFromAttribute) {
  ADObject empty(36u, Owned(Header(0)), true, NULL);
  empty.deSerialize(false);
  EXPECT_TRUE(empty.impl()->deserialized);
  EXPECT_TRUE(empty.impl()->attributes.empty());
  // serialize, called directly, returns a new form that the caller must delete; the one from
  // getSerialized stays with the object.
  ADSerializer* s = ADSerializer::serialize(empty);
  EXPECT_EQ(36u, s->size);
  EXPECT_EQ(Header(0), Bytes(s));
  delete s;

  ADObject withUsn("CN=x");
  // No setUsn call is made here: the number in the header comes from the text of "uSNChanged", and
  // usn() on the object then reports it too.
  withUsn["uSNChanged"] = "12345";
  s = ADSerializer::serialize(withUsn);
  EXPECT_EQ(Int64(12345), s->getUsn());
  EXPECT_EQ(Int64(12345), withUsn.usn());
  delete s;

  ADObject without("CN=x");
  s = ADSerializer::serialize(without);
  EXPECT_EQ(Int64(0), s->getUsn());
  // Two records: the first starts after the header and two table entries.
  delete s;
  // Starting from a bare header gives an object without "_dn", so the block holds exactly the two
  // records added below.
  ADObject two = Over(Header(0));
  two["a"] = "1";
  two["b"] = "2";
  s = ADSerializer::serialize(two);
  unsigned offset;
  // Copied out with memcpy because the block is a char buffer, which needn't be aligned for an
  // unsigned.
  memcpy(&offset, s->data + 36, 4);
  EXPECT_EQ(44u, offset);
  delete s;
}

TEST(ADSerializerTest, ReadsTheIndependentBlob) {
  ADObject o = Over(Bytes(kBlob, sizeof kBlob));
  // The header fields can be read at once, without decoding a record, as the empty map below
  // confirms.
  EXPECT_EQ(1700000000, o.acquired());
  EXPECT_EQ("000102030405060708090a0b0c0d0e0f", o.guid().toString());
  EXPECT_EQ(Int64(12345), o.usn());
  EXPECT_TRUE(o.isIndexed());
  EXPECT_TRUE(o.impl()->attributes.empty());

  ADSerializer& s = *o.impl()->serializer;
  struct Case { const char* name; std::list<std::string> values; bool serialized; };
  // Only an exact name matches: "Cn" differs in case, "c" is a prefix and "zzz" is longer. "zz"
  // has a record, but without values find reports it just like a name that isn't there.
  const Case cases[] = {{"_dn", {"CN=Ann,DC=x"}, true},
                        {"cn", {"Ann"}, true},
                        {"flag", {"TRUE", "true"}, true},
                        {"zz", {}, false},
                        {"Cn", {}, false},
                        {"c", {}, false},
                        {"zzz", {}, false},
                        {"", {}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ADAttribute a = s.find(c.name);
    EXPECT_EQ(c.name, a.type.name);
    EXPECT_EQ(c.values, a.values);
    EXPECT_EQ(c.serialized, a.serialized);
    EXPECT_FALSE(a.dirty);
  }
  EXPECT_TRUE(o.impl()->attributes.empty());  // look-ups decode nothing

  o.deSerialize(false);
  auto& attributes = o.impl()->attributes;
  ASSERT_EQ(4u, attributes.size());
  EXPECT_EQ((std::list<std::string>{"TRUE", "true"}), attributes["flag"].values);
  EXPECT_TRUE(attributes["zz"].values.empty());
  EXPECT_TRUE(attributes["zz"].serialized);  // the full decoder marks it
  EXPECT_EQ("zz", attributes["zz"].type.name);
  // Decoding alone changes nothing, so the form must still be byte for byte what was read.
  EXPECT_EQ(Bytes(kBlob, sizeof kBlob), Bytes(o.getSerialized()));
}

TEST(ADSerializerTest, PrefixNamesSortAndFind) {
  // The names are added out of order to show that the writer sorts them, with a prefix before the
  // longer name: a, ab, b.
  ADObject o = Over(Header(0));
  o["ab"] = "2";
  o["a"] = "1";
  o["b"] = "3";
  std::string bytes = Bytes(o.getSerialized());
  EXPECT_EQ(Blob({{"a", "1"}, {"ab", "2"}, {"b", "3"}}), bytes);
  ADObject back = Over(bytes);
  ADSerializer& s = *back.impl()->serializer;
  EXPECT_EQ((std::list<std::string>{"1"}), s.find("a").values);
  EXPECT_EQ((std::list<std::string>{"2"}), s.find("ab").values);
  EXPECT_EQ((std::list<std::string>{"3"}), s.find("b").values);
  EXPECT_EQ(NULL, s.findAttribute("aa"));
  EXPECT_EQ(NULL, s.findAttribute("c"));
  EXPECT_EQ(NULL, s.findAttribute("A"));
  // findAttribute returns the address of the table entry, not of the record. "ab" is the second
  // entry, hence 4 bytes past the start of the table.
  EXPECT_EQ(s.data + 36 + 4, s.findAttribute("ab"));
}

TEST(ADSerializerTest, HeldAttributeWinsOverRecord) {
  ADObject o = Over(Bytes(kBlob, sizeof kBlob));
  // Puts a changed value in the map while the bytes still say "Ann". The full decode must fill in
  // only the names not held yet, or local changes would be lost.
  o["cn"] = "Bob";
  o.deSerialize(true);
  // With true the form is given up after decoding, and the map is then the sole holder of the
  // data.
  EXPECT_EQ(NULL, o.impl()->serializer);
  EXPECT_EQ((std::list<std::string>{"Bob"}), o["cn"].values);
  EXPECT_TRUE(o["cn"].dirty);
  EXPECT_FALSE(o["cn"].serialized);
  EXPECT_EQ((std::list<std::string>{"CN=Ann,DC=x"}), o["_dn"].values);
}

TEST(ADSerializerTest, EraseInPlace) {
  ADObject o = Over(Bytes(kBlob, sizeof kBlob));
  ADSerializer& s = *o.impl()->serializer;
  EXPECT_FALSE(s.erase("nope"));
  // Erasing closes two gaps. The table loses 4 bytes and the "cn" record 15, so "_dn" before it
  // moves from 52 to 48, "flag" after it from 90 to 71 and "zz" from 114 to 95, and each table
  // entry has to follow.
  EXPECT_TRUE(s.erase("cn"));
  EXPECT_EQ(Bytes(kBlobWithoutCn, sizeof kBlobWithoutCn), Bytes(&s));
  for (const char* name : {"_dn", "flag", "zz"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(nullptr, s.findAttribute(name));
  }
  EXPECT_EQ(nullptr, s.findAttribute("cn"));

  std::string single = Blob({{"only", "v"}});
  ADObject one = Over(single);
  EXPECT_EQ(1, one.erase("only"));
  // With its last record gone, the block shrinks to a header with count 0, which must still
  // decode.
  EXPECT_EQ(Header(0), Bytes(one.impl()->serializer));
  one.deSerialize(false);
  EXPECT_TRUE(one.impl()->attributes.empty());
}

TEST(ADSerializerTest, MalformedBlobsAreRejected) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string decodeError;  // full decoder
    std::string lookupError;  // find("a"); "" when the look-up succeeds
  };
  // A count of 1000 needs a table ending at 36 + 4000 = 4036, but the block stops at 36. Both
  // paths must check this before reading an entry.
  std::string tooMany = Header(1000);
  std::string longName = Header(1) + Word(40) + Word(100) + "a";
  std::string longValue = Header(1) + Word(40) + Lit("a") + Word(1) + Word(50) + "xy";
  // Index 429 is one past the last entry. The full decoder refuses it, while the look-up path
  // doesn't.
  std::string badIndex = Header(1) + Word(40) + Lit("a") + Word(1) + Word(0x80000000u + 429);
  std::string shortCount = Header(1) + Word(40) + Lit("a") + "\x01";
  // The length 3 is given because the zero bytes would otherwise cut the string to one byte.
  std::string threeByteCount = Header(1) + Word(40) + Lit("a") + std::string("\x01\0\0", 3);
  // Names whose length is one more than what follows their word, and
  // exactly that: "a" and four zero bytes, with no value count after it.
  std::string nameOneTooLong = Header(1) + Word(40) + Word(6) + "a" + Word(0);
  // The name takes bytes 44 to 48 and ends exactly at 49. The full decoder then lacks 4 bytes for
  // the count; the look-up compares the five-byte name with "a", finds no match and never reads
  // the count.
  std::string nameToTheEnd = Header(1) + Word(40) + Word(5) + "a" + Word(0);
  // The full decoder reads the records one after another and doesn't follow the entry, so only the
  // look-up notices the offset 4000.
  std::string entryPastEnd = Header(1) + Word(4000) + Lit("a") + Word(0);
  // The huge count isn't refused by itself. The first value "v" is read, and the next one fails
  // because no 4 bytes are left for its length.
  std::string hugeCount = Header(1) + Word(40) + Lit("a") + Word(0x7fffffff) + Lit("v");
  const Case cases[] = {
      {"table past end", tooMany, Msg("offset", 36 + 4000, 36), Msg("offset", 4036, 36)},
      {"name past end", longName, Msg("length", 100, 45), Msg("length", 100, 45)},
      {"value past end", longValue, Msg("length", 50, 55), Msg("length", 50, 55)},
      {"index past dictionary", badIndex, Msg("index", 429, 429), ""},
      {"count cut short", shortCount, Msg("length", 4, 46), Msg("length", 4, 46)},
      {"count cut to three bytes", threeByteCount, Msg("length", 4, 48), Msg("length", 4, 48)},
      {"name one byte past end", nameOneTooLong, Msg("length", 6, 49), Msg("length", 6, 49)},
      {"name up to the end", nameToTheEnd, Msg("length", 4, 49), ""},
      {"table entry past end", entryPastEnd, "no exception", Msg("offset", 4000, 49)},
      {"count beyond values", hugeCount, Msg("length", 4, 54), Msg("length", 4, 54)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ADObject o = Over(c.bytes);
      std::string got = "no exception";
      try {
        o.deSerialize(false);
      } catch (const vexa::BadDataException& e) {
        EXPECT_EQ(-1, e.rc());
        got = e.what();
        // A failed decode must leave the object undecoded with its bytes still attached.
        EXPECT_FALSE(o.impl()->deserialized);
        EXPECT_NE(nullptr, o.impl()->serializer);
      }
      EXPECT_EQ(c.decodeError, got);
    }
    {
      // A fresh object makes the look-up read the bytes, not entries the full decoder may have
      // left in the map.
      ADObject o = Over(c.bytes);
      std::string got;
      try {
        o["a"];
      } catch (const vexa::BadDataException& e) {
        got = e.what();
      }
      EXPECT_EQ(c.lookupError, got);
    }
  }
  // An index past the dictionary reads as an empty value on the look-up path.
  EXPECT_EQ((std::list<std::string>{""}), Over(badIndex)["a"].values);

  // Refused before the body takes the bytes over: the caller still owns them.
  static char shortBlob[35];
  // The block must hold at least the 36-byte header. The message names that minimum and the 35
  // bytes given.
  EXPECT_EQ(Msg("length", 36, 35), BadDataMessage([] {
              ADObject o(35u, shortBlob, true, NULL);
            }));
}

TEST(ADSerializerTest, SequentialReaderChecksBounds) {
  std::string bytes = Word(7) + Lit("abc") + Word(0x80000000u + 15);
  std::vector<char> buffer(bytes.begin(), bytes.end());
  // With false the serializer works on the vector's memory without owning it, so buffer has to
  // outlive s.
  ADSerializer s(static_cast<unsigned>(buffer.size()), buffer.data(), false);
  EXPECT_EQ(7, s.getInt());
  EXPECT_EQ("abc", s.getString(ADSerializer::m_dictionary));
  EXPECT_EQ("TRUE", s.getString(ADSerializer::m_dictionary));
  // The three reads used 4 + 7 + 4 = 15 bytes, the whole buffer, so the next one must throw.
  EXPECT_THROW(s.getInt(), vexa::BadDataException);
  s.goTo(s.size);  // the end itself is a valid position
  EXPECT_THROW(s.goTo(s.size + 1), vexa::BadDataException);
  s.goTo(0);
  EXPECT_THROW(s.putBlob(0xffffffffu), vexa::BadDataException);
  // putBlob returns the position it starts from. Getting s.data here also shows that the refused
  // call above left the position at 0.
  EXPECT_EQ(s.data, s.putBlob(4));
}

TEST(ADSerializerTest, EraseRefusesARecordInsideTheTable) {
  // A header whose bytes 1..5 read as the name "b", for a table entry that
  // points there.
  std::string header = Header(2);
  // Five bytes replace five, so the header stays 36 long and the count at byte 32 is untouched.
  // The zeros after the name then read as a value count of 0.
  header.replace(1, 5, Word(1) + "b");
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      // The entry points at the second entry, whose word 44 reads as a name
      // length past the end: the look-up itself refuses it.
      {"name of the table past end", Header(2) + Word(40) + Word(44) + Lit("a") + Word(0),
       Msg("length", 44, 53)},
      // Entry 0 points at entry 1, whose word 1 and the byte after the table
      // read as the name "a" with no values; entry 1 points at "b" in the
      // header. The look-up finds "a"; moving that "record" would run the
      // table move past the block.
      {"record found inside the table", header + Word(40) + Word(1) + "a" + Word(0),
       Msg("offset", 40, 49)},
  };
  // With two entries the table ends at 44, so no record may start before that. The second block's
  // entry 40 breaks this rule, and the check has to come before any byte is moved.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ADObject o = Over(c.bytes);
    ADSerializer& s = *o.impl()->serializer;
    std::string got = "no exception";
    try {
      s.erase("a");
    } catch (const vexa::BadDataException& e) {
      got = e.what();
    }
    EXPECT_EQ(c.error, got);
    EXPECT_EQ(c.bytes, Bytes(&s));  // nothing moved
  }
  // Both names can be looked up in the same bytes, which shows that the refusal belongs to erase
  // and not to the search.
  ADObject found = Over(cases[1].bytes);
  EXPECT_NE(nullptr, found.impl()->serializer->findAttribute("a"));
  EXPECT_NE(nullptr, found.impl()->serializer->findAttribute("b"));
}

TEST(ADSerializerTest, FullDecoderUsesTheGivenDictionary) {
  // The expected texts come from the same vector the decoder is given, so the test holds whatever
  // that dictionary has at 193 and 15. Names and values written out, such as "flag" and "true",
  // don't depend on it.
  const vexa::DictionaryVector& names = vexa::GetDictionaryVector00719();
  vexa::StringArray earlier(&vexa::GetDictionaryMap00719(), &names,
                            static_cast<int>(names.size()));
  ADObject o = Over(Bytes(kBlob, sizeof kBlob));
  o.deSerialize(ADSerializer::HEADER_SIZE, earlier, false);
  auto& attributes = o.impl()->attributes;
  ASSERT_EQ(1u, attributes.count(names.at(193)));
  EXPECT_EQ((std::list<std::string>{names.at(15), "true"}), attributes["flag"].values);
}

TEST(ADSerializerTest, FirstValueStraightFromTheBytes) {
  std::string bytes = Bytes(kBlob, sizeof kBlob);
  // The serializer only borrows the string's memory. The value pointers below lead into it, so
  // bytes must not change or go away while they are used.
  ADSerializer s(static_cast<unsigned>(bytes.size()), &bytes[0], false);
  const char* value = nullptr;
  unsigned length = 0;

  // A written-out value: its bytes inside the block itself.
  ASSERT_TRUE(s.findFirstValue("_dn", value, length));
  EXPECT_EQ("CN=Ann,DC=x", std::string(value, length));
  EXPECT_EQ(bytes.find("CN=Ann"), static_cast<size_t>(value - s.data));
  // An index item: the dictionary's own entry.
  ASSERT_TRUE(s.findFirstValue("flag", value, length));
  // Comparing addresses proves that no copy is made. The two kinds of value live in different
  // places, block or dictionary, and the text is measured by length, not by a terminator.
  EXPECT_EQ(vexa::GetDictionaryVector()[15].data(), value);
  EXPECT_EQ(4u, length);
  // No record, a record without values, a name that only sorts near one.
  for (const char* name : {"zz", "nope", "fla", "flagg", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(s.findFirstValue(name, value, length));
  }
  // It agrees with find() on every record.
  for (const char* name : {"_dn", "cn", "flag", "zz"}) {
    SCOPED_TRACE(name);
    ADAttribute a = s.find(name);
    if (a.values.empty()) {
      EXPECT_FALSE(s.findFirstValue(name, value, length));
    } else {
      ASSERT_TRUE(s.findFirstValue(name, value, length));
      EXPECT_EQ(a.values.front(), std::string(value, length));
    }
  }
}

TEST(ADSerializerTest, FirstValueOfMalformedBlobs) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // "" when the read succeeds
    std::string value;
  };
  // All blocks are read by asking for "a". Only what leads to the first value is checked: in the
  // last case the bad length 99 belongs to the second value and is never reached. A negative count
  // reads as no value.
  const Case cases[] = {
      {"table past end", Header(1000), Msg("offset", 4036, 36), ""},
      {"name past end", Header(1) + Word(40) + Word(100) + "a", Msg("length", 100, 45), ""},
      {"count cut short", Header(1) + Word(40) + Lit("a") + "\x01", Msg("length", 4, 46), ""},
      {"value word cut short", Header(1) + Word(40) + Lit("a") + Word(1) + "\x05",
       Msg("length", 4, 50), ""},
      {"value past end", Header(1) + Word(40) + Lit("a") + Word(1) + Word(50) + "xy",
       Msg("length", 50, 55), ""},
      {"entry past end", Header(1) + Word(4000) + Lit("a") + Word(0), Msg("offset", 4000, 49), ""},
      {"negative count", Header(1) + Word(40) + Lit("a") + Word(0xffffffffu) + Lit("v"), "",
       "(none)"},
      {"index past dictionary", Header(1) + Word(40) + Lit("a") + Word(1) + Word(0x80000000u + 429),
       "", ""},
      {"later value past end", Header(1) + Word(40) + Lit("a") + Word(2) + Lit("v") + Word(99), "",
       "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> buffer(c.bytes.begin(), c.bytes.end());
    ADSerializer s(static_cast<unsigned>(buffer.size()), buffer.data(), false);
    const char* value = nullptr;
    unsigned length = 0;
    std::string got;
    // This marker tells a result of false apart from a value of length zero, which the index case
    // produces. On an exception it is cleared, to match the table.
    std::string read = "(none)";
    try {
      if (s.findFirstValue("a", value, length)) read = std::string(value, length);
    } catch (const vexa::BadDataException& e) {
      EXPECT_EQ(-1, e.rc());
      got = e.what();
      read.clear();
    }
    EXPECT_EQ(c.error, got);
    EXPECT_EQ(c.value, read);
  }
}

TEST(ADSerializerTest, RecordsOutOfOrderStillDecodeFully) {
  // A writer keeps the records sorted; a block from elsewhere need not be.
  // The look-ups may then miss records, but the full decoder finds them all.
  std::string records = Lit("b") + Word(1) + Lit("2") + Lit("a") + Word(1) + Lit("1") +
                        Lit("c") + Word(1) + Lit("3") + Lit("a") + Word(1) + Lit("again");
  // Four entries put the first record at 36 + 16 = 52. The first three records take 14 bytes each,
  // giving 66, 80 and 94.
  std::string bytes = Header(4) + Word(52) + Word(66) + Word(80) + Word(94) + records;
  ADObject o = Over(bytes);
  // Held in the map before decoding, so "c" must keep this value, and its record's "3" is skipped.
  o["c"] = "held";
  o.deSerialize(false);
  const auto& attributes = o.impl()->attributes;
  // Four records give three attributes, because the second "a" is dropped in favour of the first.
  ASSERT_EQ(3u, attributes.size());
  EXPECT_EQ((std::list<std::string>{"1"}), attributes.at("a").values);  // the first record wins
  EXPECT_EQ((std::list<std::string>{"2"}), attributes.at("b").values);
  EXPECT_EQ((std::list<std::string>{"held"}), attributes.at("c").values);
  for (const auto& entry : attributes) {
    SCOPED_TRACE(entry.first);
    EXPECT_EQ(entry.first, entry.second.type.name);
    EXPECT_EQ(entry.first, entry.second.type.lname);
  }
  EXPECT_TRUE(attributes.at("a").serialized);
  EXPECT_FALSE(attributes.at("c").serialized);
}
