// The string in which passwords travel: a std::string that overwrites its
// characters with zero bytes before it releases them. Destruction and
// assignment of a Shredder wipe its whole block, so characters left past the
// end by clear, erase, resize or a shorter text go too. A block that the
// string gives up itself while it grows (append, reserve) is released as
// std::string releases it, unwiped: build a long password in a Shredder
// that reserved room for it first. Copies made from it, or that it was made
// from, keep their own text. Owned by one thread.
#ifndef ZARP_UTIL_SHREDDER_H_
#define ZARP_UTIL_SHREDDER_H_

#include <string>

#pragma GCC visibility push(default)

class Shredder : public std::string {
 public:
  Shredder() = default;
  // Defined in the library, not inline: programs that link it call it by
  // its exported name.
  Shredder(const std::string& text);  // NOLINT: implicit by design
  Shredder(const Shredder&) = default;
  // Wipes the old text before it takes the new one.
  Shredder& operator=(const Shredder& other);
  ~Shredder();

 private:
  void wipe();
};

#pragma GCC visibility pop

#endif  // ZARP_UTIL_SHREDDER_H_
