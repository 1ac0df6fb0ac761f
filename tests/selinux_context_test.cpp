// SELinux relabelling. This host has no SELinux. The tests that load a
// library run in a child with a private mount namespace whose /tmp is a new
// tmpfs of mode 0755: only there can a trusted directory be made (root's and
// closed to others all the way up), which the shared /tmp (1777) never is.
// A stand-in libselinux built with the tests (helpers/lib/selinux_standin)
// is installed in it, the enforce-file probe is pointed at a file of the
// child's own, and the stand-in records every call the relabelling makes.
#include "selinux_context.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "file_util.h"
#include "log.h"
#include "log_capture.h"
#include "namespace_child.h"
#include "properties.h"
#include "temp_dir.h"

namespace {

// Only the presence of an enforce file counts; its content is not read, so a host in permissive
// mode counts as having SELinux too.
bool HostHasSELinux() {
  struct stat st;
  return stat("/selinux/enforce", &st) == 0 ||
         stat("/sys/fs/selinux/enforce", &st) == 0;
}

// The count is made from the directory entries, so it includes "." and ".." and the descriptor
// opendir itself holds. The number means something only when compared with another call of this
// function: equal counts before and after a step show that it left no descriptor open. If the
// directory cannot be opened the result is 0.
int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d != nullptr && readdir(d) != nullptr) ++n;
  if (d != nullptr) closedir(d);
  return n;
}

// An empty result means the path does not resolve; the caller uses that as its test for a library
// that is not installed.
std::string Real(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) != nullptr ? buf : "";
}

// ---- The child's world ------------------------------------------------------

const char kLibrary[] = "/tmp/lib/libselinux.so.1";
const char kConfig[] = "/tmp/test.conf";

// The build directory of the stand-ins, opened before the child's /tmp is
// mounted: the build tree itself may lie below /tmp.
int gStandInDir = -1;

// Goes through the descriptor because a path below /tmp would lead into the new tmpfs after the
// mount, while the descriptor still refers to the old directory. With descriptor 7 and "full" the
// result is /proc/self/fd/7/libselinux_standin_full.so. PrepareChild must have set gStandInDir
// first.
std::string StandInBuild(const std::string& variant) {
  return "/proc/self/fd/" + std::to_string(gStandInDir) + "/libselinux_standin_" + variant +
         ".so";
}

// Copies the stand-in of that variant ("full", "nofini", "incomplete") to
// path, with owner and mode.
void Install(const std::string& variant, const std::string& path = kLibrary,
             mode_t mode = 0644, uid_t uid = 0) {
  // The parent is created for paths outside /tmp/lib, such as /tmp/other or /tmp/elsewhere, which
  // PrepareChild does not make.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ifstream in(StandInBuild(variant), std::ios::binary);
  ASSERT_TRUE(in.is_open()) << StandInBuild(variant);
  // The unnamed stream is destroyed at the end of this statement, so the library is flushed and
  // closed before its owner and mode change and before anything loads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << in.rdbuf();
  ASSERT_EQ(0, chown(path.c_str(), uid, 0));
  // The mode is set explicitly because the umask cuts the mode of a new file: with umask 022 a
  // wanted 0666 would come out as 0644, and the case of a writable library would test nothing.
  ASSERT_EQ(0, chmod(path.c_str(), mode));
}

// The configuration of the child: the channel at TRACE and extra lines.
void Configure(const std::string& extra = "") {
  // Truncates, so a second call replaces the extra lines of the first; the TRACE line is written
  // again each time because tests look for TRACE and DEBUG lines. The unnamed stream closes the
  // file before the Props call below.
  std::ofstream(kConfig, std::ios::trunc) << "log.util.selinux = TRACE\n" << extra;
  vexa::Props(false, true);
}

// A fresh /tmp (a tmpfs of mode 0755), the trusted directory /tmp/lib, the
// enforce file /tmp/enforce, and a configuration of the child's own.
void PrepareChild() {
  // A failed ASSERT here leaves only PrepareChild, not the child, which is why IN_SELINUX_CHILD
  // looks at HasFatalFailure before it runs the body.
  gStandInDir = open(ZARP_SELINUX_STANDIN_DIR, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(gStandInDir, 0) << ZARP_SELINUX_STANDIN_DIR;
  ASSERT_EQ(0, mount("tmpfs", "/tmp", "tmpfs", 0, "mode=0755"));
  ASSERT_EQ(0, mkdir("/tmp/lib", 0755));
  ASSERT_EQ(0, mkdir("/tmp/standin", 0755));
  std::ofstream("/tmp/enforce") << "1\n";
  vexa::Properties::SetConfigFile(kConfig);
  Configure();
  vexa::SELinuxModule::SetEnforceFiles({"/tmp/enforce"});
  vexa::SELinuxModule::SetTrustedDirectories({"/tmp/lib"});
}

// Runs body in a prepared child (as root, in a mount namespace of its own).
#define IN_SELINUX_CHILD(...)                                                  \
  do {                                                                         \
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";   \
    const int rc_ = zarptest::RunInChild(CLONE_NEWNS, [&] {                    \
      PrepareChild();                                                          \
      if (!::testing::Test::HasFatalFailure()) (__VA_ARGS__)();               \
    });                                                                        \
    if (rc_ == zarptest::kNoNamespaces) GTEST_SKIP() << "no mount namespace"; \
    EXPECT_EQ(0, rc_);                                                         \
  } while (0)

// The stand-in's own controls, in the library the module loaded.
class StandIn {
 public:
  // Takes a module that is already loaded, since Find reads its handle at once. The four pointers
  // lead into that library and hold only while it stays loaded. What has to be set before the load
  // goes through /tmp/standin/config instead.
  explicit StandIn(vexa::SELinuxModule* module)
      : m_set(Find<void (*)(const char*, const char*)>(module, "standin_set")),
        m_calls(Find<const char* (*)()>(module, "standin_calls")),
        m_clear(Find<void (*)()>(module, "standin_clear")),
        m_outstanding(Find<int (*)()>(module, "standin_outstanding")) {}

  void Set(const char* key, const char* value) { m_set(key, value); }
  // The calls since the last look, one a line.
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    // The stream copies the text, so the lines remain valid after the record is cleared below.
    std::istringstream in(m_calls());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    // Clearing makes each look start afresh. Tests therefore call Calls() once and drop the result
    // just before the step they examine, and must keep the returned vector if they need it twice.
    m_clear();
    return lines;
  }
  // Contexts and context texts handed out and not released.
  int Outstanding() { return m_outstanding(); }

 private:
  template <typename Fn>
  static Fn Find(vexa::SELinuxModule* module, const char* name) {
    return reinterpret_cast<Fn>(dlsym(module->handle, name));
  }
  void (*m_set)(const char*, const char*);
  const char* (*m_calls)();
  void (*m_clear)();
  int (*m_outstanding)();
};

// The WARN lines of the capture.
std::vector<std::string> Warnings(const LogCapture& log) { return log.grep("WARN"); }

// ---- Without SELinux ---------------------------------------------------------

TEST(SELinuxContext, WithoutSELinuxNothingHappens) {
  // This test runs in the test process itself, without a child or a probe file of its own, so it
  // holds only where the host really lacks SELinux.
  if (HostHasSELinux()) GTEST_SKIP() << "host has SELinux";
  zarptest::TempDir dir("selinux_test");
  boost::shared_ptr<vexa::Logger> channel = vexa::Logger::GetLogger("util.selinux");
  // The channel is shared by the whole process, so its level is put back at the end for the tests
  // that follow.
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
    EXPECT_EQ(nullptr, vexa::SELinuxModule::pInstance);
  }

  const std::string file = zarptest::Make(dir.at("f"), "x", 0640);
  // Counted after the file is made, so that the comparison below covers just the four relabelling
  // calls.
  const int fds = OpenDescriptors();
  std::string missing = dir.at("missing");
  // AdjustSELinuxLabelType takes a non-const reference, so it needs a variable, and the test can
  // check that the string comes back unchanged.
  std::string path = file;
  vexa::RestoreFileSELinuxLabel(file);
  vexa::RestoreFileSELinuxLabel(missing);
  vexa::AdjustSELinuxLabelType(path, "etc_t");
  vexa::AdjustSELinuxLabelType(missing, "etc_t");
  EXPECT_EQ(fds, OpenDescriptors());
  EXPECT_EQ(file, path);
  // The channel is at TRACE, so an empty capture shows that a system without SELinux is passed
  // over in silence, even for a missing file. Other failures to load give a warning, as the tests
  // below show.
  EXPECT_TRUE(log.grep("util.selinux").empty());

  struct stat st;
  ASSERT_EQ(0, stat(file.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  channel->setLevel(old);
}

// ---- Where the library may come from -----------------------------------------

TEST(SELinuxContext, LibraryLocationTrust) {
  IN_SELINUX_CHILD([] {
    const std::string root = "/tmp/layout";
    // Makes missing parents, then sets owner and mode after writing, so the umask has no say. The
    // text need not be a library, because LocateLibrary only settles on a path here and nothing is
    // loaded.
    auto file = [&](const std::string& name, uid_t uid = 0, mode_t mode = 0644) {
      const std::string p = root + "/" + name;
      std::filesystem::create_directories(std::filesystem::path(p).parent_path());
      std::ofstream(p) << "not a library";
      EXPECT_EQ(0, chown(p.c_str(), uid, 0));
      EXPECT_EQ(0, chmod(p.c_str(), mode));
      return p;
    };
    // Sets owner and mode even if the directory exists already. The child runs as root, so file()
    // can still plant a root-owned file in a directory that belongs to uid 1000.
    auto dir = [&](const std::string& name, mode_t mode, uid_t uid = 0) {
      const std::string p = root + "/" + name;
      std::filesystem::create_directories(p);
      EXPECT_EQ(0, chown(p.c_str(), uid, 0));
      EXPECT_EQ(0, chmod(p.c_str(), mode));
      return p;
    };
    const std::string trusted = dir("trusted", 0755);
    const std::string lib = file("trusted/libx.so");
    const std::string sub = file("trusted/sub/libx.so");
    const std::string uid3 = file("trusted/uid3.so", 3);
    const std::string uid5 = file("trusted/uid5.so", 5);
    const std::string loose = file("trusted/loose.so", 0, 0666);
    const std::string groupW = file("trusted/group.so", 0, 0664);
    const std::string outside = file("outside/libx.so");
    // /tmp/layout/trustedX/libx.so begins with the text /tmp/layout/trusted, so a plain prefix
    // comparison would accept it.
    const std::string sibling = file("trustedX/libx.so");
    const std::string escape = trusted + "/escape.so";
    // A relative target counts from the directory of the link: ../outside/libx.so seen from
    // /tmp/layout/trusted is /tmp/layout/outside/libx.so. The link lies in the listed directory
    // while the file does not; the next link is the reverse case.
    ASSERT_EQ(0, symlink("../outside/libx.so", escape.c_str()));
    const std::string inward = root + "/outside/in.so";
    ASSERT_EQ(0, symlink("../trusted/libx.so", inward.c_str()));
    const std::string via = root + "/via";
    ASSERT_EQ(0, symlink("trusted", via.c_str()));
    const std::string fifo = trusted + "/fifo.so";
    // Root owns the FIFO and others cannot write to it, so its type is the one thing left to
    // refuse it for.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    // Directories a user could put a library in.
    dir("trusted/theirs", 0755, 1000);
    // The file is root's with mode 0644, as are the ones planted in the next directories. The
    // refusal can thus come only from the directory around it: whoever may write there could
    // replace the file.
    const std::string inTheirs = file("trusted/theirs/libx.so");
    const std::string userDir = dir("user", 0755, 1000);
    const std::string inUser = file("user/libx.so");
    const std::string groupDir = dir("group", 0775);
    const std::string inGroup = file("group/libx.so");
    const std::string stickyDir = dir("sticky", 01777);
    const std::string inSticky = file("sticky/libx.so");
    dir("open", 0777);
    // This directory passes by itself but its parent has mode 0777, so a user could rename it and
    // put another in its place. The row that uses it shows that the check goes on upwards beyond
    // the listed directory.
    const std::string belowOpen = dir("open/closed", 0755);
    const std::string inBelowOpen = file("open/closed/libx.so");

    const std::string notOwned = "SELinux library not own by root";
    const std::string notThere = "SELinux library not located in acceptable path";
    const std::string writable = "SELinux library is writable by group or others";
    // In each row exactly one of want and error is filled; the loop below relies on that to tell a
    // wrong acceptance from a wrong refusal.
    struct Case {
      std::string name;
      std::list<std::string> dirs;
      std::string want;   // resolved name when accepted
      std::string error;  // reason when refused
    };
    // A name with a slash is judged where it stands; a bare name is looked up in the listed
    // directories in order. "libx.so" also exists in outside, yet trusted comes first and wins. A
    // directory that is absent or not acceptable is passed over: with {userDir, trusted} the copy
    // in userDir is ignored and the one in trusted is taken. A bare "uid5.so" is found and then
    // refused for its owner.
    const Case cases[] = {
        {lib, {trusted}, lib, ""},
        {sub, {trusted}, sub, ""},  // any depth below a listed directory
        {uid3, {trusted}, "", notOwned},  // a system account's, not root's
        {uid5, {trusted}, "", notOwned},
        {loose, {trusted}, "", writable},
        {groupW, {trusted}, "", writable},
        {fifo, {trusted}, "", "SELinux library is not a regular file"},
        {outside, {trusted}, "", notThere},
        {sibling, {trusted}, "", notThere},  // the prefix ends with "/"
        {escape, {trusted}, "", notThere},   // judged by where it resolves
        {inward, {trusted}, lib, ""},
        {lib, {via}, lib, ""},  // a listed link counts by its target
        {lib, {"/"}, "", notThere},
        {lib, {root + "/none", trusted}, lib, ""},
        {"libx.so", {root + "/none", trusted, root + "/outside"}, lib, ""},
        {"uid5.so", {trusted}, "", notOwned},
        {"absent.so", {trusted}, "", notThere},
        {trusted + "/absent.so", {trusted}, "",
         "Unable to determine the realpath of SELinux library"},
        {lib, {}, "", "Cannot retrieve list of acceptable path of SELinux library"},
        // Listed directories that others may write to, and a directory of
        // another user below a listed one.
        {inTheirs, {trusted}, "", notThere},
        {inUser, {userDir}, "", notThere},
        {inGroup, {groupDir}, "", notThere},
        {inSticky, {stickyDir}, "", notThere},
        {inBelowOpen, {belowOpen}, "", notThere},
        {"libx.so", {userDir, trusted}, lib, ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      try {
        // If a library that should be refused is accepted, the call returns and the empty-error
        // check below fails; if a good one is refused, the matching check in the handler fails.
        EXPECT_EQ(c.want, vexa::SELinuxModule::LocateLibrary(c.name, c.dirs));
        EXPECT_EQ("", c.error);
      } catch (const vexa::SystemException& e) {
        // The code is 0 in each refusal, also where realpath fails, so the reason has to be read
        // from the text.
        EXPECT_EQ(0, e.rc());
        EXPECT_NE(nullptr,
                  strstr(e.what(), ("Load " + c.name +
                                    " failed because of following reasons: " + c.error)
                                       .c_str()))
            << e.what();
        EXPECT_NE("", c.error);
      }
    }
  });
}

TEST(SELinuxContext, DefaultListAcceptsTheSystemLibrary) {
  // The resolved name is compared because /lib is itself a link to usr/lib on many systems, and
  // the result then starts with /usr/lib.
  const std::string installed = Real("/lib/x86_64-linux-gnu/libselinux.so.1");
  if (installed.empty()) GTEST_SKIP() << "no system libselinux";
  // The list is written out here and passed in, so this test does not depend on the directories a
  // module is set to. It works on the real system tree and loads nothing.
  const std::list<std::string> defaults = {
      "/lib", "/lib64", "/lib/i386-linux-gnu", "/lib/x86_64-linux-gnu",
      "/usr/lib", "/usr/lib64"};
  EXPECT_EQ(installed,
            vexa::SELinuxModule::LocateLibrary("libselinux.so.1", defaults));
}

// ---- Loading -----------------------------------------------------------------

TEST(SELinuxContext, LoadsOnceWithEveryEntryPoint) {
  IN_SELINUX_CHILD([] {
    Install("full");
    LogCapture log;
    vexa::SELinuxModule* module = vexa::SELinuxModule::Instance();
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(module, vexa::SELinuxModule::pInstance);
    EXPECT_EQ(module, vexa::SELinuxModule::Instance());
    // The casts to void* give function pointers of different types one common type for the list.
    // matchpathcon_fini is in it because the "full" variant has that function; for other variants
    // it may be null.
    for (void* entry : {reinterpret_cast<void*>(module->context_new),
                        reinterpret_cast<void*>(module->context_free),
                        reinterpret_cast<void*>(module->context_type_get),
                        reinterpret_cast<void*>(module->context_type_set),
                        reinterpret_cast<void*>(module->context_str),
                        reinterpret_cast<void*>(module->fgetfilecon),
                        reinterpret_cast<void*>(module->fsetfilecon),
                        reinterpret_cast<void*>(module->getfilecon),
                        reinterpret_cast<void*>(module->setfilecon),
                        reinterpret_cast<void*>(module->freecon),
                        reinterpret_cast<void*>(module->is_selinux_enabled),
                        reinterpret_cast<void*>(module->matchpathcon),
                        reinterpret_cast<void*>(module->matchpathcon_fini)}) {
      EXPECT_NE(nullptr, entry);
    }
    StandIn standIn(module);
    // Instance() has run twice by now, and a single is_selinux_enabled shows that the second call
    // returned the stored module without asking the library again.
    EXPECT_EQ(std::vector<std::string>{"is_selinux_enabled"}, standIn.Calls());
    EXPECT_EQ(1u, log.grep("TRACE util.selinux SELinux library has matchpathcon_fini.").size());
    EXPECT_EQ(1u, log.grep("Get SELinux API function pointer success. Continue.").size());
  });
}

// A descriptor number through which another library was loaded earlier:
// the loader would answer its name with that library. The one loaded is
// the file vetted all the same.
TEST(SELinuxContext, LoadsTheFileVettedNotOneKnownByTheSameName) {
  IN_SELINUX_CHILD([] {
    Install("full");
    // This variant lacks matchpathcon_fini, which lets the last check below tell the two libraries
    // apart.
    Install("nofini", "/tmp/other/libother.so");
    const int fd = open("/tmp/other/libother.so", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The handle is never closed on purpose: the loader must still hold this library under its
    // /proc/self/fd name when the module loads its own.
    void* other = dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW);
    ASSERT_NE(nullptr, other);
    // open gives the lowest free number, so the freed one is used again. If this was descriptor 9,
    // the module's library is also reached as /proc/self/fd/9, the name the loader already links
    // to libother.so.
    close(fd);  // the module's open takes this number next
    vexa::SELinuxModule* module = vexa::SELinuxModule::Instance();
    ASSERT_NE(nullptr, module);
    EXPECT_NE(other, module->handle);
    EXPECT_NE(nullptr, module->matchpathcon_fini);  // the full stand-in's
  });
}

TEST(SELinuxContext, DisabledIsIgnoredAndUnloaded) {
  struct Case {
    const char* enabled;
    bool loads;
  };
  // 0 means disabled and the module refuses to load; -1, the error value, does not count as
  // disabled and the load goes through. Each value gets a child of its own, because a loaded
  // module stays in pInstance for the life of the process.
  for (const Case c : {Case{"0", false}, Case{"-1", true}}) {
    SCOPED_TRACE(c.enabled);
    IN_SELINUX_CHILD([&] {
      Install("full");
      // Written before Instance(), since the module asks is_selinux_enabled while loading and
      // StandIn::Set would need a module that is loaded already.
      std::ofstream("/tmp/standin/config") << "enabled=" << c.enabled << "\n";
      std::string file = "/tmp/f";
      std::ofstream(file) << "x";
      LogCapture log;
      if (c.loads) {
        EXPECT_NE(nullptr, vexa::SELinuxModule::Instance());
        // Leaves only the body of this child; the loop goes on with the next value.
        return;
      }
      try {
        vexa::SELinuxModule::Instance();
        ADD_FAILURE() << "no exception";
      } catch (const vexa::NotFoundException& e) {
        EXPECT_NE(nullptr, strstr(e.what(), "SELinux is NOT enabled"));
      }
      EXPECT_EQ(nullptr, vexa::SELinuxModule::pInstance);
      // The library had to be loaded to be asked, so the marker shows that it was also released
      // again when the answer was no.
      EXPECT_TRUE(zarptest::Exists("/tmp/standin/unloaded"));
      // Both functions meet the same NotFoundException inside and must swallow it without a
      // warning, just as on a host without SELinux.
      vexa::RestoreFileSELinuxLabel(file);
      vexa::AdjustSELinuxLabelType(file, "etc_t");
      EXPECT_TRUE(Warnings(log).empty());
    });
  }
}

TEST(SELinuxContext, RefusedLibrariesAreNeverLoaded) {
  struct Case {
    // Stored here and run later inside the child, after PrepareChild has mounted the new /tmp; run
    // any earlier it would write to the shared one.
    std::function<void()> plant;
    std::string name;  // "selinux.lib.name"; empty for the default
    std::string reason;
  };
  const std::string notThere = "SELinux library not located in acceptable path";
  // The library itself is in order in the three rows that change a directory: /tmp/lib writable by
  // its group, /tmp/lib owned by uid 1000, and /tmp open to everyone. The last of these shows that
  // directories above the listed one count as well.
  const Case cases[] = {
      {[] { Install("full", "/tmp/elsewhere/libselinux.so.1"); },
       "/tmp/elsewhere/libselinux.so.1", notThere},
      {[] { Install("full", kLibrary, 0644, 5); }, "", "SELinux library not own by root"},
      {[] { Install("full", kLibrary, 0666); }, "",
       "SELinux library is writable by group or others"},
      {[] {
         Install("full");
         chmod("/tmp/lib", 0775);
       },
       "", notThere},
      {[] {
         Install("full");
         EXPECT_EQ(0, chown("/tmp/lib", 1000, 1000));
       },
       "", notThere},
      {[] {
         Install("full");
         chmod("/tmp", 01777);
       },
       "", notThere},
      // Not a library at all: the loader itself refuses it.
      {[] { zarptest::Make(kLibrary, "not a library", 0644); }, "", "file too short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.reason);
    IN_SELINUX_CHILD([&] {
      c.plant();
      // Runs after PrepareChild has written the default configuration and replaces it. It must
      // come before the relabelling call, which is what first looks for the library.
      if (!c.name.empty()) Configure("selinux.lib.name = " + c.name + "\n");
      std::ofstream("/tmp/f") << "x";
      LogCapture log;
      vexa::RestoreFileSELinuxLabel("/tmp/f");
      const std::vector<std::string> warnings = Warnings(log);
      // Unlike an absent or disabled SELinux, a refused library must be reported, once, with the
      // reason and the advice to run restorecon; no exception reaches the caller.
      ASSERT_EQ(1u, warnings.size());
      const std::string shown = c.name.empty() ? "libselinux.so.1" : c.name;
      EXPECT_NE(std::string::npos,
                warnings[0].find("Load " + shown + " failed because of following reasons: "))
          << warnings[0];
      EXPECT_NE(std::string::npos, warnings[0].find(c.reason)) << warnings[0];
      EXPECT_NE(std::string::npos,
                warnings[0].find(". Please run 'restorecon' on '/tmp/f'")) << warnings[0];
      EXPECT_EQ(nullptr, vexa::SELinuxModule::pInstance);
      // A library loaded and then dropped would have left this marker, as in the test above, and
      // one loaded and kept would show in pInstance. The two checks together rule out both.
      EXPECT_FALSE(zarptest::Exists("/tmp/standin/unloaded"));  // never loaded
    });
  }
}

TEST(SELinuxContext, IncompleteLibraryIsUnloadedWithAWarning) {
  IN_SELINUX_CHILD([] {
    Install("incomplete");
    std::ofstream("/tmp/f") << "x";
    LogCapture log;
    vexa::RestoreFileSELinuxLabel("/tmp/f");
    // The double period is expected: the message ends with one, and the advice is joined on with
    // ". ".
    EXPECT_EQ(std::vector<std::string>{"WARN  util.selinux Get SELinux API function pointer "
                                       "failed.. Please run 'restorecon' on '/tmp/f'"},
              Warnings(log));
    // The optional matchpathcon_fini is looked up and logged before the load is given up for a
    // required function that is missing.
    EXPECT_EQ(1u, log.grep("SELinux library has matchpathcon_fini.").size());
    EXPECT_TRUE(zarptest::Exists("/tmp/standin/unloaded"));
    EXPECT_EQ(nullptr, vexa::SELinuxModule::pInstance);
  });
}

// ---- Restoring the policy default ---------------------------------------------

TEST(SELinuxContext, RestoreSteps) {
  const std::string tmpT = "system_u:object_r:tmp_t:s0";
  const std::string etcT = "system_u:object_r:etc_t:s0";
  struct Case {
    const char* title;
    // Laid over the defaults the loop sets for each row. "-" as "current" makes reading the label
    // fail, "-" as "default" makes the policy lookup fail, and "fail" as "set" makes setfilecon
    // fail.
    std::vector<std::pair<const char*, std::string>> settings;
    std::string path;
    std::vector<std::string> calls;  // P stands for the path
    std::string line;                // expected log line (part of it)
    bool warn;
  };
  // matchpathcon gets the full st_mode in octal, type bits included: 100644 is a regular file with
  // mode 0644, 40755 a directory with 0755. matchpathcon_fini follows each lookup, even a failed
  // one. What was obtained is freed: both labels after a full run, just the current one if the
  // lookup fails, none if getfilecon fails. For a missing file stat fails before the library is
  // called at all.
  const Case cases[] = {
      {"same as default", {{"current", etcT}}, "/tmp/f",
       {"getfilecon P", "matchpathcon P 100644", "matchpathcon_fini", "freecon " + etcT,
        "freecon " + etcT},
       "TRACE util.selinux The context is same as default. No need to change", false},
      {"changed", {}, "/tmp/f",
       {"getfilecon P", "matchpathcon P 100644", "matchpathcon_fini", "setfilecon P " + etcT,
        "freecon " + tmpT, "freecon " + etcT},
       "DEBUG util.selinux Success to change the security context for '/tmp/f' from " + tmpT +
           " to " + etcT + ". ",
       false},
      {"directory", {}, "/tmp/lib",
       {"getfilecon P", "matchpathcon P 40755", "matchpathcon_fini", "setfilecon P " + etcT,
        "freecon " + tmpT, "freecon " + etcT},
       "Success to change the security context for '/tmp/lib'", false},
      {"setfilecon fails", {{"set", "fail"}}, "/tmp/f",
       {"getfilecon P", "matchpathcon P 100644", "matchpathcon_fini", "setfilecon P " + etcT,
        "freecon " + tmpT, "freecon " + etcT},
       "DEBUG util.selinux Failed to change the security context for '/tmp/f' from " + tmpT +
           " to " + etcT + ". ",
       false},
      {"getfilecon fails", {{"current", "-"}}, "/tmp/f", {"getfilecon P"},
       "Failed to get the original security context for /tmp/f.: No data available. "
       "Please run 'restorecon' on '/tmp/f'",
       true},
      {"matchpathcon fails", {{"default", "-"}}, "/tmp/f",
       {"getfilecon P", "matchpathcon P 100644", "matchpathcon_fini", "freecon " + tmpT},
       "Failed to get the default security context for /tmp/f.: No such file or directory. "
       "Please run 'restorecon' on '/tmp/f'",
       true},
      {"missing file", {}, "/tmp/none", {},
       "Failed to get stat for (/tmp/none). Skip SELinux check.: No such file or directory. "
       "Please run 'restorecon' on '/tmp/none'",
       true},
  };
  IN_SELINUX_CHILD([&] {
    Install("full");
    std::ofstream("/tmp/f") << "x";
    // Fixed by hand so that the expected 100644 does not depend on the umask.
    chmod("/tmp/f", 0644);
    StandIn standIn(vexa::SELinuxModule::Instance());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.title);
      // The rows share one child and one loaded library, so each setting a row may change is put
      // back first; a failure set by one row would otherwise carry over into the next.
      standIn.Set("current", tmpT.c_str());
      standIn.Set("default", etcT.c_str());
      standIn.Set("set", "");
      for (const auto& s : c.settings) standIn.Set(s.first, s.second.c_str());
      // Drops what was recorded before, such as the is_selinux_enabled of the load, so that the
      // comparison starts at the step under test.
      standIn.Calls();
      LogCapture log;
      vexa::RestoreFileSELinuxLabel(c.path);
      std::vector<std::string> want;
      for (std::string call : c.calls) {
        // Puts the path where the P stands: "matchpathcon P 100644" becomes "matchpathcon /tmp/f
        // 100644". The space in the search keeps P from matching inside a word, and calls without
        // a path, such as matchpathcon_fini, stay as they are.
        const size_t at = call.find(" P");
        if (at != std::string::npos) call.replace(at + 1, 1, c.path);
        want.push_back(call);
      }
      EXPECT_EQ(want, standIn.Calls());
      EXPECT_EQ(1u, log.grep(c.line).size()) << c.line;
      EXPECT_EQ(c.warn ? 1u : 0u, Warnings(log).size());
      // Holds for failing rows too: each label handed out has to be released on every way out.
      EXPECT_EQ(0, standIn.Outstanding());
    }
  });
}

TEST(SELinuxContext, RestoreWithoutMatchpathconFini) {
  IN_SELINUX_CHILD([] {
    Install("nofini");
    std::ofstream("/tmp/f") << "x";
    chmod("/tmp/f", 0644);
    LogCapture log;
    vexa::SELinuxModule* module = vexa::SELinuxModule::Instance();
    EXPECT_EQ(nullptr, module->matchpathcon_fini);
    EXPECT_EQ(1u, log.grep("TRACE util.selinux SELinux library doesn't have matchpathcon_fini.")
                      .size());
    StandIn standIn(module);
    standIn.Calls();
    vexa::RestoreFileSELinuxLabel("/tmp/f");
    EXPECT_EQ((std::vector<std::string>{"getfilecon /tmp/f", "matchpathcon /tmp/f 100644",
                                        "setfilecon /tmp/f system_u:object_r:etc_t:s0",
                                        "freecon system_u:object_r:tmp_t:s0",
                                        "freecon system_u:object_r:etc_t:s0"}),
              standIn.Calls());
  });
}

// A renamed file gets the default label of its new name.
TEST(SELinuxContext, RenamedFileGetsItsLabel) {
  IN_SELINUX_CHILD([] {
    Install("full");
    std::ofstream("/tmp/a") << "x";
    chmod("/tmp/a", 0600);
    StandIn standIn(vexa::SELinuxModule::Instance());
    standIn.Calls();
    ASSERT_EQ(0, renameFile("/tmp/a", "/tmp/b"));
    // Kept in a variable because a second look would find the record cleared.
    const std::vector<std::string> calls = standIn.Calls();
    ASSERT_FALSE(calls.empty());
    // The first label read is already that of the new name, so relabelling comes after the rename.
    // The later steps are not pinned down here, except that the label is set.
    EXPECT_EQ("getfilecon /tmp/b", calls[0]);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(),
                                     "setfilecon /tmp/b system_u:object_r:etc_t:s0"));
  });
}

// ---- Changing the type ----------------------------------------------------------

TEST(SELinuxContext, AdjustSteps) {
  const std::string tmpT = "system_u:object_r:tmp_t:s0";
  const std::string fail = "Failed to set security type: /tmp/f.";
  struct Case {
    const char* title;
    // The key "null" takes the name of a context function and makes that one return a null
    // pointer; "type_set" and "set" make the change of type and the write of the label fail.
    std::vector<std::pair<const char*, const char*>> settings;
    const char* type;
    std::vector<std::string> calls;
    std::string line;
  };
  // The label is read and written through a descriptor, shown as "regular" since its number is not
  // fixed. The text from context_str belongs to the context, so fsetfilecon must come before
  // context_free, and that text gets no release of its own. Every row that obtained a context
  // frees it, then the original label; "no context" has just the label to free, and a failed
  // fgetfilecon has nothing.
  const Case cases[] = {
      {"same type", {}, "tmp_t",
       {"fgetfilecon regular", "context_new " + tmpT, "context_type_get", "context_free",
        "freecon " + tmpT},
       "TRACE util.selinux selinux label of /tmp/f is ok : " + tmpT},
      {"changed", {}, "etc_t",
       {"fgetfilecon regular", "context_new " + tmpT, "context_type_get",
        "context_type_set etc_t", "context_str",
        "fsetfilecon regular system_u:object_r:etc_t:s0", "context_free", "freecon " + tmpT},
       "DEBUG util.selinux Success to change the file[/tmp/f] security context from " + tmpT +
           " to system_u:object_r:etc_t:s0. "},
      {"fsetfilecon fails", {{"set", "fail"}}, "etc_t",
       {"fgetfilecon regular", "context_new " + tmpT, "context_type_get",
        "context_type_set etc_t", "context_str",
        "fsetfilecon regular system_u:object_r:etc_t:s0", "context_free", "freecon " + tmpT},
       "DEBUG util.selinux Failed to change the file[/tmp/f] security context from " + tmpT},
      {"type not accepted", {{"type_set", "fail"}}, "etc_t",
       {"fgetfilecon regular", "context_new " + tmpT, "context_type_get",
        "context_type_set etc_t", "context_free", "freecon " + tmpT},
       "DEBUG util.selinux " + fail},
      {"no context", {{"null", "context_new"}}, "etc_t",
       {"fgetfilecon regular", "context_new " + tmpT, "freecon " + tmpT}, fail},
      {"no type", {{"null", "context_type_get"}}, "etc_t",
       {"fgetfilecon regular", "context_new " + tmpT, "context_type_get", "context_free",
        "freecon " + tmpT},
       fail},
      {"no text", {{"null", "context_str"}}, "etc_t",
       {"fgetfilecon regular", "context_new " + tmpT, "context_type_get",
        "context_type_set etc_t", "context_str", "context_free", "freecon " + tmpT},
       fail},
      {"fgetfilecon fails", {{"current", "-"}}, "etc_t", {"fgetfilecon regular"},
       "WARN  util.selinux Failed to get the original security context: /tmp/f.: No data "
       "available. Please run 'restorecon' on the file '/tmp/f'"},
  };
  IN_SELINUX_CHILD([&] {
    Install("full");
    std::ofstream("/tmp/f") << "x";
    StandIn standIn(vexa::SELinuxModule::Instance());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.title);
      // Clears the failures a former row may have set; "current" is put back below, since the last
      // row changes it.
      for (const char* key : {"set", "type_set", "null"}) standIn.Set(key, "");
      standIn.Set("current", tmpT.c_str());
      for (const auto& s : c.settings) standIn.Set(s.first, s.second);
      standIn.Calls();
      LogCapture log;
      const int fds = OpenDescriptors();
      std::string path = "/tmp/f";
      vexa::AdjustSELinuxLabelType(path, c.type);
      // The path is passed by non-const reference, so the test makes sure it was not altered, in
      // failing rows as well.
      EXPECT_EQ("/tmp/f", path);
      EXPECT_EQ(fds, OpenDescriptors());
      EXPECT_EQ(c.calls, standIn.Calls());
      EXPECT_EQ(1u, log.grep(c.line).size()) << c.line;
      EXPECT_EQ(0, standIn.Outstanding());
    }
  });
}

// What is not a regular file is never opened for long, never blocks and is
// never relabelled: a FIFO nobody writes to, a link, a directory.
TEST(SELinuxContext, AdjustRefusesWhatIsNotARegularFile) {
  IN_SELINUX_CHILD([] {
    Install("full");
    std::ofstream("/tmp/target") << "x";
    // Opening a FIFO for reading waits for a writer unless the open is non-blocking, so a plain
    // open would hang this test.
    ASSERT_EQ(0, mkfifo("/tmp/fifo", 0644));
    // The target is a regular file that could be relabelled, so the refusal is due to the link
    // alone.
    ASSERT_EQ(0, symlink("/tmp/target", "/tmp/link"));
    ASSERT_EQ(0, mkdir("/tmp/dir", 0755));
    struct Case {
      std::string path;
      std::string why;
    };
    // The FIFO and the directory can be opened and are then turned away by their type, so their
    // reason carries no system error. The link and the missing name fail in open itself and bring
    // its error text; "Too many levels of symbolic links" is what open reports for a link it was
    // told not to follow.
    const Case cases[] = {
        {"/tmp/fifo", "/tmp/fifo is not a regular file. Skip SELinux check."},
        {"/tmp/dir", "/tmp/dir is not a regular file. Skip SELinux check."},
        {"/tmp/link", "Open /tmp/link failed. Skip SELinux check.: Too many levels of symbolic "
                      "links"},
        {"/tmp/none", "Open /tmp/none failed. Skip SELinux check.: No such file or directory"},
    };
    // Loads the module before the loop, so the call made while loading is dropped by the first
    // Calls() and cannot upset the check for an empty record.
    StandIn standIn(vexa::SELinuxModule::Instance());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      standIn.Calls();
      LogCapture log;
      const int fds = OpenDescriptors();
      std::string path = c.path;
      vexa::AdjustSELinuxLabelType(path, "etc_t");
      EXPECT_EQ(fds, OpenDescriptors());
      // The type is settled before the first library function is used, so not even the label of
      // such a file is read.
      EXPECT_TRUE(standIn.Calls().empty());
      // Compares the whole list, so a second warning for the same path would fail the test too.
      EXPECT_EQ(std::vector<std::string>{"WARN  util.selinux " + c.why +
                                         ". Please run 'restorecon' on the file '" + c.path +
                                         "'"},
                Warnings(log));
    }
  });
}

}  // namespace
