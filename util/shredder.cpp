// Password strings that wipe their characters before release.
#include "shredder.h"

#include <string.h>

Shredder::~Shredder() {
  if (!empty()) {
    // explicit_bzero cannot be optimised away like a plain store before free.
    explicit_bzero(&(*this)[0], size());
  }
  clear();
}
