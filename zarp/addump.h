// Where ADObjAssert (zarp/adobject.h) captures an object's dump: the scratch
// file "/var/tarvolinag/adobject.txt". The file is used only when it already
// exists as a regular file; the library never creates it.
//
// SetADObjAssertFile moves it elsewhere (tests, or a program with its own
// data directory). Call it before the first ADObjAssert; it is not
// synchronised with assertions running at the same time.
#ifndef ZARP_ZARP_ADDUMP_H_
#define ZARP_ZARP_ADDUMP_H_

#include <string>

#pragma GCC visibility push(default)

namespace vexa {

extern const char ADOBJ_ASSERT_FILE[];  // "/var/tarvolinag/adobject.txt"

// ---- For tests and embedding programs ----------------------------------
void SetADObjAssertFile(const std::string& path);
std::string ADObjAssertFile();

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_ZARP_ADDUMP_H_
