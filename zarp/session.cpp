// The client session: connection, reuse checks, authentication of the
// process, the two ways of running a request, and the status block.

#include "zarp/session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <new>
#include <vector>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "properties.h"
#include "strcls.h"
#include "zarp/session_internal.h"
#include "zarp/sockio.h"

namespace vexa {

const int UNIX_ONLY = 1;
const int CHECK_AD_FIRST = 2;
const int GROUP_MEMBERSHIP = 4;
const int UNIX_NAME = 8;
const int WINDOWS_NAME = 16;

const int FLUSH_OBJ_CACHE = 1;
const int FLUSH_DNS_CACHE = 2;
const int FLUSH_AUTH_STORE = 4;
const int FLUSH_EXPIRE_OBJ_CACHE = 8;
const int FLUSH_TRUSTS_CACHE = 16;
const int FLUSH_REFRESH_BINDING = 32;
const int FLUSH_PMON = 64;
const int FLUSH_SYSTEM_HEALTH = 128;
const int FLUSH_VYCACHE_IF_DISCONNECTED = 256;
const int FLUSH_REFRESH_CONNECTORS = 512;
const int FLUSH_FORCE = 1024;

namespace {

const boost::shared_ptr<Logger>& sessionLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("zarp.session");
  return channel;
}

struct ValidationResultText {
  ValidationResult code;
  std::string text;
};

// Row i holds code i.
const ValidationResultText VALIDATION_RESULT_STRS[48] = {
    {VR_SUCCESS, "Success"},
    {VR_INVALID_PRINCIPAL, "Invalid principal"},
    {VR_INVALID_PASSWORD, "Invalid password"},
    {VR_ACCOUNT_LOCKED, "Account locked"},
    {VR_PASSWORD_EXPIRED, "Password expired"},
    {VR_PASSWORD_POLICY, "Password policy not matched"},
    {VR_PASSWORD_CHANGE_REJECTED, "Password change rejected"},
    {VR_ACCOUNT_EXPIRED, "Account expired"},
    {VR_WORKSTATION_DENIED, "Workstation denied"},
    {VR_EXTENDED_ERROR, "Extended error"},
    {VR_INSUFFICIENT_PERMISSION, "Insufficient permission to perform operation"},
    {VR_SYSTEM_ERROR, "System error"},
    {VR_BAD_PACKET, "Bad packet"},
    {VR_UNSPECIFIED_ERROR, "Unspecified error"},
    {VR_NOT_JOINED, "Not joined to a domain"},
    {VR_VALUE_NOT_SET, "Value is not set"},
    {VR_SERVER_UNREACHABLE, "Server unreachable"},
    {VR_NOT_FOUND, "Not found"},
    {VR_JOINED_ELSEWHERE, "Joined in another domain"},
    {VR_DISCONNECTED_MODE, "Dirgent is running in disconnected mode"},
    {VR_PROCESS_AUTH_FAILED, "User process authentication failed"},
    {VR_NETWORK_ERROR, "Network error"},
    {VR_ALREADY_JOINED, "Already joined to a domain"},
    {VR_NAME_IS_DC, "Name matches a domain controller"},
    {VR_INVALID_CONTAINER, "Invalid container"},
    {VR_GP_NOT_FOUND, "Group policy not found"},
    {VR_ZONE_ACCESS, "Zone access permission"},
    {VR_OUTBOUND_TRUST, "Outbound trust problem"},
    {VR_NO_MEMORY, "No memory"},
    {VR_ACCOUNT_DISABLED, "Account disabled"},
    {VR_POLICY_RESTRICTION,
     "Policy restriction: Blank password, logon hours, workstation logon, etc."},
    {VR_NO_SUCH_ATTRIBUTE, "No such attribute"},
    {VR_NO_SUCH_OBJECT, "No such object"},
    {VR_BAD_PARAMETER, "Bad parameter"},
    {VR_IN_PROGRESS, "In progress"},
    {VR_NO_DNS_SERVER, "Cannot contact a DNS server"},
    {VR_LOGON_FAILURE, "Logon failure"},
    {VR_COMPUTER_OBJECT, "Host's AD computer object needs attention"},
    {VR_DIRGENT_NOT_RUNNING, "Dirgent is not running"},
    {VR_BAD_DATA, "Bad data"},
    {VR_LOGON_HOURS, "Account logon hours restriction"},
    {VR_LOGON_WORKSTATION, "Account workstation logon restriction"},
    {VR_NO_MORE, "No more"},
    {VR_IO_ERROR, "IO error"},
    {VR_TRY_AGAIN, "Try again later"},
    {VR_NOT_GROUP_MEMBER, "User is not a member of any of the groups"},
    {VR_FIPS_NON_COMPLIANT, "Fips Non-Compliant encryption used in fips mode"},
    {VR_NAME_BLOCKED, "Name blocked in configuration file"},
};

const int kDefaultSessionTimeout = 30;
const int kDefaultTimeout = 300;

// The current process id, without a system call per request. It is kept
// in a page of its own that the kernel wipes in every child, however the
// child was made (fork(), _Fork(), a bare clone), so a child finds 0 there
// and asks the kernel once; the fork handler refills it at once after
// fork(). Without wipe-on-fork (kernels before 4.14) the kernel is asked
// every time.
struct ProcessIdPage {
  std::atomic<pid_t> pid;
};

void noteForkedChild();

ProcessIdPage* processIdPage() {
  static ProcessIdPage* const page = []() -> ProcessIdPage* {
    pthread_atfork(nullptr, nullptr, noteForkedChild);
    long pageSize = sysconf(_SC_PAGESIZE);
    size_t size = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
    void* memory =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    if (madvise(memory, size, MADV_WIPEONFORK) != 0) {
      munmap(memory, size);
      return nullptr;
    }
    // Zero bytes are a valid atomic holding 0: what a child finds.
    return new (memory) ProcessIdPage{{0}};
  }();
  return page;
}

void noteForkedChild() {
  ProcessIdPage* page = processIdPage();
  if (page) page->pid.store(getpid(), std::memory_order_relaxed);
}

pid_t currentProcessId() {
  ProcessIdPage* page = processIdPage();
  if (!page) return getpid();
  pid_t pid = page->pid.load(std::memory_order_relaxed);
  if (pid == 0) {
    pid = getpid();
    page->pid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// The device that every socket of the process lives on (the kernel's socket
// file system), recorded at each connect. With the inode a session keeps,
// it tells the session's own socket from anything the caller has since
// placed at the same descriptor number.
std::atomic<dev_t> gSocketDevice(0);

// Whether fd is still the socket whose inode the session kept. Nothing else
// at the number is ever closed by the session: it is the caller's.
bool isSessionSocket(int fd, ino_t inode) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode) && status.st_ino == inode &&
         status.st_dev == gSocketDevice.load(std::memory_order_relaxed);
}

// A receive time-out as LocalRpcSession::receiveTimeout keeps it: 1 for no
// limit, seconds + 2 up to 65533 seconds, 0 (never equal: set each time)
// above.
unsigned short receiveTimeoutCode(int timeout) {
  if (timeout < 0) return 1;
  if (timeout > 65533) return 0;
  return static_cast<unsigned short>(timeout + 2);
}

// Closes fd when this scope ends.
class FdCloser {
 public:
  explicit FdCloser(int fd) : m_fd(fd) {}
  ~FdCloser() {
    if (m_fd >= 0) close(m_fd);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int m_fd;
};

}  // namespace

// ---- Construction ----------------------------------------------------------

LocalRpcSession::LocalRpcSession(const std::string& path, bool connectNow, bool authenticate)
    : fd(-1),
      pid(currentProcessId()),
      inode(0),
      lastUse(0),
      socketPath(path),
      authenticateWanted(authenticate),
      authenticated(false),
      receiveTimeout(0),
      nativeStatus(0),
      subCode(0),
      healthResult(VR_NOTHING_RECEIVED),
      health1(0),
      health2(0) {
  if (!connectNow) return;
  try {
    reConnect(true);
  } catch (const VEXAException& e) {
    VEXA_LOG(sessionLogger(), Logger::WARN, "ZARP connection failed: (%s) %s", e.className(),
             e.what());
  }
}

LocalRpcSession::~LocalRpcSession() { dropConnection(); }

// ---- Connection ------------------------------------------------------------

LocalRpcSession::Settings LocalRpcSession::readSettings() {
  Properties& props = Props(false, false);
  Settings settings;
  settings.idleLimit = props.getInt(PN::ZARP_SESSION_TIMEOUT, kDefaultSessionTimeout);
  settings.timeout = props.getTime(PN::ZARP_TIMEOUT, 's', kDefaultTimeout);
  return settings;
}

void LocalRpcSession::reConnect(bool authenticate) { reConnectWith(authenticate, readSettings()); }

bool LocalRpcSession::reusable(time_t now, pid_t current, const Settings& settings) {
  if (static_cast<long>(now - lastUse) > settings.idleLimit) {
    VEXA_LOG(sessionLogger(), Logger::DEBUG, "dropping old zarp connection");
    return false;
  }
  if (current != pid) {
    VEXA_LOG(sessionLogger(), Logger::DEBUG, "process forked, closing parent's connection");
    return false;
  }
  // A failed fstat reports inode 0.
  struct stat status;
  ino_t seen = fstat(fd, &status) == 0 ? status.st_ino : 0;
  if (seen == 0 || seen != inode || !S_ISSOCK(status.st_mode) ||
      status.st_dev != gSocketDevice.load(std::memory_order_relaxed)) {
    VEXA_LOG(sessionLogger(), Logger::DEBUG, "zarp connection reopened %d != %d\n",
             static_cast<int>(seen), static_cast<int>(inode));
    // The caller closed the socket behind the session's back, and the
    // number may be a file of the caller's by now: forget it, never close it.
    fd = -1;
    authenticated = false;
    return false;
  }
  // Before sending: anything waiting (a late or second reply) or a hang-up
  // (a daemon that went away or was replaced) makes this connection unfit
  // to carry one request and its one reply.
  struct pollfd waiting = {fd, POLLIN, 0};
  if (poll(&waiting, 1, 0) != 0) {
    VEXA_LOG(sessionLogger(), Logger::DEBUG,
             "zarp connection has unread data or was closed by dirgent, reopening");
    return false;
  }
  return true;
}

void LocalRpcSession::prepareSocket(const Settings& settings) {
  unsigned short code = receiveTimeoutCode(settings.timeout);
  if (code != 0 && code == receiveTimeout) return;
  struct timeval limit = {settings.timeout > 0 ? settings.timeout : 0, 0};
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit)) == 0) {
    receiveTimeout = code;
  } else {
    receiveTimeout = 0;
  }
}

IPCWait LocalRpcSession::waitOf(const Settings& settings) {
  prepareSocket(settings);
  // Without a receive time-out in place the socket must not block.
  IPCWait wait = {settings.timeout, receiveTimeout != 0};
  return wait;
}

void LocalRpcSession::reConnectWith(bool authenticate, const Settings& settings) {
  time_t now = time(nullptr);
  pid_t current = currentProcessId();
  if (fd != -1 && reusable(now, current, settings)) {
    lastUse = now;
    return;
  }

  dropConnection();
  fd = IPCconnect(socketPath);
  pid = current;
  receiveTimeout = 0;
  // The session's own socket blocks in its first read of a reply, bounded
  // by the receive time-out; every send is made not to block.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat status;
  if (fstat(fd, &status) != 0) VEXA_THROW_OS(errno, -1);
  inode = status.st_ino;
  gSocketDevice.store(status.st_dev, std::memory_order_relaxed);
  lastUse = now;
  VEXA_LOG(sessionLogger(), Logger::DEBUG, "New socket %ld (%ld)", static_cast<long>(fd),
           static_cast<long>(inode));

  if (authenticate && authenticateWanted && !authenticated) authenticateProcess();
}

void LocalRpcSession::authenticateProcess() {
  if (authenticated) return;
  authenticateWanted = true;
  try {
    IPCRequest request(IPC_AUTH_REQUEST);
    IPCReply reply;
    executeWithRetry(request, reply, false);
    if (updateVRErrInfo(reply) != VR_SUCCESS) {
      VEXA_THROW(SystemException, 0, "client failed to provide correct credentials");
    }
  } catch (const std::exception& e) {
    VEXA_LOG(sessionLogger(), Logger::INFO, "process authentication request failed: %s",
             e.what());
    throw;
  }
  authenticated = true;
}

void LocalRpcSession::lostConnection() {
  if (fd == -1) return;
  // Idle, inherited or ending: the number may be a file of the caller's by
  // now, which is forgotten, never closed.
  if (isSessionSocket(fd, inode)) IPCdisconnect(fd);
  fd = -1;
  authenticated = false;
}

void LocalRpcSession::dropConnection() { lostConnection(); }

// ---- Execution -------------------------------------------------------------

void LocalRpcSession::execute(IPCRequest& request, IPCReply& reply, bool authenticate) {
  runChecked(request, reply, authenticate, false, nullptr);
}

void LocalRpcSession::executeWithRetry(IPCRequest& request, IPCReply& reply,
                                       bool authenticate) {
  runChecked(request, reply, authenticate, true, nullptr);
}

void LocalRpcSession::runChecked(IPCRequest& request, IPCReply& reply, bool authenticate,
                                 bool retry, const std::function<void(IPCReply&)>* check) {
  Settings settings = readSettings();
  reConnectWith(authenticate, settings);
  if (!retry) {
    try {
      request.exchange(fd, &reply, waitOf(settings));
      if (check) (*check)(reply);
    } catch (const ConnectionBrokenException&) {
      lostConnection();
      throw;
    } catch (const TimeoutException&) {
      // The late reply may still arrive, or a frame stand half read: the next
      // request on this connection would read it as its own answer.
      lostConnection();
      throw;
    } catch (const IOException&) {
      lostConnection();
      throw;
    }
    lastUse = time(nullptr);
    return;
  }
  try {
    request.exchange(fd, &reply, waitOf(settings));
    if (check) (*check)(reply);
    lastUse = time(nullptr);
    return;
  } catch (const VEXAException& e) {
    VEXA_LOG(sessionLogger(), Logger::DEBUG, "Cannot communicate with dirgent: %s. Rconnecting...",
             e.what());
  }
  lostConnection();
  reConnectWith(authenticate, settings);
  try {
    // The request goes out from the bytes flattened for the first attempt.
    request.exchange(fd, &reply, waitOf(settings));
    if (check) (*check)(reply);
  } catch (const VEXAException& e) {
    VEXA_LOG(sessionLogger(), Logger::DEBUG, "Reconnect to dirgent failed: %s", e.what());
    lostConnection();
    throw;
  }
  lastUse = time(nullptr);
  VEXA_LOG(sessionLogger(), Logger::DEBUG, "Retried dirgent request succeeds");
}

void LocalRpcSession::zarp(IPCRequest& request, IPCReply& reply) {
  execute(request, reply, true);
}

// ---- Helpers of the request sources ----------------------------------------

ValidationResult verdictOf(LocalRpcSession& session, IPCRequest& request, IPCReply& reply,
                           bool retry) {
  if (retry) {
    session.executeWithRetry(request, reply, true);
  } else {
    session.execute(request, reply, true);
  }
  return session.updateVRErrInfo(reply);
}

ValidationResult verdictOf(LocalRpcSession& session, IPCRequest& request, bool retry) {
  IPCReply reply;
  return verdictOf(session, request, reply, retry);
}

ValidationResult verdictAlone(LocalRpcSession& session, IPCRequest& request, IPCReply& reply,
                              bool retry) {
  session.dropConnection();
  ValidationResult verdict;
  try {
    verdict = verdictOf(session, request, reply, retry);
  } catch (...) {
    session.dropConnection();
    throw;
  }
  session.dropConnection();
  return verdict;
}

ValidationResult verdictAlone(LocalRpcSession& session, IPCRequest& request, bool retry) {
  IPCReply reply;
  return verdictAlone(session, request, reply, retry);
}

// ---- Status block ----------------------------------------------------------

ValidationResult LocalRpcSession::updateVRErrInfo(IPCReply& reply) {
  ValidationResult verdict = VR_SYSTEM_ERROR;
  nativeStatus = 0;
  errorText.clear();
  subCode = 0;
  healthResult = VR_SYSTEM_ERROR;
  health1 = 0;
  health2 = 0;
  healthText.clear();
  // Order on the wire: verdict, sub-code, native status, error text, health
  // result, two health values, health text. A value that cannot be read
  // ends the block; the rest keep their defaults.
  try {
    verdict = static_cast<ValidationResult>(reply.getInt());
    subCode = reply.getInt();
    nativeStatus = reply.getInt();
    errorText = reply.getString();
    healthResult = static_cast<ValidationResult>(reply.getInt());
    health1 = reply.getInt();
    health2 = reply.getInt();
    healthText = reply.getString();
  } catch (const VEXAException&) {
  }
  return verdict;
}

std::string LocalRpcSession::errorString(ValidationResult code) {
  int index = static_cast<int>(code);
  if (index >= 0 && index < 48 && VALIDATION_RESULT_STRS[index].code == code) {
    return VALIDATION_RESULT_STRS[index].text;
  }
  return "unexpected error";
}

bool LocalRpcSession::getFipsMode() { return false; }

// ---- Files -----------------------------------------------------------------

std::string readFile(std::string path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) VEXA_THROW_OS(errno, -1);
  size_t size = static_cast<size_t>(status.st_size);
  std::vector<char> buffer(size);
  int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    int error = errno;
    VEXA_THROW_OS(error, error);
  }
  FdCloser closer(file);
  ssize_t count = read(file, buffer.data(), size);
  if (count < 0 || static_cast<size_t>(count) != size) {
    VEXA_THROW_OS(errno, static_cast<int>(count));
  }
  return std::string(buffer.data(), size);
}

}  // namespace vexa
