// The directory object model has exactly the interface that programs built
// against the library were compiled with: attributes, the serialised form
// and its dictionary view, objects, object lists, dumps and the assertion,
// the switch GOFAST1, and the message values that carry objects. Field lists
// are checked in their declared order and types (programs create these
// classes and read their fields), member functions by their exact types:
// const-ness, static or member, and every parameter. Checked when this file
// compiles.
#include <stdint.h>
#include <time.h>

#include <cstddef>
#include <iosfwd>
#include <list>
#include <map>
#include <string>
#include <type_traits>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "helper_process.h"
#include "interface_check.h"
#include "interface_ctor_check.h"
#include "zarp/adobject.h"
#include "zarp/ipcmessage.h"

// The offsets of classes with virtual operations, as the compiler lays them
// out for a program and for the library alike.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using vexa::ADAttribute;
using vexa::ADAttributeType;
using vexa::ADObject;
using vexa::ADObjectImpl;
using vexa::ADObjectList;
using vexa::ADSerializer;
using vexa::IPCMessage;
using vexa::StringArray;
// A type with a comma between its template arguments would be split into two macro arguments in
// the field lists, so the map needs a name without one.
typedef std::map<std::string, ADAttribute> AttributeMap;

// ---------------------------------------------------------------------------
// Field lists, in declared order: (class, type, name).

#define ZARP_ATTRIBUTE_TYPE_FIELDS(X)  \
  X(ADAttributeType, std::string, name) \
  X(ADAttributeType, std::string, lname)

// Row order is part of the check. Each list is expanded once to declare a stand-alone copy of the
// class and once to compare the library's class with that copy, so swapping two rows moves the
// expected offsets.
#define ZARP_ATTRIBUTE_FIELDS(X)                  \
  X(ADAttribute, std::list<std::string>, values)  \
  X(ADAttribute, bool, dirty)                     \
  X(ADAttribute, bool, serialized)                \
  X(ADAttribute, ADAttributeType, type)

// The one-byte owns at the end is followed by padding, and on a 64-bit platform so is the
// four-byte size at the front. The expected offsets come from the compiler, so neither gap is
// written down here.
#define ZARP_SERIALIZER_FIELDS(X)   \
  X(ADSerializer, unsigned, size)   \
  X(ADSerializer, char*, data)      \
  X(ADSerializer, char*, cursor)    \
  X(ADSerializer, bool, owns)

// The fields do not start at offset 0: the virtual destructor puts a hidden table pointer ahead of
// m_map, at 8 bytes on a 64-bit platform.
#define ZARP_STRING_ARRAY_FIELDS(X)                          \
  X(StringArray, const vexa::DictionaryMap*, m_map)          \
  X(StringArray, const vexa::DictionaryVector*, m_vector)    \
  X(StringArray, int, m_count)

// Mixes class types, flags and pointers, so a change in the size of guid or sid shifts the fields
// after it and shows up as failed offsets for those rows too.
#define ZARP_OBJECT_BODY_FIELDS(X)                  \
  X(ADObjectImpl, vexa::Guid, guid)                 \
  X(ADObjectImpl, vexa::SID, sid)                   \
  X(ADObjectImpl, AttributeMap, attributes)         \
  X(ADObjectImpl, Int64, usn)                       \
  X(ADObjectImpl, long, acquired)                   \
  X(ADObjectImpl, bool, deserialized)               \
  X(ADObjectImpl, ADSerializer*, serializer)        \
  X(ADObjectImpl, vexa::VexaCache*, cache)          \
  X(ADObjectImpl, bool, isIndexed)

// The classes as a program declares them from those lists. StringArray's
// only virtual operation is its destructor.
namespace declared {
// Drops the class name and leaves a plain member declaration: the row (ADAttribute, bool, dirty)
// becomes "bool dirty;".
#define ZARP_FIELD(cls, type, name) type name;
// Structs here hide the library's classes of the same name, so later structs in this namespace
// pick up these copies.
struct ADAttributeType {
  ZARP_ATTRIBUTE_TYPE_FIELDS(ZARP_FIELD)
};
// Its type field is therefore the ADAttributeType declared just above. It must come after that
// struct, because a member held by value needs a complete type.
struct ADAttribute {
  ZARP_ATTRIBUTE_FIELDS(ZARP_FIELD)
};
struct ADSerializer {
  ZARP_SERIALIZER_FIELDS(ZARP_FIELD)
};
struct StringArray {
  // Declared without a body, which is enough because no object of this struct is created; it is
  // used for sizeof and offsetof alone. Leaving out the virtual destructor would remove the table
  // pointer and make each expected offset too small.
  virtual ~StringArray();
  ZARP_STRING_ARRAY_FIELDS(ZARP_FIELD)
};
// The serializer field points to the copy above, which does not affect the layout since it is a
// pointer. AttributeMap was named outside this namespace and still holds the library's
// ADAttribute.
struct ADObjectImpl {
  ZARP_OBJECT_BODY_FIELDS(ZARP_FIELD)
};
#undef ZARP_FIELD
}  // namespace declared

// Makes two checks per row. The pointer-to-member comparison fixes the exact type, so int in place
// of unsigned fails even where the offset is the same. The offset comparison fixes the position.
// For dirty it compares its offset in vexa::ADAttribute with that in declared::ADAttribute. Type
// names in a row mean the library's classes here, because this expansion stands outside the
// namespace declared.
#define ZARP_CHECK_FIELD(cls, type, name)             \
  ZARP_DECLARED(&vexa::cls::name, type vexa::cls::*); \
  ZARP_OFFSET(vexa::cls, name, offsetof(declared::cls, name));
// A field missing from a list makes no row fail by itself; it shows when it shifts a listed field
// or changes the total size checked below.
ZARP_ATTRIBUTE_TYPE_FIELDS(ZARP_CHECK_FIELD)
ZARP_ATTRIBUTE_FIELDS(ZARP_CHECK_FIELD)
ZARP_SERIALIZER_FIELDS(ZARP_CHECK_FIELD)
ZARP_STRING_ARRAY_FIELDS(ZARP_CHECK_FIELD)
ZARP_OBJECT_BODY_FIELDS(ZARP_CHECK_FIELD)
#undef ZARP_CHECK_FIELD

ZARP_LAYOUT(ADAttributeType, sizeof(declared::ADAttributeType));
// The size complements the offsets: a field added after the last listed one moves nothing but
// normally makes the class larger.
ZARP_LAYOUT(ADAttribute, sizeof(declared::ADAttribute));
// On a 64-bit platform owns sits at offset 24 and the size is 32, so the comparison includes seven
// bytes of padding at the end.
ZARP_LAYOUT(ADSerializer, sizeof(declared::ADSerializer));
// The expected size includes the table pointer, because the declared copy has a virtual destructor
// as well.
ZARP_LAYOUT(StringArray, sizeof(declared::StringArray));
ZARP_LAYOUT(ADObjectImpl, sizeof(declared::ADObjectImpl));
// States the reason for that pointer directly, so losing the virtual destructor gives a clear
// failure beside the shifted offsets.
static_assert(std::has_virtual_destructor_v<StringArray>);
// One virtual function in either class would add a hidden pointer at the front and move the fields
// that programs read directly.
static_assert(!std::is_polymorphic_v<ADSerializer> && !std::is_polymorphic_v<ADAttribute>);

// The 36-byte header, unpadded, at the offsets of the block layout.
ZARP_LAYOUT(vexa::ADOHeader, 36);
// Four bytes here, whereas the object body keeps the time as a long, so the header has its own
// narrower type on 64-bit systems.
ZARP_DECLARED(&vexa::ADOHeader::m_acquired, int32_t vexa::ADOHeader::*);
// Sixteen raw bytes and not a Guid object, so the header's size does not depend on how that class
// is laid out.
ZARP_DECLARED(&vexa::ADOHeader::m_guid, unsigned char (vexa::ADOHeader::*)[16]);
ZARP_DECLARED(&vexa::ADOHeader::m_usn, int64_t vexa::ADOHeader::*);
ZARP_DECLARED(&vexa::ADOHeader::m_flags, uint32_t vexa::ADOHeader::*);
ZARP_DECLARED(&vexa::ADOHeader::m_count, uint32_t vexa::ADOHeader::*);
// Header offsets are written as numbers and not taken from a declared copy, because these are
// positions in the serialized bytes. Hand-built test data writes to the same positions.
ZARP_OFFSET(vexa::ADOHeader, m_acquired, 0);
ZARP_OFFSET(vexa::ADOHeader, m_guid, 4);
// 4 + 16 = 20, which is not a multiple of 8. With ordinary alignment an int64_t would move to 24,
// so this row fails if the packing is lost.
ZARP_OFFSET(vexa::ADOHeader, m_usn, 20);
ZARP_OFFSET(vexa::ADOHeader, m_flags, 28);
// The last field ends at 32 + 4 = 36, the full header size, so the first entry follows with no
// gap.
ZARP_OFFSET(vexa::ADOHeader, m_count, 32);

// Handles: one shared pointer to the body, no virtual operations.
ZARP_LAYOUT(ADObject, sizeof(boost::shared_ptr<ADObjectImpl>));
// The list is a handle like the object: copying it shares one body, and its size stays that of the
// shared pointer whatever the body holds.
ZARP_LAYOUT(ADObjectList, sizeof(boost::shared_ptr<vexa::ADObjectListImpl>));
// A virtual function would add a table pointer beside the shared pointer and change the size of
// the handles that programs hold by value.
static_assert(!std::is_polymorphic_v<ADObject>);
// The list body has to derive from std::list and not merely contain one, so that list operations
// apply to the body itself.
static_assert(std::is_base_of_v<std::list<ADObject>, vexa::ADObjectListImpl>);

// ---------------------------------------------------------------------------
// Objects exported by the library.

ZARP_DECLARED(GOFAST1, int);
// A static data member, written without & so that the type compared is the object's own and not a
// pointer to it.
ZARP_DECLARED(ADSerializer::m_dictionary, StringArray);

// ---------------------------------------------------------------------------
// Member functions: (the function, its exact type). One row per declared
// overload.

using A = ADAttribute;
using S = ADSerializer;
using O = ADObject;
using Values = std::list<std::string>;

#define ZARP_MEMBER_FUNCTIONS(X)                                                        \
  /* Attributes. */                                                                     \
  X(&A::operator=, A& (A::*)(bool))                                                     \
  X(&A::operator=, A& (A::*)(const std::string&))                                       \
  X(&A::operator=, A& (A::*)(const char*))                                              \
  X(&A::operator=, A& (A::*)(int))                                                      \
  X(&A::operator=, A& (A::*)(unsigned int))                                             \
  X(&A::operator=, A& (A::*)(long))                                                     \
  X(&A::operator=, A& (A::*)(Int64))                                                    \
  X(&A::operator=, A& (A::*)(const Values&))                                            \
  X(&A::operator+=, A& (A::*)(const std::string&))                                      \
  X(&A::operator+=, A& (A::*)(const Values&))                                           \
  X(&A::addVal, void (A::*)(bool, bool, bool))                                          \
  X(&A::addVal, void (A::*)(const std::string&, bool, bool))                            \
  X(&A::addVal, void (A::*)(int, bool, bool))                                           \
  X(&A::addCList, void (A::*)(const std::string&, bool, bool))                          \
  X(&A::operator std::string, std::string (A::*)() const)                               \
  X(&A::toInt, int (A::*)() const)                                                      \
  X(&A::toUInt, unsigned int (A::*)() const)                                            \
  X(&A::toInt64, Int64 (A::*)() const)                                                  \
  X(&A::toUnixTime, time_t (A::*)() const)                                              \
  X(&A::toBool, bool (A::*)() const)                                                    \
  X(&A::toTime, time_t (A::*)() const)                                                  \
  X(&A::operator==, bool (A::*)(const A&) const)                                        \
  X(&A::dump, void (A::*)(std::ostream&) const)                                         \
  X(&A::dump, void (A::*)() const)                                                      \
  /* The dictionary view. */                                                            \
  X(&StringArray::operator[], const std::string& (StringArray::*)(int) const)           \
  X(&StringArray::operator[], int (StringArray::*)(const std::string&) const)           \
  /* The serialised form: writing (class-level), reading, look-ups, dumps. */           \
  X(&S::sizeAttribute, unsigned (*)(A&))                                                \
  X(&S::calcSize, unsigned (*)(O&))                                                     \
  X(&S::serialize, S* (*)(O&))                                                          \
  X(&S::goTo, void (S::*)(unsigned))                                                    \
  X(&S::putBlob, char* (S::*)(unsigned))                                                \
  X(&S::getInt, int (S::*)())                                                           \
  X(&S::getString, std::string (S::*)(const StringArray&))                              \
  X(&S::getAcquired, long (S::*)() const)                                               \
  X(&S::guid, vexa::Guid (S::*)() const)                                                \
  X(&S::getUsn, Int64 (S::*)() const)                                                   \
  X(&S::getIndexed, bool (S::*)() const)                                                \
  X(&S::setAcquired, void (S::*)(long))                                                 \
  X(&S::setIndexed, void (S::*)(bool))                                                  \
  X(&S::getName, const char* (S::*)(unsigned, unsigned&) const)                         \
  X(&S::findAttribute, char* (S::*)(const std::string&) const)                          \
  X(&S::findAttributeKey, char* (S::*)(const std::string&) const)                       \
  X(&S::findAttributeData, char* (S::*)(char*) const)                                   \
  X(&S::findAttributeData, char* (S::*)(const std::string&) const)                      \
  X(&S::attributeValueIterator,                                                         \
    void (S::*)(char*&, A*, void (A::*)(const std::string&, bool, bool)) const)         \
  X(&S::find, A (S::*)(const std::string&) const)                                       \
  X(&S::erase, bool (S::*)(const std::string&))                                         \
  X(&S::dump, void (S::*)(std::ostream&) const)                                         \
  X(&S::dump, void (S::*)() const)                                                      \
  /* Objects. */                                                                        \
  X(&O::isValid, void (O::*)() const)                                                   \
  X(&O::clone, O (O::*)() const)                                                        \
  X(&O::setIndexed, void (O::*)(bool))                                                  \
  X(&O::setAcquired, void (O::*)(long))                                                 \
  X(&O::operator[], vexa::ADAttribute& (O::*)(const std::string&))                      \
  X(&O::operator[], vexa::ADAttribute& (O::*)(const char*))                             \
  X(&O::attributeExists, bool (O::*)(const std::string&, bool))                         \
  X(&O::getString, std::string (O::*)(std::string, std::string))                        \
  X(&O::getTime, long (O::*)(std::string, long))                                        \
  X(&O::getUnixTime, long (O::*)(std::string, long))                                    \
  X(&O::erase, int (O::*)(const std::string&))                                          \
  X(&O::setSID, void (O::*)(const std::string&))                                        \
  X(&O::sid, vexa::SID& (O::*)())                                                       \
  X(&O::toString, std::string (O::*)())                                                 \
  X(&O::merge, void (O::*)(O&))                                                         \
  X(&O::copyAttribute, bool (O::*)(O&, const char*))                                    \
  X(&O::compareAttribute, bool (O::*)(O&, const std::string&, bool))                    \
  X(&O::copy, O (O::*)(const char* const*))                                             \
  X(&O::usnChanged, bool (*)(const std::string&, const std::string&))                   \
  X(&O::adUsnChanged, bool (O::*)(O&))                                                  \
  X(&O::extUsnChanged, bool (O::*)(O&, bool))                                           \
  X(&O::serializedClean, bool (O::*)())                                                 \
  X(&O::getSerialized, S* (O::*)())                                                     \
  X(&O::deSerialize, void (O::*)(unsigned, const StringArray&, bool))                   \
  X(&O::deSerialize, void (O::*)(bool))                                                 \
  X(&O::category, std::string (O::*)())                                                 \
  X(&O::dump, void (O::*)(std::ostream&))                                               \
  X(&O::dump, void (O::*)())                                                            \
  X(&O::sdump, void (O::*)(std::ostream&))                                              \
  X(&O::sdump, void (O::*)())                                                           \
  X(&ADObjectList::dump, void (ADObjectList::*)(std::ostream&) const)                   \
  X(&ADObjectList::dump, void (ADObjectList::*)() const)                                \
  /* The assertion. */                                                                  \
  X(&vexa::ADObjAssert, void (*)(O&, bool, const char*, const char*, int))              \
  /* Objects in messages. */                                                            \
  X(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(S*))                           \
  X(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const O&))                     \
  X(&IPCMessage::operator+=, IPCMessage& (IPCMessage::*)(const ADObjectList&))          \
  X(&IPCMessage::getADObject, O (IPCMessage::*)() const)                                \
  X(&IPCMessage::getADObjectList, ADObjectList (IPCMessage::*)() const)

// The type is passed on as __VA_ARGS__, so a row could also hold a type with a comma outside
// parentheses, which would otherwise count as an extra argument.
#define ZARP_CHECK_MEMBER(entity, ...) ZARP_OVERLOAD(entity, __VA_ARGS__);
// One expansion turns the list into a separate check per row, so a new overload needs just a new
// row.
ZARP_MEMBER_FUNCTIONS(ZARP_CHECK_MEMBER)
#undef ZARP_CHECK_MEMBER

// Constructors.
ZARP_CONSTRUCTS(ADAttributeType);
// The class comes first and the argument types after it; the row above, with no argument types,
// stands for the default constructor.
ZARP_CONSTRUCTS(ADAttributeType, std::string);
// std::map's operator[] default-constructs a value for an absent key, so a map of attributes needs
// this constructor for that use.
ZARP_CONSTRUCTS(ADAttribute);
ZARP_CONSTRUCTS(ADAttribute, std::string);
// The arguments are a size, a buffer and the owns flag. With false the serializer borrows the
// buffer, which the caller must keep alive.
ZARP_CONSTRUCTS(ADSerializer, unsigned, char*, bool);
// Takes the same three types as the fields listed earlier, in the same order.
ZARP_CONSTRUCTS(StringArray, const vexa::DictionaryMap*, const vexa::DictionaryVector*, int);
ZARP_CONSTRUCTS(ADObject, std::string);
// Builds an object over serialized bytes. The bool hands over the buffer, and the cache pointer
// may be null for an object that belongs to no cache.
ZARP_CONSTRUCTS(ADObject, unsigned, char*, bool, vexa::VexaCache*);

// A program built from the declarations alone, without the project's
// headers, links against the library and finds what it declares.
TEST(ObjectModelInterface, DeclarationsAloneLinkAndWork) {
  // The checks above are settled by the compiler and cannot show that the library exports the
  // symbols. This one runs with the tests, and a result of zero means the helper succeeded.
  EXPECT_EQ(0, zarptest::RunTestHelper("object_model_consumer"));
}

}  // namespace
