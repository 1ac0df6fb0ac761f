/*
 * Exercises vexa::Path and vexa::directory_iterator, first as pure text handling and then against
 * a real file system inside a temporary directory. Failures are caught through Thrown, whose
 * result pairs the message with the numeric code, so the exact wording and number are pinned along
 * with the exception type. Modes and owners are read back with lstat or stat, independently of the
 * library. Umask and the working directory belong to the whole process, so the tests that change
 * them put them back, while the lowered descriptor limit stays inside a forked child.
 */
#include "path.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "temp_dir.h"
#include "thrown.h"

namespace {

using zarptest::TempDir;
using zarptest::Thrown;

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Reads the mode with lstat, so a link reports its own bits and not those of its target. The
// failure value cannot equal a real result, since the mask leaves at most 07777.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0xffffffffu;
  return st.st_mode & 07777;
}

std::vector<std::string> Components(const vexa::Path& p) {
  return std::vector<std::string>(p.components.begin(), p.components.end());
}

// Both slash and backslash separate, and runs of them collapse. What follows the last separator is
// the leaf, so "/a/b/" has components a and b and an empty leaf. Only a leading forward slash
// makes a path absolute, hence "\a" is relative, and ".." is kept, not resolved.
TEST(PathTest, ParseAndRender) {
  struct Case {
    const char* text;
    bool absolute;
    std::vector<std::string> components;
    const char* leaf;
    const char* slash;    // string('/', true)
    const char* win;      // winString()
  };
  const Case cases[] = {
      {"/", true, {}, "", "/", "/"},
      {"", false, {}, "", "", ""},
      {"//a/b", true, {"a"}, "b", "/a/b", "/a\\b"},
      {"/a/b/", true, {"a", "b"}, "", "/a/b", "/a\\b"},
      {"./", false, {"."}, "", ".", "."},
      {"a\\b", false, {"a"}, "b", "a/b", "a\\b"},
      {"\\a", false, {}, "a", "a", "a"},
      {"a//b///c", false, {"a", "b"}, "c", "a/b/c", "a\\b\\c"},
      {"/x/../y", true, {"x", ".."}, "y", "/x/../y", "/x\\..\\y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const vexa::Path p(c.text);
    EXPECT_EQ(c.absolute, p.absolute);
    EXPECT_EQ(c.components, Components(p));
    EXPECT_EQ(c.leaf, p.leaf);
    EXPECT_EQ(c.slash, p.string('/', true));
    EXPECT_EQ(c.win, p.winString());
    EXPECT_EQ(p.string('/', true), vexa::Path(std::string(c.text)).string('/', true));
  }
  EXPECT_TRUE(vexa::Path("").empty());
  EXPECT_FALSE(vexa::Path("/").empty());
  EXPECT_TRUE(vexa::Path(static_cast<const char*>(nullptr)).empty());

  // With false as the second argument, blanks come out as underscores; the path itself keeps them,
  // as the next rendering shows.
  const vexa::Path spaced("/dir one/my file");
  EXPECT_EQ("/dir_one/my_file", spaced.string('/', false));
  EXPECT_EQ("/dir one/my file", spaced.string('/', true));
}

// Appending turns the left leaf into a component, then adds the right side's components and takes
// over its leaf: /a/b with c/d gives components a, b, c and leaf d.
TEST(PathTest, AppendAndOrder) {
  vexa::Path p("/a/b");
  p /= vexa::Path("c/d");
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Components(p));
  EXPECT_EQ("d", p.leaf);
  EXPECT_TRUE(p.absolute);

  // A trailing separator leaves the leaf empty, and the join must not turn that into an empty
  // component, which would render as rel//x.
  const vexa::Path dir("rel/");
  const vexa::Path joined = dir / vexa::Path("x");
  EXPECT_EQ("rel/x", joined.string('/', true));
  EXPECT_EQ("rel", dir.string('/', true));  // the operand is unchanged

  // An absolute right side is refused without changing the left one; the rendering checked below
  // is still that of the first append.
  const auto err = Thrown<vexa::BadDataException>([&] { p /= vexa::Path("/e"); });
  EXPECT_EQ("Attempt to append root path", err.first);
  EXPECT_EQ(0, err.second);
  EXPECT_EQ("/a/b/c/d", p.string('/', true));
  Thrown<vexa::BadDataException>([&] { (void)(dir / vexa::Path("/")); });

  EXPECT_TRUE(vexa::Path("/a/b") < vexa::Path("/a/c"));
  EXPECT_FALSE(vexa::Path("/a/b/") < vexa::Path("/a/b"));  // both render /a/b
  EXPECT_TRUE(vexa::Path("/a/b") < vexa::Path("/a/b/c"));
}

// exists answers an empty path with false, whereas the other operations tried here throw.
TEST(PathTest, EmptyPathIsRefused) {
  const vexa::Path empty("");
  EXPECT_FALSE(vexa::Path::exists(empty));
  EXPECT_TRUE(vexa::Path::exists(vexa::Path("/")));
  for (auto err : {
           Thrown<vexa::BadDataException>([&] { vexa::Path::is_directory(empty); }),
           Thrown<vexa::BadDataException>([&] { vexa::Path::remove(empty, true); }),
           Thrown<vexa::BadDataException>(
               [&] { vexa::Path::createDirectories(empty, 0755); }),
           Thrown<vexa::BadDataException>(
               [&] { vexa::Path::rename(empty, vexa::Path("/x")); }),
       }) {
    EXPECT_EQ("Empty path", err.first);
    EXPECT_EQ(0, err.second);
  }
}

// The code that comes with the exception differs by operation: -1 from is_directory and rename, 0
// from chmod, and the errno value from chdir.
TEST(PathTest, StatusAndAttributeErrors) {
  TempDir dir("path_test");
  const std::string missing = dir.at("missing");
  EXPECT_TRUE(vexa::Path::is_directory(vexa::Path(dir.path())));
  Touch(dir.at("f"));
  EXPECT_FALSE(vexa::Path::is_directory(vexa::Path(dir.at("f"))));

  auto err = Thrown<vexa::NotFoundException>(
      [&] { vexa::Path::is_directory(vexa::Path(missing)); });
  EXPECT_EQ("Cannot stat " + missing + ": No such file or directory", err.first);
  EXPECT_EQ(-1, err.second);

  err = Thrown<vexa::IOException>([&] { vexa::Path(missing).chmod(0755); });
  // The mode is printed in hexadecimal: octal 0755 is 493, which is 1ed.
  EXPECT_EQ("can't change permissions of " + missing + " to 1ed: No such file or directory",
            err.first);
  EXPECT_EQ(0, err.second);

  err = Thrown<vexa::IOException>([&] { vexa::Path(missing).chown(12, 34); });
  EXPECT_EQ("can't change owner of " + missing + " to 12/34: No such file or directory",
            err.first);

  err = Thrown<vexa::IOException>(
      [&] { vexa::Path::rename(vexa::Path(missing), vexa::Path(dir.at("to"))); });
  EXPECT_EQ("Cannot rename " + missing + " to " + dir.at("to") +
                ": No such file or directory",
            err.first);
  EXPECT_EQ(-1, err.second);
  EXPECT_EQ(0, vexa::Path::rename(vexa::Path(dir.at("f")), vexa::Path(dir.at("g"))));
  EXPECT_TRUE(vexa::Path::exists(vexa::Path(dir.at("g"))));

  err = Thrown<vexa::IOException>([&] { vexa::Path(missing).chdir(); });
  EXPECT_EQ("can't change current dir to " + missing + ": No such file or directory",
            err.first);
  EXPECT_EQ(ENOENT, err.second);
}

TEST(PathTest, CreateDirectoriesSetsExactModeOnEveryLevel) {
  TempDir dir("path_test");
  // With this umask a plain mkdir asking for 0775 would leave 0700, so finding 0775 below shows
  // that the mode is set regardless of the umask.
  const mode_t old = umask(077);
  const std::string z = dir.at("x/y/z");
  ASSERT_EQ(0, mkdir(dir.at("x").c_str(), 0700));
  vexa::Path::createDirectories(vexa::Path(z), 0775);
  EXPECT_EQ(0700u, ModeOf(dir.at("x")));  // present before: untouched
  EXPECT_EQ(0775u, ModeOf(dir.at("x/y")));
  EXPECT_EQ(0775u, ModeOf(z));

  // Again on the same name: the creation fails and the directory that was
  // there keeps its mode.
  ASSERT_EQ(0, chmod(z.c_str(), 0700));
  const auto err = Thrown<vexa::IOException>(
      [&] { vexa::Path::createDirectories(vexa::Path(z), 01777); });
  EXPECT_EQ("Cannot create directory " + z + ": File exists", err.first);
  EXPECT_EQ(-1, err.second);
  EXPECT_EQ(0700u, ModeOf(z));

  // A relative path whose first component is missing runs out of parents.
  Thrown<vexa::BadDataException>(
      [&] { vexa::Path::createDirectories(vexa::Path("no_such_dir_zq/a"), 0755); });
  umask(old);
}

// Creation must fail on a name that exists, a link to a directory included. Target and file hold
// modes other than the requested 0777, so a chmod that followed the link or hit the file would be
// seen.
TEST(PathTest, CreateDirectoriesNeverChangesWhatALinkNames) {
  TempDir dir("path_test");
  const std::string target = dir.at("target");
  ASSERT_EQ(0, mkdir(target.c_str(), 0700));
  Touch(dir.at("file"));
  ASSERT_EQ(0, chmod(dir.at("file").c_str(), 0600));
  ASSERT_EQ(0, symlink(target.c_str(), dir.at("link").c_str()));

  for (const char* name : {"link", "file"}) {
    SCOPED_TRACE(name);
    const auto err = Thrown<vexa::IOException>(
        [&] { vexa::Path::createDirectories(vexa::Path(dir.at(name)), 0777); });
    EXPECT_EQ("Cannot create directory " + dir.at(name) + ": File exists", err.first);
  }
  EXPECT_EQ(0700u, ModeOf(target));
  EXPECT_EQ(0600u, ModeOf(dir.at("file")));
}

TEST(PathTest, CreateDirectoriesWithOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  TempDir dir("path_test");
  const std::string b = dir.at("a/b");
  vexa::Path::createDirectories(vexa::Path(b), 4321, 4322, 0750);
  for (const std::string& p : {dir.at("a"), b}) {
    struct stat st;
    ASSERT_EQ(0, stat(p.c_str(), &st));
    EXPECT_EQ(4321u, st.st_uid);
    EXPECT_EQ(4322u, st.st_gid);
    EXPECT_EQ(0750u, st.st_mode & 07777);
  }
}

// Another user's directory at the name, or above it: the call changes only
// what it creates, and fails for a name that was there.
TEST(PathTest, CreateDirectoriesLeavesWhatWasThere) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  TempDir dir("path_test");
  const std::string theirs = dir.at("theirs");
  ASSERT_EQ(0, mkdir(theirs.c_str(), 0700));
  ASSERT_EQ(0, chown(theirs.c_str(), 1000, 1000));
  const auto err = Thrown<vexa::IOException>(
      [&] { vexa::Path::createDirectories(vexa::Path(theirs), 0, 0, 0777); });
  EXPECT_EQ("Cannot create directory " + theirs + ": File exists", err.first);
  // Here the foreign directory is only a parent: it must keep owner 1000 and mode 0700, while the
  // two levels made below it get owner 0 and mode 0750.
  vexa::Path::createDirectories(vexa::Path(theirs + "/mine/deeper"), 0, 0, 0750);
  struct stat st;
  ASSERT_EQ(0, stat(theirs.c_str(), &st));
  EXPECT_EQ(1000u, st.st_uid);
  EXPECT_EQ(1000u, st.st_gid);
  EXPECT_EQ(0700u, st.st_mode & 07777);
  for (const std::string& made : {theirs + "/mine", theirs + "/mine/deeper"}) {
    ASSERT_EQ(0, stat(made.c_str(), &st));
    EXPECT_EQ(0u, st.st_uid);
    EXPECT_EQ(0750u, st.st_mode & 07777);
  }
}

// A tree deeper than a thread's stack would hold with a frame per level,
// and than the descriptor limit would hold with a descriptor per level, is
// removed whole from a thread with a 2 MiB stack in a process that may
// open 64 descriptors.
TEST(PathTest, RemoveVeryDeepTree) {
  TempDir dir("path_test");
  const int kLevels = 8000;
  // The tree is built relative to an open descriptor, since 8000 levels of /d make 16000
  // characters, beyond what one system call accepts as a path.
  int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < kLevels; ++i) {
    ASSERT_EQ(0, mkdirat(fd, "d", 0755));
    if (i % 1000 == 0) {
      const int f = openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(f, 0);
      close(f);
      ASSERT_EQ(0, symlinkat("d", fd, "l"));
    }
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(next, 0);
    // Closing the parent as soon as the child is open keeps the builder at two descriptors at
    // most, whatever the depth.
    close(fd);
    fd = next;
  }
  close(fd);

  const std::string top = dir.at("d");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 64;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(10);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 2 << 20 is 2097152 bytes, about 262 for each of the 8000 levels.
    pthread_attr_setstacksize(&attr, 2 << 20);
    // Static, so that the lambda can use it without a capture; pthread_create needs a plain
    // function pointer, and a capturing lambda does not convert to one.
    static std::string path;
    path = top;
    pthread_t thread;
    auto body = [](void*) -> void* {
      // An exception that left the thread function would end the child through std::terminate, so
      // it is turned into a non-null result.
      try {
        vexa::Path::remove(vexa::Path(path), true);
      } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
        return reinterpret_cast<void*>(1);
      }
      return nullptr;
    };
    if (pthread_create(&thread, &attr, body, nullptr) != 0) _exit(11);
    void* result = nullptr;
    pthread_join(thread, &result);
    // _exit skips destructors, so the child's copy of dir does not delete the directory the parent
    // still checks. The codes tell a failed limit (10), thread start (11) and removal (12) apart.
    _exit(result == nullptr ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(zarptest::Exists(top));
  if (zarptest::Exists(top)) {
    // What a failed removal left: too deep for the temporary directory's
    // own clean-up.
    EXPECT_EQ(0, system(("rm -rf " + top).c_str()));
  }
}

TEST(PathTest, RemoveFilesTreesAndLinks) {
  TempDir dir("path_test");
  vexa::Path::remove(vexa::Path(dir.at("missing")), true);  // nothing to do

  // Outside the tree: a directory a link inside points to.
  const std::string outside = dir.at("outside");
  ASSERT_EQ(0, mkdir(outside.c_str(), 0755));
  Touch(outside + "/keep");

  const std::string tree = dir.at("tree");
  ASSERT_EQ(0, mkdir(tree.c_str(), 0755));
  ASSERT_EQ(0, mkdir((tree + "/sub").c_str(), 0755));
  ASSERT_EQ(0, mkdir((tree + "/sub/deeper").c_str(), 0755));
  Touch(tree + "/sub/deeper/f");
  // A name holding a backslash and a blank: parsed as path text it would split into a and "b c",
  // so the removal has to use the entry name as read from the directory.
  Touch(tree + "/a\\b c");
  // Must be unlinked, not entered, or the file keep in the outside directory would be lost.
  ASSERT_EQ(0, symlink(outside.c_str(), (tree + "/sub/dirlink").c_str()));
  ASSERT_EQ(0, symlink("/nonexistent/zq", (tree + "/dangling").c_str()));

  const auto err = Thrown<vexa::IOException>(
      [&] { vexa::Path::remove(vexa::Path(tree), false); });
  EXPECT_EQ("Cannot remove directory " + tree + ": Directory not empty", err.first);
  EXPECT_EQ(-1, err.second);

  vexa::Path::remove(vexa::Path(tree), true);
  struct stat st;
  EXPECT_NE(0, lstat(tree.c_str(), &st));
  EXPECT_EQ(0, stat((outside + "/keep").c_str(), &st));

  // A dangling link counts as existing and is removed; so is a plain file.
  ASSERT_EQ(0, symlink("/nonexistent/zq", dir.at("dl").c_str()));
  vexa::Path::remove(vexa::Path(dir.at("dl")), false);
  EXPECT_NE(0, lstat(dir.at("dl").c_str(), &st));
  // A link to a directory given directly is unlinked, not emptied.
  ASSERT_EQ(0, symlink(outside.c_str(), dir.at("top").c_str()));
  vexa::Path::remove(vexa::Path(dir.at("top")), true);
  EXPECT_NE(0, lstat(dir.at("top").c_str(), &st));
  EXPECT_EQ(0, stat((outside + "/keep").c_str(), &st));
}

TEST(PathTest, DirectoryIterator) {
  TempDir dir("path_test");
  {
    // A new directory still lists . and .. to readdir; starting at the end shows that the iterator
    // skips both.
    vexa::directory_iterator it{vexa::Path(dir.path())};
    EXPECT_TRUE(it == vexa::directory_iterator::end());
  }
  const auto err = Thrown<vexa::NotFoundException>(
      [&] { vexa::directory_iterator it{vexa::Path(dir.at("none"))}; });
  EXPECT_EQ(dir.at("none") + ": No such directory", err.first);
  EXPECT_EQ(0, err.second);

  const std::set<std::string> names = {"plain", "with space", "back\\slash", ".hidden"};
  for (const auto& n : names) Touch(dir.at(n));
  ASSERT_EQ(0, mkdir(dir.at("sub").c_str(), 0755));

  std::set<std::string> seen;
  for (vexa::directory_iterator it{vexa::Path(dir.path() + "/")};
       it != vexa::directory_iterator::end(); ++it) {
    const std::string text = it->string('/', true);
    seen.insert(text);
    // Every yielded path names the entry itself.
    EXPECT_TRUE(vexa::Path::exists(*it)) << text;
  }
  std::set<std::string> want;
  for (const auto& n : names) want.insert(dir.at(n));
  want.insert(dir.at("sub"));
  EXPECT_EQ(want, seen);
}

TEST(PathTest, ChdirThroughVeryLongPath) {
  TempDir dir("path_test");
  char start[4096];
  ASSERT_NE(nullptr, getcwd(start, sizeof start));

  // More than 4095 characters in all; each level is made relative to the
  // one above, since the whole text is too long for one system call.
  const std::string part(200, 'd');
  std::string full = dir.path();
  int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // 22 levels of 201 characters each, slash included, add 4422 to the length of the starting path.
  for (int i = 0; i < 22; ++i) {
    ASSERT_EQ(0, mkdirat(fd, part.c_str(), 0755));
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    full += "/" + part;
  }
  ASSERT_GT(full.size(), 4095u);

  // Device and inode identify the directory reached, since its full path is too long to pass to
  // stat.
  struct stat want, got;
  ASSERT_EQ(0, fstat(fd, &want));
  close(fd);
  vexa::Path(full).chdir();
  ASSERT_EQ(0, stat(".", &got));
  EXPECT_EQ(want.st_ino, got.st_ino);
  EXPECT_EQ(want.st_dev, got.st_dev);
  // Go back before the removal, which would otherwise delete the current directory of the process.
  ASSERT_EQ(0, chdir(start));

  // The removal works relative to each level, so depth is no obstacle.
  vexa::Path::remove(vexa::Path(dir.at(part)), true);
  struct stat st;
  EXPECT_NE(0, lstat(dir.at(part).c_str(), &st));
}

}  // namespace
