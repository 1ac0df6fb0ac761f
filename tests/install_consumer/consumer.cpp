// Built from the installed headers and library only.
#include <stdio.h>

#include <string>

#include "error_util.h"
#include "log.h"
#include "murmurhash.h"

// The standard the program chose stands: the library's build flags do not
// reach it.
#ifdef CONSUMER_CPLUSPLUS
static_assert(__cplusplus == CONSUMER_CPLUSPLUS, "the program's -std was overridden");
#endif

int main() {
  try {
    VEXA_THROW(NotFoundException, 4, "missing %s", "thing");
  } catch (const VEXAException& e) {
    if (e.classID() != 4) return 1;
  }
  if (!vexa::Logger::GetLogger("consumer")) return 1;
  if (vexa::murhash()(std::string("objectClass")) != 0x92042de2u) return 1;
  puts("consumer ok");
  return 0;
}
