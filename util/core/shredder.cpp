// Password strings that wipe their characters before release.
#include "shredder.h"

#include <string.h>

Shredder::Shredder(const std::string& text) : std::string(text) {}

// The whole block, not only the text held now: after clear, erase, resize
// or a shorter text the old characters are still past size().
void Shredder::wipe() {
  // explicit_bzero cannot be optimised away like a plain store before free.
  explicit_bzero(&(*this)[0], capacity());
  clear();
}

Shredder& Shredder::operator=(const Shredder& other) {
  if (this != &other) {
    wipe();
    std::string::operator=(other);
  }
  return *this;
}

Shredder::~Shredder() { wipe(); }
