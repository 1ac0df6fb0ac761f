#include "zarp/sockio.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "properties.h"

namespace vexa {

namespace {

const int kDefaultConnectTimeout = 5;
const unsigned int kDefaultTimeout = 300;
const unsigned int kMaxPathLength = 107;

boost::shared_ptr<Logger> sockioLogger() {
  return Logger::GetThreadPrivateLogger("zarp.sockio");
}

boost::shared_ptr<Logger> ipcmessageLogger() {
  return Logger::GetThreadPrivateLogger("zarp.ipcmessage");
}

// Throws cls "<words>: <error text>" with rc, the errno taken at the call.
template <class Cls>
[[noreturn]] void throwWithErrno(const char* file, int line, const char* clsName,
                                 const char* words, int errnum, int rc) {
  throw Cls(file, line, SystemErrorText(words, errnum).c_str(), clsName, rc);
}
#define ZARP_THROW_ERRNO(cls, words, errnum, rc) \
  throwWithErrno<vexa::cls>(__FILE__, __LINE__, #cls, (words), (errnum), (rc))

// Closes the socket unless released; keeps errno as it was so that a
// message built afterwards still names the failure.
class SocketGuard {
 public:
  explicit SocketGuard(int fd) : m_fd(fd) {}
  ~SocketGuard() {
    if (m_fd >= 0) {
      int saved = errno;
      close(m_fd);
      errno = saved;
    }
  }
  SocketGuard(const SocketGuard&) = delete;
  SocketGuard& operator=(const SocketGuard&) = delete;
  int release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

}  // namespace

int IPCconnect(std::string path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) ZARP_THROW_ERRNO(IOException, "ipc socket create", errno, 1);
  SocketGuard guard(fd);

  int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags | O_NONBLOCK);

  struct sockaddr_un address;
  memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  size_t length = path.size() < kMaxPathLength ? path.size() : kMaxPathLength;
  memcpy(address.sun_path, path.data(), length);
  // The family field and the path, without the unused rest of the address.
  socklen_t addressLength = static_cast<socklen_t>(strlen(address.sun_path) + 2);

  if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), addressLength) == 0) {
    return guard.release();
  }
  if (errno != EINPROGRESS) ZARP_THROW_ERRNO(IOException, "ipc socket connect", errno, 1);

  int timeout = Props(false, false).getTime(PN::ZARP_CONNECT_TIMEOUT, 's',
                                            kDefaultConnectTimeout);
  if (timeout < 1) {
    VEXA_LOG(ipcmessageLogger(), Logger::WARN, "Illegal value for %s: %ld. Using %d",
             PN::ZARP_CONNECT_TIMEOUT.c_str(), static_cast<long>(timeout), kDefaultConnectTimeout);
    timeout = kDefaultConnectTimeout;
  }
  int ready = SendWait(fd, timeout);
  if (ready == 1) return guard.release();
  if (ready == 0) {
    VEXA_LOG(ipcmessageLogger(), Logger::WARN, "Timed out while waiting for socket connection");
    VEXA_THROW(IOException, 0, "ipc socket connect timed out");
  }
  ZARP_THROW_ERRNO(IOException, "ipc socket connect", errno, 1);
}

int IPCdisconnect(int fd) { return close(fd); }

int writeMsg(int fd, const void* buffer, unsigned int length, bool) {
  Properties& props = Props(false, false);
  for (;;) {
    struct iovec element;
    element.iov_base = const_cast<void*>(buffer);
    element.iov_len = length;
    struct msghdr header;
    memset(&header, 0, sizeof(header));
    header.msg_iov = &element;
    header.msg_iovlen = 1;
    VEXA_LOG(sockioLogger(), Logger::TRACE, "sending message. Flag %x", MSG_NOSIGNAL);
    ssize_t sent = sendmsg(fd, &header, MSG_NOSIGNAL);
    if (sent > 0) return static_cast<int>(sent);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      ZARP_THROW_ERRNO(ConnectionBrokenException, "writeMsg failed", errno,
                       static_cast<int>(sent));
    }
    // The kernel took nothing: wait until it will.
    int timeout = props.getTime(PN::ZARP_TIMEOUT, 's', kDefaultTimeout);
    int ready = SendWait(fd, timeout);
    if (ready < 0) ZARP_THROW_ERRNO(ConnectionBrokenException, "write select error", errno, ready);
    if (ready == 0) VEXA_THROW(TimeoutException, 0, "write timed out");
  }
}

int readMsg(int fd, void* buffer, unsigned int length, int*) {
  Properties& props = Props(false, false);
  struct iovec element;
  element.iov_base = buffer;
  element.iov_len = length;
  struct msghdr header;
  memset(&header, 0, sizeof(header));
  header.msg_iov = &element;
  header.msg_iovlen = 1;

  int ready;
  for (;;) {
    int timeout = props.getTime(PN::ZARP_TIMEOUT, 's', kDefaultTimeout);
    ready = RecvWait(fd, timeout);
    if (ready >= 0 || errno != EINTR) break;
  }
  if (ready < 0) {
    int errnum = errno;
    ZARP_THROW_ERRNO(ConnectionBrokenException, "read select error", errnum, errnum);
  }
  if (ready == 0) VEXA_THROW(TimeoutException, 0, "RecvWait out");

  VEXA_LOG(sockioLogger(), Logger::TRACE, "recv message: flag %x", MSG_NOSIGNAL);
  ssize_t received = recvmsg(fd, &header, MSG_NOSIGNAL);
  if (received < 0) {
    ZARP_THROW_ERRNO(ConnectionBrokenException, "readMsg error", errno,
                     static_cast<int>(received));
  }
  if (received == 0) {
    VEXA_THROW(ConnectionBrokenException, 0, "readMsg: dirgent closed connection");
  }
  return static_cast<int>(received);
}

void writeN(int fd, const void* buffer, unsigned int n) {
  const unsigned char* position = static_cast<const unsigned char*>(buffer);
  while (n > 0) {
    unsigned int moved = static_cast<unsigned int>(writeMsg(fd, position, n, false));
    position += moved;
    n -= moved;
  }
}

void readN(int fd, void* buffer, unsigned int n) {
  unsigned char* position = static_cast<unsigned char*>(buffer);
  while (n > 0) {
    unsigned int moved = static_cast<unsigned int>(readMsg(fd, position, n, nullptr));
    position += moved;
    n -= moved;
  }
}

bool read_peer_cred(int fd, unsigned int& uid, unsigned int& gid) {
  return get_peer_credential(fd, &uid, &gid) == 0;
}

}  // namespace vexa

extern "C" int get_peer_credential(int fd, unsigned int* uid, unsigned int* gid) {
  struct ucred credential;
  memset(&credential, 0, sizeof(credential));
  socklen_t length = sizeof(credential);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credential, &length) != 0) return -1;
  *uid = credential.uid;
  *gid = credential.gid;
  return 0;
}
