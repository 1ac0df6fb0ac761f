// The socket layer: connecting to the daemon, bounded reads and writes of
// frames, and the peer's credentials.

#include "zarp/sockio.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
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

// Opens a Unix-domain stream connection to the daemon and moves bytes over it, turning failures
// into exceptions. IPCconnect creates the socket, connectWithin bounds the wait, checkPeer judges
// the other side, and a SocketGuard closes the descriptor if either of them throws. Data then
// moves in two ways. writeN and readN loop over writeMsg and readMsg, where each wait gets a new
// time-out. writeFrame sends length word and body together, and ReplyReader keeps one deadline
// across the reads of a reply; both use advance to resume after a partial transfer.
const int kDefaultConnectTimeout = 5;
const unsigned int kDefaultTimeout = 300;

const boost::shared_ptr<Logger>& sockioLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("zarp.sockio");
  return channel;
}

const boost::shared_ptr<Logger>& ipcmessageLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("zarp.ipcmessage");
  return channel;
}

// Throws cls "<words>: <error text>" with rc, the errno taken at the call.
template <class Cls>
[[noreturn]] void throwWithErrno(const char* file, int line, const char* clsName,
                                 const char* words, int errnum, int rc) {
  // errnum and rc were copied before this call, so whatever the text look-up does to errno cannot
  // change the error reported. rc is separate because callers differ: a failed connect passes 1, a
  // failed sendmsg its -1.
  throw Cls(file, line, SystemErrorText(words, errnum).c_str(), clsName, rc);
}
// A macro, because __FILE__ and __LINE__ must expand at the failing call and not inside the
// helper. cls is written without its namespace: vexa:: is added for the type, while #cls gives the
// bare name, such as "IOException".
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
  // Two guards holding one descriptor would close it twice, and the second close could hit an
  // unrelated file that had been given the same number meanwhile.
  SocketGuard(const SocketGuard&) = delete;
  SocketGuard& operator=(const SocketGuard&) = delete;
  // Hands ownership to the caller; the -1 left behind makes the destructor do nothing.
  int release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

// Seconds to wait for a connect; a value below 1 is replaced by the default.
int connectTimeout() {
  int timeout = Props(false, false).getTime(PN::ZARP_CONNECT_TIMEOUT, 's',
                                            kDefaultConnectTimeout);
  if (timeout < 1) {
    VEXA_LOG(ipcmessageLogger(), Logger::WARN, "Illegal value for %s: %ld. Using %d",
             PN::ZARP_CONNECT_TIMEOUT.c_str(), static_cast<long>(timeout),
             kDefaultConnectTimeout);
    timeout = kDefaultConnectTimeout;
  }
  return timeout;
}

[[noreturn]] void connectTimedOut() {
  VEXA_LOG(ipcmessageLogger(), Logger::WARN, "Timed out while waiting for socket connection");
  VEXA_THROW(IOException, 0, "ipc socket connect timed out");
}

// Milliseconds from now to deadline, at least 0.
long millisecondsUntil(const struct timespec& deadline) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative and then corrects the seconds: a deadline of 10 s 200 ms
  // seen at 8 s 900 ms gives 2000 - 700 = 1300. A remainder below one millisecond becomes 0, which
  // the callers take as expired.
  long ms = (deadline.tv_sec - now.tv_sec) * 1000L + (deadline.tv_nsec - now.tv_nsec) / 1000000L;
  return ms > 0 ? ms : 0;
}

struct timespec deadlineIn(int seconds) {
  struct timespec deadline;
  // The monotonic clock, as in millisecondsUntil, so setting the system time neither shortens nor
  // stretches a wait.
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += seconds;
  return deadline;
}

// Connects the non-blocking socket. A connect in progress is waited for; a
// daemon whose listen backlog is full (EAGAIN) is asked again, with pauses
// that grow to 50 ms, until "zarp.connect.timeout" has passed.
void connectWithin(int fd, const struct sockaddr_un& address, socklen_t length) {
  bool waiting = false;
  struct timespec deadline = {0, 0};
  int pause = 1;
  for (;;) {
    if (connect(fd, reinterpret_cast<const struct sockaddr*>(&address), length) == 0) return;
    int error = errno;
    if (error == EINPROGRESS) {
      // EINPROGRESS means the kernel carries on with the connect by itself, so this branch waits
      // for writability and does not call connect again.
      int ready = SendWait(fd, connectTimeout());
      if (ready == 1) return;
      if (ready == 0) connectTimedOut();
      ZARP_THROW_ERRNO(IOException, "ipc socket connect", errno, 1);
    }
    if (error != EAGAIN) ZARP_THROW_ERRNO(IOException, "ipc socket connect", error, 1);
    // The deadline is fixed at the first EAGAIN and not moved by later rounds; otherwise each
    // retry would extend the wait.
    if (!waiting) {
      waiting = true;
      deadline = deadlineIn(connectTimeout());
    }
    long left = millisecondsUntil(deadline);
    if (left == 0) connectTimedOut();
    // With no descriptors poll is a plain sleep, cut to the time left so that the last pause does
    // not overrun the deadline. A signal that ends it early just brings the next attempt forward.
    poll(nullptr, 0, static_cast<int>(left < pause ? left : pause));
    // The pauses run 1, 2, 4, 8, 16, 32 and then stay at 50 ms.
    pause = pause < 25 ? pause * 2 : 50;
  }
}

// The daemon holds the host's directory connection and is sent passwords:
// only a process of root's or of the caller's own uid may answer.
void checkPeer(int fd) {
  struct ucred credential;
  memset(&credential, 0, sizeof(credential));
  socklen_t length = sizeof(credential);
  // For a connected Unix socket the kernel supplies these ids itself; the peer does not send them,
  // so it cannot choose them.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credential, &length) != 0) {
    ZARP_THROW_ERRNO(IOException, "ipc socket peer credentials", errno, 1);
  }
  unsigned int self = static_cast<unsigned int>(geteuid());
  unsigned int peer = static_cast<unsigned int>(credential.uid);
  if (peer != 0 && peer != self) {
    VEXA_LOG(ipcmessageLogger(), Logger::WARN,
             "Refused the daemon socket: its process runs as uid %u, neither root nor uid %u",
             peer, self);
    VEXA_THROW(IOException, 1, "ipc socket peer runs as uid %u, neither root nor uid %u", peer,
               self);
  }
}

// Moves the elements past count bytes that were transferred.
void advance(struct iovec*& elements, int& count, size_t moved) {
  // Using >= also drops an element filled exactly and one of length 0. With elements of 4 and 10
  // bytes and 6 moved, the first is dropped and the second starts 2 bytes further on with 8 left.
  while (count > 0 && moved >= elements->iov_len) {
    moved -= elements->iov_len;
    ++elements;
    --count;
  }
  if (count > 0) {
    elements->iov_base = static_cast<char*>(elements->iov_base) + moved;
    elements->iov_len -= moved;
  }
}

}  // namespace

int IPCconnect(std::string path) {
  struct sockaddr_un address;
  // The whole path and its NUL must fit: a path cut short names another
  // socket, and so does one with a NUL inside.
  if (path.size() >= sizeof(address.sun_path)) {
    ZARP_THROW_ERRNO(IOException, "ipc socket connect", ENAMETOOLONG, 1);
  }
  if (path.find('\0') != std::string::npos) {
    ZARP_THROW_ERRNO(IOException, "ipc socket connect", EINVAL, 1);
  }
  // Non-blocking from the start, so that connect returns at once and connectWithin can bound the
  // wait. Setting close-on-exec in the same call leaves no moment in which another thread's fork
  // and exec could inherit the descriptor.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) ZARP_THROW_ERRNO(IOException, "ipc socket create", errno, 1);
  SocketGuard guard(fd);

  // Zeroing first supplies the NUL after the path, which the memcpy below does not copy.
  memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, path.data(), path.size());
  // The family field and the path, without the unused rest of the address.
  socklen_t addressLength = static_cast<socklen_t>(path.size() + 2);
  connectWithin(fd, address, addressLength);
  checkPeer(fd);
  // Released last: until here an exception from the connect or the peer check still closes the
  // socket.
  return guard.release();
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
    // MSG_NOSIGNAL makes a closed peer show up as an EPIPE error, and so as an exception, instead
    // of a SIGPIPE that would end the process by default.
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
    // Waits before receiving, the reverse of writeMsg, which tries first. An interrupted wait
    // starts again with the full time-out.
    ready = RecvWait(fd, timeout);
    if (ready >= 0 || errno != EINTR) break;
  }
  if (ready < 0) {
    int errnum = errno;
    // Here rc carries the error number, while a failed recvmsg below reports its -1.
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
    // writeMsg returns between 1 and n, so the subtraction cannot wrap and the loop always
    // advances. The time-out bounds the single waits, not the whole transfer.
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

void writeFrame(int fd, uint32_t length, const void* body, int timeout) {
  struct iovec elements[2];
  // The length word goes out in the host's byte order. It is sent from the parameter itself, which
  // stays in place until the loop ends. A length of 0 leaves an empty second element, which
  // advance drops along with the first.
  elements[0].iov_base = &length;
  elements[0].iov_len = sizeof(length);
  elements[1].iov_base = const_cast<void*>(body);
  elements[1].iov_len = length;
  struct iovec* next = elements;
  int count = 2;
  while (count > 0) {
    struct msghdr header;
    memset(&header, 0, sizeof(header));
    header.msg_iov = next;
    header.msg_iovlen = static_cast<size_t>(count);
    VEXA_LOG(sockioLogger(), Logger::TRACE, "sending message. Flag %x", MSG_NOSIGNAL);
    // A session's socket may block; the wait below is what bounds a send.
    ssize_t sent = sendmsg(fd, &header, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      advance(next, count, static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      ZARP_THROW_ERRNO(ConnectionBrokenException, "writeMsg failed", errno,
                       static_cast<int>(sent));
    }
    int ready = SendWait(fd, timeout);
    if (ready < 0) ZARP_THROW_ERRNO(ConnectionBrokenException, "write select error", errno, ready);
    if (ready == 0) VEXA_THROW(TimeoutException, 0, "write timed out");
  }
}

ReplyReader::ReplyReader(int fd, const IPCWait& wait)
    : m_fd(fd),
      m_timeout(wait.timeout),
      m_blocking(wait.ownSocket && wait.timeout != 0),
      m_started(false),
      m_deadline() {}

int ReplyReader::remaining() {
  // -1 makes poll wait without limit, and 0 makes receiveOnce give up after one empty attempt.
  // m_deadline is set just for positive time-outs, so it must not be consulted before these two
  // tests.
  if (m_timeout < 0) return -1;
  if (m_timeout == 0) return 0;
  long left = millisecondsUntil(m_deadline);
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

size_t ReplyReader::receive(struct iovec* elements, int count, size_t least) {
  size_t total = 0;
  // The second condition forces one receive even when least is 0. With elements of 4 and 100 bytes
  // and least 4, arrivals of 2 and then 30 bytes end the loop at 32: the surplus 28 already lie in
  // the second element.
  while (count > 0 && (total < least || total == 0)) {
    size_t moved = receiveOnce(elements, count);
    total += moved;
    advance(elements, count, moved);
  }
  return total;
}

size_t ReplyReader::receiveOnce(struct iovec* elements, int count) {
  // The clock starts at the first receive, not at construction, so time spent between creating the
  // reader and reading is not charged to the reply.
  if (!m_started) {
    m_started = true;
    if (m_timeout > 0) m_deadline = deadlineIn(m_timeout);
  }
  struct msghdr header;
  memset(&header, 0, sizeof(header));
  header.msg_iov = elements;
  header.msg_iovlen = static_cast<size_t>(count);
  for (;;) {
    // Only the first read may wait in the kernel (for at most the whole
    // time-out); later ones wait below for what is left of it.
    int flags = MSG_NOSIGNAL | (m_blocking ? 0 : MSG_DONTWAIT);
    // Cleared before the call, so that a retry after an interrupted or timed-out receive cannot
    // spend the kernel's full time-out a second time.
    m_blocking = false;
    VEXA_LOG(sockioLogger(), Logger::TRACE, "recv message: flag %x", MSG_NOSIGNAL);
    ssize_t received = recvmsg(m_fd, &header, flags);
    if (received > 0) return static_cast<size_t>(received);
    if (received == 0) {
      VEXA_THROW(ConnectionBrokenException, 0, "readMsg: dirgent closed connection");
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      ZARP_THROW_ERRNO(ConnectionBrokenException, "readMsg error", errno,
                       static_cast<int>(received));
    }
    int left = remaining();
    if (left == 0) VEXA_THROW(TimeoutException, 0, "RecvWait out");
    struct pollfd waiting = {m_fd, POLLIN, 0};
    int ready = poll(&waiting, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      int errnum = errno;
      ZARP_THROW_ERRNO(ConnectionBrokenException, "read select error", errnum, errnum);
    }
    if (ready == 0) VEXA_THROW(TimeoutException, 0, "RecvWait out");
    // Readable, the end of the stream included: the receive tells which.
    if (waiting.revents & POLLIN) continue;
    // poll reported a condition without readable data. It succeeded, so errno says nothing about
    // this and 0 is passed as the error number.
    ZARP_THROW_ERRNO(ConnectionBrokenException, "read select error", 0, 0);
  }
}

void ReplyReader::readExactly(void* buffer, size_t n) {
  if (n == 0) return;
  struct iovec element;
  element.iov_base = buffer;
  element.iov_len = n;
  receive(&element, 1, n);
}

bool read_peer_cred(int fd, unsigned int& uid, unsigned int& gid) {
  return get_peer_credential(fd, &uid, &gid) == 0;
}

}  // namespace vexa

int get_peer_credential(int fd, unsigned int* uid, unsigned int* gid) {
  struct ucred credential;
  memset(&credential, 0, sizeof(credential));
  socklen_t length = sizeof(credential);
  // The ids are stored after this test, which is what leaves the caller's variables alone on
  // failure.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credential, &length) != 0) return -1;
  *uid = credential.uid;
  *gid = credential.gid;
  return 0;
}

// The same function under its unmangled name, exported as well.
extern "C" __attribute__((visibility("default"))) int zarp_get_peer_credential_c(
    int fd, unsigned int* uid, unsigned int* gid) __asm__("get_peer_credential");
// It needs its own C++ name because two functions with the same name and parameters cannot differ
// in linkage alone. The asm label on the declaration sets the exported symbol; the call below
// reaches the mangled C++ function, not this one again.
extern "C" int zarp_get_peer_credential_c(int fd, unsigned int* uid, unsigned int* gid) {
  return get_peer_credential(fd, uid, gid);
}
