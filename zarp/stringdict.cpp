// The attribute-name dictionaries: the builders of the lists and maps, the
// release look-up and listing, and the selectors by checksum. The names
// themselves are constant tables (stringdict_data.h).
#include "zarp/stringdict.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "error_util.h"
#include "zarp/stringdict_data.h"

namespace vexa {

using dictdata::kOldNameCount;

namespace {

// Each earlier version is held twice, as its list and as the old-name list
// less its absent positions; both must give the version's size.
static_assert(kOldNameCount - std::size(dictdata::kAbsent15487) ==
                  std::size(dictdata::kVector15487),
              "version 15487: list and map sizes differ");
// Checked at compile time, so adding a name to one table and forgetting the other stops the build.
// Sizes alone are compared: that both tables give the same names in the same order has to be kept
// by whoever edits them.
static_assert(kOldNameCount - std::size(dictdata::kAbsent15667) ==
                  std::size(dictdata::kVector15667),
              "version 15667: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent12258) ==
                  std::size(dictdata::kVector12258),
              "version 12258: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent27271) ==
                  std::size(dictdata::kVector27271),
              "version 27271: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent30618) ==
                  std::size(dictdata::kVector30618),
              "version 30618: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent60690) ==
                  std::size(dictdata::kVector60690),
              "version 60690: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent45829) ==
                  std::size(dictdata::kVector45829),
              "version 45829: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent00719) ==
                  std::size(dictdata::kVector00719),
              "version 00719: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent46743) ==
                  std::size(dictdata::kVector46743),
              "version 46743: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent56076) ==
                  std::size(dictdata::kVector56076),
              "version 56076: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent36361) ==
                  std::size(dictdata::kVector36361),
              "version 36361: list and map sizes differ");
static_assert(kOldNameCount - std::size(dictdata::kAbsent16090) ==
                  std::size(dictdata::kVector16090),
              "version 16090: list and map sizes differ");

// Each builder fills a local object and returns it, so that the static it
// initialises is only ever seen complete; an exception leaves the static
// unbuilt for the next call to try again.

template <std::size_t N>
DictionaryVector BuildVector(const char* const (&names)[N]) {
  // N comes from the array's type, so no separate count can drift from the table. The vector
  // starts with N empty strings, and each is assigned at its table position, which becomes its
  // index.
  DictionaryVector dictionaryVector(N);
  for (std::size_t i = 0; i < N; ++i) dictionaryVector[i] = names[i];
  return dictionaryVector;
}

// A bucket count of at least N with the default maximum load factor of 1.0
// takes the N inserts without a rehash.
template <std::size_t N>
DictionaryMap BuildMap(const char* const (&names)[N]) {
  DictionaryMap dictionaryMap(N);
  for (std::size_t i = 0; i < N; ++i) {
    // Assignment through operator[] means a name listed twice would keep its last position and
    // leave the map with fewer than N entries.
    dictionaryMap[std::string(names[i])] = static_cast<int>(i);
  }
  return dictionaryMap;
}

// An earlier version's map: the old-name list less the version's absent
// positions (ascending); the k-th name kept has index k.
template <std::size_t A>
DictionaryMap BuildOldMap(const int (&absent)[A]) {
  // Sized for the names that remain after the A absent ones are taken out, which the assertions
  // above tie to the length of the version's list.
  DictionaryMap dictionaryMap(kOldNameCount - A);
  std::size_t nextAbsent = 0;
  int index = 0;
  for (int pos = 0; pos < kOldNameCount; ++pos) {
    // One forward pass over both tables, so the positions must be strictly ascending. Given {3,
    // 1}, position 1 would be passed while waiting for 3 and its name kept, shifting the later
    // indices. The test against A comes first and prevents a read past the end of absent.
    if (nextAbsent < A && absent[nextAbsent] == pos) {
      ++nextAbsent;
      continue;
    }
    // index moves on just for names that are kept. With five old names and absent positions {1,
    // 3}, the names at 0, 2 and 4 get the indices 0, 1 and 2.
    dictionaryMap[std::string(dictdata::kOldNames[pos])] = index++;
  }
  return dictionaryMap;
}

}  // namespace

// Built from the same table as GetDictionaryMap(), so a name's index in the map is its position
// here.
const DictionaryVector& GetDictionaryVector() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kCurrentNames);
  return dictionaryVector;
}

const DictionaryMap& GetDictionaryMap() {
  static const DictionaryMap dictionaryMap = BuildMap(dictdata::kCurrentNames);
  return dictionaryMap;
}

// A fixed number, not computed from the names: editing the current table does not change it.
int GetDictionarySum() { return 0x13311; }

// The release table is constant-initialised, so this works from any static
// initialiser, even one that runs before this file's.
int GetDictionarySum(std::string versionNum) {
  // An empty string gets its own message and never reaches the table.
  if (versionNum.empty()) {
    throw NotFoundException(__FILE__, __LINE__, "versionNum is empty",
                            "vexa::NotFoundException", 0);
  }
  // The scan ends at the row count or at a row holding "0", whichever comes first; the count is
  // tested first so that no row beyond the table is read. A request for "0" itself therefore ends
  // in "CheckSum not found".
  for (int i = 0; i < dictdata::kReleaseRows &&
                  std::strcmp(dictdata::version[i], "0") != 0;
       ++i) {
    // The whole string must match: "5.1.1" does not find a row "5.1.1-923". If a release stood in
    // two rows, the first would win.
    if (versionNum == dictdata::version[i]) return dictdata::sum[i];
  }
  throw NotFoundException(__FILE__, __LINE__, "CheckSum not found",
                          "vexa::NotFoundException", 0);
}

void ShowDictionarysList() {
  static const char kRule[] = "------------------------------\n";
  std::fputs("Version Number\t: Checksum\n", stdout);
  std::fputs(kRule, stdout);
  // Declared outside the loop because it is also the total printed at the end. The loop stops
  // under the same conditions as GetDictionarySum(versionNum), so the listing shows the rows that
  // the look-up can reach.
  int rows = 0;
  for (; rows < dictdata::kReleaseRows &&
         std::strcmp(dictdata::version[rows], "0") != 0;
       ++rows) {
    std::fputs(dictdata::version[rows], stdout);
    // Padding to five digits makes the output match the function names: 0x719 is printed as
    // 0x00719. The cast is there because %x expects an unsigned value.
    std::printf("\t: 0x%05x\n", static_cast<unsigned>(dictdata::sum[rows]));
  }
  std::fputs(kRule, stdout);
  std::printf("Total: %d\n", rows);
}

// The digits in each of these names are hexadecimal. The values are literals, so asking for a
// checksum builds no list or map.
int GetDictionarySum15487() { return 0x15487; }
int GetDictionarySum15667() { return 0x15667; }
int GetDictionarySum12258() { return 0x12258; }
int GetDictionarySum27271() { return 0x27271; }
int GetDictionarySum30618() { return 0x30618; }
int GetDictionarySum60690() { return 0x60690; }
int GetDictionarySum45829() { return 0x45829; }
// The leading zeros are just part of the label; the value is 0x719, decimal 1817.
int GetDictionarySum00719() { return 0x00719; }
int GetDictionarySum46743() { return 0x46743; }
int GetDictionarySum56076() { return 0x56076; }
int GetDictionarySum36361() { return 0x36361; }
int GetDictionarySum16090() { return 0x16090; }

// Each version has a static of its own, so using one does not spend memory on the others. The list
// is copied straight from the version's table, unlike its map.
const DictionaryVector& GetDictionaryVector15487() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector15487);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector15667() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector15667);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector12258() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector12258);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector27271() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector27271);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector30618() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector30618);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector60690() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector60690);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector45829() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector45829);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector00719() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector00719);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector46743() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector46743);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector56076() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector56076);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector36361() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector36361);
  return dictionaryVector;
}

const DictionaryVector& GetDictionaryVector16090() {
  static const DictionaryVector dictionaryVector =
      BuildVector(dictdata::kVector16090);
  return dictionaryVector;
}

// The map is derived from the old-name list and not from kVector15487. An index found here fits
// the list of the same version just as long as the two tables agree in order, and it must not be
// used with another version's list, where the positions may differ.
const DictionaryMap& GetDictionaryMap15487() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent15487);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap15667() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent15667);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap12258() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent12258);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap27271() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent27271);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap30618() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent30618);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap60690() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent60690);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap45829() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent45829);
  return dictionaryMap;
}

// Shares the old-name list with the other earlier maps; what sets this version apart is its table
// of absent positions. A change to kOldNames therefore touches each of these maps.
const DictionaryMap& GetDictionaryMap00719() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent00719);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap46743() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent46743);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap56076() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent56076);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap36361() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent36361);
  return dictionaryMap;
}

const DictionaryMap& GetDictionaryMap16090() {
  static const DictionaryMap dictionaryMap =
      BuildOldMap(dictdata::kAbsent16090);
  return dictionaryMap;
}

// Takes the checksum that GetDictionarySum(versionNum) returns for a release and leads to the
// matching list. A caller that may hold the current checksum has to compare it with
// GetDictionarySum() first and use the overload without arguments.
const DictionaryVector& GetDictionaryVector(int checksum) {
  switch (checksum) {
    // The labels are hexadecimal: decimal 15487 is 0x3c7f and matches no case.
    case 0x15487:
      return GetDictionaryVector15487();
    case 0x15667:
      return GetDictionaryVector15667();
    case 0x12258:
      return GetDictionaryVector12258();
    case 0x27271:
      return GetDictionaryVector27271();
    case 0x30618:
      return GetDictionaryVector30618();
    case 0x60690:
      return GetDictionaryVector60690();
    case 0x45829:
      return GetDictionaryVector45829();
    case 0x00719:
      return GetDictionaryVector00719();
    case 0x46743:
      return GetDictionaryVector46743();
    case 0x56076:
      return GetDictionaryVector56076();
    case 0x36361:
      return GetDictionaryVector36361();
    case 0x16090:
      return GetDictionaryVector16090();
  }
  // Reached when no case matched. The text says "Map" here as well, so the message alone does not
  // tell a failed list selection from a failed map selection.
  throw NotFoundException(__FILE__, __LINE__, "Old Map not found",
                          "vexa::NotFoundException", 0);
}

// Must accept the same checksums as the list selector. A new earlier version needs a case in both,
// besides its tables, its size assertion and its own functions; a case left out of one would give
// a checksum whose list is found but whose map throws, or the reverse.
const DictionaryMap& GetDictionaryMap(int checksum) {
  switch (checksum) {
    case 0x15487:
      return GetDictionaryMap15487();
    case 0x15667:
      return GetDictionaryMap15667();
    case 0x12258:
      return GetDictionaryMap12258();
    case 0x27271:
      return GetDictionaryMap27271();
    case 0x30618:
      return GetDictionaryMap30618();
    case 0x60690:
      return GetDictionaryMap60690();
    case 0x45829:
      return GetDictionaryMap45829();
    case 0x00719:
      return GetDictionaryMap00719();
    case 0x46743:
      return GetDictionaryMap46743();
    case 0x56076:
      return GetDictionaryMap56076();
    case 0x36361:
      return GetDictionaryMap36361();
    case 0x16090:
      return GetDictionaryMap16090();
  }
  // Placed after the switch, so an unknown checksum cannot run off the end of a function that has
  // to return a reference.
  throw NotFoundException(__FILE__, __LINE__, "Old Map not found",
                          "vexa::NotFoundException", 0);
}

}  // namespace vexa
