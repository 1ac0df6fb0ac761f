/*
 * Holds the bit rules of the rights word to tables of inputs and results. Two audit bits give a
 * level that is then turned into text, single bits answer the login and MFA questions, and a merge
 * has to give the same word in either order and in either grouping.
 */
#include "zarp/kor.h"

#include <gtest/gtest.h>

namespace {

TEST(KorRights, AuditLevelFromWord) {
  struct Case { unsigned rights; unsigned level; const char* text; };
  // 0x20 outranks 0x10: 0x30 carries both and gives level 2. With just these two cleared,
  // 0xFFFFFFCF gives level 0 although the other bits are set.
  const Case cases[] = {
      {0x0, 0, "AuditIfPossible"},     {0x1C0, 0, "AuditIfPossible"},
      {0x10, 1, "AuditNotRequested"},  {0x20, 2, "AuditRequired"},
      {0x30, 2, "AuditRequired"},      {0xFFFFFFFFu, 2, "AuditRequired"},
      {0xFFFFFFCFu, 0, "AuditIfPossible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rights);
    EXPECT_EQ(c.level, kor::GetAuditLevelFromSysRights(c.rights));
    EXPECT_EQ(c.text, kor::AuditLevelToString(
                          kor::GetAuditLevelFromSysRights(c.rights)));
  }
  EXPECT_EQ("Unknown", kor::AuditLevelToString(3));
  EXPECT_EQ("Unknown", kor::AuditLevelToString(0xFFFFFFFFu));
}

TEST(KorRights, LoginAndMfaBits) {
  EXPECT_TRUE(kor::IsAlwaysPermitLogin(0x40));
  EXPECT_FALSE(kor::IsAlwaysPermitLogin(0x3F));
  EXPECT_FALSE(kor::IsAlwaysPermitLogin(0xFFFFFFBFu));
  EXPECT_TRUE(kor::IsMfaRequired(0x200));
  EXPECT_FALSE(kor::IsMfaRequired(0x1FF));
  EXPECT_FALSE(kor::IsMfaRequired(0xFFFFFDFFu));
  // 576 is 0x240, so 0x40 and 0x200 are both set.
  EXPECT_TRUE(kor::IsAlwaysPermitLogin(576));
  EXPECT_TRUE(kor::IsMfaRequired(576));
}

TEST(KorRights, Merge) {
  struct Case { unsigned a, b, want; };
  // Bits are joined by OR, but 0x10 stays only when both words have it: 0x30 with 0x10 keeps it,
  // 0xFFFFFFFF with 0 gives 0xFFFFFFEF.
  const Case cases[] = {
      {0x10, 0, 0},           {0x10, 0x10, 0x10},
      {0x30, 0x10, 0x30},     {0x41, 0x200, 0x241},
      {0xFFFFFFFFu, 0, 0xFFFFFFEFu},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(c.want, kor::MergeSysRights(c.a, c.b));
    EXPECT_EQ(c.want, kor::MergeSysRights(c.b, c.a));
  }
  // Associative over a spread of words that touch every bit it treats
  // specially.
  const unsigned words[] = {0, 0x10, 0x20, 0x30, 0x41, 0x210, 0xFFFFFFFFu};
  for (unsigned a : words)
    for (unsigned b : words)
      for (unsigned c : words)
        EXPECT_EQ(kor::MergeSysRights(kor::MergeSysRights(a, b), c),
                  kor::MergeSysRights(a, kor::MergeSysRights(b, c)));
}

}  // namespace
