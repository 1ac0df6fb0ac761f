/*
 * Exercises ADObject through its public calls, following attributes as they move between its
 * in-memory map and the serialized bytes behind it. Received fills an object, serializes it and
 * hands a copy of the bytes to a second object, which starts with an empty map. The tests read,
 * change, merge, copy or clone such objects, then check the map, the per-attribute flags dirty and
 * serialized, and the serializer pointer. Order matters: reading with [] puts an entry in the map,
 * so checks that nothing was decoded must come before it. Two guard types change shared settings,
 * a log level and GOFAST1, for one scope.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log.h"
#include "log_capture.h"
#include "zarp/adobject.h"

using vexa::ADAttribute;
using vexa::ADObject;
using vexa::ADSerializer;
typedef std::list<std::string> Values;

namespace {

// S-1-5-21-1-2-3-500 in binary form, built with Python's struct module.
const char kSidHex[] = "010500000000000515000000010000000200000003000000f4010000";
// The text form of the same SID: the bytes 15000000 are little-endian 21, and the closing f4010000
// is 0x1f4, which is 500.
const char kSidText[] = "S-1-5-21-1-2-3-500";
const char kGuidHex[] = "00112233445566778899aabbccddeeff";

// Takes two digits at a time, so "f401" gives the bytes f4 and 01. The i + 1 bound drops an odd
// last digit instead of reading beyond the text.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(strtol(hex.substr(i, 2).c_str(), NULL, 16));
  }
  return out;
}

// An object over an owned copy of the form of source.
ADObject Reread(ADObject& source) {
  // The form stays with source, which hands out the same pointer until something changes, so it is
  // copied here and not deleted. The new object can then outlive source.
  ADSerializer* s = source.getSerialized();
  char* bytes = static_cast<char*>(malloc(s->size));
  memcpy(bytes, s->data, s->size);
  return ADObject(s->size, bytes, true, NULL);
}

// Each result also carries a "_dn" of "CN=src" unless the list sets its own. The tests that count
// attributes rely on that extra entry.
ADObject Received(std::initializer_list<std::pair<const char*, Values>> attributes) {
  ADObject o("CN=src");
  for (const auto& a : attributes) o[a.first] = a.second;
  return Reread(o);
}

// Lets the debug lines of this logger reach a LogCapture. Declare it before the calls whose lines
// are counted; leaving the scope sets the level to -1, whatever it was before.
struct DebugOn {
  DebugOn() { vexa::Logger::GetLogger("zarp.adobject")->setLevel(vexa::Logger::DEBUG); }
  ~DebugOn() { vexa::Logger::GetLogger("zarp.adobject")->setLevel(-1); }
};

// Restores the earlier GOFAST1 on leaving the scope, so a failing or throwing test can't pass its
// setting on to the next one.
struct FastSetting {
  explicit FastSetting(int v) : saved(GOFAST1) { GOFAST1 = v; }
  ~FastSetting() { GOFAST1 = saved; }
  int saved;
};

}  // namespace

// Calls on a null handle throw SystemException with rc 0 for the operations listed, while toString
// still gives a printable text.
TEST(ADObjectTest, NullHandle) {
  ADObject null;
  ADObject other("CN=o");
  const std::function<void()> ops[] = {
      [&] { null.isValid(); },
      [&] { null["cn"]; },
      [&] { null.attributeExists("cn", true); },
      [&] { null.getString("cn", "d"); },
      [&] { null.getTime("t", 1); },
      [&] { null.erase("cn"); },
      [&] { null.sid(); },
      [&] { null.clone(); },
      [&] { null.getSerialized(); },
      [&] { null.serializedClean(); },
      [&] { null.deSerialize(false); },
      [&] { null.adUsnChanged(other); },
      [&] { null.extUsnChanged(other, true); },
      [&] { other.merge(null); },
      [&] { null.copy(NULL); },
      [&] { null.setIndexed(true); },
  };
  // In other.merge(null) the null handle is the argument, not the target, and it must fail with
  // the same message as the rest.
  for (size_t i = 0; i < sizeof ops / sizeof ops[0]; ++i) {
    SCOPED_TRACE(i);
    try {
      ops[i]();
      ADD_FAILURE() << "no exception";
    } catch (const vexa::SystemException& e) {
      EXPECT_STREQ("Null adobject", e.what());
      EXPECT_EQ(0, e.rc());
    }
  }
  EXPECT_EQ("(null ADObject)", null.toString());
  // As an argument to the usn comparisons, null doesn't throw: it counts as changed.
  EXPECT_TRUE(other.adUsnChanged(null));
  EXPECT_TRUE(other.extUsnChanged(null, false));
  EXPECT_FALSE(ADObject::usnChanged("5", "5"));
  vexa::ADObjectList list = vexa::ADObjectList::null();
  EXPECT_TRUE(list.isNull());
  // A null list can be asked for its size and answers 0, but reaching for the underlying list
  // throws.
  EXPECT_EQ(0u, list.size());
  EXPECT_THROW(list.list(), vexa::SystemException);
  vexa::ADObjectList fresh;
  fresh.push_back(other);
  vexa::ADObjectList shared = fresh;
  EXPECT_EQ(1u, shared.size());
}

TEST(ADObjectTest, ObjectFromDistinguishedName) {
  std::string dn = std::string("<GUID=") + kGuidHex + ">;<SID=" + kSidHex +
                   ">;CN=Ann,DC=x,DC=y";
  // The constructor splits the prefixes off: the GUID goes to guid(), the SID to "_SID" as text,
  // and only the remainder becomes "_dn". With no bytes behind it, the object counts as
  // deserialized from the start.
  ADObject o(dn);
  EXPECT_EQ(kGuidHex, o.guid().toString());
  EXPECT_EQ(kSidText, o.sid().toMSString());
  EXPECT_EQ(Values{kSidText}, o["_SID"].values);
  EXPECT_EQ(Values{"CN=Ann,DC=x,DC=y"}, o["_dn"].values);
  EXPECT_TRUE(o["_dn"].dirty);
  EXPECT_TRUE(o.impl()->deserialized);
  EXPECT_EQ(dn, o.toString());

  ADObject plain("CN=Bob,DC=x");
  EXPECT_EQ(1u, plain.impl()->attributes.size());
  EXPECT_TRUE(plain.sid().isNull());
  // An unset GUID is printed as 32 zeros, whereas an unset SID leaves no part in the text.
  EXPECT_EQ("<GUID=00000000000000000000000000000000>;CN=Bob,DC=x", plain.toString());

  EXPECT_THROW(ADObject("<GUID=zz>;CN=x"), vexa::BadDataException);

  // Received supplies "_dn", so it has to be erased before toString can run into its absence.
  ADObject noDn = Received({{"cn", {"x"}}});
  noDn.erase("_dn");
  try {
    noDn.toString();
    ADD_FAILURE();
  } catch (const vexa::SystemException& e) {
    EXPECT_STREQ("ADAttribute '_dn' is empty", e.what());
  }
}

TEST(ADObjectTest, SidFromAttributes) {
  ADObject text = Received({{"_SID", {kSidText}}});
  EXPECT_EQ(kSidText, text.sid().toMSString());
  // sid() accepts two sources: "_SID" holding text, as above, and "securityIdentifier" holding the
  // binary form.
  ADObject binary = Received({{"securityIdentifier", {Unhex(kSidHex)}}});
  EXPECT_EQ(kSidText, binary.sid().toMSString());
  ADObject none = Received({{"cn", {"x"}}});
  EXPECT_TRUE(none.sid().isNull());
  ADObject set("CN=x");
  set.setSID(kSidText);
  EXPECT_EQ(Values{kSidText}, set["_SID"].values);
  EXPECT_THROW(set.setSID("S-x"), VEXAException);
}

TEST(ADObjectTest, LazyAccessInsertsEmptyAttributes) {
  // The second argument of attributeExists asks for at least one value: "empty" has a record, so
  // it exists with false but not with true.
  ADObject o = Received({{"cn", {"Ann"}}, {"empty", {}}});
  EXPECT_TRUE(o.attributeExists("cn", true));
  EXPECT_TRUE(o.attributeExists("empty", false));
  EXPECT_FALSE(o.attributeExists("empty", true));
  EXPECT_FALSE(o.attributeExists("absent", false));
  EXPECT_TRUE(o.impl()->attributes.empty());  // nothing inserted or decoded

  ADAttribute& cn = o["cn"];
  EXPECT_EQ(Values{"Ann"}, cn.values);
  EXPECT_TRUE(cn.serialized);
  EXPECT_FALSE(cn.dirty);

  ADSerializer* before = o.getSerialized();
  EXPECT_EQ(before, o.getSerialized());  // untouched: the received form
  // Reading an unknown name with [] inserts an entry without values. Its serialized flag is false,
  // so the bytes no longer match the map and the next getSerialized builds a new form that
  // includes "absent".
  ADAttribute& absent = o["absent"];
  EXPECT_TRUE(absent.values.empty());
  EXPECT_FALSE(absent.serialized);
  EXPECT_EQ("absent", absent.type.name);
  EXPECT_TRUE(o.attributeExists("absent", false));
  EXPECT_FALSE(o.attributeExists("absent", true));
  EXPECT_FALSE(o.serializedClean());
  ADSerializer* after = o.getSerialized();
  EXPECT_NE(nullptr, after->findAttributeData("absent"));
  EXPECT_EQ(after, o.getSerialized());

  ADObject back = Reread(o);
  back.deSerialize(false);
  EXPECT_EQ(4u, back.impl()->attributes.size());  // _dn, absent, cn, empty
}

TEST(ADObjectTest, NegativeValueCountMeansNoValues) {
  // One record "a" whose count is -1.
  std::string bytes(32, '\0');
  // These words are the record count, the table entry and the name length. The record starts at
  // 40, after the 36-byte header and one 4-byte entry.
  const uint32_t words[] = {1, 40, 1};
  for (uint32_t w : words) bytes.append(reinterpret_cast<const char*>(&w), 4);
  bytes += "a";
  const int32_t count = -1;
  bytes.append(reinterpret_cast<const char*>(&count), 4);
  char* owned = static_cast<char*>(malloc(bytes.size()));
  memcpy(owned, bytes.data(), bytes.size());
  ADObject o(static_cast<unsigned>(bytes.size()), owned, true, NULL);
  EXPECT_TRUE(o.attributeExists("a", false));
  EXPECT_FALSE(o.attributeExists("a", true));
  EXPECT_EQ("d", o.getString("a", "d"));
}

TEST(ADObjectTest, EmptyNameKeepsItsValues) {
  ADObject o("CN=x");
  o[""] = "v";
  EXPECT_EQ(Values{"v"}, o[""].values);
  ADObject back = Reread(o);
  // Decoding everything first means the last check reads what the full decoder put in the map.
  back.deSerialize(false);
  EXPECT_EQ(Values{"v"}, back[""].values);
}

TEST(ADObjectTest, GetStringFollowsTheFastSwitch) {
  for (int fast : {1, 0}) {
    SCOPED_TRACE(fast);
    FastSetting setting(fast);
    ADObject o = Received({{"cn", {"Ann", "Bob"}}, {"empty", {}}});
    EXPECT_EQ("Ann", o.getString("cn", "d"));
    EXPECT_EQ("d", o.getString("empty", "d"));
    EXPECT_EQ("d", o.getString("absent", "d"));
    // With GOFAST1 set, getString leaves an entry for the name it failed to find; with 0 the map
    // stays without it. The returned values are the same either way.
    EXPECT_EQ(fast != 0, o.impl()->attributes.count("absent") == 1);
  }
}

TEST(ADObjectTest, TimesFallBackToTheDefault) {
  DebugOn debug;
  LogCapture capture;
  // "whenChanged" is a calendar time in UTC and "pwdLastSet" is plain seconds: 2024-02-29 12:34:56
  // equals 1709210096, so both calls must give the same number.
  ADObject o = Received({{"whenChanged", {"20240229123456.0Z"}},
                         {"bad", {"2024"}},
                         {"pwdLastSet", {"1709210096"}}});
  EXPECT_EQ(1709210096L, o.getTime("whenChanged", -1));
  EXPECT_EQ(1709210096L, o.getUnixTime("pwdLastSet", -1));
  EXPECT_EQ(-1, o.getTime("absent", -1));
  EXPECT_EQ(7, o.getTime("bad", 7));
  EXPECT_EQ(1u, capture.grep("Failed to convert attribute bad to time. Error: "
                             "ADAttribute 'bad' is not a UTC time, time value is 2024 ")
                    .size());
}

TEST(ADObjectTest, EraseRemovesFromMapAndForm) {
  ADObject o = Received({{"cn", {"Ann"}}, {"sn", {"A"}}});
  EXPECT_EQ(1, o.erase("cn"));  // from the form only
  EXPECT_FALSE(o.attributeExists("cn", false));
  // Brings "sn" into the map while its record stays in the bytes. Erase must remove both, or the
  // later full decode would bring it back.
  o["sn"];
  EXPECT_EQ(1, o.erase("sn"));  // from both
  EXPECT_EQ(0, o.erase("sn"));
  o.deSerialize(false);
  EXPECT_EQ(1u, o.impl()->attributes.size());  // _dn
}

TEST(ADObjectTest, MergeUnitesAttrHashAndFillsGaps) {
  ADObject mine = Received({{"_AttrHash", {"c", "a"}}, {"kept", {"mine"}}, {"hollow", {}}});
  ADObject theirs = Received({{"_AttrHash", {"b", "a", "a"}},
                              {"kept", {"theirs"}},
                              {"hollow", {"filled"}},
                              {"new", {"n1", "n2"}}});
  // "_AttrHash" is united, sorted and freed of duplicates: c,a with b,a,a gives a,b,c. Other
  // attributes are taken over only where this object has no value, and the source is fully decoded
  // on the way.
  mine.merge(theirs);
  EXPECT_EQ((Values{"a", "b", "c"}), mine["_AttrHash"].values);
  EXPECT_TRUE(mine["_AttrHash"].dirty);
  EXPECT_EQ(Values{"mine"}, mine["kept"].values);
  EXPECT_EQ(Values{"filled"}, mine["hollow"].values);
  EXPECT_EQ((Values{"n1", "n2"}), mine["new"].values);
  EXPECT_FALSE(mine["new"].serialized);
  EXPECT_TRUE(theirs.impl()->deserialized);

  mine.merge(mine);  // into itself: nothing new
  EXPECT_EQ((Values{"a", "b", "c"}), mine["_AttrHash"].values);
}

TEST(ADObjectTest, CopyAndCompare) {
  DebugOn debug;
  LogCapture capture;
  ADObject o = Received({{"_dn", {"CN=Ann,DC=x"}}, {"givenName", {"Ann"}},
                         {"_SID", {kSidText}}, {"_server", {"dc1"}}, {"cn", {"Ann"}}});
  // The list ends at NULL. "_dn", "_SID" and "_server" aren't in it, yet copy adds them.
  // "GIVENNAME" finds the stored "givenName", so copy ignores case here.
  const char* const names[] = {"cn", "GIVENNAME", "missing", NULL};
  ADObject c = o.copy(names);
  EXPECT_EQ(Values{"CN=Ann,DC=x"}, c["_dn"].values);
  EXPECT_EQ(Values{"Ann"}, c["cn"].values);
  EXPECT_EQ(Values{"Ann"}, c["GIVENNAME"].values);
  EXPECT_EQ(Values{kSidText}, c["_SID"].values);
  EXPECT_EQ(Values{"dc1"}, c["_server"].values);
  EXPECT_FALSE(c.attributeExists("missing", false));
  EXPECT_EQ(1u, capture.grep("copy attribute missing not found").size());
  EXPECT_TRUE(capture.grep("copy attribute GIVENNAME").empty());

  EXPECT_TRUE(o.compareAttribute(c, "cn", false));
  EXPECT_FALSE(o.compareAttribute(c, "sn", false));
  // Neither object has "sn", and the last argument is the answer for that case. It doesn't excuse
  // differing values, as the next comparison shows.
  EXPECT_TRUE(o.compareAttribute(c, "sn", true));
  c["cn"] = "Bob";
  EXPECT_FALSE(o.compareAttribute(c, "cn", true));
  ADObject d("CN=d");
  EXPECT_FALSE(d.copyAttribute(c, "absent"));
  // The copy goes from the object called into the argument, and arrives marked dirty.
  EXPECT_TRUE(o.copyAttribute(d, "cn"));
  EXPECT_TRUE(d["cn"].dirty);
}

TEST(ADObjectTest, UpdateSequenceNumbers) {
  struct Case { const char* a; const char* b; bool changed; };
  // Of these pairs only 5 and 5 counts as unchanged.
  const Case cases[] = {{"", "", true}, {"5", "", true}, {"", "5", true},
                        {"5", "6", true}, {"5", "5", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b);
    EXPECT_EQ(c.changed, ADObject::usnChanged(c.a, c.b));
  }
  ADObject a = Received({{"uSNChanged", {"10"}}});
  ADObject b = Received({{"uSNChanged", {"10"}}});
  EXPECT_FALSE(a.adUsnChanged(b));
  b["uSNChanged"] = "11";
  EXPECT_TRUE(a.adUsnChanged(b));
  ADObject hollow;
  EXPECT_TRUE(a.adUsnChanged(hollow));

  // By GUID: this object records the extension object's usn under its GUID.
  ADObject extension("<GUID=" + std::string(kGuidHex) + ">;CN=ext");
  extension["uSNChanged"] = "77";
  ADObject owner("CN=owner");
  // With true, the number stored under "_extendedObjUSN" plus the extension's GUID is compared
  // with the extension's own "uSNChanged". An owner without that entry counts as changed.
  owner[std::string("_extendedObjUSN") + kGuidHex] = "77";
  EXPECT_FALSE(owner.extUsnChanged(extension, true));
  extension["uSNChanged"] = "78";
  EXPECT_TRUE(owner.extUsnChanged(extension, true));
  ADObject bare("CN=bare");
  EXPECT_TRUE(bare.extUsnChanged(extension, true));

  // By key list of the owning object.
  ADObject older("CN=owner");
  older["_extendedObjUSN" + std::string("k1")] = "1";
  older["_extendedObjUSN" + std::string("k2")] = "2";
  ADObject newer = older.clone();
  EXPECT_FALSE(older.extUsnChanged(newer, false));  // no _ObjectExtended
  // With false, the argument's "_ObjectExtended" names the keys to compare between both objects.
  // Here k1 and k2 agree until k2 becomes 3; without the list nothing is compared.
  newer["_ObjectExtended"] = Values{"k1", "k2"};
  EXPECT_FALSE(older.extUsnChanged(newer, false));
  newer["_extendedObjUSNk2"] = "3";
  EXPECT_TRUE(older.extUsnChanged(newer, false));
}

TEST(ADObjectTest, CloneIsIndependent) {
  ADObject o = Received({{"cn", {"Ann"}}});
  o.setIndexed(true);
  ADObject c = o.clone();
  ASSERT_NE(nullptr, c.impl()->serializer);
  // Equal contents at different addresses: clone copies the bytes as well as the map.
  EXPECT_NE(o.impl()->serializer->data, c.impl()->serializer->data);
  EXPECT_EQ(std::string(o.impl()->serializer->data, o.impl()->serializer->size),
            std::string(c.impl()->serializer->data, c.impl()->serializer->size));
  EXPECT_TRUE(c.isIndexed());
  c["cn"] = "Bob";
  c.erase("_dn");
  EXPECT_EQ(Values{"Ann"}, o["cn"].values);
  EXPECT_TRUE(o.attributeExists("_dn", true));
  // Plain copying, unlike clone, shares one body, so a write through shared shows up in o.
  ADObject shared = o;
  shared["sn"] = "S";
  EXPECT_TRUE(o.attributeExists("sn", true));
}

TEST(ADObjectTest, IndexedAndAcquiredWriteThroughToTheForm) {
  ADObject o = Received({{"cn", {"Ann"}}});
  o.setIndexed(true);
  o.setAcquired(1234);
  // Both setters change the header of the existing form. The pointer taken here therefore stays
  // current, and getSerialized returns it without building a new one.
  ADSerializer* s = o.impl()->serializer;
  EXPECT_TRUE(s->getIndexed());
  EXPECT_EQ(1234, s->getAcquired());
  EXPECT_EQ(s, o.getSerialized());
  o.setIndexed(false);
  EXPECT_FALSE(s->getIndexed());
}
