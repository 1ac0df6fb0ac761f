// The string in which passwords travel: a std::string that overwrites its
// characters with zero bytes before it releases them. Copies made from it, or
// that it was made from, keep their own text. Owned by one thread.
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
