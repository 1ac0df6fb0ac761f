// The socket layer under the daemon messages: a time-bounded connect to the
// daemon's Unix-domain stream socket, exact-count reads and writes with
// waits bounded by the configuration, and the peer's credentials.
//
// What the client checks about its daemon before it sends a byte: the path
// fits the address whole (a longer one is refused, never cut), and the
// process that listens on it runs as root or as the caller's own effective
// uid (SO_PEERCRED). The socket is close-on-exec, so a program the caller
// runs never inherits a live daemon connection.
//
// IPCconnect's socket is non-blocking; every wait is a poll on the one
// descriptor, bounded by "zarp.connect.timeout" for the connect and by
// "zarp.timeout" for each write wait. The reads of one reply share one
// deadline of "zarp.timeout" from the first read, however the daemon doles
// the bytes out. Failures are exceptions: ConnectionBrokenException for a
// broken connection, TimeoutException for a wait that ran out, IOException
// for a socket that cannot be opened, connected or trusted. After an
// exception of a read or write the stream may stand inside a frame and the
// connection is not fit for another request.
// No state, no locks; one socket is used by one thread at a time.
#ifndef ZARP_ZARP_SOCKIO_H_
#define ZARP_ZARP_SOCKIO_H_

#include <stddef.h>
#include <stdint.h>
#include <sys/uio.h>
#include <time.h>

#include <string>

#pragma GCC visibility push(default)

namespace vexa {

// A connected socket to path, owned by the caller. A path of 108 characters
// or more is refused ("ipc socket connect: File name too long", rc 1); a
// daemon whose listen backlog is full is retried until
// "zarp.connect.timeout"; a peer that is neither root nor the caller's
// effective uid is refused (rc 1). On any failure the socket is closed
// before the exception leaves.
int IPCconnect(std::string path);
int IPCdisconnect(int fd);

// Move exactly n bytes, continuing after partial transfers.
void writeN(int fd, const void* buffer, unsigned int n);
void readN(int fd, void* buffer, unsigned int n);

// One send (one receive) after waiting as needed; returns the count moved,
// at least 1. The last arguments are accepted and not used.
int writeMsg(int fd, const void* buffer, unsigned int length, bool unused);
int readMsg(int fd, void* buffer, unsigned int length, int* unused);

// The peer's user and group id through SO_PEERCRED; false leaves both as
// they were.
bool read_peer_cred(int fd, unsigned int& uid, unsigned int& gid);

// How the reads and writes of one exchange wait, decided once per request.
struct IPCWait {
  int timeout;     // "zarp.timeout" seconds: 0 no wait, -1 no limit
  // The socket is a session's own and blocking, with a receive time-out
  // (SO_RCVTIMEO) of timeout: the first read of a reply waits in the
  // kernel, and it may take more than the reply's frame (see IPCMessage).
  bool ownSocket;
};

// Writes the 4-byte length word and length body bytes, in one sendmsg of
// two elements whenever the kernel takes them whole. Waits and fails as
// writeMsg, each wait bounded by timeout seconds.
void writeFrame(int fd, uint32_t length, const void* body, int timeout);

// The reads of one reply, all bounded by one deadline: timeout seconds from
// the first read (0: only what is already there; -1: no limit). Each read
// receives first and polls only when nothing is there; data that arrives
// with the hang-up is read before the end of the stream is reported.
// Failures: ConnectionBrokenException "readMsg error" (rc -1) or
// "readMsg: dirgent closed connection" (rc 0), "read select error" (rc the
// error number), TimeoutException "RecvWait out" (rc 0).
class ReplyReader {
 public:
  ReplyReader(int fd, const IPCWait& wait);
  ReplyReader(const ReplyReader&) = delete;
  ReplyReader& operator=(const ReplyReader&) = delete;

  // Receives into the elements (which it moves along) until at least least
  // bytes came; returns the count, never more than the elements hold.
  size_t receive(struct iovec* elements, int count, size_t least);
  void readExactly(void* buffer, size_t n);

 private:
  // One receive, waiting as needed: at least one byte.
  size_t receiveOnce(struct iovec* elements, int count);
  // Milliseconds left before the deadline; -1 without a limit.
  int remaining();

  int m_fd;
  int m_timeout;
  bool m_blocking;  // the next receive may wait in the kernel
  bool m_started;
  struct timespec m_deadline;
};

}  // namespace vexa

// 0 and both ids stored, or -1 with both untouched. A plain C++ function of
// the global namespace; the library also exports it under its unmangled
// name, for programs built when it was declared with C linkage.
int get_peer_credential(int fd, unsigned int* uid, unsigned int* gid);

#pragma GCC visibility pop

#endif  // ZARP_ZARP_SOCKIO_H_
