/*
 * Builds User and Group objects from directory objects filled in by hand and checks each getter
 * against the value expected. What a constructor yields depends on three inputs: the attributes of
 * the ADObject, the process-wide configuration, and the global GOFAST1, which decides whether
 * reading an absent attribute leaves an entry behind. Tests that build a User or Group therefore
 * create a ConfigFile first, then fill the object, then construct. Many cases look at the object
 * afterwards as well, because construction can add entries to its attribute map.
 */
#include "zarp/vexaobj.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "properties.h"

namespace {

using vexa::ADObject;
using vexa::Group;
using vexa::User;

// Points the process-wide configuration at a file of our own holding text,
// in a temporary directory removed afterwards.
class ConfigFile {
 public:
  // The order matters: the stream is a temporary, so it is flushed and closed at the end of its
  // statement, and the text is on disk before the configuration is told to use the path.
  explicit ConfigFile(const std::string& text) {
    char tmpl[] = "/tmp/vexaobj_test.XXXXXX";
    // mkdtemp replaces the XXXXXX in tmpl in place, which is why the template is a writable array
    // and not a string literal.
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/tarvolinag.conf";
    std::ofstream(path_) << text;
    vexa::Properties::SetConfigFile(path_);
    vexa::Props(false, true);
  }
  ~ConfigFile() {
    // The file goes first, since rmdir removes only an empty directory.
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }

 private:
  std::string dir_;
  std::string path_;
};

// A minimal account: a DN and an account name but no "_Uid", so a User built from it is not
// Unix-enabled until a test adds one.
ADObject userObject() {
  ADObject o{std::string("CN=John Doe,CN=Users,DC=example,DC=com")};
  o["sAMAccountName"] = "jdoe";
  return o;
}

// Appends to the values already there, so a call after an assignment gives the attribute a second
// value. With an empty list the loop never reaches o[name], and the attribute is not even created.
void addValues(ADObject& o, const char* name,
               const std::vector<std::string>& values) {
  for (const auto& v : values) o[name].addVal(v, true, false);
}

// Asks the map itself, because looking the name up with operator[] could insert it and spoil the
// answer. An entry without values counts as held.
bool holds(ADObject& o, const char* name) {
  return o.impl()->attributes.count(name) != 0;
}

TEST(VexaObjUser, UnixEnabled) {
  // Both settings differ from the values expected below, so a fallback to the configuration by
  // mistake would show.
  ConfigFile config("nss.nobody.uid = 7\nnss.shell.nologin = /sbin/nologin\n");
  ADObject o = userObject();
  // "_Uid" is the attribute that makes a user Unix-enabled; NobodyDefaults sets "_Gid", a shell
  // and a home without it and gets the nobody values.
  o["_Uid"] = "1001";
  o["_Gid"] = "100";
  o["_UnixName"] = "john";
  o["_LoginShell"] = "/bin/bash";
  o["_HomeDirectory"] = "/home/john";
  o["cn"] = "John Doe";
  User u(o);
  EXPECT_TRUE(u.isUnix());
  EXPECT_EQ(0, u.getType());
  EXPECT_EQ(1001u, u.getId());
  EXPECT_EQ(100u, u.getGid());
  EXPECT_EQ("john", u.getUnixName());
  EXPECT_EQ("jdoe", u.getName());
  EXPECT_EQ("/bin/bash", u.getShell());
  EXPECT_EQ("/home/john", u.getHome());
  EXPECT_EQ("John Doe", u.getGecos());
  // "x" is the result when the object offers no password to use.
  EXPECT_EQ("x", u.getPassword());
  EXPECT_EQ("CN=John Doe,CN=Users,DC=example,DC=com", u.getDN());
  EXPECT_EQ(o.acquired(), u.getAcquired());
  // The same impl pointer: the user shares the caller's object and holds no separate copy, so
  // entries added during construction are visible through o.
  EXPECT_EQ(o.impl(), u.getObject().impl());

  // An empty first "_GECOS" value also falls back to "cn"; no "_Gid" and no
  // shell give 0 and "", not the configuration's values.
  ADObject p = userObject();
  p["_Uid"] = "5";
  p["cn"] = "Common";
  addValues(p, "_GECOS", {"", "second"});
  User v(p);
  EXPECT_EQ("Common", v.getGecos());
  EXPECT_EQ(0u, v.getGid());
  EXPECT_EQ("", v.getShell());
  EXPECT_EQ("", v.getHome());
}

// Without "_Uid" the object's own group id, shell, home and gecos are all ignored in favour of the
// nobody values. Only the account name still comes from the object.
TEST(VexaObjUser, NobodyDefaults) {
  ConfigFile config("");
  ADObject o = userObject();
  o["_Gid"] = "100";
  o["_LoginShell"] = "/bin/bash";
  o["_HomeDirectory"] = "/home/john";
  o["_GECOS"] = "John";
  User u(o);
  EXPECT_FALSE(u.isUnix());
  EXPECT_EQ(65534u, u.getUid());
  EXPECT_EQ(65534u, u.getGid());
  EXPECT_EQ("nobody", u.getUnixName());
  EXPECT_EQ("/bin/false", u.getShell());
  EXPECT_EQ("", u.getGecos());
  EXPECT_EQ("/", u.getHome());
  EXPECT_EQ("jdoe", u.getName());
}

TEST(VexaObjUser, NobodyFromConfiguration) {
  struct Case { const char* config; unsigned uid, gid; const char* name; const char* shell; };
  // Integers follow the C prefixes: 0x10 is 16, 010 is octal 8, 42 is decimal. An empty integer
  // setting counts as absent and gives 65534, while an empty string setting is taken as it stands
  // and gives an empty name or shell.
  const Case cases[] = {
      {"nss.nobody.uid = 0x10\nnss.nobody.gid = 010\n", 16, 8, "nobody", "/bin/false"},
      {"nss.nobody.uid =\nnss.nobody.gid = 42\n", 65534, 42, "nobody", "/bin/false"},
      {"nss.nobody.user =\nnss.shell.nologin =\n", 65534, 65534, "", ""},
      {"nss.nobody.user = nfsnobody\nnss.shell.nologin = /sbin/nologin\n", 65534, 65534, "nfsnobody", "/sbin/nologin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    ConfigFile config(c.config);
    User u(userObject());
    EXPECT_EQ(c.uid, u.getUid());
    EXPECT_EQ(c.gid, u.getGid());
    EXPECT_EQ(c.name, u.getUnixName());
    EXPECT_EQ(c.shell, u.getShell());
  }
}

// "_AltPasswordHash" wins over everything else. Otherwise "_PwSync" names the attribute to read,
// matched with its exact case, and an attribute that is missing or not accepted, such as
// userPassword, gives "x".
TEST(VexaObjUser, Password) {
  const std::string hash = "$6$salt$hash";
  struct Case {
    std::vector<std::pair<const char*, std::vector<std::string>>> attributes;
    std::string want;
  };
  // For altSecurityIdentities the first value starting with "tvlPasswordHash:" counts, less that
  // prefix: of the three values in the long case the Kerberos one is skipped, the second gives the
  // hash and "later" is not reached. The prefix is case-sensitive, and nothing after it gives an
  // empty password, not "x".
  const Case cases[] = {
      {{}, "x"},
      {{{"_AltPasswordHash", {"alt"}}, {"_PwSync", {"msSFU30Password"}}, {"msSFU30Password", {"sfu"}}}, "alt"},
      {{{"_PwSync", {"msSFU30Password"}}, {"msSFU30Password", {"sfu"}}}, "sfu"},
      {{{"_PwSync", {"msSFU30Password"}}}, "x"},
      {{{"_PwSync", {"MSSFU30PASSWORD"}}, {"msSFU30Password", {"sfu"}}}, "x"},
      {{{"_PwSync", {"unixUserPassword"}}, {"unixUserPassword", {"r2"}}}, "r2"},
      {{{"_PwSync", {"userPassword"}}, {"userPassword", {"u"}}}, "x"},
      {{{"_PwSync", {"altSecurityIdentities"}},
        {"altSecurityIdentities", {"Kerberos:jdoe@X", "tvlPasswordHash:" + hash, "tvlPasswordHash:later"}}}, hash},
      {{{"_PwSync", {"altSecurityIdentities"}}, {"altSecurityIdentities", {"TVLPASSWORDHASH:" + hash}}}, "x"},
      {{{"_PwSync", {"altSecurityIdentities"}}, {"altSecurityIdentities", {"tvlPasswordHash:"}}}, ""},
      {{{"_PwSync", {"altSecurityIdentities"}}}, "x"},
  };
  ConfigFile config("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    ADObject o = userObject();
    for (const auto& a : c.attributes) addValues(o, a.first, a.second);
    User u(o);
    EXPECT_EQ(c.want, u.getPassword());
    // The identity getter returns the first value whatever its prefix, so in the long case it
    // gives "Kerberos:jdoe@X" although the password came from the second value.
    std::string first;
    for (const auto& a : c.attributes)
      if (std::string(a.first) == "altSecurityIdentities") first = a.second.front();
    EXPECT_EQ(first, u.getAltSecurityIdentity());
  }
}

TEST(VexaObjUser, NamesTimesAndAccountFields) {
  ConfigFile config("");
  ADObject o = userObject();
  o["servicePrincipalName"] = "host/a";
  // Adds a second value; the getter is expected to return the first, "host/a".
  addValues(o, "servicePrincipalName", {"host/b"});
  // Two separate attributes: the one with the underscore feeds getUserPrincipalName, the plain one
  // getADUserPrincipalName.
  o["_userPrincipalName"] = "jdoe@EXAMPLE.COM";
  o["userPrincipalName"] = "john@example.com";
  // The largest signed 64-bit number. Times are compared as text, so a value cut to fewer bits
  // would show.
  o["accountExpires"] = "9223372036854775807";
  o["pwdLastSet"] = "132000000000000000";
  o["_maxPwdAge"] = "-36288000000000";
  o["userAccountControl"] = "512";
  o["userWorkstations"] = "ws1,ws2";
  o["_passwordHash"] = "abc";
  User u(o);
  EXPECT_EQ("host/a", u.getServicePrincipalName());
  EXPECT_EQ("jdoe@EXAMPLE.COM", u.getUserPrincipalName());
  EXPECT_EQ("john@example.com", u.getADUserPrincipalName());
  EXPECT_EQ("9223372036854775807", std::string(u.getAccountExpires()));
  EXPECT_EQ("132000000000000000", std::string(u.getPasswordLastSet()));
  // The defaults for absent values differ: -1 for the ages and the account expiry, 0 for the
  // lockout time.
  EXPECT_EQ("-1", std::string(u.getMinPasswordAge()));
  EXPECT_EQ("-36288000000000", std::string(u.getMaxPasswordAge()));
  EXPECT_EQ("-36288000000000", std::string(u.getMaxPasswordAgeDisplay()));
  EXPECT_EQ("0", std::string(u.getLockoutTime()));
  EXPECT_EQ(512, u.getUserAccountControl());
  EXPECT_EQ("ws1,ws2", u.getWorkstations());
  EXPECT_EQ("abc", u.getPasswordHash());

  User bare(userObject());
  EXPECT_EQ("-1", std::string(bare.getAccountExpires()));
  EXPECT_EQ("-1", std::string(bare.getMaxPasswordAge()));
  EXPECT_EQ("-1", std::string(bare.getMaxPasswordAgeDisplay()));
  EXPECT_EQ(0, bare.getUserAccountControl());
  EXPECT_EQ("", bare.getWorkstations());
}

TEST(VexaObjUser, Rights) {
  struct Case { const char* value; bool low; const char* audit; bool login; bool mfa; };
  // The value is a set of bits, in decimal or hex. 48 is 32 + 16 and requires auditing, while 16
  // alone turns it off. 576 is 512 + 64: 64 permits login, as 0x40 shows by itself, and 512 adds
  // the MFA requirement.
  const Case cases[] = {
      {"48", false, "AuditRequired", false, false},
      {"16", false, "AuditNotRequested", false, false},
      {"0", false, "AuditIfPossible", false, false},
      {nullptr, false, "AuditIfPossible", false, false},
      {"576", false, "AuditIfPossible", true, true},
      {"5", true, "AuditIfPossible", false, false},
      {"0x40", false, "AuditIfPossible", true, false},
  };
  ConfigFile config("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    ADObject o = userObject();
    // A null value leaves the attribute out altogether, which must give the same rights as "0".
    if (c.value) o["_SysRights"] = c.value;
    User u(o);
    EXPECT_EQ(c.low, u.isLowRightsSet());
    EXPECT_EQ(c.audit, u.getAuditLevel());
    EXPECT_EQ(c.login, u.isAlwaysPermitLogin());
    EXPECT_EQ(c.mfa, u.isMfaRequired());
  }
}

TEST(VexaObjUser, GroupSidsAndIdentity) {
  ConfigFile config("");
  const std::vector<std::string> sids = {"S-1-5-21-1-2-3-513", "S-1-5-32-544",
                                         "S-1-5-21-1-2-3-1105"};
  ADObject o = userObject();
  addValues(o, "_groupSidList", sids);
  o.setSID("S-1-5-21-1-2-3-1104");
  User u(o);
  // ASSERT and not EXPECT, because the loop below indexes the list and must not run past a shorter
  // one.
  ASSERT_EQ(3u, u.getGroupSids().size());
  for (size_t i = 0; i < sids.size(); ++i)
    EXPECT_EQ(sids[i], u.getGroupSids()[i].toMSString());
  EXPECT_EQ("S-1-5-21-1-2-3-1104", u.getSid().toMSString());

  ADObject bare = userObject();
  // Establishes the state before construction, so that the entry found afterwards can only come
  // from the User constructor.
  EXPECT_FALSE(holds(bare, "_groupSidList"));
  User b(bare);
  EXPECT_TRUE(b.getGroupSids().empty());
  EXPECT_TRUE(b.getSid().isNull());
  EXPECT_TRUE(holds(bare, "_groupSidList"));
  // The inserted entry has no values, and attributeExists called this way still reports the
  // attribute as absent.
  EXPECT_FALSE(bare.attributeExists("_groupSidList", true));
}

TEST(VexaObjUser, ReadsInsertOnlyWithFastPath) {
  ConfigFile config("");
  // GOFAST1 is shared by the whole process, so its value is saved here and put back once both
  // users are built. The later checks look only at the objects.
  const int saved = GOFAST1;
  GOFAST1 = 1;
  ADObject fast = userObject();
  // With GOFAST1 at 1, a plain read of an absent attribute inserts an empty entry; at 0 the same
  // read leaves the map alone.
  User a(fast);
  EXPECT_TRUE(holds(fast, "servicePrincipalName"));
  EXPECT_TRUE(holds(fast, "_SysRights"));
  EXPECT_FALSE(holds(fast, "accountExpires"));  // a guarded read
  GOFAST1 = 0;
  ADObject slow = userObject();
  User b(slow);
  GOFAST1 = saved;
  EXPECT_FALSE(holds(slow, "servicePrincipalName"));
  EXPECT_FALSE(holds(slow, "_SysRights"));
  EXPECT_TRUE(holds(slow, "_groupSidList"));  // always through operator[]
}

// A user built from an object still in its serialised form reads every
// attribute from the form; one built from the decoded object reads the map.
// Both give the same user and insert the same empty attributes.
TEST(VexaObjUser, SameUserFromTheFormAndFromTheDecodedObject) {
  ConfigFile config("");
  ADObject source = userObject();
  source["_Uid"] = "1001";
  source["_Gid"] = "0x10";
  source["_UnixName"] = "john";
  // The empty first value makes the gecos fall back to "cn", so both ways of reading must take
  // that branch.
  addValues(source, "_GECOS", {"", "second"});
  source["cn"] = "John Doe";
  source["_PwSync"] = "altSecurityIdentities";
  addValues(source, "altSecurityIdentities", {"x509:cert", "tvlPasswordHash:$6$h"});
  source["_SID"] = "S-1-5-21-1-2-3-1104";
  // A malformed SID sits between two good ones, so both ways of reading must treat it alike and
  // keep the same order.
  addValues(source, "_groupSidList", {"S-1-5-32-544", "bogus", "S-1-5-21-1-2-3-513"});
  source["pwdLastSet"] = "133497161781234567";
  source["_maxPwdAge"] = "-36288000000000";
  source["userAccountControl"] = "66048";
  source["_SysRights"] = "0x240";
  // operator[] creates the entry by itself. As source then holds the name, inserted() does not
  // report it.
  source["servicePrincipalName"];  // present without a value
  const vexa::ADSerializer* form = source.getSerialized();
  // Takes a copy of the serialised bytes, with an explicit size because they may contain zero
  // bytes.
  const std::string bytes(form->data, form->size);

  // The attributes held that the form has no record of: those the reads
  // inserted.
  auto inserted = [&source](ADObject& o) {
    std::vector<std::string> added;
    for (const auto& entry : o.impl()->attributes) {
      if (source.impl()->attributes.count(entry.first) == 0) {
        EXPECT_TRUE(entry.second.values.empty()) << entry.first;
        added.push_back(entry.first);
      }
    }
    return added;
  };
  // Flattens a user into a list of strings, so that one comparison covers every field and a
  // mismatch prints both users.
  auto fields = [](const User& u) {
    std::vector<std::string> all = {
        std::to_string(u.getUid()), std::to_string(u.getGid()), u.getName(), u.getUnixName(),
        u.getPassword(), u.getServicePrincipalName(), u.getUserPrincipalName(),
        u.getADUserPrincipalName(), u.getShell(), u.getGecos(), u.getHome(),
        u.getPasswordHash(), u.getWorkstations(), u.getAltSecurityIdentity(),
        std::string(u.getAccountExpires()), std::string(u.getPasswordLastSet()),
        std::string(u.getMinPasswordAge()), std::string(u.getMaxPasswordAge()),
        std::string(u.getMaxPasswordAgeDisplay()), std::string(u.getLockoutTime()),
        std::to_string(u.getUserAccountControl()), std::to_string(u.isLowRightsSet()),
        u.getAuditLevel(), std::to_string(u.isAlwaysPermitLogin()),
        std::to_string(u.isMfaRequired()), u.getSid().toMSString(), u.getDN(),
        std::to_string(u.isUnix())};
    for (const vexa::SID& sid : u.getGroupSids()) {
      // A null SID keeps its place in the list as "(null)", so a difference in position or count
      // shows too.
      all.push_back(sid.isNull() ? "(null)" : sid.toMSString());
    }
    return all;
  };

  const int saved = GOFAST1;
  for (int fast : {1, 0}) {
    SCOPED_TRACE(fast);
    GOFAST1 = fast;
    // Each pass gets a fresh buffer, as the object is given a writable pointer to it. It is
    // declared before lazy and so outlives it.
    std::string copy = bytes;
    ADObject lazy(static_cast<unsigned>(copy.size()), &copy[0], false, NULL);
    // The clone is made before any User reads lazy, so both objects start from the same state;
    // only the clone is then decoded.
    ADObject decoded = lazy.clone();
    decoded.deSerialize(true);
    User fromForm(lazy);
    User fromMap(decoded);
    EXPECT_FALSE(lazy.impl()->deserialized);  // read attribute by attribute
    EXPECT_EQ(fields(fromMap), fields(fromForm));
    EXPECT_EQ(inserted(decoded), inserted(lazy));
    // On the fast path these five absent attributes gain empty entries, and otherwise none do.
    // "_groupSidList" is missing from the list because source already has it.
    EXPECT_EQ(fast ? std::vector<std::string>({"_HomeDirectory", "_LoginShell", "_passwordHash",
                                               "_userPrincipalName", "userPrincipalName"})
                   : std::vector<std::string>(),
              inserted(lazy));
    // "x509:cert" is skipped and the prefix is cut from the second value, which leaves "$6$h".
    EXPECT_EQ("$6$h", fromMap.getPassword());
  }
  GOFAST1 = saved;
}

TEST(VexaObjUser, Errors) {
  ConfigFile config("");
  ADObject nodn{std::string("")};
  try {
    User u(nodn);
    FAIL() << "no exception";
  } catch (const vexa::SystemException& e) {
    // The type alone is not enough: the message has to name the attribute that was missing.
    EXPECT_NE(std::string(e.what()).find("'_dn'"), std::string::npos) << e.what();
  }
  // The braces are needed: with parentheses, User u(ADObject()) would declare a function and
  // construct nothing.
  EXPECT_THROW(User u{ADObject()}, vexa::SystemException);
  EXPECT_THROW(Group g{ADObject()}, vexa::SystemException);
}

TEST(VexaObjGroup, UnixEnabled) {
  ConfigFile config("nss.nobody.group = nogroup\n");
  ADObject o{std::string("CN=Admins,CN=Users,DC=example,DC=com")};
  // For a group "_Gid" plays the part that "_Uid" plays for a user. The configured "nogroup" must
  // then not appear as the Unix name.
  o["_Gid"] = "100";
  o["_UnixName"] = "admins";
  o["sAMAccountName"] = "Domain Admins";
  addValues(o, "_Members", {"alice", "bob", "carol"});
  o["_Required"] = "true";
  o.setSID("S-1-5-21-1-2-3-512");
  Group g(o);
  EXPECT_TRUE(g.isUnix());
  EXPECT_EQ(1, g.getType());
  EXPECT_EQ(100u, g.getId());
  // The name is the canonical form of the DN: the DC parts joined by dots, then the containers
  // from the outermost inwards, ending with the group itself.
  EXPECT_EQ("example.com/Users/Admins", g.getName());
  EXPECT_EQ("Domain Admins", g.getAccountName());
  EXPECT_EQ("admins", g.getUnixName());
  EXPECT_EQ("x", g.getPassword());
  EXPECT_EQ((std::vector<std::string>{"alice", "bob", "carol"}), g.getMembers());
  EXPECT_TRUE(g.isRequired());
  EXPECT_EQ("CN=Admins,CN=Users,DC=example,DC=com", g.getDN());
  EXPECT_EQ("S-1-5-21-1-2-3-512", g.getSid().toMSString());
  // The class decides the type, not the object: a User built from this group's object still
  // reports 0.
  EXPECT_EQ(0, User(o).getType());

  // "1" does not count as true here, unlike the "true" above.
  o["_Required"] = "1";
  EXPECT_FALSE(Group(o).isRequired());
}

TEST(VexaObjGroup, NobodyDefaults) {
  struct Case { const char* config; unsigned gid; const char* name; };
  // An empty group name setting is used as it stands, and 0x20 is read as hex, giving 32.
  const Case cases[] = {
      {"", 65534, "nobody"},
      {"nss.nobody.group =\nnss.nobody.gid = 0x20\n", 32, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    ConfigFile config(c.config);
    ADObject o{std::string("CN=G,CN=Users,DC=example,DC=com")};
    o["_Required"] = "TRUE";
    Group g(o);
    EXPECT_FALSE(g.isUnix());
    EXPECT_EQ(c.gid, g.getGid());
    EXPECT_EQ(c.name, g.getUnixName());
    EXPECT_EQ("x", g.getPassword());
    EXPECT_FALSE(g.isRequired());
    EXPECT_TRUE(g.getMembers().empty());
    // Reading the members leaves an entry in the object's map even when the group has none.
    EXPECT_TRUE(holds(o, "_Members"));
  }
}

TEST(VexaObjGroup, Errors) {
  ConfigFile config("");
  ADObject nodn{std::string("")};
  nodn["_Gid"] = "5";
  try {
    Group g(nodn);
    FAIL() << "no exception";
  } catch (const vexa::SystemException& e) {
    EXPECT_NE(std::string(e.what()).find("'_dn'"), std::string::npos) << e.what();
  }
  ADObject bad{std::string("CN=G,CN=Users,DC=example,DC=com")};
  // Replaces the DN through its attribute with one that has no DC part. A malformed DN is reported
  // by a different exception type from a missing one.
  bad["_dn"] = "CN=G";
  EXPECT_THROW(Group g(bad), vexa::BadDataException);
}

TEST(VexaObj, CacheOptions) {
  const int values[] = {vexa::COPS_NOCACHE, vexa::COPS_WONLY, vexa::COPS_RONLY,
                        vexa::COPS_REFRESH, vexa::COPS_REFRESH_RONLY,
                        vexa::COPS_DEFAULTS, vexa::COPS_NOXREAD,
                        vexa::COPS_CACHE_ONLY, vexa::COPS_EXPIRE_REFRESH,
                        vexa::COPS_CLIENT_DEFAULTS, vexa::COPS_CLIENT_REFRESH};
  // Paired with values by position, so a new option needs an entry at the same place in both
  // arrays and a higher loop bound.
  const int want[] = {0, 2, 5, 15, 13, 7, 19, 83, 271, 1031, 1039};
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(want[i], values[i]) << i;
  EXPECT_EQ("nobody", vexa::NOBODY);
}

}  // namespace
