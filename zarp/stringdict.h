// The attribute-name dictionaries of the serialised object form. The current
// version is a name list (index to name) and a name map (name to index) with
// its checksum 0x13311; the twelve earlier versions, each labelled by its own
// checksum, are had the same two ways from functions named after the
// checksum's five hexadecimal digits, or through the selectors by checksum.
// The release table maps a product release to the checksum of the dictionary
// it wrote with.
//
// Every list and map belongs to the library and lives until exit. It is built
// on its first use, inside the one-time initialisation of a function-local
// static: it is either not built or complete, and a build that fails (memory
// exhausted) is started anew by the next call. Afterwards it never changes.
// Callers get read-only references; look up with find() or count().
// Thread-safe: any number of threads may call and read at once, without locks.
#ifndef ZARP_ZARP_STRINGDICT_H_
#define ZARP_ZARP_STRINGDICT_H_

#include <string>
#include <vector>

#include <boost/unordered_map.hpp>

#include "murmurhash.h"

#pragma GCC visibility push(default)

namespace vexa {

// Index to name.
typedef std::vector<std::string> DictionaryVector;
// Name to index; exact, case-sensitive keys.
typedef boost::unordered_map<std::string, int, murhash> DictionaryMap;

// The current dictionary: 429 entries, checksum 0x13311.
const DictionaryVector& GetDictionaryVector();
const DictionaryMap& GetDictionaryMap();
int GetDictionarySum();

// Checksum of the dictionary that a release ("5.1.1-923") uses. Throws
// NotFoundException "versionNum is empty" or "CheckSum not found". Releases
// that use the current dictionary are not in the table.
int GetDictionarySum(std::string versionNum);

// Prints the release table with its checksums on standard output.
void ShowDictionarysList();

// Checksums of the earlier versions.
int GetDictionarySum15487();
int GetDictionarySum15667();
int GetDictionarySum12258();
int GetDictionarySum27271();
int GetDictionarySum30618();
int GetDictionarySum60690();
int GetDictionarySum45829();
int GetDictionarySum00719();
int GetDictionarySum46743();
int GetDictionarySum56076();
int GetDictionarySum36361();
int GetDictionarySum16090();

// Name lists of the earlier versions.
const DictionaryVector& GetDictionaryVector15487();
const DictionaryVector& GetDictionaryVector15667();
const DictionaryVector& GetDictionaryVector12258();
const DictionaryVector& GetDictionaryVector27271();
const DictionaryVector& GetDictionaryVector30618();
const DictionaryVector& GetDictionaryVector60690();
const DictionaryVector& GetDictionaryVector45829();
const DictionaryVector& GetDictionaryVector00719();
const DictionaryVector& GetDictionaryVector46743();
const DictionaryVector& GetDictionaryVector56076();
const DictionaryVector& GetDictionaryVector36361();
const DictionaryVector& GetDictionaryVector16090();

// Name maps of the earlier versions.
const DictionaryMap& GetDictionaryMap15487();
const DictionaryMap& GetDictionaryMap15667();
const DictionaryMap& GetDictionaryMap12258();
const DictionaryMap& GetDictionaryMap27271();
const DictionaryMap& GetDictionaryMap30618();
const DictionaryMap& GetDictionaryMap60690();
const DictionaryMap& GetDictionaryMap45829();
const DictionaryMap& GetDictionaryMap00719();
const DictionaryMap& GetDictionaryMap46743();
const DictionaryMap& GetDictionaryMap56076();
const DictionaryMap& GetDictionaryMap36361();
const DictionaryMap& GetDictionaryMap16090();

// The earlier version that a checksum labels: the same object as the
// version's own function returns. Any other value, the current checksum
// included, throws NotFoundException "Old Map not found". Only the selected
// version is built.
const DictionaryVector& GetDictionaryVector(int checksum);
const DictionaryMap& GetDictionaryMap(int checksum);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_ZARP_STRINGDICT_H_
