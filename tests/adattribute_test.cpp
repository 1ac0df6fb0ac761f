/*
 * Checks how an attribute folds its name to lower case, turns assigned and added values into text,
 * and reads that text back as numbers, truth values and times. Alongside the values it follows two
 * flags, dirty and serialized, which some operations set and others must leave alone. Most tests
 * walk a table of cases under SCOPED_TRACE, so a failure names its row, and build their attributes
 * and expected lists with the small helpers at the top. The locale tests change the calling
 * thread's locale and must put the previous one back before freeing theirs.
 */
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "error_util.h"
#include "strcls.h"
#include "temp_dir.h"
#include "zarp/adobject.h"

using vexa::ADAttribute;

namespace {

// Gives a braced list the type of ADAttribute::values, for comparing with it and for picking the
// list overloads of = and +=.
std::list<std::string> L(std::initializer_list<std::string> v) { return v; }

// The attribute starts with dirty false and serialized true, the opposite of what a change leaves
// behind, so a test can see whether an operation touched the flags.
ADAttribute With(const std::string& value) {
  ADAttribute a("attr");
  a.addVal(value, false, true);
  return a;
}

// Takes a plain function pointer, which a lambda without captures converts to. An exception of
// another type is not caught and fails the calling test.
std::string EmptyMessage(const ADAttribute& a, void (*reader)(const ADAttribute&)) {
  try {
    reader(a);
  } catch (const vexa::SystemException& e) {
    EXPECT_EQ(1, e.rc());
    return e.what();
  }
  // Equals no expected message, so a reader that returns normally fails the caller's comparison.
  return "no exception";
}

}  // namespace

TEST(ADAttributeTest, TypeKeepsSpellingAndLowerCase) {
  vexa::ADAttributeType t("sAMAccountName");
  EXPECT_EQ("sAMAccountName", t.name);
  EXPECT_EQ("samaccountname", t.lname);
  ADAttribute a;
  EXPECT_TRUE(a.values.empty());
  EXPECT_FALSE(a.dirty);
  EXPECT_FALSE(a.serialized);
  EXPECT_EQ("", a.type.name);
}

// The lower-case name is lower() of the name in whatever locale the calling
// thread uses: every byte value, and names of the dictionary's kinds.
TEST(ADAttributeTest, TypeLowerCaseIsLowerOfTheNameInEachLocale) {
  // Starts at 1; the NUL byte is covered by the name "A\0B", whose explicit length keeps the
  // literal from ending at the NUL.
  std::string everyByte;
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::string names[] = {
      "sAMAccountName", "_Uid", "msDS-AzRole", "$VexaUserVersion2", "cn", "",
      "unix_enabled:True", std::string("A\0B", 3), "\xc3\x84RGER\xc3\xa4", everyByte};
  for (const char* name : {"C", "C.UTF-8", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1"}) {
    locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) continue;  // not installed here
    SCOPED_TRACE(name);
    // uselocale affects this thread only and returns the locale to restore. freelocale must come
    // after that, as a locale still in use may not be freed.
    locale_t previous = uselocale(locale);
    for (const std::string& text : names) {
      EXPECT_EQ(lower(text), vexa::ADAttributeType(text).lname);
      EXPECT_EQ(text, vexa::ADAttributeType(text).name);
    }
    uselocale(previous);
    freelocale(locale);
  }
  // Fixed expectations under the thread's usual locale: the loop above only compares with lower(),
  // so a mistake common to both would pass there.
  EXPECT_EQ("_uid", vexa::ADAttributeType("_Uid").lname);
  EXPECT_EQ(std::string("a\0b", 3), vexa::ADAttributeType(std::string("A\0B", 3)).lname);
  // Bytes beyond ASCII are kept as they are.
  EXPECT_EQ("\xc3\x84rger\xc3\xa4", vexa::ADAttributeType("\xc3\x84RGER\xc3\xa4").lname);
}

// A locale that folds an ASCII letter otherwise than "C" does (Turkish:
// 'I' to the dotless i, 0xfd in ISO-8859-9), made for the test, loaded and
// released again and again between other locales: the lower-case name
// follows the locale in use each time. The locales are loaded in a child of
// its own, which points the C library at them (LOCPATH) and leaves without
// the exit handlers: the C library keeps a block of each such load.
TEST(ADAttributeTest, TypeLowerCaseFollowsALocaleThatFoldsAsciiOtherwise) {
  zarptest::TempDir dir("adattribute_locale");
  ASSERT_FALSE(dir.path().empty());
  // The directory bears the locale's own name because the C library looks up that name beneath
  // LOCPATH.
  const std::string made = dir.at("tr_TR.ISO-8859-9");
  const std::string command =
      "localedef -i tr_TR -f ISO-8859-9 '" + made + "' >/dev/null 2>&1";
  struct stat status;
  // Needs both a zero exit status and the directory itself; a host that cannot build the locale
  // skips the test instead of failing it.
  if (system(command.c_str()) != 0 || stat(made.c_str(), &status) != 0) {
    GTEST_SKIP() << "localedef or the tr_TR locale sources are not on this host";
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child counts its mismatches and reports them through its exit status, as gtest failures
  // recorded here would never reach the parent process.
  if (child == 0) {
    setenv("LOCPATH", dir.path().c_str(), 1);
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    int wrong = 0;
    int turkish = 0;
    // Each round goes from Turkish to "C" to C.UTF-8 and back, so a folding result remembered from
    // the previous locale would show up as wrong.
    for (int round = 0; round < 4; ++round) {
      for (const char* name : {"tr_TR.ISO-8859-9", "C", "C.UTF-8"}) {
        locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
        if (locale == static_cast<locale_t>(0)) continue;
        locale_t previous = uselocale(locale);
        for (const std::string& text : {everyByte, std::string("ISTANBUL_userPrincipalName")}) {
          if (lower(text) != vexa::ADAttributeType(text).lname) ++wrong;
        }
        const bool tr = std::string(name).compare(0, 2, "tr") == 0;
        // Counts the rounds in which the Turkish locale loaded. One load in each of the four
        // rounds makes 4, the number the exit status below requires.
        turkish += tr;
        // Tests the single letter against fixed bytes, which proves that the Turkish folding was
        // really in force and not merely that both functions agree.
        if (vexa::ADAttributeType("I").lname != (tr ? "\xfd" : "i")) ++wrong;
        uselocale(previous);
        freelocale(locale);
      }
    }
    // A mismatch takes precedence: status 1 for any wrong name, 2 when the Turkish locale loaded
    // fewer than four times, 0 otherwise.
    _exit(wrong != 0 ? 1 : turkish != 4 ? 2 : 0);
  }
  int result = 0;
  ASSERT_EQ(waitpid(child, &result, 0), child);
  // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal must stop
  // the test here.
  ASSERT_TRUE(WIFEXITED(result));
  EXPECT_EQ(WEXITSTATUS(result), 0) << "1: a lower-case name differs from lower(); 2: the "
                                       "locale made did not load";
}

TEST(ADAttributeTest, AssignmentStoresCanonicalTextAndMarksDirty) {
  struct Case {
    const char* what;
    void (*assign)(ADAttribute&);
    std::list<std::string> want;
  };
  // Each lambda selects one overload of operator= by the type of its argument. An empty string
  // leaves no values at all, while a list keeps its empty and repeated items. The smallest long is
  // written as a subtraction because 9223372036854775808 does not fit a long.
  const Case cases[] = {
      {"int -5", [](ADAttribute& a) { a = -5; }, L({"-5"})},
      {"unsigned 0", [](ADAttribute& a) { a = 0u; }, L({"0"})},
      {"unsigned max", [](ADAttribute& a) { a = 4294967295u; }, L({"4294967295"})},
      {"true", [](ADAttribute& a) { a = true; }, L({"TRUE"})},
      {"false", [](ADAttribute& a) { a = false; }, L({"FALSE"})},
      {"long min", [](ADAttribute& a) { a = -9223372036854775807L - 1; },
       L({"-9223372036854775808"})},
      {"Int64", [](ADAttribute& a) { a = Int64(1234567890123LL); }, L({"1234567890123"})},
      {"C string", [](ADAttribute& a) { a = "text"; }, L({"text"})},
      {"string with NUL", [](ADAttribute& a) { a = std::string("a\0b", 3); },
       L({std::string("a\0b", 3)})},
      {"empty string", [](ADAttribute& a) { a = std::string(); }, L({})},
      {"list", [](ADAttribute& a) { a = L({"x", "", "x"}); }, L({"x", "", "x"})},
      {"empty list", [](ADAttribute& a) { a = L({}); }, L({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Begins with a value and clean flags, so each row also proves that assignment replaces the
    // old value and changes both flags, even when nothing is left to store.
    ADAttribute a = With("old");
    c.assign(a);
    EXPECT_EQ(c.want, a.values);
    EXPECT_TRUE(a.dirty);
    EXPECT_FALSE(a.serialized);
  }
}

TEST(ADAttributeTest, AppendingEmptyChangesNothingNotEvenFlags) {
  ADAttribute a = With("v");
  a += std::string();
  a += L({});
  EXPECT_EQ(L({"v"}), a.values);
  EXPECT_FALSE(a.dirty);
  EXPECT_TRUE(a.serialized);

  // The first append that adds something flips both flags from the state checked just above.
  a += "w";
  EXPECT_TRUE(a.dirty);
  EXPECT_FALSE(a.serialized);
  a += L({"x", "y"});
  EXPECT_EQ(L({"v", "w", "x", "y"}), a.values);
}

TEST(ADAttributeTest, AddValSetsFlagsAsGiven) {
  ADAttribute a("n");
  // Unlike = and +=, addVal stores an empty string as a value of its own.
  a.addVal(std::string(), true, false);
  EXPECT_EQ(L({""}), a.values);
  EXPECT_TRUE(a.dirty);
  EXPECT_FALSE(a.serialized);
  EXPECT_EQ("", std::string(a));  // an empty value is a value

  a.addVal(true, false, true);
  a.addVal(-7, false, true);
  // A char pointer converts to bool in preference to std::string, so without an overload for C
  // strings this would be stored as TRUE.
  a.addVal("lit", true, true);  // text, not a truth value
  EXPECT_EQ(L({"", "TRUE", "-7", "lit"}), a.values);
  // The flags are those of the last call, not a blend: serialized was false after the first addVal
  // and is true now.
  EXPECT_TRUE(a.dirty);
  EXPECT_TRUE(a.serialized);
}

TEST(ADAttributeTest, CommaListSplitting) {
  struct Case {
    const char* text;
    bool dirty, serialized;
    std::list<std::string> want;
    bool wantDirty, wantSerialized;  // flags start as true, true
  };
  // Items are split at commas, trimmed and dropped when blank: " a , b,\t ,c d ," gives a, b and
  // "c d", keeping the inner space. Quotes do not protect a comma, so "x,y" in quotes becomes two
  // items.
  const Case cases[] = {
      {" a , b,\t ,c d ,", false, false, L({"a", "b", "c d"}), false, false},
      {",,,", false, true, L({}), true, true},
      {"", false, true, L({}), true, true},
      {"single", false, false, L({"single"}), false, false},
      {"\"x,y\"", true, false, L({"\"x", "y\""}), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ADAttribute a("n");
    // Both flags start true so that a text without items can be seen to leave them alone: ",,,"
    // passes dirty as false, yet dirty stays true.
    a.dirty = a.serialized = true;
    a.addCList(c.text, c.dirty, c.serialized);
    EXPECT_EQ(c.want, a.values);
    EXPECT_EQ(c.wantDirty, a.dirty);
    EXPECT_EQ(c.wantSerialized, a.serialized);
  }
}

TEST(ADAttributeTest, NumericAndBoolReaders) {
  struct IntCase { const char* text; int want; };
  // Reading stops at the first character that is no digit, text without a number gives 0, and
  // values out of range are clamped: 99999999999 becomes 2147483647.
  const IntCase ints[] = {{"12abc", 12}, {"abc", 0}, {" -5", -5}, {"+7", 7},
                          {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
                          {"", 0}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, With(c.text).toInt());
  }
  struct UIntCase { const char* text; unsigned want; };
  // Here the prefix selects the base, so 0x1F is 31 and 010 is octal 8. A minus sign wraps, making
  // -1 equal to 4294967295, the same result as a number too large.
  const UIntCase uints[] = {{"0x1F", 31}, {"0X1f", 31}, {"010", 8}, {"-1", 4294967295u},
                            {"", 0}, {"99999999999", 4294967295u}, {" 42z", 42}};
  for (const auto& c : uints) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, With(c.text).toUInt());
  }
  struct BoolCase { const char* text; bool want; };
  // Only the whole word counts, in the capitalisations listed; "1", "yes" and even "TRUE " with
  // its trailing space are false.
  const BoolCase bools[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"1", false},
                            {"yes", false}, {"T", false}, {"", false}, {"TRUE ", false}};
  for (const auto& c : bools) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, With(c.text).toBool());
  }
  EXPECT_EQ(Int64(-1234567890123LL), With("-1234567890123").toInt64());
  // The value is five bytes long, with a NUL after "12"; the number ends there and the 99 is
  // ignored.
  EXPECT_EQ(Int64(12), With(std::string("12\0" "99", 5)).toInt64());
  EXPECT_EQ(1700000000, With("1700000000").toUnixTime());
}

TEST(ADAttributeTest, GeneralizedTime) {
  // Seconds from Python's calendar.timegm.
  struct Case { const char* text; long want; };
  // 2147483648 is one more than a signed 32-bit time can hold. A day past the end of its month
  // rolls over: February 2024 has 29 days, so the 30th equals 1 March.
  const Case good[] = {{"19700101000000.0Z", 0},
                       {"20240229123456.0Z", 1709210096},
                       {"20380119031408.0Z", 2147483648L},
                       {"20240230000000.0Z", 1709251200},  // = 1 March 2024
                       {"20240301000000.0Z", 1709251200}};
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, static_cast<long>(With(c.text).toTime()));
  }
  struct Bad { const char* text; const char* shown; };
  // Month 13 and times before 1970 are refused, unlike an excess day. The last row has the usual
  // 17 characters but one digit too few. The message shows the fields parted by colons, except in
  // the first row, whose 15 characters appear unchanged.
  const Bad bad[] = {
      {"19700101000000Z", "19700101000000Z"},
      {"20240101000000.1Z", "2024:01:01:00:00:00.1Z"},
      {"19691231235959.0Z", "1969:12:31:23:59:59.0Z"},
      {"20241301000000.0Z", "2024:13:01:00:00:00.0Z"},
      {"2024010100000.0Zx", "2024:01:01:00:00:0.0Zx"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    try {
      With(c.text).toTime();
      // Records the failure when toTime returns, and lets the remaining rows run.
      ADD_FAILURE() << "no exception";
    } catch (const vexa::SystemException& e) {
      EXPECT_EQ(1, e.rc());
      EXPECT_EQ(std::string("ADAttribute 'attr' is not a UTC time, time value is ") +
                    c.shown + " ",
                e.what());
    }
  }
}

TEST(ADAttributeTest, ReadersOfAnEmptyAttributeThrow) {
  // One entry for each conversion; the casts to void discard results that are never reached when
  // the reader throws.
  void (*readers[])(const ADAttribute&) = {
      [](const ADAttribute& a) { (void)std::string(a); },
      [](const ADAttribute& a) { (void)a.toInt(); },
      [](const ADAttribute& a) { (void)a.toUInt(); },
      [](const ADAttribute& a) { (void)a.toInt64(); },
      [](const ADAttribute& a) { (void)a.toUnixTime(); },
      [](const ADAttribute& a) { (void)a.toBool(); },
      [](const ADAttribute& a) { (void)a.toTime(); },
  };
  ADAttribute a("givenName");
  for (auto reader : readers) {
    EXPECT_EQ("ADAttribute 'givenName' is empty", EmptyMessage(a, reader));
  }
  // All the readers ran on this one object, so none of them may have added a default value or
  // marked it changed.
  EXPECT_TRUE(a.values.empty());
  EXPECT_FALSE(a.dirty);
}

TEST(ADAttributeTest, EqualityComparesValuesOnly) {
  ADAttribute a("a"), b("b");
  a.addVal("x", true, false);
  a.addVal("y", true, false);
  // b differs from a in its name and in both flags, yet must compare equal.
  b.addVal("x", false, true);
  b.addVal("y", false, true);
  EXPECT_TRUE(a == b);
  // The next three attributes each break equality in one way: the order of the values, the case of
  // a letter, and a missing value.
  ADAttribute c("a");
  c.addVal("y", true, false);
  c.addVal("x", true, false);
  EXPECT_FALSE(a == c);
  ADAttribute d("a");
  d.addVal("X", true, false);
  d.addVal("y", true, false);
  EXPECT_FALSE(a == d);
  ADAttribute e("a");
  e.addVal("x", true, false);
  EXPECT_FALSE(a == e);
  // Two attributes without values are equal, whatever their names.
  EXPECT_TRUE(ADAttribute("p") == ADAttribute("q"));
}
