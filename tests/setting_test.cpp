#include "setting.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <string.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "helper_process.h"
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

uid_t Owner(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return static_cast<uid_t>(-1);
  return st.st_uid;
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

// The ordinary users the tests act as: the one who plants, another who
// reads.
const uid_t kNobody = 65534;
const uid_t kOtherUser = 65533;

// Runs body in a forked child, as user and group uid with every other
// privilege dropped unless uid is 0. Returns what body returned ("" when it
// passed), or how the child failed.
std::string AsUser(uid_t uid, const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    std::string result;
    if (uid != 0 && !(setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0)) {
      result = "cannot drop privileges";
    } else {
      try {
        result = body();
      } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
      }
    }
    if (!result.empty() && write(out[1], result.data(), result.size()) < 0) _exit(2);
    _exit(0);
  }
  close(out[1]);
  std::string result;
  char buf[512];
  ssize_t got;
  while ((got = read(out[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (child failed)";
  return result;
}

std::string AsNobody(const std::function<std::string()>& body) { return AsUser(kNobody, body); }

// Each test gets its own directory: the data directory "data/" (made by the
// store) and an empty configuration file in it.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.reset(new zarptest::TempDir("zarp-setting"));
    root_ = dir_->path();
    ASSERT_FALSE(root_.empty());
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
    dir_.reset();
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

  std::unique_ptr<zarptest::TempDir> dir_;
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
  // retryLater, and leaves the cache as it was: nothing cached stays
  // uncached, so the same save tries the write again instead of
  // "succeeding" without one.
  ASSERT_EQ(mkdir(File("site").c_str(), 0755), 0);
  EXPECT_THROW(vexa::saveSetting("site", "s1", SETTING_DEFAULT, true, false),
               vexa::IOException);
  EXPECT_THROW(vexa::loadSettingFromFile("site"), vexa::IOException);
  EXPECT_THROW(vexa::saveSetting("site", "s1", SETTING_DEFAULT, false, false),
               vexa::IOException);
  EXPECT_THROW(vexa::saveSetting("site", "s1", SETTING_DEFAULT, false, true),
               vexa::IOException);
  // A cached value comes back.
  vexa::saveSetting("zone", "z1", SETTING_DEFAULT, false, false);
  ASSERT_EQ(unlink(File("zone").c_str()), 0);
  ASSERT_EQ(mkdir(File("zone").c_str(), 0755), 0);
  EXPECT_THROW(vexa::saveSetting("zone", "z2", SETTING_DEFAULT, false, false),
               vexa::IOException);
  EXPECT_EQ(vexa::loadSetting("zone", false, false), "z1");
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
  ASSERT_EQ(chown((data_ + "user/kset.dc.both").c_str(), kNobody, kNobody), 0);
  // An ordinary user prefers its own "user/" copy of "dc." names, writes them there and
  // keeps other changes in its own cache. A public setting it writes is
  // readable by all but writable by it alone: root reads "dc." values from
  // there.
  EXPECT_EQ(AsNobody([&]() -> std::string {
              vexa::clearSettingsMap();
              if (vexa::loadSetting("dc.both", false, false) != "user") return "user first";
              if (vexa::loadSetting("dc.both", false, true) != "user") return "cached";
              vexa::saveSetting("host", "mine", SETTING_DEFAULT, false, false);
              if (vexa::loadSetting("host", false, false) != "mine") return "own cache";
              vexa::saveSetting("dc.new", "n", SETTING_DEFAULT, false, false);
              vexa::saveSetting("dc.pub", "p", SETTING_PUBLIC, false, false);
              return "";
            }),
            "");
  EXPECT_EQ(Content(File("host")), "root-host");
  EXPECT_EQ(Content(data_ + "user/kset.dc.new"), "n");
  EXPECT_EQ(Mode(data_ + "user/kset.dc.new"), 0600);
  EXPECT_EQ(Content(data_ + "user/kset.dc.pub"), "p");
  EXPECT_EQ(Mode(data_ + "user/kset.dc.pub"), 0644);
  EXPECT_FALSE(Exists(File("dc.new")));
}

// "user/" is writable by every user, so a "dc." value there counts only
// for the user whose file it is: root takes only its own from there, and
// another user's value is neither preferred nor taken in place of a missing
// one. The planting user saves its values the ordinary way.
TEST_F(SettingsTest, DcValuesInUserDirectoryCountOnlyForTheirOwner) {
  MakeDataDir();
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(AsNobody([]() -> std::string {
              vexa::saveSetting("dc.planted", "evil", SETTING_PUBLIC, false, false);
              vexa::saveSetting("dc.shared", "evil", SETTING_PUBLIC, false, false);
              return "";
            }),
            "");
  ASSERT_EQ(Owner(data_ + "user/kset.dc.planted"), kNobody);
  Put(File("dc.shared"), "good");
  Put(data_ + "user/kset.dc.roots", "root's own");

  struct Case {
    uid_t reader;
    const char* name;
    bool rootFirst;
    const char* want;  // nullptr: not found
  };
  const Case cases[] = {
      {0, "dc.planted", false, nullptr},
      {0, "dc.shared", false, "good"},
      {0, "dc.roots", false, "root's own"},
      {kOtherUser, "dc.shared", false, "good"},
      {kOtherUser, "dc.planted", false, nullptr},
      {kOtherUser, "dc.planted", true, nullptr},
      {kOtherUser, "dc.roots", false, nullptr},
      {kNobody, "dc.shared", false, "evil"},
      {kNobody, "dc.shared", true, "good"},
      {kNobody, "dc.planted", true, "evil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.reader) + " " + c.name + (c.rootFirst ? " rootFirst" : ""));
    auto read = [&]() -> std::string {
      vexa::clearSettingsMap();
      try {
        const std::string got = vexa::loadSetting(c.name, false, c.rootFirst);
        return c.want != nullptr && got == c.want ? "" : "read " + got;
      } catch (const vexa::IOException& e) {
        // The main directory's failure, as if nothing stood in "user/".
        const std::string missing =
            "Cannot open file " + File(c.name) + ": No such file or directory";
        return c.want == nullptr && e.what() == missing ? "" : std::string("threw ") + e.what();
      }
    };
    EXPECT_EQ(AsUser(c.reader, read), "");
  }
}

// An ordinary user's store may live in its own precreate directory, which
// sits in the shared temporary directory: another user may have planted
// something at its name first. Only a real directory of the caller's own,
// writable by no one else, is used.
TEST_F(SettingsTest, PrecreateDirectoryMustBeTheCallersOwn) {
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  const std::string tmp = root_ + "/tmp";  // stands in for "/tmp"
  ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
  ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
  const std::string elsewhere = root_ + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
  ASSERT_EQ(chown(elsewhere.c_str(), kNobody, kNobody), 0);

  auto ownDir = [](mode_t mode) {
    return [mode](const std::string& p) {
      return mkdir(p.c_str(), 0700) == 0 && chown(p.c_str(), kNobody, kNobody) == 0 &&
             chmod(p.c_str(), mode) == 0;
    };
  };
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> plant;  // makes the entry, as root
    bool usable;
  };
  const Case cases[] = {
      {"missing", [](const std::string&) { return true; }, true},
      {"own 0755", ownDir(0755), true},
      {"own 0700", ownDir(0700), true},
      {"own 0755 with an open user/",
       [&](const std::string& p) {
         return ownDir(0755)(p) && ownDir(01777)(p + "/user");
       },
       true},
      {"own 0775", ownDir(0775), false},
      {"own 0757", ownDir(0757), false},
      {"own 01777", ownDir(01777), false},
      {"root's 01777",
       [](const std::string& p) {
         return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 01777) == 0;
       },
       false},
      {"link to an own directory",
       [&](const std::string& p) { return symlink(elsewhere.c_str(), p.c_str()) == 0; }, false},
      {"own regular file",
       [](const std::string& p) {
         Put(p, "");
         return chown(p.c_str(), kNobody, kNobody) == 0;
       },
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pre = tmp + "/precreate" + std::to_string(n++);
    ASSERT_TRUE(c.plant(pre));
    const std::string failure = AsNobody([&]() -> std::string {
      vexa::SetPrecreateDataDir(pre + "/");
      vexa::clearSettingsMap();
      vexa::chgDataDir(pre + "/");
      try {
        vexa::saveSetting("dc.x", "v", SETTING_DEFAULT, false, false);
      } catch (const vexa::IOException& e) {
        if (c.usable) return std::string("refused: ") + e.what();
        const std::string want =
            "Failed to create temp directory to precreate computer and extension object\n: ";
        if (std::string(e.what()).compare(0, want.size(), want) != 0) {
          return std::string("text: ") + e.what();
        }
        return "";
      }
      return c.usable ? "" : "used";
    });
    EXPECT_EQ(failure, "");
    if (c.usable) {
      EXPECT_EQ(Owner(pre), kNobody);
      EXPECT_EQ(Mode(pre) & 022, 0);
      EXPECT_EQ(Content(pre + "/user/kset.dc.x"), "v");
      EXPECT_EQ(Mode(pre + "/user"), 0700);
    } else {
      EXPECT_FALSE(Exists(pre + "/user"));
      EXPECT_TRUE(Entries(elsewhere).empty());
    }
  }
}

// A setting name is one file name: anything that would reach another
// directory, or name the directory itself, is refused by every entry point.
TEST_F(SettingsTest, NamesThatLeaveTheDirectoryAreRefused) {
  MakeDataDir();
  ASSERT_EQ(mkdir(File("sub").c_str(), 0755), 0);  // makes "kset.sub/.." resolve
  Put(root_ + "/escaped", "outside");
  // A copy's target directory with the same trap.
  const std::string to = root_ + "/k/to";
  ASSERT_EQ(mkdir((root_ + "/k").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(to.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((to + "/kset.sub").c_str(), 0755), 0);
  const char* names[] = {"sub/../../escaped", "sub/x", "/x", "dc./x", ".", ".."};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_THROW(vexa::loadSetting(name, false, false), vexa::BadDataException);
    EXPECT_THROW(vexa::loadSettingFromFile(name), vexa::BadDataException);
    EXPECT_EQ(vexa::GetSetting(name, "dflt", false), "dflt");
    EXPECT_THROW(vexa::readSettingFile(name, ""), vexa::BadDataException);
    EXPECT_THROW(vexa::saveSetting(name, "new", SETTING_DEFAULT, false, true),
                 vexa::BadDataException);
    EXPECT_THROW(vexa::writeSettingFile(name, "new", SETTING_DEFAULT, ""),
                 vexa::BadDataException);
    EXPECT_THROW(vexa::writeSettingFile(name, "", SETTING_DEFAULT, ""),
                 vexa::BadDataException);
    EXPECT_FALSE(vexa::SettingExists(name));
    EXPECT_EQ(vexa::SettingModTime(name), 0);
    KSets k;
    EXPECT_THROW(k.copy(to, root_ + "/data", name), vexa::BadDataException);
  }
  EXPECT_EQ(Content(root_ + "/escaped"), "outside");
  std::vector<std::string> left = Entries(data_);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"kset.sub", "user"}));
  EXPECT_TRUE(Entries(File("sub")).empty());
  EXPECT_FALSE(Exists(root_ + "/k/escaped"));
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

// The first retry pass of a process sweeps the directory it writes to. An
// ordinary user may write to "user/" without being able to list it: the
// sweep then fails after a good write, which is logged, not thrown.
TEST_F(SettingsTest, FailedSweepAfterAGoodWriteIsOnlyLogged) {
  MakeDataDir();
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod((data_ + "user").c_str(), 01733), 0);
  std::string output;
  const int rc = zarptest::RunTestHelperAs(kNobody, root_, "setting_sweep",
                                           {data_, root_ + "/test.conf", "dc.x", "v"}, &output);
  EXPECT_EQ(rc, 0) << output;
  EXPECT_EQ(Content(data_ + "user/kset.dc.x"), "v");
  EXPECT_NE(output.find("WARN"), std::string::npos) << output;
  EXPECT_NE(output.find(data_ + "user/"), std::string::npos) << output;
}

// Whichever allocation of a save fails, the cache and the file agree
// afterwards: the old value in both when the save threw, the new one in both
// when it returned. Neither a save nor a key-set copy leaves a temporary file
// or a descriptor behind.
TEST_F(SettingsTest, FailedAllocationLeavesCacheAndFileAgreeing) {
  MakeDataDir();
  const std::string command = std::string(ZARP_TEST_HELPER_DIR) + "/setting_alloc_fail '" +
                              data_ + "' '" + root_ + "/test.conf'";
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the sanitizer owns the allocator";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Root never uses the precreate directory: its save neither needs the
// temporary directory that the precreate one lies in, nor, failing for want
// of descriptors, reports that directory instead of its own file.
TEST_F(SettingsTest, RootSaveNeedsNoPrecreateDirectory) {
  MakeDataDir();
  Put(root_ + "/not-a-directory", "");
  ASSERT_EQ(SetTarvolinTempDirBase((root_ + "/not-a-directory").c_str()), 0);
  EXPECT_NO_THROW(vexa::saveSetting("site", "s1", SETTING_DEFAULT, false, false));
  EXPECT_EQ(Content(File("site")), "s1");
  ASSERT_EQ(SetTarvolinTempDirBase(root_.c_str()), 0);

#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own checks need descriptors";
#endif
  const std::string text = AsUser(0, [&]() -> std::string {
    const struct rlimit limit = {64, 64};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return "no limit";
    while (dup(0) >= 0) {
    }
    try {
      vexa::saveSetting("host", "h", SETTING_DEFAULT, false, false);
      return "saved";
    } catch (const vexa::IOException& e) {
      return e.what();
    }
  });
  const std::string want = "Cannot open file " + File("host") + ".KSET.TEMP.";
  EXPECT_EQ(text.compare(0, want.size(), want), 0) << text;
  EXPECT_NE(text.find(strerror(EMFILE)), std::string::npos) << text;
}

// A write queued for later is lost if the process ends first: the failure
// leaves a WARN line. The disk is a small file system of the test's own,
// filled up, over "/var" in a private mount namespace.
TEST_F(SettingsTest, QueuedWriteFailureIsLoggedAtWarn) {
  const std::string failure = AsUser(0, []() -> std::string {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("zarp-full", "/var", "tmpfs", 0, "size=64k,mode=0755") != 0) {
      return "skip";
    }
    SetTarvolinTempDirBase(nullptr);
    vexa::clearSettingsMap();
    vexa::chgDataDir("/var/tarvolinag/");
    vexa::createDataDir();
    const char filler[] = "/var/filler";
    const int fd = open(filler, O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
    LogCapture log;
    vexa::saveSetting("site", "s1", SETTING_DEFAULT, true, false);
    const std::vector<std::string> warned = log.grep("WARN");
    if (warned.size() != 1 || warned[0].find("site") == std::string::npos ||
        warned[0].find(strerror(ENOSPC)) == std::string::npos) {
      std::string all;
      for (const auto& line : log.texts()) all += line + "\n";
      return "log: " + all;
    }
    unlink(filler);
    if (vexa::rewriteSettingFiles() != 0) return "still queued";
    return Content("/var/tarvolinag/kset.site") == "s1" ? "" : "not written";
  });
  if (failure == "skip") GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(failure, "");
}

// A program that runs another one while the store writes (on another
// thread) must not hand it the temporary file's descriptor.
TEST_F(SettingsTest, TemporaryFilesAreClosedOnExec) {
  const std::string command =
      std::string(ZARP_TEST_HELPER_DIR) + "/setting_fd_flags '" + root_ + "/data'";
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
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

// The "user/" directory is writable by every user: a link, FIFO or
// directory there under a setting file's name is neither read, waited on,
// copied, recorded nor removed.
TEST_F(KSetsTest, OnlyRegularFilesAreCopiedRecordedOrRemoved) {
  Put(root_ + "/secret", "secret");
  Put(b_ + "/kset.host", "h1");
  Put(b_ + "/kset.dc.one", "dc1");
  ASSERT_EQ(symlink((root_ + "/secret").c_str(), (b_ + "/kset.link").c_str()), 0);
  ASSERT_EQ(symlink((root_ + "/secret").c_str(), (b_ + "/kset.dc.link").c_str()), 0);
  ASSERT_EQ(mkfifo((b_ + "/kset.fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((b_ + "/kset.dc.fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((b_ + "/kset.dir").c_str(), 0755), 0);
  Put(b_ + "/kset.dir/kset.inner", "i");

  KSets k;
  EXPECT_NO_THROW(k.copy(a_, b_));
  EXPECT_NO_THROW(k.copyDCs(a_, b_));
  for (const char* name : {"link", "fifo", "dir", "dc.link"}) {
    EXPECT_NO_THROW(k.copy(a_, b_, name)) << name;
  }
  std::vector<std::string> copied = Entries(a_);
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"kset.dc.one", "kset.host"}));

  EXPECT_NO_THROW(k.snapShot(b_));
  Put(b_ + "/kset.host", "h2");
  EXPECT_NO_THROW(k.rollBack(b_));
  EXPECT_EQ(Content(b_ + "/kset.host"), "h1");
  EXPECT_EQ(Content(b_ + "/kset.dc.one"), "dc1");
  struct stat st;
  ASSERT_EQ(lstat((b_ + "/kset.link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat((b_ + "/kset.fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Content(b_ + "/kset.dir/kset.inner"), "i");
  EXPECT_EQ(Content(root_ + "/secret"), "secret");
}

// A snapshot that fails part-way (here a file its caller may not read)
// records only some files: a roll-back on the strength of it would delete
// every file it missed. It restores what was recorded and deletes nothing.
TEST_F(KSetsTest, PartialSnapshotDeletesNothing) {
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  const std::string d = root_ + "/p";
  ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  ASSERT_EQ(chown(d.c_str(), kNobody, kNobody), 0);
  for (const char* name : {"kset.a", "kset.m", "kset.z"}) {
    Put(d + "/" + name, name);
    ASSERT_EQ(chown((d + "/" + name).c_str(), kNobody, kNobody), 0);
  }
  Put(d + "/kset.unreadable", "u");
  ASSERT_EQ(chmod((d + "/kset.unreadable").c_str(), 0), 0);

  EXPECT_EQ(AsNobody([&]() -> std::string {
              KSets k(d);
              try {
                k.snapShot("");
                return "snapshot read an unreadable file";
              } catch (const vexa::SystemException&) {
              }
              Put(d + "/kset.new", "n");
              k.rollBack("");
              return "";
            }),
            "");
  for (const char* name : {"kset.a", "kset.m", "kset.z"}) {
    EXPECT_EQ(Content(d + "/" + name), name);
  }
  EXPECT_TRUE(Exists(d + "/kset.unreadable"));
  EXPECT_EQ(Content(d + "/kset.new"), "n");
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
