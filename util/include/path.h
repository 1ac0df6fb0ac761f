// File names as values, and a walk over the entries of a directory.
//
// A vexa::Path is the parsed form of a name: its directory components (never
// empty strings), the last element (the leaf, empty when the text ends with
// a separator) and whether the text started with "/". Both "/" and "\" split
// components. The static operations act on the file system and throw the
// library's exceptions (error_util.h) on failure; they always use the text
// rendered with '/' and spaces kept.
//
// vexa::directory_iterator owns one open directory stream and yields every
// entry except "." and ".." as the full path dir / name, the name kept whole
// as the leaf. It is not copyable.
//
// A Path is a plain value; an iterator belongs to one thread at a time.
#ifndef ZARP_UTIL_PATH_H_
#define ZARP_UTIL_PATH_H_

#include <dirent.h>
#include <string.h>

#include <list>
#include <ostream>
#include <string>

#pragma GCC visibility push(default)

namespace vexa {

// File-static on purpose: each source file that includes this header builds
// its own copy in its own static initialiser.
static const std::string ROOT = "/";
// Replaces each space when a path is rendered without keeping spaces.
static const std::string SPACE_REPLACEMENT = "_";

class Path {
 public:
  // The empty path: no component, empty leaf, not absolute.
  Path();
  // A null text is parsed as the empty text.
  Path(const char* text);  // NOLINT: converting on purpose
  Path(std::string text);  // NOLINT: converting on purpose

  // Replaces the contents of this path by the parse of text.
  void parsePath(std::string text);

  // Components joined by sep, then the leaf; a path with an empty leaf has
  // no trailing separator. Without keepSpaces each space becomes
  // SPACE_REPLACEMENT. An absolute path starts with "/" whatever sep is, and
  // the root renders as "/".
  std::string string(char sep, bool keepSpaces) const;
  std::string winString() const;  // string('\\', true)

  bool empty() const;

  // Appends other's components and leaf; this path's leaf (when not empty)
  // becomes a component first. An absolute other throws BadDataException
  // "Attempt to append root path" and leaves this path unchanged.
  Path& operator/=(const Path& other);
  Path operator/(const Path& other) const;
  // Byte-wise order of string('/', true).
  bool operator<(const Path& other) const;

  // false for the empty path, else whether stat succeeds (links followed).
  static bool exists(const Path& p);
  // Links followed. Empty path: BadDataException; stat failure:
  // NotFoundException "Cannot stat <text>: <error>", code -1.
  static bool is_directory(const Path& p);

  // Changes the process's current directory; a text of 4096 characters or
  // more is entered one component at a time. IOException on failure, code
  // errno; the current directory is then wherever the steps had reached.
  void chdir() const;
  void chmod(unsigned mode) const;                 // IOException, code 0
  void chown(unsigned uid, unsigned gid) const;    // IOException, code 0

  // Returns 0; IOException "Cannot rename <from> to <to>: <error>", code -1.
  static int rename(const Path& from, const Path& to);

  // Creates p and its missing ancestors, top down, each with exactly mode
  // (the umask does not apply) and, in the second form, owned by uid:gid.
  // Only directories this call creates are changed: a name that already
  // exists throws IOException "Cannot create directory <text>: <error>"
  // (code -1) and keeps its mode and owner; callers test exists() first.
  // The mode and owner are set through a descriptor opened without
  // following a link, so a link put at the name meanwhile is never
  // followed.
  static void createDirectories(const Path& p, unsigned mode);
  static void createDirectories(const Path& p, unsigned uid, unsigned gid,
                                unsigned mode);

  // Removes p; nothing there is no error. Symbolic links are removed, never
  // followed. With recursive a directory's tree goes first; the walk works
  // relative to descriptors of the directories it is in, so a directory
  // swapped for a link during the walk is not descended into. It keeps its
  // place on a stack of its own, not in nested calls, so any depth fits a
  // small thread stack, and holds at most 32 directories open (one closed
  // on the way down is opened again through ".." and must still be the
  // same directory). IOException "Cannot remove file|directory <text>:
  // <error>", code -1.
  static void remove(const Path& p, bool recursive);

  std::list<std::string> components;
  std::string leaf;
  bool absolute;
};

std::ostream& operator<<(std::ostream& out, Path& p);

class directory_iterator {
 public:
  // The end value.
  directory_iterator() : m_stream(nullptr), m_entry(nullptr) {}
  // NotFoundException "<dir>: No such directory" (code 0) when dir does not
  // exist, SystemException "<dir>: Failed to open" (code errno) when it
  // cannot be opened. Positioned on the first entry.
  explicit directory_iterator(const Path& dir);
  ~directory_iterator();
  directory_iterator(const directory_iterator&) = delete;
  directory_iterator& operator=(const directory_iterator&) = delete;

  static const directory_iterator& end() {
    static const directory_iterator kEnd;
    return kEnd;
  }

  // Iterators compare by their streams: every finished iterator equals end().
  bool operator==(const directory_iterator& other) const {
    return m_stream == other.m_stream;
  }
  bool operator!=(const directory_iterator& other) const {
    return m_stream != other.m_stream;
  }
  const Path& operator*() const { return m_current; }
  const Path* operator->() const { return &m_current; }
  directory_iterator& operator++() {
    next();
    return *this;
  }

 private:
  // Reads to the next entry other than "." and ".."; at the end closes the
  // stream, which makes this iterator equal end().
  void next() {
    if (m_stream == nullptr) return;
    while ((m_entry = readdir(m_stream)) != nullptr) {
      const char* name = m_entry->d_name;
      if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
      // The name is taken whole as the leaf: parsed, a backslash in it
      // would name a different file.
      m_current = m_dir;
      if (!m_current.leaf.empty()) m_current.components.push_back(m_current.leaf);
      m_current.leaf = name;
      return;
    }
    closedir(m_stream);
    m_stream = nullptr;
  }

  Path m_dir;
  Path m_current;
  DIR* m_stream;
  struct dirent* m_entry;
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_PATH_H_
