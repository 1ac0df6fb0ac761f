// Compile-time checks: vexa::Path and vexa::directory_iterator have the
// members, types and layouts that programs built against the library
// expect. Programs create both, so their sizes follow the declared fields.
#include <dirent.h>

#include <list>
#include <ostream>
#include <string>
#include <type_traits>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "path.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsetof in a class with strings

using vexa::Path;
using vexa::directory_iterator;

ZARP_CONSTRUCTS(Path, const char*);
ZARP_CONSTRUCTS(Path, std::string);
static_assert(std::is_copy_constructible_v<Path> && std::is_copy_assignable_v<Path>);

#define ZARP_PATH_MEMBERS(X)                                                 \
  X(&Path::parsePath, void (Path::*)(std::string))                           \
  X(&Path::string, std::string (Path::*)(char, bool) const)                  \
  X(&Path::winString, std::string (Path::*)() const)                         \
  X(&Path::operator/=, Path& (Path::*)(const Path&))                         \
  X(&Path::operator/, Path (Path::*)(const Path&) const)                     \
  X(&Path::operator<, bool (Path::*)(const Path&) const)                     \
  X(&Path::exists, bool (*)(const Path&))                                    \
  X(&Path::is_directory, bool (*)(const Path&))                              \
  X(&Path::chdir, void (Path::*)() const)                                    \
  X(&Path::chmod, void (Path::*)(unsigned) const)                            \
  X(&Path::chown, void (Path::*)(unsigned, unsigned) const)                  \
  X(&Path::rename, int (*)(const Path&, const Path&))                        \
  X(&Path::createDirectories, void (*)(const Path&, unsigned))               \
  X(&Path::createDirectories, void (*)(const Path&, unsigned, unsigned, unsigned)) \
  X(&Path::remove, void (*)(const Path&, bool))                              \
  X(&vexa::operator<<, std::ostream& (*)(std::ostream&, Path&))

#define ZARP_ROW(...) ZARP_OVERLOAD(__VA_ARGS__);
ZARP_PATH_MEMBERS(ZARP_ROW)
#undef ZARP_ROW
#undef ZARP_PATH_MEMBERS

// Fields in the declared order: components, leaf, absolute.
ZARP_MEMBER_TYPE(Path::components, std::list<std::string>);
ZARP_MEMBER_TYPE(Path::leaf, std::string);
ZARP_MEMBER_TYPE(Path::absolute, bool);
ZARP_OFFSET(Path, components, 0);
ZARP_OFFSET(Path, leaf, sizeof(std::list<std::string>));
ZARP_OFFSET(Path, absolute, sizeof(std::list<std::string>) + sizeof(std::string));
ZARP_LAYOUT(Path, 64);

// File-static constants of the header.
ZARP_DECLARED(vexa::ROOT, const std::string);
ZARP_DECLARED(vexa::SPACE_REPLACEMENT, const std::string);

// The directory's path, the entry's path, the stream and the entry.
ZARP_CONSTRUCTS(directory_iterator, Path);
ZARP_LAYOUT(directory_iterator, 2 * sizeof(Path) + sizeof(DIR*) + sizeof(dirent*));
static_assert(!std::is_copy_constructible_v<directory_iterator>);
