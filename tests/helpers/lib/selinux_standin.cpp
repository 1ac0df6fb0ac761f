// Test helper library: a stand-in for libselinux with the entry points the
// relabelling code looks up. It keeps no labels: it answers what it is told
// and records every call, one line each ("getfilecon /tmp/f"), for the test
// to read back.
//
// Built in three forms: the whole set; STANDIN_NOFINI without
// matchpathcon_fini; STANDIN_INCOMPLETE without context_str.
//
// What it answers is set by standin_set(key, value), or at load time from
// the lines "key=value" of /tmp/standin/config (for what is read while the
// library is being loaded). Keys:
//   enabled      is_selinux_enabled's result (default 1)
//   current      the context getfilecon and fgetfilecon give; "-" fails
//                with ENODATA (default "system_u:object_r:tmp_t:s0")
//   default      the context matchpathcon gives; "-" fails with ENOENT
//                (default "system_u:object_r:etc_t:s0")
//   set          "fail": setfilecon and fsetfilecon fail with EPERM
//   type_set     "fail": context_type_set fails
//   null         "context_new", "context_type_get" or "context_str" gives
//                null
// At unload the library writes "unloaded" to /tmp/standin/unloaded.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

namespace {

struct Context {
  std::string user, role, type, level;
  std::string text;  // what context_str gave last
};

// Built on first use; released when the library is unloaded.
std::map<std::string, std::string>* gSettings = nullptr;
std::string* gCalls = nullptr;

std::map<std::string, std::string>& Settings() {
  if (gSettings == nullptr) {
    gSettings = new std::map<std::string, std::string>{
        {"enabled", "1"},
        {"current", "system_u:object_r:tmp_t:s0"},
        {"default", "system_u:object_r:etc_t:s0"}};
    std::ifstream config("/tmp/standin/config");
    std::string line;
    while (std::getline(config, line)) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) (*gSettings)[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return *gSettings;
}

std::string Setting(const char* key) { return Settings()[key]; }

std::string& Calls() {
  if (gCalls == nullptr) gCalls = new std::string;
  return *gCalls;
}

// Strings and contexts handed out and not yet released.
int gOutstanding = 0;

void Record(const std::string& line) { Calls() += line + "\n"; }

int Con(const std::string& value, int err, char** con) {
  if (value == "-") {
    errno = err;
    return -1;
  }
  *con = strdup(value.c_str());
  ++gOutstanding;
  return 0;
}

int SetResult() {
  if (Setting("set") == "fail") {
    errno = EPERM;
    return -1;
  }
  return 0;
}

__attribute__((destructor)) void Unloaded() {
  std::ofstream("/tmp/standin/unloaded") << "unloaded\n";
  delete gSettings;
  delete gCalls;
  gSettings = nullptr;
  gCalls = nullptr;
}

}  // namespace

extern "C" {

void standin_set(const char* key, const char* value) { Settings()[key] = value; }
const char* standin_calls() { return Calls().c_str(); }
void standin_clear() { Calls().clear(); }
int standin_outstanding() { return gOutstanding; }

int is_selinux_enabled() {
  Record("is_selinux_enabled");
  return std::stoi(Setting("enabled"));
}

int getfilecon(const char* path, char** con) {
  Record(std::string("getfilecon ") + path);
  return Con(Setting("current"), ENODATA, con);
}

int fgetfilecon(int fd, char** con) {
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  Record(std::string("fgetfilecon ") + (regular ? "regular" : "other"));
  return Con(Setting("current"), ENODATA, con);
}

int setfilecon(const char* path, const char* con) {
  Record(std::string("setfilecon ") + path + " " + con);
  return SetResult();
}

int fsetfilecon(int fd, const char* con) {
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  Record(std::string("fsetfilecon ") + (regular ? "regular " : "other ") + con);
  return SetResult();
}

void freecon(char* con) {
  Record(std::string("freecon ") + (con != nullptr ? con : "(null)"));
  if (con != nullptr) --gOutstanding;
  free(con);
}

int matchpathcon(const char* path, mode_t mode, char** con) {
  char octal[16];
  snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
  Record(std::string("matchpathcon ") + path + " " + octal);
  return Con(Setting("default"), ENOENT, con);
}

#ifndef STANDIN_NOFINI
void matchpathcon_fini() { Record("matchpathcon_fini"); }
#endif

void* context_new(const char* con) {
  Record(std::string("context_new ") + con);
  if (Setting("null") == "context_new") return nullptr;
  auto* c = new Context;
  const std::string text = con;
  size_t a = text.find(':');
  size_t b = a == std::string::npos ? a : text.find(':', a + 1);
  size_t d = b == std::string::npos ? b : text.find(':', b + 1);
  if (d == std::string::npos) {
    delete c;
    return nullptr;
  }
  c->user = text.substr(0, a);
  c->role = text.substr(a + 1, b - a - 1);
  c->type = text.substr(b + 1, d - b - 1);
  c->level = text.substr(d + 1);
  ++gOutstanding;
  return c;
}

void context_free(void* context) {
  Record("context_free");
  if (context != nullptr) --gOutstanding;
  delete static_cast<Context*>(context);
}

const char* context_type_get(void* context) {
  Record("context_type_get");
  if (Setting("null") == "context_type_get") return nullptr;
  return static_cast<Context*>(context)->type.c_str();
}

int context_type_set(void* context, const char* type) {
  Record(std::string("context_type_set ") + type);
  if (Setting("type_set") == "fail") return -1;
  static_cast<Context*>(context)->type = type;
  return 0;
}

#ifndef STANDIN_INCOMPLETE
const char* context_str(void* context) {
  Record("context_str");
  if (Setting("null") == "context_str") return nullptr;
  Context* c = static_cast<Context*>(context);
  c->text = c->user + ":" + c->role + ":" + c->type + ":" + c->level;
  return c->text.c_str();
}
#endif

}  // extern "C"
