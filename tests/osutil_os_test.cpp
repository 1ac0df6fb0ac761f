/*
 * Feeds made-up kernel names and release files to the operating-system detection and compares the
 * name, version and edition it reports with fixed tables. Lay writes the files below a new root
 * and makes that the root to read, Kernel builds the utsname, and Detect collects the four output
 * strings in a Result. Lay has to run before Detect, because detection reads whichever root was
 * set last; that root is shared state, so it is reset after each test. Log messages are checked
 * beside the results. Two tests leave the work to helper programs and judge their exit status.
 */
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/osutil.h"
#include "log.h"
#include "log_capture.h"
#include "temp_dir.h"

namespace {

// The version parts are strings because their zeros matter: Ubuntu 10.04 has the minor "04", and
// HP-UX B.11.00 has "00", which numbers would lose.
struct Result {
  std::string name, major, minor, edition;
  bool operator==(const Result& o) const {
    return name == o.name && major == o.major && minor == o.minor && edition == o.edition;
  }
};
// GoogleTest uses this to print both sides of a failed comparison; without it a Result would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Result& r) {
  return out << r.name << "|" << r.major << "|" << r.minor << "|" << r.edition;
}
// A failed detection has to set all four fields, so a name found without a usable version does not
// compare equal to this.
const Result kUnknown = {"unknown", "unknown", "unknown", "unknown"};

// Clearing the whole structure first and copying at most one byte less than each field holds
// leaves every string terminated, even one that is cut. The node and machine names stay empty.
struct utsname Kernel(const char* sysname, const char* release, const char* version) {
  struct utsname k;
  memset(&k, 0, sizeof(k));
  strncpy(k.sysname, sysname, sizeof(k.sysname) - 1);
  strncpy(k.release, release, sizeof(k.release) - 1);
  strncpy(k.version, version, sizeof(k.version) - 1);
  return k;
}

// Release files laid out in a directory of the test's own, read through the
// release-file root.
class ReleaseFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path, Lay would build its roots directly below "/". A fatal failure in SetUp
    // keeps the test body from running.
    ASSERT_FALSE(temp_.path().empty());
    base_ = temp_.path();
    // The tables expect messages logged at DEBUG, which a higher threshold would drop.
    vexa::Logger::GetLogger("base.osutil")->setLevel(vexa::Logger::DEBUG);
  }
  void TearDown() override {
    // Runs after a failed test as well, so one test's root is not carried into the next.
    SetReleaseFileRoot("");
  }
  // A fresh root holding files: path below the root -> content.
  std::string Lay(const std::vector<std::pair<std::string, std::string>>& files) {
    // The counter gives every call its own directory, r1, r2 and so on, so files laid for an
    // earlier case cannot be found by a later one.
    std::string root = base_ + "/r" + std::to_string(++count_);
    mkdir(root.c_str(), 0755);
    // An ofstream creates a file but not its directory, so this must exist before the files are
    // written.
    mkdir((root + "/etc").c_str(), 0755);
    // Each stream is a temporary that closes at the end of its statement, so the content is on
    // file before detection reads it. Writing a std::string in binary mode keeps embedded NUL
    // bytes, which one of the cases needs.
    for (const auto& f : files) std::ofstream(root + f.first, std::ios::binary) << f.second;
    SetReleaseFileRoot(root);
    return root;
  }
  Result Detect(const struct utsname& kernel) {
    Result r;
    // The strings start out empty, so a field that detection left unset would match neither a real
    // result nor kUnknown.
    OSVersionOf(kernel, r.name, r.major, r.minor, r.edition);
    return r;
  }
  zarptest::TempDir temp_{"zarp-osrel"};
  std::string base_;
  int count_ = 0;
};

const char kRH[] = "/etc/redhat-release";

TEST_F(ReleaseFilesTest, LinuxDistributions) {
  // The first file of a row has two more uses: its text labels the case, and its path replaces
  // "%s" in the message. A row with "%s" must therefore list first the file that the message
  // names, and a row without files cannot use it.
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    Result want;
    const char* message;  // expected DEBUG text ("" none); "%s" is the file read
  };
  // The Ubuntu rows pin a rounding up to the next April or October: 10.05 gives 10.10 and 12.11
  // gives 13.04, while 10.04 and 9.10 stay. 6.06 is kept, but 6.10 becomes 7.04. An empty
  // oracle-release file is enough to turn a Red Hat line into Oracle Linux, so its presence
  // counts, not its text. For SUSE the minor comes from VERSION and not from PATCHLEVEL: version
  // 10 with patch level 2 is expected as 10 and 0.
  const Case cases[] = {
      {{{kRH, "Red Hat Enterprise Linux Server release 5.5 (Tikanga)\n"}},
       {"Red Hat Enterprise Linux", "5", "5", "server"}, ""},
      {{{kRH, "Red Hat Enterprise Linux AS release 4 (Nahant Update 7)\n"}},
       {"Red Hat Enterprise Linux", "4", "7", "server"}, ""},
      {{{kRH, "Red Hat Enterprise Linux Client release 5.2 (Tikanga)\n"}},
       {"Red Hat Enterprise Linux", "5", "2", "desktop"}, ""},
      {{{kRH, "Red Hat Enterprise Linux Workstation release 6.0 (Santiago)"}},
       {"Red Hat Enterprise Linux", "6", "0", "unknown"}, ""},
      {{{kRH, "Red Hat Enterprise Linux Server (Tikanga)\n"}}, kUnknown,
       "Fail to detect OS version from %s"},
      {{{kRH, "Red Hat Enterprise Linux Server release 5.5 (Tikanga)\n"}, {"/etc/oracle-release", ""}},
       {"Oracle Linux", "5", "5", "server"}, ""},
      {{{"/etc/enterprise-release", "Enterprise Linux Enterprise Linux Server release 5.5 (Carthage)\n"}},
       {"Oracle Linux", "5", "5", "server"}, ""},
      // The Oracle file decides even when its line is not recognised.
      {{{"/etc/enterprise-release", "Something else release 5.5\n"},
        {kRH, "Red Hat Enterprise Linux Server release 5.5\n"}}, kUnknown, ""},
      {{{kRH, "Fedora release 13 (Goddard)\n"}}, kUnknown,
       "Fedora 13 or earlier version detected, does not support"},
      {{{kRH, "Fedora release 14 (Laughlin)\n"}}, {"Fedora", "14", "0", "standard"}, ""},
      {{{kRH, "Fedora (Rawhide)\n"}}, kUnknown, "Fail to detect OS version from %s"},
      {{{kRH, "CentOS release 5 (Final)\n"}}, {"CentOS", "5", "0", "standard"}, ""},
      {{{kRH, "CentOS release 5.5 (Final)\n"}}, {"CentOS", "5", "5", "standard"}, ""},
      {{{kRH, "CentOS Stream\n"}}, kUnknown, "Fail to detect CentOS version from %s"},
      {{{kRH, "Scientific Linux release 6.1 (Carbon)\n"}},
       {"Scientific Linux", "6", "1", "standard"}, ""},
      {{{kRH, "Mandriva Linux release 10.1 (Official) for i586\n"}},
       {"Mandriva Linux", "10", "1", "desktop"}, ""},
      {{{kRH, "Mandriva Linux Enterprise Server release 5.0 (Official) for x86_64\n"}},
       {"Mandriva Linux", "5", "0", "server"}, ""},
      {{{kRH, "Mandriva Linux Corporate Desktop release 4.0 (Official)\n"}},
       {"Mandriva Linux", "4", "0", "unknown"}, ""},
      {{{kRH, "XenServer release 5.6.0-31188p (xenenterprise)\n"}},
       {"XenServer", "5", "6", "standard"}, ""},
      {{{kRH, "XenServer release 5.6.0-31188p\n"}}, kUnknown,
       "Fail to detect XenServer version from %s"},
      {{{kRH, "Foo Linux release 1.0\n"}}, kUnknown, "Fail to detect OS version from %s"},
      // Only the first line of the Red Hat file counts; an empty one is silent.
      {{{kRH, "\nCentOS release 5.5\n"}}, kUnknown, "Fail to detect OS version from %s"},
      {{{kRH, ""}}, kUnknown, ""},
      {{{"/etc/SuSE-release", "openSUSE 11.4 (x86_64)\nVERSION = 11.4\nCODENAME = Celadon\n"}},
       {"openSUSE", "11", "4", "standard"}, ""},
      {{{"/etc/SuSE-release", "SUSE Linux Enterprise Server 10 (i586)\nVERSION = 10\nPATCHLEVEL = 2\n"}},
       {"SUSE Linux", "10", "0", "server"}, ""},
      {{{"/etc/SuSE-release", "SUSE Linux Enterprise Desktop 11 (x86_64)\nversion = 11.1\n"}},
       {"SUSE Linux", "11", "1", "desktop"}, ""},
      {{{"/etc/SuSE-release", "SUSE Linux 9\n"}}, kUnknown, "Failed to detect OS version from %s"},
      {{{"/etc/SuSE-release", "Other 9\nVERSION = 9\n"}}, kUnknown,
       "Failed to detect OS version from %s"},
      {{{"/etc/UnitedLinux-release", "UnitedLinux 1.0 (i586)\nVERSION = 1.0\n"}},
       {"SUSE Linux", "8", "0", "standard"}, ""},
      {{{"/etc/UnitedLinux-release", "VERSION  = 1.0\n"}}, kUnknown,
       "Failed to detect OS version from %s"},
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=10.04\n"}},
       {"Ubuntu", "10", "04", "standard"}, ""},
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=6.10\n"}},
       {"Ubuntu", "7", "04", "standard"}, ""},
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=6.06\n"}},
       {"Ubuntu", "6", "06", "standard"}, ""},
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=9.10\n"}},
       {"Ubuntu", "9", "10", "standard"}, ""},
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=10.05\n"}},
       {"Ubuntu", "10", "10", "standard"}, ""},
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=12.11\n"}},
       {"Ubuntu", "13", "04", "standard"}, ""},
      // A major number beyond int is clamped, never overflowed.
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=99999999999999999999.12\n"}},
       {"Ubuntu", "2147483647", "04", "standard"}, ""},
      {{{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=rolling\n"}}, kUnknown, ""},
      {{{"/etc/lsb-release", "DISTRIB_ID=LinuxMint\nDISTRIB_RELEASE=10.04\n"},
        {"/etc/debian_version", "5.0.3\n"}}, kUnknown, "Failed to detect OS version from %s"},
      {{{"/etc/debian_version", "4.0\n"}}, kUnknown,
       "Debian 4 or earlier version detected, does not support"},
      {{{"/etc/debian_version", "5.0.3\n"}}, {"Debian", "5", "0", "standard"}, ""},
      {{{"/etc/debian_version", "squeeze/sid\n"}}, kUnknown, "Failed to detect OS version from %s"},
      {{}, kUnknown, "Failed to detect this Linux distribution"},
      // Odd content: NUL bytes, no newline, a very long line.
      {{{kRH, std::string("CentOS\0release 5.5", 18)}}, kUnknown,
       "Fail to detect CentOS version from %s"},
      {{{"/etc/debian_version", std::string(200000, '9') + ".1"}}, kUnknown,
       "Failed to detect OS version from %s"},
  };
  // One kernel serves every row, so the differences between results come from the files alone.
  const struct utsname linux = Kernel("Linux", "6.1.0", "#1 SMP");
  for (const auto& c : cases) {
    // Cutting the label at 80 characters keeps the case with 200000 digits from flooding the
    // output.
    SCOPED_TRACE(c.files.empty() ? std::string("(none)") : c.files[0].second.substr(0, 80));
    std::string root = Lay(c.files);
    // A new capture for each row, made just before detection, keeps the message count below to
    // that row.
    LogCapture log;
    EXPECT_EQ(Detect(linux), c.want);
    std::vector<std::string> texts = log.grep("base.osutil");
    // An empty message demands silence rather than leaving the log unchecked; any other text must
    // be found in the one and only message.
    if (*c.message) {
      std::string text = c.message;
      std::string::size_type at = text.find("%s");
      // The fifth row, for example, runs in root r5, so its text has to end in
      // "r5/etc/redhat-release".
      if (at != std::string::npos) text.replace(at, 2, root + c.files[0].first);
      // Fatal, because the next line reads texts[0]; a wrong count therefore also ends the loop
      // and leaves the later rows unchecked.
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_NE(texts[0].find(text), std::string::npos) << texts[0];
    } else {
      // The streamed part is evaluated only when the expectation fails, so texts[0] is not touched
      // while the vector is empty.
      EXPECT_TRUE(texts.empty()) << texts[0];
    }
  }
}

TEST_F(ReleaseFilesTest, FileProbes) {
  // A directory or a dangling link does not count; a link to a file does.
  std::string root = Lay({{"/etc/SuSE-release", "openSUSE\nVERSION = 12.1\n"}});
  // If this directory counted as a file, the Red Hat branch would be taken and the SuSE file below
  // the same root would not decide.
  mkdir((root + "/etc/redhat-release").c_str(), 0755);
  const struct utsname linux = Kernel("Linux", "6.1.0", "#1");
  EXPECT_EQ(Detect(linux), (Result{"openSUSE", "12", "1", "standard"}));

  root = Lay({{"/etc/real", "Debian-ish\n"}, {"/etc/debian_version", "7.1\n"}});
  // An lsb-release file that exists is used ahead of debian_version, so getting Debian 7.1 here
  // shows that the dangling link was passed over.
  ASSERT_EQ(0, symlink((root + "/etc/missing").c_str(), (root + "/etc/lsb-release").c_str()));
  EXPECT_EQ(Detect(linux), (Result{"Debian", "7", "1", "standard"}));
  // The name has to be free before the link is made below, since symlink() fails on an existing
  // path.
  unlink((root + "/etc/debian_version").c_str());
  // Opening truncates the old text, so the link leads to "6.0.4" alone, from which 6 and 0 are
  // expected.
  std::ofstream(root + "/etc/real") << "6.0.4\n";
  ASSERT_EQ(0, symlink((root + "/etc/real").c_str(), (root + "/etc/debian_version").c_str()));
  EXPECT_EQ(Detect(linux), (Result{"Debian", "6", "0", "standard"}));

  // Root may read a file whatever its mode bits say, so the case can only be produced as an
  // ordinary user.
  if (geteuid() != 0) {
    // Unreadable: the branch is taken and fails, no later file is read.
    root = Lay({{kRH, "CentOS release 5.5\n"}, {"/etc/debian_version", "7.1\n"}});
    chmod((root + kRH).c_str(), 0);
    LogCapture log;
    EXPECT_EQ(Detect(linux), kUnknown);
    EXPECT_EQ(log.grep("Failed to open file " + root + kRH).size(), 1u);
  }
}

// Release files are open close-on-exec from the moment they are opened: a
// program that another thread runs during a detection inherits none (the
// helper looks at every descriptor opened).
TEST_F(ReleaseFilesTest, ReleaseFilesAreNeverInheritable) {
  // The single quotes keep a directory name with spaces together as one argument for the shell.
  const std::string command =
      std::string(ZARP_TEST_HELPER_DIR) + "/open_fd_flags '" + base_ + "' release";
  // system() returns a wait status, not an exit code, so it has to be taken apart first. A helper
  // that cannot be found makes the shell exit with 127, which fails the last check too.
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// Each allocation of a detection fails in turn (see the helper): no release
// file stays open.
TEST_F(ReleaseFilesTest, FailedAllocationsLeaveNoDescriptor) {
  const std::string command =
      std::string(ZARP_TEST_HELPER_DIR) + "/file_alloc_fail '" + base_ + "' release";
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // This has to come before the comparison with 0, or an allocator that cannot be replaced would
  // count as a failure.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the allocator cannot be replaced";
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(ReleaseFilesTest, OtherFamilies) {
  struct Case {
    const char* sysname;
    const char* release;
    const char* version;
    const char* etcRelease;  // nullptr: no "/etc/release"
    Result want;
    const char* message;
  };
  // On SunOS the major is what follows "5.", so 5.10 gives 10 and a bare "5" gives 0. AIX has the
  // parts swapped: version "5" with release "3" means 5.3, a release that is no number gives minor
  // 0, and version "0" is a failure. HP-UX is recognised with its letter prefix, B.11.00, and not
  // as plain 11.31.
  const Case cases[] = {
      {"SunOS", "5.10", "Generic", nullptr, {"Solaris", "10", "0", "standard"}, ""},
      {"SunOS", "5.9", "Generic", "Solaris 9 9/05 s9s_u8wos_05 SPARC\n",
       {"Solaris", "9", "0", "standard"}, ""},
      {"SunOS", "5.11", "11.1", "Oracle Solaris 11.1 SPARC\n", {"Solaris", "11", "1", "standard"}, ""},
      {"SunOS", "5.11", "snv_134", "OpenSolaris Development snv_134 X86\n", kUnknown,
       "OpenSolaris detected, we do not support it"},
      {"SunOS", "5.11", "snv_151a", "Oracle Solaris 11 Express snv_151a X86\n",
       {"Solaris", "11", "0", "standard"}, "Solaris 11 Express release detected."},
      {"SunOS", "5", "x", "Solaris Express\n", {"Solaris", "0", "0", "standard"},
       "Solaris 0 Express release detected."},
      {"SunOS", "5.11", "snv_99", nullptr, kUnknown, "OpenSolaris or Solaris Express detected"},
      {"AIX", "3", "5", nullptr, {"AIX", "5", "3", "standard"}, ""},
      {"AIX", "x", "7", nullptr, {"AIX", "7", "0", "standard"}, ""},
      {"AIX", "3", "0", nullptr, kUnknown, "Failed to detect AIX version."},
      {"HP-UX", "B.11.00", "A", nullptr, {"HP-UX", "11", "00", "standard"}, ""},
      {"HP-UX", "11.31", "A", nullptr, kUnknown, "Failed to detect HPUX version"},
      {"Darwin", "10.8.0", "Darwin Kernel", nullptr, kUnknown, ""},
      {"FreeBSD", "13.2", "x", nullptr, kUnknown, ""},
      // The family test is a substring test, Linux first.
      {"GNU/Linux-SunOS", "5.10", "x", nullptr, kUnknown, "Failed to detect this Linux distribution"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sysname) + " " + c.release + " " + c.version);
    if (c.etcRelease) {
      Lay({{"/etc/release", c.etcRelease}});
    } else {
      // Even without a file a new empty root is needed, or detection would still read the
      // /etc/release of the row before.
      Lay({});
    }
    LogCapture log;
    EXPECT_EQ(Detect(Kernel(c.sysname, c.release, c.version)), c.want);
    std::vector<std::string> lines;
    for (const auto& l : log.texts()) {
      if (l.find("base.osutil") != std::string::npos) lines.push_back(l);
    }
    if (*c.message) {
      bool found = false;
      // One matching line is enough here and further messages are allowed, unlike in the Linux
      // table, where the count must be exactly one.
      for (const auto& l : lines) found = found || l.find(c.message) != std::string::npos;
      EXPECT_TRUE(found) << c.message;
    } else {
      EXPECT_TRUE(lines.empty()) << lines[0];
    }
  }
}

TEST_F(ReleaseFilesTest, ShortForms) {
  // The running kernel is Linux here; the release files are our own.
  struct utsname self;
  ASSERT_EQ(uname(&self), 0);
  if (std::string(self.sysname).find("Linux") == std::string::npos) GTEST_SKIP();
  EXPECT_NE(DetectOSFamily().find("Linux"), std::string::npos);

  Lay({{kRH, "Red Hat Enterprise Linux Server release 5.05 (Tikanga)\n"}});
  std::string name, version;
  // Neither value is a possible result, so a call that left them untouched would be noticed.
  int major = -1, minor = -1;
  OSVersion(name, version);
  EXPECT_EQ(name, "Red Hat Enterprise Linux");
  // The text form keeps the zero of "5.05", while the integer form below turns the same "05" into
  // 5.
  EXPECT_EQ(version, "5.05");
  OSVersion(name, major, minor);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 5);

  // The variables still hold the Red Hat results, so the checks below also show that a failed
  // detection overwrites them. The version text is a single "unknown", not two joined by a dot,
  // and the numbers become 0.
  Lay({});
  OSVersion(name, version);
  EXPECT_EQ(name, "unknown");
  EXPECT_EQ(version, "unknown");
  OSVersion(name, major, minor);
  EXPECT_EQ(name, "unknown");
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
}

}  // namespace
