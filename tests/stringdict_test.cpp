/*
 * Tests the attribute-name dictionaries: for the current version and twelve earlier ones, a list
 * of names and a map from each name to its place in that list. A release string leads to a
 * checksum, and a checksum leads through the selectors to the list and map of an earlier version;
 * the tests follow that path from the printed release table to the objects. Each version has one
 * shared list and one shared map, so addresses are compared as well as contents. The last tests
 * call from sixteen threads at once and run a helper process in which allocation fails.
 */
#include "zarp/stringdict.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "error_util.h"
#include "helper_process.h"

namespace {

using vexa::DictionaryMap;
using vexa::DictionaryVector;

// This name holds index 63 of the current list and is absent from the earlier versions.
const char kPlaceholder[] = "$$reserved-63$$";

// Index of name in map, -1 when absent; never inserts.
int IndexOf(const DictionaryMap& map, const std::string& name) {
  auto it = map.find(name);
  return it == map.end() ? -1 : it->second;
}

// Every element of the list maps to its own index, and the map holds nothing
// else.
void ExpectAgree(const DictionaryVector& vec, const DictionaryMap& map) {
  // Equal sizes plus the loop rule out duplicates and extras: a name standing at places 3 and 9
  // would have one index in the map, so one of its two checks fails. ASSERT returns from this
  // helper only, and the calling test goes on.
  ASSERT_EQ(map.size(), vec.size());
  for (std::size_t i = 0; i < vec.size(); ++i) {
    ASSERT_EQ(IndexOf(map, vec[i]), static_cast<int>(i)) << vec[i];
  }
}

// Taking any callable lets the same checks serve both selectors. A call that returns normally is
// reported by ADD_FAILURE, and an exception of another type leaves this function and makes gtest
// fail the test.
template <typename F>
void ExpectOldMapNotFound(F call) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const vexa::NotFoundException& e) {
    EXPECT_STREQ(e.what(), "Old Map not found");
    EXPECT_EQ(e.rc(), 0);
    EXPECT_STREQ(e.className(), "NotFoundException");
  }
}

TEST(StringDictTest, CurrentDictionary) {
  const DictionaryVector& vec = vexa::GetDictionaryVector();
  const DictionaryMap& map = vexa::GetDictionaryMap();
  EXPECT_EQ(&vec, &vexa::GetDictionaryVector());
  EXPECT_EQ(&map, &vexa::GetDictionaryMap());
  EXPECT_EQ(vexa::GetDictionarySum(), 78609);
  ASSERT_EQ(vec.size(), 429u);
  EXPECT_EQ(vec[0], "$VexaGroupVersion2");
  EXPECT_EQ(vec[62], "_KerberosName");
  EXPECT_EQ(vec[63], kPlaceholder);
  EXPECT_EQ(vec[64], "_Limits");
  EXPECT_EQ(vec[428], "whenCreated");
  ExpectAgree(vec, map);

  struct Case { const char* name; int index; };
  // Look-up is exact in case and blanks: TRUE and True are separate names at 15 and 16, and true
  // is not a name at all. _pacGroups is missing here but stands at 199 or 201 in four earlier
  // versions.
  const Case cases[] = {
      {"cn", 304}, {"objectSid", 382}, {"_Uid", 130}, {"sAMAccountName", 394},
      {"unix_enabled:True", 420}, {"TRUE", 15}, {"True", 16},
      {"/bin/bash", 6}, {"shell:/bin/bash", 399}, {"_vexaldapFilter", 168},
      {"msDS-UserPasswordExpiryTimeComputed", 366}, {kPlaceholder, 63},
      {"true", -1}, {"CN", -1}, {"", -1}, {"cn ", -1}, {"_pacGroups", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IndexOf(map, c.name), c.index);
  }
  EXPECT_EQ(map.size(), 429u);
}

TEST(StringDictTest, ReleaseLookUp) {
  struct Case { const char* release; int sum; };
  const Case cases[] = {
      {"5.0.0-686", 87175}, {"5.0.1-177", 87655}, {"5.0.2-378", 74328},
      {"5.0.2-402", 74328}, {"5.0.2-411", 74328}, {"5.0.3-134", 160369},
      {"5.0.5-151", 160369}, {"5.1.0-318", 198168}, {"5.1.0-401", 394896},
      {"5.1.0-446", 284713}, {"5.1.1-923", 1817},   {"5.1.1-931", 288579},
      {"5.1.1-934", 352374}, {"5.1.2-378", 222049}, {"5.1.3-100", 90256},
      {"5.1.3-482", 90256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    EXPECT_EQ(vexa::GetDictionarySum(c.release), c.sum);
  }

  struct Bad { std::string release; const char* message; };
  // The whole string has to match: a prefix, an extra blank or digit, and a NUL after a valid
  // release are refused. 5.0.2-380 lies between the known 378 and 388, so a gap is not filled from
  // its neighbours.
  const Bad bad[] = {
      {"", "versionNum is empty"},
      {"0", "CheckSum not found"},
      {"5.0.0-686 ", "CheckSum not found"},
      {" 5.0.0-686", "CheckSum not found"},
      {"5.0.0", "CheckSum not found"},
      {"5.0.0-68", "CheckSum not found"},
      {"5.0.0-6860", "CheckSum not found"},
      {"5.0.2-380", "CheckSum not found"},
      {std::string("5.0.0-686\0", 10), "CheckSum not found"},
      {"5.2.0-100", "CheckSum not found"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.release);
    try {
      vexa::GetDictionarySum(b.release);
      ADD_FAILURE() << "no exception";
    } catch (const vexa::NotFoundException& e) {
      EXPECT_STREQ(e.what(), b.message);
      EXPECT_EQ(e.rc(), 0);
      EXPECT_STREQ(e.className(), "NotFoundException");
    }
  }
}

// This text is both the expected output and, in the test below, the input that is parsed into
// releases and checksums. A new release row therefore also changes the total here and the row
// count there.
const char kListing[] =
    "Version Number\t: Checksum\n"
    "------------------------------\n"
    "5.0.0-686\t: 0x15487\n"
    "5.0.1-177\t: 0x15667\n"
    "5.0.2-378\t: 0x12258\n"
    "5.0.2-388\t: 0x12258\n"
    "5.0.2-389\t: 0x12258\n"
    "5.0.2-395\t: 0x12258\n"
    "5.0.2-396\t: 0x12258\n"
    "5.0.2-402\t: 0x12258\n"
    "5.0.2-403\t: 0x12258\n"
    "5.0.2-405\t: 0x12258\n"
    "5.0.2-406\t: 0x12258\n"
    "5.0.2-408\t: 0x12258\n"
    "5.0.2-409\t: 0x12258\n"
    "5.0.2-410\t: 0x12258\n"
    "5.0.2-411\t: 0x12258\n"
    "5.0.3-134\t: 0x27271\n"
    "5.0.3-143\t: 0x27271\n"
    "5.0.3-144\t: 0x27271\n"
    "5.0.3-146\t: 0x27271\n"
    "5.0.3-214\t: 0x27271\n"
    "5.0.3-222\t: 0x27271\n"
    "5.0.3-225\t: 0x27271\n"
    "5.0.3-226\t: 0x27271\n"
    "5.0.3-227\t: 0x27271\n"
    "5.0.3-228\t: 0x27271\n"
    "5.0.4-117\t: 0x27271\n"
    "5.0.4-120\t: 0x27271\n"
    "5.0.4-130\t: 0x27271\n"
    "5.0.4-133\t: 0x27271\n"
    "5.0.5-151\t: 0x27271\n"
    "5.1.0-318\t: 0x30618\n"
    "5.1.0-401\t: 0x60690\n"
    "5.1.0-446\t: 0x45829\n"
    "5.1.1-923\t: 0x00719\n"
    "5.1.1-931\t: 0x46743\n"
    "5.1.1-934\t: 0x56076\n"
    "5.1.2-378\t: 0x36361\n"
    "5.1.3-100\t: 0x16090\n"
    "5.1.3-482\t: 0x16090\n"
    "------------------------------\n"
    "Total: 39\n";

// The listing shows every row of the release table; each row's release looks
// up to the checksum shown, which both selectors accept and which is never
// the current one.
TEST(StringDictTest, ListingAndSelectionOfEveryRelease) {
  testing::internal::CaptureStdout();
  vexa::ShowDictionarysList();
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, kListing);

  std::istringstream lines(kListing);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find("\t: 0x");
    if (tab == std::string::npos || line.compare(0, 7, "Version") == 0) continue;
    const std::string release = line.substr(0, tab);
    // The mark is five characters long, so tab + 5 is the first hexadecimal digit; 15487 read in
    // base 16 gives 87175.
    const int sum = static_cast<int>(std::strtol(line.c_str() + tab + 5, nullptr, 16));
    SCOPED_TRACE(release);
    EXPECT_EQ(vexa::GetDictionarySum(release), sum);
    EXPECT_NE(sum, vexa::GetDictionarySum());
    EXPECT_NO_THROW(vexa::GetDictionaryVector(sum));
    EXPECT_NO_THROW(vexa::GetDictionaryMap(sum));
    ++rows;
  }
  // Without this count, a change of format that left no line matching would pass with the checks
  // in the loop never run.
  EXPECT_EQ(rows, 39);
}

struct Version {
  const char* label;
  int checksum;  // the label read as hexadecimal, written in decimal
  int (*sumFn)();
  const DictionaryVector& (*vectorFn)();
  const DictionaryMap& (*mapFn)();
  std::size_t size;
  // Names with their index in this version; -1 for absent.
  std::vector<std::pair<const char*, int>> names;
};

// The label is only turned into text and pasted into names, never used as a number; as a literal,
// 00719 would be invalid octal. The 0 is a checksum that Versions fills in.
#define ZARP_FNS(label) \
  #label, 0, vexa::GetDictionarySum##label, vexa::GetDictionaryVector##label, \
      vexa::GetDictionaryMap##label

std::vector<Version> Versions() {
  std::vector<Version> v = {
      {ZARP_FNS(15487), 377,
       {{"cn", 263}, {"_vexaldapFilter", 150}, {"_pacGroups", 199},
        {"msDS-LockoutDuration", -1}, {"_SysRightsFromUserGroups", -1},
        {"_ManagedBy", 61}, {"_ObjRefreshedFromAD", -1}, {"_Loginchk", -1},
        {"_DomainName", 40}}},
      {ZARP_FNS(15667), 383,
       {{"cn", 263}, {"_vexaldapFilter", 150}, {"_pacGroups", 199},
        {"msDS-LockoutDuration", 311}, {"_SysRightsFromUserGroups", -1}}},
      {ZARP_FNS(12258), 386,
       {{"cn", 265}, {"_vexaldapFilter", 151}, {"_pacGroups", 201},
        {"_SysRightsFromUserGroups", -1}}},
      {ZARP_FNS(27271), 386,
       {{"cn", 265}, {"_vexaldapFilter", 151}, {"_pacGroups", 201},
        {"_SysRightsFromUserGroups", -1}}},
      {ZARP_FNS(30618), 395,
       {{"cn", 274}, {"_vexaldapFilter", 154}, {"_pacGroups", -1},
        {"_SysRightsFromUserGroups", 111}}},
      {ZARP_FNS(60690), 394,
       {{"cn", 273}, {"_vexaldapFilter", 153}, {"_pacGroups", -1},
        {"_SysRightsFromUserGroups", -1}, {"_Description", 39},
        {"_DomainName", 40}}},
      {ZARP_FNS(45829), 396,
       {{"cn", 275}, {"objectSid", 351}, {"_vexaldapFilter", 155},
        {"_Loginchk", -1}, {"_ObjRefreshedFromAD", -1},
        {"_DirectGroupMembers", -1}, {"group", 289}, {"_Defsl", 37}}},
      {ZARP_FNS(00719), 399,
       {{"cn", 278}, {"objectSid", 354}, {"_vexaldapFilter", 158},
        {"_Loginchk", -1}, {"_ObjRefreshedFromAD", -1},
        {"_DirectGroupMembers", 40}, {"group", 292}, {"_NisDomain", 87},
        {"_nisDomain", 205}, {"_DomainName", 42}}},
      {ZARP_FNS(46743), 400,
       {{"cn", 279}, {"objectSid", 355}, {"_vexaldapFilter", 159},
        {"_Loginchk", -1}, {"_ObjRefreshedFromAD", 93},
        {"_DirectGroupMembers", 40}, {"_NestedGroups", 86}, {"_ManagedBy", 64}}},
      {ZARP_FNS(56076), 401,
       {{"cn", 280}, {"objectSid", 356}, {"_vexaldapFilter", 160},
        {"_Loginchk", 64}, {"_ObjRefreshedFromAD", 94},
        {"_DirectGroupMembers", 40}, {"_DirectGroupMembersGuid", 41},
        {"_NestedGroups", 87}, {"_objectCategory", 209},
        {"_passwordHash", 210}, {"_ManagedBy", 65}}},
      {ZARP_FNS(36361), 397,
       {{"cn", 276}, {"objectSid", 352}, {"_vexaldapFilter", 156},
        {"_Loginchk", -1}, {"_ObjRefreshedFromAD", 90},
        {"_DirectGroupMembers", -1}, {"_NestedGroups", -1}, {"_ManagedBy", 62}}},
      {ZARP_FNS(16090), 398,
       {{"cn", 277}, {"objectSid", 353}, {"_vexaldapFilter", 157},
        {"_Loginchk", 62}, {"_ObjRefreshedFromAD", 91},
        {"_DirectGroupMembers", -1}, {"_ManagedBy", 63}}},
  };
  // These stand in the order of the rows above and are assigned by position, so a new row needs
  // its checksum at the same place, and both lists must have the same length. 0x00719 is 7 * 256 +
  // 25 = 1817.
  const int checksums[] = {87175, 87655, 74328,  160369, 198168, 394896,
                           284713, 1817, 288579, 352374, 222049, 90256};
  for (std::size_t i = 0; i < v.size(); ++i) v[i].checksum = checksums[i];
  return v;
}
#undef ZARP_FNS

// Each version's list and map come from two separate tables (the names of
// each list, and the old-name list with each version's absent positions);
// they must agree place by place.
TEST(StringDictTest, EarlierVersions) {
  for (const Version& ver : Versions()) {
    SCOPED_TRACE(ver.label);
    EXPECT_EQ(ver.sumFn(), ver.checksum);
    const DictionaryVector& vec = ver.vectorFn();
    const DictionaryMap& map = ver.mapFn();
    EXPECT_EQ(&vec, &ver.vectorFn());
    EXPECT_EQ(&map, &ver.mapFn());
    EXPECT_EQ(&vec, &vexa::GetDictionaryVector(ver.checksum));
    EXPECT_EQ(&map, &vexa::GetDictionaryMap(ver.checksum));

    ASSERT_EQ(vec.size(), ver.size);
    EXPECT_EQ(vec.front(), "$VexaGroupVersion2");
    EXPECT_EQ(vec.back(), "whenCreated");
    ExpectAgree(vec, map);
    for (const auto& n : ver.names) {
      SCOPED_TRACE(n.first);
      EXPECT_EQ(IndexOf(map, n.first), n.second);
      if (n.second >= 0) {
        EXPECT_EQ(vec[n.second], n.first);
      }
    }
    for (const char* absent : {"", "true", "false", "CN", " cn", "cn ", kPlaceholder,
                               "_cloudURL", "wWWHomePage"}) {
      EXPECT_EQ(IndexOf(map, absent), -1) << absent;
    }
    EXPECT_EQ(map.size(), ver.size);
  }
  // These two versions hold the same names, yet each has its own objects, so a selector that mixed
  // them up would show in the address and not in the contents.
  EXPECT_NE(&vexa::GetDictionaryVector12258(), &vexa::GetDictionaryVector27271());
  EXPECT_NE(&vexa::GetDictionaryMap12258(), &vexa::GetDictionaryMap27271());
  EXPECT_EQ(vexa::GetDictionaryVector12258(), vexa::GetDictionaryVector27271());
  EXPECT_EQ(vexa::GetDictionaryMap12258(), vexa::GetDictionaryMap27271());
}

TEST(StringDictTest, SelectorsRejectOtherChecksums) {
  // 0x13311 is the current checksum, 78609, which the selectors do not accept. 46743, 719 and
  // 15487 are labels taken as decimal, and 0xB697 is 46743 again. 0x12259 is one above a valid
  // checksum, -0x15487 is a negated one and 0x156670 has a digit too many.
  const int bad[] = {0x13311, 0,       -1,     INT_MAX, INT_MIN,
                     46743,   0xB697,  719,    15487, 0x12259, -0x15487,
                     0x156670};
  for (int checksum : bad) {
    SCOPED_TRACE(checksum);
    ExpectOldMapNotFound([&] { vexa::GetDictionaryVector(checksum); });
    ExpectOldMapNotFound([&] { vexa::GetDictionaryMap(checksum); });
  }
  // The whole family catches it.
  EXPECT_THROW(vexa::GetDictionaryMap(0), vexa::Base_Exception);
  EXPECT_THROW(vexa::GetDictionaryMap(0), VEXAException);
  EXPECT_THROW(vexa::GetDictionaryVector(0), std::exception);
  // A failed call changes nothing.
  EXPECT_EQ(vexa::GetDictionaryMap(0x719).size(), 399u);
  EXPECT_EQ(vexa::GetDictionaryVector(0x719).size(), 399u);
}

// Many threads make the first call at once; all get the one complete object.
TEST(StringDictTest, ConcurrentFirstCalls) {
  constexpr int kThreads = 16;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  struct Seen {
    const void* vec = nullptr;
    const void* map = nullptr;
    const void* cur = nullptr;
    std::size_t vecSize = 0, mapSize = 0, curSize = 0;
    int lastIndex = -1;
  };
  // The vector has its full size before the threads start and each thread writes its own element,
  // so no lock is needed.
  std::vector<Seen> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      ++ready;
      while (!go.load()) std::this_thread::yield();
      Seen& s = seen[t];
      // Odd threads go through the selector and even ones call the version's own function, so both
      // ways have to end at one object.
      const DictionaryMap& map = (t % 2) ? vexa::GetDictionaryMap(0x56076)
                                         : vexa::GetDictionaryMap56076();
      const DictionaryVector& vec = vexa::GetDictionaryVector(0x36361);
      const DictionaryMap& cur = vexa::GetDictionaryMap();
      s.vec = &vec;
      s.map = &map;
      s.cur = &cur;
      // The sizes are taken inside the thread, where a half-built object would show; after the
      // join it could already be complete.
      s.vecSize = vec.size();
      s.mapSize = map.size();
      s.curSize = cur.size();
      s.lastIndex = IndexOf(map, "whenCreated");
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  // Releasing the threads when all sixteen are running makes their calls likely to overlap.
  go = true;
  // Joining orders the threads' writes to seen before the reads below.
  for (auto& th : threads) th.join();
  for (const Seen& s : seen) {
    EXPECT_EQ(s.vec, &vexa::GetDictionaryVector36361());
    EXPECT_EQ(s.map, &vexa::GetDictionaryMap56076());
    EXPECT_EQ(s.cur, &vexa::GetDictionaryMap());
    EXPECT_EQ(s.vecSize, 397u);
    EXPECT_EQ(s.mapSize, 401u);
    EXPECT_EQ(s.curSize, 429u);
    EXPECT_EQ(s.lastIndex, 400);
  }
}

// A build that runs out of memory leaves nothing behind, and the next call
// builds the complete object (checked in a helper process that can make
// allocation fail).
TEST(StringDictTest, FailedBuildIsRetried) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the helper replaces operator new, which a ThreadSanitizer program cannot link";
#endif
  EXPECT_EQ(0, zarptest::RunTestHelper("stringdict_alloc_fail"));
}

}  // namespace
