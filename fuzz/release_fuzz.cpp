// Feeds arbitrary bytes to operating-system detection as the content of one
// release file (chosen by the first byte), and as a kernel release and
// version field, and checks the result contract: four outputs, a
// recognised name always with its version numbers.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "base/osutil.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

const char* const kFiles[] = {"/etc/enterprise-release", "/etc/redhat-release",
                              "/etc/oracle-release",     "/etc/SuSE-release",
                              "/etc/UnitedLinux-release", "/etc/lsb-release",
                              "/etc/debian_version",     "/etc/release"};
const size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

const std::string& Root() {
  static std::string* root = [] {
    char templ[] = "/tmp/zarp-release-fuzz-XXXXXX";
    if (!mkdtemp(templ)) abort();
    std::string* r = new std::string(templ);
    mkdir((*r + "/etc").c_str(), 0755);
    SetReleaseFileRoot(*r);
    atexit([] {
      for (size_t i = 0; i < kFileCount; ++i) unlink((Root() + kFiles[i]).c_str());
      rmdir((Root() + "/etc").c_str());
      rmdir(Root().c_str());
    });
    return r;
  }();
  return *root;
}

void Copy(char* to, size_t room, const std::string& from) {
  memset(to, 0, room);
  memcpy(to, from.data(), from.size() < room - 1 ? from.size() : room - 1);
}

void CheckResult(const std::string& name, const std::string& major, const std::string& minor,
                 const std::string& edition) {
  Check(!name.empty() && !edition.empty());
  if (name == "unknown") return;
  Check(major != "unknown" && minor != "unknown" && !major.empty() && !minor.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& root = Root();
  for (size_t i = 0; i < kFileCount; ++i) unlink((root + kFiles[i]).c_str());
  const size_t which = data[0] % kFileCount;
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  std::ofstream(root + kFiles[which], std::ios::binary) << content;
  // The Oracle marker file goes with a Red Hat file of the same content.
  if (which == 2) std::ofstream(root + kFiles[1], std::ios::binary) << content;

  struct utsname kernel;
  memset(&kernel, 0, sizeof(kernel));
  const char* families[] = {"Linux", "SunOS", "AIX", "HP-UX"};
  std::string name, major, minor, edition;
  for (const char* family : families) {
    Copy(kernel.sysname, sizeof(kernel.sysname), family);
    Copy(kernel.release, sizeof(kernel.release), content);
    Copy(kernel.version, sizeof(kernel.version), content.substr(content.size() / 2));
    OSVersionOf(kernel, name, major, minor, edition);
    CheckResult(name, major, minor, edition);
  }
  return 0;
}
