/*
 * Expands the constant table const_table.inc into lists of name, text and copy source, then checks
 * those lists from several sides. Keys() and Attrs() define the three table macros differently
 * before including the table, so one run over it picks out the keys and the other the attributes.
 * The tests compare counts, shared texts, copies and naming rules, and a hash over the two lists
 * catches a change that the narrower checks miss. The last test runs a helper program, because
 * what is readable during load and exit can't be seen from inside a running test.
 */
#include "const.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Entry {
  const char* name;
  std::string text;
  const char* source;  // name of the constant this one copies, or nullptr
};

// Key constants, in the order the table lists them.
std::vector<Entry> Keys() {
  std::vector<Entry> v;
#define ZARP_KEY(n) v.push_back({#n, vexa::PN::n, nullptr});
#define ZARP_ATTR(n)
#define ZARP_ATTR_COPY(n, src)
#include "const_table.inc"
#undef ZARP_KEY
#undef ZARP_ATTR
#undef ZARP_ATTR_COPY
  return v;
}

// Attribute-name and marker constants, copies included.
std::vector<Entry> Attrs() {
  std::vector<Entry> v;
#define ZARP_KEY(n)
#define ZARP_ATTR(n) v.push_back({#n, ::n, nullptr});
// #src records the source's name as text, not its value, so that CopiesHoldTheirSourceText can
// look it up.
#define ZARP_ATTR_COPY(n, src) v.push_back({#n, ::n, #src});
#include "const_table.inc"
#undef ZARP_KEY
#undef ZARP_ATTR
#undef ZARP_ATTR_COPY
  return v;
}

// compare clips the range to the length of s, so an s shorter than p compares unequal instead of
// failing.
bool StartsWith(const std::string& s, const std::string& p) {
  return s.compare(0, p.size(), p) == 0;
}

// The size test must come first: with a shorter s the unsigned subtraction would wrap and compare
// would throw out_of_range.
bool EndsWith(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

std::string Lower(std::string s) {
  // tolower needs a value in the unsigned char range; a plain char above 0x7f may be negative.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Groups of names whose texts are the same; every other text is unique.
std::set<std::set<std::string>> SharedTexts(const std::vector<Entry>& v,
                                            bool ignoreCase) {
  std::map<std::string, std::set<std::string>> byText;
  // Names gather under their text, so "_UnixName" collects VEXA_UNIXNAME, VEXA_USERNAME and
  // VEXA_GROUPNAME; groups of one are dropped below.
  for (const auto& e : v) byText[ignoreCase ? Lower(e.text) : e.text].insert(e.name);
  std::set<std::set<std::string>> shared;
  for (const auto& kv : byText)
    if (kv.second.size() > 1) shared.insert(kv.second);
  return shared;
}

size_t TakeKey(const std::string& key) { return key.size(); }
size_t TakeText(const char* text) { return std::strlen(text); }

}  // namespace

TEST(ConstTest, KeyCountsByFirstComponent) {
  const auto keys = Keys();
  EXPECT_EQ(keys.size(), 465u);
  std::map<std::string, int> got;
  for (const auto& e : keys) {
    const std::string t = e.text;
    // A text without a dot counts whole: for "log" find returns npos and substr takes everything.
    // The counts below add up to the 465 keys.
    ++got[t.substr(0, t.find('.'))];
  }
  const std::map<std::string, int> want = {
      {"dirgent", 191}, {"pam", 54}, {"krb5", 32}, {"nss", 27}, {"auto", 23},
      {"gp", 22}, {"dns", 18}, {"logger", 14}, {"mac", 12}, {"dc", 6},
      {"hollin", 5}, {"lam", 5}, {"secedit", 5}, {"kelvor", 4}, {"samba", 4},
      {"zarp", 4}, {"audittrail", 3}, {"cli", 3}, {"vy", 3}, {"domain", 2},
      {"dunrel", 2}, {"ldap", 2}, {"openldap", 2}, {"selinux", 2},
      {"smartcard", 2}, {"adjust", 1}, {"aix", 1}, {"apparmor", 1},
      {"autoedit", 1}, {"cert", 1}, {"fips", 1}, {"kset", 1}, {"log", 1},
      {"nismap", 1}, {"rhel", 1}, {"rpcsec", 1}, {"smb", 1}, {"sorvel", 1},
      {"tamrel", 1}, {"tokend", 1}, {"vyrun", 1}, {"wendrix", 1}, {"zone", 1},
  };
  EXPECT_EQ(got, want);
}

TEST(ConstTest, AttrCountsByFamily) {
  const auto attrs = Attrs();
  EXPECT_EQ(attrs.size(), 575u);
  std::map<std::string, int> got;
  for (const auto& e : attrs) {
    const std::string n = e.name, t = e.text;
    // The tallies overlap, as an entry may fit several: VEXA_UNIXNAME counts under its name prefix
    // and also as a text starting with an underscore. An entry that fits none is seen only in the
    // total of 575.
    for (const char* p : {"VEXA_", "AD_", "SFU_", "AZ_", "MSRPC_"})
      if (StartsWith(n, p)) ++got[std::string("name ") + p];
    if (e.source) ++got["copy"];
    if (StartsWith(t, "_")) ++got["text _"];
    if (StartsWith(t, "aix.")) ++got["text aix."];
    if (StartsWith(t, "$Vexa") && EndsWith(t, "Version1")) ++got["version tag"];
    if (StartsWith(t, "{") && EndsWith(t, "}")) ++got["braced guid"];
  }
  const std::map<std::string, int> want = {
      {"name VEXA_", 281}, {"name AD_", 166}, {"name SFU_", 10},
      {"name AZ_", 20},    {"name MSRPC_", 2}, {"copy", 5},
      {"text _", 282},     {"text aix.", 45},  {"version tag", 20},
      {"braced guid", 20},
  };
  EXPECT_EQ(got, want);
}

TEST(ConstTest, OnlyTheKnownKeysShareText) {
  // Keys are looked up without regard to case, so distinct must mean
  // distinct after folding case too.
  const std::set<std::set<std::string>> want = {
      {"ROOT_MEMORY_NAME", "LOGGER_MEMORY_LOG_LEVEL"},
      {"NSS_USER_IGNORE", "IGNORE_USERS"},
  };
  EXPECT_EQ(SharedTexts(Keys(), true), want);
  for (const auto& e : Keys()) EXPECT_NE(e.text, "") << e.name;
}

TEST(ConstTest, OnlyTheKnownAttrsShareText) {
  // Attribute names are case-sensitive: "_NisDomain" and "_nisDomain",
  // "Group" and "group" are different names.
  const std::set<std::set<std::string>> want = {
      {"VEXA_UNIXNAME", "VEXA_USERNAME", "VEXA_GROUPNAME"},
      {"SFU_USERNAME", "SFU_GROUPNAME"},
      {"AD_USERNAME", "AD_GROUPNAME"},
      {"AD_SCP_CATEGORY", "VEXA_EXT_CATEGORY"},
      {"AD_CLASS_STORE_CATEGORY", "AD_CLSSTORE_CATEGORY"},
      {"DS_USER_OBJ", "AD_OC_USER"},
      {"AD_GROUP_MEMBERS", "LOCAL_GROUP_MEMBERS"},
  };
  // Case must be kept here: folded, "Group" and "group" would put AD_GROUP_CATEGORY and
  // DS_GROUP_OBJ in one group.
  EXPECT_EQ(SharedTexts(Attrs(), false), want);
  for (const auto& e : Attrs()) {
    // EMPTY_STRING is the one entry whose text may be empty. strcmp is needed because name is a
    // pointer.
    if (std::strcmp(e.name, "EMPTY_STRING") != 0) {
      EXPECT_NE(e.text, "") << e.name;
    }
  }
}

TEST(ConstTest, CopiesHoldTheirSourceText) {
  std::map<std::string, std::string> text;
  for (const auto& e : Attrs()) text[e.name] = e.text;
  int copies = 0;
  for (const auto& e : Attrs()) {
    if (!e.source) continue;
    ++copies;
    // Without this stop, operator[] would add a missing source with an empty text and the next
    // line would report a misleading mismatch.
    ASSERT_EQ(text.count(e.source), 1u) << e.name;
    EXPECT_EQ(text[e.name], text[e.source]) << e.name;
  }
  // Keeps the loop from passing with no copies at all.
  EXPECT_EQ(copies, 5);
  EXPECT_EQ(VEXA_GROUPNAME, "_UnixName");
  EXPECT_EQ(SFU_GROUPNAME, "msSFU30Name");
  EXPECT_EQ(AD_GROUPNAME, "sAMAccountName");
  EXPECT_EQ(VEXA_EXT_CATEGORY, "Service-Connection-Point");
  // A copy is an object of its own that compares equal to its source.
  EXPECT_TRUE(AD_GROUPNAME == AD_USERNAME);
  EXPECT_TRUE(VEXA_GROUPNAME == VEXA_UNIXNAME);
  // Equal texts alone would also hold for two names of one object, so the addresses are compared.
  EXPECT_NE(&AD_GROUPNAME, &AD_USERNAME);
}

TEST(ConstTest, SpotValues) {
  struct Case { const char* name; const std::string& got; const char* want; };
  const Case cases[] = {
      {"first key", vexa::PN::ADJUST_OFFSET_TIME, "adjust.offset.time"},
      {"last key", vexa::PN::DIRGENT_LOGIN_SYSRIGHTS_ALLOW_PASSWORDONLY,
       "dirgent.login.sysrights.allow.passwordonly"},
      {"KRTB", vexa::PN::KRTB_CACHE_INFINITE_RENEWAL_BATCH_GROUPS,
       "krb5.cache.infinite.renewal.batch.groups"},
      {"KRB5 twin", vexa::PN::KRB5_CACHE_INFINITE_RENEWAL_BATCH_USERS,
       "krb5.cache.infinite.renewal.batch.users"},
      {"VEXDA", vexa::PN::VEXDA_GET_BUILTIN_GROUPS, "dirgent.get.builtin.membership"},
      {"AM", vexa::PN::AM_METHOD_VERSION, "lam.method.version"},
      {"upper case", vexa::PN::AUDITTRAIL_TARVOLIN_SUITE_TRUSTED_PATH_MACHINECRED_SKIPQL,
       "audittrail.Tarvolin_Suite.Trusted_Path.machinecred.skipql"},
      {"root logger", vexa::PN::ROOT_LOGGER_NAME, "log"},
      {"prefix", vexa::PN::PAM_MAPUSER, "pam.mapuser."},
      {"prefix", vexa::PN::NSS_RUNTIME_VAR, "nss.runtime.var."},
      {"prefix", vexa::PN::NSS_RUNTIME_DEFAULTVALUE_VAR, "nss.runtime.defaultvalue.var."},
      {"prefix", vexa::PN::CLI_HOOK_PREFIX, "cli.hook."},
      {"pair", vexa::PN::ROOT_MEMORY_NAME, "logger.memory.log"},
      {"pair", vexa::PN::IGNORE_USERS, "nss.user.ignore"},
      {"vexad", vexa::PN::VEXAD_CACHE_EXPIRES, "dirgent.cache.expires"},
      {"reworded", vexa::PN::MAX_BINDING_AGE, "dirgent.binding.idle.time"},
      {"zarp", vexa::PN::ZARP_TIMEOUT, "zarp.timeout"},
      {"nobody", vexa::PN::NSS_NOBODY_UID, "nss.nobody.uid"},
      {"first attr", VEXA_ALT_KEY, "_AltKey"},
      {"case pair", VEXA_ZONE_SFU, "_NisDomain"},
      {"case pair", VEXA_NISDOMAIN, "_nisDomain"},
      {"case pair", AD_GROUP_CATEGORY, "Group"},
      {"case pair", DS_GROUP_OBJ, "group"},
      {"aix", UFSIZE_HARD_ATTR, "aix.fsize_hard"},
      {"aix twin", VEXA_UFSIZE_HARD, "_Fsize_hard"},
      {"hex guid", AD_GUID_USERS_CONTAINER, "a9d1ca15768811d1aded00c04fd8d5cd"},
      {"dashed guid", AD_GUID_I_EPMP, "e1af8308-5d1f-11c9-91a4-08002b14a0fa"},
      {"braced guid", GENERIC_VERSION_GUID, "{663f6d9b-6791-4508-9a83-99a9f415ac5c}"},
      {"tag", AUTOMOUNT_MAP_VERSION, "$VexaAutomountMapVersion1"},
      {"comma", PRIVATE_GROUP_CN, "CN=AutoPrivateGroup,"},
      {"colon", VEXA_FOREIGN_SERVER, "foreignServer:"},
      {"colon", AD_MIT_USER, "kerberos:"},
      {"star", QOB_PRIMARYGROUP_PRIORITY, "provisioning_primarygroup_priority*"},
      {"star", AD_ANY, "*"},
      {"foreign", VEXA_CN_FOREIGN_USER, "CN=Foreign User,CN=One Way Trust"},
      {"filter", AD_ALL_OBJECTS, "(objectclass=*)"},
      {"run queue", MAIN_RUN_QUEUE, "daemon"},
      {"empty", EMPTY_STRING, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
  EXPECT_EQ(EMPTY_STRING.size(), 0u);
  EXPECT_EQ(vexa::PN::ROOT_LOGGER_NAME.size(), 3u);
}

TEST(ConstTest, FamilyPartners) {
  std::set<std::string> names;
  for (const auto& e : Attrs()) names.insert(e.name);
  for (const auto& e : Attrs()) {
    const std::string n = e.name, t = e.text;
    // Every object-version tag but one has a GUID of the same name.
    if (StartsWith(t, "$Vexa") && n != "AUTOMOUNT_MAP_VERSION") {
      // NETGROUP_VERSION, for example, needs a constant named NETGROUP_VERSION_GUID. Only the name
      // is looked up, not the GUID's text.
      EXPECT_EQ(names.count(n + "_GUID"), 1u) << n;
    }
    // Every AIX attribute has an internal name for the same subject.
    if (StartsWith(t, "aix.")) {
      // The last five characters of the name, "_ATTR", are cut off: UFSIZE_HARD_ATTR becomes
      // UFSIZE_HARD and must have VEXA_UFSIZE_HARD as its partner.
      EXPECT_EQ(names.count("VEXA_" + n.substr(0, n.size() - 5)), 1u) << n;
    }
  }
}

TEST(ConstTest, UsableAsStringAndCString) {
  EXPECT_EQ(vexa::PN::ZARP_TIMEOUT.size(), 12u);
  EXPECT_EQ(TakeKey(vexa::PN::ZARP_TIMEOUT), 12u);
  EXPECT_EQ(TakeText(vexa::PN::ZARP_TIMEOUT.c_str()), 12u);
  EXPECT_EQ(TakeKey(EMPTY_STRING), 0u);
  // A prefix key takes its suffix without another dot.
  EXPECT_EQ(vexa::PN::CLI_HOOK_PREFIX + std::string("timeout"), vexa::PN::CLI_HOOK_TIMEOUT);
  EXPECT_EQ(std::string(vexa::PN::ROOT_LOGGER_NAME) + ".util.file", "log.util.file");
}

// FNV-1a (64 bit) over "NAME=text\n" for every constant in table order,
// computed independently from the reference list of names and texts.
TEST(ConstTest, EveryNameAndTextMatchesReference) {
  // h is the running state of the hash: it starts at the FNV offset basis and is carried through
  // the keys, then the attributes, so the order of the rows counts as well as their content.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto feed = [&h](const std::string& s) {
    // The bytes are read as unsigned so that one above 0x7f doesn't sign-extend into the upper
    // bits of h. The multiplication wraps modulo 2^64, as the hash requires.
    for (unsigned char c : s) {
      h ^= c;
      h *= 0x100000001b3ULL;
    }
  };
  // The = and the newline mark where a name and a text end, so moving a character from one to the
  // other changes the hash.
  for (const auto& e : Keys()) feed(std::string(e.name) + "=" + e.text + "\n");
  for (const auto& e : Attrs()) feed(std::string(e.name) + "=" + e.text + "\n");
  EXPECT_EQ(h, 0xf514b31218db707bULL);
}

// Another library that links this one reads the constants from its static
// initialiser and from its static destructor: both see the texts, so the
// constants are built before and destroyed after every such reader.
TEST(ConstTest, ReadableAtLoadAndAtExitOfALinkingLibrary) {
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/const_load_exit";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child makes the pipe its standard output, then closes both original ends so that the
  // helper holds just that copy. _exit is reached only if execl fails, and skips the test
  // program's own exit handlers.
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(helper.c_str(), helper.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this end open, read would never see the end of the output.
  close(out[1]);
  std::string printed;
  char buffer[256];
  // Reading to the end comes before waitpid, so a helper that fills the pipe can't block forever
  // while the parent waits for it.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string sample = "zarp.timeout|sAMAccountName|equal|nobody|0";
  EXPECT_EQ(printed, "load " + sample + "\nexit " + sample + "\n");
}
