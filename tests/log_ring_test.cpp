/*
 * Drives ring buffers directly and checks their raw bytes, write offset and size, then drives the
 * process-wide ring through Logger. Each write puts a prefixed record at the offset and an end
 * marker behind it; the next record starts on the marker's second byte, so the marker's leading
 * newline becomes the separator. Activation has to come before init, and init before records are
 * kept.
 */
#include "log_ring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "log.h"
#include "log_capture.h"
#include "log_file.h"
#include "properties.h"

namespace {

using vexa::CircularBuffer;
using vexa::Logger;

const std::string kMarker = "\n_cbuf_END__\n";

// The length of "_cbuf " and the line prefix: fixed within one process.
size_t PrefixLength() {
  char buffer[512];
  return static_cast<size_t>(vexa::BuildMessagePrefix(buffer, 256, "_cbuf "));
}

// Copies by explicit size, since the unused part holds zero bytes that would end a C string early.
std::string Storage(const CircularBuffer& ring) {
  return std::string(ring.storage(), ring.size());
}

class LogRingTest : public ::testing::Test {
 protected:
  void SetUp() override { channel = Logger::GetLogger("lrt"); }
  boost::shared_ptr<Logger> channel;
  LogCapture capture;
};

TEST_F(LogRingTest, RecordsAreSeparatedAndTheNewestIsMarked) {
  CircularBuffer ring;
  ring.setActivated(true);
  ASSERT_TRUE(ring.init(channel, 10240));
  ring.log("first");
  ring.log("second");
  ring.log("third");
  const size_t p = PrefixLength();
  std::string s = Storage(ring);
  EXPECT_EQ(s.compare(0, 6, "_cbuf "), 0);
  EXPECT_EQ(s.substr(p, 6), "first\n");
  EXPECT_EQ(s.compare(p + 6, 6, "_cbuf "), 0);
  EXPECT_EQ(s.substr(2 * p + 6, 7), "second\n");
  EXPECT_EQ(s.substr(3 * p + 13, 5 + kMarker.size()), "third" + kMarker);
  // The offset stops after the separator, not after the marker: bodies of 5, 6 and 5 characters
  // with a newline each add 19 to three prefixes.
  EXPECT_EQ(ring.offset(), 3 * p + 13 + 6);
  EXPECT_EQ(s.find_first_not_of('\0', 3 * p + 18 + kMarker.size()), std::string::npos);
}

TEST_F(LogRingTest, WrapsWhenARecordAndItsMarkerNoLongerFit) {
  CircularBuffer ring;
  ring.setActivated(true);
  ASSERT_TRUE(ring.init(channel, 4));  // raised to the minimum
  ASSERT_EQ(ring.size(), CircularBuffer::MIN_SIZE);
  const std::string body(900, 'x');
  const size_t record = PrefixLength() + body.size();
  size_t expected = 0;
  int records = 0;
  // Adds records while one more fits together with its 13-byte marker. The offset grows by record
  // + 1 because only the marker's newline survives the next write.
  while (expected + record + kMarker.size() <= ring.size()) {
    ring.log(body.c_str());
    expected += record + 1;
    ++records;
    ASSERT_EQ(ring.offset(), expected);
  }
  ASSERT_GT(records, 5);
  const size_t tail = expected;
  const std::string wrapped(900, 'w');
  ring.log(wrapped.c_str());
  std::string s = Storage(ring);
  EXPECT_EQ(ring.offset(), record + 1);
  EXPECT_EQ(s.substr(record - 3, 3 + kMarker.size()), "www" + kMarker);
  // The tail is blank; the older records past the new marker stay.
  EXPECT_EQ(s.find_first_not_of(' ', tail), std::string::npos);
  // The wrapped record is as long as the first, so its marker runs over the start of the second;
  // the third, at twice record + 1, still has its beginning.
  EXPECT_EQ(s.substr(2 * (record + 1), 6), "_cbuf ");
}

TEST_F(LogRingTest, LongBodiesAreCut) {
  CircularBuffer ring;
  ring.setActivated(true);
  ASSERT_TRUE(ring.init(channel, 10240));
  ring.log(std::string(1000, 'y').c_str());
  std::string s = Storage(ring);
  EXPECT_EQ(s.find('\n'), 1023u);
  EXPECT_EQ(s.substr(1023, kMarker.size()), kMarker);
}

TEST_F(LogRingTest, InitNeedsActivationAndHappensOnce) {
  CircularBuffer ring;
  EXPECT_FALSE(ring.init(channel, 10240));
  EXPECT_FALSE(ring.enabled());
  ring.log("dropped");
  EXPECT_EQ(capture.grep("CircularBuffer.init() -  not activated").size(), 1u);
  ring.setActivated(true);
  EXPECT_TRUE(ring.init(channel, 10240));
  // A second init reports success but keeps the first storage, so the size given here has no
  // effect.
  EXPECT_TRUE(ring.init(channel, 20480));
  EXPECT_EQ(ring.size(), 10240u);
  EXPECT_EQ(capture.grep("CircularBuffer.init() - initalized and enabled").size(), 1u);
  EXPECT_EQ(capture.grep("CircularBuffer.init() - already initialized").size(), 1u);
}

TEST_F(LogRingTest, SizeFromTheConfiguration) {
  struct Case {
    const char* text;
    unsigned want;
  };
  // The property counts units of 1024 bytes: 64 gives 65536, while 4 gives 4096 and is raised to
  // 10240. The last entry comes to about 102 billion bytes, more than 32 bits hold, yet has to end
  // at the maximum.
  const Case cases[] = {{"", 131072},
                        {"logger.memory.bufsize = 4\n", 10240},
                        {"logger.memory.bufsize = -3\n", 10240},
                        {"logger.memory.bufsize = 64\n", 65536},
                        {"logger.memory.bufsize = 99999999\n", CircularBuffer::MAX_SIZE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vexa::Properties props;
    std::istringstream stream(c.text);
    props.load(stream, true);
    EXPECT_EQ(CircularBuffer::SizeFrom(props), c.want);
  }
}

TEST_F(LogRingTest, ProcessWideBufferTakesMemoryLevelLines) {
  boost::shared_ptr<CircularBuffer> ring = CircularBuffer::GetCircularBuffer();
  ASSERT_TRUE(ring);
  Logger::SetBufferActive(false);
  Logger::ReconfigureBuffer(true, "DEBUG");
  EXPECT_EQ(capture.grep("Cannot reconfigure circular buffer, as its not activated").size(),
            1u);

  Logger::SetBufferActive(true);
  Logger::ReconfigureBuffer(true, "DEBUG");
  EXPECT_EQ(Logger::GetLogger("")->memoryLevel(), Logger::DEBUG);
  ASSERT_TRUE(ring->enabled());
  // DEBUG is below this channel's WARN but meets the memory level inherited from the root, so the
  // line reaches the ring and not the output.
  auto quiet = Logger::GetLogger("lrtq.quiet");
  quiet->setLevel(Logger::WARN);
  capture.clear();
  quiet->log(Logger::DEBUG, "", 0, "", "memory only %d", 7);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_NE(Storage(*ring).find("DEBUG lrtq.quiet memory only 7" + kMarker), std::string::npos);
  // logSysErr never goes to memory.
  quiet->logSysErr(Logger::DEBUG, 2, "", 0, "", "syserr");
  EXPECT_EQ(Storage(*ring).find("syserr"), std::string::npos);

  Logger::ReconfigureBuffer(false, "NONE");
  EXPECT_EQ(capture.grep("Circular buffer log level cannot be NONE. Using 'INFO'.").size(), 1u);
  EXPECT_EQ(Logger::GetLogger("")->memoryLevel(), Logger::INFO);
  // The ring and the channel outlive this test, so the ring is deactivated and the channel
  // inherits its level again.
  Logger::SetBufferActive(false);
  quiet->setLevel(-1);
}

}  // namespace
