// Hexadecimal and hardware-address text. Expected bytes come from Python's
// int(text, 16).to_bytes(n, "little") (reversed reading) and
// bytes.fromhex (forward reading, text padded with zeros).
#include "file_util.h"

#include <errno.h>
#include <fcntl.h>
#include <regex.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "error_util.h"
#include "log.h"
#include "log_capture.h"
#include "child_fds.h"
#include "namespace_child.h"
#include "temp_dir.h"
#include "thrown.h"

namespace {

using zarptest::Content;
using zarptest::Exists;
using zarptest::Make;
using zarptest::TempDir;
using zarptest::Thrown;

std::string Hex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

TEST(FileUtilHex, DigitValues) {
  const std::string digits = "0123456789abcdefABCDEF";
  const int want[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                      12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(want[i], HexToUint8(digits[i]));
  for (char c : std::string("gG /:@`x-\x80\xff")) EXPECT_EQ(0, HexToUint8(c)) << int(c);
  EXPECT_EQ(0, HexToUint8('\0'));
}

TEST(FileUtilHex, TextToArrayBothDirections) {
  struct Case { const char* hex; unsigned n; const char* reversed; const char* forward; };
  const Case cases[] = {
      {"0102", 2, "0201", "0102"},
      {"0102", 3, "020100", "010200"},
      {"abc", 2, "bc0a", "abc0"},
      {"abc", 4, "bc0a0000", "abc00000"},
      {"DeadBeef", 3, "efbead", "deadbe"},
      {"DeadBeef", 4, "efbeadde", "deadbeef"},
      {"1", 2, "0100", "1000"},
      {"", 3, "000000", "000000"},
      {"0123456789abcdef0011", 3, "1100ef", "012345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hex) + " n=" + std::to_string(c.n));
    // Exact-size buffers: under AddressSanitizer a write past n fails.
    std::vector<unsigned char> out(c.n, 0xee);
    HexToUint8Array(c.hex, out.data(), c.n);
    EXPECT_EQ(c.reversed, Hex(out));
    std::fill(out.begin(), out.end(), 0xee);
    HexToUint8Array(c.hex, out.data(), c.n, true);
    EXPECT_EQ(c.reversed, Hex(out));
    std::fill(out.begin(), out.end(), 0xee);
    HexToUint8Array(c.hex, out.data(), c.n, false);
    EXPECT_EQ(c.forward, Hex(out));
  }
}

TEST(FileUtilHex, TextToArrayReadsOnlyTheText) {
  // Long enough to live on the heap without slack: a read past its end is
  // caught by the sanitizer build.
  const std::string odd("0123456789abcdef1");
  unsigned char out[12];
  HexToUint8Array(odd, out, 12, false);
  EXPECT_EQ("0123456789abcdef10000000", Hex(std::vector<unsigned char>(out, out + 12)));
  HexToUint8Array(odd, out, 12, true);
  EXPECT_EQ("f1debc9a7856341200000000", Hex(std::vector<unsigned char>(out, out + 12)));
  unsigned char untouched = 0x5a;
  HexToUint8Array("ff", &untouched, 0, true);
  HexToUint8Array("ff", &untouched, 0, false);
  EXPECT_EQ(0x5a, untouched);
}

TEST(FileUtilHex, ArrayToTextAndNumber) {
  unsigned char b[] = {0x01, 0xab, 0x00, 0xff, 0x10, 0x20, 0x30, 0x40, 0x50, 0x99};
  struct Case { int n; const char* reversed; const char* forward; uint64_t number; };
  const Case cases[] = {
      {1, "01", "01", 0x1},
      {2, "AB01", "01AB", 0xab01},
      {8, "40302010FF00AB01", "01AB00FF10203040", 0x40302010ff00ab01ULL},
      {10, "995040302010FF00AB01", "01AB00FF102030405099", 0x40302010ff00ab01ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(c.reversed, Uint8ArrayToHex(b, c.n));
    EXPECT_EQ(c.reversed, Uint8ArrayToHex(b, c.n, true));
    EXPECT_EQ(c.forward, Uint8ArrayToHex(b, c.n, false));
    EXPECT_EQ(c.number, Uint8ArrayToUint64(b, c.n));
  }
  for (int n : {0, -1}) {
    EXPECT_EQ("", Uint8ArrayToHex(b, n));
    EXPECT_EQ(0u, Uint8ArrayToUint64(b, n));
  }
}

TEST(FileUtilHex, HexEscaped) {
  EXPECT_EQ("\\a1\\b2\\c", HexToHexEscaped("a1b2c"));
  EXPECT_EQ("\\00\\ff", HexToHexEscaped("00ff"));
  EXPECT_EQ("", HexToHexEscaped(""));
}

TEST(FileUtilHex, EthersAddress) {
  const char* valid[] = {"00:1A:2b:3C:4d:5E", "0:1:2:3:4:5", "000:0ff:1:2:3:4",
                         "ff:FF:00:0:00000000:fF"};
  for (const char* a : valid) EXPECT_TRUE(isValidEthersAddr(a)) << a;
  const char* invalid[] = {
      "00:1A:2b:3C:4d",      "00:1A:2b:3C:4d:5E:6f", "00:1A:2b:3C:4d:5E:",
      "00:1A:2b:3C:4d:100",  "00:1A:2b:3C:4d:1g",    "00:1A:2b:3C:4d: 5",
      "00:1A::3C:4d:5E",     "00:1A:2b:3C:4d:0x5",   "00:1A:2b:3C:4d:-1",
      "00:1A:2b:3C:4d:+1",   "",                     ":::::",
      "00:1A:2b:3C:4d:5E ",  "fff:1:2:3:4:5"};
  for (const char* a : invalid) EXPECT_FALSE(isValidEthersAddr(a)) << a;
  // A byte that a C-string comparison would stop at still counts.
  EXPECT_FALSE(isValidEthersAddr(std::string("0:1:2:3:4:5\0", 12)));
}

// ---- Single-file work -----------------------------------------------------

// The other user of the attacks below.
const uid_t kOtherUser = 1000;

// A process of kOtherUser that runs body over and over until the object
// goes; body must not return into the test.
class OtherUserLoop {
 public:
  explicit OtherUserLoop(const std::function<void()>& body) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(ready[0]);
      if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(1);
      (void)!write(ready[1], "r", 1);
      close(ready[1]);
      for (;;) body();
    }
    close(ready[1]);
    char c;
    m_started = m_pid > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~OtherUserLoop() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  OtherUserLoop(const OtherUserLoop&) = delete;
  OtherUserLoop& operator=(const OtherUserLoop&) = delete;
  bool started() const { return m_started; }

 private:
  pid_t m_pid = -1;
  bool m_started = false;
};

// The names in dir.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

TEST(FileUtil, StatusQueries) {
  TempDir dir("file_util_test");
  const std::string f = Make(dir.at("f"), "12345", 04755);
  EXPECT_EQ(5, GetFileSize(f));
  EXPECT_EQ(5, GetFileSize(f.c_str()));
  EXPECT_EQ(0755, GetPerms(f));
  EXPECT_EQ(0755, GetPerms(f.c_str()));
  for (auto err : {Thrown<vexa::SystemException>([&] { GetFileSize(dir.at("none")); }),
                   Thrown<vexa::SystemException>([&] { GetPerms(dir.at("none")); })}) {
    EXPECT_EQ("OS call failed: No such file or directory", err.first);
    EXPECT_EQ(-1, err.second);
  }
  // A size an int cannot hold is an error, not a wrapped number.
  const int fd = open(dir.at("big").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ftruncate(fd, 3LL << 30));
  close(fd);
  const auto err = Thrown<vexa::SystemException>([&] { GetFileSize(dir.at("big")); });
  EXPECT_EQ("OS call failed: Value too large for defined data type", err.first);

  EXPECT_TRUE(isSystemAccount(0));
  EXPECT_TRUE(isSystemAccount(4));
  EXPECT_FALSE(isSystemAccount(5));
  EXPECT_FALSE(isSystemAccount(1000));

  struct Case { const char* path; const char* base; };
  const Case cases[] = {{"", "."},      {"/", "/"},       {"///", "/"},
                        {"/a/b/", "b"}, {"/a/b", "b"},    {"name", "name"},
                        {"a//b//", "b"}, {"./x", "x"}};
  for (const Case& c : cases) EXPECT_EQ(c.base, GetBaseName(c.path)) << c.path;
}

TEST(FileUtil, MoveAndRename) {
  TempDir dir("file_util_test");
  Make(dir.at("a"), "a", 0644);
  EXPECT_EQ(0, MoveFile(dir.at("a"), dir.at("b")));
  EXPECT_EQ("a", Content(dir.at("b")));
  auto err = Thrown<vexa::IOException>([&] { MoveFile(dir.at("a"), dir.at("c")); });
  EXPECT_EQ("Move " + dir.at("a") + " to " + dir.at("c") +
                " failed: No such file or directory",
            err.first);
  EXPECT_EQ(ENOENT, err.second);

  // Equal texts: nothing is done, even for a name that does not exist.
  EXPECT_EQ(0, renameFile(dir.at("none"), dir.at("none")));
  EXPECT_EQ(0, renameFile(dir.at("b"), dir.at("c")));
  EXPECT_EQ("a", Content(dir.at("c")));

  const std::string line = "Unable to rename \"" + dir.at("none") + "\" to \"" +
                           dir.at("d") + "\".";
  {
    ChannelLevel log("util.file", vexa::Logger::INFO);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, renameFile(dir.at("none"), dir.at("d")));
    EXPECT_EQ(line + "\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(1u, log.grep(line).size());
  }
  {
    // Standard error gets the line whatever the channel's level.
    ChannelLevel log("util.file", vexa::Logger::DISABLED);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, renameFile(dir.at("none"), dir.at("d")));
    EXPECT_EQ(line + "\n", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(log.grep(line).empty());
  }
}

TEST(FileUtil, FreeSpace) {
  TempDir dir("file_util_test");
  unsigned long long kib = 7;
  ASSERT_EQ(0, GetFreeSpaceSize(dir.path(), kib));
  struct statvfs fs;
  ASSERT_EQ(0, statvfs(dir.path().c_str(), &fs));
  // Free blocks, reserved ones included, in whole KiB; the figure may move a
  // little between the two calls.
  const unsigned long long want =
      static_cast<unsigned long long>(fs.f_bfree) * fs.f_frsize / 1024;
  EXPECT_LE(kib, want + 65536);
  EXPECT_GE(kib + 65536, want);

  ChannelLevel log("util.file", vexa::Logger::WARN);
  kib = 7;
  EXPECT_EQ(-1, GetFreeSpaceSize(dir.at("none").c_str(), kib));
  EXPECT_EQ(7u, kib);
  EXPECT_EQ(1u, log.grep("statfs return (-1). Cannot detect free disk space.: "
                         "No such file or directory").size());
}

TEST(FileUtil, SymbolicLinkChains) {
  TempDir dir("file_util_test");
  const std::string file = Make(dir.at("file"), "x", 0644);
  // link0 -> link1 -> ... -> linkN -> file, every target relative.
  auto chain = [&](const std::string& prefix, int links) {
    for (int i = 0; i < links; ++i) {
      const std::string target =
          i + 1 < links ? prefix + std::to_string(i + 1) : std::string("file");
      EXPECT_EQ(0, symlink(target.c_str(), dir.at(prefix + std::to_string(i)).c_str()));
    }
    return dir.at(prefix + "0");
  };
  std::string result = "untouched";
  EXPECT_TRUE(GetSymLinkPath(chain("ok", 100).c_str(), result, 0));
  EXPECT_EQ(file, result);

  ChannelLevel log("util.file", vexa::Logger::TRACE);
  const std::string tooLong = chain("long", 101);
  result = "untouched";
  EXPECT_FALSE(GetSymLinkPath(tooLong.c_str(), result, 0));
  EXPECT_EQ("untouched", result);
  // The 101st step is refused: the name it would examine is reported.
  EXPECT_EQ(1u, log.grep("Detected a potential circular sym link in " +
                         dir.at("file") + "!").size());

  ASSERT_EQ(0, symlink("loop", dir.at("loop").c_str()));
  EXPECT_FALSE(GetSymLinkPath(dir.at("loop").c_str(), result, 0));
  EXPECT_EQ("untouched", result);

  // Nothing is normalised: the target is appended to the link's directory.
  ASSERT_EQ(0, mkdir(dir.at("sub").c_str(), 0755));
  ASSERT_EQ(0, symlink("../file", dir.at("sub/up").c_str()));
  EXPECT_TRUE(GetSymLinkPath(dir.at("sub/up").c_str(), result, 0));
  EXPECT_EQ(dir.at("sub/../file"), result);
  EXPECT_EQ(1u, log.grep("Value for symlink '" + dir.at("sub/up") + "' is '../file'")
                    .size());

  log.clear();
  EXPECT_FALSE(GetSymLinkPath(dir.at("none").c_str(), result, 0));
  EXPECT_EQ(1u, log.grep("Path '" + dir.at("none") + "' does not exist!").size());
  ASSERT_EQ(0, symlink("gone", dir.at("dangling").c_str()));
  EXPECT_FALSE(GetSymLinkPath(dir.at("dangling").c_str(), result, 0));
  EXPECT_EQ(1u, log.grep("Path '" + dir.at("gone") + "' does not exist!").size());

  // A link named without any '/' keeps its relative target as it is.
  char start[4096];
  ASSERT_NE(nullptr, getcwd(start, sizeof start));
  ASSERT_EQ(0, chdir(dir.at("sub").c_str()));
  ASSERT_EQ(0, symlink("../file", "here"));
  const bool ok = GetSymLinkPath("here", result, 0);
  ASSERT_EQ(0, chdir(start));
  EXPECT_TRUE(ok);
  EXPECT_EQ("../file", result);
}

TEST(FileUtil, TemporaryFiles) {
  TempDir dir("file_util_test");
  std::string templ = dir.at("t.XXXXXX");
  int fd = mkstemp(templ);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_NE(dir.at("t.XXXXXX"), templ);
  EXPECT_EQ(0600, GetPerms(templ));

  std::string bad = dir.at("t.XXX");
  errno = 0;
  EXPECT_EQ(-1, mkstemp(bad));
  EXPECT_EQ(EINVAL, errno);
  EXPECT_EQ(dir.at("t.XXX"), bad);

  templ = dir.at("m.XXXXXX");
  fd = mkstemp(templ, 0640, geteuid(), getegid());
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(0640, GetPerms(templ));

  const std::string otempl = dir.at("o.XXXXXX");
  std::vector<char> buf(otempl.begin(), otempl.end());
  buf.push_back('\0');
  {
    std::ofstream out;
    OpenTempFile(buf.data(), 0604, out);
    ASSERT_TRUE(out.is_open());
    out << "written";
  }
  EXPECT_NE(dir.at("o.XXXXXX"), std::string(buf.data()));
  EXPECT_EQ("written", Content(buf.data()));
  EXPECT_EQ(0604, GetPerms(buf.data()));

  // A stream that cannot be opened on the file leaves no file behind.
  std::ofstream busy(dir.at("busy"));
  ASSERT_TRUE(busy.is_open());
  std::string again = dir.at("b.XXXXXX");
  OpenTempFile(&again[0], 0600, busy);
  EXPECT_TRUE(busy.fail());
  EXPECT_NE(dir.at("b.XXXXXX"), again);
  EXPECT_FALSE(Exists(again));

  char badBuf[] = "/tmp/no_x_here";
  std::ofstream out;
  const auto err = Thrown<vexa::SystemException>([&] { OpenTempFile(badBuf, 0600, out); });
  EXPECT_EQ("OS call failed: Invalid argument", err.first);
  EXPECT_EQ(-1, err.second);
  EXPECT_FALSE(out.is_open());
}

TEST(FileUtil, TemporaryFilesWithOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  TempDir dir("file_util_test");
  std::string templ = dir.at("m.XXXXXX");
  const int fd = mkstemp(templ, 0640, 1234, 1235);
  ASSERT_GE(fd, 0);
  close(fd);
  struct stat st;
  ASSERT_EQ(0, stat(templ.c_str(), &st));
  EXPECT_EQ(1234u, st.st_uid);
  EXPECT_EQ(1235u, st.st_gid);

  const std::string otempl = dir.at("o.XXXXXX");
  std::vector<char> buf(otempl.begin(), otempl.end());
  buf.push_back('\0');
  {
    std::ofstream out;
    OpenTempFile(buf.data(), 0600, 1234, 1235, out);
    out << "theirs";
  }
  ASSERT_EQ(0, stat(buf.data(), &st));
  EXPECT_EQ(1234u, st.st_uid);
  EXPECT_EQ("theirs", Content(buf.data()));

  // A user who may not give the file away: the file made is removed again,
  // by both forms.
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0711));
  ASSERT_EQ(0, mkdir(dir.at("open").c_str(), 0777));
  ASSERT_EQ(0, chmod(dir.at("open").c_str(), 0777));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    std::string t = dir.at("open/c.XXXXXX");
    if (mkstemp(t, 0600, 0, 0) != -1) _exit(101);
    if (errno != EPERM) _exit(102);
    std::string s = dir.at("open/s.XXXXXX");
    std::ofstream out;
    try {
      OpenTempFile(&s[0], 0600, 0, 0, out);
      _exit(103);
    } catch (const vexa::SystemException& e) {
      if (e.rc() != -1 || out.is_open()) _exit(104);
    }
    _exit(0);
  }
  int wstatus = 0;
  ASSERT_EQ(pid, waitpid(pid, &wstatus, 0));
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(0, WEXITSTATUS(wstatus));
  EXPECT_TRUE(std::filesystem::is_empty(dir.at("open")));
}

TEST(FileUtil, GuardsAndDirectories) {
  TempDir dir("file_util_test");
  const std::string f = Make(dir.at("f"), "x", 0644);
  { AutoFileDelete guard(f); }
  EXPECT_FALSE(Exists(f));
  Make(f, "x", 0644);
  {
    AutoFileDelete guard(f);
    guard.path.clear();
  }
  EXPECT_TRUE(Exists(f));

  Directory d(dir.path().c_str());
  ASSERT_NE(nullptr, d.dir);
  closedir(d.dir);
  const auto err = Thrown<vexa::NotFoundException>(
      [&] { Directory missing(dir.at("none").c_str()); });
  EXPECT_EQ("Cannot open directory " + dir.at("none") + ": No such file or directory",
            err.first);
  EXPECT_EQ(ENOENT, err.second);
}

TEST(FileUtil, WholeFiles) {
  TempDir dir("file_util_test");
  const std::string data("a\0b\xff\n", 5);
  WriteFile(dir.at("w"), data, nullptr);
  int mode = 0;
  EXPECT_EQ(data, ReadFile(dir.at("w"), &mode));
  int want = 0640;
  WriteFile(dir.at("w"), "short", &want);
  EXPECT_EQ("short", ReadFile(dir.at("w"), &mode));  // truncated
  EXPECT_EQ(0100640, mode);

  // Missing directory: unreported without a mode, thrown with one.
  WriteFile(dir.at("none/w"), data, nullptr);
  EXPECT_FALSE(Exists(dir.at("none")));
  auto err = Thrown<vexa::SystemException>([&] { WriteFile(dir.at("none/w"), data, &want); });
  EXPECT_EQ("OS call failed: No such file or directory", err.first);
  EXPECT_EQ(-1, err.second);

  EXPECT_EQ("", ReadFile(dir.at("none"), nullptr));
  err = Thrown<vexa::SystemException>([&] { ReadFile(dir.at("none"), &mode); });
  EXPECT_EQ("OS call failed: No such file or directory", err.first);
}

TEST(FileUtil, CopyFileNeverWritesThroughALink) {
  TempDir dir("file_util_test");
  const std::string big(100000, 'q');
  const std::string src = Make(dir.at("src"), big, 04751);
  const std::string target = Make(dir.at("target"), "target", 0600);
  ASSERT_EQ(0, symlink(target.c_str(), dir.at("dst").c_str()));

  CopyFile(src, dir.at("dst"));
  struct stat st;
  ASSERT_EQ(0, lstat(dir.at("dst").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(04751u, st.st_mode & 07777);
  EXPECT_EQ(big, Content(dir.at("dst")));
  EXPECT_EQ("target", Content(target));
  EXPECT_EQ(0600, GetPerms(target));

  // Through a link at the source: the content and mode of its file.
  ASSERT_EQ(0, symlink("target", dir.at("srclink").c_str()));
  CopyFile(dir.at("srclink"), dir.at("dst"));  // over an existing file
  EXPECT_EQ("target", Content(dir.at("dst")));
  EXPECT_EQ(0600, GetPerms(dir.at("dst")));

  auto err = Thrown<vexa::IOException>([&] { CopyFile(dir.at("none"), dir.at("d2")); });
  EXPECT_EQ("Failed to get real path for file:'" + dir.at("none") +
                "'\n: No such file or directory",
            err.first);
  EXPECT_EQ(ENOENT, err.second);
  const auto sys = Thrown<vexa::SystemException>(
      [&] { CopyFile(src, dir.at("none/d")); });
  EXPECT_EQ("OS call failed: No such file or directory", sys.first);
  EXPECT_EQ(-1, sys.second);
}

// A destination that is a hard link to another file: the copy replaces the
// name and leaves the other file as it was. Nothing but the copy is left in
// the directory, also when the copy fails.
TEST(FileUtil, CopyFileReplacesTheNameNotTheFileBehindIt) {
  TempDir dir("file_util_test");
  const std::string src = Make(dir.at("src"), "new content", 0644);
  const std::string victim = Make(dir.at("victim"), "secret", 0600);
  const std::string dst = dir.at("dst");
  ASSERT_EQ(0, link(victim.c_str(), dst.c_str()));

  CopyFile(src, dst);
  EXPECT_EQ("secret", Content(victim));
  EXPECT_EQ(0600, GetPerms(victim));
  EXPECT_EQ("new content", Content(dst));
  struct stat a, b;
  ASSERT_EQ(0, stat(victim.c_str(), &a));
  ASSERT_EQ(0, stat(dst.c_str(), &b));
  EXPECT_NE(a.st_ino, b.st_ino);
  EXPECT_EQ(1u, a.st_nlink);

  // The destination's name holds a directory: the copy fails, and neither
  // the directory nor a half-made file is left changed or behind.
  ASSERT_EQ(0, mkdir(dir.at("taken").c_str(), 0755));
  Make(dir.at("taken/inside"), "x", 0644);
  Thrown<vexa::SystemException>([&] { CopyFile(src, dir.at("taken")); });
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    names.insert(e.path().filename().string());
  }
  EXPECT_EQ((std::set<std::string>{"src", "victim", "dst", "taken"}), names);
  EXPECT_EQ("x", Content(dir.at("taken/inside")));
}

// Run by root on a file another user owns, the copy is root's: it never
// carries set-user-id or set-group-id bits the source's owner chose.
TEST(FileUtil, CopyFileDropsSetIdBitsOfAnotherOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  TempDir dir("file_util_test");
  struct Case {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    mode_t want;
  };
  const Case cases[] = {
      {0, 0, 04755, 04755},     // same owner and group: kept
      {0, 0, 06711, 06711},
      {1000, 0, 04755, 0755},   // another owner
      {0, 1000, 02755, 0755},   // another group
      {1000, 0, 02755, 0755},
      {1000, 1000, 06755, 0755},
      {1000, 1000, 01755, 01755},  // only the set-id bits go
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.uid << ":" << c.gid << " " << std::oct << c.mode);
    const std::string src = Make(dir.at("src"), "#!/bin/sh\n", 0600);
    ASSERT_EQ(0, chown(src.c_str(), c.uid, c.gid));
    ASSERT_EQ(0, chmod(src.c_str(), c.mode));
    CopyFile(src, dir.at("copy"));
    struct stat st;
    ASSERT_EQ(0, stat(dir.at("copy").c_str(), &st));
    EXPECT_EQ(0u, st.st_uid);
    EXPECT_EQ(c.want, st.st_mode & 07777);
    unlink(src.c_str());
  }
}

// Root copies a link in another user's directory while that user swaps it
// between a set-user-id program of root's and a script of their own: the
// mode and owner of the copy are always those of the file whose content it
// holds, so no copy is the user's script set-user-id root.
TEST(FileUtil, CopyFileTakesModeAndContentFromOneFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root and another user";
  TempDir dir("file_util_test");
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  const std::string tool = Make(dir.at("tool"), "root's tool", 0755);
  ASSERT_EQ(0, chmod(tool.c_str(), 04755));
  const std::string home = dir.at("home");
  ASSERT_EQ(0, mkdir(home.c_str(), 0755));
  ASSERT_EQ(0, chown(home.c_str(), kOtherUser, kOtherUser));
  const std::string script = Make(home + "/script", "the user's script", 0755);
  ASSERT_EQ(0, chown(script.c_str(), kOtherUser, kOtherUser));
  const std::string src = home + "/src";
  ASSERT_EQ(0, symlink(tool.c_str(), src.c_str()));
  ASSERT_EQ(0, lchown(src.c_str(), kOtherUser, kOtherUser));

  const std::string next = home + "/next";
  OtherUserLoop swapper([&] {
    for (const std::string& target : {script, tool}) {
      unlink(next.c_str());
      if (symlink(target.c_str(), next.c_str()) == 0) rename(next.c_str(), src.c_str());
    }
  });
  ASSERT_TRUE(swapper.started());
  const std::string copy = dir.at("copy");
  int copies = 0;
  for (int i = 0; i < 400; ++i) {
    try {
      CopyFile(src, copy);
    } catch (const vexa::Base_Exception&) {
      continue;  // the link was between two names
    }
    ++copies;
    struct stat st;
    ASSERT_EQ(0, stat(copy.c_str(), &st));
    const std::string content = Content(copy);
    if (content != "root's tool") {
      ASSERT_EQ("the user's script", content);
      ASSERT_EQ(0u, st.st_mode & (S_ISUID | S_ISGID)) << "after " << copies << " copies";
    } else {
      ASSERT_EQ(04755u, st.st_mode & 07777);
    }
  }
  EXPECT_GT(copies, 0);
}

// A copy that cannot be made whole throws, and leaves the destination as it
// was and nothing else behind: a source that cannot be opened, one that
// cannot be read, and a full disk (here: a file-size limit).
TEST(FileUtil, CopyFileFailureLeavesTheDestination) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root and another user";
  TempDir dir("file_util_test");
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  const std::string big(409600, 'b');
  Make(dir.at("big"), big, 0644);
  Make(dir.at("private"), "root's only", 0600);
  ASSERT_EQ(0, mkdir(dir.at("tree").c_str(), 0755));
  ASSERT_EQ(0, mkdir(dir.at("to").c_str(), 0777));
  ASSERT_EQ(0, chmod(dir.at("to").c_str(), 0777));
  struct Case {
    const char* what;
    std::string src;
    std::function<void()> limit;  // run in the child before the copy
    const char* error;
  };
  const Case cases[] = {
      {"unreadable source", dir.at("private"),
       [] {
         if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) ADD_FAILURE() << "setuid";
       },
       "OS call failed: Permission denied"},
      {"source that cannot be read", dir.at("tree"), [] {}, "OS call failed: Is a directory"},
      {"full disk", dir.at("big"),
       [] {
         signal(SIGXFSZ, SIG_IGN);
         const struct rlimit limit = {90112, 90112};
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "setrlimit";
       },
       "OS call failed: File too large"},
  };
  const std::string dst = dir.at("to/dst");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(dst, "precious data", 0640);
    ASSERT_EQ(0, chown(dst.c_str(), kOtherUser, kOtherUser));
    const int rc = zarptest::RunInChild(0, [&] {
      c.limit();
      const auto err = Thrown<vexa::SystemException>([&] { CopyFile(c.src, dst); });
      EXPECT_EQ(c.error, err.first);
      EXPECT_EQ(-1, err.second);
    });
    EXPECT_EQ(0, rc);
    const std::string left = Content(dst);
    EXPECT_TRUE(left == "precious data") << left.size() << " bytes: " << left.substr(0, 20);
    EXPECT_EQ(0640, GetPerms(dst));
    EXPECT_EQ((std::set<std::string>{"dst"}), Names(dir.at("to")));
  }
}

// Without /proc, another user who owns the directory swaps a link to a file
// of root's in for each temporary file as soon as it appears: what root then
// writes through the stream still goes to the file made, never through the
// link.
TEST(FileUtil, OpenTempFileStreamIsTheFileMade) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root and another user";
  TempDir dir("file_util_test");
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  const std::string victim = Make(dir.at("victim"), "root's data", 0644);
  const std::string home = dir.at("home");
  ASSERT_EQ(0, mkdir(home.c_str(), 0755));
  ASSERT_EQ(0, chown(home.c_str(), kOtherUser, kOtherUser));
  const int rc = zarptest::RunInChild(CLONE_NEWNS, [&] {
    ASSERT_EQ(0, mount("none", "/proc", "tmpfs", 0, nullptr));
    ASSERT_NE(0, access("/proc/self/fd", F_OK));
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, home.c_str(), IN_CREATE), 0);
    const std::string link = home + "/link";
    OtherUserLoop swapper([&] {
      alignas(struct inotify_event) char events[4096];
      const ssize_t n = read(watch, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(events + at);
        if (e->len > 0 && strncmp(e->name, "t.", 2) == 0) {
          unlink(link.c_str());
          if (symlink(victim.c_str(), link.c_str()) == 0) {
            rename(link.c_str(), (home + "/" + e->name).c_str());
          }
        }
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
      }
    });
    ASSERT_TRUE(swapper.started());
    for (int i = 0; i < 500; ++i) {
      std::string templ = home + "/t.XXXXXX";
      std::ofstream out;
      if (i % 2 == 0) {
        OpenTempFile(&templ[0], 0644, out);
      } else {
        OpenTempFile(&templ[0], 0644, kOtherUser, kOtherUser, out);
      }
      out << "written by root";
      out.close();
      unlink(templ.c_str());
      ASSERT_EQ("root's data", Content(victim)) << "after " << i << " files";
    }
  });
  if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(0, rc);
}

// With one descriptor left, the temporary file and its stream still come
// out whole: the stream uses the descriptor of the file made. Never is a
// file left behind for a stream that did not open.
TEST(FileUtil, OpenTempFileNeedsOneDescriptor) {
#if defined(__SANITIZE_ADDRESS__)
  // Their checks of memory open a pipe: they need descriptors of their own.
  GTEST_SKIP() << "under the sanitizers";
#endif
  TempDir dir("file_util_test");
  const int rc = zarptest::RunInChild(0, [&] {
    // Every descriptor below the limit is taken but the last.
    int highest = 2;
    for (int fd = 3; fd < 1024; ++fd) {
      if (fcntl(fd, F_GETFD) >= 0) highest = fd;
    }
    for (int fd = 3; fd <= highest; ++fd) {
      if (fcntl(fd, F_GETFD) < 0) {
        ASSERT_EQ(fd, fcntl(0, F_DUPFD_CLOEXEC, fd));
      }
    }
    const struct rlimit limit = {static_cast<rlim_t>(highest) + 2,
                                 static_cast<rlim_t>(highest) + 2};
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
    std::string templ = dir.at("t.XXXXXX");
    std::ofstream out;
    OpenTempFile(&templ[0], 0600, out);
    EXPECT_TRUE(out.is_open());
    EXPECT_EQ(out.is_open(), Exists(templ));
    out << "whole";
    out.close();
    EXPECT_TRUE(out.good());
  });
  EXPECT_EQ(0, rc);
  for (const std::string& name : Names(dir.path())) EXPECT_EQ("whole", Content(dir.at(name)));
}

TEST(FileUtil, CopyFilesByPattern) {
  TempDir dir("file_util_test");
  ASSERT_EQ(0, mkdir(dir.at("from").c_str(), 0755));
  ASSERT_EQ(0, mkdir(dir.at("to").c_str(), 0755));
  for (const char* name : {"abc", "cab", "xyz", "b"}) Make(dir.at("from/") + name, name, 0644);

  auto copied = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.at("to"))) {
      names.insert(e.path().filename().string());
      EXPECT_EQ(e.path().filename().string(), Content(e.path().string()));
    }
    return names;
  };
  CopyFiles(dir.at("from"), dir.at("to"), "^a");
  EXPECT_TRUE(copied().empty());
  CopyFiles(dir.at("from"), dir.at("to"), "c$");
  EXPECT_TRUE(copied().empty());
  CopyFiles(dir.at("from"), dir.at("to"), "b");
  EXPECT_EQ((std::set<std::string>{"abc", "cab", "b"}), copied());

  const auto err = Thrown<vexa::BadDataException>(
      [&] { CopyFiles(dir.at("from"), dir.at("to"), "(a"); });
  EXPECT_EQ(0u, err.first.find("CopyFiles: Error compiling pattern: "));
  EXPECT_EQ(REG_EPAREN, err.second);
  Thrown<vexa::NotFoundException>([&] { CopyFiles(dir.at("none"), dir.at("to"), "a"); });
  // A failing copy ends the walk with its exception.
  Thrown<vexa::SystemException>([&] { CopyFiles(dir.at("from"), dir.at("none"), "a"); });
}

TEST(FileUtil, GzipWholeFiles) {
  TempDir dir("file_util_test");
  std::string data;
  for (int i = 0; i < 5000; ++i) data += "line " + std::to_string(i) + "\n";
  ASSERT_GT(data.size(), 16384u * 2);
  Make(dir.at("plain"), data, 0644);

  vexa::gzip(dir.at("plain").c_str(), dir.at("plain.gz").c_str());
  const std::string packed = Content(dir.at("plain.gz"));
  ASSERT_GT(packed.size(), 2u);
  EXPECT_EQ('\x1f', packed[0]);
  EXPECT_EQ('\x8b', packed[1]);
  EXPECT_LT(packed.size(), data.size());
  EXPECT_TRUE(Exists(dir.at("plain")));  // the source stays
  // Read back by zlib itself.
  gzFile in = gzopen(dir.at("plain.gz").c_str(), "r");
  ASSERT_NE(nullptr, in);
  std::string back(data.size() + 10, '\0');
  EXPECT_EQ(static_cast<int>(data.size()),
            gzread(in, &back[0], static_cast<unsigned>(back.size())));
  gzclose(in);
  back.resize(data.size());
  EXPECT_EQ(data, back);

  vexa::gunzip(dir.at("plain.gz").c_str(), dir.at("again").c_str());
  EXPECT_EQ(data, Content(dir.at("again")));
  // Plain data passes through unchanged.
  vexa::gunzip(dir.at("plain").c_str(), dir.at("copy").c_str());
  EXPECT_EQ(data, Content(dir.at("copy")));

  vexa::gzip(dir.at("none").c_str(), dir.at("none.gz").c_str());
  vexa::gunzip(dir.at("none").c_str(), dir.at("none.out").c_str());
  vexa::gzip(nullptr, dir.at("n.gz").c_str());
  vexa::gunzip(dir.at("plain.gz").c_str(), nullptr);
  EXPECT_FALSE(Exists(dir.at("none.gz")));
  EXPECT_FALSE(Exists(dir.at("none.out")));
  EXPECT_FALSE(Exists(dir.at("n.gz")));
}

// The reporting form: 0 only for a whole gzip file; a failure is named and,
// when the source cannot be read, nothing is created.
TEST(FileUtil, GzipCheckedReports) {
  TempDir dir("file_util_test");
  const std::string data(40000, 'g');
  Make(dir.at("plain"), data, 0644);
  EXPECT_EQ(0, vexa::gzipChecked(dir.at("plain").c_str(), dir.at("plain.gz").c_str()));
  gzFile in = gzopen(dir.at("plain.gz").c_str(), "r");
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(0, gzdirect(in));
  std::string back(data.size() + 10, '\0');
  EXPECT_EQ(static_cast<int>(data.size()),
            gzread(in, &back[0], static_cast<unsigned>(back.size())));
  gzclose(in);

  struct Case {
    const char* src;
    const char* dst;
    int want;
  };
  const std::string plain = dir.at("plain"), none = dir.at("none");
  const std::string deep = dir.at("no/such/out.gz"), out = dir.at("out.gz");
  const Case cases[] = {{none.c_str(), out.c_str(), ENOENT},
                        {plain.c_str(), deep.c_str(), ENOENT},
                        {nullptr, out.c_str(), EINVAL},
                        {plain.c_str(), nullptr, EINVAL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src ? c.src : "(null)");
    EXPECT_EQ(c.want, vexa::gzipChecked(c.src, c.dst));
  }
  EXPECT_FALSE(Exists(out));
}

// The files of the gzip functions are open close-on-exec: a program run
// while one of them works inherits neither. Each is held mid-way, writing
// into a FIFO that is read only once the descriptors have been listed.
TEST(FileUtil, GzipFilesAreNotInherited) {
  TempDir dir("file_util_test");
  std::string data;
  unsigned seed = 3;
  while (data.size() < (1u << 20)) data += static_cast<char>(rand_r(&seed));  // no pipe holds it
  Make(dir.at("plain"), data, 0644);
  ASSERT_EQ(0, vexa::gzipChecked(dir.at("plain").c_str(), dir.at("plain.gz").c_str()));
  struct Case {
    const char* what;
    std::string src;
    void (*run)(const char*, const char*);
  };
  const Case cases[] = {
      {"gzip", dir.at("plain"), &vexa::gzip},
      {"gzipChecked", dir.at("plain"),
       [](const char* src, const char* dst) { vexa::gzipChecked(src, dst); }},
      {"gunzip", dir.at("plain.gz"), &vexa::gunzip},
  };
  const std::string fifo = dir.at("fifo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::thread worker([&] { c.run(c.src.c_str(), fifo.c_str()); });
    const int reader = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // the worker has both open now
    ASSERT_GE(reader, 0);
    bool ran = false;
    const std::map<int, std::string> inherited = zarptest::InheritedDescriptors(&ran);
    EXPECT_TRUE(ran);
    for (const auto& fd : inherited) {
      EXPECT_NE(c.src, fd.second) << fd.first;
      EXPECT_NE(fifo, fd.second) << fd.first;
    }
    char buffer[65536];
    while (read(reader, buffer, sizeof buffer) > 0) {
    }
    worker.join();
    close(reader);
    unlink(fifo.c_str());
  }
}

TEST(FileUtil, CoreDumpLimit) {
  // In a child: the limit is process-wide, and a lowered hard limit cannot
  // be raised again without privilege.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rlimit l;
    if (getrlimit(RLIMIT_CORE, &l) != 0) _exit(1);
    if (l.rlim_max == RLIM_INFINITY) {
      if (vexa::ulimitSetCore(true) != 0) _exit(2);
      if (getrlimit(RLIMIT_CORE, &l) != 0 || l.rlim_cur != RLIM_INFINITY) _exit(3);
    }
    if (vexa::ulimitSetCore(false) != 0) _exit(4);
    if (getrlimit(RLIMIT_CORE, &l) != 0 || l.rlim_cur != 0 || l.rlim_max != 0) _exit(5);
    // Raising a lowered hard limit needs privilege; either way the result is
    // setrlimit's.
    const int up = vexa::ulimitSetCore(true);
    if (up == 0 ? (getrlimit(RLIMIT_CORE, &l) != 0 || l.rlim_max != RLIM_INFINITY)
                : errno != EPERM) {
      _exit(6);
    }
    vexa::ulimitSetData();
    _exit(0);
  }
  int wstatus = 0;
  ASSERT_EQ(pid, waitpid(pid, &wstatus, 0));
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(0, WEXITSTATUS(wstatus));
}

// While the caller holds its temporary files open, a program it runs
// inherits none of their descriptors (the streams' included).
TEST(FileUtil, TemporaryFilesAreNotInherited) {
  TempDir dir("file_util_test");
  std::string plain = dir.at("p.XXXXXX");
  const int fd1 = mkstemp(plain);
  std::string owned = dir.at("m.XXXXXX");
  const int fd2 = mkstemp(owned, 0640, geteuid(), getegid());
  ASSERT_GE(fd1, 0);
  ASSERT_GE(fd2, 0);
  std::string names[2] = {dir.at("o.XXXXXX"), dir.at("u.XXXXXX")};
  std::ofstream streams[2];
  OpenTempFile(&names[0][0], 0600, streams[0]);
  OpenTempFile(&names[1][0], 0600, geteuid(), getegid(), streams[1]);
  ASSERT_TRUE(streams[0].is_open());
  ASSERT_TRUE(streams[1].is_open());

  bool ran = false;
  const std::map<int, std::string> inherited = zarptest::InheritedDescriptors(&ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(0u, inherited.count(fd1));
  EXPECT_EQ(0u, inherited.count(fd2));
  for (const auto& fd : inherited) {
    for (const std::string& name : {plain, owned, names[0], names[1]}) {
      EXPECT_NE(name, fd.second) << fd.first;
    }
  }
  close(fd1);
  close(fd2);
}

// The stream's descriptor is close-on-exec from the moment it exists, not
// only once OpenTempFile returns: a program that another thread runs in
// between inherits nothing (the helper looks at every descriptor opened).
TEST(FileUtil, TemporaryFileStreamsAreNeverInheritable) {
  TempDir dir("file_util_test");
  const std::string command =
      std::string(ZARP_TEST_HELPER_DIR) + "/open_fd_flags '" + dir.path() + "' tempfile";
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// Each allocation of OpenTempFile and of CopyFile fails in turn (see the
// helper): a stream or copy that cannot be had leaves no file and no
// descriptor behind, and the copy's destination as it was.
TEST(FileUtil, FailedAllocationsLeaveNothing) {
  for (const char* op : {"tempfile", "copy"}) {
    SCOPED_TRACE(op);
    TempDir dir("file_util_test");
    const std::string command = std::string(ZARP_TEST_HELPER_DIR) + "/file_alloc_fail '" +
                                dir.path() + "' " + op;
    const int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the allocator cannot be replaced";
    EXPECT_EQ(0, WEXITSTATUS(status));
  }
}

}  // namespace
