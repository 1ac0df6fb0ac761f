// The serialised object form on the daemon's reply road: a look-up by name
// straight from the bytes, against std::map on the same 40 attributes; the
// full decode of a user object; and the decode of a user reply into a User,
// against a raw Unix-socket round trip of the request and reply sizes
// (a socketpair to a forked echo child), measured in the same run.
//
// After the Google Benchmark table it prints each library figure, its
// baseline and the ratio (of the medians, when the benchmarks are repeated:
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// runs the repetitions of all of them in turn).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zarp/adobject.h"
#include "zarp/ipcmessage.h"
#include "zarp/vexaobj.h"
#include "ratio_reporter.h"

namespace {

// ---------------------------------------------------------------------------
// Objects

// 40 attributes of a directory user: dictionary names and names written
// out, one value each, short numbers and flags as well as names and DNs.
std::vector<std::pair<std::string, std::string>> FortyAttributes() {
  return {
      {"_Uid", "10001"},
      {"_Gid", "10000"},
      {"_UnixName", "jdoe"},
      {"_LoginShell", "/bin/bash"},
      {"_HomeDirectory", "/home/jdoe"},
      {"_GECOS", "Jane Doe"},
      {"cn", "Jane Doe"},
      {"sAMAccountName", "jdoe"},
      {"_dn", "CN=Jane Doe,OU=People,DC=example,DC=com"},
      {"_SID", "S-1-5-21-3623811015-3361044348-30300820-1013"},
      {"userPrincipalName", "jdoe@example.com"},
      {"_userPrincipalName", "jdoe@EXAMPLE.COM"},
      {"accountExpires", "9223372036854775807"},
      {"pwdLastSet", "133497161781234567"},
      {"userAccountControl", "512"},
      {"_SysRights", "48"},
      {"_minPwdAge", "864000000000"},
      {"_maxPwdAge", "36288000000000"},
      {"objectCategory", "CN=Person,CN=Schema,CN=Configuration,DC=example,DC=com"},
      {"uSNChanged", "123456"},
      {"whenChanged", "20240105101500.0Z"},
      {"whenCreated", "20190312080000.0Z"},
      {"displayName", "Jane Doe"},
      {"givenName", "Jane"},
      {"sn", "Doe"},
      {"mail", "jane.doe@example.com"},
      {"department", "Engineering"},
      {"title", "Engineer"},
      {"telephoneNumber", "+1 555 0100"},
      {"description", "Staff"},
      {"extensionAttribute1", "A1"},
      {"extensionAttribute2", "B2"},
      {"employeeID", "004711"},
      {"employeeType", "Staff"},
      {"physicalDeliveryOfficeName", "B-210"},
      {"company", "Example"},
      {"manager", "CN=John Roe,OU=People,DC=example,DC=com"},
      {"streetAddress", "1 Main St"},
      {"postalCode", "12345"},
      {"countryCode", "840"},
  };
}

// A user as the daemon answers a look-up by name: about 600 bytes.
vexa::ADObject UserObject() {
  vexa::ADObject user("CN=Jane Doe,OU=People,DC=example,DC=com");
  user["_Uid"] = "10001";
  user["_Gid"] = "10000";
  user["_UnixName"] = "jdoe";
  user["_LoginShell"] = "/bin/bash";
  user["_HomeDirectory"] = "/home/jdoe";
  user["cn"] = "Jane Doe";
  user["sAMAccountName"] = "jdoe";
  user["userPrincipalName"] = "jdoe@example.com";
  user["_SID"] = "S-1-5-21-3623811015-3361044348-30300820-1013";
  user["accountExpires"] = "9223372036854775807";
  user["userAccountControl"] = "512";
  user["_SysRights"] = "48";
  user["_PwSync"] = "altSecurityIdentities";
  user["altSecurityIdentities"] = "tvlPasswordHash:$6$salt$hash";
  user["objectClass"] = std::list<std::string>{"top", "person", "organizationalPerson", "user"};
  user["_groupSidList"] = std::list<std::string>{
      "S-1-5-21-3623811015-3361044348-30300820-513",
      "S-1-5-21-3623811015-3361044348-30300820-1105"};
  return user;
}

// The serialised bytes of an object, owned by the caller.
std::string BytesOf(vexa::ADObject object) {
  vexa::ADSerializer* form = object.getSerialized();
  return std::string(form->data, form->size);
}

struct FindFixture {
  std::string bytes;
  std::map<std::string, std::string> map;
  std::vector<std::string> names;

  FindFixture() {
    vexa::ADObject object("CN=forty,DC=example,DC=com");
    for (const auto& a : FortyAttributes()) {
      if (a.first != "_dn") object[a.first] = a.second;
      names.push_back(a.first);
    }
    bytes = BytesOf(object);
    object.deSerialize(false);
    for (const auto& entry : object.impl()->attributes) {
      map[entry.first] = entry.second.values.front();
    }
  }
};

const FindFixture& Forty() {
  static const FindFixture fixture;
  return fixture;
}

// ---------------------------------------------------------------------------
// Look-up by name

void BM_SerializerFind(benchmark::State& state) {
  const FindFixture& f = Forty();
  std::string bytes = f.bytes;
  vexa::ADSerializer form(static_cast<unsigned>(bytes.size()), &bytes[0], false);
  size_t i = 0;
  for (auto _ : state) {
    vexa::ADAttribute attribute = form.find(f.names[i]);
    benchmark::DoNotOptimize(attribute.values.size());
    if (++i == f.names.size()) i = 0;
  }
}
BENCHMARK(BM_SerializerFind);

void BM_SerializerFirstValue(benchmark::State& state) {
  const FindFixture& f = Forty();
  std::string bytes = f.bytes;
  vexa::ADSerializer form(static_cast<unsigned>(bytes.size()), &bytes[0], false);
  size_t i = 0;
  for (auto _ : state) {
    const char* value = nullptr;
    unsigned length = 0;
    benchmark::DoNotOptimize(form.findFirstValue(f.names[i], value, length));
    benchmark::DoNotOptimize(value);
    if (++i == f.names.size()) i = 0;
  }
}
BENCHMARK(BM_SerializerFirstValue);

void BM_MapFind(benchmark::State& state) {
  const FindFixture& f = Forty();
  const std::map<std::string, std::string> map = f.map;
  size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(f.names[i]);
    benchmark::DoNotOptimize(it->second.data());
    if (++i == f.names.size()) i = 0;
  }
}
BENCHMARK(BM_MapFind);

// ---------------------------------------------------------------------------
// Decoding

const std::string& UserBytes() {
  static const std::string bytes = BytesOf(UserObject());
  return bytes;
}

void BM_FullDecode(benchmark::State& state) {
  const std::string& bytes = UserBytes();
  for (auto _ : state) {
    vexa::ADObject object(static_cast<unsigned>(bytes.size()),
                          const_cast<char*>(bytes.data()), false, nullptr);
    object.deSerialize(false);
    benchmark::DoNotOptimize(object.impl()->attributes.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FullDecode);

// The reply as the session reads it after the status block: the object's
// OCTET STRING decoded by getADObject, then the User built from it.
void BM_DecodeUser(benchmark::State& state) {
  vexa::IPCReply reply(vexa::IPC_NO_OPCODE);
  vexa::ADObject source(UserObject());
  reply += source;
  for (auto _ : state) {
    reply.rewind();
    vexa::User user(reply.getADObject());
    benchmark::DoNotOptimize(user.getUid());
  }
}
BENCHMARK(BM_DecodeUser);

// ---------------------------------------------------------------------------
// Raw round trip: 38 bytes out, 600 back, over a socketpair to an echo child.

const size_t kRequestSize = 38;
const size_t kReplySize = 600;

struct EchoChild {
  int fd = -1;
  pid_t pid = -1;

  EchoChild() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) abort();
    pid = fork();
    if (pid < 0) abort();
    if (pid == 0) {
      close(fds[0]);
      Serve(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    fd = fds[0];
  }

  ~EchoChild() {
    if (fd >= 0) close(fd);  // the child reads end of file and leaves
    if (pid > 0) waitpid(pid, nullptr, 0);
  }

  static bool ReadFull(int fd, char* buffer, size_t n) {
    while (n > 0) {
      ssize_t got = read(fd, buffer, n);
      if (got <= 0) return false;
      buffer += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }

  static void Serve(int fd) {
    char request[kRequestSize];
    char reply[kReplySize];
    memset(reply, 'r', sizeof reply);
    while (ReadFull(fd, request, sizeof request)) {
      if (write(fd, reply, sizeof reply) != static_cast<ssize_t>(sizeof reply)) break;
    }
  }
};

EchoChild* echo = nullptr;

void BM_RawRoundTrip(benchmark::State& state) {
  char request[kRequestSize];
  char reply[kReplySize];
  memset(request, 'q', sizeof request);
  for (auto _ : state) {
    if (write(echo->fd, request, sizeof request) != static_cast<ssize_t>(sizeof request) ||
        !EchoChild::ReadFull(echo->fd, reply, sizeof reply)) {
      state.SkipWithError("echo child gone");
      break;
    }
  }
}
BENCHMARK(BM_RawRoundTrip)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  printf("user object: %zu serialised bytes; 40-attribute object: %zu bytes\n",
         UserBytes().size(), Forty().bytes.size());
  EchoChild child;
  echo = &child;
  zarpbench::RatioReporter reporter;
  zarpbench::SayWhatRuns("adserializer_bench",
                         "look-ups, decodes and round trips; with repetitions interleaved the "
                         "table follows when all have run (some 20 s for five)");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\n");
  reporter.PrintRatio("BM_SerializerFind", "BM_MapFind", 2.0);
  reporter.PrintRatio("BM_SerializerFirstValue", "BM_MapFind", 2.0);
  reporter.PrintRatio("BM_DecodeUser", "BM_RawRoundTrip", 0.3);
  reporter.PrintRatio("BM_FullDecode", "BM_RawRoundTrip", 0.3);
  benchmark::Shutdown();
  return 0;
}
