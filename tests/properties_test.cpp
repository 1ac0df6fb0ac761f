#include "properties.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <stddef.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <syslog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "child_fds.h"
#include "error_util.h"
#include "log_capture.h"
#include "secure_fstream.h"
#include "setting.h"
#include "temp_dir.h"
#include "thread.h"

namespace {

using zarptest::Exists;

using vexa::Properties;

// A temporary directory of the test's own, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zarp_props_XXXXXX").string();
    if (mkdtemp(&tmpl[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name, const std::string& content) const {
    std::string path = m_path + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return path;
  }

 private:
  std::string m_path;
};

// A fresh object loaded from text in expand (or keep) mode.
std::unique_ptr<Properties> Load(const std::string& text, bool expand = true) {
  std::unique_ptr<Properties> props(new Properties);
  std::istringstream stream(text, std::ios::in | std::ios::binary);
  props->load(stream, expand);
  return props;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string S(const char* text, size_t n) { return std::string(text, n); }

// Guards lock only once the process counts as multithreaded: for a test
// that runs std::threads, the count is raised and put back afterwards.
class ThreadsActive {
 public:
  ThreadsActive() : m_saved(Thread::m_threadsActive) { Thread::SetThreadsActive(true); }
  ~ThreadsActive() { Thread::m_threadsActive = m_saved; }
  ThreadsActive(const ThreadsActive&) = delete;
  ThreadsActive& operator=(const ThreadsActive&) = delete;

 private:
  int m_saved;
};

TEST(PropertiesReader, LinesGiveKeyAndValue) {
  struct Case { std::string text; std::string key; std::string value; };
  const Case cases[] = {
      {"key", "key", ""},
      {"  # x", "#", "x"},
      {"a\\:b = c", "a:b", "c"},
      {":x = 1", ":x", "1"},
      {"=v", "=v", ""},
      {"key=v", "key", "v"},
      {"key:v", "key", "v"},
      {"key v", "key", "v"},
      {"key = v", "key", "v"},
      {"key:=v", "key", "v"},
      {"key : v", "key", ": v"},
      {"key  = v", "key", "= v"},
      {"key\t=\tv\t", "key", "v"},
      {"key = a   b", "key", "a b"},
      {"key = \"a   b\"", "key", "a   b"},
      {"key = a\\  b", "key", "a b"},          // \ before a blank still folds
      {"key = a\\ ", "key", "a "},             // an escaped trailing blank stays
      {"key = \"a  ", "key", "\"a "},          // unclosed: one trailing blank goes
      {"key = 'x\\ty'", "key", "x\ty"},        // control escapes inside '...'
      {"key = 'x\\x41'", "key", "x\\x41"},     // other escapes literal there
      {"key = \"x\\x41\\q\"", "key", "xAq"},
      {"key = \\x41\\x4", "key", "A\\x4"},     // an incomplete \x stays
      {"key = \\xg1.", "key", S("\0.", 2)},    // no hex digit gives 0
      {"key = \\x-1", "key", "\xff"},          // read as strtol reads it
      {"key = \\x4g", "key", "\x04"},
      {"key = a\\,b\\ c\\q\\#", "key", "a,b cq#"},
      {"key = \\\\n", "key", "\\n"},           // an escaped backslash
      {"key = \\n\\r\\f\\v", "key", "\n\r\f\v"},
      {"key = \"a\" \"b\"", "key", "\"a\" \"b\""},  // partly quoted: kept
      {"key = \"a\\\"b\"", "key", "a\"b"},
      {"key = 'it''s'", "key", "'it''s'"},
      {"key = \"unterminated", "key", "\"unterminated"},
      {"key = 'a\\'b'", "key", "a\\'b"},
      {"key = x\\", "key", "x\\"},             // last line keeps its backslash
      {S("key = a\0b", 9), "key", S("a\0b", 3)},
      {"\"k\" = v", "k", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto props = Load(c.text);
    EXPECT_TRUE(props->keyExists(c.key));
    EXPECT_EQ(props->getProperty(c.key, "<missing>"), c.value);
  }
}

TEST(PropertiesReader, LinesThatHoldNoProperty) {
  const char* texts[] = {"", "# comment", "! comment", " \t ", "\"\" = v", "#a\\"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string key, value;
    EXPECT_FALSE(Properties::getPropertyFromLine(text, key, value));
  }
}

TEST(PropertiesReader, ContinuationAndComments) {
  auto props = Load(
      "a = one\\\n"
      "  two\n"
      "# comment\\\n"
      "b = not swallowed\n"
      "c = x\\\\\n"
      "d = y\\\r\n"
      "  z\r\n"
      "e = tail\\\n");
  EXPECT_EQ(props->getProperty("a"), "one two");
  EXPECT_EQ(props->getProperty("b"), "not swallowed");
  EXPECT_EQ(props->getProperty("c"), "x\\");  // even backslashes: no continuation
  EXPECT_EQ(props->getProperty("d"), "y z");  // CR LF line ends
  EXPECT_EQ(props->getProperty("e"), "tail\\");

  // The reader of the rewrite lets a comment continue, without its marks.
  std::istringstream stream("#a\\\n##b\nc\n");
  std::string line, buffer;
  Properties::getLine(stream, line, buffer, false);
  EXPECT_EQ(line, "#a b");
  Properties::getLine(stream, line, buffer, false);
  EXPECT_EQ(line, "c");
  Properties::getLine(stream, line, buffer, false);
  EXPECT_EQ(line, "c");  // at end of file the line is left unchanged
}

TEST(PropertiesReader, SameKeyTwiceKeepsFirstSpelling) {
  auto props = Load("Foo = 1\nfoo = 2\n");
  EXPECT_EQ(props->getProperty("FOO"), "2");
  EXPECT_TRUE(props->keyExists("Foo"));
  EXPECT_FALSE(props->keyExists("foo"));
}

TEST(PropertiesReader, IntermediateValues) {
  auto props = Load("a = \"x\\ty\" \\, \\$HOME\n");
  EXPECT_EQ(props->getPropertyInterValue("A"), "\"x\ty\" \\, \\$HOME");
  EXPECT_EQ(props->getProperty("a"), "\"x\ty\" , $HOME");
  EXPECT_EQ(props->getPropertyInterValue("missing"), "");
}

// Stands for a settings store that holds nothing, whatever the host's own
// data directory holds.
std::string EmptyStore(const std::string& name) {
  VEXA_THROW(NotFoundException, 2, "no setting %s", name.c_str());
}

TEST(PropertiesVariables, ExpandMode) {
  setenv("ZARP_CONF_TEST_DIR", "/opt/x", 1);
  setenv("ZARP_CONF_TEST_EMPTY", "", 1);
  setenv("ZARP_CONF_TEST_SHADOW", "from-env", 1);
  Properties::SetSettingReader(&EmptyStore);
  struct Case { const char* line; const char* want; };
  const Case cases[] = {
      {"k = $ZARP_CONF_TEST_DIR/bin", "/opt/x/bin"},
      {"k = \\$ZARP_CONF_TEST_DIR", "$ZARP_CONF_TEST_DIR"},
      {"k = '$ZARP_CONF_TEST_DIR'", "$ZARP_CONF_TEST_DIR"},
      {"k = \"$ZARP_CONF_TEST_DIR\"", "/opt/x"},
      {"k = 5$ each", "5 each"},
      {"k = $ZARP_CONF_TEST_UNSET_VAR.", "."},
      {"k = x$ZARP_CONF_TEST_EMPTY", "x"},         // set but empty: no fallback
      {"k = $ZARP_CONF_TEST_SHADOW", "from-env"},  // environment before keys
      {"k = <$first$first>", "<1st1st>"},         // keys read so far
      {"k = $later", ""},
      {"k = $quoted", "q r"},                     // inserted text is unquoted
      {"k = $1x", "x"},
      {"k = $ZONE", "<unknown>"},                  // no such setting
      {"k = $JOINNAME", "<unknown>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto props = Load(std::string("first = 1st\nquoted = 'q r'\nZARP_CONF_TEST_SHADOW = key\n") +
                      c.line + "\nlater = 2\n");
    EXPECT_EQ(props->getProperty("k"), c.want);
  }
  Properties::SetSettingReader(nullptr);
  unsetenv("ZARP_CONF_TEST_DIR");
  unsetenv("ZARP_CONF_TEST_EMPTY");
  unsetenv("ZARP_CONF_TEST_SHADOW");
}

std::string FakeStore(const std::string& name) {
  if (name == "host") return "hostA";
  if (name == "zonename") return "OU=Zones,CN=z1,OU=x";
  if (name == "domain") return "ad.example";
  VEXA_THROW(NotFoundException, 2, "no setting %s", name.c_str());
}

std::string BrokenStore(const std::string&) { throw std::logic_error("not a library error"); }

TEST(PropertiesVariables, StoredSettings) {
  Properties::SetSettingReader(&FakeStore);
  auto props = Load("j = $JOINNAME\nz = $ZONE\ns = $SITE\nd = ${DOMAIN}\np = $PREW2KNAME\n");
  EXPECT_EQ(props->getProperty("j"), "hostA");
  EXPECT_EQ(props->getProperty("z"), "z1");
  EXPECT_EQ(props->getProperty("s"), "<unknown>");  // a failed read
  EXPECT_EQ(props->getProperty("d"), "{DOMAIN}");   // "$" with an empty name
  EXPECT_EQ(props->getProperty("p"), "<unknown>");

  // Errors from outside the library family are not swallowed.
  Properties::SetSettingReader(&BrokenStore);
  EXPECT_THROW(Load("a = 1\n"), std::logic_error);
  Properties::SetSettingReader(nullptr);

  struct Case { const char* dn; const char* want; };
  const Case zones[] = {
      {"CN=z1,OU=Zones", "z1"}, {"OU=Zones,CN=z1,OU=x", "z1"}, {"OU=Zones", "Zones"},
      {"cn=z1,ou=x", "cn=z1,ou=x"}, {"CN=", ""}, {"", ""},
  };
  for (const auto& c : zones) {
    SCOPED_TRACE(c.dn);
    EXPECT_EQ(Properties::zoneNameFromDN(c.dn), c.want);
  }
}

// The variables read the settings store itself: a setting without a file
// gives "<unknown>", and the exception such a read would have built is still
// logged when its channel asks for it.
TEST(PropertiesVariables, StoredSettingsFromTheStore) {
  TempDir dir;
  vexa::clearSettingsMap();
  vexa::chgDataDir(dir.path() + "/");
  dir.file("kset.host", "stored-host\n");
  dir.file("kset.zonename", "CN=zoneB,CN=Zones,DC=ad");
  for (bool logged : {false, true}) {
    SCOPED_TRACE(logged);
    boost::shared_ptr<vexa::Logger> except = vexa::Logger::GetLogger("util.except");
    const int old = except->level();
    except->setLevel(logged ? vexa::Logger::DEBUG : vexa::Logger::INFO);
    LogCapture capture;
    auto props = Load("j = $JOINNAME\nz = $ZONE\ns = $SITE\n");
    except->setLevel(old);
    EXPECT_EQ(props->getProperty("j"), "stored-host");
    EXPECT_EQ(props->getProperty("z"), "zoneB");
    EXPECT_EQ(props->getProperty("s"), "<unknown>");
    EXPECT_EQ(capture.grep("Cannot open file " + dir.path() + "/kset.site: ").size(),
              logged ? 1u : 0u);
  }
  vexa::clearSettingsMap();
  vexa::chgDataDir("/var/tarvolinag/");
}

// Lines that each name the line before twice would double the value at
// every line; what references insert into one value is bounded.
TEST(PropertiesVariables, ExpansionIsBounded) {
  std::string text = "k0 = xx\n";
  for (int i = 1; i < 40; ++i) {
    const std::string before = "$k" + std::to_string(i - 1);
    text += "k" + std::to_string(i) + " = " + before + before + "\n";
  }
  LogCapture capture;
  auto props = Load(text);
  EXPECT_EQ(props->getProperty("k14").size(), 32768u);
  EXPECT_EQ(props->getProperty("k15").size(), 65536u);  // just fits
  EXPECT_EQ(props->getProperty("k16").size(), 65536u);  // the second reference is dropped
  EXPECT_EQ(props->getProperty("k39").size(), 65536u);
  EXPECT_EQ(capture.grep("Variable expansion in property file exceeds 65536 bytes; $k15 is dropped.")
                .size(),
            1u);
}

TEST(PropertiesVariables, KeepModeMarksAndWritesBack) {
  struct Case { const char* line; const char* marked; const char* back; };
  const Case cases[] = {
      {"k = $HOME/bin", "$HOME$/bin", "$HOME/bin"},
      {"k = \\$", "\\$\\$", "\\$"},
      {"k = a\\$b", "a\\$\\$b", "a\\$b"},
      {"k = 'a$b'", "'a$$b'", "'a$b'"},
      {"k = 5$ each", "5$$ each", "5$ each"},
      {"k = \"$X\"", "\"$X$\"", "\"$X\""},
      {"k = $44", "$4$4", "$44"},  // a one-digit name never runs into a digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto props = Load(c.line, false);
    std::string value = props->getPropertyInterValue("k");
    EXPECT_EQ(value, c.marked);
    props->unexpandEnvVariables(value);
    EXPECT_EQ(value, c.back);
  }
  // A name character right after a marked name cannot run into it.
  auto props = Load("", false);
  std::string value = "$A$B";
  props->unexpandEnvVariables(value);
  EXPECT_EQ(value, "$A\\x42");
  // Expand mode leaves the text alone.
  auto expanding = Load("");
  value = "$A$B";
  expanding->unexpandEnvVariables(value);
  EXPECT_EQ(value, "$A$B");
}

TEST(PropertiesWriter, WrittenForms) {
  struct Case { std::string value; bool escapeDollars; bool keepMarks; std::string want; };
  const Case cases[] = {
      {"a b", false, false, "\"a b\""},
      {"a,b", false, false, "a\\,b"},
      {"a, b", false, false, "\"a, b\""},
      {"x\\y", false, false, "x\\\\y"},
      {"$PATH", true, false, "\\$PATH"},
      {"\t\n\v\f\r", true, false, "\\t\\n\\v\\f\\r"},
      {"say \"hi\"", true, false, "\"say \\\"hi\\\"\""},
      {"'q'", true, false, "\"\\'q\\'\""},        // begins with a quote: enclosed
      {"\"q\"", true, false, "\"\\\"q\\\"\""},
      {"$A$", false, true, "$A$"},                 // marked form kept
      {"$$", false, false, "\\$"},
      {"$A$B", false, false, "$A\\x42"},
      {"x$", false, false, "x\\$"},
      {"a$b", false, false, "a$b"},
      {"", true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string value = c.value;
    Properties::escapeValue(value, c.escapeDollars, c.keepMarks);
    EXPECT_EQ(value, c.want);
  }

  std::string line;
  EXPECT_TRUE(Properties::putPropertyToLine(line, "key", "a b", true));
  EXPECT_EQ(line, "key: \"a b\"");
  EXPECT_TRUE(Properties::putPropertyToLine(line, "key", {"a", "b c", "$d"}, true));
  EXPECT_EQ(line, "key: a \"b c\" \\$d");

  auto props = Load("");
  EXPECT_EQ(props->valueListToString({"a b", "c,d", "$x"}, true, true, ','),
            "\"a b\",c\\,d,\\$x");
  EXPECT_EQ(props->valueListToString({"a b", "c"}, false, true, ' '), "a b c");
}

// Every byte string written with putPropertyToLine reads back unchanged.
TEST(PropertiesWriter, RandomValuesRoundTrip) {
  TempDir dir;
  std::mt19937 rng(424242);
  static const char kSpecial[] = " \t\n\v\f\r\\\"',$:=#!x41fnrtv\x80\xff";
  const std::string special(kSpecial, sizeof kSpecial);  // with a NUL byte
  std::vector<std::string> values;
  std::string file;
  for (int i = 0; i < 2000; ++i) {
    std::string v;
    int length = static_cast<int>(rng() % 12);
    for (int k = 0; k < length; ++k) {
      v += rng() % 4 ? special[rng() % special.size()] : static_cast<char>(rng() % 256);
    }
    std::string line;
    Properties::putPropertyToLine(line, "k" + std::to_string(i), v, true);
    file += line + "\n";
    values.push_back(v);
  }
  Properties props;
  props.load(dir.file("round.conf", file).c_str(), true);
  for (size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(props.getProperty("k" + std::to_string(i), "<missing>"), values[i])
        << "value #" << i;
  }
}

TEST(PropertiesSyntax, ClassLevelHelpers) {
  EXPECT_TRUE(Properties::isEscaped("a\\"));
  EXPECT_FALSE(Properties::isEscaped("a\\\\"));
  EXPECT_TRUE(Properties::isEscaped("\\\\\\"));
  EXPECT_FALSE(Properties::isEscaped(""));
  EXPECT_TRUE(Properties::isQuoted("a \"b"));
  EXPECT_FALSE(Properties::isQuoted("a \"b\""));
  EXPECT_FALSE(Properties::isQuoted("a \\\"b"));
  EXPECT_TRUE(Properties::isQuoted("'a \"b"));
  EXPECT_FALSE(Properties::isQuoted("\"a ' b\""));

  EXPECT_TRUE(Properties::isFileReference("file:/etc/x"));
  EXPECT_FALSE(Properties::isFileReference("FILE:/etc/x"));
  EXPECT_TRUE(Properties::isFileReference("fi\\le:/etc/x"));
  EXPECT_FALSE(Properties::isFileReference("\"file:/etc/x\""));
  EXPECT_EQ(Properties::getFileNameFromFileReference("file:/a\\ b"), "/a b");
  EXPECT_EQ(Properties::getFileNameFromFileReference("file:\"/a b\""), "\"/a b\"");
  EXPECT_EQ(Properties::getFileNameFromFileReference("/etc/x"), "");
}

TEST(PropertiesSyntax, ListValues) {
  struct Case { const char* text; std::vector<std::string> want; };
  const Case cases[] = {
      {"a, b\\,c \"d e\"", {"a", "b,c", "d e"}},
      {"a, b\\, c", {"a", "b,", "c"}},
      {", ,  \t", {}},
      {"", {}},
      {"'x y',z", {"x y", "z"}},
      {"'a\"b' c", {"a\"b", "c"}},
      {"\"a,b\"", {"a,b"}},
      {"a\tb\nc", {"a", "b", "c"}},
      {"\"a\tb\"", {"a\tb"}},
      {"\"open, b", {"\"open, b"}},
      {"x\\", {"x\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::list<std::string> items = {"kept"};
    Properties::parseValueList(c.text, items);
    items.pop_front();
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.end()), c.want);
  }
}

TEST(PropertiesGetters, IntAndBool) {
  auto props = Load(
      "i1 = 12abc\ni2 = abc\ni3 =\ni4 = -7\ni5 = 99999999999\ni6 = -99999999999\n"
      "i7 = +5\nb1 = YES\nb2 = on\nb3 = 0\nb4 = No\nb5 = \" yes\"\nb6 = True\nb7 =\n");
  struct IntCase { const char* key; int want; };
  const IntCase ints[] = {
      {"i1", 12}, {"i2", 0}, {"i3", 42}, {"missing", 42}, {"I4", -7},
      {"i5", 2147483647}, {"i6", -2147483647 - 1}, {"i7", 5},
  };
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(props->getInt(c.key, 42), c.want);
  }
  struct BoolCase { const char* key; bool dflt; bool want; };
  const BoolCase bools[] = {
      {"b1", false, true}, {"b2", false, false}, {"b2", true, true}, {"b3", true, false},
      {"b4", true, false}, {"b5", false, false}, {"b5", true, true}, {"b6", false, true},
      {"b7", true, true}, {"missing", true, true},
  };
  for (const auto& c : bools) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(props->getBool(c.key, c.dflt), c.want);
  }
  EXPECT_EQ(props->getProperty("i3", "dflt"), "");  // present and empty
  EXPECT_EQ(props->getProperty("nope", "dflt"), "dflt");
}

TEST(PropertiesGetters, TimeUnitsDefaultsAndWarnings) {
  auto props = Load(
      "t1 = 10\nt2 = 2m\nt3 = 1M\nt4 = -1\nt5 = -1s\nt6 = -5\nt7 = 5x\nt8 = 10 m\n"
      "t9 = abc\nt10 = 1y\nt11 = 100y\nt12 = 99999999999\nt13 = 2147440447\n"
      "t14 = 1w\nt15 = 3d\nt16 = 2h\nt17 = 7s\nt18 = 2147483647\n");
  struct Case { const char* key; char unit; unsigned dflt; int want; const char* warning; };
  const Case cases[] = {
      {"missing", 's', 300, 300, nullptr},
      {"t1", 's', 300, 10, nullptr},
      {"t1", 'm', 5, 600, nullptr},
      {"t2", 's', 300, 120, nullptr},
      {"t3", 's', 300, 2628000, nullptr},
      {"t4", 's', 300, -1, nullptr},
      {"t5", 's', 300, -1, nullptr},
      {"t6", 's', 300, 300,
       "Negative time specification in property file for t6 is ignored.  Using default."},
      {"t7", 's', 300, 300, "Bad unit specification in property file: x"},
      {"t8", 's', 300, 300, "Bad unit specification in property file:  "},
      {"t9", 's', 300, 300, nullptr},
      {"t10", 's', 300, 31536000, nullptr},
      {"t11", 's', 300, 300, "for t11 is out of range"},
      {"t12", 's', 300, 300, "for t12 is out of range"},
      {"t13", 's', 300, 300, nullptr},
      {"t14", 's', 300, 604800, nullptr},
      {"t15", 's', 300, 259200, nullptr},
      {"t16", 'h', 300, 7200, nullptr},
      {"t17", 'd', 1, 7, nullptr},          // the value's unit wins
      {"t18", 'm', 1, 60, "for t18 is out of range"},
      {"missing", 's', 0xFFFFFFFFu, -1, nullptr},  // a default of -1
      {"missing", 'm', 0xFFFFFFFFu, -60, nullptr},
      {"t9", 'm', 0xFFFFFFFFu, -1, nullptr},        // no number: n is the default
      {"missing", 'q', 5, 0, "Bad unit specification in property file: q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    LogCapture capture;
    EXPECT_EQ(props->getTime(c.key, c.unit, c.dflt), c.want);
    auto warnings = capture.grep("WARN");
    if (c.warning) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
  }
  EXPECT_EQ(props->timeFactor('M'), 2628000);
}

TEST(PropertiesGetters, CaseAndPrefixes) {
  auto props = Load("Foo = 1\napp.x = a\nAPP.y = b\napple.z = c\n");
  EXPECT_EQ(props->getProperty("foo"), "1");
  EXPECT_FALSE(props->keyExists("foo"));
  EXPECT_TRUE(props->keyExists("Foo"));
  EXPECT_TRUE(props->findPrefix("fo") == props->valuesEnd());
  ASSERT_TRUE(props->findPrefix("Fo") != props->valuesEnd());
  EXPECT_EQ(props->findPrefix("Fo")->first, "Foo");
  EXPECT_EQ(props->findPrefix("APP")->first, "APP.y");

  std::unique_ptr<Properties::PropertyMap> map(props->getMap("app."));
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), 2u);
  EXPECT_EQ(map->begin()->first, "app.x");
  EXPECT_EQ((*map)["app.Y"], "b");
  EXPECT_EQ(props->getMap("nothing."), nullptr);
  std::unique_ptr<Properties::PropertyMap> all(props->getMap(""));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 4u);

  struct KeyCase { const char* program; const char* name; const char* suffix; const char* want; };
  const KeyCase keys[] = {
      {"", "clients.threads", "", "dirgent.clients.threads"},
      {"", "x", "", "dirgent.x"},
      {"p", "x", "y", "p.x.y"},
  };
  for (const auto& k : keys) EXPECT_EQ(Properties::makeKey(k.program, k.name, k.suffix), k.want);
}

TEST(PropertiesObject, StoreAndSetProperty) {
  auto props = Load("b = 2\nA = \"1 \\x41\"\n");
  std::ostringstream plain;
  props->store(plain, "");
  EXPECT_EQ(plain.str(), "A=1 A\nb=2\n");
  std::ostringstream headed;
  props->store(headed, "hdr");
  EXPECT_EQ(headed.str(), "#hdr\nA=1 A\nb=2\n");

  EXPECT_FALSE(props->modified());
  props->setProperty("a", "new");
  EXPECT_TRUE(props->modified());
  EXPECT_EQ(props->getProperty("A"), "new");
  EXPECT_EQ(props->getPropertyInterValue("A"), "");
  props->setProperty("c", "3");
  EXPECT_TRUE(props->keyExists("c"));
}

TEST(PropertiesObject, LoadFailures) {
  LogCapture capture;
  Properties props;
  props.load("/nonexistent/zarp/props.conf", true);
  EXPECT_FALSE(props.loaded());
  EXPECT_EQ(capture.grep("Unable to load property file: /nonexistent/zarp/props.conf").size(),
            1u);
  std::istringstream broken("a = 1");
  broken.setstate(std::ios::failbit);
  props.load(broken, true);
  EXPECT_FALSE(props.loaded());
  EXPECT_EQ(capture.grep("No property stream available").size(), 1u);
  EXPECT_EQ(props.getProperty("a", "dflt"), "dflt");

  // A path that opens but cannot be read is no loaded file.
  TempDir dir;
  props.load(dir.path().c_str(), true);
  EXPECT_FALSE(props.loaded());
  EXPECT_EQ(capture.grep("Unable to load property file: " + dir.path()).size(), 1u);
}

TEST(PropertiesObject, ProcessWideObjectAndReload) {
  TempDir dir;
  std::string path = dir.file("zarp.conf", "keep = 1\ngone = 2\n");
  Properties::SetConfigFile(path);
  EXPECT_EQ(Properties::ConfigFile(), path);
  vexa::Properties& props = vexa::Props(false, true);
  EXPECT_EQ(&props, &vexa::Props());
  EXPECT_EQ(props.getProperty("gone"), "2");

  dir.file("zarp.conf", "keep = 3\n");
  EXPECT_EQ(vexa::Props().getProperty("gone", "cached"), "2");  // no re-read yet
  vexa::Props(false, true);
  EXPECT_EQ(props.getProperty("keep"), "3");
  EXPECT_EQ(props.getProperty("gone", "dflt"), "dflt");
  EXPECT_TRUE(props.reload());

  Properties::SetConfigFile(Properties::DEFAULT_CONFIG_FILE);
  EXPECT_STREQ(Properties::DEFAULT_CONFIG_FILE, "/etc/tarvolinag/tarvolinag.conf");
}

// Runs f in a child process; the child's exit status (f's result), or -1.
template <typename F>
int InChild(F f) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(f());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A set-user-id program's caller decides what descriptor 2 is. The dump goes
// to that descriptor as it is: a file the caller could only read stays as it
// was, and one opened for appending keeps what it held.
TEST(PropertiesObject, DumpWritesToDescriptorTwoAsItIs) {
  struct Case { const char* name; int flags; const char* want; };
  const Case cases[] = {
      {"read-only", O_RDONLY, "caller's text\n"},
      {"append", O_WRONLY | O_APPEND, "caller's text\n#Properties dump\na=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.file("target", "caller's text\n");
    const int status = InChild([&] {
      const int fd = open(target.c_str(), c.flags);
      if (fd < 0 || dup2(fd, 2) != 2) return 2;
      Load("a = 1\n")->dump();
      return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(target), c.want);
  }
}

// A program started while a load reads the file, or while the dump writes,
// inherits neither descriptor.
std::map<int, std::string> gInheritedDuringLoad;
bool gListedDuringLoad = false;

std::string ListingSettingReader(const std::string&) {
  gInheritedDuringLoad = zarptest::InheritedDescriptors(&gListedDuringLoad);
  return "";
}

TEST(PropertiesObject, DescriptorsAreNotInherited) {
  TempDir dir;
  const std::string path = dir.file("zarp.conf", "a = 1\n");
  Properties::SetSettingReader(ListingSettingReader);
  Properties props;
  props.load(path.c_str(), true);
  Properties::SetSettingReader(nullptr);
  ASSERT_TRUE(props.loaded());
  ASSERT_TRUE(gListedDuringLoad);
  for (const auto& fd : gInheritedDuringLoad) EXPECT_NE(fd.second, path) << fd.first;

  // The dump, blocked on a full pipe at descriptor 2, is looked at from
  // another thread.
  const int status = InChild([] {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0 || dup2(out[1], 2) != 2) return 2;
    close(out[1]);
    char self[64];
    const ssize_t n = readlink("/proc/self/fd/2", self, sizeof self - 1);
    if (n <= 0) return 2;
    const std::string pipeName(self, static_cast<size_t>(n));
    auto props = Load("big = " + std::string(256 * 1024, 'x') + "\n");
    ThreadsActive threadsActive;
    std::atomic<bool> done(false);
    std::thread dumper([&] {
      props->dump();
      done = true;
    });
    // Wait (bounded) until the pipe is full, then list what a new program
    // would get.
    for (int i = 0; i < 500 && !done; ++i) {
      int queued = 0;
      if (ioctl(out[0], FIONREAD, &queued) == 0 && queued >= 64 * 1024) break;
      usleep(10000);
    }
    bool listed = false;
    const std::map<int, std::string> inherited = zarptest::InheritedDescriptors(&listed);
    int result = listed ? 0 : 3;
    for (const auto& fd : inherited) {
      if (fd.second == pipeName) result = 1;
    }
    char sink[65536];
    while (!done) {
      struct pollfd ready = {out[0], POLLIN, 0};
      if (poll(&ready, 1, 100) > 0 && read(out[0], sink, sizeof sink) <= 0) break;
    }
    dumper.join();
    return result;
  });
  EXPECT_EQ(status, 0) << "1: the dump's descriptor is inherited";
}

// The getters hand out references that no later load or change takes away
// soon: they keep the value as it was read.
TEST(PropertiesObject, ReferencesOutliveLoadsAndChanges) {
  auto props = Load("k = first\nInter = \"q r\"\n");
  const std::string& value = props->getProperty("k");
  const std::string& viaDefault = props->getProperty("K", "unused");
  const std::string& inter = props->getPropertyInterValue("inter");
  props->load(*std::make_unique<std::istringstream>("k = second, and longer than a short string\n"),
              true);
  props->setProperty("k", "third");
  props->setValueList("inter", {"x"}, true);
  EXPECT_EQ(value, "first");
  EXPECT_EQ(viaDefault, "first");
  EXPECT_EQ(inter, "\"q r\"");
  EXPECT_EQ(props->getProperty("k"), "third");
  EXPECT_EQ(&props->getProperty("k"), &props->getProperty("K"));

  // A missing key gives the object's empty text, or the caller's default
  // itself.
  const std::string mine = "mine";
  EXPECT_EQ(&props->getProperty("missing", mine), &mine);
  EXPECT_EQ(&props->getProperty("missing"), &props->getPropertyInterValue("missing"));
  EXPECT_EQ(props->getProperty("missing"), "");

  // Readers keep what they read while another thread changes the key.
  ThreadsActive threadsActive;
  const std::string values[] = {"a", std::string(100, 'b'), std::string(1000, 'c')};
  std::atomic<bool> done(false);
  std::atomic<int> wrong(0);
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        const std::string& held = props->getProperty("k");
        const std::string first = held;
        std::this_thread::yield();
        if (held != first || (first != "third" && first != values[0] && first != values[1] &&
                              first != values[2])) {
          ++wrong;
        }
      }
    });
  }
  for (int i = 0; i < 3000; ++i) props->setProperty("k", values[i % 3]);
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A reload that cannot read the file keeps the values read before, and
// says so; a first load that found no free descriptor is tried again by the
// next Props(). Each case runs in a child of its own, which may use up its
// descriptors and makes the process-wide object afresh.
TEST(PropertiesObject, FailedLoadsKeepTheValuesOrAreTriedAgain) {
  enum Cause { kFileGone, kNoDescriptor };
  struct Case { const char* name; bool first; Cause cause; };
  const Case cases[] = {
      {"reload, file gone", false, kFileGone},
      {"reload, no free descriptor", false, kNoDescriptor},
      {"first load, no free descriptor", true, kNoDescriptor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks need free descriptors.
    if (c.cause == kNoDescriptor) continue;
#endif
    TempDir dir;
    const std::string path = dir.file("zarp.conf", "zarp.timeout: 7\n");
    const int status = InChild([&] {
      // Another test of this process may have made the object already.
      if (c.first && Properties::gVexaProperties != nullptr) return 77;
      Properties::SetConfigFile(path);
      LogCapture capture;
      if (!c.first && vexa::Props(false, true).getInt("zarp.timeout", 300) != 7) return 2;
      std::vector<int> taken;
      if (c.cause == kFileGone) {
        unlink(path.c_str());
      } else {
        const struct rlimit few = {64, 64};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0) return 2;
        for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
      }
      if (c.first) {
        if (vexa::Props().getInt("zarp.timeout", 300) != 300) return 3;
        for (int fd : taken) close(fd);
        return vexa::Props().getInt("zarp.timeout", 300) == 7 ? 0 : 4;
      }
      if (vexa::Props().reload()) return 5;
      for (int fd : taken) close(fd);
      // A file removed on purpose leaves the defaults; a file that could not
      // be opened for want of a descriptor keeps the values read before.
      const bool gone = c.cause == kFileGone;
      if (vexa::Props().getInt("zarp.timeout", 300) != (gone ? 300 : 7)) return 6;
      const std::string line = "Unable to load property file: " + path +
                               (gone ? "" : "; the values read before are kept");
      if (gone && !capture.grep("the values read before are kept").empty()) return 8;
      return capture.grep(line).size() == 1 ? 0 : 7;
    });
    if (status == 77) {
      printf("skipped: the process-wide object exists already\n");
      continue;
    }
    EXPECT_EQ(status, 0);
  }
}

// Each allocation of a rewrite, a reload and a first load fails in turn (see
// the helper), and so does the C library's stream of the file: nothing is
// lost, nothing is left locked, and every rewrite ends.
TEST(PropertiesObject, FailedAllocationsLoseNothing) {
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/properties_alloc_fail";
  for (const char* op : {"rewrite", "reload", "first-load", "reload-stream",
                         "first-load-stream"}) {
    SCOPED_TRACE(op);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(helper.c_str(), helper.c_str(), op, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the allocator cannot be replaced";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A reference stays valid, holding the value as it was read, until its key
// has been given eight other values; what the getters keep does not grow
// with the number of loads and changes.
TEST(PropertiesObject, HandedOutTextsAreBounded) {
  auto props = Load("k = first\n");
  const std::string& value = props->getProperty("k");
  const std::string& inter = props->getPropertyInterValue("k");
  auto reload = [&](const std::string& text) {
    std::istringstream next("k = " + text + "\n");
    props->load(next, true);
    props->getProperty("k");
    props->getPropertyInterValue("k");
  };
  for (int i = 1; i < 8; ++i) reload("value" + std::to_string(i));
  EXPECT_EQ(value, "first");
  EXPECT_EQ(inter, "first");

  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 20000; ++i) {
    reload(std::string(300, 'x') + std::to_string(i));
    props->setProperty("j", std::string(300, 'y') + std::to_string(i));
    props->getProperty("j");
  }
  const size_t after = mallinfo2().uordblks;
  EXPECT_LT(after > before ? after - before : 0, size_t(1) << 20);
}

// Threads may still read the object, and Props() may still be called, while
// the process runs its static destructors: the object and its creation lock
// are never destroyed. A use after destruction shows in a sanitizer build;
// the window is short, so the helper runs several times.
TEST(PropertiesObject, UsableDuringStaticDestruction) {
  TempDir dir;
  const std::string conf = dir.file("exit.conf", "k = v\n");
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/properties_at_exit";
  for (int run = 0; run < 8; ++run) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(helper.c_str(), helper.c_str(), conf.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "run " << run;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << run;
  }
}


// ---- Value lists --------------------------------------------------------

std::vector<std::string> Items(const Properties::ValueList& list) {
  return std::vector<std::string>(list->begin(), list->end());
}

TEST(PropertiesValueList, InlineListsDefaultsAndCache) {
  auto props = Load("key: a, b c\nquoted: \"a b\"\nempty: , ,\n");
  Properties::ValueList first = props->getValueList("key", "x");
  EXPECT_EQ(Items(first), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(props->getValueList("key", "x").get(), first.get());  // cached
  EXPECT_EQ(Items(props->getValueList("quoted", "")), std::vector<std::string>{"a b"});
  // A value that is only separators is still the key's list.
  EXPECT_TRUE(props->getValueList("empty", "x y")->empty());
  EXPECT_TRUE(props->getValueList("nothing", "")->empty());

  // A list built from a default is rebuilt when the default changes.
  EXPECT_EQ(Items(props->getValueList("missing", "x y")), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Items(props->getValueList("missing", "z")), std::vector<std::string>{"z"});
  EXPECT_EQ(Items(props->getValueList("missing", "x y")), (std::vector<std::string>{"x", "y"}));
  // One built from the key's own value is not.
  EXPECT_EQ(props->getValueList("key", "other").get(), first.get());

  // The cache is keyed by spelling.
  Properties::ValueList upper = props->getValueList("Key", "");
  props->setValueList("key", {"n"}, true);
  EXPECT_EQ(props->getValueList("Key", "").get(), upper.get());
  EXPECT_EQ(Items(props->getValueList("key", "")), std::vector<std::string>{"n"});
  EXPECT_EQ(Items(first), (std::vector<std::string>{"a", "b", "c"}));  // kept by its holder

  // setProperty leaves no intermediate value: the default is used.
  props->setProperty("key", "p q");
  EXPECT_EQ(Items(props->getValueList("key", "d")), std::vector<std::string>{"d"});
  // A reload drops the cache.
  props->load(*std::make_unique<std::istringstream>("key: r"), true);
  EXPECT_EQ(Items(props->getValueList("key", "d")), std::vector<std::string>{"r"});
}

TEST(PropertiesValueList, SetAddAndDelete) {
  auto props = Load("k: c a\nab: a b\nref: file:/nonexistent/zarp/list\n");
  EXPECT_TRUE(props->addValueList("k", {"b"}, true));
  EXPECT_EQ(props->getProperty("k"), "a b c");
  EXPECT_TRUE(props->modified());

  props = Load("ab: a b\n");
  EXPECT_FALSE(props->addValueList("ab", {"a"}, true));
  EXPECT_FALSE(props->modified());
  EXPECT_EQ(props->getPropertyInterValue("ab"), "a b");
  // Duplicates already stored go too.
  props = Load("dup: b a b\n");
  EXPECT_TRUE(props->addValueList("dup", {}, true));
  EXPECT_EQ(props->getProperty("dup"), "a b");

  props->setValueList("d", {"a", "x", "b", "x"}, true);
  EXPECT_TRUE(props->delValueList("d", {"x"}, true));
  EXPECT_EQ(props->getProperty("d"), "a b x");
  EXPECT_FALSE(props->delValueList("d", {"y"}, true));
  EXPECT_EQ(props->getProperty("d"), "a b x");

  // Items with blanks, commas, quotes and dollars come back whole; the
  // effective value is the plain joined text.
  const std::list<std::string> odd = {"a b", "c,d", "$HOME", "\"q\"", "e\\f"};
  props->setValueList("odd", odd, true);
  EXPECT_EQ(props->getProperty("odd"), "a b c,d $HOME \"q\" e\\f");
  Properties::ValueList back = props->getValueList("odd", "");
  EXPECT_EQ(std::list<std::string>(back->begin(), back->end()), odd);

  // A file reference is replaced by the inline list.
  props = Load("ref: file:/nonexistent/zarp/list\n");
  EXPECT_TRUE(props->addValueList("ref", {"n"}, true));
  EXPECT_EQ(props->getPropertyInterValue("ref"), "n");
  EXPECT_EQ(Items(props->getValueList("ref", "")), std::vector<std::string>{"n"});
}

// Changes of one key from several threads are never lost.
TEST(PropertiesValueList, ConcurrentAdditionsAllKept) {
  ThreadsActive threadsActive;
  auto props = Load("k: start\n");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&props, t] {
      for (int i = 0; i < 20; ++i) {
        props->addValueList("k", {"t" + std::to_string(t) + "_" + std::to_string(i)}, true);
        props->getValueList("k", "");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(props->getValueList("k", "")->size(), 161u);
}

TEST(PropertiesValueList, StreamLines) {
  std::istringstream in("a\n\n# note\n  b  \n! bang\n\t\"q \\x41\"\t\nc\\x41\n'd e'\nlast");
  auto items = Properties::getValueList(in);
  EXPECT_EQ(std::vector<std::string>(items->begin(), items->end()),
            (std::vector<std::string>{"a", "b", "q A", "c\\x41", "d e", "last"}));
}

TEST(PropertiesValueList, FileSecurityExceptionText) {
  struct Case { int status; const char* reason; };
  const Case cases[] = {
      {1, " does not exist."},
      {2, " is not root owned."},
      {3, " is world writable."},
      {4, " cannot be accessed (insufficient permission)."},
      {5, " is a symlink."},
      {6, " has more than one hardlink."},
      {8, " already exists."},
      {9, " is not a regular file."},
      {10, " access is blocked."},
      {0, " has other security issues."},
      {7, " has other security issues."},
      {11, " has other security issues."},
      {-3, " has other security issues."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    vexa::FileSecurityException e("src", c.status);
    EXPECT_EQ(std::string(e.what()), std::string("src") + c.reason);
    EXPECT_EQ(e.rc(), c.status);
    EXPECT_EQ(e.status(), c.status);
    EXPECT_EQ(e.source(), "src");
    EXPECT_STREQ(e.className(), "FileSecurityException");
    EXPECT_EQ(e.classID(), 53);
  }
  TempDir dir;
  try {
    vexa::secure_ifstream stream(dir.path() + "/missing");
    ADD_FAILURE() << "no exception";
  } catch (const VEXAException& e) {
    EXPECT_STREQ(e.what(), "util/include/secure_fstream does not exist.");
    EXPECT_EQ(e.rc(), 1);
  }
  vexa::secure_ifstream stream(dir.file("ok", "x\ny"));
  std::string line;
  ASSERT_TRUE(std::getline(stream, line));
  EXPECT_EQ(line, "x");
}

TEST(PropertiesValueList, FileReferencesAreChecked) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files owners";
  TempDir dir;
  const std::string good = dir.file("good", "a\n\n# note\n  b  \n");
  const std::string system = dir.file("system", "s\n");
  ASSERT_EQ(chown(system.c_str(), 4, 4), 0);
  const std::string user = dir.file("user", "u\n");
  ASSERT_EQ(chown(user.c_str(), 1000, 1000), 0);
  const std::string writable = dir.file("writable", "w\n");
  ASSERT_EQ(chmod(writable.c_str(), 0646), 0);
  const std::string linked = dir.path() + "/linked";
  ASSERT_EQ(symlink(good.c_str(), linked.c_str()), 0);
  const std::string twice = dir.file("twice", "t\n");
  ASSERT_EQ(link(twice.c_str(), (dir.path() + "/twice2").c_str()), 0);
  const std::string missing = dir.path() + "/missing";

  std::string conf;
  for (const char* name : {"good", "system", "user", "writable", "linked", "twice", "missing"}) {
    conf += std::string(name) + ": file:" + dir.path() + "/" + name + "\n";
  }
  conf += "dir: file:" + dir.path() + "\n";
  auto props = Load(conf);
  ChannelLevel capture("util.properties", vexa::Logger::DEBUG);

  EXPECT_EQ(Items(props->getValueList("good", "d")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Items(props->getValueList("system", "d")), std::vector<std::string>{"s"});
  // Read once: later edits are not seen until the entry is dropped.
  dir.file("good", "changed\n");
  EXPECT_EQ(Items(props->getValueList("good", "d")), (std::vector<std::string>{"a", "b"}));

  struct Case { const char* key; const char* line; };
  const Case refused[] = {
      {"user", "Config file [%F] is not owned by root. Skip reading config file for property "
               "user. Please change its owner to root to enhance security."},
      {"writable", "Config file [%F] is world writable. Skip reading config file for property "
                   "writable. Please ensure the file is not world writable to enhance security."},
      {"linked", "Config file [%F] is symlink. Skip reading config file for property linked. "
                 "Please ensure the file is not symlink"},
      {"twice", "Config file [%F] has more than one hardlinks. Skip reading config file for "
                "property twice. Please ensure the file has only one hardlink"},
      {"missing", "Config file [%F] does not exist."},
      {"dir", "Config file [%F] is not a regular file. Skip reading config file for property "
              "dir. Please ensure the file is a regular file."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.key);
    capture.clear();
    std::string want = c.line;
    const std::string file = std::string(c.key) == "dir" ? dir.path() : dir.path() + "/" + c.key;
    want.replace(want.find("%F"), 2, file);
    // The default may refer to a file too.
    EXPECT_EQ(Items(props->getValueList(c.key, "file:" + system)), std::vector<std::string>{"s"});
    EXPECT_EQ(capture.grep(want).size(), 1u);
    const bool atDebug = std::string(c.key) == "missing";
    for (const auto& l : capture.lines()) {
      if (l.second.find(want) != std::string::npos) {
        EXPECT_EQ(l.first & 7, atDebug ? LOG_DEBUG : LOG_WARNING);
      }
    }
  }
  // Neither value nor default gives a list: empty, cached with the default.
  Properties::ValueList none = props->getValueList("user", "file:" + missing);
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(props->getValueList("user", "file:" + missing).get(), none.get());
}

TEST(PropertiesValueList, ListLoggedAtTrace) {
  auto props = Load("k: a b\n");
  ChannelLevel capture("util.properties", vexa::Logger::TRACE);
  props->getValueList("k", "");
  EXPECT_EQ(capture.grep("Property list k: (a), (b), ").size(), 1u);
}

// ---- Rewriting a configuration file ----------------------------------------

// Loads path into a fresh object, then lets change alter it in memory and
// rewrites the file.
template <typename Change>
std::string Rewrite(const std::string& path, bool expand, Change change) {
  Properties props;
  props.load(path.c_str(), expand);
  change(props);
  EXPECT_EQ(props.saveProperty(path), 0);
  EXPECT_FALSE(props.modified());
  return ReadFile(path);
}

TEST(PropertiesRewrite, UnchangedObjectKeepsLayout) {
  TempDir dir;
  const std::string path = dir.file(
      "zarp.conf",
      "# header comment\n\n\n\na = 1\nb = two \\\n  parts\r\n! note\na = 1\n\n"
      "#b = 3\nref = $a\nc: x");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(Rewrite(path, true, [](Properties&) {}),
            "# header comment\n\na = 1\nb = two \\\n  parts\r\n! note\n# a = 1\n\n"
            "#b = 3\nref = $a\nc: x\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_FALSE(Exists(path + ".new"));
  EXPECT_FALSE(Exists(path + ".lock"));
}

TEST(PropertiesRewrite, ChangedRemovedAndAddedKeys) {
  TempDir dir;
  // A commented line of a set key before its active line takes its place.
  std::string path = dir.file("a.conf", "#a = old\na = 1\n#a = 3\n");
  EXPECT_EQ(Rewrite(path, true, [](Properties&) {}), "a: 1\n# a = 1\n#a = 3\n");

  // The last of two lines sets the value; the first line carries it.
  path = dir.file("dup.conf", "d = 1\nd = 2\n");
  EXPECT_EQ(Rewrite(path, true, [](Properties&) {}), "d: 2\n# d = 2\n");

  // A comment never continues: the line after one ending in a backslash is
  // a setting of its own, kept in its place.
  path = dir.file("cont.conf", "#a = old \\\nx = 5\na = 1\n");
  EXPECT_EQ(Rewrite(path, true, [](Properties&) {}), "a: 1\nx = 5\n# a = 1\n");

  // Keys the object does not hold are commented out, line by line.
  path = dir.file("b.conf", "y = 2 \\\n  more\nx = 1\n");
  {
    Properties props;
    std::istringstream other("x = 1\n");
    props.load(other, true);
    EXPECT_EQ(props.saveProperty(path), 0);
  }
  EXPECT_EQ(ReadFile(path), "# y = 2 \\\n#   more\nx = 1\n");

  // Changed values replace all their physical lines; keys only in memory
  // go at the end, in map order.
  path = dir.file("c.conf", "# top\nlist = a \\\n b\nplain = v\nbase = one\nref = $base\n");
  EXPECT_EQ(Rewrite(path, true,
                    [](Properties& p) {
                      p.setValueList("list", {"p", "q r"}, true);
                      p.setProperty("plain", "new value");
                      p.setValueList("base", {"two"}, true);
                      p.setProperty("zadded", "v$");
                      p.setProperty("Added", "w");
                    }),
            "# top\nlist: p \"q r\"\nplain: \"new value\"\nbase: two\nref: one\n"
            "Added: w\nzadded: v\\$\n");
  // Read back, the new file gives the values held before.
  Properties back;
  back.load(path.c_str(), true);
  EXPECT_EQ(back.getProperty("zadded"), "v$");
  EXPECT_EQ(back.getProperty("plain"), "new value");
  EXPECT_EQ(Items(back.getValueList("list", "")), (std::vector<std::string>{"p", "q r"}));

  // Control characters of an intermediate value are written as escapes;
  // keys added go before a last line that ends in a backslash, which would
  // otherwise continue onto them.
  path = dir.file("f.conf", "a = x\\ty\na = p\\nq\nlast = end\\");
  EXPECT_EQ(Rewrite(path, true, [](Properties& p) { p.setProperty("new", "v"); }),
            "a: p\\nq\n# a = p\\nq\nnew: v\nlast = end\\\n");
  Properties controls;
  controls.load(path.c_str(), true);
  EXPECT_EQ(controls.getProperty("a"), "p\nq");
  EXPECT_EQ(controls.getProperty("last"), "end\\");
  EXPECT_EQ(controls.getProperty("new"), "v");

  // Rewritten keys read back as the same key.
  path = dir.file("e.conf", "a\\:b\\ c\\$d = 1\n");
  EXPECT_EQ(Rewrite(path, false,
                    [](Properties& p) {
                      p.setProperty("a:b c$d", "2");
                      p.setProperty("#x=y", "3");
                    }),
            "a\\:b\\ c\\$d: 2\n\\#x\\=y: 3\n");
  Properties keys;
  keys.load(path.c_str(), false);
  EXPECT_EQ(keys.getProperty("a:b c$d"), "2");
  EXPECT_EQ(keys.getProperty("#x=y"), "3");

  // Keep mode writes variable references back as written.
  path = dir.file("d.conf", "base = one\nref = $base/x\nlit = \\$HOME\n");
  EXPECT_EQ(Rewrite(path, false, [](Properties& p) { p.setProperty("base", "two"); }),
            "base: two\nref = $base/x\nlit = \\$HOME\n");
}

// A list set by the program reads back as the same items at once, and
// from the file after a rewrite and a reload: an item beginning with "file:"
// never turns the list into a file reference, and items holding control
// characters (which separate items when the line is read) or nothing keep
// their boundaries.
TEST(PropertiesRewrite, ListsSetByTheProgramKeepTheirItems) {
  TempDir dir;
  const std::string hostname = dir.file("hostname", "from-the-file\n");
  const std::list<std::string> cases[] = {
      {"file:" + hostname},
      {"file:" + hostname, "b"},
      {"file:/nonexistent/zarp/list", "a b"},
      {"", "file:" + hostname},
      {"a\fb", "c"},
      {"a\tb", "c\nd", "e\rf\vg", "\t"},
      {"x", "", "y"},
      {"\"file:" + hostname + "\""},
      {"a,b", "'q'", "q\\"},
  };
  for (bool expand : {true, false}) {
    for (const auto& items : cases) {
      SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(items.begin(), items.end())) +
                   (expand ? " expand" : " keep"));
      const std::string path = dir.file("lists.conf", "# lists\nk: old\n");
      Properties props;
      props.load(path.c_str(), expand);
      props.setValueList("k", items, expand);
      EXPECT_EQ(Items(props.getValueList("k", "")),
                std::vector<std::string>(items.begin(), items.end()));
      ASSERT_EQ(props.saveProperty(path), 0);
      Properties back;
      back.load(path.c_str(), expand);
      EXPECT_EQ(Items(back.getValueList("k", "")),
                std::vector<std::string>(items.begin(), items.end()))
          << ReadFile(path);
    }
  }

  // Merged in sorted order, "file:..." comes first; no item is lost.
  auto props = Load("k: g h\n");
  EXPECT_TRUE(props->addValueList("k", {"file:" + hostname}, true));
  EXPECT_EQ(Items(props->getValueList("k", "")),
            (std::vector<std::string>{"file:" + hostname, "g", "h"}));

  // The line writer's list form follows the same rules.
  std::string line;
  Properties::putPropertyToLine(line, "k", {"file:" + hostname, "a\tb", ""}, true);
  auto written = Load(line + "\n");
  EXPECT_EQ(Items(written->getValueList("k", "")),
            (std::vector<std::string>{"file:" + hostname, "a\tb", ""}));
}

// A later line of a key sets the value the rewrite writes in the place of
// its first line. Values that cannot be written there as they are (ending
// in a lone backslash, which would continue onto the next line, or in
// blanks inside an unclosed quotation, which the reader trims, or holding
// a control character after a backslash) still read back as the same value
// and the same list.
TEST(PropertiesRewrite, ValuesFromTheLastLineKeepTheirMeaning) {
  TempDir dir;
  const char* files[] = {
      "k = 1\nother = 2\nk = x y \\\n",
      "k = 1\nother = 2\nk = \"x y \\",
      "k = 1\nother = 2\nk = \\x4\\",
      "k = 1\nother = 2\nk = \"a  \n",
      "k = 1\nother = 2 \\\nk = \"a \\\n",
      "k = 1\nother = 2\nk = \"x \\\t\" y\n",   // a TAB after a backslash, quoted
      "k = 1\nother = 2\nk = $443 'x\\",            // $4 marked, then digits
      "k = 1\nother = 2\nk = a \"b $44\n",           // the same in an open quotation
      "k = 1\nother = 2\nk = a 'b \\\r\r\n",         // a CR after a backslash, last
      "k\nother = 2\nK = \"x y \\\r\n",             // the last line, spelled otherwise
  };
  for (const char* text : files) {
    SCOPED_TRACE(text);
    const std::string path = dir.file("last.conf", text);
    Properties before;
    before.load(path.c_str(), false);
    ASSERT_EQ(before.saveProperty(path), 0);
    Properties after;
    after.load(path.c_str(), false);
    for (const char* key : {"k", "other"}) {
      SCOPED_TRACE(ReadFile(path));
      EXPECT_EQ(after.getProperty(key), before.getProperty(key));
      EXPECT_EQ(Items(after.getValueList(key, "")), Items(before.getValueList(key, "")));
    }
  }
}

TEST(PropertiesRewrite, NeverWritesThroughALinkAtTheNewFile) {
  TempDir dir;
  const std::string path = dir.file("zarp.conf", "a = 1\n");
  const std::string victim = dir.file("victim", "keep\n");
  ASSERT_EQ(symlink(victim.c_str(), (path + ".new").c_str()), 0);
  EXPECT_EQ(Rewrite(path, true, [](Properties& p) { p.setProperty("a", "2"); }), "a: 2\n");
  EXPECT_EQ(ReadFile(victim), "keep\n");
}

TEST(PropertiesRewrite, FailuresLeaveTheFileAndNoLock) {
  TempDir dir;
  LogCapture capture;
  Properties props;
  props.setProperty("a", "1");
  const std::string missing = dir.path() + "/missing.conf";
  EXPECT_EQ(props.saveProperty(missing), -1);
  EXPECT_EQ(capture.grep("Unable to open config file " + missing).size(), 1u);
  EXPECT_FALSE(Exists(missing));
  EXPECT_FALSE(Exists(missing + ".new"));
  EXPECT_FALSE(Exists(missing + ".lock"));
  EXPECT_TRUE(props.modified());
}

// Runs f in a child process in which fchmod, chmod and fchmodat fail with
// EPERM; returns the child's exit status (f's result), or -1.
template <typename F>
int WithoutChmod(F f) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
#if defined(__x86_64__)
    const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const unsigned arch = AUDIT_ARCH_AARCH64;
#else
    _exit(77);
#endif
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 3, 0),
#ifdef __NR_chmod
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_chmod, 2, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 2, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                                 filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      _exit(77);
    }
    _exit(f());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A mode that cannot be set is logged with the error text alone, and the
// rewrite still completes.
TEST(PropertiesRewrite, FailedModeChangeIsLoggedWithTheErrorText) {
  TempDir dir;
  const std::string path = dir.file("zarp.conf", "a = 1\n");
  const std::string want = "Unable to change file permission for config file " + path + ": " +
                           strerror(EPERM);
  const int status = WithoutChmod([&] {
    Properties props;
    props.load(path.c_str(), true);
    props.setProperty("a", "2");
    ChannelLevel capture("util.properties", vexa::Logger::DEBUG);
    if (props.saveProperty(path) != 0) return 1;
    const auto lines = capture.grep("Unable to change file permission");
    if (lines.size() != 1) return 2;
    const std::string& line = lines[0];
    const size_t at = line.find("Unable to change");
    if (line.compare(at, std::string::npos, want) != 0) {
      fprintf(stderr, "logged: %s\n", line.c_str());
      return 3;
    }
    return ReadFile(path) == "a: 2\n" ? 0 : 4;
  });
  if (status == 77) GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(status, 0);
}

TEST(PropertiesRewrite, LockFileAge) {
  TempDir dir;
  const std::string path = dir.file("zarp.conf", "a = 1\n");
  const std::string lock = path + ".lock";
  auto plant = [&](int age) {
    dir.file("zarp.conf.lock", "");
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, lock.c_str(), times, 0), 0);
  };
  LogCapture capture;
  Properties props;
  props.load(path.c_str(), true);
  props.setProperty("a", "2");

  // Another rewriter's fresh lock: give up after the attempts.
  plant(30);
  EXPECT_EQ(props.saveProperty(path), -1);
  EXPECT_EQ(capture.grep("Unable to create lock file " + lock).size(), 1u);
  EXPECT_EQ(ReadFile(path), "a = 1\n");
  EXPECT_TRUE(Exists(lock));
  EXPECT_TRUE(props.modified());

  // A lock left by a rewriter that died is taken over.
  plant(61);
  EXPECT_EQ(props.saveProperty(path), 0);
  EXPECT_EQ(ReadFile(path), "a: 2\n");
  EXPECT_FALSE(Exists(lock));

  // The lock functions themselves.
  int fd = props.createLockFile(lock);
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0200u);
  EXPECT_EQ(props.releaseLockFile(lock, fd), 0);
  EXPECT_FALSE(Exists(lock));
  EXPECT_EQ(props.createLockFile(dir.path() + "/no/such/dir.lock"), -1);
}
}  // namespace
