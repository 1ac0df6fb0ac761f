// Operating-system and Linux distribution detection: uname, then for some
// families a release file. Release files are outside input: they are read
// through a bounded reader, and every number taken from them is clamped
// into the range of int before any arithmetic.
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "base/osutil.h"

namespace {

// Finds the name, version and edition of the running system and hands them back as text or as
// ints. OSVersion asks uname, OSVersionOf picks a detector from the kernel's family name, and on
// Linux the first release file present picks the branch function that parses it. The outputs start
// as "unknown", and a name is set only together with a version that was accepted, so the shorter
// OSVersion overloads take a name other than "unknown" as the sign of success. The release-file
// root is shared by all threads, so it is read and written under a mutex.
const char kUnknown[] = "unknown";

// Release files are a line or a few; anything past this is ignored, which
// also bounds the work of the pattern matcher on odd content.
const size_t kMaxReleaseFile = 8 * 1024;

// Whitespace bracket of the release patterns: space, TAB, CR, LF, FF.
#define RELEASE_WS "[ \t\r\n\f]"

// Built on first use and never destroyed, so the lock also works from another file's static
// initialiser or from an exit-time destructor. RootStorage follows the same pattern, and its
// string is touched only while this mutex is held.
std::mutex& RootMutex() {
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}
std::string& RootStorage() {
  static std::string* root = new std::string();
  return *root;
}

// Takes the root mutex through GetReleaseFileRoot on each call. The mutex is not recursive, so
// this must not be called with it held.
std::string ReleasePath(const char* path) { return GetReleaseFileRoot() + path; }

void SetUnknown(std::string& name, std::string& major, std::string& minor,
                std::string& edition) {
  name = major = minor = edition = kUnknown;
}

// True when stat (links followed) finds a regular file.
bool RegularFileExist(const std::string& path) {
  // A failing stat, be it for a missing file, a dangling link or a directory that may not be
  // searched, counts as "no such file", and the caller goes on to its next candidate.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Convert2String(int n) {
  std::ostringstream out;
  out << n;
  return out.str();
}

// strtol in base 10, clamped into the range of int.
int ToInt(const std::string& text) {
  // Text that does not start with a number gives 0, and trailing text is ignored: "11.4" gives 11.
  // strtol saturates at the limits of long, so a very long digit string still ends up at INT_MAX
  // below.
  long value = strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// At most kMaxReleaseFile bytes of the file at path; false when it cannot be
// opened. The file is open close-on-exec: a program that another thread
// runs meanwhile does not inherit it.
bool ReadBounded(const std::string& path, std::string& text) {
  // The room first: an allocation that fails leaves no descriptor open.
  text.assign(kMaxReleaseFile, '\0');
  // O_NOCTTY keeps a path that names a terminal from making it the controlling terminal of the
  // process.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  size_t got = 0;
  // A read may return fewer bytes than asked for, so the loop goes on until the buffer is full,
  // the file ends or an error comes.
  while (got < text.size()) {
    const ssize_t n = read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error end the loop alike. What was read so far is kept, and the
    // result is still true, perhaps with an empty text.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  // Cuts off the zero bytes that assign put in as room, which would otherwise be searched as part
  // of the text.
  text.resize(got);
  return true;
}

// The first line of the text (without its newline); false for an empty text.
bool FirstLine(const std::string& text, std::string& line) {
  if (text.empty()) return false;
  // Without a newline find returns npos, and substr then takes the whole text.
  line = text.substr(0, text.find('\n'));
  return true;
}

// MatchRegex with k groups: true when all k + 1 pieces were captured.
bool Match(const std::string& text, const char* pattern, int groups,
           std::vector<std::string>& captures) {
  // captures[0] holds the whole match, so the groups start at captures[1]; that is the reason for
  // the extra one in the count.
  return MatchRegex(text, pattern, captures) >= groups + 1;
}

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

// ---------------------------------------------------------------------------
// Linux

const char kRelease2[] = "release" RELEASE_WS "+([0-9]+)\\.([0-9]+)";
// Also matches the start of "release 7.9", so it may be tried only after kRelease2 has failed;
// otherwise the minor number would be lost.
const char kRelease1[] = "release" RELEASE_WS "+([0-9]+)";
const char kUpdate[] = "Update" RELEASE_WS "+([0-9]+)";
const char kEnterpriseProduct[] = "Enterprise Linux" RELEASE_WS "+(.+)" RELEASE_WS "+release";
const char kMandrivaProduct[] = "Mandriva Linux" RELEASE_WS "+(.+)" RELEASE_WS "+release";
const char kXen2[] = "release" RELEASE_WS "+([0-9]+)\\.([0-9]+).+xenenterprise";
const char kXen1[] = "release" RELEASE_WS "+([0-9]+).+xenenterprise";
// SuseBranch matches this against text in upper case. It needs white space on both sides of the
// equals sign: "VERSION = 11.4" matches and "VERSION=11.4" does not.
const char kSuseVersion2[] = "VERSION" RELEASE_WS "+=" RELEASE_WS "+([0-9]+)\\.([0-9]+)";
const char kSuseVersion1[] = "VERSION" RELEASE_WS "+=" RELEASE_WS "+([0-9]+)";
const char kLsbRelease[] = "DISTRIB_RELEASE=([0-9]+)\\.([0-9]+)";
const char kNumberDotNumber[] = "([0-9]+)\\.([0-9]+)";

// Detection failures are reported at DEBUG level only; a caller learns of them from outputs that
// stay "unknown".
#define OSLOG(...) VEXA_LOG(vexa::osutilLogger(), vexa::Logger::DEBUG, __VA_ARGS__)

// Version rules: major and minor from "release N.M", else "release N" with
// minor "0" (or, with updates, the "Update U" number). False, after writing
// the failure message, when neither matches.
bool VersionRule(const std::string& line, bool updates, const char* failure,
                 const std::string& path, std::string& major, std::string& minor) {
  std::vector<std::string> c;
  // Only the first two numbers count: "CentOS Linux release 7.9.2009 (Core)" gives "7" and "9".
  if (Match(line, kRelease2, 2, c)) {
    major = c[1];
    minor = c[2];
    return true;
  }
  if (Match(line, kRelease1, 1, c)) {
    major = c[1];
    minor = "0";
    // "release 4 (Nahant Update 7)" gives major "4" and minor "7"; without an Update number the
    // minor stays "0".
    if (updates && Match(line, kUpdate, 1, c)) minor = c[1];
    return true;
  }
  // failure is used as the format string, so a caller must pass a text with exactly one %s, for
  // the path.
  VEXA_LOG(vexa::osutilLogger(), vexa::Logger::DEBUG, failure, path.c_str());
  return false;
}

// Edition of Oracle Linux and Red Hat Enterprise Linux.
void EnterpriseEdition(const std::string& line, const std::string& major,
                       std::string& edition) {
  // Up to major version 4 the edition is "server" whatever the product text says.
  if (ToInt(major) <= 4) {
    edition = "server";
    return;
  }
  std::vector<std::string> c;
  // With nothing between "Enterprise Linux" and "release", as in "Red Hat Enterprise Linux release
  // 8.0", there is no product text, and the edition stays "unknown". The same holds for a product
  // that names neither Server nor Client.
  if (!Match(line, kEnterpriseProduct, 1, c)) return;
  if (Contains(c[1], "Server")) {
    edition = "server";
  } else if (Contains(c[1], "Client")) {
    edition = "desktop";
  }
}

void OracleBranch(const std::string& line, const std::string& path, std::string& name,
                  std::string& major, std::string& minor, std::string& edition) {
  if (!Contains(line, "Enterprise Linux")) return;
  if (!VersionRule(line, true, "Fail to detect OS version from %s", path, major, minor)) return;
  name = "Oracle Linux";
  EnterpriseEdition(line, major, edition);
}

// The branches test for distribution names in order, and the first one found in the line decides.
// Each branch gets its version before it sets the name, so an early return leaves the name
// "unknown".
void RedHatBranch(const std::string& line, const std::string& path, std::string& name,
                  std::string& major, std::string& minor, std::string& edition) {
  std::vector<std::string> c;
  if (Contains(line, "Enterprise Linux")) {
    if (!VersionRule(line, true, "Fail to detect OS version from %s", path, major, minor)) return;
    name = "Red Hat Enterprise Linux";
    EnterpriseEdition(line, major, edition);
  } else if (Contains(line, "Fedora")) {
    if (!Match(line, kRelease1, 1, c)) {
      OSLOG("Fail to detect OS version from %s", path.c_str());
      return;
    }
    // Refused before any output is written, so all four stay "unknown"; Fedora 14 is the first one
    // accepted.
    if (ToInt(c[1]) <= 13) {
      OSLOG("Fedora 13 or earlier version detected, does not support");
      return;
    }
    major = c[1];
    minor = "0";
    name = "Fedora";
    edition = "standard";
  } else if (Contains(line, "CentOS")) {
    if (!VersionRule(line, false, "Fail to detect CentOS version from %s", path, major, minor)) return;
    name = "CentOS";
    edition = "standard";
  } else if (Contains(line, "Scientific Linux")) {
    if (!VersionRule(line, false, "Fail to detect Scientific Linux version from %s", path, major,
                     minor))
      return;
    name = "Scientific Linux";
    edition = "standard";
  } else if (Contains(line, "Mandriva Linux")) {
    if (!VersionRule(line, false, "Fail to detect Mandriva Linux version from %s", path, major,
                     minor))
      return;
    name = "Mandriva Linux";
    // No product text, as in "Mandriva Linux release 2010.1", means desktop. A product text
    // without "Server" leaves the edition "unknown".
    if (!Match(line, kMandrivaProduct, 1, c)) {
      edition = "desktop";
    } else if (Contains(c[1], "Server")) {
      edition = "server";
    }
  } else if (Contains(line, "XenServer")) {
    // Both patterns also demand "xenenterprise" later in the line. The two-number form goes first,
    // because the one-number form would match the same line and drop the minor number.
    if (Match(line, kXen2, 2, c)) {
      major = c[1];
      minor = c[2];
    } else if (Match(line, kXen1, 1, c)) {
      major = c[1];
      minor = "0";
    } else {
      OSLOG("Fail to detect XenServer version from %s", path.c_str());
      return;
    }
    name = "XenServer";
    edition = "standard";
  } else {
    OSLOG("Fail to detect OS version from %s", path.c_str());
  }
}

void SuseBranch(const std::string& text, const std::string& path, std::string& name,
                std::string& major, std::string& minor, std::string& edition) {
  std::string upper;
  upper.reserve(text.size());
  // The loop variable is an unsigned char because toupper is undefined for negative values other
  // than EOF, which bytes above 127 would become where char is signed.
  for (unsigned char ch : text) upper.push_back(static_cast<char>(toupper(ch)));
  // Takes precedence over the plain SUSE case below, since "OPENSUSE" contains both words.
  bool open = Contains(upper, "OPEN");
  if (!open && !Contains(upper, "SUSE")) {
    OSLOG("Failed to detect OS version from %s", path.c_str());
    return;
  }
  std::vector<std::string> c;
  if (Match(upper, kSuseVersion2, 2, c)) {
    major = c[1];
    minor = c[2];
  } else if (Match(upper, kSuseVersion1, 1, c)) {
    major = c[1];
    minor = "0";
  } else {
    OSLOG("Failed to detect OS version from %s", path.c_str());
    return;
  }
  if (open) {
    name = "openSUSE";
    edition = "standard";
    return;
  }
  name = "SUSE Linux";
  if (Contains(upper, "DESKTOP")) {
    edition = "desktop";
  } else if (Contains(upper, "SERVER") || Contains(upper, "SLES")) {
    edition = "server";
  }
}

void UnitedLinuxBranch(const std::string& text, const std::string& path, std::string& name,
                       std::string& major, std::string& minor, std::string& edition) {
  // UnitedLinux 1.x is reported as SUSE Linux 8.0. The text must match exactly, with single spaces
  // around the equals sign.
  if (!Contains(text, "VERSION = 1.")) {
    OSLOG("Failed to detect OS version from %s", path.c_str());
    return;
  }
  name = "SUSE Linux";
  major = "8";
  minor = "0";
  edition = "standard";
}

void UbuntuBranch(const std::string& text, const std::string& path, std::string& name,
                  std::string& major, std::string& minor, std::string& edition) {
  if (!Contains(text, "DISTRIB_ID=Ubuntu")) {
    OSLOG("Failed to detect OS version from %s", path.c_str());
    return;
  }
  std::vector<std::string> c;
  if (!Match(text, kLsbRelease, 2, c)) return;
  name = "Ubuntu";
  edition = "standard";
  // Snap to the release points: April ("04") and October ("10"), and the
  // June 2006 release 6.06.
  int big = ToInt(c[1]);
  // Base 10 is explicit in ToInt, so a leading zero does not mean octal: "04" gives 4 and "10"
  // gives 10.
  int small = ToInt(c[2]);
  // 6.04 and 6.06 both become 6.06, while 6.10 falls to the next case and becomes 7.04.
  if (big == 6 && small <= 6) {
    major = Convert2String(6);
    minor = "0" + Convert2String(6);
  } else if (big == 6) {
    major = Convert2String(7);
    minor = "0" + Convert2String(4);
  } else if (small <= 4) {
    // The number has lost its leading zero, so it is put back as text: 8.04 gives "8" and "04". In
    // the next case 9.10 gives "9" and "10", and 7.06 is moved up to 7.10.
    major = Convert2String(big);
    minor = "0" + Convert2String(4);
  } else if (small <= 10) {
    major = Convert2String(big);
    minor = Convert2String(10);
  } else {
    // A month past October counts as the next April: 12.12 becomes 13.04. At INT_MAX the major
    // number stays as it is, since adding one would overflow.
    major = Convert2String(big == INT_MAX ? big : big + 1);
    minor = "0" + Convert2String(4);
  }
}

void DebianBranch(const std::string& line, const std::string& path, std::string& name,
                  std::string& major, std::string& minor, std::string& edition) {
  std::vector<std::string> c;
  // A file with a code name such as "squeeze/sid" has no number pair and is not detected; "6.0.10"
  // gives "6" and "0".
  if (!Match(line, kNumberDotNumber, 2, c)) {
    OSLOG("Failed to detect OS version from %s", path.c_str());
    return;
  }
  if (ToInt(c[1]) <= 4) {
    OSLOG("Debian 4 or earlier version detected, does not support");
    return;
  }
  major = c[1];
  minor = c[2];
  name = "Debian";
  edition = "standard";
}

// Says how much of the file a branch is given: the first line where one line names the release, or
// the whole text where the keys may stand on different lines.
enum class Reading { kFirstLine, kWhole };
// Shared signature of the branches: the text, the path (used in log messages), then name, major,
// minor and edition, which the caller has already set to "unknown".
typedef void (*Branch)(const std::string&, const std::string&, std::string&, std::string&,
                       std::string&, std::string&);

void DetectOSRevLinux(std::string& name, std::string& major, std::string& minor,
                      std::string& edition) {
  SetUnknown(name, major, minor, edition);
  const std::string enterprise = ReleasePath("/etc/enterprise-release");
  const std::string redhat = ReleasePath("/etc/redhat-release");
  const std::string suse = ReleasePath("/etc/SuSE-release");
  const std::string united = ReleasePath("/etc/UnitedLinux-release");
  const std::string lsb = ReleasePath("/etc/lsb-release");
  const std::string debian = ReleasePath("/etc/debian_version");

  // The first file that exists decides the branch; no later one is read.
  std::string path;
  Reading reading = Reading::kWhole;
  Branch branch = nullptr;
  // Must come before the plain redhat-release test, which would otherwise send a system that has
  // both redhat-release and oracle-release to RedHatBranch. If enterprise-release exists, it is
  // the file that is read.
  if (RegularFileExist(enterprise) ||
      (RegularFileExist(redhat) && RegularFileExist(ReleasePath("/etc/oracle-release")))) {
    path = RegularFileExist(enterprise) ? enterprise : redhat;
    reading = Reading::kFirstLine;
    branch = OracleBranch;
  } else if (RegularFileExist(redhat)) {
    path = redhat;
    reading = Reading::kFirstLine;
    branch = RedHatBranch;
  } else if (RegularFileExist(suse)) {
    path = suse;
    branch = SuseBranch;
  } else if (RegularFileExist(united)) {
    path = united;
    branch = UnitedLinuxBranch;
  } else if (RegularFileExist(lsb)) {
    path = lsb;
    branch = UbuntuBranch;
  } else if (RegularFileExist(debian)) {
    path = debian;
    reading = Reading::kFirstLine;
    branch = DebianBranch;
  } else {
    OSLOG("Failed to detect this Linux distribution");
    return;
  }

  std::string text;
  if (!ReadBounded(path, text)) {
    OSLOG("Failed to open file %s", path.c_str());
    return;
  }
  if (reading == Reading::kFirstLine) {
    std::string line;
    if (!FirstLine(text, line)) return;
    text.swap(line);
  }
  // branch is set on every path that gets here, as the case without a release file has returned
  // above.
  branch(text, path, name, major, minor, edition);
}

// ---------------------------------------------------------------------------
// Solaris, AIX, HP-UX

void DetectOSRevSolaris(const struct utsname& kernel, std::string& name, std::string& major,
                        std::string& minor, std::string& edition) {
  SetUnknown(name, major, minor, edition);
  // SunOS 5.N is Solaris N.
  int n = 0;
  const char* dot = strchr(kernel.release, '.');
  // "5.10" gives 10. A release without a dot leaves n at 0, and then neither range below applies.
  if (dot) n = ToInt(dot + 1);
  if (n >= 1 && n <= 10) {
    name = "Solaris";
    edition = "standard";
    major = Convert2String(n);
    minor = "0";
  } else if (n >= 11) {
    std::vector<std::string> c;
    // From 11 on the minor number comes from the kernel's version field: "11.4.0.15.0" gives "11"
    // and "4". A build name such as "snv_111b" has no number pair, so the outputs stay "unknown"
    // for now.
    if (Match(kernel.version, kNumberDotNumber, 2, c)) {
      major = c[1];
      minor = c[2];
      name = "Solaris";
      edition = "standard";
    } else {
      OSLOG("OpenSolaris or Solaris Express detected");
    }
  }
  std::string text;
  // Second stage: /etc/release may overrule what the kernel fields gave. If it cannot be opened,
  // the result so far stands.
  if (!ReadBounded(ReleasePath("/etc/release"), text)) return;
  if (Contains(text, "OpenSolaris")) {
    // Takes back a name and version that the kernel fields may already have supplied.
    SetUnknown(name, major, minor, edition);
    OSLOG("OpenSolaris detected, we do not support it");
  } else if (Contains(text, "Express")) {
    name = "Solaris";
    edition = "standard";
    major = Convert2String(n);
    minor = "0";
    OSLOG("Solaris %d Express release detected.", n);
  }
}

void DetectOSRevAix(const struct utsname& kernel, std::string& name, std::string& major,
                    std::string& minor, std::string& edition) {
  SetUnknown(name, major, minor, edition);
  // AIX puts the major number in the version field, the minor in release.
  int big = ToInt(kernel.version);
  int small = ToInt(kernel.release);
  // ToInt gives 0 for a field without a number, so this also catches unreadable text. Version "7"
  // with release "1" gives 7.1.
  if (big < 1) {
    OSLOG("Failed to detect AIX version.");
    return;
  }
  name = "AIX";
  edition = "standard";
  major = Convert2String(big);
  minor = Convert2String(small);
}

void DetectOSRevHpux(const struct utsname& kernel, std::string& name, std::string& major,
                     std::string& minor, std::string& edition) {
  SetUnknown(name, major, minor, edition);
  std::vector<std::string> c;
  // "B.11.31" gives "11" and "31". The groups are kept as text, so a minor of "00" keeps both
  // zeros.
  if (!Match(kernel.release, "B\\.([0-9]+)\\.([0-9]+)", 2, c)) {
    OSLOG("Failed to detect HPUX version");
    return;
  }
  major = c[1];
  minor = c[2];
  name = "HP-UX";
  edition = "standard";
}

}  // namespace

void SetReleaseFileRoot(const std::string& root) {
  std::lock_guard<std::mutex> guard(RootMutex());
  RootStorage() = root;
}

// Returns a copy made under the lock, so the caller's string is not affected by a later
// SetReleaseFileRoot.
std::string GetReleaseFileRoot() {
  std::lock_guard<std::mutex> guard(RootMutex());
  return RootStorage();
}

std::string DetectOSFamily() {
  struct utsname kernel;
  if (uname(&kernel) < 0) {
    OSLOG("Failed to detect OS family");
    return kUnknown;
  }
  return kernel.sysname;
}

// Works on a record supplied by the caller, without calling uname. For Linux only sysname matters,
// as the rest comes from the release files.
void OSVersionOf(const struct utsname& kernel, std::string& name, std::string& major,
                 std::string& minor, std::string& edition) {
  SetUnknown(name, major, minor, edition);
  const std::string family = kernel.sysname;
  if (Contains(family, "Linux")) {
    DetectOSRevLinux(name, major, minor, edition);
  } else if (Contains(family, "SunOS")) {
    DetectOSRevSolaris(kernel, name, major, minor, edition);
  } else if (Contains(family, "AIX")) {
    DetectOSRevAix(kernel, name, major, minor, edition);
  } else if (Contains(family, "HP-UX")) {
    DetectOSRevHpux(kernel, name, major, minor, edition);
  }
  // Darwin and every other family: not detected, all "unknown".
}

void OSVersion(std::string& name, std::string& major, std::string& minor,
               std::string& edition) {
  SetUnknown(name, major, minor, edition);
  struct utsname kernel;
  if (uname(&kernel) < 0) {
    OSLOG("Failed to detect OS family");
    return;
  }
  OSVersionOf(kernel, name, major, minor, edition);
}

void OSVersion(std::string& name, int& major, int& minor) {
  name = kUnknown;
  major = minor = 0;
  std::string big, small, edition;
  OSVersion(name, big, small, edition);
  // Without this test ToInt would turn "unknown" into 0 anyway; a failed detection gives 0 and 0
  // either way. As ints, Ubuntu 8.04 is 8 and 4.
  if (name != kUnknown) {
    major = ToInt(big);
    minor = ToInt(small);
  }
}

void OSVersion(std::string& name, std::string& version) {
  name = version = kUnknown;
  std::string big, small, edition;
  OSVersion(name, big, small, edition);
  // Joins the text forms, so the leading zero survives: Ubuntu 8.04 gives "8.04". On failure
  // version is plain "unknown", not "unknown.unknown".
  if (name != kUnknown) version = big + "." + small;
}
