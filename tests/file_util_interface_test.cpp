// Compile-time checks: the file utilities, the hexadecimal and
// hardware-address text functions and the file-security checks have the
// types that programs built against the library expect, and the two scope
// types the declared members and sizes.
#include <dirent.h>
#include <stdint.h>

#include <fstream>
#include <string>
#include <type_traits>

#include "file_util.h"
#include "interface_check.h"
#include "interface_ctor_check.h"

// One row per declared function: (name, exact type).
#define ZARP_FILE_UTIL_FUNCTIONS(X)                                                 \
  X(&isSystemAccount, bool (*)(unsigned))                                           \
  X(&GetFileSize, int (*)(const char*))                                             \
  X(&GetFileSize, int (*)(const std::string&))                                      \
  X(&GetPerms, int (*)(const char*))                                                \
  X(&GetPerms, int (*)(const std::string&))                                         \
  X(&MoveFile, int (*)(const std::string&, const std::string&))                     \
  X(&renameFile, int (*)(std::string, std::string))                                 \
  X(&GetFreeSpaceSize, int (*)(const char*, unsigned long long&))                   \
  X(&GetFreeSpaceSize, int (*)(const std::string&, unsigned long long&))            \
  X(&GetBaseName, std::string (*)(const std::string&))                              \
  X(&vexa::ulimitSetCore, int (*)(bool))                                            \
  X(&vexa::ulimitSetData, void (*)())                                               \
  X(&GetSymLinkPath, bool (*)(const char*, std::string&, int))                      \
  X(&mkstemp, int (*)(std::string&))                                                \
  X(&mkstemp, int (*)(std::string&, unsigned, unsigned, unsigned))                  \
  X(&OpenTempFile, void (*)(char*, int, unsigned, unsigned, std::ofstream&))        \
  X(&OpenTempFile, void (*)(char*, int, std::ofstream&))                            \
  X(&WriteFile, void (*)(const std::string&, const std::string&, int*))             \
  X(&ReadFile, std::string (*)(const std::string&, int*))                           \
  X(&CopyFile, void (*)(const std::string&, const std::string&))                    \
  X(&CopyFiles, void (*)(const std::string&, const std::string&, const std::string&)) \
  X(&vexa::gzip, void (*)(const char*, const char*))                                \
  X(&vexa::gunzip, void (*)(const char*, const char*))                              \
  /* Hexadecimal and hardware-address text. */                                     \
  X(&HexToUint8, uint8_t (*)(char))                                                 \
  X(&HexToUint8Array, void (*)(const std::string&, unsigned char*, unsigned, bool)) \
  X(&HexToUint8Array, void (*)(const std::string&, unsigned char*, unsigned))       \
  X(&Uint8ArrayToUint64, uint64_t (*)(unsigned char*, int))                         \
  X(&Uint8ArrayToHex, std::string (*)(unsigned char*, int, bool))                   \
  X(&Uint8ArrayToHex, std::string (*)(unsigned char*, int))                         \
  X(&HexToHexEscaped, std::string (*)(const std::string&))                          \
  X(&isValidEthersAddr, bool (*)(std::string))                                      \
  /* File-security checks. */                                                       \
  X(&DoWorldWritableCheck, int (*)(const std::string&))                             \
  X(&DoFileSecChk, std::string (*)(const std::string&, bool, bool, bool))

// Turns one row of the list into one check, passing the name and type on together. The type has to
// stand beside the name because &GetFileSize alone is ambiguous: the exact pointer type picks the
// overload. Default arguments are not part of a function's type, so the three-parameter and
// four-parameter rows of HexToUint8Array need two real overloads; one function with a default
// would not match both.
#define ZARP_ROW(...) ZARP_OVERLOAD(__VA_ARGS__);
// Expands the whole list at namespace scope, so a changed parameter, return type or missing
// overload stops the build rather than failing at run time. A new public function needs only a new
// row above.
ZARP_FILE_UTIL_FUNCTIONS(ZARP_ROW)
#undef ZARP_ROW
#undef ZARP_FILE_UTIL_FUNCTIONS

// The guard holds one public path; its constructor is out of line.
ZARP_CONSTRUCTS(AutoFileDelete, std::string);
// Callers reach into this member directly: clearing path before the guard goes out of scope keeps
// the file, as the GuardsAndDirectories test does.
ZARP_MEMBER_TYPE(AutoFileDelete::path, std::string);
// The object has to stay exactly as large as its string. A second data member or a virtual
// function would change the size that already built programs have compiled in.
ZARP_LAYOUT(AutoFileDelete, sizeof(std::string));
// Two copies would hold the same path, and the first one destroyed would delete the file while the
// other still guards it.
static_assert(!std::is_copy_constructible_v<AutoFileDelete>);

// The directory holds one public stream pointer.
ZARP_CONSTRUCTS(Directory, const char*);
// Callers use the raw stream directly, for example passing it to closedir, so its exact type is
// part of the interface.
ZARP_MEMBER_TYPE(Directory::dir, DIR*);
// One pointer and nothing else: 8 bytes on a 64-bit platform, where a virtual function would make
// it 16.
ZARP_LAYOUT(Directory, sizeof(DIR*));
