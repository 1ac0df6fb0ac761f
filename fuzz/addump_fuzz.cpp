// Dumps arbitrary bytes as a serialised object: the serialised dump alone,
// then the object dump over the same bytes, partly decoded. Malformed bytes
// may only raise BadDataException; no read may leave the block.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>

#include "error_util.h"
#include "log.h"
#include "zarp/adobject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // A heap block of exactly the input's size, so any over-read is caught.
  char* bytes = static_cast<char*>(malloc(size > 0 ? size : 1));
  if (bytes == NULL) return 0;
  if (size > 0) memcpy(bytes, data, size);
  std::ostringstream out;
  {
    vexa::ADSerializer s(static_cast<unsigned>(size), bytes, false);
    try {
      s.dump(out);
    } catch (const vexa::BadDataException&) {
    }
  }
  if (size < vexa::ADSerializer::HEADER_SIZE) {
    free(bytes);
    return 0;
  }
  vexa::ADObject object(static_cast<unsigned>(size), bytes, true, NULL);
  try {
    object["cn"];
  } catch (const vexa::BadDataException&) {
  }
  try {
    object.dump(out);
  } catch (const vexa::BadDataException&) {
  }
  return 0;
}
