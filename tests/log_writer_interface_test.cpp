// Compile-time checks: the queued line of the background writer has the
// type, operations and fields that programs built against the library
// expect (the writer's start and stop are checked with the channels).
#include <stddef.h>

#include <type_traits>

#include "interface_check.h"
#include "log_writer.h"
#include "runqueue.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsetof of a polymorphic class

using vexa::QueuedMessage;

static_assert(std::is_base_of_v<vexa::QueueAble, QueuedMessage>);
ZARP_DECLARED(&QueuedMessage::run, void (QueuedMessage::*)());
// The rest of the table is QueueAble's: no de-duplication, no time-out.
ZARP_DECLARED(&QueuedMessage::dedupMe, bool (vexa::QueueAble::*)());
ZARP_DECLARED(&QueuedMessage::getTimeout, long (vexa::QueueAble::*)());
ZARP_DECLARED(&QueuedMessage::periodic, bool (vexa::QueueAble::*)());

// The declared fields after those of QueueAble.
struct QueuedFields : vexa::QueueAble {
  int priority;
  char text[512];
};

template <>
struct ZarpLayoutProbe<QueuedMessage> {
  ZARP_OFFSET(QueuedMessage, m_priority, offsetof(QueuedFields, priority));
  ZARP_OFFSET(QueuedMessage, m_text, offsetof(QueuedFields, text));
  static_assert(std::is_same_v<decltype(QueuedMessage::m_priority), int>);
  static_assert(std::is_same_v<decltype(QueuedMessage::m_text), char[512]>);
};
ZARP_LAYOUT(QueuedMessage, sizeof(QueuedFields));
