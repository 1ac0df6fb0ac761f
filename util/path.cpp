// File names as values, and a walk over the entries of a directory.
#include "path.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "error_util.h"

// Throws cls with rc and the message "<what>: <error text of errnum>", cut
// at 511 characters. errnum is read before what is built.
#define PATH_THROW(cls, rc, errnum, what)                              \
  do {                                                                 \
    const int path_err_ = (errnum);                                    \
    VEXA_THROW(cls, rc, "%s",                                          \
               vexa::SystemErrorText(std::string(what).c_str(),        \
                                     path_err_).c_str());              \
  } while (0)

namespace vexa {

namespace {

// Splits file names into an absolute flag, directory components and a leaf, and hands the joined
// text to the POSIX calls. Creation climbs to an existing ancestor and then makes directories on
// the way back down. Recursive removal works the other way, emptying each directory through an
// open descriptor before removing its name. Failures surface as exceptions whose text is built
// from the saved errno. The constant below is the longest text that chdir passes to the kernel in
// one call.
const size_t kMaxPathText = 4095;

[[noreturn]] void ThrowEmptyPath() { VEXA_THROW(BadDataException, 0, "Empty path"); }

// The form used for system calls, messages and ordering: forward slashes, spaces kept, no trailing
// separator after a component.
std::string Text(const Path& p) { return p.string('/', true); }

// The path without its last element: the leaf when there is one, else the
// last component.
Path Parent(const Path& p) {
  // For "/a/b" this gives "/a", then the bare root. The root has neither leaf nor components, so
  // it is its own parent.
  Path parent(p);
  if (!parent.leaf.empty()) {
    parent.leaf.clear();
  } else if (!parent.components.empty()) {
    parent.components.pop_back();
  }
  return parent;
}

// Removes the entry name of the directory open at dirFd; text is its full
// name for messages. Links are removed, never followed.
void RemoveAt(int dirFd, const char* name, const std::string& text);

// Empties the directory open at fd (which this function closes).
void RemoveContents(int fd, const std::string& text) {
  // On success the stream owns fd, and closedir releases it; only when fdopendir fails must fd be
  // closed directly.
  DIR* stream = fdopendir(fd);
  if (stream == nullptr) {
    const int err = errno;
    close(fd);
    PATH_THROW(IOException, -1, err, "Cannot remove directory " + text);
  }
  try {
    struct dirent* entry;
    while ((entry = readdir(stream)) != nullptr) {
      const char* name = entry->d_name;
      if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
      // Names are resolved against the open directory rather than by path, so renaming a parent
      // during the walk cannot redirect the removal. The recursion keeps one stream open per level
      // of nesting.
      RemoveAt(dirfd(stream), name, text + "/" + name);
    }
  } catch (...) {
    // An entry that cannot be removed ends the walk. The stream is closed at each level as the
    // exception passes, and entries already removed stay removed.
    closedir(stream);
    throw;
  }
  closedir(stream);
}

void RemoveAt(int dirFd, const char* name, const std::string& text) {
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;  // vanished meanwhile
    PATH_THROW(IOException, -1, errno, "Cannot remove file " + text);
  }
  // Anything but a directory, a symbolic link included, is unlinked by name; directories need to
  // be emptied first and then removed with AT_REMOVEDIR.
  if (!S_ISDIR(st.st_mode)) {
    if (unlinkat(dirFd, name, 0) != 0) {
      PATH_THROW(IOException, -1, errno, "Cannot remove file " + text);
    }
    return;
  }
  // O_NOFOLLOW matters even after the check above: if the directory has been swapped for a link
  // since, the open fails instead of emptying the link's target.
  const int fd = openat(dirFd, name,
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;
    PATH_THROW(IOException, -1, errno, "Cannot remove directory " + text);
  }
  RemoveContents(fd, text);
  if (unlinkat(dirFd, name, AT_REMOVEDIR) != 0) {
    PATH_THROW(IOException, -1, errno, "Cannot remove directory " + text);
  }
}

// Sets mode (and owner when uid is not null) of the directory at text,
// through a descriptor that cannot be a link. Returns false, with errno, when
// no directory could be opened there.
bool SetDirectoryAttributes(const std::string& text, unsigned mode,
                            const unsigned* uid, unsigned gid) {
  const int fd = open(text.c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    // A directory its owner may not read: set it by name, still without
    // following a link.
    struct stat st;
    if (lstat(text.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
      // Gives the same two errno values that a refused open would give for a link or a
      // non-directory, because CreateDirectories tests for them.
      errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
      return false;
    }
    if (fchmodat(AT_FDCWD, text.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      PATH_THROW(IOException, 0, err,
                 VS("can't change permissions of %s to %x", text.c_str(), mode));
    }
    // The owner is passed as a pointer because 0 is a valid uid; null means that the owner stays
    // as it is.
    if (uid != nullptr &&
        fchownat(AT_FDCWD, text.c_str(), *uid, gid, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      PATH_THROW(IOException, 0, err,
                 VS("can't change owner of %s to %d/%d", text.c_str(),
                    static_cast<int>(*uid), static_cast<int>(gid)));
    }
    return true;
  }
  if (fd < 0) return false;
  if (fchmod(fd, mode) != 0) {
    // Saved before close, which may overwrite errno.
    const int err = errno;
    close(fd);
    PATH_THROW(IOException, 0, err, VS("can't change permissions of %s to %x",
                            text.c_str(), mode));
  }
  if (uid != nullptr && fchown(fd, *uid, gid) != 0) {
    const int err = errno;
    close(fd);
    PATH_THROW(IOException, 0, err, VS("can't change owner of %s to %d/%d", text.c_str(),
                            static_cast<int>(*uid), static_cast<int>(gid)));
  }
  close(fd);
  return true;
}

void CreateDirectories(const Path& p, unsigned mode, const unsigned* uid,
                       unsigned gid) {
  if (p.empty()) ThrowEmptyPath();
  const Path parent = Parent(p);
  // Missing ancestors are made first, with the same mode and owner; an ancestor that already
  // exists is not altered.
  if (!Path::exists(parent)) CreateDirectories(parent, mode, uid, gid);
  const std::string text = Text(p);
  const int r = mkdir(text.c_str(), mode);
  // Kept apart because the attribute step below makes its own system calls and may change errno
  // before the mkdir result is examined.
  const int mkdirErr = errno;
  // mkdir filters mode through the umask: 0777 under a umask of 022 gives 0755. Setting the mode
  // again makes it exact. This also runs when mkdir failed, so a directory already at p receives
  // the mode and owner before the exception below is thrown.
  if (!SetDirectoryAttributes(text, mode, uid, gid)) {
    const int err = errno;
    // Something other than a directory (a link included) holds the name:
    // it is left alone and the creation failure is what counts.
    if (r == 0 || (err != ELOOP && err != ENOTDIR)) {
      PATH_THROW(IOException, 0, err,
                 VS("can't change permissions of %s to %x", text.c_str(), mode));
    }
  }
  if (r < 0) {
    PATH_THROW(IOException, r, mkdirErr, "Cannot create directory " + text);
  }
}

}  // namespace

Path::Path() : absolute(false) {}

Path::Path(const char* text) : absolute(false) {
  parsePath(text != nullptr ? std::string(text) : std::string());
}

Path::Path(std::string text) : absolute(false) { parsePath(std::move(text)); }

// Both slash kinds separate, and empty pieces are dropped: "a//b\c" gives components a and b with
// leaf c. Text ending in a separator, such as "a/b/", leaves the leaf empty. The pieces "." and
// ".." are kept as ordinary names.
void Path::parsePath(std::string text) {
  components.clear();
  leaf.clear();
  absolute = false;
  size_t pos = 0;
  if (text.compare(0, ROOT.size(), ROOT) == 0) {
    absolute = true;
    pos = ROOT.size();
  }
  for (;;) {
    const size_t sep = text.find_first_of("/\\", pos);
    if (sep == std::string::npos) break;
    if (sep > pos) components.push_back(text.substr(pos, sep - pos));
    pos = sep + 1;
  }
  leaf = text.substr(pos);
}

std::string Path::string(char sep, bool keepSpaces) const {
  std::string out = absolute ? ROOT : std::string();
  for (const std::string& c : components) {
    out += c;
    out += sep;
  }
  if (!leaf.empty()) {
    out += leaf;
  } else {
    // Without a leaf the text ends in the separator added after the last component; it is cut so
    // that "a/b/" and "a/b" print alike.
    const size_t last = out.rfind(sep);
    if (last != std::string::npos) out.erase(last);
  }
  if (!keepSpaces) {
    std::string replaced;
    for (char ch : out) {
      if (ch == ' ') {
        replaced += SPACE_REPLACEMENT;
      } else {
        replaced += ch;
      }
    }
    out.swap(replaced);
  }
  // The cut above can also consume the root itself, so a bare root is restored here; an empty
  // relative path stays an empty string.
  if (out.empty() && absolute) out = ROOT;
  return out;
}

// Only the separators between elements change; an absolute path still begins with ROOT.
std::string Path::winString() const { return string('\\', true); }

bool Path::empty() const {
  return components.empty() && leaf.empty() && !absolute;
}

Path& Path::operator/=(const Path& other) {
  if (other.absolute) {
    VEXA_THROW(BadDataException, 0, "Attempt to append root path");
  }
  // The old leaf becomes a directory: "a/b" with "c/d" appended has components a, b and c, and
  // leaf d. Appending an empty path leaves the printed text unchanged.
  if (!leaf.empty()) components.push_back(leaf);
  components.insert(components.end(), other.components.begin(),
                    other.components.end());
  leaf = other.leaf;
  return *this;
}

Path Path::operator/(const Path& other) const {
  Path out(*this);
  out /= other;
  return out;
}

bool Path::operator<(const Path& other) const {
  // Ordering by text makes "a/b" and "a/b/" equivalent as keys, though their components and leaf
  // differ.
  return Text(*this) < Text(other);
}

std::ostream& operator<<(std::ostream& out, Path& p) {
  return out << p.string('/', true);
}

bool Path::exists(const Path& p) {
  if (p.empty()) return false;
  struct stat st;
  // stat follows links, so a link with a missing target counts as absent. Any other stat failure
  // also gives false.
  return stat(Text(p).c_str(), &st) == 0;
}

bool Path::is_directory(const Path& p) {
  if (p.empty()) ThrowEmptyPath();
  const std::string text = Text(p);
  struct stat st;
  if (stat(text.c_str(), &st) != 0) {
    PATH_THROW(NotFoundException, -1, errno, "Cannot stat " + text);
  }
  return S_ISDIR(st.st_mode);
}

void Path::chdir() const {
  const std::string text = Text(*this);
  int r = 0;
  if (text.size() > kMaxPathText) {
    // Too long for one call: one component at a time.
    if (absolute) r = ::chdir(ROOT.c_str());
    // Each step is relative to the directory just entered, so order matters, and the loop stops at
    // the first failure with errno intact for the report below.
    for (auto it = components.begin(); r == 0 && it != components.end(); ++it) {
      r = ::chdir(it->c_str());
    }
    if (r == 0 && !leaf.empty()) r = ::chdir(leaf.c_str());
  } else {
    r = ::chdir(text.c_str());
  }
  if (r != 0) {
    const int err = errno;
    PATH_THROW(IOException, err, err, VS("can't change current dir to %s", text.c_str()));
  }
}

// Follows a symbolic link to its target, unlike the directory helpers above. The message prints
// mode in hexadecimal, so 0755 appears as 1ed.
void Path::chmod(unsigned mode) const {
  const std::string text = Text(*this);
  if (::chmod(text.c_str(), mode) != 0) {
    const int err = errno;
    PATH_THROW(IOException, 0, err, VS("can't change permissions of %s to %x",
                            text.c_str(), mode));
  }
}

// An id of all one bits tells chown to leave that id unchanged; the casts make it appear as -1 in
// the message.
void Path::chown(unsigned uid, unsigned gid) const {
  const std::string text = Text(*this);
  if (::chown(text.c_str(), uid, gid) != 0) {
    const int err = errno;
    PATH_THROW(IOException, 0, err, VS("can't change owner of %s to %d/%d", text.c_str(),
                            static_cast<int>(uid), static_cast<int>(gid)));
  }
}

int Path::rename(const Path& from, const Path& to) {
  if (from.empty() || to.empty()) ThrowEmptyPath();
  const std::string a = Text(from);
  const std::string b = Text(to);
  // An existing file at the target is replaced in one step. Renaming across file systems fails and
  // throws, so the return value is 0 whenever there is one.
  if (::rename(a.c_str(), b.c_str()) != 0) {
    PATH_THROW(IOException, -1, errno, "Cannot rename " + a + " to " + b);
  }
  return 0;
}

void Path::createDirectories(const Path& p, unsigned mode) {
  CreateDirectories(p, mode, nullptr, 0);
}

// Here mode comes last, after the two ids, whereas the overload without an owner takes it second.
void Path::createDirectories(const Path& p, unsigned uid, unsigned gid,
                             unsigned mode) {
  CreateDirectories(p, mode, &uid, gid);
}

void Path::remove(const Path& p, bool recursive) {
  if (p.empty()) ThrowEmptyPath();
  const std::string text = Text(p);
  struct stat st;
  // lstat looks at the name itself, so a dangling link is still found and removed, even though
  // exists reports false for it.
  if (lstat(text.c_str(), &st) != 0) return;  // nothing there
  if (!S_ISDIR(st.st_mode)) {
    if (unlink(text.c_str()) != 0) {
      PATH_THROW(IOException, -1, errno, "Cannot remove file " + text);
    }
    return;
  }
  if (recursive) {
    const int fd = open(text.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return;
      PATH_THROW(IOException, -1, errno, "Cannot remove directory " + text);
    }
    // Takes over fd and closes it on success and on failure alike.
    RemoveContents(fd, text);
  }
  // Without recursive, this is the only step for a directory, so one that still has entries makes
  // rmdir fail and the call throw.
  if (rmdir(text.c_str()) != 0) {
    PATH_THROW(IOException, -1, errno, "Cannot remove directory " + text);
  }
}

directory_iterator::directory_iterator(const Path& dir)
    : m_dir(dir), m_stream(nullptr), m_entry(nullptr) {
  const std::string text = Text(dir);
  // Checked first so that a missing directory raises NotFoundException, while one that exists but
  // cannot be opened raises SystemException carrying errno.
  if (!Path::exists(dir)) {
    VEXA_THROW(NotFoundException, 0, "%s: No such directory", text.c_str());
  }
  m_stream = opendir(text.c_str());
  if (m_stream == nullptr) {
    const int err = errno;
    VEXA_THROW(SystemException, err, "%s: Failed to open", text.c_str());
  }
  // Advances once so that a new iterator already stands at its first result.
  next();
}

directory_iterator::~directory_iterator() {
  if (m_stream != nullptr) closedir(m_stream);
}

}  // namespace vexa
