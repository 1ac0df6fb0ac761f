// Compile-time checks: the log file destination and its write-behind cache
// have the operations, types and layouts that programs built against the
// library expect. Both have public constructors and virtual destructors:
// programs may create them or derive from them, so their sizes and field
// offsets follow the declared field lists.
#include <stddef.h>
#include <stdio.h>

#include <string>
#include <type_traits>

#include "interface_check.h"
#include "interface_ctor_check.h"
#include "log_file.h"
#include "mutex.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsetof of a polymorphic class

using vexa::FileLogging;
using vexa::LogCache;

// ---- The cache

#define CACHE_DECLARATIONS(X)                                              \
  X(&LogCache::initBuf, int (LogCache::*)(unsigned))                       \
  X(&LogCache::destroyBuf, void (LogCache::*)())                           \
  X(&LogCache::reconfigure, void (LogCache::*)(unsigned, FILE*))           \
  X(&LogCache::setFileFP, void (LogCache::*)(FILE*))                       \
  X(&LogCache::isActive, bool (LogCache::*)() const)                       \
  X(&LogCache::snappend, void (LogCache::*)(const char*))                  \
  X(&LogCache::flush, void (LogCache::*)())

// The semicolon is part of the macro because the entries of the lists have nothing between them.
// It stays defined for the lists of the file destination further down.
#define CHECK_DECLARED(entity, ...) ZARP_DECLARED(entity, __VA_ARGS__);
CACHE_DECLARATIONS(CHECK_DECLARED)
ZARP_OVERLOAD(&LogCache::append, void (LogCache::*)(char*));
// append is overloaded, so &LogCache::append has no single type until a target type selects one.
// That keeps it out of the list above; each signature is checked separately.
ZARP_OVERLOAD(&LogCache::append, void (LogCache::*)(char));
ZARP_CONSTRUCTS(LogCache, unsigned);
ZARP_CONSTRUCTS(LogCache, unsigned, FILE*);
// A program may delete its derived cache through a LogCache pointer, which needs a virtual
// destructor.
static_assert(std::has_virtual_destructor_v<LogCache>);

// A model of the expected layout. The virtual destructor brings in the table pointer that comes
// before the fields; it needs no body as no object is ever made. With 8-byte pointers file is at
// 8, end at 32 and size at 40, 48 bytes in all.
struct CacheFields {
  virtual ~CacheFields();
  FILE* file;
  char* buffer;
  char* current;
  char* end;
  unsigned size;
};

// Each entry ties a member to its field in the model and to its exact type.
#define CACHE_FIELDS(X)              \
  X(m_file, file, FILE*)             \
  X(m_buffer, buffer, char*)         \
  X(m_current, current, char*)       \
  X(m_end, end, char*)               \
  X(m_size, size, unsigned)

// Access to names such as LogCache::m_file is judged as for this specialisation, so the checks
// cannot move to namespace scope unless the members are public.
template <>
struct ZarpLayoutProbe<LogCache> {
// The type is compared as well as the offset, since a change from unsigned to int would move
// nothing.
#define CHECK_FIELD(member, field, ...)                                \
  ZARP_OFFSET(LogCache, member, offsetof(CacheFields, field));         \
  static_assert(std::is_same_v<decltype(LogCache::member), __VA_ARGS__>, #member);
  CACHE_FIELDS(CHECK_FIELD)
#undef CHECK_FIELD
};
// A pointer added after the last field shifts no offset and shows only in the size, 56 in place of
// 48.
ZARP_LAYOUT(LogCache, sizeof(CacheFields));

// ---- The file destination

#define FILE_DECLARATIONS(X)                                    \
  X(&FileLogging::close, void (FileLogging::*)())               \
  X(&FileLogging::destroy, void (FileLogging::*)())             \
  X(&FileLogging::log, void (FileLogging::*)(const char*))      \
  X(&FileLogging::isOpened, bool (FileLogging::*)() const)      \
  X(&vexa::BuildMessagePrefix, int (*)(char*, int, const char*))

FILE_DECLARATIONS(CHECK_DECLARED)
ZARP_OVERLOAD(&FileLogging::init, int (FileLogging::*)(const char*));
// Checks by signature, one at a time, as for append; the next one is a free function of the
// namespace, not the member openLog checked below.
ZARP_OVERLOAD(&FileLogging::open, int (FileLogging::*)(bool));
ZARP_OVERLOAD(&vexa::openLog, void (*)(bool));
ZARP_CONSTRUCTS(FileLogging, const char*);
static_assert(std::has_virtual_destructor_v<FileLogging>);

// Order matters here. The mutex and the string use their real types so that their size and
// alignment count. With 4-byte int and 8-byte pointers, counted from the end of path, zip is at 8,
// flushFrequency at 12 after three bytes of padding, and cache at 24.
struct FileFields {
  virtual ~FileFields();
  vexa::Mutex mutex;
  FILE* file;
  std::string path;
  int maxSize;
  int maxCount;
  bool zip;
  int flushFrequency;
  int writeCount;
  LogCache* cache;
};

#define FILE_FIELDS(X)                             \
  X(m_mutex, mutex, vexa::Mutex)                   \
  X(m_file, file, FILE*)                           \
  X(m_path, path, std::string)                     \
  X(m_maxSize, maxSize, int)                       \
  X(m_maxCount, maxCount, int)                     \
  X(m_zip, zip, bool)                              \
  X(m_flushFrequency, flushFrequency, int)         \
  X(m_writeCount, writeCount, int)                 \
  X(m_cache, cache, LogCache*)

// The steps that run with the mutex held are declared members too.
#define FILE_STEPS(X)                                        \
  X(&FileLogging::fileRotate, int (FileLogging::*)())        \
  X(&FileLogging::checkFileSizeByFP, bool (FileLogging::*)()) \
  X(&FileLogging::checkFileSizeByPath, bool (FileLogging::*)()) \
  X(&FileLogging::closeLog, void (FileLogging::*)())

// Holds the checks of the locked steps too, so they are made with the same access as the fields.
template <>
struct ZarpLayoutProbe<FileLogging> {
// Defined anew because its body names the class and the model; the earlier one had to be undefined
// first.
#define CHECK_FIELD(member, field, ...)                                \
  ZARP_OFFSET(FileLogging, member, offsetof(FileFields, field));       \
  static_assert(std::is_same_v<decltype(FileLogging::member), __VA_ARGS__>, #member);
  FILE_FIELDS(CHECK_FIELD)
#undef CHECK_FIELD
  FILE_STEPS(CHECK_DECLARED)
  ZARP_OVERLOAD(&FileLogging::openLog, int (FileLogging::*)(bool));
};
ZARP_LAYOUT(FileLogging, sizeof(FileFields));
