// Compile-time checks: the string functions have the types that programs
// built against the library expect.
#include <time.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include "interface_check.h"
#include "strcls.h"

using Text = const std::string&;
using Texts = const std::list<std::string>&;
using Out = std::vector<std::string>&;

// Formatting of values.
// Through a cast: the type of &VS itself carries the format attribute.
ZARP_OVERLOAD(&VS, std::string (*)(const char*, ...));
ZARP_DECLARED(&itoa, std::string (*)(int, int));
ZARP_DECLARED(&uitoa, std::string (*)(unsigned int, int));
ZARP_DECLARED(&ulltoa, std::string (*)(unsigned long long, int));
ZARP_DECLARED(&dbltoa, std::string (*)(double));
ZARP_DECLARED(&atoui, unsigned int (*)(const char*));
ZARP_DECLARED(&booltostr, const std::string& (*)(bool));
ZARP_DECLARED(&uidtoa, std::string (*)(unsigned int));
ZARP_DECLARED(&gidtoa, std::string (*)(unsigned int));
ZARP_DECLARED(&strtime, std::string (*)(const time_t*));
ZARP_DECLARED(&tohex, std::string (*)(Text));
ZARP_DECLARED(&isprintable, bool (*)(Text));
ZARP_DECLARED(&printable, std::string (*)(Text));

// Search and comparison.
ZARP_DECLARED(&stringInList, bool (*)(Texts, Text, bool));
// The name contains has three overloads, so &contains has no type until a target type picks one.
// Each line spells one signature in full, and dropping that overload makes its line fail to
// compile.
ZARP_OVERLOAD(&contains, bool (*)(const char* const*, Text));
ZARP_OVERLOAD(&contains, bool (*)(Text, const char*));
ZARP_OVERLOAD(&contains, bool (*)(Text, Text));
ZARP_DECLARED(&stringMatchPatternList, bool (*)(Texts, Text, bool));
// Default arguments are not part of a function's type, so the four parameters are spelled out here
// and a changed default value would still pass.
ZARP_OVERLOAD(&startsWith, bool (*)(Text, const char*, bool, bool));
ZARP_OVERLOAD(&startsWith, bool (*)(Text, Text, bool, bool));
ZARP_DECLARED(&endsWith, bool (*)(Text, Text, bool, bool));
ZARP_DECLARED(&EndsWith, bool (*)(Text, Text, bool, bool));

// Transformation.
ZARP_DECLARED(&trimWhiteSpace, std::string (*)(Text));
ZARP_OVERLOAD(&lower, std::string (*)(Text));
ZARP_OVERLOAD(&upper, std::string (*)(Text));
// The character type is unsigned short, which is distinct from char16_t and wchar_t;
// std::u16string or std::wstring in the declaration would not match.
ZARP_OVERLOAD(&lower, std::basic_string<unsigned short> (*)(const std::basic_string<unsigned short>&));
ZARP_OVERLOAD(&upper, std::basic_string<unsigned short> (*)(const std::basic_string<unsigned short>&));
ZARP_DECLARED(&StripSuffix, std::string (*)(Text, Text));
ZARP_DECLARED(&AddSuffix, std::string (*)(Text, Text, Text));
ZARP_DECLARED(&EscapeSpecialChars, std::string (*)(Text));

// Joining.
ZARP_OVERLOAD(&concat, std::string (*)(Texts, Text));
ZARP_OVERLOAD(&concat, std::string (*)(const std::set<std::string>&, Text));
ZARP_DECLARED(&StringListToString, std::string (*)(Texts));
ZARP_OVERLOAD(&PrettyPrint, std::string (*)(Texts, int));
ZARP_OVERLOAD(&PrettyPrint, std::string (*)(const std::vector<std::string>&, int));
ZARP_OVERLOAD(&PrettyPrint, std::string (*)(const std::vector<int>&, int));

// Splitting.
ZARP_DECLARED(&split, void (*)(Text, Text, std::list<std::string>&));
// In split the text comes first and the separators second, while CrackString and StringSplit take
// the separators first. Both parameters have the same type, so swapping them goes unnoticed here;
// it takes the calls in strcls_test.cpp to show it.
ZARP_DECLARED(&CrackString, void (*)(Text, Text, Out));
ZARP_OVERLOAD(&StringSplit, void (*)(Text, Text, Out));
ZARP_OVERLOAD(&StringSplit, void (*)(char, Text, Out));
ZARP_DECLARED(&splitWithEscape, void (*)(Text, Text, std::list<std::string>&, bool));

// NUL-terminated strings (C linkage; the names are checked against the
// built library).
ZARP_DECLARED(&SafeStrnChr, int (*)(const char*, unsigned int, char));
ZARP_DECLARED(&SafeStrnCpy, char* (*)(char*, const char*, unsigned int));
ZARP_DECLARED(&SafeStrDup, char* (*)(const char*));
ZARP_DECLARED(&SafeStrnCmp, int (*)(const char*, const char*, unsigned int));
ZARP_DECLARED(&IsDigitStr, bool (*)(const char*));
ZARP_DECLARED(&SafeToUpper, int (*)(int));
ZARP_DECLARED(&SafeToLower, int (*)(int));
// The semicolon is part of the macro, so the uses below end without one. The classifiers return
// bool and take int, which lets callers pass values outside the range of a char.
#define ZARP_CLASSIFIER(f) ZARP_DECLARED(&f, bool (*)(int));
ZARP_CLASSIFIER(IsAlnumChar)
ZARP_CLASSIFIER(IsAlphaChar)
ZARP_CLASSIFIER(IsCntrlChar)
ZARP_CLASSIFIER(IsDigitChar)
ZARP_CLASSIFIER(IsGraphChar)
ZARP_CLASSIFIER(IsLowerChar)
ZARP_CLASSIFIER(IsPrintChar)
ZARP_CLASSIFIER(IsPunctChar)
ZARP_CLASSIFIER(IsSpaceChar)
ZARP_CLASSIFIER(IsUpperChar)
ZARP_CLASSIFIER(IsXdigitChar)
#undef ZARP_CLASSIFIER
