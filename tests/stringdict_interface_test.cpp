// The attribute-name dictionary functions have exactly the types that
// programs built against the library were compiled with: the current
// version, the release table, and per earlier version its checksum, name
// list and name map (named after the checksum's five hexadecimal digits),
// with the two selectors by checksum. Checked when this file compiles.
#include <string>
#include <vector>

#include <boost/unordered_map.hpp>

#include "interface_check.h"
#include "murmurhash.h"
#include "zarp/stringdict.h"

namespace {

using vexa::DictionaryMap;
using vexa::DictionaryVector;

// The types the dictionaries are declared with.
static_assert(std::is_same_v<DictionaryVector, std::vector<std::string>>);
static_assert(std::is_same_v<DictionaryMap, boost::unordered_map<std::string, int, vexa::murhash>>);
static_assert(std::is_same_v<DictionaryMap::key_equal, std::equal_to<std::string>>);
static_assert(std::is_same_v<DictionaryMap::allocator_type,
                             std::allocator<std::pair<const std::string, int>>>);

// The current version and the release table.
ZARP_OVERLOAD(&vexa::GetDictionaryVector, const DictionaryVector& (*)());
ZARP_OVERLOAD(&vexa::GetDictionaryMap, const DictionaryMap& (*)());
ZARP_OVERLOAD(&vexa::GetDictionarySum, int (*)());
ZARP_OVERLOAD(&vexa::GetDictionarySum, int (*)(std::string));
ZARP_DECLARED(&vexa::ShowDictionarysList, void (*)());

// The selectors by checksum.
ZARP_OVERLOAD(&vexa::GetDictionaryVector, const DictionaryVector& (*)(int));
ZARP_OVERLOAD(&vexa::GetDictionaryMap, const DictionaryMap& (*)(int));

// Each earlier version, by its label.
#define ZARP_EARLIER_VERSIONS(X) \
  X(15487) X(15667) X(12258) X(27271) X(30618) X(60690) \
  X(45829) X(00719) X(46743) X(56076) X(36361) X(16090)
#define ZARP_CHECK_VERSION(label)                                                \
  ZARP_DECLARED(&vexa::GetDictionarySum##label, int (*)());                      \
  ZARP_DECLARED(&vexa::GetDictionaryVector##label, const DictionaryVector& (*)()); \
  ZARP_DECLARED(&vexa::GetDictionaryMap##label, const DictionaryMap& (*)());
ZARP_EARLIER_VERSIONS(ZARP_CHECK_VERSION)
#undef ZARP_CHECK_VERSION
#undef ZARP_EARLIER_VERSIONS

}  // namespace
