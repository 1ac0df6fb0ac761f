// SELinux relabelling. This host has no SELinux, so the relabelling paths
// are tested for doing nothing; the trust tests on the library's location
// run on fake layouts and load nothing.
#include "selinux_context.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log.h"
#include "log_capture.h"

namespace {

bool HostHasSELinux() {
  struct stat st;
  return stat("/selinux/enforce", &st) == 0 ||
         stat("/sys/fs/selinux/enforce", &st) == 0;
}

int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d != nullptr && readdir(d) != nullptr) ++n;
  if (d != nullptr) closedir(d);
  return n;
}

std::string Real(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) != nullptr ? buf : "";
}

class SELinuxTemp : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/selinux-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    m_dir = Real(templ);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string File(const std::string& name, uid_t uid = 0) {
    const std::string p = m_dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p) << "not a library";
    if (geteuid() == 0) {
      EXPECT_EQ(0, chown(p.c_str(), uid, 0));
    }
    return p;
  }
  std::string m_dir;
};

TEST_F(SELinuxTemp, WithoutSELinuxNothingHappens) {
  if (HostHasSELinux()) GTEST_SKIP() << "host has SELinux";
  boost::shared_ptr<vexa::Logger> channel = vexa::Logger::GetLogger("util.selinux");
  const int old = channel->level();
  channel->setLevel(vexa::Logger::TRACE);
  LogCapture log;

  for (int i = 0; i < 2; ++i) {  // a failure is not remembered
    try {
      vexa::SELinuxModule::Instance();
      ADD_FAILURE() << "no exception";
    } catch (const vexa::NotFoundException& e) {
      EXPECT_NE(nullptr, strstr(e.what(), "The system does not have SELinux"));
    }
    EXPECT_EQ(nullptr, vexa::SELinuxModule::pInstance.load());
  }

  const std::string file = File("f");
  chmod(file.c_str(), 0640);
  const int fds = OpenDescriptors();
  std::string missing = m_dir + "/missing";
  std::string path = file;
  vexa::RestoreFileSELinuxLabel(file);
  vexa::RestoreFileSELinuxLabel(missing);
  vexa::AdjustSELinuxLabelType(path, "etc_t");
  vexa::AdjustSELinuxLabelType(missing, "etc_t");
  EXPECT_EQ(fds, OpenDescriptors());
  EXPECT_EQ(file, path);
  EXPECT_TRUE(log.grep("util.selinux").empty());

  struct stat st;
  ASSERT_EQ(0, stat(file.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  channel->setLevel(old);
}

TEST_F(SELinuxTemp, LibraryLocationTrust) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set owners";
  const std::string trusted = m_dir + "/trusted";
  const std::string lib = File("trusted/libx.so");
  const std::string sub = File("trusted/sub/libx.so");
  const std::string uid3 = File("trusted/uid3.so", 3);
  const std::string uid5 = File("trusted/uid5.so", 5);
  const std::string outside = File("outside/libx.so");
  const std::string sibling = File("trustedX/libx.so");
  const std::string escape = trusted + "/escape.so";
  ASSERT_EQ(0, symlink("../outside/libx.so", escape.c_str()));
  const std::string inward = m_dir + "/outside/in.so";
  ASSERT_EQ(0, symlink("../trusted/libx.so", inward.c_str()));
  const std::string via = m_dir + "/via";
  ASSERT_EQ(0, symlink("trusted", via.c_str()));

  const std::string notOwned = "SELinux library not own by root";
  const std::string notThere = "SELinux library not located in acceptable path";
  struct Case {
    std::string name;
    std::list<std::string> dirs;
    std::string want;   // resolved name when accepted
    std::string error;  // reason when refused
  };
  const Case cases[] = {
      {lib, {trusted}, lib, ""},
      {sub, {trusted}, sub, ""},       // any depth below a listed directory
      {uid3, {trusted}, uid3, ""},
      {uid5, {trusted}, "", notOwned},
      {outside, {trusted}, "", notThere},
      {sibling, {trusted}, "", notThere},  // the prefix ends with "/"
      {escape, {trusted}, "", notThere},   // judged by where it resolves
      {inward, {trusted}, lib, ""},
      {lib, {via}, lib, ""},               // a listed link counts by its target
      {lib, {"/"}, "", notThere},
      {lib, {m_dir + "/none", trusted}, lib, ""},
      {"libx.so", {m_dir + "/none", trusted, m_dir + "/outside"}, lib, ""},
      {"uid5.so", {trusted}, "", notOwned},
      {"absent.so", {trusted}, "", notThere},
      {trusted + "/absent.so", {trusted}, "",
       "Unable to determine the realpath of SELinux library"},
      {lib, {}, "", "Cannot retrieve list of acceptable path of SELinux library"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      EXPECT_EQ(c.want, vexa::SELinuxModule::LocateLibrary(c.name, c.dirs));
      EXPECT_EQ("", c.error);
    } catch (const vexa::SystemException& e) {
      EXPECT_EQ(0, e.rc());
      EXPECT_NE(nullptr,
                strstr(e.what(), ("Load " + c.name +
                                  " failed because of following reasons: " + c.error)
                                     .c_str()))
          << e.what();
      EXPECT_NE("", c.error);
    }
  }
}

TEST(SELinuxLocation, DefaultListAcceptsTheSystemLibrary) {
  const std::string installed = Real("/lib/x86_64-linux-gnu/libselinux.so.1");
  if (installed.empty()) GTEST_SKIP() << "no system libselinux";
  const std::list<std::string> defaults = {
      "/lib", "/lib64", "/lib/i386-linux-gnu", "/lib/x86_64-linux-gnu",
      "/usr/lib", "/usr/lib64"};
  EXPECT_EQ(installed,
            vexa::SELinuxModule::LocateLibrary("libselinux.so.1", defaults));
}

}  // namespace
