// Request and reply messages of the conversation with the daemon, and the
// encoding of their values.
//
// Frame on the socket: a 4-byte body length in host byte order (not counting
// itself), then the BER body. The body is a SEQUENCE {opcode, result} of two
// INTEGERs, followed by the values in the order they were appended, each one
// or more complete elements; nothing encloses the whole body. A writer
// appends with +=, a reader reads back in the same order with the typed
// getters, each of which reads exactly what the matching += wrote.
//
// A message owns its BER element and its flattened body; it cannot be
// copied. A request's first send flattens the element into the body and
// drops the element; later sends write the same bytes again. Bytes from the
// daemon are outside input: every getter is bounds-checked by the decoder
// and fails with the exception it names, and get refuses a frame longer than
// IPC_MAX_FRAME_LENGTH before it allocates anything for it.
// A message is used by one thread at a time.
#ifndef ZARP_ZARP_IPCMESSAGE_H_
#define ZARP_ZARP_IPCMESSAGE_H_

#include <lber.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "base/guid.h"
#include "sid.h"
#include "zarp/adobject.h"
#include "zarp/ipcexception.h"
#include "zarp/sockio.h"

#pragma GCC visibility push(default)

namespace vexa {

// Held as a plain int: any header word a reply carries is a value of it.
enum IPC_OPCODE : int {
  IPC_PING = 0,
  IPC_STOP = 1,
  IPC_SET_SESSION_ID = 2,
  IPC_VALIDATE_PLAIN = 3,
  IPC_VALIDATE_KRB5 = 4,
  IPC_NTLM_CHALLENGE = 5,
  IPC_VALIDATE_NTLM = 6,
  IPC_CHANGE_PASSWORD = 7,
  IPC_SET_PASSWORD = 8,
  IPC_SET_PASSWORD_KRB5 = 9,
  IPC_VALIDATE_USER_GROUP = 10,
  IPC_GET_OBJECT = 11,
  IPC_GET_OBJECT2 = 12,
  IPC_START_LIST = 13,
  IPC_END_LIST = 14,
  IPC_AUTH_REQUEST = 15,
  IPC_LDAP_SEARCH = 16,
  IPC_UPDATE_GP = 17,
  IPC_ADD_NEW_USER = 18,
  IPC_ADD_NEW_USER_KRB5 = 19,
  IPC_GET_SPN = 20,
  IPC_LDAP_FETCH = 21,
  IPC_LDAP_PAGED_SEARCH = 22,
  IPC_LDAP_PAGED_NEXT = 23,
  IPC_FLUSH_CACHE = 24,
  IPC_USER_LOGIN = 25,
  IPC_USER_LOGOUT = 26,
  IPC_GET_NTLM_DOMAIN = 27,
  IPC_MAP_DOMAIN = 28,
  IPC_SET_MACHINE_PASSWORD = 29,
  IPC_ADD_MACHINE_ACCOUNT = 30,
  IPC_ADD_SPN = 31,
  IPC_NTLM_NEGOTIATE = 33,
  IPC_NTLM_AUTHENTICATE = 34,
  IPC_NTLM_VALIDATE_PLAIN = 35,
  IPC_MSRPC_USER_AUTH = 36,
  IPC_MSRPC_CHANGE_PASSWORD_MSCHAP = 37,
  IPC_MSRPC_CHANGE_PASSWORD_MSCHAP2 = 38,
  IPC_GET_AD_DOMAIN = 39,
  IPC_NETWORK_CHANGED = 40,
  IPC_READ_DIRGENT_STATE = 41,
  IPC_RENEW_USER_CREDENTIALS = 42,
  IPC_DUMP_CACHE = 43,
  IPC_KOR_GET_ROLES = 44,
  IPC_KOR_GET_ROLES_LOCAL_USER = 45,
  IPC_KOR_SANDBOX_TEST = 46,
  IPC_KOR_TEST_ENABLED = 47,
  IPC_GET_ZONE_MFA_ENABLED = 48,
  IPC_GET_FIPS_MODE = 49,
  IPC_GET_LAST_MACHINE_PASSWORD_STATUS = 50,
  IPC_NO_OPCODE = 51,  // a message that has no opcode yet
};

enum IPC_RESULT : int {
  IPC_SUCCESS = 0,
  IPC_SYSTEM_ERROR = 1,
  IPC_BAD_DATA = 2,
  IPC_NOT_AUTHORIZED = 3,
};

struct IPCCodeName {
  int code;
  const char* name;
};
// {code, name} rows, ended by {0, nullptr}. Code 32 has no row.
extern const IPCCodeName IPC_OPCODE_STRS[51];
extern const IPCCodeName IPC_RESULT_STRS[4];

// The longest frame body get accepts (64 MiB). A longer length word is
// refused before any body byte is read or any buffer allocated.
const unsigned int IPC_MAX_FRAME_LENGTH = 64u * 1024u * 1024u;

class IPCMessage {
 public:
  IPCMessage();
  virtual ~IPCMessage();
  IPCMessage(const IPCMessage&) = delete;
  IPCMessage& operator=(const IPCMessage&) = delete;

  // Allocates the element and writes the header {opcode, result} when the
  // message has no element yet. SystemException "ber alloc" / "ber_printf"
  // (rc 1).
  void doHeader();

  // Writing; each returns the message. ber_printf failures throw
  // IOException (rc 0).
  IPCMessage& operator+=(int value);                       // INTEGER
  IPCMessage& operator+=(const std::string& value);        // OCTET STRING, all bytes
  IPCMessage& operator+=(char** values);                   // SEQUENCE OF OCTET STRING
  IPCMessage& operator+=(const std::vector<std::string>& values);  // count, strings
  IPCMessage& operator+=(long long value);                 // 8 bytes, host order
  IPCMessage& operator+=(const Guid& value);               // 16 bytes
  IPCMessage& operator+=(const SID& value);                // binary form; null refused
  IPCMessage& operator+=(const IPCException& value);       // type code, text
  // Directory objects: the serialised bytes as one OCTET STRING. An object
  // without a body, or with neither attributes nor a serialised form, is an
  // empty OCTET STRING. A list is an INTEGER count, then each object's
  // serialised form (an object without a body there: SystemException
  // "Null adobject"); a null list counts 0.
  IPCMessage& operator+=(ADSerializer* value);
  IPCMessage& operator+=(const ADObject& value);
  IPCMessage& operator+=(const ADObjectList& value);

  // Reading, in the order written. Need a message that holds an element.
  int getInt() const;
  std::string getString() const;
  // Caller releases with ber_bvfree.
  struct berval* getBerString() const;
  // Null for an empty SEQUENCE; caller releases with ber_memvfree.
  char** getCharStringArray() const;
  std::vector<std::string> getStringVector() const;
  pthread_t getPthreadT() const;
  SID getSid() const;
  Guid getGuid() const;
  [[noreturn]] void getAndThrowIPCException() const;
  // A decoded object that keeps no reference into the message; a handle
  // without a body for an empty OCTET STRING. A malformed serialised form
  // raises the serialiser's BadDataException.
  ADObject getADObject() const;
  // A new list; a count below 1 reads nothing more.
  ADObjectList getADObjectList() const;

  // True when another element follows the read position.
  bool hasMore() const;
  // Makes the element readable again from its first byte (the current
  // position becomes the readable end) and reads the header again. Returns
  // the scan's result, -1 when the header cannot be read.
  int rewind() const;

  // Writes the frame. The first call flattens the element into the body and
  // releases the element; later calls write the same body again.
  void send(int fd);
  // Replaces the element with the one read from fd and reads its header.
  int get(int fd);
  // The same with the waits decided by the caller, who read "zarp.timeout"
  // once for the whole exchange.
  void sendFrame(int fd, int timeout);
  // On a session's own socket (wait.ownSocket) the length word and as much
  // of the body as is there come in one receive; bytes that arrive beyond
  // the frame (a daemon that answered twice) leave the socket shut for
  // reading, so that the session's next request opens a new connection.
  int getFrame(int fd, const IPCWait& wait);

  IPC_OPCODE getOpcode() const { return opcode; }
  IPC_RESULT getResult() const { return result; }
  void setResult(IPC_RESULT value) { result = value; }

  static const char* IPC_OPCODEToStr(IPC_OPCODE value);
  static const char* IPC_RESULTToStr(IPC_RESULT value);

 protected:
  explicit IPCMessage(IPC_OPCODE op);
  friend class IPCRequest;

  // Releases the element with its buffer.
  void dropElement();

  BerElement* ber;
  struct berval* flat;
  // Written by const rewind, which re-reads the header.
  mutable IPC_OPCODE opcode;
  mutable IPC_RESULT result;

 private:
  // The next OCTET STRING as a berval that the caller releases.
  struct berval* scanOctets(const char* failureText) const;
};

class IPCReply : public IPCMessage {
 public:
  // No element yet: get fills it, or the first += makes it with the header
  // {op, result as set then}.
  explicit IPCReply(IPC_OPCODE op = IPC_NO_OPCODE);
  ~IPCReply() override;
};

class IPCRequest : public IPCMessage {
 public:
  // Allocates the element and writes the header {op, 0} at once.
  explicit IPCRequest(IPC_OPCODE op);
  ~IPCRequest() override;

  // send, then reply->get. A reply whose result is not 0 throws
  // SystemException "Unsuccesful IPC execute: <result name>" with the
  // result as rc. Transport exceptions pass through unchanged.
  int execute(int fd, IPCReply* reply);
  // execute with the waits decided by the caller. A reply whose opcode is
  // not this request's is the garbled-reply IOException "ber_scanf failure
  // (received garbled message?)" (rc 1): it answers another request.
  int exchange(int fd, IPCReply* reply, const IPCWait& wait);

 private:
  bool m_flag;
  int m_value1;
  int m_value2;
};

}  // namespace vexa

// Hands the element's encoding buffer to a new berval (*out) without copying
// it; the element keeps no buffer afterwards. 0, or -1 for a null argument,
// an allocation failure or an element that cannot be flattened (an open
// SEQUENCE). The berval and its bytes are released with ber_bvfree.
// A plain C++ function of the global namespace; the library also exports
// it under its unmangled name, for programs built when it was declared with
// C linkage.
int tvl_fast_ber_flatten(BerElement* ber, struct berval** out);

#pragma GCC visibility pop

#endif  // ZARP_ZARP_IPCMESSAGE_H_
