/*
 * Checks the framing and BER coding of IPC messages in both directions. A message collects values
 * with +=, and send() puts them out as a four-byte length word and a body that opens with a
 * SEQUENCE of opcode and result. The writing tests capture that frame through a socket pair
 * (wireOf, then bodyOf) and compare it with fixed bytes or with what liblber writes. The reading
 * tests put prepared bytes into a socket, call get() on a reply and take the values out in order.
 * execute() does both halves in one call.
 */
#include "zarp/ipcmessage.h"

#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <lber.h>

#include "error_util.h"
#include "standin.h"
#include "zarp/sockio.h"

namespace {

using vexa::IPCReply;
using vexa::IPCRequest;

// Two connected stream sockets, closed together on destruction. The constructor uses EXPECT
// because ASSERT returns from the enclosing function and does not compile in a constructor.
struct SocketPair {
  int fd[2];
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
  ~SocketPair() {
    for (int f : fd) close(f);
  }
};

// Everything waiting on fd (a frame fits in the socket buffer).
std::string drain(int fd) {
  // Non-blocking, so that reading past the waiting bytes returns -1 at once; the peer is still
  // open and a blocking read would hang.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// The frame a request puts on the wire.
std::string wireOf(vexa::IPCMessage& message) {
  SocketPair pair;
  // One thread does both ends: the whole frame is sent before drain reads a byte, so a frame
  // larger than the socket buffer would leave send waiting for a reader.
  message.send(pair.fd[0]);
  return drain(pair.fd[1]);
}

// The body of a frame, after checking its length word.
std::string bodyOf(const std::string& frame) {
  EXPECT_GE(frame.size(), 4u);
  uint32_t length;
  // The length word is in the machine's own byte order and counts the body only: a frame of 16
  // bytes carries 12.
  memcpy(&length, frame.data(), 4);
  EXPECT_EQ(length, frame.size() - 4);
  return frame.substr(4);
}

// A reply that read the given bytes from its socket; the writing end is
// closed afterwards, so a short frame ends in a broken connection.
class ReplyFrom {
 public:
  explicit ReplyFrom(const std::string& bytes) {
    EXPECT_EQ(write(m_pair.fd[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    // Ends the stream for the reader, while the descriptor stays open until the pair is destroyed;
    // the bytes already written can still be read.
    shutdown(m_pair.fd[1], SHUT_WR);
  }
  int fd() const { return m_pair.fd[0]; }

 private:
  SocketPair m_pair;
};

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A SEQUENCE with its length 6 in four octets, holding INTEGER 0 twice: opcode 0 (ping) and result
// 0. The explicit size 12 is needed because the bytes contain zeros.
const std::string kHeader0("\x30\x84\x00\x00\x00\x06\x02\x01\x00\x02\x01\x00", 12);

}  // namespace

// Expected bytes below were computed with an independent BER encoder
// (shortest two's-complement INTEGERs, shortest definite OCTET STRING
// lengths, SEQUENCE lengths in four octets) and Python's struct module.
TEST(IPCMessageTest, HeaderAndEmptyRequestFrames) {
  IPCRequest ping(vexa::IPC_PING);
  std::string first = wireOf(ping);
  EXPECT_EQ(first, std::string("\x0c\x00\x00\x00", 4) + kHeader0);
  // A resend writes the very same frame.
  EXPECT_EQ(wireOf(ping), first);

  IPCRequest get(vexa::IPC_GET_OBJECT);
  get += std::string("name");
  std::string frame = wireOf(get);
  EXPECT_EQ(bodyOf(frame).substr(0, 12),
            std::string("\x30\x84\x00\x00\x00\x06\x02\x01\x0b\x02\x01\x00", 12));
  EXPECT_EQ(bodyOf(frame).substr(12), std::string("\x04\x04name", 6));
  EXPECT_EQ(wireOf(get), frame);
}

TEST(IPCMessageTest, IntegersAndStringsHaveTheShortestForms) {
  struct IntCase {
    int value;
    const char* ber;
    size_t size;
  };
  // A value takes an extra octet when its top bit would give the wrong sign: 128 is 00 80 since 80
  // alone reads as -128, and -129 is ff 7f since 7f alone reads as 127.
  const IntCase ints[] = {
      {0, "\x02\x01\x00", 3},
      {1, "\x02\x01\x01", 3},
      {127, "\x02\x01\x7f", 3},
      {128, "\x02\x02\x00\x80", 4},
      {255, "\x02\x02\x00\xff", 4},
      {256, "\x02\x02\x01\x00", 4},
      {-1, "\x02\x01\xff", 3},
      {-128, "\x02\x01\x80", 3},
      {-129, "\x02\x02\xff\x7f", 4},
      {2147483647, "\x02\x04\x7f\xff\xff\xff", 6},
      {-2147483647 - 1, "\x02\x04\x80\x00\x00\x00", 6},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.value);
    IPCRequest request(vexa::IPC_PING);
    request += c.value;
    EXPECT_EQ(bodyOf(wireOf(request)), kHeader0 + std::string(c.ber, c.size));
  }

  struct StringCase {
    size_t length;
    const char* prefix;  // tag and length octets
    size_t prefixSize;
  };
  // Up to 127 the length is one octet; above that, 0x80 plus the number of length octets comes
  // first. 70000 is 0x11170, so it becomes 83 01 11 70.
  const StringCase strings[] = {
      {0, "\x04\x00", 2},         {1, "\x04\x01", 2},         {127, "\x04\x7f", 2},
      {128, "\x04\x81\x80", 3},   {255, "\x04\x81\xff", 3},   {256, "\x04\x82\x01\x00", 4},
      {70000, "\x04\x83\x01\x11\x70", 5},
  };
  for (const StringCase& c : strings) {
    SCOPED_TRACE(c.length);
    std::string value(c.length, 'a');
    IPCRequest request(vexa::IPC_PING);
    request += value;
    EXPECT_EQ(bodyOf(wireOf(request)), kHeader0 + std::string(c.prefix, c.prefixSize) + value);
  }
}

TEST(IPCMessageTest, EveryValueKindAsLiblberReadsIt) {
  // Revision 1, two sub-authorities, authority 5, then the little-endian words 0x20 (32) and 0x220
  // (544): 8 + 2 * 4 = 16 bytes.
  const std::string sidBytes("\x01\x02\x00\x00\x00\x00\x00\x05\x20\x00\x00\x00\x20\x02\x00\x00",
                             16);  // S-1-5-32-544
  vexa::SID sid;
  ASSERT_TRUE(sid.init(reinterpret_cast<const unsigned char*>(sidBytes.data()), 16));
  std::string guidBytes;
  for (int i = 0; i < 16; ++i) guidBytes += static_cast<char>(0xf0 + i);
  vexa::Guid guid;
  guid.fromHexValue(guidBytes);
  const char* array[] = {"ab", "", "xyz", nullptr};
  vexa::IPCExceptionDerived<5> failure("it broke");

  IPCRequest request(vexa::IPC_LDAP_SEARCH);
  request += 42;
  request += std::string("with\0zero", 9);
  // A char** goes out as a SEQUENCE of strings that ends at the null entry; a null pointer gives
  // an empty SEQUENCE. The vector below has no SEQUENCE but a count, 2, before its strings.
  request += const_cast<char**>(array);
  request += static_cast<char**>(nullptr);
  request += std::vector<std::string>{"one", "two"};
  // A long long does not become an INTEGER like the int above: it is an OCTET STRING of its eight
  // bytes, least significant first.
  request += 1LL;
  request += -2LL;
  request += guid;
  request += sid;
  request += failure;
  std::string body = bodyOf(wireOf(request));

  standin::BerReader reader(body);
  EXPECT_EQ(reader.opcode(), 16);
  EXPECT_EQ(reader.result(), 0);
  EXPECT_EQ(reader.integer(), 42);
  EXPECT_EQ(reader.octets(), std::string("with\0zero", 9));
  EXPECT_EQ(reader.stringArray(), (std::vector<std::string>{"ab", "", "xyz"}));
  EXPECT_TRUE(reader.stringArray().empty());
  EXPECT_EQ(reader.integer(), 2);
  EXPECT_EQ(reader.octets(), "one");
  EXPECT_EQ(reader.octets(), "two");
  EXPECT_EQ(reader.octets(), std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8));  // '<q' 1
  EXPECT_EQ(reader.octets(), std::string("\xfe\xff\xff\xff\xff\xff\xff\xff", 8));  // '<q' -2
  EXPECT_EQ(reader.octets(), guidBytes);
  EXPECT_EQ(reader.octets(), sidBytes);
  EXPECT_EQ(reader.integer(), 5);
  EXPECT_EQ(reader.octets(), "it broke");
  EXPECT_FALSE(reader.hasMore());

  // Hand-written forms of the array and the 64-bit value.
  EXPECT_NE(body.find(std::string("\x30\x84\x00\x00\x00\x0b\x04\x02"
                                  "ab\x04\x00\x04\x03xyz\x30\x84\x00\x00\x00\x00",
                                  23)),
            std::string::npos);
  EXPECT_NE(body.find(std::string("\x04\x08\x01\x00\x00\x00\x00\x00\x00\x00", 10)),
            std::string::npos);
}

// Messages of every size, values crossing any buffer boundary on the way,
// against liblber writing the same values into an element of its own.
TEST(IPCMessageTest, LongMessagesAreWrittenAsLiblberWritesThem) {
  // All 100 pairs are tried. Text a occurs twice in a message, so 20000 with 20000 gives a body of
  // a little over 60000 bytes, which still has to fit in the socket buffer.
  const size_t lengths[] = {0, 1, 200, 900, 980, 990, 1000, 1100, 4100, 20000};
  for (size_t first : lengths) {
    for (size_t second : lengths) {
      SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
      const std::string a(first, 'a');
      const std::string b(second, 'b');
      const char* array[] = {a.c_str(), "x", nullptr};
      IPCRequest request(vexa::IPC_SET_PASSWORD);
      request += a;
      request += 7;
      request += b;
      request += const_cast<char**>(array);
      request += 123456789LL;
      request += vexa::IPCExceptionDerived<5>("it broke");

      BerElement* ber = ber_alloc_t(0);
      ASSERT_NE(ber_printf(ber, "{ii}", static_cast<ber_int_t>(vexa::IPC_SET_PASSWORD), 0), -1);
      long long wide = 123456789LL;
      // The format mirrors the += lines: string, int, string, string array inside a SEQUENCE, then
      // the long long as raw bytes and the exception as code 5 and text. ber_printf is variadic
      // and converts nothing, so the lengths need the cast to ber_len_t.
      ASSERT_NE(ber_printf(ber, "oio{v}oio", a.data(), static_cast<ber_len_t>(a.size()), 7,
                           b.data(), static_cast<ber_len_t>(b.size()), array,
                           reinterpret_cast<const char*>(&wide),
                           static_cast<ber_len_t>(sizeof(wide)), 5, "it broke",
                           static_cast<ber_len_t>(8)),
                -1);
      struct berval* want = nullptr;
      ASSERT_EQ(ber_flatten(ber, &want), 0);
      EXPECT_EQ(bodyOf(wireOf(request)), std::string(want->bv_val, want->bv_len));
      ber_bvfree(want);
      ber_free(ber, 1);
    }
  }
}

TEST(IPCMessageTest, NullSidIsRefusedBeforeAnythingIsWritten) {
  IPCRequest request(vexa::IPC_PING);
  try {
    request += vexa::SID();
    FAIL() << "null SID written";
  } catch (const vexa::BadDataException& e) {
    EXPECT_STREQ(e.what(), "SID is Null");
    EXPECT_EQ(e.rc(), 0);
  }
  // Only the header is there: the refused value left no partial bytes, and the message can still
  // be sent.
  EXPECT_EQ(bodyOf(wireOf(request)), kHeader0);
}

TEST(IPCMessageTest, ReplyReadsEveryKindInOrder) {
  std::string sidBytes("\x01\x01\x00\x00\x00\x00\x00\x05\x12\x00\x00\x00", 12);  // S-1-5-18
  std::string guidBytes("0123456789abcdef");
  std::string threadBytes(sizeof(pthread_t), '\x11');
  standin::BerWriter writer(vexa::IPC_GET_OBJECT, 0);
  // The getters below must run in this order, because the reply holds one read position that moves
  // on as values are read.
  writer.integer(-7)
      .octets(std::string("a\0b", 3))
      .octets("ber string")
      .stringArray({"x", "yy"})
      .stringArray({})
      .stringVector({"p", "q", "r"})
      .octets(threadBytes)
      .octets(sidBytes)
      .octets(guidBytes)
      .exception(2, "daemon failure");

  ReplyFrom source(standin::frame(writer.body()));
  IPCReply reply;
  reply.get(source.fd());
  EXPECT_EQ(reply.getOpcode(), vexa::IPC_GET_OBJECT);
  EXPECT_EQ(reply.getResult(), vexa::IPC_SUCCESS);
  EXPECT_EQ(reply.getInt(), -7);
  EXPECT_EQ(reply.getString(), std::string("a\0b", 3));
  // The caller owns the result and frees it with ber_bvfree; the array further down needs
  // ber_memvfree, which frees the strings too.
  struct berval* value = reply.getBerString();
  EXPECT_EQ(std::string(value->bv_val, value->bv_len), "ber string");
  ber_bvfree(value);
  char** array = reply.getCharStringArray();
  ASSERT_NE(array, nullptr);
  EXPECT_STREQ(array[0], "x");
  EXPECT_STREQ(array[1], "yy");
  EXPECT_EQ(array[2], nullptr);
  ber_memvfree(reinterpret_cast<void**>(array));
  // An empty array comes back as a null pointer, not as an array with only the end marker, so
  // callers must test for it.
  EXPECT_EQ(reply.getCharStringArray(), nullptr);
  EXPECT_EQ(reply.getStringVector(), (std::vector<std::string>{"p", "q", "r"}));
  pthread_t thread = reply.getPthreadT();
  EXPECT_EQ(memcmp(&thread, threadBytes.data(), sizeof(thread)), 0);
  EXPECT_EQ(reply.getSid().toMSString(), "S-1-5-18");
  // toString writes the bytes in order, two hex digits each: '0' is 0x30 and 'f' is 0x66.
  EXPECT_EQ(reply.getGuid().toString(), "30313233343536373839616263646566");
  EXPECT_TRUE(reply.hasMore());
  // Code 2 selects the derived class. The throw has consumed the code and the text, which is why
  // nothing is left afterwards.
  EXPECT_THROW(reply.getAndThrowIPCException(), vexa::IPCExceptionDerived<2>);
  EXPECT_FALSE(reply.hasMore());

  // rewind starts the values over.
  EXPECT_NE(reply.rewind(), -1);
  // After rewind the next value is the first one behind the header, -7, while the opcode stays
  // readable.
  EXPECT_EQ(reply.getOpcode(), vexa::IPC_GET_OBJECT);
  EXPECT_EQ(reply.getInt(), -7);
}

TEST(IPCMessageTest, BuiltReplyCarriesTheResultSetBeforeItsFirstValue) {
  IPCReply reply(vexa::IPC_AUTH_REQUEST);
  // Result 3 has to be set before the first value, since the header stands in front of the values
  // on the wire.
  reply.setResult(vexa::IPC_NOT_AUTHORIZED);
  reply += 9;
  standin::BerReader reader(bodyOf(wireOf(reply)));
  EXPECT_EQ(reader.opcode(), 15);
  EXPECT_EQ(reader.result(), 3);
  EXPECT_EQ(reader.integer(), 9);

  // A request being written reads back its own values after rewind.
  IPCRequest request(vexa::IPC_MAP_DOMAIN);
  request += std::string("corp");
  request += 3;
  // rewind turns the half-built message from writing to reading, so the getters return what += put
  // in without a socket.
  EXPECT_NE(request.rewind(), -1);
  EXPECT_EQ(request.getOpcode(), vexa::IPC_MAP_DOMAIN);
  EXPECT_EQ(request.getString(), "corp");
  EXPECT_EQ(request.getInt(), 3);
  EXPECT_FALSE(request.hasMore());
}

TEST(IPCMessageTest, BadFramesGiveTheNamedExceptions) {
  {
    ReplyFrom source(std::string(4, '\0'));
    IPCReply reply;
    try {
      // EEXIST is a decoy: the message must end in the text for a protocol error, not in that of a
      // leftover errno.
      errno = EEXIST;
      reply.get(source.fd());
      FAIL() << "empty frame read";
    } catch (const vexa::IOException& e) {
      EXPECT_STREQ(e.what(), "read 0 bytes from IPC: Protocol error");
      EXPECT_EQ(e.rc(), 1);
    }
  }
  // Frames longer than any reply are refused before a byte of the body is
  // read (the body never comes: reading it would end in a broken
  // connection instead) and before a buffer is allocated.
  for (uint32_t length : {0xffffffffu, vexa::IPC_MAX_FRAME_LENGTH + 1}) {
    SCOPED_TRACE(length);
    ReplyFrom source(std::string(reinterpret_cast<const char*>(&length), 4));
    IPCReply reply;
    try {
      reply.get(source.fd());
      FAIL() << "huge frame read";
    } catch (const vexa::IOException& e) {
      EXPECT_EQ(e.rc(), 1);
    }
  }
  {
    // A body that ends early: the transport's exception passes through.
    std::string frame = standin::frame(standin::BerWriter(0).body());
    ReplyFrom source(frame.substr(0, frame.size() - 1));
    IPCReply reply;
    EXPECT_THROW(reply.get(source.fd()), vexa::ConnectionBrokenException);
  }
  const std::string garbled[] = {
      std::string("\x04\x02hi", 4),                                     // no SEQUENCE
      std::string("\x30\x84\x00\x00\x00\x03\x02\x01\x00", 9),           // one INTEGER
      std::string("\x30\x84\x7f\xff\xff\xff\x02\x01\x00\x02\x01\x00", 12),  // overlong
      std::string("\x30\x84\x00\x00\x00\x06\x04\x01\x00\x02\x01\x00", 12),  // wrong kind
      // An INTEGER that claims 2 GiB more than the frame holds.
      std::string("\x30\x84\x00\x00\x00\x06\x02\x84\x7f\xff\xff\xff", 12),
      // The second INTEGER ends one byte past its SEQUENCE.
      std::string("\x30\x05\x02\x01\x0b\x02\x01\x00", 8),
  };
  for (const std::string& body : garbled) {
    SCOPED_TRACE(hex(body));
    // A good frame follows the bad one. It can only be read below if the failed get() consumed the
    // bad frame to its end, and it also shows that the same reply object can be used again.
    ReplyFrom source(standin::frame(body) + standin::frame(kHeader0));
    IPCReply reply;
    try {
      errno = EEXIST;  // a leftover of something else must not name the cause
      reply.get(source.fd());
      FAIL() << "garbled header read";
    } catch (const vexa::IOException& e) {
      EXPECT_STREQ(e.what(), "ber_scanf failure (received garbled message?): Protocol error");
      EXPECT_EQ(e.rc(), 1);
    }
    // The next frame on the stream is read normally.
    reply.get(source.fd());
    EXPECT_EQ(reply.getOpcode(), vexa::IPC_PING);
    EXPECT_FALSE(reply.hasMore());
  }
}

TEST(IPCMessageTest, GettersRefuseValuesOfTheWrongShape) {
  const std::string sid12("\x01\x01\x00\x00\x00\x00\x00\x05\x12\x00\x00\x00", 12);
  enum Class { IO, BAD_DATA };
  struct Case {
    std::string values;  // BER after the header
    void (*read)(const IPCReply&);
    Class cls;
    const char* text;
    int rc;
  };
  // Wraps v as an OCTET STRING with a one-octet length, so v may have at most 127 bytes.
  auto octets = [](const std::string& v) {
    return std::string(1, '\x04') + static_cast<char>(v.size()) + v;
  };
  // The rc tells the kinds of failure apart: 0 where ber_scanf could not read the value, 1 where
  // the bytes do not form a SID of exactly that length, 2 where a guid or pthread_t has the wrong
  // length. Literals given without a size would stop at a zero byte, so they hold none, and some
  // are split before abc because a hex escape would take those letters as digits. A string count
  // of 2147483647 with nothing behind it must fail on the first missing string.
  const Case cases[] = {
      {octets("12"), [](const IPCReply& r) { r.getInt(); }, IO, "ber_scanf int", 0},
      {"\x02\x05\x01\x02\x03\x04\x05", [](const IPCReply& r) { r.getInt(); }, IO,
       "ber_scanf int", 0},  // wider than an int
      {"\x02\x01\x05", [](const IPCReply& r) { r.getString(); }, IO, "ber_scanf string", 0},
      {"\x04\x05" "abc", [](const IPCReply& r) { r.getString(); }, IO, "ber_scanf string", 0},
      {"\x04\x84\xff\xff\xff\xf0" "abc", [](const IPCReply& r) { r.getString(); }, IO,
       "ber_scanf string", 0},
      {"\x02\x01\x05", [](const IPCReply& r) { ber_bvfree(r.getBerString()); }, IO,
       "ber_scanf string", 0},
      {octets("x"), [](const IPCReply& r) { r.getCharStringArray(); }, IO,
       "ber_scanf char **", 0},
      {octets(std::string(15, 'g')), [](const IPCReply& r) { r.getGuid(); }, BAD_DATA,
       "guid length incorrect.", 2},
      {octets(std::string(17, 'g')), [](const IPCReply& r) { r.getGuid(); }, BAD_DATA,
       "guid length incorrect.", 2},
      {"\x02\x01\x05", [](const IPCReply& r) { r.getGuid(); }, IO, "ber_scanf guid", 0},
      {octets(sid12 + "X"), [](const IPCReply& r) { r.getSid(); }, IO,
       "Number of bytes received for SID does not match with the size extracted (13 vs. 12)", 1},
      {octets(sid12.substr(0, 11)), [](const IPCReply& r) { r.getSid(); }, IO,
       "SID cannot be extracted", 1},
      {octets(""), [](const IPCReply& r) { r.getSid(); }, IO, "SID cannot be extracted", 1},
      {"\x02\x01\x05", [](const IPCReply& r) { r.getSid(); }, IO, "ber_scanf sid", 0},
      {octets(std::string(sizeof(pthread_t) - 1, 't')),
       [](const IPCReply& r) { r.getPthreadT(); }, BAD_DATA, "pthread_t length incorrect.", 2},
      {"\x02\x01\x02" + octets("only one"), [](const IPCReply& r) { r.getStringVector(); }, IO,
       "ber_scanf string", 0},
      {"\x02\x04\x7f\xff\xff\xff", [](const IPCReply& r) { r.getStringVector(); }, IO,
       "ber_scanf string", 0},
      {"", [](const IPCReply& r) { r.getInt(); }, IO, "ber_scanf int", 0},
      {"", [](const IPCReply& r) { r.getAndThrowIPCException(); }, IO,
       "ber_scanf IPCException::decode", 0},
      {octets("x") + "\x02\x01\x01", [](const IPCReply& r) { r.getAndThrowIPCException(); }, IO,
       "ber_scanf IPCException::decode", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.values));
    ReplyFrom source(standin::frame(kHeader0 + c.values));
    IPCReply reply;
    reply.get(source.fd());
    try {
      c.read(reply);
      ADD_FAILURE() << "nothing thrown";
    } catch (const vexa::BadDataException& e) {
      EXPECT_EQ(c.cls, BAD_DATA);
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.rc(), c.rc);
    } catch (const vexa::IOException& e) {
      EXPECT_EQ(c.cls, IO);
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.rc(), c.rc);
    }
  }

  // Counts of 0 and below read nothing more.
  ReplyFrom source(standin::frame(kHeader0 + std::string("\x02\x01\x00\x02\x01\xfd", 6) + octets("next")));
  IPCReply reply;
  reply.get(source.fd());
  // The counts are 0 and, from 0xfd, -3. Both give an empty vector, and the string behind them is
  // still next in line.
  EXPECT_TRUE(reply.getStringVector().empty());
  EXPECT_TRUE(reply.getStringVector().empty());
  EXPECT_EQ(reply.getString(), "next");
  EXPECT_FALSE(reply.hasMore());
}

TEST(IPCMessageTest, ExecuteAgainstTheStandin) {
  char pattern[] = "/tmp/zipcXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  {
    // Inner scope: the daemon is destroyed before the rmdir at the end, which removes only an
    // empty directory.
    standin::StandinDaemon daemon(dir + "/daemon");
    // Two answers are queued for one opcode; the first execute gets the successful one and the
    // second the one with result 2.
    daemon.reply(vexa::IPC_GET_OBJECT,
                 standin::BerWriter(vexa::IPC_GET_OBJECT).status(0).octets("object").body());
    daemon.reply(vexa::IPC_GET_OBJECT, standin::BerWriter(vexa::IPC_GET_OBJECT, 2).body());
    int fd = vexa::IPCconnect(daemon.path());

    IPCRequest request(vexa::IPC_GET_OBJECT);
    request += 0;
    request += std::string("alice");
    IPCReply reply;
    request.execute(fd, &reply);
    // The status block: verdict, sub-code, native status, error text,
    // health result, two health values, health text.
    EXPECT_EQ(reply.getInt(), 0);
    EXPECT_EQ(reply.getInt(), 0);
    EXPECT_EQ(reply.getInt(), 0);
    EXPECT_EQ(reply.getString(), "");
    EXPECT_EQ(reply.getInt(), 0);
    EXPECT_EQ(reply.getInt(), 0);
    EXPECT_EQ(reply.getInt(), 0);
    EXPECT_EQ(reply.getString(), "");
    EXPECT_EQ(reply.getString(), "object");

    // The second answer carries result 2.
    try {
      // The same request object is sent again and the same reply is filled again. A result other
      // than success becomes a SystemException whose rc is the result and whose text names it.
      request.execute(fd, &reply);
      FAIL() << "bad result accepted";
    } catch (const vexa::SystemException& e) {
      EXPECT_STREQ(e.what(), "Unsuccesful IPC execute: bad data");
      EXPECT_EQ(e.rc(), 2);
    }
    vexa::IPCdisconnect(fd);

    // Both sends were the same bytes, as liblber reads them.
    std::vector<standin::Request> seen = daemon.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].body, seen[1].body);
    standin::BerReader reader(seen[0].body);
    EXPECT_EQ(reader.opcode(), 11);
    EXPECT_EQ(reader.integer(), 0);
    EXPECT_EQ(reader.octets(), "alice");
  }
  rmdir(dir.c_str());
}

TEST(IPCMessageTest, AnyResultWordOfAReplyIsAValue) {
  // A reply's header words come from outside: every int must be a value of
  // the types they are read into.
  EXPECT_TRUE((std::is_same<std::underlying_type<vexa::IPC_RESULT>::type, int>::value));
  // With a fixed underlying type of int, an int from the wire converts to the enum with a defined
  // value even if no enumerator has it, such as -9.
  EXPECT_TRUE((std::is_same<std::underlying_type<vexa::IPC_OPCODE>::type, int>::value));
  struct Case {
    int result;
    const char* text;
  };
  const Case cases[] = {{7, "Unsuccesful IPC execute: (unknown)"},
                        {-9, "Unsuccesful IPC execute: (unknown)"},
                        {1000000, "Unsuccesful IPC execute: (unknown)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    SocketPair pair;
    std::string answer = standin::frame(standin::BerWriter(vexa::IPC_PING, c.result).body());
    // The answer is queued before the request is sent, so one thread can run the exchange; the
    // request itself stays unread in the pair.
    ASSERT_EQ(write(pair.fd[1], answer.data(), answer.size()),
              static_cast<ssize_t>(answer.size()));
    IPCRequest request(vexa::IPC_PING);
    IPCReply reply;
    try {
      request.execute(pair.fd[0], &reply);
      ADD_FAILURE() << "result accepted";
    } catch (const vexa::SystemException& e) {
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.rc(), c.result);
    }
    // The reply was filled before the exception, so the caller can still look up the raw result.
    EXPECT_EQ(static_cast<int>(reply.getResult()), c.result);
  }
}

TEST(IPCMessageTest, OpcodeAndResultNames) {
  struct Case {
    int code;
    const char* name;
  };
  const Case opcodes[] = {
      {0, "ping"},         {11, "get object"}, {31, "add SPN"}, {32, "(unknown)"},
      {33, "NTLM negotiate"},
      {50, "get last computer password change attempt status"},
      {51, "(unknown)"},   {-1, "(unknown)"},
  };
  for (const Case& c : opcodes) {
    EXPECT_STREQ(vexa::IPCMessage::IPC_OPCODEToStr(static_cast<vexa::IPC_OPCODE>(c.code)), c.name);
  }
  const Case results[] = {{0, "success"},        {1, "system error"}, {2, "bad data"},
                          {3, "not authorized"}, {4, "(unknown)"},    {-1, "(unknown)"}};
  for (const Case& c : results) {
    EXPECT_STREQ(vexa::IPCMessage::IPC_RESULTToStr(static_cast<vexa::IPC_RESULT>(c.code)), c.name);
  }
}

TEST(IPCMessageTest, FlattenRefusesWhatCannotBeFlattened) {
  struct berval* out = nullptr;
  EXPECT_EQ(tvl_fast_ber_flatten(nullptr, &out), -1);
  BerElement* ber = ber_alloc_t(0);
  EXPECT_EQ(tvl_fast_ber_flatten(ber, nullptr), -1);
  ASSERT_NE(ber_printf(ber, "{i", 1), -1);  // a SEQUENCE left open
  EXPECT_EQ(tvl_fast_ber_flatten(ber, &out), -1);
  // A refused call leaves out as it was, and the element still belongs to the caller, who frees
  // it.
  EXPECT_EQ(out, nullptr);
  ber_free(ber, 1);
}

namespace {

// Attribute names and values of an object, in the object's order.
std::vector<std::pair<std::string, std::vector<std::string>>> contents(vexa::ADObject& object) {
  // Copies into ordered pairs, so a comparison covers the order of attributes and of their values,
  // and the result no longer depends on the object.
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& entry : object.impl()->attributes) {
    out.emplace_back(entry.first, std::vector<std::string>(entry.second.values.begin(),
                                                           entry.second.values.end()));
  }
  return out;
}

// An object with a body but neither attributes nor a serialised form: a
// bare 36-byte header (no records), decoded with the form dropped.
vexa::ADObject bareObject() {
  static char header[36] = {};
  vexa::ADObject object(sizeof(header), header, false, nullptr);
  object.deSerialize(true);
  return object;
}

}  // namespace

TEST(IPCMessageTest, ObjectsTravelAsTheirSerialisedForm) {
  vexa::ADObject object("CN=alice,DC=corp,DC=example");
  object["sAMAccountName"] = "alice";
  object["memberOf"] += std::string("CN=one");
  // Eight bytes with a zero inside: values must travel by length and not end at the zero.
  object["memberOf"] += std::string("CN=two\0x", 8);
  object["zzLocal"] = 12;
  auto want = contents(object);

  IPCRequest request(vexa::IPC_GET_OBJECT);
  request += object;
  // Alone in a request, a null object and a bare one both go out as an empty string. In a list
  // they differ: the bare one keeps its form and the null one is refused.
  request += vexa::ADObject();
  request += bareObject();
  request += 99;
  std::string body = bodyOf(wireOf(request));

  // As liblber reads the frame: the serialised bytes, then two empty strings.
  vexa::ADSerializer* form = object.getSerialized();
  standin::BerReader reader(body);
  EXPECT_EQ(reader.octets(), std::string(form->data, form->size));
  EXPECT_EQ(reader.octets(), "");
  EXPECT_EQ(reader.octets(), "");
  EXPECT_EQ(reader.integer(), 99);

  vexa::ADObject back;
  {
    ReplyFrom source(standin::frame(body));
    IPCReply reply;
    reply.get(source.fd());
    // The two reads after this one find empty strings and give null objects, so the bare object
    // comes back as a null one.
    back = reply.getADObject();
    EXPECT_TRUE(reply.getADObject().isNull());
    EXPECT_TRUE(reply.getADObject().isNull());
    EXPECT_EQ(reply.getInt(), 99);
  }
  // The message and its bytes are gone; the object stands on its own.
  ASSERT_FALSE(back.isNull());
  // No serialised form is attached: the object was decoded into attributes of its own, which is
  // what lets it outlive the reply.
  EXPECT_EQ(back.impl()->serializer, nullptr);
  EXPECT_EQ(contents(back), want);
}

TEST(IPCMessageTest, ObjectListsCountThenForms) {
  vexa::ADObject first("CN=first,DC=corp");
  vexa::ADObject bare = bareObject();
  vexa::ADObjectList list;
  list.push_back(first);
  list.push_back(bare);

  IPCRequest request(vexa::IPC_START_LIST);
  request += list;
  // A null list and an empty one both go out as count 0, so the receiver cannot tell them apart.
  request += vexa::ADObjectList::null();
  request += vexa::ADObjectList();
  std::string body = bodyOf(wireOf(request));

  // A bare object in a list still goes out as its (header-only) form.
  standin::BerReader reader(body);
  EXPECT_EQ(reader.integer(), 2);
  vexa::ADSerializer* form = first.getSerialized();
  EXPECT_EQ(reader.octets(), std::string(form->data, form->size));
  EXPECT_EQ(reader.octets().size(), 36u);
  EXPECT_EQ(reader.integer(), 0);
  EXPECT_EQ(reader.integer(), 0);
  EXPECT_FALSE(reader.hasMore());

  ReplyFrom source(standin::frame(body + std::string("\x02\x01\xff", 3)));
  IPCReply reply;
  reply.get(source.fd());
  vexa::ADObjectList back = reply.getADObjectList();
  ASSERT_EQ(back.size(), 2u);
  vexa::ADObject got = back.list().front();
  EXPECT_EQ(contents(got), contents(first));
  EXPECT_EQ(reply.getADObjectList().size(), 0u);
  EXPECT_EQ(reply.getADObjectList().size(), 0u);
  EXPECT_EQ(reply.getADObjectList().size(), 0u);  // count -1
  EXPECT_FALSE(reply.hasMore());

  // An object without a body has no form to send.
  vexa::ADObjectList withNull;
  withNull.push_back(vexa::ADObject());
  IPCRequest bad(vexa::IPC_START_LIST);
  try {
    // Throws here, when the value is added, not at the send. A single null object would have gone
    // out as an empty string instead.
    bad += withNull;
    FAIL() << "null object written";
  } catch (const vexa::SystemException& e) {
    EXPECT_STREQ(e.what(), "Null adobject");
    EXPECT_EQ(e.rc(), 0);
  }
}

TEST(IPCMessageTest, MalformedObjectsAreRefused) {
  std::string header(36, '\0');
  std::string claimsRecords = header;
  claimsRecords[32] = 5;  // five records, no offset table
  auto octets = [](const std::string& v) {
    return std::string(1, '\x04') + static_cast<char>(v.size()) + v;
  };
  const std::string cases[] = {octets(std::string(10, 'x')), octets(claimsRecords)};
  for (const std::string& value : cases) {
    SCOPED_TRACE(hex(value));
    // The INTEGER 7 behind the bad object shows that the string was consumed even though decoding
    // it failed, so later values can still be read.
    ReplyFrom source(standin::frame(kHeader0 + value + std::string("\x02\x01\x07", 3)));
    IPCReply reply;
    reply.get(source.fd());
    EXPECT_THROW(reply.getADObject(), vexa::BadDataException);
    EXPECT_EQ(reply.getInt(), 7);  // past the object's string
  }
  // Here the tag is wrong, so the string cannot be read at all: that is an IOException, while the
  // bad contents above give BadDataException.
  ReplyFrom source(standin::frame(kHeader0 + std::string("\x02\x01\x01", 3)));
  IPCReply reply;
  reply.get(source.fd());
  try {
    reply.getADObject();
    FAIL() << "an INTEGER read as an object";
  } catch (const vexa::IOException& e) {
    EXPECT_STREQ(e.what(), "ber_scanf adobj");
    EXPECT_EQ(e.rc(), 0);
  }
}

TEST(IPCMessageTest, SentRequestHasNothingToRead) {
  IPCRequest request(vexa::IPC_PING);
  request += 1;
  wireOf(request);
  // The element went with the send; only a fresh header-less state is left.
  EXPECT_FALSE(request.hasMore());
  // rewind reports failure with -1, and a getter then throws an ordinary IOException although no
  // element is there to read from.
  EXPECT_EQ(request.rewind(), -1);
  EXPECT_THROW(request.getInt(), vexa::IOException);
  EXPECT_THROW(request.getAndThrowIPCException(), vexa::IOException);
}
