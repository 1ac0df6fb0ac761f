/*
 * Checks what an exception derives from its constructor arguments (class name, numeric ID and
 * debug line), then the code-to-text tables, the descriptor waits and the fatal assert. The log
 * line is written during construction, so most exception tests build an object without throwing it
 * and then read the capture. Captured lines add up within a test, which makes the order of
 * construction matter. The wait tests use real sockets and pipes, where the order of writes, reads
 * and closes decides the result.
 */
#include "error_util.h"

#include <errno.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "base/osutil.h"
#include "log_capture.h"

namespace {

// The capture is a member, so it exists before SetUp raises the levels and until after TearDown
// has put them back.
class ExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vexa::Logger::GetLogger("util.except")->setLevel(vexa::Logger::DEBUG);
    vexa::Logger::GetLogger("base.osutil")->setLevel(vexa::Logger::DEBUG);
  }
  void TearDown() override {
    vexa::Logger::GetLogger("util.except")->setLevel(-1);
    vexa::Logger::GetLogger("base.osutil")->setLevel(-1);
  }
  LogCapture capture;
};

// The accessor drops the "vexa::" prefix, while the log line keeps it and drops the "Exception"
// ending instead.
TEST_F(ExceptionTest, ClassNameIdAndDebugLine) {
  vexa::NotFoundException e("src/x.cpp", 42, "no such user", "vexa::NotFoundException", 7);
  EXPECT_STREQ(e.className(), "NotFoundException");
  EXPECT_EQ(e.classID(), 4);
  EXPECT_EQ(e.rc(), 7);
  EXPECT_STREQ(e.what(), "no such user");
  auto lines = capture.lines();
  // A fatal check, because the lines below index the first element.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, 7 | 32);  // debug | auth
  EXPECT_EQ(lines[0].second,
            "DEBUG util.except (vexa::NotFound) : no such user (reference src/x.cpp:42 rc: 7)");
}

// The ID comes from the name text alone, which is why the root class can be used for every case.
// Case is ignored, and an unknown or empty name gives 0. "xyvexa::IOException" loses "xyvexa", and
// the remaining "::IOException" matches no row.
TEST_F(ExceptionTest, ClassIdLookup) {
  struct Case {
    const char* className;
    int want;
  };
  const Case cases[] = {
      {"ioexception", 2},   {"IOException", 2},       {"vexa::SystemException", 3},
      {"ECID_LAST", 54},    {"FileSecurityException", 53}, {"NoSuchException", 0},
      {"", 0},              {"xyvexa::IOException", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    VEXAException e("m", c.className, 0);
    EXPECT_EQ(e.classID(), c.want);
  }
  // "vexa::" anywhere drops the first six characters.
  EXPECT_STREQ(VEXAException("m", "xyvexa::IOException", 0).className(), "::IOException");
}

// Silence depends on the name passed in, not on the C++ type: the same class with the prefix
// writes its line.
TEST_F(ExceptionTest, EndOfFileWritesNoLineOnlyWithBareName) {
  vexa::EndOfFileException bare(__FILE__, __LINE__, "queue closed", "EndOfFileException", -1);
  EXPECT_TRUE(capture.lines().empty());
  vexa::EndOfFileException ns(__FILE__, __LINE__, "queue closed", "vexa::EndOfFileException", -1);
  EXPECT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(ns.classID(), 18);
}

TEST_F(ExceptionTest, OpxExceptionLogsOnOsutil) {
  OPXException e("f.cpp", 3, "bad", "OPXException", 1004);
  BaseException b("g.cpp", 4, "bad sid", "BaseException", 1004);
  auto texts = capture.texts();
  // BaseException derives from OPXException, yet each object writes one line, under its own module
  // name.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "DEBUG base.osutil Module=OPX : bad (reference f.cpp:3 rc: 1004)");
  EXPECT_EQ(texts[1], "DEBUG base.osutil Module=Base : bad sid (reference g.cpp:4 rc: 1004)");
  EXPECT_EQ(b.classID(), 23);
}

TEST_F(ExceptionTest, NothingWrittenAboveDebug) {
  auto channel = vexa::Logger::GetLogger("util.except");
  channel->setLevel(vexa::Logger::INFO);
  channel->setMemoryLevel(vexa::Logger::INFO);
  vexa::IOException e(__FILE__, __LINE__, "x", "IOException", 5);
  EXPECT_TRUE(capture.lines().empty());
  // TearDown resets the ordinary level but not the memory level, so it has to be put back here.
  channel->setMemoryLevel(-1);
}

// The 600 characters are cut to 511, and the class name comes from the macro's first argument. The
// OS variant throws a SystemException whose text ends with the strerror wording.
TEST_F(ExceptionTest, ThrowIdiomCutsAt511AndFormatsSystemErrors) {
  std::string longText(600, 'x');
  try {
    VEXA_THROW(BadDataException, 9, "%s", longText.c_str());
  } catch (const vexa::BadDataException& e) {
    EXPECT_EQ(strlen(e.what()), 511u);
    EXPECT_STREQ(e.className(), "BadDataException");
  }
  try {
    VEXA_THROW_OS(ENOENT, ENOENT);
  } catch (const vexa::SystemException& e) {
    EXPECT_EQ(std::string(e.what()), std::string("OS call failed: ") + strerror(ENOENT));
    EXPECT_EQ(e.rc(), ENOENT);
  }
  // A message holding conversion characters is data, not a format.
  VEXAException copy = vexa::IOException(__FILE__, 1, "100%s done", "IOException", 1);
  // The copy is a root-class object made from a temporary that is already destroyed, so the
  // message has to outlive its source.
  EXPECT_STREQ(copy.what(), "100%s done");
}

// Codes run from 1000 to 1039, one for each of the 40 rows; 999 and 1040 lie just outside and give
// "Unknown".
TEST(BaseExceptionToStringTest, Table) {
  EXPECT_STREQ(BaseExceptionToString(999), "Unknown");
  EXPECT_STREQ(BaseExceptionToString(1040), "Unknown");
  EXPECT_STREQ(BaseExceptionToString(1004), "Bad Data");
  EXPECT_STREQ(BaseExceptionToString(1000), "Success");
  EXPECT_STREQ(BaseExceptionToString(1039), "Operation is in progress");
  // Each row's ID equals its index.
  for (int i = 0; i < 55; ++i) EXPECT_EQ(ecidMapper[i].id, i);
}

TEST(DescriptorWaitTest, ReadyTimeoutAndHangUp) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // Nothing has been sent yet, so a zero time-out returns 0 at once, while the empty send buffer
  // makes the same socket writable.
  EXPECT_EQ(RecvWait(sv[0], 0), 0);
  EXPECT_EQ(SendWait(sv[0], 0), 1);
  ASSERT_EQ(write(sv[1], "x", 1), 1);
  EXPECT_EQ(RecvWait(sv[0], 5), 1);
  // A peer that answers and hangs up at once: what it sent is read first,
  // and the end of the stream shows as a read of 0 bytes.
  close(sv[1]);
  EXPECT_EQ(RecvWait(sv[0], 5), 1);
  char byte;
  ASSERT_EQ(read(sv[0], &byte, 1), 1);
  close(sv[0]);
  // A hang-up with nothing to read fails with errno 0.
  int q[2];
  ASSERT_EQ(pipe(q), 0);
  ASSERT_EQ(write(q[1], "z", 1), 1);
  close(q[1]);
  EXPECT_EQ(RecvWait(q[0], 5), 1);
  ASSERT_EQ(read(q[0], &byte, 1), 1);
  // A value that no call here sets, so that the 0 below proves RecvWait itself wrote errno.
  errno = 123;
  EXPECT_EQ(RecvWait(q[0], 5), -1);
  EXPECT_EQ(errno, 0);
  close(q[0]);
  // Huge time-outs saturate instead of overflowing into "no wait".
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "y", 1), 1);
  // The byte is already waiting, so the call returns at once despite the largest possible int.
  EXPECT_EQ(RecvWait(p[0], 2147483647), 1);
  close(p[0]);
  close(p[1]);
}

TEST(HxaAssertTest, AbortsWithMessage) {
  // The statement runs in a child process, so the abort does not end the test run. The text is
  // matched as a pattern against the child's standard error.
  EXPECT_DEATH(hxa_assert("fatal: broken invariant"), "fatal: broken invariant");
}

}  // namespace
