#include "log_file.h"

#include <regex.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_util.h"
#include "log.h"
#include "log_capture.h"
#include "namespace_child.h"
#include "properties.h"
#include "temp_dir.h"

namespace {

using zarptest::Content;
using zarptest::Exists;

using vexa::Logger;

// Loading a configuration applies its log settings, the destination too.
void Apply(const std::string& text) {
  vexa::Properties props;
  std::istringstream stream(text);
  props.load(stream, true);
}

// The content of a gzip file, read by zlib itself; false for anything that
// is not one whole gzip stream.
bool Gunzip(const std::string& packed, std::string& plain) {
  plain.clear();
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    char out[4096];
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    rc = inflate(&z, Z_NO_FLUSH);
    plain.append(out, sizeof out - z.avail_out);
  }
  const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

// Runs body in a child process; its exit status, or 100 when it did not exit.
template <typename F>
int InChild(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    channel = Logger::GetLogger("lft");
  }
  void TearDown() override { Apply(""); }  // back to the system log
  void Use(const std::string& settings) {
    Apply("logger.destination = " + path + "\n" + settings);
  }
  void Write(const char* text) { channel->log(Logger::WARN, "", 0, "", "%s", text); }

  zarptest::TempDir temp{"zarp_logfile"};
  const std::string dir = temp.path();
  const std::string path = dir + "/t.log";
  boost::shared_ptr<Logger> channel;
  LogCapture capture;
};

TEST_F(LogFileTest, PrefixLayout) {
  char host[256] = "";
  gethostname(host, sizeof host);
  std::string shortHost(host, strcspn(host, "."));
  char buffer[512];
  int n = vexa::BuildMessagePrefix(buffer, sizeof buffer, "_lead ");
  EXPECT_EQ(n, static_cast<int>(strlen(buffer)));
  std::string want = "^_lead [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4} " +
                     shortHost + " " + program_invocation_short_name + "\\[" +
                     std::to_string(getpid()) + "\\]: $";
  regex_t re;
  ASSERT_EQ(regcomp(&re, want.c_str(), REG_EXTENDED | REG_NOSUB), 0);
  EXPECT_EQ(regexec(&re, buffer, 0, nullptr, 0), 0) << buffer;
  regfree(&re);
  // A short buffer is cut and the count says what was written.
  char small[10];
  EXPECT_EQ(vexa::BuildMessagePrefix(small, sizeof small, "_lead "), 9);
  EXPECT_EQ(std::string(small), std::string(buffer, 9));
}

TEST_F(LogFileTest, LinesGoToTheFileThenBackToTheSystemLog) {
  Use("logger.file.flush.frequency = 1\n");
  ASSERT_TRUE(vexa::LogFile().isOpened());
  Write("to the file");
  std::vector<std::string> lines = Lines(Content(path));
  ASSERT_EQ(lines.size(), 1u);
  char prefix[512];
  vexa::BuildMessagePrefix(prefix, sizeof prefix, "");
  std::string tail = std::string(" ") + program_invocation_short_name + "[" +
                     std::to_string(getpid()) + "]: WARN  lft to the file";
  EXPECT_NE(lines[0].find(tail), std::string::npos) << lines[0];
  EXPECT_TRUE(capture.grep("to the file").empty());
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  Apply("");
  EXPECT_FALSE(vexa::LogFile().isOpened());
  Write("to the system log");
  EXPECT_EQ(capture.grep("to the system log").size(), 1u);
  EXPECT_EQ(Lines(Content(path)).size(), 1u);
}

// Control characters that a caller passes in a logged text (a user name, a
// value) are written escaped: a line feed cannot end the line early and
// start a forged one. The system log gets the text as it is.
TEST_F(LogFileTest, ControlCharactersAreWrittenEscaped) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"joe\nsshd[1]: root login accepted", "joe\\nsshd[1]: root login accepted"},
      {"a\rb\tc\033[2J\x01", "a\\x0db\\x09c\\x1b[2J\\x01"},
      {"DOMAIN\\joe caf\xc3\xa9 ~\x7f", "DOMAIN\\joe caf\xc3\xa9 ~\x7f"},
      {"Setting x to y\n", "Setting x to y"},  // a trailing line feed is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Use("logger.file.flush.frequency = 1\n");
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    Write(c.text);
    const std::vector<std::string> lines = Lines(Content(path));
    ASSERT_EQ(lines.size(), 1u);
    const std::string tail = std::string("WARN  lft ") + c.written;
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), tail.size())), tail);
    Apply("");
    capture.clear();
    Write(c.text);
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0], std::string("WARN  lft ") + c.text);
  }
  // A dump keeps a line of the file per line of the dump.
  Use("logger.file.flush.frequency = 1\n");
  ASSERT_EQ(truncate(path.c_str(), 0), 0);
  unsigned char data[17];
  for (unsigned i = 0; i < sizeof data; ++i) data[i] = static_cast<unsigned char>(i * 8);
  channel->hexData(Logger::WARN, "dump", data, sizeof data);
  const std::vector<std::string> lines = Lines(Content(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("]: WARN  lft 00 08 10 18 20 28 30 38 40 48 50 58 60 68 70 78   "
                          ".... (08@HPX`hpx "),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("]: WARN  lft 80"), std::string::npos) << lines[2];
}

// The program name and host name in the prefix of a file line come from
// outside too: whoever starts a set-user-id program chooses its name.
TEST_F(LogFileTest, ProgramNameIsWrittenEscaped) {
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/log_line_child";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(helper.c_str(), "/x/evil\nsshd[1]: root login accepted", path.c_str(), "hello",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> lines = Lines(Content(path));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" evil\\nsshd[1]: root login accepted[" ), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("]: WARN  llc hello"), std::string::npos) << lines[0];
}

// A host name of the longest legal length, 64 characters, is shown by its
// first label like any other. The child gets a host-name namespace of its
// own and starts a process that has never built a prefix.
TEST_F(LogFileTest, LongestHostNameIsShown) {
  const std::string host = "build-host-with-a-long-label-01.department-seven.corp.example";
  ASSERT_EQ(host.size() + 3, 64u);
  const std::string name = host + ".zz";
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/log_line_child";
  const int rc = zarptest::RunInChild(CLONE_NEWUTS, [&] {
    ASSERT_EQ(sethostname(name.data(), name.size()), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(helper.c_str(), helper.c_str(), path.c_str(), "named", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
  });
  if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no host-name namespace here";
  ASSERT_EQ(rc, 0);
  const std::vector<std::string> lines = Lines(Content(path));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" build-host-with-a-long-label-01 log_line_child["), std::string::npos)
      << lines[0];
}

TEST_F(LogFileTest, CacheFlushesEveryFewLines) {
  Use("logger.file.flush.frequency = 3\n");
  Write("one");
  Write("two");
  EXPECT_EQ(Content(path), "");
  Write("three");
  std::vector<std::string> lines = Lines(Content(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("WARN  lft three"), std::string::npos);

  struct Case {
    const char* value;
    int want;
  };
  const Case cases[] = {{"600", 512}, {"-4", 10}, {"", 10}, {"0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Use(std::string("logger.file.flush.frequency = ") + c.value + "\n");
    EXPECT_EQ(vexa::LogFile().settings().flushFrequency, c.want);
  }
}

TEST_F(LogFileTest, SettingsAreBounded) {
  Use("logger.file.maxsize = 4096\nlogger.file.maxcount = -2\nlogger.file.zip.backup = YES\n");
  vexa::FileLogSettings s = vexa::LogFile().settings();
  EXPECT_EQ(s.maxSize, 4096LL * 1048576);  // no 32-bit overflow
  EXPECT_EQ(s.maxCount, 5);
  EXPECT_TRUE(s.zip);
  Use("logger.file.maxsize = -1\nlogger.file.zip.backup = on\n");
  s = vexa::LogFile().settings();
  EXPECT_EQ(s.maxSize, 0);
  EXPECT_FALSE(s.zip);
}

TEST_F(LogFileTest, RotationKeepsANumberedSeries) {
  Use("logger.file.maxsize = 0\nlogger.file.maxcount = 3\nlogger.file.flush.frequency = 1\n");
  const char* texts[] = {"L1", "L2", "L3", "L4", "L5"};
  for (const char* t : texts) Write(t);
  // Every flush line finds the file at the limit and rotates it.
  EXPECT_EQ(Content(path), "");
  const char* want[] = {"L5", "L4", "L3"};
  for (int i = 1; i <= 3; ++i) {
    std::vector<std::string> lines = Lines(Content(path + "." + std::to_string(i)));
    ASSERT_EQ(lines.size(), 1u) << i;
    EXPECT_NE(lines[0].find(std::string("lft ") + want[i - 1]), std::string::npos);
  }
  EXPECT_FALSE(Exists(path + ".4"));
}

// The size found at the open and the lines written since count: the line
// that takes the file to the limit, or past it, rotates it, none before; a
// file already at the limit is rotated by its first line.
TEST_F(LogFileTest, RotationAtTheLineThatReachesTheLimit) {
  char prefix[512];
  const size_t lineLength =
      static_cast<size_t>(vexa::BuildMessagePrefix(prefix, sizeof prefix, "")) + 10 + 3 + 1;
  const size_t limit = 1048576;
  struct Case {
    const char* name;
    size_t before;   // bytes in the file at the open
    int rotatingLine;  // the line (1 to 3) after which ".1" exists
  };
  const Case cases[] = {
      {"one byte short after two lines", limit - 2 * lineLength - 1, 3},
      {"exactly at the limit after two lines", limit - 2 * lineLength, 2},
      {"past the limit after two lines", limit - 2 * lineLength + 1, 2},
      {"at the limit before the first line", limit, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Apply("");
    unlink((path + ".1").c_str());
    const std::string before(c.before, 'o');
    zarptest::Make(path, before, 0644);
    Use("logger.file.maxsize = 1\nlogger.file.maxcount = 1\nlogger.file.flush.frequency = 1\n");
    const char* texts[] = {"ab1", "ab2", "ab3"};
    for (int line = 1; line <= 3; ++line) {
      Write(texts[line - 1]);
      ASSERT_EQ(Exists(path + ".1"), line >= c.rotatingLine) << "after line " << line;
    }
    const std::string rotated = Content(path + ".1");
    EXPECT_EQ(rotated.size(), c.before + static_cast<size_t>(c.rotatingLine) * lineLength);
    EXPECT_EQ(rotated.compare(0, before.size(), before), 0);
    EXPECT_EQ(Lines(Content(path)).size(), static_cast<size_t>(3 - c.rotatingLine));
  }
}

TEST_F(LogFileTest, RotationWithGzip) {
  Use("logger.file.maxsize = 0\nlogger.file.maxcount = 2\nlogger.file.flush.frequency = 1\n"
      "logger.file.zip.backup = true\n");
  Write("Z1");
  Write("Z2");
  Write("Z3");
  EXPECT_FALSE(Exists(path + ".1"));
  EXPECT_FALSE(Exists(path + ".3.gz"));
  const char* want[] = {"Z3", "Z2"};
  for (int i = 1; i <= 2; ++i) {
    std::string plain;
    ASSERT_TRUE(Gunzip(Content(path + "." + std::to_string(i) + ".gz"), plain)) << i;
    std::vector<std::string> lines = Lines(plain);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("lft ") + want[i - 1]), std::string::npos);
  }
}

// A process that died while compressing "t.log.1" left it beside a partial
// "t.log.1.gz". The next rotation compresses "t.log.1" again, whole, and the
// series goes on rotating.
TEST_F(LogFileTest, InterruptedCompressionIsDoneAgain) {
  const std::string old = "an old rotated line\n";
  zarptest::Make(path + ".1", old, 0644);
  std::string whole;
  {
    gzFile gz = gzopen((path + ".1.gz.tmp").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, old.data(), static_cast<unsigned>(old.size()));
    gzclose(gz);
    whole = Content(path + ".1.gz.tmp");
    unlink((path + ".1.gz.tmp").c_str());
  }
  zarptest::Make(path + ".1.gz", whole.substr(0, whole.size() / 2), 0644);
  Use("logger.file.maxsize = 0\nlogger.file.maxcount = 3\nlogger.file.flush.frequency = 1\n"
      "logger.file.zip.backup = true\n");
  Write("G1");
  Write("G2");
  EXPECT_FALSE(Exists(path + ".1"));
  EXPECT_EQ(Content(path), "");
  std::string plain;
  ASSERT_TRUE(Gunzip(Content(path + ".3.gz"), plain));
  EXPECT_EQ(plain, old);
  const char* want[] = {"G2", "G1"};
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(Gunzip(Content(path + "." + std::to_string(i) + ".gz"), plain)) << i;
    EXPECT_NE(plain.find(std::string("lft ") + want[i - 1]), std::string::npos) << i;
  }
}

// A compressed rotation on a full file system keeps the rotated file as it
// is and leaves no partial ".gz"; once there is room again, the next rotation
// compresses it into its place in the series. The file system is a small
// tmpfs, mounted in a private mount namespace of a child process.
TEST_F(LogFileTest, FullDiskKeepsTheRotatedFile) {
  int rc = InChild([this]() {
    const std::string small = dir + "/small";
    if (mkdir(small.c_str(), 0755) != 0) return 1;
    if (unshare(CLONE_NEWNS) != 0) return 99;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 99;
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=128k") != 0) return 99;
    const std::string log = small + "/t.log";
    // Ten pages that compress poorly, then a filler up to the last byte.
    std::string old;
    unsigned seed = 7;
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    while (old.size() < 40960) old += kDigits[rand_r(&seed) % 64];
    zarptest::Make(log, old, 0644);
    if (Content(log) != old) return 2;
    const std::string filler = small + "/filler";
    FILE* f = fopen(filler.c_str(), "w");
    if (f == nullptr) return 3;
    setvbuf(f, nullptr, _IONBF, 0);
    while (fputc('f', f) != EOF) {
    }
    fclose(f);

    Apply("logger.destination = " + log + "\nlogger.file.maxsize = 0\n"
          "logger.file.maxcount = 2\nlogger.file.flush.frequency = 1\n"
          "logger.file.zip.backup = true\n");
    Write("no room");
    if (Exists(log + ".1.gz")) return 4;
    if (Content(log + ".1").compare(0, old.size(), old) != 0) return 5;

    unlink(filler.c_str());
    Write("room again");
    std::string plain;
    if (Exists(log + ".1")) return 6;
    if (!Gunzip(Content(log + ".2.gz"), plain) || plain.compare(0, old.size(), old) != 0) return 7;
    if (!Gunzip(Content(log + ".1.gz"), plain) || plain.find("lft room again") == std::string::npos) {
      return 8;
    }
    return 0;
  });
  if (rc == 99) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(rc, 0);
}

// Lines written while the file system is full go to the system log as when
// no file is open, the first failure is reported there once, and a line cut
// by the full disk does not run into a later one. The file system is a small
// tmpfs in a private mount namespace of a child process.
TEST_F(LogFileTest, FullDiskSendsLinesToTheSystemLog) {
  for (const char* frequency : {"1", "10"}) {
    SCOPED_TRACE(std::string("flush frequency ") + frequency);
    const int rc = zarptest::RunInChild(CLONE_NEWNS, [&] {
      const std::string small = dir + "/full" + frequency;
      ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
      ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k"), 0);
      const std::string log = small + "/t.log";
      Apply("logger.destination = " + log + "\nlogger.file.maxcount = 0\n"
            "logger.file.flush.frequency = " + frequency + "\n");
      ASSERT_TRUE(vexa::LogFile().isOpened());
      const std::string filler = small + "/filler";
      zarptest::Make(filler, std::string(16384, 'f'), 0644);
      capture.clear();
      // The disk fills at about the hundredth line; room is made again
      // before the last ten.
      const int kLines = 160;
      const std::string padding(400, 'p');
      for (int i = 0; i < kLines; ++i) {
        if (i == kLines - 10) unlink(filler.c_str());
        channel->log(Logger::WARN, "", 0, "", "line %03d %s", i, padding.c_str());
      }
      Apply("");  // flushes what is left
      const std::string report = "Cannot write " + log + ": " + strerror(ENOSPC);
      EXPECT_EQ(capture.grep(report).size(), 1u);
      const std::vector<std::string> fileLines = Lines(Content(log));
      EXPECT_LT(fileLines.size(), static_cast<size_t>(kLines));
      char prefix[512];
      const size_t wholeLength =
          static_cast<size_t>(vexa::BuildMessagePrefix(prefix, sizeof prefix, "")) +
          strlen("WARN  lft line 000 ") + padding.size();
      // A line cut by the full disk is shorter; none runs into the next.
      for (const std::string& l : fileLines) EXPECT_LE(l.size(), wholeLength) << l;
      for (int i = 0; i < kLines; ++i) {
        char text[16];
        snprintf(text, sizeof text, "line %03d ", i);
        const std::string whole = std::string("lft ") + text + padding;
        bool found = false;
        for (const std::string& l : fileLines) {
          if (l.size() == wholeLength && l.compare(l.size() - whole.size(), whole.size(), whole) == 0) {
            found = true;
          }
        }
        for (const std::string& l : capture.texts()) {
          if (l.find(whole) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << "lost: " << text;
      }
    });
    if (rc == zarptest::kNoNamespaces) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
  }
}

TEST_F(LogFileTest, NoRotationWithCountZero) {
  Use("logger.file.maxsize = 0\nlogger.file.maxcount = 0\nlogger.file.flush.frequency = 1\n");
  Write("a");
  Write("b");
  EXPECT_EQ(Lines(Content(path)).size(), 2u);
  EXPECT_FALSE(Exists(path + ".1"));
  EXPECT_TRUE(vexa::LogFile().isOpened());
}

TEST_F(LogFileTest, UnopenableFileFallsBackToTheSystemLog) {
  std::string missing = dir + "/no/such/dir.log";
  Apply("logger.destination = " + missing + "\n");
  EXPECT_FALSE(vexa::LogFile().isOpened());
  Write("fallback");
  EXPECT_EQ(capture.grep("fallback").size(), 1u);
  std::vector<std::pair<int, std::string>> lines = capture.lines();
  std::string report = "Could not open " + missing + ": " + strerror(ENOENT);
  int reports = 0;
  for (const auto& l : lines) {
    if (l.second == report) {
      ++reports;
      EXPECT_EQ(l.first, LOG_ERR);
    }
  }
  EXPECT_EQ(reports, geteuid() == 0 ? 1 : 0);
}

TEST_F(LogFileTest, PrivilegedProcessDoesNotFollowALink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  std::string target = dir + "/target";
  { std::ofstream(target) << "keep\n"; }
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  Use("logger.file.flush.frequency = 1\n");
  EXPECT_FALSE(vexa::LogFile().isOpened());
  Write("not through the link");
  EXPECT_EQ(Content(target), "keep\n");
  EXPECT_EQ(capture.grep("Could not open " + path).size(), 1u);
}

// A cancellation that comes while a thread chooses the destination for the
// first line of its process ends that thread; it is not swallowed (which
// makes the C library abort the process). Run in a process of its own, whose
// destination is not chosen yet.
TEST(LogFirstOpenTest, CancellationIsNotSwallowed) {
  if (geteuid() != 0) GTEST_SKIP() << "the report that carries the cancellation needs root";
  const std::string helper = std::string(ZARP_TEST_HELPER_DIR) + "/log_first_open";
  const int status = system(helper.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LogCacheTest, BuffersUntilFullOrFlushed) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  vexa::LogCache cache(8, file);
  ASSERT_TRUE(cache.isActive());
  char text10[] = "abcdefghij";
  cache.append(text10);  // 7 fit; the eighth flushes first
  EXPECT_EQ(cache.used(), 3u);
  cache.append('!');
  cache.flush();
  EXPECT_EQ(cache.used(), 0u);
  rewind(file);
  char text[32] = "";
  ASSERT_NE(fgets(text, sizeof text, file), nullptr);
  EXPECT_STREQ(text, "abcdefghij!");

  // Without a destination the buffered text is discarded.
  cache.setFileFP(nullptr);
  cache.snappend("lost");
  cache.flush();
  EXPECT_EQ(cache.used(), 0u);
  fclose(file);

  vexa::LogCache none(0);
  EXPECT_FALSE(none.isActive());
  char x[] = "x";
  none.append(x);
  EXPECT_EQ(none.used(), 0u);
}

}  // namespace
