// Private to the logging room: what its fork handlers need of the ring
// buffer and the background writer. Not installed, not exported.
#ifndef ZARP_UTIL_LOG_LOG_INTERNAL_H_
#define ZARP_UTIL_LOG_LOG_INTERNAL_H_

#include "mutex.h"

namespace vexa {

// Serialises the ring storage's enabling and every record; a leaf.
Mutex& RingProtect();

// In a child made by fork, with the logging locks held: forgets the writer,
// which did not follow, so that the child's lines go out directly.
void ForgetLogWriterInChild();

}  // namespace vexa

#endif  // ZARP_UTIL_LOG_LOG_INTERNAL_H_
