// Compile-time checks: the configuration file and object, value lists and
// the rewrite have exactly the types that programs built against the
// library were compiled with (a mismatch fails the build of the tests).
#include <fstream>
#include <istream>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <type_traits>

#include <boost/shared_ptr.hpp>

#include "error_util.h"
#include "interface_check.h"
#include "interface_ctor_check.h"
#include "mutex.h"
#include "properties.h"
#include "secure_fstream.h"

namespace {

using vexa::Properties;
using Map = Properties::PropertyMap;
using Text = const std::string&;
using Items = const std::list<std::string>&;

// The process-wide object and the class-level objects.
ZARP_DECLARED(vexa::Props, Properties&(bool, bool));
ZARP_DECLARED(Properties::gPropMtx, vexa::Mutex);
ZARP_DECLARED(Properties::gVexaProperties, Properties*);
// The comparator is part of the map's type and so of the iterator types below. It ignores case, so
// foo and Foo share one entry, under the spelling inserted first.
static_assert(std::is_same_v<Map, std::map<std::string, std::string, vexa::StringCaseLessThan>>);
// The list is const because the cache and its callers share it; a holder keeps its items after the
// key is changed.
static_assert(std::is_same_v<Properties::ValueList, boost::shared_ptr<const std::list<std::string>>>);
ZARP_DECLARED(&vexa::StringCaseLessThan::operator(),
              bool (vexa::StringCaseLessThan::*)(Text, Text) const);
static_assert(!std::is_copy_constructible_v<Properties> && !std::is_polymorphic_v<Properties>);

// Loading and the getters.
ZARP_DECLARED(&Properties::reload, bool (Properties::*)());
// An overloaded name has no single type, so the overload has to be picked by the signature given.
ZARP_OVERLOAD(&Properties::load, void (Properties::*)(std::ifstream&, bool));
ZARP_OVERLOAD(&Properties::load, void (Properties::*)(const char*, bool));
// The result is a reference. Under the Itanium C++ ABI a plain function's symbol omits its return
// type, so a changed one would still link and only a check like this notices.
ZARP_OVERLOAD(&Properties::getProperty, Text (Properties::*)(Text));
// For a missing key the caller's default itself is returned, so it must outlive the use of the
// reference.
ZARP_OVERLOAD(&Properties::getProperty, Text (Properties::*)(Text, Text));
ZARP_DECLARED(&Properties::getInt, int (Properties::*)(Text, int));
ZARP_DECLARED(&Properties::getBool, bool (Properties::*)(Text, bool));
// The default is unsigned but the result is an int: 0xFFFFFFFF with unit s comes back as -1. The
// unit also applies to a value without one, so 10 with unit m gives 600.
ZARP_DECLARED(&Properties::getTime, int (Properties::*)(Text, char, unsigned int));
ZARP_DECLARED(&Properties::timeFactor, int (Properties::*)(char));
ZARP_DECLARED(&Properties::getPropertyInterValue, Text (Properties::*)(Text));
ZARP_DECLARED(&Properties::keyExists, bool (Properties::*)(Text));
ZARP_DECLARED(&Properties::findPrefix, Map::const_iterator (Properties::*)(Text));
ZARP_DECLARED(&Properties::filter,
              bool (Properties::*)(Text, Map::const_iterator&, Map::const_iterator&));
// The caller owns the returned map and deletes it; null means that no key has the prefix.
ZARP_DECLARED(&Properties::getMap, Map* (Properties::*)(Text));
// An empty program name is replaced by dirgent, so the name x alone gives dirgent.x.
ZARP_DECLARED(&Properties::makeKey, std::string (*)(Text, Text, Text));
ZARP_OVERLOAD(&Properties::store, void (Properties::*)(std::ofstream&, Text));
ZARP_DECLARED(&Properties::dump, void (Properties::*)());
ZARP_DECLARED(&Properties::setProperty, void (Properties::*)(Text, Text));

// The file syntax: class-level operations, then those that use the
// object's mode and variables.
ZARP_DECLARED(&Properties::isEscaped, bool (*)(Text));
// True while a quotation is still open at the end of the text: for a "b but not for a "b".
ZARP_DECLARED(&Properties::isQuoted, bool (*)(Text));
ZARP_OVERLOAD(&Properties::getLine,
              std::ifstream& (*)(std::ifstream&, std::string&, std::string&, bool));
ZARP_OVERLOAD(&Properties::getLine, std::ifstream& (*)(std::ifstream&, std::string&));
ZARP_DECLARED(&Properties::getPropertyFromLine, bool (*)(Text, std::string&, std::string&));
ZARP_DECLARED(&Properties::removeWhitespaces, void (*)(std::string&));
ZARP_DECLARED(&Properties::replaceSpecials, void (*)(std::string&));
ZARP_DECLARED(&Properties::removeEscapes, void (*)(std::string&));
ZARP_DECLARED(&Properties::unescapeValue, void (*)(std::string&, bool));
ZARP_DECLARED(&Properties::removeQuotes, void (*)(std::string&, bool));
// Two adjacent bools are easy to swap: the first escapes dollars ($PATH becomes \$PATH), the
// second keeps marked references such as $A$ as they are.
ZARP_DECLARED(&Properties::escapeValue, void (*)(std::string&, bool, bool));
ZARP_OVERLOAD(&Properties::putPropertyToLine, bool (*)(std::string&, Text, Text, bool));
ZARP_OVERLOAD(&Properties::putPropertyToLine, bool (*)(std::string&, Text, Items, bool));
ZARP_DECLARED(&Properties::isFileReference, bool (*)(Text));
ZARP_DECLARED(&Properties::getFileNameFromFileReference, std::string (*)(Text));
ZARP_DECLARED(&Properties::expandEnvVariables, void (Properties::*)(std::string&));
// Undoes the marks of keep mode, $HOME$/bin back to $HOME/bin; an object in expand mode leaves the
// text alone.
ZARP_DECLARED(&Properties::unexpandEnvVariables, void (Properties::*)(std::string&));
ZARP_DECLARED(&Properties::valueListToString,
              std::string (Properties::*)(Items, bool, bool, char));
ZARP_DECLARED(&Properties::loadVariable, void (Properties::*)(Text, Text));

// Value lists.
ZARP_OVERLOAD(&Properties::getValueList, Properties::ValueList (Properties::*)(Text, Text));
ZARP_OVERLOAD(&Properties::getValueList,
              boost::shared_ptr<std::list<std::string>> (*)(std::istream&));
ZARP_DECLARED(&Properties::setValueList, void (Properties::*)(Text, Items, bool));
ZARP_DECLARED(&Properties::addValueList, bool (Properties::*)(Text, Items, bool));
ZARP_DECLARED(&Properties::delValueList, bool (Properties::*)(Text, Items, bool));

// The rewrite.
ZARP_DECLARED(&Properties::saveProperty, int (Properties::*)(Text));
// Returns a descriptor, or -1 on failure; releaseLockFile takes that descriptor together with the
// same path.
ZARP_DECLARED(&Properties::createLockFile, int (Properties::*)(Text));
ZARP_DECLARED(&Properties::releaseLockFile, int (Properties::*)(Text, int));

// The walker of the values: its fields in order.
ZARP_DECLARED(&vexa::Print::stream, std::ostream* vexa::Print::*);
ZARP_DECLARED(&vexa::Print::toLog, bool vexa::Print::*);
ZARP_DECLARED(&vexa::Print::atDebug, bool vexa::Print::*);
ZARP_DECLARED(&vexa::Print::operator(), void (vexa::Print::*)(const Map::value_type&) const);
// With 8-byte pointers: stream at 0, toLog at 8, atDebug at 9, and padding up to a size of 16.
ZARP_OFFSET(vexa::Print, stream, 0);
ZARP_OFFSET(vexa::Print, toLog, sizeof(void*));
ZARP_OFFSET(vexa::Print, atDebug, sizeof(void*) + 1);
ZARP_LAYOUT(vexa::Print, 2 * sizeof(void*));

// The streams of referenced list files and their exception: bases, and
// fields after the base (a buffer and a FILE handle; a source text and a
// status), which programs that create them allocate.
static_assert(std::is_base_of_v<std::istream, vexa::base_ifstream>);
static_assert(std::is_base_of_v<vexa::base_ifstream, vexa::secure_ifstream>);
ZARP_CONSTRUCTS(vexa::secure_ifstream, std::string);
ZARP_LAYOUT(vexa::base_ifstream, sizeof(std::istream) + 2 * sizeof(void*));
// Equal sizes mean that the derived stream adds no fields of its own.
ZARP_LAYOUT(vexa::secure_ifstream, sizeof(vexa::base_ifstream));
static_assert(std::has_virtual_destructor_v<vexa::base_ifstream>);
static_assert(std::is_base_of_v<VEXAException, vexa::FileSecurityException>);
ZARP_EXPORTED_CLASS(vexa::FileSecurityException);
ZARP_LAYOUT(vexa::FileSecurityException,
            sizeof(VEXAException) + sizeof(std::string) + sizeof(void*));

}  // namespace
