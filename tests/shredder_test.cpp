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

TEST(ShredderTest, AssignmentWipesTheOldText) {
  Shredder s(std::string("pw12345"));
  const char* data = s.data();  // in-object storage: stays put
  s = Shredder(std::string("ab"));
  ASSERT_EQ(s.data(), data);
  EXPECT_EQ(s, "ab");
  for (int i = 3; i < 7; ++i) EXPECT_EQ(data[i], '\0') << i;
}

}  // namespace
