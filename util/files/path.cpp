// File names as values, and a walk over the entries of a directory.
#include "path.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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

const size_t kMaxPathText = 4095;

[[noreturn]] void ThrowEmptyPath() { VEXA_THROW(BadDataException, 0, "Empty path"); }

std::string Text(const Path& p) { return p.string('/', true); }

// The path without its last element: the leaf when there is one, else the
// last component.
Path Parent(const Path& p) {
  Path parent(p);
  if (!parent.leaf.empty()) {
    parent.leaf.clear();
  } else if (!parent.components.empty()) {
    parent.components.pop_back();
  }
  return parent;
}

// ---- Recursive removal ------------------------------------------------------
//
// The walk keeps an explicit stack of the directories it is in, from the top
// down to the one being emptied, and works relative to their descriptors:
// entries are examined and removed by name inside a directory it holds open,
// and a directory is entered through a descriptor opened without following
// a link, so nothing outside the tree is reached even when the tree changes
// meanwhile. Only the deepest kMaxOpenLevels directories stay open. An upper
// one that was closed is opened again through ".." of the one below it and
// must be the directory it was (same device and inode), else the walk stops.

const size_t kMaxOpenLevels = 32;

struct Level {
  std::string name;  // in its parent; the top's is empty
  dev_t dev;
  ino_t ino;
  DIR* stream;       // null while closed
};

class TreeRemover {
 public:
  explicit TreeRemover(const std::string& top) : m_top(top), m_firstOpen(0) {}
  TreeRemover(const TreeRemover&) = delete;
  TreeRemover& operator=(const TreeRemover&) = delete;
  ~TreeRemover() {
    for (Level& level : m_levels) {
      if (level.stream != nullptr) closedir(level.stream);
    }
  }

  // Empties the directory at the top name. false when nothing is there.
  bool Empty() {
    const int fd = open(m_top.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return false;
      PATH_THROW(IOException, -1, errno, "Cannot remove directory " + m_top);
    }
    Push(fd, "");
    while (!m_levels.empty()) Step();
    return true;
  }

 private:
  // The full name of level i, with name appended when given: for messages.
  std::string Text(size_t i, const char* name) const {
    std::string text = m_top;
    for (size_t k = 1; k <= i && k < m_levels.size(); ++k) text += "/" + m_levels[k].name;
    if (name != nullptr) text += std::string("/") + name;
    return text;
  }

  // Records the directory open at fd as the new deepest level, closing the
  // uppermost open one when too many are open.
  void Push(int fd, const std::string& name) {
    struct stat st;
    DIR* stream = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
    if (stream == nullptr) {
      const int err = errno;
      close(fd);
      const std::string text =
          m_levels.empty() ? m_top : Text(m_levels.size() - 1, name.c_str());
      PATH_THROW(IOException, -1, err, "Cannot remove directory " + text);
    }
    m_levels.push_back(Level{name, st.st_dev, st.st_ino, stream});
    if (m_levels.size() - m_firstOpen > kMaxOpenLevels) {
      closedir(m_levels[m_firstOpen].stream);
      m_levels[m_firstOpen].stream = nullptr;
      ++m_firstOpen;
    }
  }

  // Opens level i again through ".." of level i + 1, which is open.
  void Reopen(size_t i) {
    const int fd = openat(dirfd(m_levels[i + 1].stream), "..",
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    int err = errno;
    if (fd >= 0 && fstat(fd, &st) == 0 &&
        (st.st_dev != m_levels[i].dev || st.st_ino != m_levels[i].ino)) {
      err = ESTALE;  // moved meanwhile: not the directory the walk was in
    } else if (fd >= 0 && (m_levels[i].stream = fdopendir(fd)) != nullptr) {
      m_firstOpen = i;
      return;
    } else if (fd >= 0) {
      err = errno;
    }
    if (fd >= 0) close(fd);
    PATH_THROW(IOException, -1, err, "Cannot remove directory " + Text(i, nullptr));
  }

  // Handles the next entry of the deepest directory, or removes that
  // directory once it is empty.
  void Step() {
    const size_t i = m_levels.size() - 1;
    DIR* stream = m_levels[i].stream;
    errno = 0;
    struct dirent* entry = readdir(stream);
    if (entry == nullptr) {
      if (errno != 0) {
        PATH_THROW(IOException, -1, errno, "Cannot remove directory " + Text(i, nullptr));
      }
      Pop();
      return;
    }
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return;
    const int fd = dirfd(stream);
    struct stat st;
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return;  // vanished meanwhile
      PATH_THROW(IOException, -1, errno, "Cannot remove file " + Text(i, name));
    }
    if (S_ISDIR(st.st_mode)) {
      const int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) {
        Push(child, name);
        return;
      }
      if (errno == ENOENT) return;
      if (errno != ELOOP && errno != ENOTDIR) {
        PATH_THROW(IOException, -1, errno, "Cannot remove directory " + Text(i, name));
      }
      // Replaced by something else meanwhile: removed as a file.
    }
    if (unlinkat(fd, name, 0) != 0 && errno != ENOENT) {
      PATH_THROW(IOException, -1, errno, "Cannot remove file " + Text(i, name));
    }
  }

  // The deepest directory is empty: it goes, and its parent goes on. The top
  // itself is left for the caller.
  void Pop() {
    const size_t i = m_levels.size() - 1;
    if (i > 0 && m_levels[i - 1].stream == nullptr) Reopen(i - 1);
    closedir(m_levels[i].stream);
    const std::string name = m_levels[i].name;
    m_levels.pop_back();
    if (i == 0) return;
    if (unlinkat(dirfd(m_levels[i - 1].stream), name.c_str(), AT_REMOVEDIR) != 0 &&
        errno != ENOENT) {
      PATH_THROW(IOException, -1, errno, "Cannot remove directory " + Text(i - 1, name.c_str()));
    }
  }

  const std::string m_top;
  std::vector<Level> m_levels;
  size_t m_firstOpen;  // levels from here down are open
};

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
      errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
      return false;
    }
    if (fchmodat(AT_FDCWD, text.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      PATH_THROW(IOException, 0, err,
                 VS("can't change permissions of %s to %x", text.c_str(), mode));
    }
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
  if (!Path::exists(parent)) CreateDirectories(parent, mode, uid, gid);
  const std::string text = Text(p);
  // Only a directory this call made is given mode and owner: a name that
  // was there, whoever's it is, is left as it was.
  if (mkdir(text.c_str(), mode) != 0) {
    PATH_THROW(IOException, -1, errno, "Cannot create directory " + text);
  }
  if (!SetDirectoryAttributes(text, mode, uid, gid)) {
    PATH_THROW(IOException, 0, errno,
               VS("can't change permissions of %s to %x", text.c_str(), mode));
  }
}

}  // namespace

Path::Path() : absolute(false) {}

Path::Path(const char* text) : absolute(false) {
  parsePath(text != nullptr ? std::string(text) : std::string());
}

Path::Path(std::string text) : absolute(false) { parsePath(std::move(text)); }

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
  if (out.empty() && absolute) out = ROOT;
  return out;
}

std::string Path::winString() const { return string('\\', true); }

bool Path::empty() const {
  return components.empty() && leaf.empty() && !absolute;
}

Path& Path::operator/=(const Path& other) {
  if (other.absolute) {
    VEXA_THROW(BadDataException, 0, "Attempt to append root path");
  }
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
  return Text(*this) < Text(other);
}

std::ostream& operator<<(std::ostream& out, Path& p) {
  return out << p.string('/', true);
}

bool Path::exists(const Path& p) {
  if (p.empty()) return false;
  struct stat st;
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

void Path::chmod(unsigned mode) const {
  const std::string text = Text(*this);
  if (::chmod(text.c_str(), mode) != 0) {
    const int err = errno;
    PATH_THROW(IOException, 0, err, VS("can't change permissions of %s to %x",
                            text.c_str(), mode));
  }
}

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
  if (::rename(a.c_str(), b.c_str()) != 0) {
    PATH_THROW(IOException, -1, errno, "Cannot rename " + a + " to " + b);
  }
  return 0;
}

void Path::createDirectories(const Path& p, unsigned mode) {
  CreateDirectories(p, mode, nullptr, 0);
}

void Path::createDirectories(const Path& p, unsigned uid, unsigned gid,
                             unsigned mode) {
  CreateDirectories(p, mode, &uid, gid);
}

void Path::remove(const Path& p, bool recursive) {
  if (p.empty()) ThrowEmptyPath();
  const std::string text = Text(p);
  struct stat st;
  if (lstat(text.c_str(), &st) != 0) return;  // nothing there
  if (!S_ISDIR(st.st_mode)) {
    if (unlink(text.c_str()) != 0) {
      PATH_THROW(IOException, -1, errno, "Cannot remove file " + text);
    }
    return;
  }
  if (recursive && !TreeRemover(text).Empty()) return;  // vanished meanwhile
  if (rmdir(text.c_str()) != 0) {
    PATH_THROW(IOException, -1, errno, "Cannot remove directory " + text);
  }
}

directory_iterator::directory_iterator(const Path& dir)
    : m_dir(dir), m_stream(nullptr), m_entry(nullptr) {
  const std::string text = Text(dir);
  if (!Path::exists(dir)) {
    VEXA_THROW(NotFoundException, 0, "%s: No such directory", text.c_str());
  }
  m_stream = opendir(text.c_str());
  if (m_stream == nullptr) {
    const int err = errno;
    VEXA_THROW(SystemException, err, "%s: Failed to open", text.c_str());
  }
  next();
}

directory_iterator::~directory_iterator() {
  if (m_stream != nullptr) closedir(m_stream);
}

}  // namespace vexa
