// Password strings that wipe their characters before release.
#include "shredder.h"

#include <string.h>

Shredder::Shredder(const std::string& text) : std::string(text) {}

void Shredder::wipe() {
  if (!empty()) {
    // explicit_bzero cannot be optimised away like a plain store before free.
    explicit_bzero(&(*this)[0], size());
  }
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
