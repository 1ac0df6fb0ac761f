// Request and reply messages to the daemon: building, sending, receiving and
// reading their values.

#include "zarp/ipcmessage.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>

#include <memory>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "properties.h"
#include "zarp/sockio.h"

namespace vexa {

const IPCCodeName IPC_OPCODE_STRS[51] = {
    {0, "ping"},
    {1, "stop"},
    {2, "set session id"},
    {3, "validate plain-text"},
    {4, "validate Kerberos"},
    {5, "NTLM challenge"},
    {6, "validate NTLM"},
    {7, "change password"},
    {8, "set password"},
    {9, "set password (krb5)"},
    {10, "validate user group"},
    {11, "get object"},
    {12, "get object2"},
    {13, "start list"},
    {14, "end list"},
    {15, "auth request"},
    {16, "ldap search"},
    {17, "update GP"},
    {18, "add new user"},
    {19, "add new user (krb5)"},
    {20, "get SPN"},
    {21, "ldap fetch"},
    {22, "ldap paged search"},
    {23, "ldap paged next"},
    {24, "flush cache"},
    {25, "user login"},
    {26, "user logout"},
    {27, "get NTLM domain"},
    {28, "map domain"},
    {29, "set machine password"},
    {30, "add machine account"},
    {31, "add SPN"},
    {33, "NTLM negotiate"},
    {34, "NTLM authenticate"},
    {35, "NTLM validate plain"},
    {36, "MS-RPC user authentication"},
    {37, "MS-RPC user change password MSCHAP"},
    {38, "MS-RPC user change password MSCHAP2"},
    {39, "get AD domain"},
    {40, "network changed"},
    {41, "read dirgent state"},
    {42, "renew a user's credentials"},
    {43, "dump cache"},
    {44, "kor - get roles"},
    {45, "kor - get roles with local user"},
    {46, "kor - sandbox test"},
    {47, "kor - test enabled"},
    {48, "get zone MFA enabled setting"},
    {49, "get dirgent FIPS mode"},
    {50, "get last computer password change attempt status"},
    {0, nullptr},
};

const IPCCodeName IPC_RESULT_STRS[4] = {
    {0, "success"}, {1, "system error"}, {2, "bad data"}, {3, "not authorized"}};

namespace {

const char kUnknown[] = "(unknown)";

const boost::shared_ptr<Logger>& messageLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("zarp.ipcmessage");
  return channel;
}

struct BervalFree {
  void operator()(struct berval* value) const { ber_bvfree(value); }
};
typedef std::unique_ptr<struct berval, BervalFree> BervalPtr;

const int kDefaultTimeout = 300;
// What a session reads in its first receive of a reply: the largest body
// that comes in one call.
const size_t kFirstRead = 4096;
// The buffer a message's element starts with (see doHeader).
const ber_len_t kFirstBuffer = 256;

[[noreturn]] void throwGarbled(int errnum) {
  throw IOException(__FILE__, __LINE__,
                    SystemErrorText("ber_scanf failure (received garbled message?)", errnum)
                        .c_str(),
                    "IOException", 1);
}

// liblber's scanners read whatever element comes next; a value of another
// kind must fail as a malformed one does.
// A message without an element (a request after send) has nothing to read.
bool nextIs(BerElement* ber, ber_tag_t tag) {
  if (!ber) return false;
  ber_len_t length = 0;
  return ber_peek_tag(ber, &length) == tag;
}

// Whether a received body begins with a SEQUENCE holding two INTEGERs. All
// reads are bounded by length; lengths of more than four octets are refused.
bool headerShapeOk(const unsigned char* body, size_t length) {
  size_t pos = 0;
  // Reads one tag and length; the contents must fit in what remains.
  auto element = [&](unsigned char tag, size_t* contents) {
    if (length - pos < 2 || body[pos] != tag) return false;
    unsigned char first = body[pos + 1];
    pos += 2;
    size_t size = first;
    if (first & 0x80) {
      size_t octets = first & 0x7f;
      if (octets == 0 || octets > 4 || length - pos < octets) return false;
      size = 0;
      for (size_t i = 0; i < octets; ++i) size = (size << 8) | body[pos++];
    }
    if (size > length - pos) return false;
    *contents = size;
    return true;
  };
  size_t size = 0;
  if (!element(0x30, &size)) return false;
  length = pos + size;  // the INTEGERs lie inside the SEQUENCE
  for (int i = 0; i < 2; ++i) {
    if (!element(0x02, &size) || size == 0) return false;
    pos += size;
  }
  return true;
}

// A message's element grows in buffers of the library's own, never through
// liblber: liblber releases the buffer it grows unwiped, and a request holds
// passwords. The room an element of written bytes has is at least RoomOf
// (written): the first buffer of doHeader, and past it the power of two
// above the bytes written. RoomFor keeps it so.
ber_len_t RoomOf(ber_len_t written) {
  if (written < kFirstBuffer) return kFirstBuffer;
  ber_len_t room = 1024;
  while (room <= written) {
    if (room > static_cast<ber_len_t>(-1) / 2) return written + 1;
    room *= 2;
  }
  return room;
}

// Before a value of at most bytes encoded bytes is appended: an element
// without room for it moves to a larger buffer of its own, and the old one
// is wiped before it is released.
void RoomFor(BerElement*& ber, size_t bytes) {
  struct berval written = {0, nullptr};
  if (ber_flatten2(ber, &written, 0) != 0) return;  // never between values
  if (bytes < RoomOf(written.bv_len) - written.bv_len) return;
  const ber_len_t room = RoomOf(written.bv_len + static_cast<ber_len_t>(bytes) + 1);
  BerElement* moved = ber_alloc_t(0);
  struct berval buffer = {room, static_cast<char*>(ber_memalloc(room))};
  if (!moved || !buffer.bv_val) {
    if (moved) ber_free(moved, 1);
    if (buffer.bv_val) ber_memfree(buffer.bv_val);
    VEXA_THROW(SystemException, 1, "ber alloc");
  }
  ber_init2(moved, &buffer, 0);
  if (written.bv_len > 0 &&
      ber_write(moved, written.bv_val, written.bv_len, 0) !=
          static_cast<ber_slen_t>(written.bv_len)) {
    ber_free(moved, 1);
    VEXA_THROW(IOException, 0, "ber_write");
  }
  explicit_bzero(written.bv_val, written.bv_len);
  ber_free(ber, 1);
  ber = moved;
}

// Releases an element with what it holds: a request never sent still holds
// its passwords. The bytes written (of a reply: those read) are wiped first.
void ReleaseElement(BerElement* ber) {
  if (!ber) return;
  struct berval written = {0, nullptr};
  if (ber_flatten2(ber, &written, 0) == 0 && written.bv_val) {
    explicit_bzero(written.bv_val, written.bv_len);
  }
  ber_free(ber, 1);
}

// Encoded size bounds: a tag, a length of at most five bytes, the contents.
const size_t kItemOverhead = 6;
const size_t kIntegerBound = kItemOverhead + sizeof(ber_int_t) + 1;

}  // namespace

// ---- Construction ------------------------------------------------------

IPCMessage::IPCMessage()
    : ber(nullptr), flat(nullptr), opcode(IPC_NO_OPCODE), result(IPC_SUCCESS) {}

IPCMessage::IPCMessage(IPC_OPCODE op)
    : ber(nullptr), flat(nullptr), opcode(op), result(IPC_SUCCESS) {}

IPCMessage::~IPCMessage() {
  ReleaseElement(ber);
  if (flat) {
    // Requests carry passwords: the flattened copy is ours to wipe.
    if (flat->bv_val) explicit_bzero(flat->bv_val, flat->bv_len);
    ber_bvfree(flat);
  }
}

IPCReply::IPCReply(IPC_OPCODE op) : IPCMessage(op) {}
IPCReply::~IPCReply() = default;

IPCRequest::IPCRequest(IPC_OPCODE op) : IPCMessage(op), m_flag(false), m_value1(-1), m_value2(-1) {
  (void)m_flag;
  (void)m_value1;
  (void)m_value2;
  doHeader();
}
IPCRequest::~IPCRequest() = default;

void IPCMessage::doHeader() {
  if (ber) return;
  ber = ber_alloc_t(0);
  if (!ber) VEXA_THROW(SystemException, 1, "ber alloc");
  // The element starts in a buffer of its own (see RoomFor). Most messages
  // are a few dozen bytes: a first buffer of under 1 KB also spares every
  // request an allocation large enough to make the C library's allocator
  // merge its caches of small free blocks, which liblber's first growth (to
  // 4 KB) would be.
  struct berval start = {kFirstBuffer, static_cast<char*>(ber_memalloc(kFirstBuffer))};
  if (!start.bv_val) {
    ber_free(ber, 1);
    ber = nullptr;
    VEXA_THROW(SystemException, 1, "ber alloc");
  }
  ber_init2(ber, &start, 0);
  if (ber_printf(ber, "{ii}", static_cast<ber_int_t>(opcode),
                 static_cast<ber_int_t>(result)) == -1) {
    ber_free(ber, 1);
    ber = nullptr;
    VEXA_THROW(SystemException, 1, "ber_printf");
  }
}

// ---- Writing -------------------------------------------------------------

// Integers and strings are written with liblber's element writers, which
// ber_printf runs for "i" and "o", without its format parsing.
IPCMessage& IPCMessage::operator+=(int value) {
  doHeader();
  RoomFor(ber, kIntegerBound);
  if (ber_put_int(ber, static_cast<ber_int_t>(value), LBER_INTEGER) == -1) {
    VEXA_THROW(IOException, 0, "ber_printf int");
  }
  return *this;
}

IPCMessage& IPCMessage::operator+=(const std::string& value) {
  doHeader();
  RoomFor(ber, kItemOverhead + value.size());
  if (ber_put_ostring(ber, value.data(), static_cast<ber_len_t>(value.size()), LBER_OCTETSTRING) ==
      -1) {
    VEXA_THROW(IOException, 0, "ber_printf string");
  }
  return *this;
}

IPCMessage& IPCMessage::operator+=(char** values) {
  doHeader();
  size_t bytes = kItemOverhead;
  for (char** value = values; value && *value; ++value) bytes += kItemOverhead + strlen(*value);
  RoomFor(ber, bytes);
  // liblber writes the entries up to the terminating null one; a null array
  // gives an empty SEQUENCE.
  if (ber_printf(ber, "{v}", values) == -1) VEXA_THROW(IOException, 0, "ber_printf char **");
  return *this;
}

IPCMessage& IPCMessage::operator+=(const std::vector<std::string>& values) {
  *this += static_cast<int>(values.size());
  for (const std::string& value : values) *this += value;
  return *this;
}

IPCMessage& IPCMessage::operator+=(long long value) {
  doHeader();
  RoomFor(ber, kItemOverhead + sizeof(value));
  // The value's own bytes, host byte order.
  char bytes[sizeof(value)];
  memcpy(bytes, &value, sizeof(value));
  if (ber_printf(ber, "o", bytes, static_cast<ber_len_t>(sizeof(bytes))) == -1) {
    VEXA_THROW(IOException, 0, "ber_printf long long");
  }
  return *this;
}

IPCMessage& IPCMessage::operator+=(const Guid& value) {
  doHeader();
  RoomFor(ber, kItemOverhead + Guid::SIZE);
  if (ber_printf(ber, "o", reinterpret_cast<const char*>(value.data()),
                 static_cast<ber_len_t>(Guid::SIZE)) == -1) {
    VEXA_THROW(IOException, 0, "ber_printf guid");
  }
  return *this;
}

IPCMessage& IPCMessage::operator+=(const SID& value) {
  if (value.isNull()) VEXA_THROW(BadDataException, 0, "SID is Null");
  doHeader();
  RoomFor(ber, kItemOverhead + value.getLength());
  if (ber_printf(ber, "o", reinterpret_cast<const char*>(value.getBytes()),
                 static_cast<ber_len_t>(value.getLength())) == -1) {
    VEXA_THROW(IOException, 0, "ber_printf sid");
  }
  return *this;
}

IPCMessage& IPCMessage::operator+=(const IPCException& value) {
  doHeader();
  // Of no size known beforehand: encoded on its own first, then copied.
  BerElement* scratch = ber_alloc_t(0);
  if (!scratch) VEXA_THROW(SystemException, 1, "ber alloc");
  struct berval encoded = {0, nullptr};
  try {
    value.encode(scratch);
    if (ber_flatten2(scratch, &encoded, 0) != 0) {
      VEXA_THROW(IOException, 0, "ber_printf IPCException::encode");
    }
    RoomFor(ber, encoded.bv_len);
    if (encoded.bv_len > 0 && ber_write(ber, encoded.bv_val, encoded.bv_len, 0) !=
                                  static_cast<ber_slen_t>(encoded.bv_len)) {
      VEXA_THROW(IOException, 0, "ber_printf IPCException::encode");
    }
  } catch (...) {
    ber_free(scratch, 1);
    throw;
  }
  ber_free(scratch, 1);
  return *this;
}

IPCMessage& IPCMessage::operator+=(ADSerializer* value) {
  doHeader();
  RoomFor(ber, kItemOverhead + value->size);
  if (ber_printf(ber, "o", value->data, static_cast<ber_len_t>(value->size)) == -1) {
    VEXA_THROW(IOException, 0, "ber_printf ADObject");
  }
  return *this;
}

IPCMessage& IPCMessage::operator+=(const ADObject& value) {
  ADObject object = value;  // a handle on the same body
  ADObjectImpl* body = object.impl();
  if (body && (!body->attributes.empty() || body->serializer)) {
    return *this += object.getSerialized();
  }
  doHeader();
  RoomFor(ber, kItemOverhead);
  if (ber_printf(ber, "o", "", static_cast<ber_len_t>(0)) == -1) {
    VEXA_THROW(IOException, 0, "ber_printf ADObject(empty)");
  }
  return *this;
}

IPCMessage& IPCMessage::operator+=(const ADObjectList& value) {
  if (value.isNull()) return *this += 0;
  *this += static_cast<int>(value.size());
  for (const ADObject& entry : value.list()) {
    ADObject object = entry;
    *this += object.getSerialized();
  }
  return *this;
}

// ---- Reading -------------------------------------------------------------

// The scalar getters read with liblber's element readers, which ber_scanf
// runs for "i" and "m", without its format parsing.
int IPCMessage::getInt() const {
  ber_int_t value = 0;
  if (!nextIs(ber, LBER_INTEGER) || ber_get_int(ber, &value) == LBER_DEFAULT) {
    VEXA_THROW(IOException, 0, "ber_scanf int");
  }
  return value;
}

std::string IPCMessage::getString() const {
  // Read where it lies in the message: the text may be a password, and no
  // copy of it is made but the one returned.
  struct berval value = {0, nullptr};
  if (!nextIs(ber, LBER_OCTETSTRING) || ber_get_stringbv(ber, &value, 0) == LBER_DEFAULT) {
    VEXA_THROW(IOException, 0, "ber_scanf string");
  }
  if (!value.bv_val) return std::string();
  return std::string(value.bv_val, value.bv_len);
}

struct berval* IPCMessage::getBerString() const {
  struct berval* value = static_cast<struct berval*>(ber_memcalloc(1, sizeof(struct berval)));
  if (!value) VEXA_THROW(IOException, 0, "ber_malloc");
  if (!nextIs(ber, LBER_OCTETSTRING) || ber_scanf(ber, "o", value) == LBER_ERROR) {
    ber_bvfree(value);
    VEXA_THROW(IOException, 0, "ber_scanf string");
  }
  return value;
}

char** IPCMessage::getCharStringArray() const {
  char** values = nullptr;
  if (!nextIs(ber, LBER_SEQUENCE) || ber_scanf(ber, "{v}", &values) == LBER_ERROR) {
    VEXA_THROW(IOException, 0, "ber_scanf char **");
  }
  return values;
}

std::vector<std::string> IPCMessage::getStringVector() const {
  std::vector<std::string> values;
  int count = getInt();
  // Nothing is reserved up front: the count comes from outside, and each
  // string must actually be there before it takes memory.
  for (int i = 0; i < count; ++i) values.push_back(getString());
  return values;
}

struct berval* IPCMessage::scanOctets(const char* failureText) const {
  struct berval* value = nullptr;
  if (!nextIs(ber, LBER_OCTETSTRING) || ber_scanf(ber, "O", &value) == LBER_ERROR) {
    if (value) ber_bvfree(value);
    VEXA_THROW(IOException, 0, "%s", failureText);
  }
  return value;
}

pthread_t IPCMessage::getPthreadT() const {
  BervalPtr value(scanOctets("ber_scanf pthread_t"));
  pthread_t thread;
  memset(&thread, 0, sizeof(thread));
  // A shorter string is refused rather than read past its end.
  if (value->bv_len < sizeof(thread)) {
    VEXA_THROW(BadDataException, 2, "pthread_t length incorrect.");
  }
  memcpy(&thread, value->bv_val, sizeof(thread));
  return thread;
}

SID IPCMessage::getSid() const {
  BervalPtr value(scanOctets("ber_scanf sid"));
  SID sid;
  unsigned long received = value->bv_len;
  if (received > 0xffffffffUL ||
      !sid.init(reinterpret_cast<const unsigned char*>(value->bv_val),
                static_cast<unsigned int>(received))) {
    VEXA_THROW(IOException, 1, "SID cannot be extracted");
  }
  unsigned long accepted = sid.getLength();
  if (accepted < received) {
    VEXA_THROW(IOException, 1,
               "Number of bytes received for SID does not match with the size extracted "
               "(%lu vs. %lu)",
               received, accepted);
  }
  return sid;
}

Guid IPCMessage::getGuid() const {
  BervalPtr value(scanOctets("ber_scanf guid"));
  if (value->bv_len != Guid::SIZE) VEXA_THROW(BadDataException, 2, "guid length incorrect.");
  Guid guid;
  guid.fromHexValue(std::string(value->bv_val, value->bv_len));
  return guid;
}

void IPCMessage::getAndThrowIPCException() const { IPCException::decodeAndThrow(ber); }

ADObject IPCMessage::getADObject() const {
  // The bytes are read where they lie in the message ("m"), not copied: the
  // object is decoded in full below and keeps no reference to them.
  struct berval value = {0, nullptr};
  if (!nextIs(ber, LBER_OCTETSTRING) || ber_scanf(ber, "m", &value) == LBER_ERROR) {
    VEXA_THROW(IOException, 0, "ber_scanf adobj");
  }
  if (value.bv_len == 0) return ADObject();
  if (value.bv_len > 0xffffffffUL) VEXA_THROW(IOException, 0, "ber_scanf adobj");
  ADObject object(static_cast<unsigned>(value.bv_len), value.bv_val, false, nullptr);
  object.deSerialize(false);
  // Every record is decoded into the attributes, each of them serialized:
  // the object's form is the one attached (as getSerialized finds it), which
  // only borrows the message's bytes. Drop it.
  ADObjectImpl* body = object.impl();
  if (!body) VEXA_THROW(SystemException, 0, "Null adobject");
  delete body->serializer;
  body->serializer = nullptr;
  return object;
}

ADObjectList IPCMessage::getADObjectList() const {
  ADObjectList list;
  for (int count = getInt(); count >= 1; --count) list.push_back(getADObject());
  return list;
}

bool IPCMessage::hasMore() const {
  if (!ber) return false;
  ber_len_t length = 0;
  return ber_peek_tag(ber, &length) != LBER_DEFAULT;
}

int IPCMessage::rewind() const {
  if (!ber) return -1;
  ber_reset(ber, 1);
  ber_int_t op = 0;
  ber_int_t res = 0;
  ber_tag_t tag = ber_scanf(ber, "{ii}", &op, &res);
  if (tag == LBER_ERROR) return -1;
  opcode = static_cast<IPC_OPCODE>(op);
  result = static_cast<IPC_RESULT>(res);
  return static_cast<int>(tag);
}

// ---- Framing ---------------------------------------------------------------

void IPCMessage::send(int fd) {
  sendFrame(fd, Props(false, false).getTime(PN::ZARP_TIMEOUT, 's', kDefaultTimeout));
}

int IPCMessage::get(int fd) {
  IPCWait wait = {Props(false, false).getTime(PN::ZARP_TIMEOUT, 's', kDefaultTimeout), false};
  return getFrame(fd, wait);
}

void IPCMessage::sendFrame(int fd, int timeout) {
  doHeader();
  if (!flat) {
    int rc = tvl_fast_ber_flatten(ber, &flat);
    int errnum = errno;
    ber_free(ber, 1);
    ber = nullptr;
    if (rc != 0) {
      flat = nullptr;
      throw IOException(__FILE__, __LINE__, SystemErrorText("ber flatten", errnum).c_str(),
                        "IOException", 1);
    }
  } else {
    // doHeader gave the message a fresh element holding only the header;
    // the body already flattened is what goes out.
  }
  if (flat->bv_len > 0xffffffffUL) {
    VEXA_THROW(IOException, 1, "message of %lu bytes is too long to send",
               static_cast<unsigned long>(flat->bv_len));
  }
  // The length word is in host byte order, as the daemon reads it.
  uint32_t length = static_cast<uint32_t>(flat->bv_len);
  VEXA_LOG(messageLogger(), Logger::TRACE, "write size %d", static_cast<int>(length));
  writeFrame(fd, length, flat->bv_val, timeout);
}

void IPCMessage::dropElement() {
  ReleaseElement(ber);
  ber = nullptr;
}

int IPCMessage::getFrame(int fd, const IPCWait& wait) {
  dropElement();
  ReplyReader in(fd, wait);
  uint32_t length = 0;
  // On a session's own socket most replies come whole in the first receive,
  // the length word and the body together.
  char first[kFirstRead];
  size_t have = 0;  // body bytes already in first
  if (wait.ownSocket) {
    struct iovec elements[2] = {{&length, sizeof(length)}, {first, sizeof(first)}};
    have = in.receive(elements, 2, sizeof(length)) - sizeof(length);
  } else {
    in.readExactly(&length, sizeof(length));
  }
  VEXA_LOG(messageLogger(), Logger::TRACE, "read size %d", static_cast<int>(length));
  // A frame that cannot be decoded is the daemon's protocol error, never
  // whatever errno a call before it left behind.
  if (length == 0) {
    throw IOException(__FILE__, __LINE__,
                      SystemErrorText(VS("read %d bytes from IPC", 0).c_str(), EPROTO).c_str(),
                      "IOException", 1);
  }
  // The length word is outside input: refuse what no reply needs before
  // allocating for it (this also keeps length + 1 from wrapping).
  if (length > IPC_MAX_FRAME_LENGTH) {
    VEXA_THROW(IOException, 1, "IPC frame of %u bytes exceeds the limit of %u bytes",
               static_cast<unsigned int>(length), IPC_MAX_FRAME_LENGTH);
  }
  if (have > length) {
    // More than one reply to one request: the connection must not serve
    // another. Shut for reading, it shows as readable to the session's
    // check before its next send.
    shutdown(fd, SHUT_RD);
    have = length;
  }
  char* buffer = static_cast<char*>(ber_memalloc(static_cast<ber_len_t>(length) + 1));
  if (!buffer) VEXA_THROW(IOException, 1, "no memory for an IPC frame of %u bytes", length);
  memcpy(buffer, first, have);
  buffer[length] = '\0';  // not part of the body
  ber = ber_alloc_t(1);
  if (!ber) {
    ber_memfree(buffer);
    VEXA_THROW(SystemException, 1, "ber alloc");
  }
  try {
    in.readExactly(buffer + have, length - have);
  } catch (const VEXAException&) {
    ber_free(ber, 0);
    ber = nullptr;
    ber_memfree(buffer);
    throw;
  }
  struct berval body;
  body.bv_len = length;
  body.bv_val = buffer;
  ber_init2(ber, &body, 0);  // the element owns the buffer from here on

  ber_int_t op = 0;
  ber_int_t res = 0;
  ber_tag_t tag = LBER_ERROR;
  if (headerShapeOk(reinterpret_cast<const unsigned char*>(buffer), length)) {
    tag = ber_scanf(ber, "{ii}", &op, &res);
  }
  if (tag == LBER_ERROR) {
    dropElement();
    throwGarbled(EPROTO);
  }
  opcode = static_cast<IPC_OPCODE>(op);
  result = static_cast<IPC_RESULT>(res);
  return static_cast<int>(tag);
}

int IPCRequest::execute(int fd, IPCReply* reply) {
  IPCWait wait = {Props(false, false).getTime(PN::ZARP_TIMEOUT, 's', kDefaultTimeout), false};
  return exchange(fd, reply, wait);
}

int IPCRequest::exchange(int fd, IPCReply* reply, const IPCWait& wait) {
  sendFrame(fd, wait.timeout);
  int rc = reply->getFrame(fd, wait);
  if (reply->opcode != opcode) {
    // The answer to some other request: what this one's is, is unknown.
    reply->dropElement();
    throwGarbled(EPROTO);
  }
  if (reply->getResult() != IPC_SUCCESS) {
    VEXA_THROW(SystemException, reply->getResult(), "Unsuccesful IPC execute: %s",
               IPC_RESULTToStr(reply->getResult()));
  }
  return rc;
}

// ---- Names -----------------------------------------------------------------

const char* IPCMessage::IPC_OPCODEToStr(IPC_OPCODE value) {
  unsigned int code = static_cast<unsigned int>(value);
  if (code > IPC_GET_LAST_MACHINE_PASSWORD_STATUS) return kUnknown;
  for (const IPCCodeName* row = IPC_OPCODE_STRS; row->name; ++row) {
    if (static_cast<unsigned int>(row->code) == code) return row->name;
  }
  return kUnknown;
}

const char* IPCMessage::IPC_RESULTToStr(IPC_RESULT value) {
  int code = static_cast<int>(value);
  if (code < 0 || code > IPC_NOT_AUTHORIZED) return kUnknown;
  return IPC_RESULT_STRS[code].name;
}

}  // namespace vexa

// liblber keeps the element's buffer fields private, so the body cannot be
// taken over in place. The element's bytes are copied once per message into
// a berval of liblber's allocator, kept for every resend, and then wiped in
// the element: a request carries passwords, and the element's buffer is
// released as it is.
int tvl_fast_ber_flatten(BerElement* ber, struct berval** out) {
  if (!ber || !out) return -1;
  struct berval view = {0, nullptr};
  if (ber_flatten2(ber, &view, 0) != 0) return -1;  // no copy: the element's own bytes
  struct berval* value = static_cast<struct berval*>(ber_memcalloc(1, sizeof(struct berval)));
  char* bytes = static_cast<char*>(ber_memalloc(view.bv_len + 1));
  if (!value || !bytes) {
    if (value) ber_memfree(value);
    if (bytes) ber_memfree(bytes);
    return -1;
  }
  if (view.bv_len > 0) {
    memcpy(bytes, view.bv_val, view.bv_len);
    explicit_bzero(view.bv_val, view.bv_len);
  }
  bytes[view.bv_len] = '\0';
  value->bv_val = bytes;
  value->bv_len = view.bv_len;
  *out = value;
  return 0;
}

// The same function under its unmangled name, exported as well.
extern "C" __attribute__((visibility("default"))) int zarp_tvl_fast_ber_flatten_c(
    BerElement* ber, struct berval** out) __asm__("tvl_fast_ber_flatten");
extern "C" int zarp_tvl_fast_ber_flatten_c(BerElement* ber, struct berval** out) {
  return tvl_fast_ber_flatten(ber, out);
}
