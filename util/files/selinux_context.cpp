// SELinux relabelling: loading libselinux from a trusted directory, and resetting
// or adjusting the security context of a file.
#include "selinux_context.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>

#include "const.h"
#include "error_util.h"
#include "file_util.h"
#include "log.h"
#include "mutex.h"
#include "properties.h"

namespace vexa {

SELinuxModule* SELinuxModule::pInstance = nullptr;

namespace {

// Serialises the creation of the instance; taken before the configuration
// object's locks.
Mutex gSelinuxInstanceMutex;
// Serialises matchpathcon and matchpathcon_fini, whose state inside the
// library is process-global. A leaf.
Mutex gSelinuxMutex;
// Guards gTrustedOverride and gEnforceOverride. A leaf.
Mutex gSelinuxDirsMutex;
std::list<std::string>* gTrustedOverride = nullptr;  // never freed
std::list<std::string>* gEnforceOverride = nullptr;  // never freed

const char kDefaultName[] = "libselinux.so.1";
const char kDefaultDirs[] =
    "/lib, /lib64, /lib/i386-linux-gnu, /lib/x86_64-linux-gnu, /usr/lib, "
    "/usr/lib64";

const boost::shared_ptr<Logger>& SelinuxLog() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("util.selinux");
  return channel;
}

[[noreturn]] void LoadFailed(const std::string& name, const std::string& why) {
  VEXA_THROW(SystemException, 0,
             "Load %s failed because of following reasons: %s", name.c_str(),
             why.c_str());
}

// "<message filled with path>: <error text of errnum>".
[[noreturn]] void ThrowWithErrno(const char* format, const std::string& path,
                                 int errnum) {
  const std::string what = VS(format, path.c_str());
  VEXA_THROW(SystemException, 0, "%s",
             SystemErrorText(what.c_str(), errnum).c_str());
}

bool RealPath(const std::string& name, std::string& out) {
  char buf[PATH_MAX];
  if (realpath(name.c_str(), buf) == nullptr) return false;
  out = buf;
  return true;
}

std::list<std::string> TrustedDirectories() {
  {
    Lock guard(gSelinuxDirsMutex);
    if (gTrustedOverride != nullptr && !gTrustedOverride->empty()) {
      return *gTrustedOverride;
    }
  }
  Properties::ValueList dirs =
      Props().getValueList(PN::LIBSELINUX_VALID_PATH, kDefaultDirs);
  return dirs ? *dirs : std::list<std::string>();
}

// The directory at resolved (a name without links) and every directory
// above it may be trusted with the library: each owned by a system account
// and writable by its owner alone. A sticky bit does not help: whoever may
// create a file there may create the library.
bool TrustedDirectory(const std::string& resolved) {
  if (resolved.empty() || resolved[0] != '/') return false;
  std::string::size_type end = 0;
  for (;;) {
    const std::string dir = end == 0 ? "/" : resolved.substr(0, end);
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !isSystemAccount(st.st_uid) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
      return false;
    }
    if (end == resolved.size()) return true;
    end = resolved.find('/', end + 1);
    if (end == std::string::npos) end = resolved.size();
  }
}

// Why the file described by st may not be loaded, or "" when it may. The
// library itself must be root's: the directories above it may belong to
// another system account, the code loaded into a root process may not.
std::string LibraryFileFault(const struct stat& st) {
  if (st.st_uid != 0) return "SELinux library not own by root";
  if (!S_ISREG(st.st_mode)) return "SELinux library is not a regular file";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "SELinux library is writable by group or others";
  }
  return "";
}

// Whether the object the loader returned as handle is mapped from the file
// that st describes: its dynamic section lies in a mapping of that device
// and inode. The loader answers a name it already knows with the object it
// loaded under it, so "/proc/self/fd/N" could name a library loaded
// earlier through another descriptor of the same number.
bool MappedFrom(void* handle, const struct stat& st) {
  struct link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == -1 || map == nullptr) return false;
  const unsigned long address = reinterpret_cast<unsigned long>(map->l_ld);
  FILE* maps = fopen("/proc/self/maps", "re");
  if (maps == nullptr) return false;
  bool same = false;
  char line[4096 + 128];
  while (fgets(line, sizeof line, maps) != nullptr) {
    unsigned long start = 0, end = 0, offset = 0, inode = 0;
    unsigned major = 0, minor = 0;
    char perms[8];
    if (sscanf(line, "%lx-%lx %7s %lx %x:%x %lu", &start, &end, perms, &offset,
               &major, &minor, &inode) != 7) {
      continue;
    }
    if (address >= start && address < end) {
      same = inode == st.st_ino && makedev(major, minor) == st.st_dev;
      break;
    }
  }
  fclose(maps);
  return same;
}

// Loads the library open at fd, whose status is st, through its descriptor.
// Null, with why set, when the loader fails or hands back another file.
void* LoadThroughDescriptor(int fd, const struct stat& st, std::string& why) {
  int number = fd;
  for (int attempt = 0; attempt < 4; ++attempt) {
    void* handle = dlopen(VS("/proc/self/fd/%d", number).c_str(), RTLD_LAZY);
    if (handle == nullptr) {
      const char* err = dlerror();
      why = err != nullptr ? err : "";
      break;
    }
    if (MappedFrom(handle, st)) {
      if (number != fd) close(number);
      return handle;
    }
    // The name belongs to a library loaded earlier: another number.
    dlclose(handle);
    const int next = fcntl(fd, F_DUPFD_CLOEXEC, number + 1);
    if (number != fd) close(number);
    number = next;
    why = "SELinux library not located in acceptable path";
    if (number < 0) return nullptr;
  }
  if (number != fd && number >= 0) close(number);
  return nullptr;
}

// Vets the configured library and only then loads it, through the very
// descriptor that was vetted, so that no code of an untrusted file ever
// runs in the process.
void* sedlopen() {
  const std::string name =
      Props().getProperty(PN::LIBSELINUX_NAME, kDefaultName);
  const std::string real =
      SELinuxModule::LocateLibrary(name, TrustedDirectories());

  const int fd = open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    LoadFailed(real, SystemErrorText("", err).substr(2));
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    LoadFailed(real, SystemErrorText("", err).substr(2));
  }
  const std::string fault = LibraryFileFault(st);
  if (!fault.empty()) {
    close(fd);
    LoadFailed(name, fault);
  }
  std::string why;
  void* handle = LoadThroughDescriptor(fd, st, why);
  close(fd);
  if (handle == nullptr) LoadFailed(name, why);
  return handle;
}

template <typename Fn>
void LookUp(void* handle, const char* symbol, Fn& field) {
  field = reinterpret_cast<Fn>(dlsym(handle, symbol));
}

bool EnforceFileExists() {
  std::list<std::string> files = {"/selinux/enforce", "/sys/fs/selinux/enforce"};
  {
    Lock guard(gSelinuxDirsMutex);
    if (gEnforceOverride != nullptr && !gEnforceOverride->empty()) {
      files = *gEnforceOverride;
    }
  }
  for (const std::string& file : files) {
    struct stat st;
    if (stat(file.c_str(), &st) == 0) return true;
  }
  return false;
}

}  // namespace

void SELinuxModule::SetTrustedDirectories(const std::list<std::string>& dirs) {
  Lock guard(gSelinuxDirsMutex);
  if (gTrustedOverride == nullptr) gTrustedOverride = new std::list<std::string>;
  *gTrustedOverride = dirs;
}

void SELinuxModule::SetEnforceFiles(const std::list<std::string>& files) {
  Lock guard(gSelinuxDirsMutex);
  if (gEnforceOverride == nullptr) gEnforceOverride = new std::list<std::string>;
  *gEnforceOverride = files;
}

std::string SELinuxModule::LocateLibrary(const std::string& name,
                                         const std::list<std::string>& dirs) {
  if (dirs.empty()) {
    LoadFailed(name,
               "Cannot retrieve list of acceptable path of SELinux library");
  }
  std::list<std::string> prefixes;
  for (const std::string& dir : dirs) {
    std::string resolved;
    if (RealPath(dir, resolved) && TrustedDirectory(resolved)) {
      prefixes.push_back(resolved + "/");
    }
  }

  // A bare name is looked for in the trusted directories only.
  std::string candidate = name;
  if (name.find('/') == std::string::npos) {
    candidate.clear();
    for (const std::string& prefix : prefixes) {
      struct stat st;
      if (stat((prefix + name).c_str(), &st) == 0) {
        candidate = prefix + name;
        break;
      }
    }
    if (candidate.empty()) {
      LoadFailed(name, "SELinux library not located in acceptable path");
    }
  }

  std::string real;
  if (!RealPath(candidate, real)) {
    LoadFailed(name, "Unable to determine the realpath of SELinux library");
  }
  struct stat st;
  if (stat(real.c_str(), &st) != 0) {
    const int err = errno;
    LoadFailed(real, SystemErrorText("", err).substr(2));
  }
  const std::string fault = LibraryFileFault(st);
  if (!fault.empty()) LoadFailed(name, fault);
  // Below a trusted directory, and in directories that may be trusted too
  // (a subdirectory could be another user's).
  const std::string parent = real.substr(0, real.rfind('/'));
  for (const std::string& prefix : prefixes) {
    if (real.compare(0, prefix.size(), prefix) == 0 && TrustedDirectory(parent)) {
      return real;
    }
  }
  LoadFailed(name, "SELinux library not located in acceptable path");
}

SELinuxModule::SELinuxModule()
    : handle(nullptr), context_new(nullptr), context_free(nullptr),
      context_type_get(nullptr), context_type_set(nullptr),
      context_str(nullptr), fgetfilecon(nullptr), fsetfilecon(nullptr),
      getfilecon(nullptr), setfilecon(nullptr), freecon(nullptr),
      is_selinux_enabled(nullptr), matchpathcon(nullptr),
      matchpathcon_fini(nullptr) {
  boost::shared_ptr<Logger> log = SelinuxLog();
  if (!EnforceFileExists()) {
    VEXA_THROW(NotFoundException, 0, "The system does not have SELinux");
  }
  handle = sedlopen();

  LookUp(handle, "is_selinux_enabled", is_selinux_enabled);
  if (is_selinux_enabled == nullptr || is_selinux_enabled() == 0) {
    dlclose(handle);
    VEXA_THROW(NotFoundException, 0, "SELinux is NOT enabled");
  }
  LookUp(handle, "fgetfilecon", fgetfilecon);
  LookUp(handle, "fsetfilecon", fsetfilecon);
  LookUp(handle, "getfilecon", getfilecon);
  LookUp(handle, "setfilecon", setfilecon);
  LookUp(handle, "freecon", freecon);
  LookUp(handle, "matchpathcon", matchpathcon);
  LookUp(handle, "matchpathcon_fini", matchpathcon_fini);
  LookUp(handle, "context_new", context_new);
  LookUp(handle, "context_free", context_free);
  LookUp(handle, "context_type_get", context_type_get);
  LookUp(handle, "context_type_set", context_type_set);
  LookUp(handle, "context_str", context_str);
  VEXA_LOG(log, Logger::TRACE, "%s",
           matchpathcon_fini != nullptr
               ? "SELinux library has matchpathcon_fini."
               : "SELinux library doesn't have matchpathcon_fini.");
  if (fgetfilecon == nullptr || fsetfilecon == nullptr ||
      getfilecon == nullptr || setfilecon == nullptr || freecon == nullptr ||
      matchpathcon == nullptr || context_new == nullptr ||
      context_free == nullptr || context_type_get == nullptr ||
      context_type_set == nullptr || context_str == nullptr) {
    dlclose(handle);
    VEXA_THROW(SystemException, 0, "Get SELinux API function pointer failed.");
  }
  VEXA_LOG(log, Logger::TRACE, "Get SELinux API function pointer success. Continue.");
}

SELinuxModule* SELinuxModule::Instance() {
  // pInstance is a plain pointer: atomic operations on it publish the
  // complete object.
  SELinuxModule* module = __atomic_load_n(&pInstance, __ATOMIC_ACQUIRE);
  if (module != nullptr) return module;
  Lock guard(gSelinuxInstanceMutex);
  module = __atomic_load_n(&pInstance, __ATOMIC_ACQUIRE);
  if (module == nullptr) {
    // A throwing constructor frees the memory and leaves no instance.
    module = new SELinuxModule();
    __atomic_store_n(&pInstance, module, __ATOMIC_RELEASE);
  }
  return module;
}

void RestoreFileSELinuxLabel(const std::string& path) {
  boost::shared_ptr<Logger> log = SelinuxLog();
  try {
    SELinuxModule* m = SELinuxModule::Instance();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      ThrowWithErrno("Failed to get stat for (%s). Skip SELinux check.", path,
                     errno);
    }
    char* current = nullptr;
    if (m->getfilecon(path.c_str(), &current) == -1) {
      ThrowWithErrno("Failed to get the original security context for %s.",
                     path, errno);
    }
    char* wanted = nullptr;
    int r;
    int err;
    {
      Lock guard(gSelinuxMutex);
      r = m->matchpathcon(path.c_str(), st.st_mode, &wanted);
      err = errno;
      if (m->matchpathcon_fini != nullptr) m->matchpathcon_fini();
    }
    if (r == -1) {
      m->freecon(current);
      ThrowWithErrno("Failed to get the default security context for %s.",
                     path, err);
    }
    if (current != nullptr && wanted != nullptr && strcmp(current, wanted) == 0) {
      VEXA_LOG(log, Logger::TRACE,
               "The context is same as default. No need to change");
    } else if (wanted != nullptr) {
      const int rc = m->setfilecon(path.c_str(), wanted);
      VEXA_LOG(log, Logger::DEBUG,
               "%s to change the security context for '%s' from %s to %s. ",
               rc == 0 ? "Success" : "Failed", path.c_str(),
               current != nullptr ? current : "", wanted);
    }
    m->freecon(current);
    m->freecon(wanted);
  } catch (const SystemException& e) {
    VEXA_LOG(log, Logger::WARN, "%s. Please run 'restorecon' on '%s'",
             e.what(), path.c_str());
  } catch (...) {
    // No SELinux, or SELinux disabled: nothing to do.
  }
}

void AdjustSELinuxLabelType(std::string& path, const char* type) {
  boost::shared_ptr<Logger> log = SelinuxLog();
  int fd = -1;
  try {
    SELinuxModule* m = SELinuxModule::Instance();
    // Neither a FIFO nor a device can hold the open, and a link is not
    // followed; only a regular file is relabelled.
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd == -1) {
      ThrowWithErrno("Open %s failed. Skip SELinux check.", path, errno);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
      ThrowWithErrno("Failed to get file (%s) stat. Skip SELinux check.", path,
                     errno);
    }
    if (!S_ISREG(st.st_mode)) {
      VEXA_THROW(SystemException, 0, "%s is not a regular file. Skip SELinux check.",
                 path.c_str());
    }
    char* current = nullptr;
    if (m->fgetfilecon(fd, &current) == -1) {
      ThrowWithErrno("Failed to get the original security context: %s.", path,
                     errno);
    }
    SELinuxModule::Context context =
        current != nullptr ? m->context_new(current) : nullptr;
    const char* currentType =
        context != nullptr ? m->context_type_get(context) : nullptr;
    if (currentType != nullptr && type != nullptr &&
        strcmp(currentType, type) == 0) {
      VEXA_LOG(log, Logger::TRACE, "selinux label of %s is ok : %s",
               path.c_str(), current);
    } else {
      // A context that cannot be read or rebuilt counts as a failed change.
      const char* newText = nullptr;
      if (currentType != nullptr && type != nullptr &&
          m->context_type_set(context, type) == 0) {
        newText = m->context_str(context);
      }
      if (newText == nullptr) {
        VEXA_LOG(log, Logger::DEBUG, "Failed to set security type: %s.",
                 path.c_str());
      } else {
        const int rc = m->fsetfilecon(fd, newText);
        VEXA_LOG(log, Logger::DEBUG,
                 "%s to change the file[%s] security context from %s to %s. ",
                 rc == 0 ? "Success" : "Failed", path.c_str(), current,
                 newText);
      }
    }
    if (context != nullptr) m->context_free(context);
    m->freecon(current);
  } catch (const SystemException& e) {
    VEXA_LOG(log, Logger::WARN, "%s. Please run 'restorecon' on the file '%s'",
             e.what(), path.c_str());
  } catch (...) {
    // No SELinux, or SELinux disabled: nothing to do.
  }
  if (fd != -1) close(fd);
}

}  // namespace vexa
