/*
 * Checks how an IPC exception is written to and read from BER: an INTEGER type code, then an OCTET
 * STRING with the text. encoded() runs an exception through encode() and hands back the bytes,
 * wire() builds the same form by hand, and reader() turns bytes into an element for
 * decodeAndThrow(), which reports what it read by throwing. The tests compare the two encodings,
 * then feed in known codes, unknown codes and damaged values.
 */
#include "zarp/ipcexception.h"

#include <lber.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// The 1 makes ber_free release the element's buffer along with the element.
struct BerFree {
  void operator()(BerElement* ber) const { ber_free(ber, 1); }
};
typedef std::unique_ptr<BerElement, BerFree> BerPtr;

// An element reading the given bytes (liblber keeps its own copy).
BerPtr reader(const std::string& bytes) {
  struct berval value;
  value.bv_len = bytes.size();
  value.bv_val = const_cast<char*>(bytes.data());
  return BerPtr(ber_init(&value));
}

std::string encoded(vexa::IPCException& e) {
  BerPtr ber(ber_alloc_t(0));
  e.encode(ber.get());
  struct berval value;
  // The last argument 1 asks for a copy, so value owns its bytes and must go back through
  // ber_memfree; the element itself is freed by ber.
  EXPECT_EQ(ber_flatten2(ber.get(), &value, 1), 0);
  std::string out(value.bv_val, value.bv_len);
  ber_memfree(value.bv_val);
  return out;
}

// BER of INTEGER code and OCTET STRING text, written out by hand.
std::string wire(unsigned char code, const std::string& text) {
  // The length is a single octet, which BER allows only up to 127, so text must stay shorter than
  // 128 bytes.
  std::string out = {'\x02', '\x01', static_cast<char>(code), '\x04',
                     static_cast<char>(text.size())};
  return out + text;
}

}  // namespace

TEST(IPCExceptionTest, FieldsAndWireForm) {
  vexa::IPCException e("x");
  EXPECT_STREQ(e.what(), "x");
  EXPECT_EQ(e.rc(), 0);
  EXPECT_STREQ(e.className(), "");
  EXPECT_EQ(e.classID(), 0);
  EXPECT_EQ(e.getTypeCode(), 1);
  EXPECT_EQ(encoded(e), std::string("\x02\x01\x01\x04\x01\x78", 6));

  // The text goes out up to its first zero byte; a derived class writes its
  // own code.
  vexa::IPCExceptionDerived<3> d(std::string("ab\0cd", 5));
  EXPECT_EQ(d.getTypeCode(), 3);
  EXPECT_EQ(encoded(d), wire(3, "ab"));
}

TEST(IPCExceptionTest, DecodeThrowsTheClassOfTheCode) {
  // Codes 1 to 5 come back as sent; 0, 6 and -1 fall outside that range and turn into code 1 with
  // a fixed text, so the sent text must not appear.
  struct Case {
    int code;
    const char* text;
    int wantCode;
    const char* wantText;
  };
  const Case cases[] = {
      {1, "daemon said no", 1, "daemon said no"},
      {2, "two", 2, "two"},
      {3, "", 3, ""},
      {4, "four", 4, "four"},
      {5, "five", 5, "five"},
      {0, "dropped", 1, "Unknown error"},
      {6, "dropped", 1, "Unknown error"},
      {-1, "dropped", 1, "Unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    BerPtr out(ber_alloc_t(0));
    ASSERT_NE(ber_printf(out.get(), "io", c.code, c.text, strlen(c.text)), -1);
    struct berval value;
    ASSERT_EQ(ber_flatten2(out.get(), &value, 1), 0);
    std::string bytes(value.bv_val, value.bv_len);
    ber_memfree(value.bv_val);
    BerPtr in = reader(bytes);
    try {
      vexa::IPCException::decodeAndThrow(in.get());
      FAIL() << "nothing thrown";
    } catch (vexa::IPCException& e) {
      EXPECT_EQ(e.getTypeCode(), c.wantCode);
      EXPECT_STREQ(e.what(), c.wantText);
      EXPECT_EQ(e.rc(), 0);
    }
  }
}

TEST(IPCExceptionTest, DerivedIsCaughtByEveryBase) {
  // Decoding consumes the element, so it is built again from the same bytes before the next
  // attempt.
  BerPtr in = reader(wire(4, "busy"));
  try {
    vexa::IPCException::decodeAndThrow(in.get());
  } catch (vexa::IPCExceptionDerived<4>& e) {
    EXPECT_STREQ(e.what(), "busy");
  }
  in = reader(wire(4, "busy"));
  EXPECT_THROW(vexa::IPCException::decodeAndThrow(in.get()), vexa::IPCException);
  in = reader(wire(4, "busy"));
  EXPECT_THROW(vexa::IPCException::decodeAndThrow(in.get()), VEXAException);

  // Encode, then decode: the same class and text come back.
  vexa::IPCExceptionDerived<3> d("round trip");
  in = reader(encoded(d));
  EXPECT_THROW(vexa::IPCException::decodeAndThrow(in.get()), vexa::IPCExceptionDerived<3>);
}

TEST(IPCExceptionTest, MalformedValuesGiveIOException) {
  // In the last case 0x84 announces four length octets, giving 0xffffffff bytes of text with none
  // behind it.
  const std::string cases[] = {
      std::string(),                              // nothing there
      std::string("\x04\x01x", 3),                // text without a code
      std::string("\x02\x01\x01", 3),             // code without a text
      std::string("\x02\x01\x01\x04\x05xy", 7),   // text shorter than its length
      std::string("\x02\x01\x01\x04\x84\xff\xff\xff\xff", 9),  // huge length
  };
  for (const std::string& bytes : cases) {
    BerPtr in = reader(bytes);
    try {
      vexa::IPCException::decodeAndThrow(in.get());
      FAIL() << "nothing thrown";
    } catch (const vexa::IOException& e) {
      EXPECT_STREQ(e.what(), "ber_scanf IPCException::decode");
      EXPECT_EQ(e.rc(), 0);
    }
  }
}
