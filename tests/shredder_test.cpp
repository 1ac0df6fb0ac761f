#include "shredder.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

TEST(ShredderTest, CopiesKeepTheirText) {
  const std::string secret = "correct horse battery staple, long enough for the heap";
  std::string before = secret;
  std::string after;
  {
    Shredder s(before);
    after = s;
  }
  EXPECT_EQ(before, secret);
  EXPECT_EQ(after, secret);
}

// The wipe itself, observed on a short (in-object) string whose storage
// stays ours after destruction.
TEST(ShredderTest, DestructorZeroesCharacters) {
  alignas(Shredder) unsigned char storage[sizeof(Shredder)];
  Shredder* s = new (storage) Shredder(std::string("pw12345"));
  const char* data = s->data();
  ASSERT_GE(data, reinterpret_cast<const char*>(storage));
  ASSERT_LT(data, reinterpret_cast<const char*>(storage + sizeof storage));
  s->~Shredder();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(data[i], '\0') << i;
}

// Operations of the string that shorten the text leave the old characters
// in the block past the new end; destruction wipes the whole block, not only
// the text still held.
TEST(ShredderTest, DestructorZeroesTheWholeBlockAfterShortening) {
  struct Case {
    const char* what;
    void (*shorten)(Shredder&);
  };
  const Case cases[] = {
      {"clear", [](Shredder& s) { s.clear(); }},
      {"resize", [](Shredder& s) { s.resize(2); }},
      {"erase", [](Shredder& s) { s.erase(1, 4); }},
      {"pop_back", [](Shredder& s) { s.pop_back(); }},
      {"assign", [](Shredder& s) { s.assign("ab"); }},
      {"string assignment", [](Shredder& s) { static_cast<std::string&>(s) = "x"; }},
      {"Shredder assignment", [](Shredder& s) {
         s.resize(1);
         s = Shredder(std::string("ab"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alignas(Shredder) unsigned char storage[sizeof(Shredder)];
    Shredder* s = new (storage) Shredder(std::string("pw-12345678901"));
    const char* data = s->data();
    ASSERT_GE(data, reinterpret_cast<const char*>(storage));
    ASSERT_LT(data, reinterpret_cast<const char*>(storage + sizeof storage));
    const size_t capacity = s->capacity();
    c.shorten(*s);
    ASSERT_EQ(data, s->data());  // still the in-object block
    s->~Shredder();
    for (size_t i = 0; i < capacity; ++i) EXPECT_EQ('\0', data[i]) << i;
  }
}

TEST(ShredderTest, AssignmentWipesTheOldText) {
  Shredder s(std::string("pw12345"));
  const char* data = s.data();  // in-object storage: stays put
  s = Shredder(std::string("ab"));
  ASSERT_EQ(s.data(), data);
  EXPECT_EQ(s, "ab");
  for (int i = 3; i < 7; ++i) EXPECT_EQ(data[i], '\0') << i;
}

}  // namespace
