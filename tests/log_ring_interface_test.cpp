// Compile-time checks: the in-memory ring buffer has the operations, types
// and fields that programs built against the library expect. The library
// makes the one object; programs reach it through GetCircularBuffer.
#include <stddef.h>

#include <string>
#include <type_traits>

#include <boost/shared_ptr.hpp>

#include "interface_check.h"
#include "log.h"
#include "log_ring.h"

using vexa::CircularBuffer;
typedef boost::shared_ptr<vexa::Logger> Channel;

#define RING_DECLARATIONS(X)                                                         \
  X(&CircularBuffer::GetCircularBuffer, boost::shared_ptr<CircularBuffer> (*)())     \
  X(&CircularBuffer::reconfigure, void (CircularBuffer::*)(bool, std::string))       \
  X(&CircularBuffer::log, void (CircularBuffer::*)(const char*))

#define CHECK_DECLARED(entity, ...) ZARP_DECLARED(entity, __VA_ARGS__);
RING_DECLARATIONS(CHECK_DECLARED)
ZARP_OVERLOAD(&CircularBuffer::init, bool (CircularBuffer::*)(Channel));
static_assert(!std::is_polymorphic_v<CircularBuffer>);

// The declared fields, in order.
struct RingFields {
  char* storage;
  char* current;
  unsigned size;
  char* scratch;
  bool enabled;
  bool activated;
};

#define RING_FIELDS(X)                 \
  X(m_storage, storage, char*)         \
  X(m_current, current, char*)         \
  X(m_size, size, unsigned)            \
  X(m_scratch, scratch, char*)         \
  X(m_enabled, enabled, bool)          \
  X(m_activated, activated, bool)

template <>
struct ZarpLayoutProbe<CircularBuffer> {
#define CHECK_FIELD(member, field, ...)                                   \
  ZARP_OFFSET(CircularBuffer, member, offsetof(RingFields, field));       \
  static_assert(std::is_same_v<decltype(CircularBuffer::member), __VA_ARGS__>, #member);
  RING_FIELDS(CHECK_FIELD)
#undef CHECK_FIELD
};
ZARP_LAYOUT(CircularBuffer, sizeof(RingFields));
