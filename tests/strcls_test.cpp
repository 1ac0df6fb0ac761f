/*
 * Tests the string functions of strcls.h against fixed tables, and two of them against the C
 * library: strtoul32 against strtoull on random text, strtime against strftime. Many tests loop
 * over a local table, with SCOPED_TRACE naming the row in a failure message. The expected values
 * pin down edge cases such as cut lengths, clamped numbers, null pointers, empty pieces and bytes
 * above 0x7f. The tests share no data except process-wide state: the locale, which the fixture
 * sets before each test body, and errno, which is cleared before a call whose error is checked.
 */
#include "strcls.h"

#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <random>

#include <gtest/gtest.h>

namespace {

// The case and class functions are specified for the "C" locale here.
class StrclsTest : public ::testing::Test {
 protected:
  void SetUp() override { setlocale(LC_ALL, "C"); }
};

// Bases 8 and 16 print the 32 bits as unsigned, so -1 gives ffffffff, or in octal a 3 and ten 7s
// (2 bits, then ten groups of 3). The other bases tried, 2 and 36, fall back to decimal: 255 in
// base 2 stays 255.
TEST_F(StrclsTest, NumberFormatting) {
  struct Case { int value; int base; const char* want; };
  const Case cases[] = {
      {255, 16, "ff"}, {255, 8, "377"}, {255, 2, "255"}, {255, 10, "255"},
      {-1, 16, "ffffffff"}, {-1, 8, "37777777777"}, {-1, 10, "-1"},
      {-2147483647 - 1, 36, "-2147483648"}, {0, 16, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(itoa(c.value, c.base), c.want);
  }
  EXPECT_EQ(uitoa(4294967295u, 10), "4294967295");
  EXPECT_EQ(uitoa(4294967295u, 16), "ffffffff");
  EXPECT_EQ(uitoa(8, 8), "10");
  EXPECT_EQ(uitoa(8, 2), "8");
  EXPECT_EQ(ulltoa(18446744073709551615ull, 10), "18446744073709551615");
  EXPECT_EQ(ulltoa(18446744073709551615ull, 16), "ffffffffffffffff");
  EXPECT_EQ(ulltoa(64, 8), "100");
  EXPECT_EQ(dbltoa(1.5), "1.500000");
  EXPECT_EQ(dbltoa(1e300).size(), 63u);  // 301 digits before the point, cut
  EXPECT_EQ(uidtoa(0), "0");
  EXPECT_EQ(gidtoa(4294967294u), "4294967294");
  EXPECT_EQ(booltostr(true), "true");
  EXPECT_EQ(booltostr(false), "false");
  EXPECT_EQ(&booltostr(true), &booltostr(true));
}

TEST_F(StrclsTest, VSCutsAt511) {
  std::string long600(600, 'q');
  EXPECT_EQ(VS("%s", long600.c_str()), long600.substr(0, 511));
  EXPECT_EQ(VS("%d-%s", 7, "x"), "7-x");
}

TEST_F(StrclsTest, Strtoul32Table) {
  struct Case { const char* text; int base; unsigned want; int consumed; bool erange; };
  // The range is checked on the magnitude before the sign is applied. -5 wraps to 4294967296 - 5 =
  // 4294967291 and -4294967295 wraps to 1, both without error, but -4294967296 has a magnitude of
  // 2^32, so it clamps to 4294967295 with ERANGE and is not negated.
  const Case cases[] = {
      {"-5", 0, 4294967291u, 2, false},
      {"4294967295", 10, 4294967295u, 10, false},
      {"4294967296", 10, 4294967295u, 10, true},
      {"99999999999999999999999", 0, 4294967295u, 23, true},
      {"-4294967295", 10, 1u, 11, false},
      {"-4294967296", 10, 4294967295u, 11, true},
      {"  \t+12abc", 10, 12u, 6, false},
      {"0x1F", 0, 31u, 4, false},
      {"0X1f", 16, 31u, 4, false},
      {"1f", 16, 31u, 2, false},
      {"0x", 0, 0u, 1, false},        // the "0" is read, the end is at 'x'
      {"0xg", 16, 0u, 1, false},
      {"017", 0, 15u, 3, false},
      {"018", 0, 1u, 2, false},
      {"0", 0, 0u, 1, false},
      {"", 0, 0u, 0, false},
      {"abc", 10, 0u, 0, false},
      {"  -", 10, 0u, 0, false},      // no digits: the end stays at the start
      {"- 5", 10, 0u, 0, false},
      {"zz", 36, 1295u, 2, false},
      {"101", 2, 5u, 3, false},
      {"0xffffffff", 0, 4294967295u, 10, false},
      {"0x100000000", 0, 4294967295u, 11, true},
      {"-0x1", 0, 4294967295u, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char* end = nullptr;
    // A successful call need not clear errno, so a stale ERANGE from the row before would be taken
    // for this row's result.
    errno = 0;
    EXPECT_EQ(strtoul32(c.text, &end, c.base), c.want);
    EXPECT_EQ(end - c.text, c.consumed);
    EXPECT_EQ(errno == ERANGE, c.erange);
  }
  char* end = nullptr;
  errno = 0;
  EXPECT_EQ(strtoul32("12", &end, 1), 0u);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(strtoul32("12", nullptr, 10), 12u);
}

// The C library's 64-bit strtoull is the reference: same end pointer, and
// the value folded into 32 bits the way a 32-bit strtoul folds it.
TEST_F(StrclsTest, Strtoul32AgreesWithLibraryStrtoull) {
  std::mt19937 rng(20240611);
  const char alphabet[] = " \t+-0123456789abcdefxXz";
  const int bases[] = {0, 8, 10, 16, 36};
  for (int iter = 0; iter < 20000; ++iter) {
    std::string text;
    // Lengths run from 0 to 13. Thirteen digits pass 32 bits in each base used, and in base 36
    // they can pass 64 bits, which sets refRange.
    int length = static_cast<int>(rng() % 14);
    for (int i = 0; i < length; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
    int base = bases[rng() % 5];
    SCOPED_TRACE(text + " base " + std::to_string(base));

    char* refEnd = nullptr;
    errno = 0;
    unsigned long long ref = strtoull(text.c_str(), &refEnd, base);
    bool refRange = errno == ERANGE;
    const char* t = text.c_str() + strspn(text.c_str(), " \t");
    bool negative = *t == '-';
    // strtoull returns negative input wrapped to 64 bits, so subtracting from 0 restores the
    // magnitude: -5 comes back as 2^64 - 5 and gives 5.
    unsigned long long magnitude = negative ? 0ull - ref : ref;
    unsigned want;
    bool wantRange;
    // Overflow of 64 bits needs its own test: strtoull then returns its maximum even for negative
    // text, and negating that gives 1, which would look in range.
    if (refRange || magnitude > 4294967295ull) {
      want = 4294967295u;
      wantRange = true;
    } else {
      want = negative ? 0u - static_cast<unsigned>(magnitude)
                      : static_cast<unsigned>(magnitude);
      wantRange = false;
    }

    char* end = nullptr;
    errno = 0;
    unsigned got = strtoul32(text.c_str(), &end, base);
    ASSERT_EQ(got, want);
    ASSERT_EQ(end, refEnd);
    ASSERT_EQ(errno == ERANGE, wantRange);
  }
}

// The prefix picks the base, as in strtoul32 with base 0, and null or text without digits gives 0.
// Too large a number clamps to 4294967295; as errno stays 0, the caller cannot tell this from that
// number given exactly.
TEST_F(StrclsTest, Atoui) {
  EXPECT_EQ(atoui("0x10"), 16u);
  EXPECT_EQ(atoui("010"), 8u);
  EXPECT_EQ(atoui("-5"), 4294967291u);
  EXPECT_EQ(atoui("5000000000"), 4294967295u);
  EXPECT_EQ(atoui("nonsense"), 0u);
  EXPECT_EQ(atoui(nullptr), 0u);
  errno = 0;
  atoui("5000000000");
  EXPECT_EQ(errno, 0);  // reports no error
}

TEST_F(StrclsTest, Strtime) {
  // The same text through the C library's broken-down time and strftime.
  const time_t times[] = {0, 1700000000, 2147483647};
  for (time_t t : times) {
    struct tm parts;
    ASSERT_NE(localtime_r(&t, &parts), nullptr);
    char want[64];
    // %e pads a one-digit day with a space, as ctime_r does. The format ends without a newline, so
    // strtime must not return the one that ctime_r writes.
    strftime(want, sizeof want, "%a %b %e %H:%M:%S %Y", &parts);
    EXPECT_EQ(strtime(&t), want);
  }
  EXPECT_EQ(strtime(nullptr), "ctime_r failed");
  const time_t huge = static_cast<time_t>(1) << 62;  // year beyond int
  EXPECT_EQ(strtime(&huge), "ctime_r failed");
}

// The literal is split before Az because A is a hexadecimal digit and would be read as part of the
// escape before it. The length 6 is passed because the text starts with a NUL, where a C string
// would end.
TEST_F(StrclsTest, HexAndPrintable) {
  // binascii.hexlify(b"\x00\x7f\x80\xffAz").
  EXPECT_EQ(tohex(std::string("\x00\x7f\x80\xff" "Az", 6)), "007f80ff417a");
  EXPECT_EQ(tohex(""), "");
  EXPECT_TRUE(isprintable(""));
  EXPECT_TRUE(isprintable("a b~"));
  EXPECT_FALSE(isprintable("a\tb"));
  EXPECT_FALSE(isprintable("\xe9"));
  EXPECT_EQ(printable("abc"), "abc");
  EXPECT_EQ(printable(std::string("\x01\x02", 2)), "0102");
}

TEST_F(StrclsTest, SearchAndComparison) {
  std::list<std::string> names = {"Alpha", "beta"};
  EXPECT_TRUE(stringInList(names, "Alpha", true));
  EXPECT_FALSE(stringInList(names, "alpha", true));
  EXPECT_TRUE(stringInList(names, "ALPHA", false));
  EXPECT_FALSE(stringInList({}, "", false));

  const char* array[] = {"one", "Two", nullptr};
  EXPECT_TRUE(contains(array, "TWO"));
  EXPECT_FALSE(contains(array, "three"));
  EXPECT_FALSE(contains(static_cast<const char* const*>(nullptr), "one"));
  EXPECT_TRUE(contains("Hello World", "o w"));
  EXPECT_TRUE(contains(std::string("Hello"), std::string("")));
  EXPECT_TRUE(contains("", ""));
  EXPECT_FALSE(contains("Hello", "hellos"));

  struct Match { std::list<std::string> patterns; const char* text; bool cs; bool want; };
  const Match matches[] = {
      {{"*.conf"}, "a/b.conf", true, true},   // * matches '/'
      {{"*conf"}, ".conf", true, true},       // and a leading '.'
      {{"?"}, "/", true, true},
      {{"A*"}, "abc", true, false},
      {{"A*"}, "abc", false, true},
      {{"x", "a\\*"}, "a*", true, true},      // backslash quotes
      {{"a\\*"}, "ab", true, false},
      {{}, "a", false, false},
  };
  for (const auto& m : matches) {
    SCOPED_TRACE(m.text);
    EXPECT_EQ(stringMatchPatternList(m.patterns, m.text, m.cs), m.want);
  }
}

TEST_F(StrclsTest, StartsWithAndEndsWith) {
  // endsWith wants text longer than the suffix: abc does not end with abc, nor an empty text with
  // an empty suffix, though startsWith accepts both. With trim set, the blanks around text are
  // dropped first, so the padded abc gives the same answers as the bare one.
  struct Case { const char* text; const char* affix; bool trim; bool flag; bool starts; bool ends; };
  // flag is caseSensitive for startsWith and ignoreCase for endsWith.
  const Case cases[] = {
      {"abc", "abc", false, true, true, false},   // equal: starts, not ends
      {"abc", "", false, true, true, true},
      {"a", "", false, false, true, true},
      {"", "", false, false, true, false},
      {"  abc  ", "abc", true, true, true, false},
      {"  abcd  ", "cd", true, true, false, true},
      {"  abc", "abc", false, true, false, true},
      {"ABCD", "ab", false, false, true, false},
      {"ABCD", "cd", false, true, false, true},
      {"ABCD", "cd", false, false, false, false},
      {"ab", "abc", false, false, false, false},
      {"\xe9" "a", "\xc9", false, false, false, false},  // no folding of 0x80..0xFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "|" + c.affix);
    EXPECT_EQ(startsWith(c.text, c.affix, c.trim, c.flag), c.starts);
    EXPECT_EQ(startsWith(std::string(c.text), std::string(c.affix), c.trim, c.flag), c.starts);
    EXPECT_EQ(endsWith(c.text, c.affix, c.trim, c.flag), c.ends);
    EXPECT_EQ(EndsWith(c.text, c.affix, c.trim, c.flag), c.ends);
  }
  EXPECT_TRUE(startsWith("x", static_cast<const char*>(nullptr), false, true));
}

TEST_F(StrclsTest, TrimAndSuffixes) {
  EXPECT_EQ(trimWhiteSpace(" \t\n\r\v\fa b\f\v\r\n\t "), "a b");
  EXPECT_EQ(trimWhiteSpace(" \t "), "");
  EXPECT_EQ(trimWhiteSpace(""), "");
  EXPECT_EQ(trimWhiteSpace("\xa0x\xa0"), "\xa0x\xa0");

  // The cut is made where the suffix occurs, even in the middle, and drops what follows: .example
  // is found at index 4, so .com goes too. An empty suffix occurs at index 0, which leaves
  // nothing.
  EXPECT_EQ(StripSuffix("host.example.com", ".example"), "host");
  EXPECT_EQ(StripSuffix("host", ".example"), "host");
  EXPECT_EQ(StripSuffix("host", ""), "");
  EXPECT_EQ(AddSuffix("host.x.com", ".x", ".com"), "host.x.com");
  EXPECT_EQ(AddSuffix("host", ".x", ".com"), "host.x.com");
}

TEST_F(StrclsTest, CaseFolding) {
  const std::string high = "\x80\xc9\xe9\xff";
  struct Case { std::string text, lowered, uppered; };
  const Case cases[] = {
      {"MiXeD 123", "mixed 123", "MIXED 123"},
      {"already", "already", "ALREADY"},
      {"A" + high + "z", "a" + high + "z", "A" + high + "Z"},
      {std::string("A\0B", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lower(c.text), c.lowered);
    EXPECT_EQ(upper(c.text), c.uppered);
  }

  // The low byte of 0x141 is 0x41, the letter A. Code that narrowed the units to bytes before
  // testing them would change it, and the zero unit at index 1 must not end the string either.
  String16 wide = {'A', 0, 0x100, 0x141, 'z', 0xC9};
  String16 wideLower = {'a', 0, 0x100, 0x141, 'z', 0xC9};
  String16 wideUpper = {'A', 0, 0x100, 0x141, 'Z', 0xC9};
  EXPECT_EQ(lower(wide), wideLower);
  EXPECT_EQ(upper(wide), wideUpper);
  EXPECT_EQ(lower(wide).size(), 6u);
}

TEST_F(StrclsTest, EscapeSpecialChars) {
  struct Case { std::string text; std::string want; };
  // Leading and trailing spaces are escaped, inner ones are not. Tab, newline, form feed and
  // return have letter escapes; the other control bytes tried, \v included, become hexadecimal
  // without padding. Byte 0xe9 is -23 as a signed char and widens to the int 0xffffffe9, hence the
  // eight digits.
  const Case cases[] = {
      {"   ", "\\ \\ \\ "},
      {"\t", "\\t"},
      {"\n\f\r", "\\n\\f\\r"},
      {"$x\\", "\\$x\\\\"},
      {"\xe9", "\\0xffffffe9"},
      {"\x80", "\\0xffffff80"},
      {"\x01", "\\0x1"},
      {"\x7f", "\\0x7f"},
      {"\v", "\\0xb"},
      {std::string("\0", 1), "\\0x0"},
      {"  a b  ", "\\ \\ a b\\ \\ "},
      {"a", "a"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(EscapeSpecialChars(c.text), c.want);
  }
}

TEST_F(StrclsTest, Joining) {
  // A separator is written only once the result holds text, so a leading empty item leaves no
  // trace, while one in the middle gives a,,c.
  EXPECT_EQ(concat(std::list<std::string>{"", "b"}, ","), "b");
  EXPECT_EQ(concat(std::list<std::string>{"a", "", "c"}, ","), "a,,c");
  EXPECT_EQ(concat(std::set<std::string>{"b", "a"}, "-"), "a-b");
  EXPECT_EQ(StringListToString({"x", "y"}), "x, y");

  struct Case { std::vector<std::string> items; int max; const char* want; };
  // max counts items, and the marker appears when some are left over, so two items with a limit of
  // 2 have none. A limit of 0 or below shows the marker alone, but an empty list gives an empty
  // text.
  const Case cases[] = {
      {{"a", "b", "c"}, 2, "a, b,...<truncated>"},
      {{"a", "b"}, 2, "a, b"},
      {{"a"}, 0, ",...<truncated>"},
      {{"a"}, -3, ",...<truncated>"},
      {{}, 0, ""},
      {{"", "b", "c"}, 5, "b, c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(PrettyPrint(c.items, c.max), c.want);
    EXPECT_EQ(PrettyPrint(std::list<std::string>(c.items.begin(), c.items.end()), c.max),
              c.want);
  }
  EXPECT_EQ(PrettyPrint(std::vector<int>{1, -2, 3}, 2), "1, -2,...<truncated>");
}

// Expected pieces computed with Python: str.split(sep) for one separator,
// re.split("[seps]") for a set; split/CrackString drop the empty pieces.
TEST_F(StrclsTest, SplittersAgreeWithPython) {
  struct Case {
    // Each character of seps separates on its own, so repeating one changes nothing. A text with n
    // separators gives n + 1 pieces in all: two commas give three empty ones, an empty text gives
    // one.
    const char* seps;
    const char* text;
    std::vector<std::string> all;
    std::vector<std::string> nonEmpty;
  };
  const Case cases[] = {
    {",", "a,,b,", {"a", "", "b", ""}, {"a", "b"}},
    {",", "", {""}, {}},
    {",", ",", {"", ""}, {}},
    {",,", ",,", {"", "", ""}, {}},
    {",;", "a;b,c", {"a", "b", "c"}, {"a", "b", "c"}},
    {" \x09", " a\x09" "b  c ", {"", "a", "b", "", "c", ""}, {"a", "b", "c"}},
    {",", "abc", {"abc"}, {"abc"}},
    {":", "::x::", {"", "", "x", "", ""}, {"x"}},
    {", ", "a, b,,c ", {"a", "", "b", "", "c", ""}, {"a", "b", "c"}},
    {",", "\xe9,\x80", {"\xe9", "\x80"}, {"\xe9", "\x80"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.seps) + "|" + c.text);
    // A function that cleared its output first would lose a real piece to the erase below, and the
    // comparison would fail.
    std::vector<std::string> all = {"kept"};
    StringSplit(c.seps, c.text, all);
    all.erase(all.begin());  // output containers are appended to
    EXPECT_EQ(all, c.all);
    if (strlen(c.seps) == 1) {
      std::vector<std::string> one;
      StringSplit(c.seps[0], c.text, one);
      EXPECT_EQ(one, c.all);
    }
    std::vector<std::string> cracked;
    CrackString(c.seps, c.text, cracked);
    EXPECT_EQ(cracked, c.nonEmpty);
    std::list<std::string> pieces;
    split(c.text, c.seps, pieces);
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.nonEmpty);
  }
}

TEST_F(StrclsTest, SplitWithEscape) {
  struct Case { const char* text; bool keepEmpty; std::vector<std::string> want; };
  // An escaped comma keeps its backslash in the piece, so removing it is left to the caller. An
  // empty text gives no piece even with keepEmpty, unlike StringSplit, which gives one.
  const Case cases[] = {
      {"a,b\\,c,,d", false, {"a", "b\\,c", "d"}},
      {"a,b\\,c,,d", true, {"a", "b\\,c", "", "d"}},
      {"a,", true, {"a", ""}},
      {"a,", false, {"a"}},
      {"", true, {}},
      {",", true, {"", ""}},
      {"\\,", true, {"\\,"}},
      {"a\\\\,b", false, {"a\\\\,b"}},  // any backslash before escapes it
      {"x\\,,y", false, {"x\\,", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::list<std::string> out;
    splitWithEscape(c.text, ",", out, c.keepEmpty);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.end()), c.want);
  }
}

TEST_F(StrclsTest, CStringFunctions) {
  // The count is a buffer size that includes the terminator: 2 searches index 0 alone, and c at
  // index 2 needs 4. A count of 0 means no limit; the search then runs up to the NUL, which can
  // itself be found, at index 3.
  EXPECT_EQ(SafeStrnChr("abc", 1, 'a'), -1);
  EXPECT_EQ(SafeStrnChr("abc", 2, 'a'), 0);
  EXPECT_EQ(SafeStrnChr("abc", 3, 'c'), -1);
  EXPECT_EQ(SafeStrnChr("abc", 4, 'c'), 2);
  EXPECT_EQ(SafeStrnChr("abc", 0, 'c'), 2);
  EXPECT_EQ(SafeStrnChr("abc", 0, '\0'), 3);
  EXPECT_EQ(SafeStrnChr("abc", 3, '\0'), -1);
  EXPECT_EQ(SafeStrnChr("ab\0c", 0, 'c'), -1);
  EXPECT_EQ(SafeStrnChr(nullptr, 0, 'c'), -1);

  char buf[8];
  // Filling with X shows which bytes a call wrote: size 4 gives three characters and the NUL, and
  // buf[4] keeps its X.
  memset(buf, 'X', sizeof buf);
  EXPECT_EQ(SafeStrnCpy(buf, "abcdef", 4), buf);
  EXPECT_EQ(std::string(buf, 5), std::string("abc\0X", 5));
  memset(buf, 'X', sizeof buf);
  EXPECT_EQ(SafeStrnCpy(buf, "abcdef", 0), buf);
  EXPECT_EQ(buf[0], 'X');  // no room even for the terminator: untouched
  SafeStrnCpy(buf, "abcdef", 1);
  EXPECT_EQ(buf[0], '\0');
  memset(buf, 'X', sizeof buf);
  SafeStrnCpy(buf, nullptr, 8);
  EXPECT_EQ(buf[0], '\0');
  SafeStrnCpy(buf, "ab", 8);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(SafeStrnCpy(nullptr, "ab", 8), nullptr);

  // The caller owns the copy and releases it with free. A null source also yields an allocated
  // empty string, which is freed the same way.
  char* dup = SafeStrDup("hello");
  EXPECT_STREQ(dup, "hello");
  free(dup);
  dup = SafeStrDup(nullptr);
  EXPECT_STREQ(dup, "");
  free(dup);

  EXPECT_EQ(SafeStrnCmp(nullptr, "", 5), 0);
  EXPECT_EQ(SafeStrnCmp(nullptr, nullptr, 5), 0);
  EXPECT_EQ(SafeStrnCmp(nullptr, "a", 5), -1);
  EXPECT_EQ(SafeStrnCmp("a", nullptr, 5), 1);
  EXPECT_EQ(SafeStrnCmp("abc", "abd", 2), 0);
  EXPECT_LT(SafeStrnCmp("abc", "abd", 3), 0);
}

TEST_F(StrclsTest, Classification) {
  EXPECT_TRUE(IsDigitChar('0'));
  // The ctype.h functions are defined for EOF and 0 to 255; these also take values such as -48 and
  // 256 and answer false.
  EXPECT_FALSE(IsDigitChar(-48));
  EXPECT_FALSE(IsSpaceChar(-1));
  EXPECT_FALSE(IsPrintChar(256));
  EXPECT_FALSE(IsPrintChar(0xE9));
  EXPECT_TRUE(IsXdigitChar('F'));
  EXPECT_TRUE(IsPunctChar('!'));
  EXPECT_TRUE(IsCntrlChar(0x7f));
  EXPECT_TRUE(IsGraphChar('~'));
  EXPECT_FALSE(IsGraphChar(' '));
  EXPECT_TRUE(IsAlnumChar('z'));
  EXPECT_TRUE(IsAlphaChar('Z'));
  EXPECT_TRUE(IsDigitStr("0123"));
  EXPECT_FALSE(IsDigitStr(""));
  EXPECT_FALSE(IsDigitStr(nullptr));
  EXPECT_FALSE(IsDigitStr("12a"));
  EXPECT_FALSE(IsDigitStr("\xb2"));
  EXPECT_EQ(SafeToUpper('a'), 'A');
  EXPECT_EQ(SafeToUpper('A'), 'A');
  EXPECT_EQ(SafeToUpper(-31), -31);
  EXPECT_EQ(SafeToLower('Q'), 'q');
  EXPECT_EQ(SafeToLower(1000), 1000);
}

}  // namespace
