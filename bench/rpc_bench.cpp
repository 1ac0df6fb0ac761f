// The request road: getUser by name through LocalRpcSession against a raw
// Unix-socket ping-pong of the same bytes, in one run on one machine.
//
// The daemon is a canned-reply server in a process the benchmark forks: it
// reads each request frame and answers it with one reply frame in one
// write. The reply frame (a user of about 600 serialised bytes) and the
// 38-byte getUser request are captured from the stand-in daemon at start.
// BM_Interleaved times blocks of raw round trips and blocks of getUser calls
// in turn (and of getUserObj, the same exchange without building the
// User), and reports the median and p99 of each, their ratios, and the
// system calls per request on a reused connection, counted by wrappers of
// the socket and file calls that this program puts in front of the C
// library's while a getUser runs. BM_DecodeUserReply is the part of a
// getUser that needs no socket: the status block and the object read from
// a reply in memory, and the User built from it. BM_RawPingPongAfterWork
// shows what work between requests costs the round trip itself.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "properties.h"
#include "standin.h"
#include "zarp/adobject.h"
#include "zarp/session.h"

// ---- Counting system calls -------------------------------------------------
//
// Definitions in the executable come before the C library's, so every call
// the library makes through these wrappers is counted while gCounting is set.

namespace {
bool gCounting = false;
long gCalls = 0;

template <typename F>
F real(const char* name) {
  static_assert(sizeof(F) == sizeof(void*), "function pointer");
  void* symbol = dlsym(RTLD_NEXT, name);
  F function;
  memcpy(&function, &symbol, sizeof(function));
  return function;
}

inline void count() {
  if (gCounting) ++gCalls;
}
}  // namespace

#define ZARP_BENCH_WRAP(ret, name, params, args) ZARP_BENCH_WRAP_X(ret, name, params, args, )
#define ZARP_BENCH_WRAP_NOTHROW(ret, name, params, args) \
  ZARP_BENCH_WRAP_X(ret, name, params, args, noexcept)
#define ZARP_BENCH_WRAP_X(ret, name, params, args, spec)         \
  extern "C" ret name params spec {                               \
    static auto next = real<ret(*) params>(#name);                \
    count();                                                      \
    return next args;                                             \
  }

ZARP_BENCH_WRAP(ssize_t, sendmsg, (int fd, const struct msghdr* m, int f), (fd, m, f))
ZARP_BENCH_WRAP(ssize_t, recvmsg, (int fd, struct msghdr* m, int f), (fd, m, f))
ZARP_BENCH_WRAP(ssize_t, send, (int fd, const void* b, size_t n, int f), (fd, b, n, f))
ZARP_BENCH_WRAP(ssize_t, recv, (int fd, void* b, size_t n, int f), (fd, b, n, f))
ZARP_BENCH_WRAP(ssize_t, read, (int fd, void* b, size_t n), (fd, b, n))
ZARP_BENCH_WRAP(ssize_t, write, (int fd, const void* b, size_t n), (fd, b, n))
ZARP_BENCH_WRAP(int, poll, (struct pollfd* p, nfds_t n, int t), (p, n, t))
ZARP_BENCH_WRAP_NOTHROW(int, fstat, (int fd, struct stat* s), (fd, s))
ZARP_BENCH_WRAP_NOTHROW(int, stat, (const char* p, struct stat* s), (p, s))
ZARP_BENCH_WRAP_NOTHROW(int, lstat, (const char* p, struct stat* s), (p, s))
ZARP_BENCH_WRAP_NOTHROW(pid_t, getpid, (void), ())
ZARP_BENCH_WRAP_NOTHROW(int, setsockopt, (int fd, int l, int o, const void* v, socklen_t n),
                (fd, l, o, v, n))
ZARP_BENCH_WRAP_NOTHROW(int, getsockopt, (int fd, int l, int o, void* v, socklen_t* n), (fd, l, o, v, n))

extern "C" int fcntl(int fd, int command, ...) {
  static auto next = real<int (*)(int, int, ...)>("fcntl");
  va_list args;
  va_start(args, command);
  long value = va_arg(args, long);
  va_end(args);
  count();
  return next(fd, command, value);
}

namespace {

// ---- The canned daemon -------------------------------------------------------

bool readAll(int fd, void* buffer, size_t n) {
  char* p = static_cast<char*>(buffer);
  while (n > 0) {
    ssize_t got = ::read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// Answers every request frame of one connection with reply, in one write.
[[noreturn]] void serveConnection(int client, const std::string& reply) {
  std::string body;
  for (;;) {
    uint32_t length = 0;
    if (!readAll(client, &length, sizeof(length)) || length > (1u << 20)) break;
    body.resize(length);
    if (!readAll(client, &body[0], length)) break;
    if (::write(client, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) {
      break;
    }
  }
  _exit(0);
}

// A process for each connection, each ending with the benchmark.
[[noreturn]] void serveCanned(int listener, const std::string& reply) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  signal(SIGCHLD, SIG_IGN);
  for (;;) {
    int client = accept(listener, nullptr, nullptr);
    if (client < 0) _exit(0);
    if (fork() == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      serveConnection(client, reply);
    }
    close(client);
  }
}

// A user as the daemon sends one: about 600 serialised bytes.
vexa::ADObject benchUser() {
  vexa::ADObject user("CN=Alice Example,OU=Engineering,OU=Staff,DC=corp,DC=example,DC=com");
  user["sAMAccountName"] = "alice";
  user["_objectCategory"] = "Person";
  user["_Uid"] = "10001";
  user["_Gid"] = "10000";
  user["_UnixName"] = "alice";
  user["_LoginShell"] = "/bin/bash";
  user["_HomeDirectory"] = "/home/alice";
  user["_GECOS"] = "Alice Example,Room 4.12,+1 555 0100";
  user["userPrincipalName"] = "alice@CORP.EXAMPLE.COM";
  user["displayName"] = "Alice Example";
  user["userAccountControl"] = "512";
  user["pwdLastSet"] = "133500000000000000";
  user["accountExpires"] = "9223372036854775807";
  for (const char* group : {"CN=Engineering,OU=Groups,DC=corp,DC=example,DC=com",
                            "CN=VPN Users,OU=Groups,DC=corp,DC=example,DC=com"}) {
    user["memberOf"] += std::string(group);
  }
  return user;
}

std::string serialized(vexa::ADObject object) {
  vexa::ADSerializer* form = object.getSerialized();
  return std::string(form->data, form->size);
}

// The fixture of the whole run: the canned daemon and the captured frames.
class Road {
 public:
  static Road& get() {
    static Road road;
    return road;
  }
  const std::string& path() const { return m_path; }
  const std::string& request() const { return m_request; }
  const std::string& reply() const { return m_reply; }
  size_t objectBytes() const { return m_objectBytes; }

 private:
  Road() {
    char pattern[] = "/tmp/zrpcbenchXXXXXX";
    m_dir = mkdtemp(pattern);
    std::string config = m_dir + "/tarvolinag.conf";
    std::ofstream(config) << "zarp.timeout: 5\n";
    vexa::Properties::SetConfigFile(config);
    capture();
    m_path = m_dir + "/canned";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address;
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, m_path.data(), m_path.size());
    if (bind(listener, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 8) != 0) {
      fprintf(stderr, "rpc_bench: cannot listen at %s\n", m_path.c_str());
      exit(1);
    }
    m_server = fork();
    if (m_server == 0) serveCanned(listener, m_reply);
    close(listener);
  }
  ~Road() {
    kill(m_server, SIGKILL);
    waitpid(m_server, nullptr, 0);
    std::string command = "rm -rf '" + m_dir + "'";
    (void)!system(command.c_str());
  }

  // The request getUser("alice", 0) sends, as the stand-in received it, and
  // the stand-in's reply frame for it.
  void capture() {
    standin::StandinDaemon daemon(m_dir + "/standin");
    std::string object = serialized(benchUser());
    m_objectBytes = object.size();
    std::string body = standin::BerWriter(vexa::IPC_GET_OBJECT).status(0).octets(object).body();
    daemon.reply(vexa::IPC_GET_OBJECT, body);
    {
      vexa::LocalRpcSession session(daemon.path(), false, false);
      session.getUser("alice", 0);
    }
    m_request = standin::frame(daemon.requests().at(0).body);
    m_reply = standin::frame(body);
  }

  std::string m_dir;
  std::string m_path;
  std::string m_request;
  std::string m_reply;
  size_t m_objectBytes = 0;
  pid_t m_server = -1;
};

// The raw client: a blocking socket, one write, reads until the frame is in.
class RawClient {
 public:
  explicit RawClient(const Road& road) : m_road(road), m_buffer(road.reply().size() + 64) {
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un address;
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, road.path().data(), road.path().size());
    if (connect(m_fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0) {
      fprintf(stderr, "rpc_bench: raw connect failed\n");
      exit(1);
    }
  }
  ~RawClient() { close(m_fd); }
  void roundTrip() {
    const std::string& request = m_road.request();
    if (::write(m_fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
      abort();
    }
    size_t want = m_road.reply().size();
    size_t have = 0;
    while (have < want) {
      ssize_t got = ::read(m_fd, m_buffer.data() + have, m_buffer.size() - have);
      if (got <= 0) abort();
      have += static_cast<size_t>(got);
    }
  }

 private:
  const Road& m_road;
  std::vector<char> m_buffer;
  int m_fd;
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

template <typename F>
double microseconds(F call) {
  auto start = std::chrono::steady_clock::now();
  call();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count();
}

void BM_Interleaved(benchmark::State& state) {
  Road& road = Road::get();
  RawClient raw(road);
  vexa::LocalRpcSession session(road.path(), false, false);
  const int kBlocks = 50;
  const int kPerBlock = 200;
  // The raw round trip, getUser, and getUserObj (the same request and reply,
  // without building the User) in turn.
  std::vector<double> rawTimes, userTimes, objectTimes;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {  // warm every road
      raw.roundTrip();
      session.getUser("alice", 0);
      session.getUserObj("alice", 0);
    }
    for (int block = 0; block < kBlocks; ++block) {
      for (int i = 0; i < kPerBlock; ++i) rawTimes.push_back(microseconds([&] { raw.roundTrip(); }));
      for (int i = 0; i < kPerBlock; ++i) {
        userTimes.push_back(microseconds([&] { session.getUser("alice", 0); }));
      }
      for (int i = 0; i < kPerBlock; ++i) {
        objectTimes.push_back(microseconds([&] { session.getUserObj("alice", 0); }));
      }
    }
  }
  // System calls of one getUser on the reused connection.
  const int kCounted = 1000;
  gCalls = 0;
  gCounting = true;
  for (int i = 0; i < kCounted; ++i) session.getUser("alice", 0);
  gCounting = false;
  double calls = static_cast<double>(gCalls) / kCounted;
  gCalls = 0;
  gCounting = true;
  for (int i = 0; i < kCounted; ++i) raw.roundTrip();
  gCounting = false;
  double rawCalls = static_cast<double>(gCalls) / kCounted;

  double rawMedian = percentile(rawTimes, 0.5), userMedian = percentile(userTimes, 0.5);
  double rawP99 = percentile(rawTimes, 0.99), userP99 = percentile(userTimes, 0.99);
  double objectMedian = percentile(objectTimes, 0.5), objectP99 = percentile(objectTimes, 0.99);
  state.counters["raw_median_us"] = rawMedian;
  state.counters["getUser_median_us"] = userMedian;
  state.counters["ratio_median"] = userMedian / rawMedian;
  state.counters["raw_p99_us"] = rawP99;
  state.counters["getUser_p99_us"] = userP99;
  state.counters["ratio_p99"] = userP99 / rawP99;
  state.counters["getUserObj_ratio_median"] = objectMedian / rawMedian;
  state.counters["syscalls_getUser"] = calls;
  state.counters["syscalls_raw"] = rawCalls;
  fprintf(stdout,
          "rpc_bench: request %zu bytes, reply %zu bytes (object %zu)\n"
          "rpc_bench: median  raw %.2f us  getUser %.2f us  ratio %.2f"
          "  (getUserObj %.2f us, ratio %.2f)\n"
          "rpc_bench: p99     raw %.2f us  getUser %.2f us  ratio %.2f"
          "  (getUserObj %.2f us, ratio %.2f)\n"
          "rpc_bench: system calls per request  raw %.2f  getUser %.2f\n",
          road.request().size(), road.reply().size(), road.objectBytes(), rawMedian,
          userMedian, userMedian / rawMedian, objectMedian, objectMedian / rawMedian, rawP99,
          userP99, userP99 / rawP99, objectP99, objectP99 / rawP99, rawCalls, calls);
}
BENCHMARK(BM_Interleaved)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RawPingPong(benchmark::State& state) {
  RawClient raw(Road::get());
  for (auto _ : state) raw.roundTrip();
}
BENCHMARK(BM_RawPingPong)->Unit(benchmark::kMicrosecond);

// The raw round trip when the client works for the given time between two
// round trips (a busy loop), as a client does that decodes each reply: on
// some machines the daemon's side then takes longer to wake. The time
// reported is that of the round trip alone.
void BM_RawPingPongAfterWork(benchmark::State& state) {
  RawClient raw(Road::get());
  const auto work = std::chrono::nanoseconds(state.range(0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    raw.roundTrip();
    const auto done = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - done < work) {
    }
    state.SetIterationTime(std::chrono::duration<double>(done - start).count());
  }
}
BENCHMARK(BM_RawPingPongAfterWork)
    ->Arg(0)
    ->Arg(1300)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_GetUser(benchmark::State& state) {
  vexa::LocalRpcSession session(Road::get().path(), false, false);
  for (auto _ : state) benchmark::DoNotOptimize(session.getUser("alice", 0));
}
BENCHMARK(BM_GetUser)->Unit(benchmark::kMicrosecond);

// What getUser does with a reply once it is read: the status block, the
// object and the User. The reply is read from a socket pair that already
// holds it (one write and one receive per round, no daemon).
void BM_DecodeUserReply(benchmark::State& state) {
  Road& road = Road::get();
  int fds[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
  vexa::LocalRpcSession session("/nonexistent", false, false);
  vexa::IPCWait wait = {5, false};
  for (auto _ : state) {
    (void)!::write(fds[1], road.reply().data(), road.reply().size());
    vexa::IPCReply reply;
    reply.getFrame(fds[0], wait);
    session.updateVRErrInfo(reply);
    vexa::ADObject object = reply.getADObject();
    benchmark::DoNotOptimize(boost::shared_ptr<vexa::User>(new vexa::User(object)));
  }
  close(fds[0]);
  close(fds[1]);
}
BENCHMARK(BM_DecodeUserReply)->Unit(benchmark::kMicrosecond);

// The socket pair's write and receive alone, to subtract from the above.
void BM_SocketPairFrame(benchmark::State& state) {
  Road& road = Road::get();
  int fds[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
  vexa::IPCWait wait = {5, false};
  for (auto _ : state) {
    (void)!::write(fds[1], road.reply().data(), road.reply().size());
    vexa::IPCReply reply;
    reply.getFrame(fds[0], wait);
  }
  close(fds[0]);
  close(fds[1]);
}
BENCHMARK(BM_SocketPairFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
