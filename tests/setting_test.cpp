#include "setting.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log.h"
#include "log_capture.h"
#include "path.h"
#include "properties.h"
#include "secure_open.h"
#include "temp_dir.h"

using vexa::KSets;

namespace {

using zarptest::Content;
using zarptest::Exists;

void Put(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

int Mode(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return -1;
  return st.st_mode & 07777;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

bool HasTempFile(const std::string& dir) {
  for (const auto& n : Entries(dir)) {
    if (n.find(".KSET.TEMP") != std::string::npos) return true;
  }
  return false;
}

// Runs body in a child process and returns its exit status (0 = passed).
template <typename F>
int InChild(F body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Each test gets its own directory: the data directory "data/" (made by the
// store) and an empty configuration file in it.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zarp-setting-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    data_ = root_ + "/data/";
    ASSERT_EQ(SetTarvolinTempDirBase(root_.c_str()), 0);
    Configure("");
    vexa::Properties::SetSettingReader(nullptr);
    vexa::clearSettingsMap();
    vexa::chgDataDir(data_);
  }
  void TearDown() override {
    vexa::clearSettingsMap();
    vexa::chgDataDir("/var/tarvolinag/");
    vexa::Properties::SetConfigFile(vexa::Properties::DEFAULT_CONFIG_FILE);
    SetTarvolinTempDirBase(nullptr);
    vexa::Path::remove(vexa::Path(root_), true);
  }
  void Configure(const std::string& text) {
    Put(root_ + "/test.conf", text);
    vexa::Properties::SetConfigFile(root_ + "/test.conf");
    vexa::Props(false, true);
  }
  void MakeDataDir() {
    mkdir(data_.c_str(), 0755);
    mkdir((data_ + "user").c_str(), 01777);
    chmod((data_ + "user").c_str(), 01777);
  }
  std::string File(const std::string& name) { return data_ + "kset." + name; }

  std::string root_;
  std::string data_;
};

TEST_F(SettingsTest, ReadRules) {
  MakeDataDir();
  struct Case {
    const char* name;
    std::string content;
    const char* want;  // nullptr: IOException, "bad": BadDataException
  };
  const Case cases[] = {
      {"site", "  left space\n", "left space"},
      {"site", "a\nb\n\n", "a\nb"},
      {"site", "", ""},
      {"site", "caf\xc3\xa9\xff", "caf\xc3\xa9\xff"},
      {"site", "a\tb", "bad"},
      {"site", "a\r\n", "bad"},
      {"site", std::string("a\0b", 3), "bad"},
      {"site", "x\x7f", "bad"},
      {"site", std::string(1024, 'v'), "1024"},
      {"site", std::string(1025, 'v'), nullptr},
      {"trusts", std::string(5000, 't'), "5000"},
      {"dc.list", std::string(5000, 'd'), "5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ":" + c.content.substr(0, 20));
    Put(File(c.name), c.content);
    if (c.want == nullptr) {
      try {
        vexa::readSettingFile(c.name, "");
        ADD_FAILURE() << "no exception";
      } catch (const vexa::IOException& e) {
        EXPECT_STREQ(e.what(), "Read kset.site: size(1025) exceeds maximum (1024)");
        EXPECT_EQ(e.rc(), -1);
      }
    } else if (std::string(c.want) == "bad") {
      EXPECT_THROW(vexa::readSettingFile(c.name, ""), vexa::BadDataException);
    } else if (std::string(c.want) == "1024" || std::string(c.want) == "5000") {
      EXPECT_EQ(vexa::readSettingFile(c.name, ""), c.content);
    } else {
      EXPECT_EQ(vexa::readSettingFile(c.name, ""), c.want);
    }
  }

  // Missing file: the path and the system's text; the failure is not
  // cached, so the file is found once it exists.
  try {
    vexa::loadSetting("zone", false, false);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IOException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file " + File("zone") + ": No such file or directory");
    EXPECT_EQ(e.rc(), 2);
  }
  EXPECT_EQ(vexa::GetSetting("zone", "dflt", false), "dflt");
  Put(File("zone"), "z1\n");
  EXPECT_EQ(vexa::loadSetting("zone", false, false), "z1");
  Put(File("zone"), "z2");  // cached values are not read again
  EXPECT_EQ(vexa::loadSetting("zone", false, false), "z1");

  // A link or a FIFO in the (world-writable) store is refused, not followed
  // or waited on.
  Put(root_ + "/secret", "secret");
  ASSERT_EQ(symlink((root_ + "/secret").c_str(), File("link").c_str()), 0);
  EXPECT_THROW(vexa::readSettingFile("link", ""), vexa::IOException);
  ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
  EXPECT_THROW(vexa::readSettingFile("fifo", ""), vexa::IOException);
}

TEST_F(SettingsTest, WriteIsAtomicWithModeAndSizeRules) {
  vexa::writeSettingFile("host", "  h1.example \n", SETTING_DEFAULT, "");
  EXPECT_EQ(Mode(data_), 0755);
  EXPECT_EQ(Mode(data_ + "user"), 01777);
  EXPECT_EQ(Content(File("host")), "h1.example");
  EXPECT_EQ(Mode(File("host")), 0600);
  vexa::writeSettingFile("site", std::string(1024, 's'), SETTING_PUBLIC, "");
  EXPECT_EQ(Content(File("site")), std::string(1024, 's'));
  EXPECT_EQ(Mode(File("site")), 0644);
  vexa::writeSettingFile("dc.big", std::string(5000, 'd'), SETTING_DEFAULT, "");
  vexa::writeSettingFile("altupn", std::string(5000, 'a'), SETTING_DEFAULT, "");
  EXPECT_EQ(vexa::readSettingFile("dc.big", ""), std::string(5000, 'd'));

  try {
    vexa::writeSettingFile("site", std::string(1025, 'x'), SETTING_DEFAULT, "");
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IOException& e) {
    EXPECT_STREQ(e.what(), "Write kset.site: size(1025) exceeds maximum (1024)");
  }
  EXPECT_EQ(Content(File("site")), std::string(1024, 's'));

  // A link at the setting's name is replaced, never written through.
  Put(root_ + "/victim", "keep");
  ASSERT_EQ(symlink((root_ + "/victim").c_str(), File("zone").c_str()), 0);
  vexa::writeSettingFile("zone", "z", SETTING_DEFAULT, "");
  EXPECT_EQ(Content(root_ + "/victim"), "keep");
  EXPECT_EQ(Content(File("zone")), "z");

  // An empty value removes the file and, for root, the copy under "user/".
  Put(data_ + "user/kset.host", "old");
  vexa::writeSettingFile("host", " \n", SETTING_DEFAULT, "");
  EXPECT_FALSE(Exists(File("host")));
  EXPECT_FALSE(Exists(data_ + "user/kset.host"));
  vexa::writeSettingFile("host", "", SETTING_DEFAULT, "");  // already gone
  EXPECT_FALSE(HasTempFile(data_));

  // A failed rename leaves the old entry and no temporary file.
  ASSERT_EQ(mkdir(File("schema").c_str(), 0755), 0);
  EXPECT_THROW(vexa::writeSettingFile("schema", "s", SETTING_DEFAULT, ""),
               vexa::IOException);
  EXPECT_FALSE(HasTempFile(data_));
}

TEST_F(SettingsTest, SaveCachesAndSkipsUnchangedValues) {
  vexa::saveSetting("host", "h1", SETTING_DEFAULT, false, false);
  EXPECT_EQ(Content(File("host")), "h1");
  EXPECT_EQ(vexa::loadSettingFromFile("host"), "h1");

  // Equal after trimming: nothing is written (the file changed behind the
  // store's back stays as it is) and nothing is logged.
  Put(File("host"), "outside");
  {
    vexa::Logger::GetLogger("util.settings")->setLevel(vexa::Logger::DEBUG);
    LogCapture log;
    vexa::saveSetting("host", " h1\n", SETTING_DEFAULT, false, false);
    EXPECT_TRUE(log.grep("Setting host").empty());
    EXPECT_EQ(Content(File("host")), "outside");
    vexa::saveSetting("host", "h1", SETTING_DEFAULT, false, true);
    EXPECT_EQ(log.grep("Setting host to h1").size(), 1u);
    EXPECT_EQ(Content(File("host")), "h1");
  }

  // An empty value deletes the file and caches "".
  vexa::saveSetting("host", "", SETTING_DEFAULT, false, false);
  EXPECT_FALSE(Exists(File("host")));
  EXPECT_EQ(vexa::loadSettingFromFile("host"), "");

  // A failed write raises outside the default directory, even with
  // retryLater, and the new value stays cached.
  ASSERT_EQ(mkdir(File("site").c_str(), 0755), 0);
  EXPECT_THROW(vexa::saveSetting("site", "s1", SETTING_DEFAULT, true, false),
               vexa::IOException);
  EXPECT_EQ(vexa::loadSettingFromFile("site"), "s1");
  EXPECT_NO_THROW(vexa::saveSetting("site", "s1", SETTING_DEFAULT, false, false));
  EXPECT_THROW(vexa::saveSetting("site", "s1", SETTING_DEFAULT, false, true),
               vexa::IOException);
  EXPECT_FALSE(HasTempFile(data_));
}

TEST_F(SettingsTest, ConfigurationOverridesAndDisabledFiles) {
  MakeDataDir();
  Put(File("host"), "from-file");
  Configure("kset.host = from-conf\n");
  EXPECT_EQ(vexa::loadSetting("host", false, false), "from-conf");
  EXPECT_EQ(vexa::loadSettingFromFile("host"), "from-file");

  vexa::clearSettingsMap();
  Put(File("site"), "s-file");
  Configure("kset.files.disabled = YeS\n");
  try {
    vexa::loadSetting("site", false, false);
    ADD_FAILURE() << "no exception";
  } catch (const vexa::IOException& e) {
    EXPECT_STREQ(e.what(),
                 "No property found for site and file I/O disabled in properties file");
    EXPECT_EQ(e.rc(), -1);
  }
  EXPECT_EQ(vexa::loadSettingFromFile("site"), "s-file");
  vexa::saveSetting("zone", "z9", SETTING_DEFAULT, false, false);
  EXPECT_EQ(vexa::Props().getProperty("kset.zone"), "z9");
  EXPECT_EQ(vexa::loadSetting("zone", false, false), "z9");
  EXPECT_FALSE(Exists(File("zone")));
}

TEST_F(SettingsTest, ConfigurationVariablesReadStoredSettings) {
  MakeDataDir();
  Put(File("host"), "joined-host\n");
  Put(File("zonename"), "CN=zoneA,CN=Zones,DC=ad");
  Configure("j = $JOINNAME\nz = $ZONE\ns = $SITE\n");
  EXPECT_EQ(vexa::Props().getProperty("j"), "joined-host");
  EXPECT_EQ(vexa::Props().getProperty("z"), "zoneA");
  EXPECT_EQ(vexa::Props().getProperty("s"), "<unknown>");
}

TEST_F(SettingsTest, DcSettingsAndUserDirectory) {
  MakeDataDir();
  Put(data_ + "user/kset.dc.only", "from-user");
  EXPECT_EQ(vexa::loadSetting("dc.only", false, false), "from-user");
  Put(File("dc.both"), "main");
  Put(data_ + "user/kset.dc.both", "user");
  EXPECT_EQ(vexa::loadSetting("dc.both", false, false), "main");

  vexa::clearSettingsMap();
  Put(File("host"), "root-host");
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  // An ordinary user prefers "user/" for "dc." names, writes them there and
  // keeps other changes in its own cache.
  int rc = InChild([&]() {
    if (seteuid(65534) != 0) return 1;
    if (vexa::loadSetting("dc.both", false, false) != "user") return 2;
    if (vexa::loadSetting("dc.both", false, true) != "user") return 3;  // cached
    vexa::saveSetting("host", "mine", SETTING_DEFAULT, false, false);
    if (vexa::loadSetting("host", false, false) != "mine") return 4;
    vexa::saveSetting("dc.new", "n", SETTING_DEFAULT, false, false);
    vexa::saveSetting("dc.pub", "p", SETTING_PUBLIC, false, false);
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Content(File("host")), "root-host");
  EXPECT_EQ(Content(data_ + "user/kset.dc.new"), "n");
  EXPECT_EQ(Mode(data_ + "user/kset.dc.new"), 0600);
  EXPECT_EQ(Mode(data_ + "user/kset.dc.pub"), 0666);
  EXPECT_FALSE(Exists(File("dc.new")));
}

TEST_F(SettingsTest, DataDirectoryChangesOnlyWhileCacheIsEmpty) {
  MakeDataDir();
  Put(File("site"), "s");
  EXPECT_EQ(vexa::loadSetting("site", false, false), "s");
  {
    LogCapture log;
    EXPECT_THROW(vexa::chgDataDir(root_ + "/other/"), vexa::AlreadyException);
    EXPECT_EQ(log.grep("Settings Map already been created, cannot change root of data "
                       "directory.").size(), 1u);
  }
  EXPECT_EQ(vexa::getDataDir(), data_);
  vexa::clearSettingsMap();
  vexa::chgDataDir(root_ + "/other/");
  EXPECT_EQ(vexa::getDataDir(), root_ + "/other/");
  vexa::chgDataDir(data_);

  EXPECT_TRUE(vexa::SettingExists("site"));
  EXPECT_FALSE(vexa::SettingExists("zone"));
  EXPECT_GT(vexa::SettingModTime("site"), 0);
  EXPECT_EQ(vexa::SettingModTime("zone"), 0);
  vexa::deleteDataDir();
  EXPECT_FALSE(Exists(data_));
  vexa::deleteDataDir();
}

TEST_F(SettingsTest, FirstRetryPassSweepsTemporaryFiles) {
  MakeDataDir();
  Put(data_ + "kset.host.KSET.TEMP.abc123", "x");
  Put(data_ + "kset.site.kset.temp.Q", "x");
  Put(File("host"), "h");
  ASSERT_EQ(mkdir((data_ + "d.KSET.TEMP").c_str(), 0755), 0);
  // The sweep happens once per process, so it runs in a fresh program.
  const std::string command =
      std::string(ZARP_TEST_HELPER_DIR) + "/setting_sweep '" + data_ + "'";
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(Exists(data_ + "kset.host.KSET.TEMP.abc123"));
  EXPECT_FALSE(Exists(data_ + "kset.site.kset.temp.Q"));
  EXPECT_TRUE(Exists(File("host")));
  EXPECT_TRUE(Exists(data_ + "d.KSET.TEMP"));
}

TEST_F(SettingsTest, JoinedAndEssentialSettings) {
  MakeDataDir();
  EXPECT_FALSE(vexa::joined());
  Put(File("domain"), "ad.example");
  vexa::clearSettingsMap();
  EXPECT_FALSE(vexa::joined());
  Put(File("host"), "h");
  vexa::clearSettingsMap();
  EXPECT_EQ(vexa::joined(), !Exists(JOIN_IN_PROGRESS_TAG));

  struct Case {
    const char* host;
    const char* schema;
    const char* zone;
    const char* zonename;
    const char* error;  // nullptr: passes
  };
  const Case cases[] = {
      {"", "std", "g", "z", "Cannot find key sets of host."},
      {"h", "", "g", "z", "Cannot find key sets of zone schema."},
      {"h", "NULL_AUTO", "00112233445566778899aabbccddeeff", "", nullptr},
      {"h", "NULL_AUTO", "00112233445566778899AABBCCDDEEFF", "",
       "Incorrect key sets of zone guid for auto zone."},
      {"h", "NULL", "", "", nullptr},
      {"h", "std", "g", "", "Cannot find key sets of zone name or zone guid."},
      {"h", "std", "", "z", "Cannot find key sets of zone name or zone guid."},
      {"h", "std", "g", "z", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.schema) + "/" + c.zone);
    vexa::clearSettingsMap();
    const char* names[] = {"host", "schema", "zone", "zonename"};
    const char* values[] = {c.host, c.schema, c.zone, c.zonename};
    for (int i = 0; i < 4; ++i) Put(File(names[i]), values[i]);
    if (c.error == nullptr) {
      EXPECT_NO_THROW(vexa::CheckEssentialKSets());
      continue;
    }
    try {
      vexa::CheckEssentialKSets();
      ADD_FAILURE() << "no exception";
    } catch (const vexa::IOException& e) {
      EXPECT_STREQ(e.what(), c.error);
      EXPECT_EQ(e.rc(), 1);
    }
  }
}

// The default data directory and the join marker are fixed paths under
// "/var". A child process gets a private mount namespace with an empty
// directory of the test bound over "/var", so nothing real is touched.
TEST_F(SettingsTest, DefaultDirectoryQueuesFailedWritesAndHonoursJoinMarker) {
  const std::string var = root_ + "/var";
  ASSERT_EQ(mkdir(var.c_str(), 0755), 0);
  int rc = InChild([&]() {
    if (unshare(CLONE_NEWNS) != 0) return 99;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 99;
    if (mount(var.c_str(), "/var", nullptr, MS_BIND, nullptr) != 0) return 99;
    SetTarvolinTempDirBase(nullptr);
    vexa::clearSettingsMap();
    vexa::chgDataDir("/var/tarvolinag/");
    vexa::createDataDir();
    const std::string dir = "/var/tarvolinag/";
    if (mkdir((dir + "kset.site").c_str(), 0755) != 0) return 1;
    if (mkdir((dir + "kset.zone").c_str(), 0755) != 0) return 1;
    try {
      vexa::saveSetting("site", "s1", SETTING_DEFAULT, true, false);
      vexa::saveSetting("site", "s1", SETTING_DEFAULT, true, true);
      vexa::saveSetting("zone", "z1", SETTING_PUBLIC, true, false);
    } catch (const std::exception&) {
      return 2;
    }
    if (vexa::rewriteSettingFiles() != 2) return 3;  // each name once
    rmdir((dir + "kset.zone").c_str());
    if (vexa::rewriteSettingFiles() != 2) return 4;  // "site" still blocks
    rmdir((dir + "kset.site").c_str());
    if (vexa::rewriteSettingFiles() != 0) return 5;
    if (Content(dir + "kset.site") != "s1" || Content(dir + "kset.zone") != "z1") return 6;
    if (Mode(dir + "kset.zone") != 0644) return 7;
    try {
      vexa::saveSetting("site", "s2", SETTING_DEFAULT, false, false);
    } catch (const std::exception&) {
      return 8;
    }

    vexa::saveSetting("domain", "ad.example", SETTING_DEFAULT, false, false);
    vexa::saveSetting("host", "h", SETTING_DEFAULT, false, false);
    if (!vexa::joined()) return 9;
    Put(JOIN_IN_PROGRESS_TAG, "");
    if (vexa::joined()) return 10;
    return 0;
  });
  if (rc == 99) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(rc, 0);
}

// ---- Key-set groups ---------------------------------------------------------

class KSetsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    a_ = root_ + "/a";
    b_ = root_ + "/b";
    mkdir(a_.c_str(), 0755);
    mkdir(b_.c_str(), 0755);
  }
  std::string a_, b_;
};

TEST_F(KSetsTest, NamesIgnoreCase) {
  struct Case { const char* name; bool kset; bool dc; };
  const Case cases[] = {
      {"kset.host", true, false}, {"KSET.Host", true, false}, {"kset.dc.x", true, true},
      {"Kset.DC.x", true, true},  {"kset", false, false},     {"xkset.host", false, false},
      {".", false, false},        {"..", false, false},       {"kset.dcx", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KSets::isKSetFile(c.name), c.kset);
    EXPECT_EQ(KSets::isKSetDCFile(c.name), c.dc);
  }
}

TEST_F(KSetsTest, CopiesKeepModes) {
  Put(b_ + "/kset.host", "h");
  chmod((b_ + "/kset.host").c_str(), 0644);
  Put(b_ + "/KSET.DC.one", "dc1");
  chmod((b_ + "/KSET.DC.one").c_str(), 0600);
  Put(b_ + "/other", "o");

  KSets k;
  k.copyDCs(a_, b_);
  EXPECT_EQ(Content(a_ + "/KSET.DC.one"), "dc1");
  EXPECT_FALSE(Exists(a_ + "/kset.host"));
  k.copy(a_, b_);
  EXPECT_EQ(Content(a_ + "/kset.host"), "h");
  EXPECT_EQ(Mode(a_ + "/kset.host"), 0644);
  EXPECT_EQ(Mode(a_ + "/KSET.DC.one"), 0600);
  EXPECT_FALSE(Exists(a_ + "/other"));

  std::string c = root_ + "/c";
  mkdir(c.c_str(), 0755);
  EXPECT_NO_THROW(k.copy(c, b_, "missing"));
  EXPECT_TRUE(Entries(c).empty());
  k.copy(c, b_, "host");
  EXPECT_EQ(Entries(c), std::vector<std::string>{"kset.host"});
  EXPECT_THROW(k.copy(a_, root_ + "/nowhere"), vexa::NotFoundException);
}

TEST_F(KSetsTest, SnapshotAndRollBack) {
  Put(a_ + "/kset.host", "h1");
  chmod((a_ + "/kset.host").c_str(), 0640);
  Put(a_ + "/kset.gone", "g");
  Put(a_ + "/keep.me", "k");
  KSets k(a_);
  k.snapShot("");
  unlink((a_ + "/kset.gone").c_str());
  k.snapShot(a_);  // adds to the first snapshot: "gone" stays recorded

  Put(a_ + "/kset.host", "h2-changed");
  chmod((a_ + "/kset.host").c_str(), 0666);
  Put(a_ + "/Kset.New", "n");
  // A link planted at a recorded name is replaced, not written through.
  Put(root_ + "/victim", "v");
  unlink((a_ + "/kset.host").c_str());
  ASSERT_EQ(symlink((root_ + "/victim").c_str(), (a_ + "/kset.host").c_str()), 0);

  k.rollBack("");
  EXPECT_EQ(Content(a_ + "/kset.host"), "h1");
  EXPECT_EQ(Mode(a_ + "/kset.host"), 0640);
  EXPECT_EQ(Content(root_ + "/victim"), "v");
  EXPECT_EQ(Content(a_ + "/kset.gone"), "g");
  EXPECT_FALSE(Exists(a_ + "/Kset.New"));
  EXPECT_EQ(Content(a_ + "/keep.me"), "k");
  EXPECT_FALSE(HasTempFile(a_));

  // The snapshot is gone: a second roll-back removes every setting file.
  k.rollBack(a_);
  EXPECT_EQ(Entries(a_), std::vector<std::string>{"keep.me"});
}

TEST_F(KSetsTest, CleanEmptiesCacheAndFiles) {
  MakeDataDir();
  Put(File("site"), "s1");
  EXPECT_EQ(vexa::loadSetting("site", false, false), "s1");
  KSets k(data_);
  EXPECT_THROW(k.clean(root_ + "/nowhere"), vexa::NotFoundException);
  Put(File("site"), "s2");
  EXPECT_EQ(vexa::loadSetting("site", false, false), "s1");  // cache untouched

  Put(data_ + "KSET.dc.x", "x");
  Put(data_ + "notes", "n");
  k.clean("");
  EXPECT_FALSE(Exists(File("site")));
  EXPECT_FALSE(Exists(data_ + "KSET.dc.x"));
  EXPECT_TRUE(Exists(data_ + "notes"));
  EXPECT_THROW(vexa::loadSetting("site", false, false), vexa::IOException);
}

}  // namespace
