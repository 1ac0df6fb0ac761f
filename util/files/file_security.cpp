// Trust tests on a configured file or script before a program reads or runs
// it: owner, permission bits, file type, symbolic links and the directories
// above it. Every reason for a refusal is logged at DEBUG on "util.file".

#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "error_util.h"
#include "file_util.h"
#include "log.h"
#include "strcls.h"

namespace {

const boost::shared_ptr<vexa::Logger>& SecLog() {
  static const boost::shared_ptr<vexa::Logger>& channel =
      vexa::Logger::GetKeptLogger("util.file");
  return channel;
}

std::string ErrorText(int errnum) {
  char buf[1024];
  buf[0] = '\0';
  // The GNU form may return a static text instead of filling buf.
  const char* text = strerror_r(errnum, buf, sizeof buf);
  return text != nullptr ? text : buf;
}

// The names between "/" separators, empty ones dropped. Only "/" separates:
// a backslash is an ordinary character of a file name.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::string::size_type pos = 0;
  while (pos < text.size()) {
    std::string::size_type slash = text.find('/', pos);
    if (slash == std::string::npos) slash = text.size();
    if (slash > pos) pieces.push_back(text.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return pieces;
}

// A relative name is taken below the working directory; false when that
// cannot be read.
bool MakeAbsolute(std::string& name) {
  if (!name.empty() && name[0] == '/') return true;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr || cwd[0] != '/') return false;
  name = std::string(cwd) + "/" + name;
  return true;
}

void LogCannotCheck(const std::string& name, int errnum) {
  VEXA_LOG(SecLog(), vexa::Logger::DEBUG, "DoFileSecChk: Cannot check %s: %s",
           name.c_str(), ErrorText(errnum).c_str());
}

}  // namespace

int DoWorldWritableCheck(const std::string& path) {
  boost::shared_ptr<vexa::Logger> log = SecLog();
  std::string real;
  if (!GetSymLinkPath(path.c_str(), real, 0) || !MakeAbsolute(real)) {
    VEXA_LOG(log, vexa::Logger::DEBUG,
             "DoWorldWritableCheck: Error, Can't get the real path for %s",
             path.c_str());
    return -1;
  }
  // The directories that lead to the name; a directory is tested itself
  // too, through "." as its last component, a file itself never is.
  std::vector<std::string> pieces = Pieces(real);
  struct stat st;
  if (stat(real.c_str(), &st) != 0) {
    const int err = errno;
    VEXA_THROW(NotFoundException, -1, "%s",
               vexa::SystemErrorText(("Cannot stat " + real).c_str(), err).c_str());
  }
  if (S_ISDIR(st.st_mode)) {
    pieces.push_back(".");
  } else if (!pieces.empty()) {
    pieces.pop_back();
  }

  std::string s = "/";
  for (const std::string& c : pieces) {
    s += c;
    if (stat(s.c_str(), &st) != 0) {
      const int err = errno;
      VEXA_LOG(log, vexa::Logger::DEBUG, "Error, Can't stats the directory [%s]",
               s.c_str());
      VEXA_LOG(log, vexa::Logger::DEBUG, "stat() error:%d", err);
      return -1;
    }
    if ((st.st_mode & S_IWOTH) != 0) {
      VEXA_LOG(log, vexa::Logger::DEBUG, "The check path[%s] is world writable",
               s.c_str());
      return 0;
    }
    VEXA_LOG(log, vexa::Logger::DEBUG, "The  path[%s] is not world writable",
             s.c_str());
    s += "/";
  }
  return 1;
}

std::string DoFileSecChk(const std::string& path, bool script, bool strict,
                         bool followLink) {
  boost::shared_ptr<vexa::Logger> log = SecLog();
  // 1. Only absolute names are judged.
  if (path.empty() || path[0] != '/') {
    VEXA_LOG(log, vexa::Logger::DEBUG,
             "DoFileSecChk %s: The path specified must be an absolute path",
             path.c_str());
    return "";
  }
  // 2-3. The name itself, a link not followed.
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    LogCannotCheck(path, errno);
    return "";
  }
  if (strict && !isSystemAccount(st.st_uid)) {
    VEXA_LOG(log, vexa::Logger::DEBUG, "DoFileSecChk %s: Owner must be root.",
             path.c_str());
    return "";
  }

  std::string real;
  std::string cur;
  if (followLink && S_ISLNK(st.st_mode)) {
    // 4. The link's target is tested; the result names the link only when
    // the link's own directory can be trusted.
    if (!GetSymLinkPath(path.c_str(), real, 0)) {
      VEXA_LOG(log, vexa::Logger::DEBUG,
               "DoFileSecChk: the file[%s] is SymLink, but failed to get its "
               "real path.",
               path.c_str());
      return "";
    }
    VEXA_LOG(log, vexa::Logger::DEBUG,
             "DoFileSecChk: the file[%s] is SymLink,  its real path:%s",
             path.c_str(), real.c_str());
    std::vector<std::string> parent = Pieces(path);
    if (!parent.empty()) parent.pop_back();
    std::string dir;
    for (const std::string& piece : parent) dir += "/" + piece;
    if (dir.empty()) dir = "/";
    const int r = DoWorldWritableCheck(dir);
    VEXA_LOG(log, vexa::Logger::DEBUG,
             "DoFileSecChk: the parent dir[%s]  worldwritablecheck:%d",
             dir.c_str(), r);
    if (r < 0) return "";
    if (r == 0) {
      VEXA_LOG(log, vexa::Logger::DEBUG,
               "DoFileSecChk: the symlink directory is under world writable "
               "directory, return the realpath");
      cur = real;
    } else {
      struct stat dirSt;
      if (stat(dir.c_str(), &dirSt) != 0) {
        LogCannotCheck(dir, errno);
        return "";
      }
      if (!isSystemAccount(dirSt.st_uid)) {
        VEXA_LOG(log, vexa::Logger::DEBUG,
                 "DoFileSecChk: the symlink directory is not owned by safe "
                 "system account, return the realpath");
        cur = real;
      } else {
        cur = path;
      }
    }
    if (lstat(real.c_str(), &st) != 0) {
      LogCannotCheck(real, errno);
      return "";
    }
    if (strict && !isSystemAccount(st.st_uid)) {
      VEXA_LOG(log, vexa::Logger::DEBUG, "DoFileSecChk %s: Owner must be root.",
               real.c_str());
      return "";
    }
  } else {
    real = path;
    cur = path;
  }

  // 5-8. Permission bits, type, execute bit and the directories above.
  if (strict && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    VEXA_LOG(log, vexa::Logger::DEBUG,
             "DoFileSecChk %s: Must not be writable by group or other users.",
             real.c_str());
    return "";
  }
  if (!S_ISREG(st.st_mode)) {
    VEXA_LOG(log, vexa::Logger::DEBUG, "DoFileSecChk %s: Not a regular file.",
             real.c_str());
    return "";
  }
  if (script && (st.st_mode & S_IXUSR) == 0) {
    VEXA_LOG(log, vexa::Logger::DEBUG, "DoFileSecChk %s: Not a executable file.",
             real.c_str());
    return "";
  }
  const int r = DoWorldWritableCheck(real);
  if (r < 0) return "";
  if (r == 0) {
    VEXA_LOG(log, vexa::Logger::DEBUG,
             "DoFileSecChk %s: The directory the script in must be not a world "
             "writable.",
             real.c_str());
    return "";
  }
  return cur;
}
