/*
 * Serves scripted replies over a Unix-domain socket, so that a client can be tested without the
 * real daemon. One thread waits in poll on a wake pipe, the listener and the client connections;
 * bytes from a client gather until a frame is whole, the request is decoded and recorded, and the
 * next scripted action decides what is written back. Test threads share the script, the counters
 * and the request log with it under one mutex. Commands and stop set a flag before they write to
 * the pipe, because the flag, not the byte, tells the thread what to do.
 */
#include "standin.h"

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace standin {

namespace {

// The daemon's own directory; a stand-in never touches it.
const char kRealDataDirectory[] = "/var/tarvolinag/";
// The stand-in refuses request frames longer than this and hangs up.
const uint32_t kMaxRequest = 16u * 1024u * 1024u;

// Writes on a non-blocking connection; gives up when the client goes away
// or when wake becomes readable (stop or a command), so a client that never
// reads cannot keep the daemon from stopping.
void writeAll(int fd, int wake, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE would
    // by default end the whole test process.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd fds[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      // The wake byte stays unread, so run() finds it at its next poll and acts on it. The rest of
      // this reply is dropped.
      if (fds[1].revents) return;
      continue;
    }
    return;  // the client went away; nothing to report
  }
}

// Writes one byte every interval milliseconds; stops early when the client
// goes away (the connection is then closed) or wake becomes readable.
bool trickle(int fd, int wake, const std::string& bytes, int interval) {
  for (char byte : bytes) {
    struct pollfd fds[1] = {{wake, POLLIN, 0}};
    // The poll doubles as the sleep: 0 means the interval passed and the next byte is due. The
    // first byte waits too, so a 12-byte frame at 50 ms takes about 600 ms, during which the
    // single thread serves no other client. Returning true leaves the connection open with the
    // frame cut short.
    if (poll(fds, 1, interval) != 0) return true;
    if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return false;
  }
  return true;
}

}  // namespace

// The length counts the body alone: "abc" becomes 7 bytes, on a little-endian machine 3 0 0 0 and
// then the text.
std::string frame(const std::string& body) {
  uint32_t length = static_cast<uint32_t>(body.size());
  std::string out(reinterpret_cast<const char*>(&length), sizeof(length));
  return out + body;
}

// ---- BerWriter ---------------------------------------------------------

BerWriter::BerWriter(int opcode, int result) : m_ber(ber_alloc_t(0)) {
  if (!m_ber || ber_printf(m_ber, "{ii}", opcode, result) == -1) {
    throw std::runtime_error("standin: cannot write header");
  }
}

BerWriter::~BerWriter() { ber_free(m_ber, 1); }

BerWriter& BerWriter::integer(int value) {
  if (ber_printf(m_ber, "i", value) == -1) throw std::runtime_error("standin: integer");
  return *this;
}

BerWriter& BerWriter::octets(const std::string& value) {
  // Passing the length explicitly lets a value contain NUL bytes.
  if (ber_printf(m_ber, "o", value.data(), static_cast<ber_len_t>(value.size())) == -1) {
    throw std::runtime_error("standin: octets");
  }
  return *this;
}

BerWriter& BerWriter::stringArray(const std::vector<std::string>& values) {
  if (ber_printf(m_ber, "{") == -1) throw std::runtime_error("standin: sequence");
  for (const std::string& value : values) octets(value);
  if (ber_printf(m_ber, "}") == -1) throw std::runtime_error("standin: sequence");
  return *this;
}

// No sequence wraps the strings, so a reader needs the count to know where they end: {"a", "b"}
// goes out as 2, "a", "b", and an empty vector as a lone 0.
BerWriter& BerWriter::stringVector(const std::vector<std::string>& values) {
  integer(static_cast<int>(values.size()));
  for (const std::string& value : values) octets(value);
  return *this;
}

// Writes eight elements side by side with no sequence around them, so further values can be
// chained straight after the block.
BerWriter& BerWriter::status(int verdict, int subCode, int nativeStatus,
                             const std::string& errorText, int healthResult, int health1,
                             int health2, const std::string& healthText) {
  return integer(verdict)
      .integer(subCode)
      .integer(nativeStatus)
      .octets(errorText)
      .integer(healthResult)
      .integer(health1)
      .integer(health2)
      .octets(healthText);
}

BerWriter& BerWriter::exception(int typeCode, const std::string& text) {
  return integer(typeCode).octets(text);
}

std::string BerWriter::body() const {
  struct berval value;
  // The 1 asks for an allocated copy: m_ber keeps its contents and can take more values, and the
  // copy has to be freed here.
  if (ber_flatten2(m_ber, &value, 1) != 0) throw std::runtime_error("standin: flatten");
  std::string out(value.bv_val, value.bv_len);
  ber_memfree(value.bv_val);
  return out;
}

// ---- BerReader ---------------------------------------------------------

BerReader::BerReader(const std::string& body) : m_bytes(body), m_ber(nullptr) {
  struct berval value;
  value.bv_len = m_bytes.size();
  value.bv_val = &m_bytes[0];
  m_ber = ber_init(&value);  // works on its own copy
  // Reading the header leaves the position at the first value, so the reader methods must be
  // called in the order in which the values were written.
  ber_int_t op = 0, res = 0;
  if (!m_ber || ber_scanf(m_ber, "{ii}", &op, &res) == LBER_ERROR) {
    // No destructor runs for an object whose constructor throws, so the element is freed here.
    if (m_ber) ber_free(m_ber, 1);
    throw std::runtime_error("standin: no header");
  }
  m_opcode = op;
  m_result = res;
}

BerReader::~BerReader() { ber_free(m_ber, 1); }

int BerReader::integer() {
  ber_int_t value = 0;
  if (ber_scanf(m_ber, "i", &value) == LBER_ERROR) throw std::runtime_error("standin: integer");
  return value;
}

std::string BerReader::octets() {
  struct berval value = {0, nullptr};
  if (ber_scanf(m_ber, "o", &value) == LBER_ERROR) throw std::runtime_error("standin: octets");
  std::string out(value.bv_val ? value.bv_val : "", value.bv_val ? value.bv_len : 0);
  ber_memfree(value.bv_val);
  return out;
}

// Values come back as C strings, so unlike in octets() each one ends at its first NUL byte. The
// array itself ends with a null pointer, which stops the loop.
std::vector<std::string> BerReader::stringArray() {
  char** values = nullptr;
  if (ber_scanf(m_ber, "{v}", &values) == LBER_ERROR) {
    throw std::runtime_error("standin: sequence");
  }
  std::vector<std::string> out;
  for (char** p = values; p && *p; ++p) out.push_back(*p);
  ber_memvfree(reinterpret_cast<void**>(values));
  return out;
}

// Peeks at the next tag without consuming it, so the following read still gets that element.
bool BerReader::hasMore() {
  ber_len_t length = 0;
  return ber_peek_tag(m_ber, &length) != LBER_DEFAULT;
}

// ---- StandinDaemon -------------------------------------------------------

StandinDaemon::StandinDaemon(const std::string& path)
    : m_path(path), m_listener(-1), m_accepted(0), m_closed(0), m_command(NONE), m_stopping(false),
      m_stopped(false) {
  if (path.compare(0, strlen(kRealDataDirectory), kRealDataDirectory) == 0) {
    throw std::invalid_argument("standin: refusing the daemon's real directory");
  }
  // On Linux sun_path holds 108 bytes, so 107 characters leave room for the final NUL. listenAt()
  // copies the path without checking its length again.
  if (path.empty() || path.size() > 107) throw std::invalid_argument("standin: bad path");
  m_listener = listenAt(m_path);
  // The destructor does not run if this constructor throws, so the listener and its file are
  // undone by hand.
  if (pipe(m_wake) != 0) {
    close(m_listener);
    unlink(m_path.c_str());
    throw std::runtime_error("standin: pipe");
  }
  // Started last, because run() uses the listener, the pipe and the mutex at once. m_thread is
  // declared before the mutex, so starting it in the initialiser list would let the thread reach
  // members not yet constructed.
  m_thread = std::thread(&StandinDaemon::run, this);
}

StandinDaemon::~StandinDaemon() { stop(); }

// Leaves a file already at path alone, in which case bind fails and this throws; runCommand()
// unlinks first for that reason.
int StandinDaemon::listenAt(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("standin: socket");
  struct sockaddr_un address;
  memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, path.data(), path.size());
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, 16) != 0) {
    close(fd);
    throw std::runtime_error("standin: cannot listen at " + path + ": " + strerror(errno));
  }
  return fd;
}

void StandinDaemon::script(int opcode, const Action& action) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_script[opcode].push_back(action);
}

void StandinDaemon::reply(int opcode, const std::string& body, bool repeat) {
  script(opcode, Action::Reply(body, repeat));
}

std::vector<Request> StandinDaemon::requests() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_requests;
}

void StandinDaemon::clearRequests() {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_requests.clear();
}

// The condition is tested before sleeping, so a count already reached returns at once.
// clearRequests() sets this count back to zero, whereas the connection counts keep growing.
bool StandinDaemon::waitForRequests(size_t n, int seconds) const {
  std::unique_lock<std::mutex> guard(m_mutex);
  return m_changed.wait_for(guard, std::chrono::seconds(seconds),
                            [&] { return m_requests.size() >= n; });
}

bool StandinDaemon::waitForConnections(int n, int seconds) const {
  std::unique_lock<std::mutex> guard(m_mutex);
  return m_changed.wait_for(guard, std::chrono::seconds(seconds),
                            [&] { return m_accepted >= n; });
}

// Connections closed by dropConnections() or stop() do not add to this count.
bool StandinDaemon::waitForClosed(int n, int seconds) const {
  std::unique_lock<std::mutex> guard(m_mutex);
  return m_changed.wait_for(guard, std::chrono::seconds(seconds),
                            [&] { return m_closed >= n; });
}

int StandinDaemon::connectionsAccepted() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_accepted;
}

// Hands the work to the serving thread, which owns the connections, and blocks until it is done.
// The wait releases the mutex, which runCommand() needs to reset m_command. If stop() wins the
// race the command is never run, and m_stopped ends the wait instead.
void StandinDaemon::dropConnections() {
  std::unique_lock<std::mutex> guard(m_mutex);
  if (m_stopped) return;
  m_command = DROP;
  char byte = 'c';
  (void)!write(m_wake[1], &byte, 1);
  m_changed.wait(guard, [&] { return m_command == NONE || m_stopped; });
}

void StandinDaemon::replaceSocket() {
  std::unique_lock<std::mutex> guard(m_mutex);
  if (m_stopped) return;
  m_command = REPLACE;
  char byte = 'c';
  (void)!write(m_wake[1], &byte, 1);
  m_changed.wait(guard, [&] { return m_command == NONE || m_stopped; });
}

void StandinDaemon::stop() {
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_stopped) return;
    m_stopping = true;
  }
  char byte = 's';
  (void)!write(m_wake[1], &byte, 1);
  // Joined without holding the mutex, since run() must lock it to see m_stopping. Only after the
  // join may this thread touch the connections and the listener.
  m_thread.join();
  for (Connection& c : m_connections) close(c.fd);
  m_connections.clear();
  close(m_listener);
  close(m_wake[0]);
  close(m_wake[1]);
  unlink(m_path.c_str());
  std::lock_guard<std::mutex> guard(m_mutex);
  // Set last, so that callers blocked in a command wake when everything is already closed.
  m_stopped = true;
  m_changed.notify_all();
}

void StandinDaemon::runCommand(Command command) {
  if (command == DROP) {
    for (Connection& c : m_connections) close(c.fd);
    m_connections.clear();
  } else if (command == REPLACE) {
    // The new socket file is made while the old one still exists and then
    // renamed over it, so the two cannot share an inode number.
    std::string fresh = m_path.size() <= 103 ? m_path + ".new" : m_path;
    // With 103 characters the ".new" name has exactly 107 and fits; with 104 it would not, so the
    // old file must go first or bind would find the address in use.
    if (fresh == m_path) unlink(m_path.c_str());
    unlink(fresh.c_str());
    close(m_listener);
    try {
      m_listener = listenAt(fresh);
      // A bound Unix socket stays tied to its file through a rename, so clients using the old path
      // reach the new listener.
      if (fresh != m_path) rename(fresh.c_str(), m_path.c_str());
    } catch (const std::exception&) {
      m_listener = -1;  // poll ignores it; the test sees connects refused
    }
  }
  std::lock_guard<std::mutex> guard(m_mutex);
  m_command = NONE;
  m_changed.notify_all();
}

void StandinDaemon::run() {
  for (;;) {
    std::vector<struct pollfd> fds;
    fds.push_back({m_wake[0], POLLIN, 0});
    fds.push_back({m_listener, POLLIN, 0});
    // Connection k sits at fds[k + 2], after the pipe and the listener; the serving loop relies on
    // this offset.
    for (const Connection& c : m_connections) fds.push_back({c.fd, POLLIN, 0});
    int ready = poll(fds.data(), fds.size(), -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return;

    if (fds[0].revents) {
      char bytes[16];
      (void)!read(m_wake[0], bytes, sizeof(bytes));
      Command command;
      {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stopping) return;
        command = m_command;
      }
      if (command != NONE) {
        runCommand(command);
        continue;  // the descriptors changed
      }
    }
    // A new connection is appended to m_connections but has no entry in fds, so the indices below
    // still match and it is first served in the next round.
    if (fds[1].revents & POLLIN) acceptOne();
    // Serve in reverse so that erasing keeps the earlier indices valid.
    for (size_t i = fds.size(); i-- > 2;) {
      if (!fds[i].revents) continue;
      Connection& c = m_connections[i - 2];
      if (!serve(c)) {
        close(c.fd);
        m_connections.erase(m_connections.begin() + static_cast<long>(i - 2));
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_closed;
        m_changed.notify_all();
      }
    }
  }
}

void StandinDaemon::acceptOne() {
  // Non-blocking, so that a full send buffer makes writeAll() wait in poll, where the wake pipe
  // can interrupt it.
  int fd = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
  if (fd < 0) return;
  struct ucred credential;
  memset(&credential, 0, sizeof(credential));
  socklen_t length = sizeof(credential);
  getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credential, &length);
  std::lock_guard<std::mutex> guard(m_mutex);
  ++m_accepted;
  m_connections.push_back(Connection{fd, m_accepted, credential.uid, credential.gid, "", ""});
  m_changed.notify_all();
}

// Does one recv per call and then handles every whole frame gathered so far; poll reports the
// connection again if more bytes are waiting. An incomplete frame stays in pending for the next
// call.
bool StandinDaemon::serve(Connection& c) {
  char buffer[65536];
  ssize_t n = recv(c.fd, buffer, sizeof(buffer), 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (n <= 0) return false;
  c.pending.append(buffer, static_cast<size_t>(n));
  for (;;) {
    if (c.pending.size() < sizeof(uint32_t)) return true;
    uint32_t length;
    memcpy(&length, c.pending.data(), sizeof(length));
    if (length == 0 || length > kMaxRequest) return false;
    // The subtraction cannot wrap, as at least 4 bytes are present. For a 5-byte body with 6 bytes
    // received, 6 - 4 = 2 is less than 5, so the frame has to wait.
    if (c.pending.size() - sizeof(length) < length) return true;
    std::string body = c.pending.substr(sizeof(length), length);
    c.pending.erase(0, sizeof(length) + length);

    Request request{c.number, -1, 0, body, c.uid, c.gid};
    try {
      BerReader reader(body);
      request.opcode = reader.opcode();
      request.result = reader.result();
    } catch (const std::exception&) {
    }
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_requests.push_back(request);
      m_changed.notify_all();
    }
    // Tested after recording, so a request with an unreadable header still shows up in requests()
    // before its connection is closed.
    if (request.opcode < 0) return false;
    if (!answer(c, request.opcode)) return false;
  }
}

bool StandinDaemon::answer(Connection& c, int opcode) {
  Action action = Action::Reply(BerWriter(opcode, 0).body());
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<Action>& queue = m_script[opcode];
    if (!queue.empty()) {
      action = queue.front();
      // A repeating action stays only while it is alone. With a repeating A followed by a plain B,
      // the first request gets A and removes it, the second gets B, and the third gets the default
      // reply.
      if (queue.size() > 1 || !action.repeat) queue.erase(queue.begin());
    }
  }
  // Sent whatever the new action is, even SILENT or CLOSE. Flushing before the switch also lets
  // two REPLY_TWICE actions follow each other without the second overwriting the first one's copy.
  if (!c.lateCopy.empty()) {
    writeAll(c.fd, m_wake[0], c.lateCopy);
    c.lateCopy.clear();
  }
  switch (action.kind) {
    case Action::CLOSE:
      return false;
    case Action::SILENT:
      return true;
    case Action::REPLY:
      writeAll(c.fd, m_wake[0], action.bytes);
      return true;
    case Action::REPLY_CLOSE:
      writeAll(c.fd, m_wake[0], action.bytes);
      return false;
    case Action::TRICKLE:
      return trickle(c.fd, m_wake[0], action.bytes, action.interval);
    case Action::REPLY_TWICE:
      writeAll(c.fd, m_wake[0], action.bytes);
      c.lateCopy = action.bytes;
      return true;
  }
  return true;
}

}  // namespace standin
