// Trust tests on configured files. The tests run as root so that owners can
// be set freely; the work directory lies below the home directory, because
// everything below /tmp is refused (mode 1777).
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_util.h"
#include "log.h"
#include "log_capture.h"

namespace {

// Checks DoWorldWritableCheck and DoFileSecChk against real files, directories and links with
// chosen modes and owners. Each test gets a new work directory from SetUp, fills it through File,
// Dir and Link, then runs a table of cases that compare the returned value and often the logged
// text. SetUp also raises the "util.file" log level, because some expected lines are logged at
// DEBUG. TearDown runs even when SetUp skips, so it acts only on the members that were set. Parent
// directories must be created before the entries in them.
class FileSecurity : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to set owners";
    const char* home = getenv("HOME");
    // An unset, empty or relative HOME falls back to /root, so the template is an absolute path in
    // either case.
    std::string base = home != nullptr && home[0] == '/' ? home : "/root";
    std::string templ = base + "/filesec-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer. m_dir is assigned only
    // after success; otherwise TearDown would be given a name that was never created.
    ASSERT_NE(nullptr, mkdtemp(&templ[0])) << strerror(errno);
    m_dir = templ;
    ASSERT_EQ(0, chmod(m_dir.c_str(), 0755));
    // The function under test doubles as a precondition: one world-writable parent would turn
    // every expected 1 below into 0. On this skip m_log is still null, but m_dir is set and
    // TearDown removes it.
    if (DoWorldWritableCheck(m_dir) != 1) {
      GTEST_SKIP() << "no directory free of world-writable parents";
    }
    m_log = vexa::Logger::GetLogger("util.file");
    // Saved before the change, since the logger outlives the test and TearDown has to put its
    // level back.
    m_oldLevel = m_log->level();
    m_log->setLevel(vexa::Logger::DEBUG);
  }
  void TearDown() override {
    if (m_log) m_log->setLevel(m_oldLevel);
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }

  // Takes a name relative to m_dir and returns the absolute path. The mode is set by chmod because
  // the umask would filter a creation mode, for example 0666 to 0644 under umask 022. Failures use
  // EXPECT, as ASSERT cannot be used in a function that returns a value.
  std::string File(const std::string& name, mode_t mode, uid_t uid = 0) {
    const std::string p = m_dir + "/" + name;
    std::ofstream(p) << "x\n";
    EXPECT_EQ(0, chmod(p.c_str(), mode));
    EXPECT_EQ(0, chown(p.c_str(), uid, 0));
    return p;
  }
  // As in File, chmod sets the exact mode, so 0777 and 01777 do not depend on the umask.
  std::string Dir(const std::string& name, mode_t mode, uid_t uid = 0) {
    const std::string p = m_dir + "/" + name;
    EXPECT_EQ(0, mkdir(p.c_str(), 0700));
    EXPECT_EQ(0, chmod(p.c_str(), mode));
    EXPECT_EQ(0, chown(p.c_str(), uid, 0));
    return p;
  }
  // The target is stored as given and need not exist. A relative one counts from the link's own
  // directory: "../conf" in trusted/rel means conf in m_dir.
  std::string Link(const std::string& name, const std::string& target,
                   uid_t uid = 0) {
    const std::string p = m_dir + "/" + name;
    EXPECT_EQ(0, symlink(target.c_str(), p.c_str()));
    // lchown changes the link itself; chown would follow it and give the target away instead.
    EXPECT_EQ(0, lchown(p.c_str(), uid, 0));
    return p;
  }

  std::string m_dir;
  boost::shared_ptr<vexa::Logger> m_log;
  int m_oldLevel = 0;
};

TEST_F(FileSecurity, WorldWritableDirectories) {
  const std::string open = Dir("open", 0777);
  const std::string sticky = Dir("sticky", 01777);
  const std::string closed = Dir("closed", 0755);
  const std::string loose = File("closed/loose", 0666);
  File("open/f", 0644);
  File("sticky/f", 0644);

  // want is 1 when no world-writable directory is found, 0 when one is, and -1 when the path
  // cannot be resolved.
  struct Case { std::string path; int want; };
  const Case cases[] = {
      {closed, 1},          // the directory itself is tested
      {loose, 1},           // a file's own mode is never tested
      {open, 0},            // ... but a directory's is
      {open + "/f", 0},
      {sticky + "/f", 0},   // the sticky bit does not count
      {"/", 1},
      {m_dir + "/missing", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.want, DoWorldWritableCheck(c.path));
  }

  LogCapture log;
  EXPECT_EQ(0, DoWorldWritableCheck(open));
  EXPECT_EQ(1u, log.grep("The check path[" + open + "] is world writable").size());
  log.clear();
  EXPECT_EQ(1, DoWorldWritableCheck("/"));
  // Comparing with a one-element list also proves that "/" logs a single "path[" line: the walk
  // ends there.
  EXPECT_EQ(std::vector<std::string>{"DEBUG util.file The  path[/.] is not world writable"},
            log.grep("path["));
  log.clear();
  EXPECT_EQ(-1, DoWorldWritableCheck(m_dir + "/missing"));
  EXPECT_EQ(1u, log.grep("DoWorldWritableCheck: Error, Can't get the real path for " +
                         m_dir + "/missing").size());
}

TEST_F(FileSecurity, PlainFiles) {
  const std::string conf = File("conf", 0644);
  const std::string shared = File("shared", 0664);
  const std::string tool = File("tool", 0755);
  const std::string users = File("users", 0644, 1000);
  // Uid 4 is still a system account, so the strict owner check accepts it although its message
  // says root; uid 1000 is refused.
  const std::string sys = File("sys", 0644, 4);
  const std::string sub = Dir("sub", 0755);
  // Dir returns an absolute path while File wants one relative to m_dir, so the prefix and its
  // slash are cut off, leaving "open/f".
  const std::string inOpen = File(Dir("open", 0777).substr(m_dir.size() + 1) + "/f", 0644);

  // script demands an executable file; strict adds the owner and write-permission checks. An empty
  // want means refusal, an empty message that no log text is compared.
  struct Case {
    std::string path;
    bool script, strict;
    std::string want, message;
  };
  const Case cases[] = {
      {"", false, false, "", "DoFileSecChk : The path specified must be an absolute path"},
      {"conf", false, false, "", "DoFileSecChk conf: The path specified must be an absolute path"},
      {m_dir + "/none", false, false, "",
       "DoFileSecChk: Cannot check " + m_dir + "/none: " + strerror(ENOENT)},
      {conf, false, true, conf, ""},
      {conf, true, true, "", "DoFileSecChk " + conf + ": Not a executable file."},
      {tool, true, true, tool, ""},
      {shared, false, true, "",
       "DoFileSecChk " + shared + ": Must not be writable by group or other users."},
      {shared, false, false, shared, ""},
      {users, false, true, "", "DoFileSecChk " + users + ": Owner must be root."},
      {users, false, false, users, ""},
      {sys, false, true, sys, ""},
      {sub, false, false, "", "DoFileSecChk " + sub + ": Not a regular file."},
      {inOpen, false, false, "",
       "DoFileSecChk " + inOpen + ": The directory the script in must be not a world writable."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case keeps the count of one below tied to this call.
    LogCapture log;
    EXPECT_EQ(c.want, DoFileSecChk(c.path, c.script, c.strict, false));
    if (!c.message.empty()) {
      EXPECT_EQ(1u, log.grep(c.message).size());
    }
  }

  // Anything below /tmp is refused whatever the flags.
  char templ[] = "/tmp/filesec-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  const std::string tmpFile = std::string(templ) + "/f";
  std::ofstream(tmpFile) << "x";
  // Owned by root with mode 0755, the file would pass the checks on itself, so only its location
  // can cause the refusal.
  chmod(tmpFile.c_str(), 0755);
  // The three bits run through all combinations: 1 is script, 2 strict, 4 follow. For example, 5
  // means script and follow without strict.
  for (int flags = 0; flags < 8; ++flags) {
    EXPECT_EQ("", DoFileSecChk(tmpFile, flags & 1, flags & 2, flags & 4));
  }
  // TearDown removes only m_dir, so this directory has to be removed here.
  std::filesystem::remove_all(templ);
}

TEST_F(FileSecurity, SymbolicLinks) {
  const std::string conf = File("conf", 0644);
  const std::string trusted = Dir("trusted", 0755);
  const std::string userDir = Dir("user", 0755, 1000);
  const std::string openDir = Dir("open", 0777);
  const std::string good = Link("trusted/l", conf);
  const std::string inUser = Link("user/l", conf);
  const std::string inOpen = Link("open/l", conf);
  const std::string relative = Link("trusted/rel", "../conf");
  // Here the link belongs to uid 1000 and its target to root; toUser below is the reverse.
  // Together they show that strict mode checks both owners.
  const std::string byUser = Link("trusted/byuser", conf, 1000);
  const std::string dangling = Link("trusted/dangling", m_dir + "/none");
  const std::string toUser = Link("trusted/touser", File("users", 0644, 1000));
  (void)trusted;
  (void)userDir;
  (void)openDir;

  struct Case {
    std::string path;
    bool strict, follow;
    std::string want, message;
  };
  // An accepted link is returned under its own name if its directory belongs to a system account
  // and is not world-writable; otherwise the target's real path is returned. Without follow the
  // link itself is judged: its mode is 0777 on Linux, so strict refuses it as writable, and
  // otherwise it fails as not a regular file.
  const Case cases[] = {
      {good, true, true, good, "DoFileSecChk: the file[" + good + "] is SymLink,  its real path:" + conf},
      {relative, true, true, relative, ""},
      {inUser, true, true, conf,
       "DoFileSecChk: the symlink directory is not owned by safe system account, return the realpath"},
      {inOpen, false, true, conf,
       "DoFileSecChk: the symlink directory is under world writable directory, return the realpath"},
      {good, true, false, "",
       "DoFileSecChk " + good + ": Must not be writable by group or other users."},
      {good, false, false, "", "DoFileSecChk " + good + ": Not a regular file."},
      {byUser, true, true, "", "DoFileSecChk " + byUser + ": Owner must be root."},
      {byUser, false, true, byUser, ""},
      {toUser, true, true, "", "DoFileSecChk " + m_dir + "/users: Owner must be root."},
      {dangling, false, true, "",
       "DoFileSecChk: the file[" + dangling + "] is SymLink, but failed to get its real path."},
  };
  for (const auto& c : cases) {
    // The flags are part of the trace because the same path occurs in several cases.
    SCOPED_TRACE(c.path + (c.strict ? " strict" : "") + (c.follow ? " follow" : ""));
    LogCapture log;
    EXPECT_EQ(c.want, DoFileSecChk(c.path, false, c.strict, c.follow));
    if (!c.message.empty()) {
      EXPECT_EQ(1u, log.grep(c.message).size());
    }
  }

  // A link refused for its owner is never resolved.
  LogCapture log;
  // The missing "is SymLink" line shows that the owner check comes before the target is looked up.
  DoFileSecChk(byUser, false, true, true);
  EXPECT_TRUE(log.grep("is SymLink").empty());
  log.clear();
  DoFileSecChk(good, false, true, true);
  EXPECT_EQ(1u, log.grep("DoFileSecChk: the parent dir[" + m_dir +
                         "/trusted]  worldwritablecheck:1").size());
}

// Names are split on "/" only: a backslash is part of a directory's name.
// A world-writable directory named with one is found, and directories that
// look like its pieces do not stand in for it.
TEST_F(FileSecurity, BackslashIsPartOfAName) {
  const std::string open = Dir("a\\b", 0777);
  const std::string inOpen = File("a\\b/f", 0644);
  // Decoys for a reading that splits on the backslash too.
  Dir("a", 0755);
  // With mode 0755 the decoys would give 1 if the backslash were read as a separator, so the 0
  // expected below tells the two readings apart.
  Dir("a/b", 0755);
  File("a/b/f", 0644);
  const std::string link = Link("a/b/l", inOpen);
  EXPECT_EQ(0, DoWorldWritableCheck(open));
  EXPECT_EQ(0, DoWorldWritableCheck(inOpen));
  for (int flags = 0; flags < 8; ++flags) {
    SCOPED_TRACE(flags);
    EXPECT_EQ("", DoFileSecChk(inOpen, flags & 1, flags & 2, flags & 4));
  }
  // A link in a trusted directory to the file there: still refused.
  EXPECT_EQ("", DoFileSecChk(link, false, true, true));
  // A trusted name with a backslash is accepted as it is.
  const std::string safe = File(Dir("c\\d", 0755).substr(m_dir.size() + 1) + "/f", 0644);
  EXPECT_EQ(1, DoWorldWritableCheck(safe));
  EXPECT_EQ(safe, DoFileSecChk(safe, false, true, false));
}

// A relative name is tested where it is: below the working directory, not
// below "/".
TEST_F(FileSecurity, RelativeNamesAreTestedBelowTheWorkingDirectory) {
  const std::string open = Dir("open", 0777);
  Dir("open/usr", 0755);
  File("open/usr/x", 0644);
  const std::string closed = Dir("closed", 0755);
  Dir("closed/usr", 0755);
  File("closed/usr/x", 0644);
  char start[4096];
  // The working directory belongs to the whole process, so it is saved for the tests that follow.
  ASSERT_NE(nullptr, getcwd(start, sizeof start));
  // The last case starts below closed but names a file below open, and gets 0: the resolved path
  // decides, not the working directory alone.
  struct Case { std::string cwd; std::string path; int want; };
  const Case cases[] = {
      {open, "usr/x", 0},
      {open, "usr", 0},
      {open, ".", 0},
      {closed, "usr/x", 1},
      {closed, "./usr/x", 1},
      {closed, "none", -1},
      {closed + "/usr", "../../open/usr/x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cwd + " " + c.path);
    ASSERT_EQ(0, chdir(c.cwd.c_str()));
    EXPECT_EQ(c.want, DoWorldWritableCheck(c.path));
    // DoFileSecChk refuses every relative name.
    EXPECT_EQ("", DoFileSecChk(c.path, false, false, false));
  }
  // Leaves the work directory before TearDown deletes it.
  ASSERT_EQ(0, chdir(start));
}

}  // namespace
