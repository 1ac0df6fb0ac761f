// The socket layer under the daemon messages: a time-bounded connect to the
// daemon's Unix-domain stream socket, exact-count reads and writes with
// waits bounded by the configuration, and the peer's credentials.
//
// The socket is non-blocking for its whole life; every wait is a poll on the
// one descriptor, so no call blocks longer than the configured time-out per
// wait ("zarp.connect.timeout" for the connect, "zarp.timeout" for each read
// or write wait, read afresh before each wait). Failures are exceptions:
// ConnectionBrokenException for a broken connection, TimeoutException for a
// wait that ran out, IOException for a socket that cannot be opened or
// connected. After an exception of readN or writeN the stream may stand
// inside a frame and the connection is not fit for another request.
// No state, no locks; one socket is used by one thread at a time.
#ifndef ZARP_ZARP_SOCKIO_H_
#define ZARP_ZARP_SOCKIO_H_

#include <string>

namespace vexa {

// A connected socket to path (cut to its first 107 characters), owned by the
// caller. On any failure the socket is closed before the exception leaves.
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

}  // namespace vexa

// 0 and both ids stored, or -1 with both untouched.
extern "C" int get_peer_credential(int fd, unsigned int* uid, unsigned int* gid);

#endif  // ZARP_ZARP_SOCKIO_H_
