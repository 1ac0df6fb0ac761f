// The constant tables behind the attribute-name dictionaries, private to the
// dictionary source (not exported from the library). The bounds below are the
// sizes of the versions: a generated table of another length does not compile.
//   kCurrentNames        the current dictionary, entry i at index i;
//   version, sum         the release table, ended by the release "0";
//   kVectorXXXXX         each earlier version's names in index order;
//   kOldNames, kAbsentXXXXX
//                        the names that the earlier versions draw on, and the
//                        ascending positions that each version lacks.
// All are constant-initialised, so they may be read from any static
// initialiser and from any thread.
#ifndef ZARP_ZARP_STRINGDICT_DATA_H_
#define ZARP_ZARP_STRINGDICT_DATA_H_

namespace vexa {
namespace dictdata {

#pragma GCC visibility push(hidden)

extern const char* const kCurrentNames[429];

constexpr int kReleaseRows = 40;
extern const char* const version[kReleaseRows];
extern const int sum[kReleaseRows];

extern const char* const kVector15487[377];
extern const char* const kVector15667[383];
extern const char* const kVector12258[386];
extern const char* const kVector27271[386];
extern const char* const kVector30618[395];
extern const char* const kVector60690[394];
extern const char* const kVector45829[396];
extern const char* const kVector00719[399];
extern const char* const kVector46743[400];
extern const char* const kVector56076[401];
extern const char* const kVector36361[397];
extern const char* const kVector16090[398];

constexpr int kOldNameCount = 402;
extern const char* const kOldNames[kOldNameCount];
extern const int kAbsent15487[25];
extern const int kAbsent15667[19];
extern const int kAbsent12258[16];
extern const int kAbsent27271[16];
extern const int kAbsent30618[7];
extern const int kAbsent60690[8];
extern const int kAbsent45829[6];
extern const int kAbsent00719[3];
extern const int kAbsent46743[2];
extern const int kAbsent56076[1];
extern const int kAbsent36361[5];
extern const int kAbsent16090[4];

#pragma GCC visibility pop

}  // namespace dictdata
}  // namespace vexa

#endif  // ZARP_ZARP_STRINGDICT_DATA_H_
