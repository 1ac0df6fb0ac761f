// A program built the way the product's programs are: its declarations of
// the library's classes, functions and objects are its own, written from
// the library's documented interface, and it includes none of the
// library's headers. It links with libzarp.so and uses a representative of
// every kind of declaration. A declaration whose symbol the library does not
// export fails the link; one whose layout differs from the library's is
// caught by the canary after each object the library constructs.
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <exception>
#include <list>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include <boost/shared_ptr.hpp>

// ---- Declarations -------------------------------------------------------

// Configuration keys, attribute names, markers and the nobody name.
namespace vexa {
namespace PN {
// A variable's symbol carries no type, so the link proves only that the name exists. That the
// object behind it is a std::string of the expected text shows when Constants() compares it.
extern const std::string ZARP_TIMEOUT;
extern const std::string ROOT_LOGGER_NAME;
extern const std::string ROOT_MEMORY_NAME;
extern const std::string LOGGER_MEMORY_LOG_LEVEL;
}  // namespace PN
extern const std::string NOBODY;
}  // namespace vexa
extern const std::string VEXA_UID;
extern const std::string VEXA_UNIXNAME;
extern const std::string VEXA_GROUPNAME;
extern const std::string AD_USERNAME;
extern const std::string AD_GROUPNAME;
extern const std::string AD_SCP_CATEGORY;
extern const std::string VEXA_EXT_CATEGORY;
extern const std::string SFU_USERNAME;
extern const std::string SFU_GROUPNAME;
extern const std::string AZ_ROLE_CLASS;
extern const std::string MSRPC_TRUST_FLAGS;
extern const std::string UFSIZE_ATTR;
extern const std::string NETGROUP_VERSION;
extern const std::string NETGROUP_VERSION_GUID;
extern const std::string AD_GUID_I_EPMP;
extern const std::string PRIVATE_GROUP_CN;
extern const std::string EMPTY_STRING;

// Exceptions.
class VEXAException : public std::exception {
 public:
  // Thrown objects are allocated by this program with its own sizeof and filled by the library's
  // constructor, so the private fields below must match in type and order even though nothing here
  // names them.
  VEXAException(const char* message, const char* className, int rc);
  ~VEXAException() override;
  const char* what() const noexcept override;
  // Calls go through the vtable by position. The virtual functions must therefore stand in the
  // library's order; swapping two would still link and then call the wrong one.
  virtual int rc() const;
  virtual const char* className() const;
  virtual int classID() const;

 private:
  std::string message_;
  std::string className_;
  int rc_;
};

namespace vexa {
class Base_Exception : public VEXAException {
 public:
  Base_Exception(const char* file, int line, const char* message, const char* className,
                 int rc);
};
class IOException : public Base_Exception {
 public:
  IOException(const char* file, int line, const char* message, const char* className,
              int rc);
};
class BadDataException : public Base_Exception {
 public:
  BadDataException(const char* file, int line, const char* message, const char* className,
                   int rc);
};
class EndOfListException : public Base_Exception {
 public:
  EndOfListException(const char* file, int line, const char* message,
                     const char* className, int rc);
};
}  // namespace vexa

class OPXException : public VEXAException {
 public:
  OPXException(const char* file, int line, const char* message, const char* className,
               int rc);
};
// This branch runs through OPXException, so a handler for vexa::Base_Exception does not catch it;
// one for VEXAException catches both branches.
class BaseException : public OPXException {
 public:
  BaseException(const char* file, int line, const char* message, const char* className,
                int rc);
};

struct EcidRow {
  int id;
  const char* name;
};
extern const EcidRow ecidMapper[55];
const char* BaseExceptionToString(int code);

// Locks.
namespace vexa {
class Mutex {
 public:
  Mutex();
  virtual ~Mutex();
  virtual void lock();
  virtual void unLock();
  virtual bool tryLock();
  bool wait(const timespec* abstime);
  void signalOne();
  void signalAll();

 private:
  pthread_mutex_t mutex_;
  pthread_cond_t cond_;
  int count_;
  pthread_t owner_;
};

// Has no virtual functions, so its three fields are the whole object. The constructors take the
// mutex by reference, and the guard keeps a pointer, so the mutex has to outlive it.
class Lock {
 public:
  Lock(Mutex& mutex);
  Lock(Mutex& mutex, long seconds, long nanoseconds);
  ~Lock();
  void doLock();
  void unLock();
  bool tryLock();
  bool wait(long seconds, long nanoseconds);

 private:
  Mutex* mutex_;
  int oldCancelState_;
  bool locked_;
};
}  // namespace vexa

// The configuration object.
namespace vexa {
// Keys compared without regard to case (strcasecmp order).
struct StringCaseLessThan {
  // The comparator is part of the map's type below, so both sides must use a class of this name
  // and the same case rule; LOG.A then finds log.a.
  bool operator()(const std::string& a, const std::string& b) const;
};

class Properties {
 public:
  typedef std::map<std::string, std::string, StringCaseLessThan> PropertyMap;
  // The file that Props() and reload() read (the library's test seam).
  static void SetConfigFile(const std::string& path);
  bool reload();
  const std::string& getProperty(const std::string& key);
  const std::string& getProperty(const std::string& key, const std::string& defaultValue);
  int timeFactor(char unit);
  PropertyMap* getMap(const std::string& prefix);
  static Mutex gPropMtx;
};
Properties& Props(bool debugDump, bool reload);
}  // namespace vexa

// The login-record mutex.
extern vexa::Mutex gUTMPMutex;

// Threads and run queues.
class Thread {
 public:
  Thread();
  virtual ~Thread();
  virtual void unexpectedTermination();
  void start(const char* name, void* (*func)(void*), void* arg, int ignored);
  void join();
  void detach();
  void cancel();
  void kill();
  void changePriority(int delta);
  static Thread* getSelf();
  static bool sleep(long seconds, long nanoseconds);
  static void yield();
  static int m_threadsActive;

 private:
  // These fields decide where the fields of a derived class begin: Worker puts its canary right
  // behind them.
  std::string name_;
  bool running_;
  bool joined_;
  pthread_t tid_;
  void* (*func_)(void*);
  bool cancelled_;
  void* arg_;
};

class Runnable {
 public:
  // run stands before the destructor, which gives it the first place in the vtable; Job's override
  // is found there by the library's queue.
  virtual void run() = 0;
  virtual ~Runnable();
};

namespace vexa {
class QueueAble : public Runnable {
 public:
  ~QueueAble() override;
  virtual bool dedupMe();
  virtual const std::string& getID() const;
  virtual long getTimeout();
  virtual void setTimeout(long timeout);
  virtual bool periodic();
  virtual void updateTimeout();
  virtual bool keepQueuedItem(long newTimeout);
};

class RunQueue {
 public:
  RunQueue(const std::string& name, unsigned int maxSize, bool quiet);
  virtual ~RunQueue();
  virtual void post(boost::shared_ptr<QueueAble> item);
  virtual bool doDeDup(boost::shared_ptr<QueueAble> item);
  virtual void runQueue(int timeout);
  virtual void runQueue();
  virtual void interrupt();
  virtual void pop_back();
  virtual bool isEmpty();
  virtual void shutdown(Thread& worker);

 private:
  std::string name_;
  std::list<boost::shared_ptr<QueueAble>> items_;
  Mutex mutex_;
  bool interrupted_;
  bool shuttingDown_;
  unsigned int maxSize_;
  bool quiet_;
  bool halfFull_;
  bool overflowed_;
  Thread* worker_;
};
}  // namespace vexa

// The daemon client: option bits and the session.
namespace vexa {
// No values are given here, so these are read from the library at run time and can't serve as case
// labels or array bounds.
extern const int UNIX_ONLY;
extern const int CHECK_AD_FIRST;
extern const int GROUP_MEMBERSHIP;
extern const int UNIX_NAME;
extern const int WINDOWS_NAME;
extern const int FLUSH_OBJ_CACHE;
extern const int FLUSH_DNS_CACHE;
extern const int FLUSH_AUTH_STORE;
extern const int FLUSH_EXPIRE_OBJ_CACHE;
extern const int FLUSH_TRUSTS_CACHE;
extern const int FLUSH_REFRESH_BINDING;
extern const int FLUSH_PMON;
extern const int FLUSH_SYSTEM_HEALTH;
extern const int FLUSH_VYCACHE_IF_DISCONNECTED;
extern const int FLUSH_REFRESH_CONNECTORS;
extern const int FLUSH_FORCE;

// The daemon's verdicts, 0 to 47; 48 means nothing received yet.
enum ValidationResult { kSuccess = 0, kInvalidPassword = 2, kNothingYet = 48 };

class LocalRpcSession {
 public:
  LocalRpcSession(const std::string& path, bool connectNow, bool authenticate);
  ~LocalRpcSession();
  static std::string errorString(ValidationResult code);
  bool getFipsMode();

 private:
  int fd_;
  pid_t pid_;
  ino_t inode_;
  time_t lastUse_;
  std::string socketPath_;
  bool authenticateWanted_;
  bool authenticated_;
  int nativeStatus_;
  std::string errorText_;
  int subCode_;
  ValidationResult healthResult_;
  int health1_;
  int health2_;
  std::string healthText_;
};
}  // namespace vexa

// Identity values.
namespace vexa {
class SID {
 public:
  SID();
  SID(const SID& other);
  SID(const std::string& text);
  SID& operator=(const SID& other);
  virtual ~SID();
  void fromMSString(const std::string& text);
  std::string toMSString() const;
  unsigned int getObjectRid() const;
  bool isBuiltinGroupSID() const;

 private:
  std::string binary_;
  unsigned int reserved_[3];
};

namespace WELL_KNOWN_SID {
extern const char* EVERYONE;
// There are 46 entries, so the last valid index is 45, the one IdentityValues() reads.
extern const char* LIST[46];
extern std::string MIT_FAKE_SID;
}  // namespace WELL_KNOWN_SID
namespace WELL_KNOWN_RID {
extern const unsigned int ADMINISTRATOR;
}  // namespace WELL_KNOWN_RID

class Guid {
 public:
  Guid();
  Guid(const std::string& text);
  std::string toString() const;
  std::string toEscapedString();
  void fromExtendedDN(const std::string& text);

 private:
  unsigned char bytes_[16];
};

class DN {
 public:
  static std::string canonicalFromDN(const std::string& dn);
};

class Oid {
 public:
  Oid();
  Oid(const unsigned char* data, unsigned int length);
  Oid(const Oid& other);
  Oid& operator=(const Oid& other);
  virtual ~Oid();
  void setNull();
  bool isNull();
  unsigned int size();
  unsigned char* value();
  const unsigned char* value() const;

 private:
  unsigned int length_;
  unsigned char value_[64];
};
}  // namespace vexa

class Int64 {
 public:
  static const Int64 ZERO;
  static const Int64 MAXINT64;
  Int64(const std::string& text);
  Int64(long long value);
  operator std::string() const;

 private:
  long long value_;
};
std::ostream& operator<<(std::ostream& out, const Int64& value);

// Strings, byte order, hashing, passwords.
std::string VS(const char* format, ...);
std::string lower(const std::string& text);
std::string itoa(int value, int base);
extern "C" {
// With C linkage the symbol is the bare name, so a wrong parameter type would still link. Only the
// calls in StringsAndBytes() test the parameters.
char* SafeStrnCpy(char* dst, const char* src, unsigned int n);
int SafeStrnChr(const char* s, unsigned int n, char c);
bool IsDigitStr(const char* s);
}

namespace vexa {
// These are C++ functions, so the parameter types are part of the symbol and a wrong one fails the
// link. The return type is not part of it and is tested by the calls.
unsigned char Get8(const unsigned char* p);
void Put8(unsigned char* p, unsigned char v);
unsigned short GetLoHi16(const unsigned char* p);
void PutLoHi16(unsigned char* p, unsigned short v);
unsigned int GetLoHi32(const unsigned char* p);
void PutLoHi32(unsigned char* p, unsigned int v);
unsigned short GetHiLo16(const unsigned char* p);
void PutHiLo16(unsigned char* p, unsigned short v);
unsigned int GetHiLo32(const unsigned char* p);
void PutHiLo32(unsigned char* p, unsigned int v);

unsigned int MurmurHash2(const void* key, int len, unsigned int seed);
struct murhash {
  std::size_t operator()(const std::string& key) const;
};
}  // namespace vexa

// The base std::string has no virtual destructor, so the object must be destroyed as a Shredder
// for ~Shredder() to run.
class Shredder : public std::string {
 public:
  Shredder(const std::string& text);
  ~Shredder();
};

// ---- Checks -------------------------------------------------------------

namespace {

// Not locked: the worker thread may raise it through Expect, but the main thread goes straight
// from start() to join() and waits there.
int gFailures = 0;

void Expect(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "declared consumer: %s\n", what);
    ++gFailures;
  }
}

// Storage for one T that the library constructs, followed by a canary that
// a library object larger than the declared one would overwrite.
template <class T>
class WithCanary {
 public:
  // The whole buffer gets the pattern before T exists; the constructor then overwrites the first
  // sizeof(T) bytes and must leave the other 16 alone.
  WithCanary() { memset(storage_, kPattern, sizeof storage_); }
  T* get() { return reinterpret_cast<T*>(storage_); }
  bool intact() const {
    // For a Guid, sizeof(T) is 16 and the loop checks bytes 16 to 31.
    for (size_t i = sizeof(T); i < sizeof storage_; ++i) {
      if (storage_[i] != kPattern) return false;
    }
    return true;
  }

 private:
  static const unsigned char kPattern = 0xa5;
  // Raw bytes would have no alignment of their own; max_align_t makes them fit a T with pointers
  // or 64-bit fields.
  alignas(std::max_align_t) unsigned char storage_[sizeof(T) + 16];
};

void Constants() {
  Expect(vexa::PN::ZARP_TIMEOUT == "zarp.timeout", "vexa::PN::ZARP_TIMEOUT");
  Expect(vexa::PN::ZARP_TIMEOUT.size() == 12, "vexa::PN::ZARP_TIMEOUT.size()");
  Expect(vexa::PN::ROOT_LOGGER_NAME == "log", "vexa::PN::ROOT_LOGGER_NAME");
  Expect(vexa::PN::ROOT_MEMORY_NAME == vexa::PN::LOGGER_MEMORY_LOG_LEVEL,
         "ROOT_MEMORY_NAME == LOGGER_MEMORY_LOG_LEVEL");
  Expect(vexa::NOBODY == "nobody", "vexa::NOBODY");
  Expect(VEXA_UID == "_Uid", "VEXA_UID");
  Expect(AD_USERNAME == "sAMAccountName", "AD_USERNAME");
  Expect(AD_GROUPNAME == AD_USERNAME, "AD_GROUPNAME == AD_USERNAME");
  Expect(VEXA_GROUPNAME == VEXA_UNIXNAME, "VEXA_GROUPNAME == VEXA_UNIXNAME");
  Expect(SFU_GROUPNAME == SFU_USERNAME, "SFU_GROUPNAME == SFU_USERNAME");
  Expect(VEXA_EXT_CATEGORY == AD_SCP_CATEGORY, "VEXA_EXT_CATEGORY == AD_SCP_CATEGORY");
  Expect(AZ_ROLE_CLASS == "msDS-AzRole", "AZ_ROLE_CLASS");
  Expect(MSRPC_TRUST_FLAGS == "_msrpcTrustFlags", "MSRPC_TRUST_FLAGS");
  Expect(UFSIZE_ATTR == "aix.fsize", "UFSIZE_ATTR");
  Expect(NETGROUP_VERSION == "$VexaNetgroupVersion1", "NETGROUP_VERSION");
  Expect(NETGROUP_VERSION_GUID == "{408ee104-1864-41fa-b346-19fed4092e68}",
         "NETGROUP_VERSION_GUID");
  Expect(AD_GUID_I_EPMP == "e1af8308-5d1f-11c9-91a4-08002b14a0fa", "AD_GUID_I_EPMP");
  Expect(PRIVATE_GROUP_CN == "CN=AutoPrivateGroup,", "PRIVATE_GROUP_CN");
  Expect(EMPTY_STRING.empty(), "EMPTY_STRING");
}

void Exceptions() {
  try {
    throw vexa::IOException(__FILE__, __LINE__, "disk gone", "vexa::IOException", 5);
  } catch (const VEXAException& e) {
    Expect(strcmp(e.what(), "disk gone") == 0, "IOException what()");
    // The class name goes in as "vexa::IOException" and comes back without its namespace.
    Expect(strcmp(e.className(), "IOException") == 0, "IOException className()");
    Expect(e.classID() == 2 && e.rc() == 5, "IOException classID() and rc()");
  }
  // Thrown inside the library, caught by this program's own declarations.
  bool caught = false;
  // The handler matches only if the type information of the library's class and of the class
  // declared here agrees. An exception of another type leaves this function and ends the program.
  try {
    vexa::Guid guid;
    guid.fromExtendedDN("not an extended DN");
  } catch (const vexa::BadDataException& e) {
    caught = e.classID() == 9;
  }
  Expect(caught, "BadDataException from Guid::fromExtendedDN");
  // Reset, or the success above would hide a missing exception below.
  caught = false;
  try {
    vexa::SID sid;
    sid.fromMSString("X-1-5-1");
  } catch (const BaseException& e) {
    caught = e.rc() == 1004;
  }
  Expect(caught, "BaseException from SID::fromMSString");
  try {
    throw BaseException(__FILE__, __LINE__, "bad", "BaseException", 1004);
  } catch (const OPXException& e) {
    Expect(e.classID() == 23, "BaseException classID()");
  }
  // Row 52 lies near the end of the array, so a wrong row size would show here as a wrong id or
  // name.
  Expect(ecidMapper[52].id == 52 && strcmp(ecidMapper[52].name, "EndOfListException") == 0,
         "ecidMapper row 52");
  Expect(strcmp(BaseExceptionToString(1004), "Bad Data") == 0, "BaseExceptionToString");
}

void Locks() {
  WithCanary<vexa::Mutex> slot;
  vexa::Mutex* mutex = new (slot.get()) vexa::Mutex;
  {
    // The inner block destroys the guard before the mutex is tried directly below; the mutex
    // itself must be free when its destructor runs.
    vexa::Lock guard(*mutex);
    Expect(guard.tryLock(), "Lock::tryLock");
  }
  Expect(mutex->tryLock(), "Mutex::tryLock");
  mutex->unLock();
  // Placement new has no matching automatic destruction, so the destructor is called by hand. It
  // runs before intact() so that its writes are covered too.
  mutex->~Mutex();
  Expect(slot.intact(), "vexa::Mutex wrote past its declared size");
}

void IdentityValues() {
  WithCanary<vexa::SID> slot;
  vexa::SID* sid = new (slot.get()) vexa::SID(std::string("S-1-5-21-1-2-3-500"));
  Expect(sid->toMSString() == "S-1-5-21-1-2-3-500", "SID text form");
  Expect(sid->getObjectRid() == vexa::WELL_KNOWN_RID::ADMINISTRATOR, "SID rid");
  sid->~SID();
  Expect(slot.intact(), "vexa::SID wrote past its declared size");
  Expect(vexa::SID(std::string(vexa::WELL_KNOWN_SID::EVERYONE)).isBuiltinGroupSID(),
         "WELL_KNOWN_SID::EVERYONE");
  Expect(strcmp(vexa::WELL_KNOWN_SID::LIST[45], "S-1-18-2") == 0, "WELL_KNOWN_SID::LIST");
  Expect(vexa::WELL_KNOWN_SID::MIT_FAKE_SID == "S-1-5-21-11-11-11", "MIT_FAKE_SID");

  WithCanary<vexa::Guid> guidSlot;
  // 32 digits of 1 stand for 16 bytes of 0x11. toString gives the digits back, and the escaped
  // form has three characters for each byte: 16 times 3 is 48.
  vexa::Guid* guid = new (guidSlot.get()) vexa::Guid(std::string(32, '1'));
  Expect(guid->toString() == std::string(32, '1'), "Guid::toString");
  Expect(guid->toEscapedString().size() == 48, "Guid::toEscapedString");
  Expect(guidSlot.intact(), "vexa::Guid wrote past its declared size");
  // The DC parts are joined by dots to x.com; the other parts follow in reverse order, so b comes
  // before a.
  Expect(vexa::DN::canonicalFromDN("CN=a,OU=b,DC=x,DC=com") == "x.com/b/a",
         "DN::canonicalFromDN");

  // The second byte, 0x09, would be a length in DER, yet size() must give the 3 passed to the
  // constructor: the size is that of the data handed in.
  const unsigned char der[3] = {0x06, 0x09, 0x2a};
  WithCanary<vexa::Oid> oidSlot;
  vexa::Oid* oid = new (oidSlot.get()) vexa::Oid(der, 3);
  Expect(!oid->isNull() && oid->size() == 3, "Oid::isNull and Oid::size");
  Expect(oid->value()[2] == 0x2a, "Oid::value");
  const vexa::Oid& constOid = *oid;
  Expect(constOid.value()[0] == 0x06, "Oid::value const");
  oid->~Oid();
  Expect(oidSlot.intact(), "vexa::Oid wrote past its declared size");

  Expect(std::string(Int64(-42LL)) == "-42", "Int64(long long)");
  Expect(std::string(Int64(std::string("9223372036854775807"))) ==
             std::string(Int64::MAXINT64),
         "Int64 text and MAXINT64");
  std::ostringstream out;
  out << Int64::ZERO;
  Expect(out.str() == "0", "operator<< of Int64");
}

void StringsAndBytes() {
  Expect(VS("%s-%d", "a", 7) == "a-7", "VS");
  Expect(lower("ABC") == "abc", "lower");
  Expect(itoa(255, 16) == "ff", "itoa");
  char buffer[4];
  // The limit of 4 includes the terminating NUL, so three characters fit and abc is the result.
  Expect(strcmp(SafeStrnCpy(buffer, "abcdef", 4), "abc") == 0, "SafeStrnCpy");
  // A length of 0 does not mean an empty search: the c at index 2 is still found.
  Expect(SafeStrnChr("abc", 0, 'c') == 2, "SafeStrnChr");
  Expect(IsDigitStr("123") && !IsDigitStr(""), "IsDigitStr");

  unsigned char bytes[5] = {0xee, 1, 2, 3, 4};
  Expect(vexa::GetLoHi32(bytes + 1) == 0x04030201u, "GetLoHi32");
  Expect(vexa::GetHiLo32(bytes + 1) == 0x01020304u, "GetHiLo32");
  Expect(vexa::GetLoHi16(bytes + 1) == 0x0201 && vexa::GetHiLo16(bytes + 1) == 0x0102,
         "GetLoHi16 and GetHiLo16");
  // The calls build on each other: PutLoHi32 leaves d4 c3 b2 a1, swapping the first pair gives c3
  // d4, and 0x1234 low byte first puts 34 12 behind it.
  vexa::PutLoHi32(bytes, 0xa1b2c3d4);
  vexa::PutHiLo16(bytes, vexa::GetLoHi16(bytes));
  vexa::PutLoHi16(bytes + 2, 0x1234);
  // Reads and writes the same four bytes in the same order, so it must change nothing.
  vexa::PutHiLo32(bytes + 1, vexa::GetHiLo32(bytes + 1));
  vexa::Put8(bytes + 4, static_cast<unsigned char>(vexa::Get8(bytes) + 1));
  Expect(bytes[0] == 0xc3 && bytes[1] == 0xd4 && bytes[2] == 0x34 && bytes[4] == 0xc4,
         "Put accessors");

  Expect(vexa::MurmurHash2("", 0, 0) == 0, "MurmurHash2");
  Expect(vexa::murhash()(std::string("objectClass")) == 0x92042de2u, "murhash");

  WithCanary<Shredder> slot;
  Shredder* secret = new (slot.get()) Shredder(std::string("hunter2"));
  Expect(*secret == "hunter2", "Shredder(const std::string&)");
  secret->~Shredder();
  Expect(slot.intact(), "Shredder wrote past its declared size");
}

void WriteFile(const std::string& path, const std::string& content) {
  // The temporary stream is closed at the end of this statement, so the content is in the file
  // when the function returns. Configuration() needs that, as it reloads right after writing.
  std::ofstream(path, std::ios::trunc) << content;
}

// The configuration file of this run; set before anything reads it.
std::string gConfigDir;
std::string gConfigFile;

void UseOwnConfiguration() {
  char dir[] = "/tmp/declared_consumer.XXXXXX";
  // On failure both globals stay empty and SetConfigFile is not called.
  if (mkdtemp(dir) == nullptr) return;
  gConfigDir = dir;
  gConfigFile = gConfigDir + "/tarvolinag.conf";
  // The keys are chosen for getMap("log."): log.a and LOG.b match, logger.x does not because its
  // fourth character is no dot.
  WriteFile(gConfigFile, "k = first\nlog.a = 1\nLOG.b = 2\nlogger.x = 3\n");
  vexa::Properties::SetConfigFile(gConfigFile);
}

void Configuration() {
  vexa::Properties& props = vexa::Props(false, false);
  // References stay valid across a reload that replaces the values.
  const std::string fallback = "fallback";
  const std::string& first = props.getProperty("k");
  const std::string& absent = props.getProperty("absent");
  // fallback is a named string because the result is a reference and may be the default itself; a
  // temporary would be gone by the next statement.
  const std::string& defaulted = props.getProperty("absent", fallback);
  Expect(first == "first" && absent.empty() && defaulted == "fallback",
         "Properties::getProperty");
  WriteFile(gConfigFile, "k = second\n");
  // A reload must refill the one Properties object, not make a new one, since callers hold
  // references to it.
  Expect(&vexa::Props(false, true) == &props, "Props(false, true)");
  // first still has to read "first" though the file now says "second"; a fresh lookup on the next
  // line sees the new value.
  Expect(first == "first", "a getProperty reference after a reload");
  Expect(props.getProperty("k") == "second", "Properties::getProperty after a reload");
  // Puts the log keys back, which the file written above lacks and the getMap check needs.
  WriteFile(gConfigFile, "k = first\nlog.a = 1\nLOG.b = 2\nlogger.x = 3\n");
  Expect(props.reload(), "Properties::reload");

  // The map belongs to the caller.
  vexa::Properties::PropertyMap* map = props.getMap("log.");
  Expect(map != nullptr && map->size() == 2 && map->count("LOG.A") == 1,
         "Properties::getMap");
  // Runs this program's own instantiation of the map's destructor over memory the library filled,
  // so the map type must agree.
  delete map;
  // No match gives a null pointer, not an empty map, so callers have to test before use.
  Expect(props.getMap("nothing.") == nullptr, "Properties::getMap of no key");

  Expect(props.timeFactor('m') == 60 && props.timeFactor('w') == 604800,
         "Properties::timeFactor");

  Expect(vexa::Properties::gPropMtx.tryLock(), "Properties::gPropMtx.tryLock");
  vexa::Properties::gPropMtx.unLock();
  vexa::Lock guard(vexa::Properties::gPropMtx);
}

void LoginRecordMutex() {
  Expect(gUTMPMutex.tryLock(), "gUTMPMutex.tryLock");
  gUTMPMutex.unLock();
  vexa::Lock guard(gUTMPMutex);
}

const uint64_t kCanary = 0x5ca1ab1edeadbeefULL;

// A work item of this program's own, run by the library's queue.
class Job : public vexa::QueueAble {
 public:
  // The job only borrows the flag, so the flag has to outlive the job; in Work() it does, as the
  // queue is drained and destroyed first.
  explicit Job(bool* ran) : ran_(ran) {}
  void run() override { *ran_ = true; }
  // With this and the one id that all jobs share, a second posted job counts as a duplicate of a
  // waiting one.
  bool dedupMe() override { return true; }
  const std::string& getID() const override { return id_; }

 private:
  bool* ran_;
  std::string id_ = "job";
};

// A thread class of this program's own: its field follows the library's
// part, so a library that writes past its declared fields overwrites it.
class Worker : public Thread {
 public:
  // Records the call in place of the library's handling, so Threads() can tell whether a normal
  // return was taken for an unexpected end.
  void unexpectedTermination() override { unexpected = true; }
  // Must stay the first field, so that it lies right behind the Thread part.
  uint64_t canary = kCanary;
  bool unexpected = false;
  bool queueOk = false;
};

// On the worker: a queue in storage of this program's size, one item
// through it, and the canary after it.
void* Work(void* arg) {
  Worker* self = static_cast<Worker*>(arg);
  WithCanary<vexa::RunQueue> slot;
  vexa::RunQueue* queue = new (slot.get()) vexa::RunQueue("consumer", 4, false);
  bool ran = false;
  queue->post(boost::shared_ptr<vexa::QueueAble>(new Job(&ran)));
  queue->post(boost::shared_ptr<vexa::QueueAble>(new Job(&ran)));  // replaces the first
  Expect(!queue->isEmpty(), "RunQueue::isEmpty after post");
  queue->runQueue(-1);
  Expect(ran && queue->isEmpty(), "RunQueue ran the item");
  queue->~RunQueue();
  Expect(slot.intact(), "vexa::RunQueue wrote past its declared size");
  // Threads() reads this after join(). It starts as false, so a worker that never got here is
  // reported as a failure.
  self->queueOk = Thread::getSelf() == self;
  return nullptr;
}

void Threads() {
  WithCanary<Worker> slot;
  // Two canaries are at work: the field inside Worker guards the end of the Thread part, and the
  // slot guards the end of the whole Worker.
  Worker* worker = new (slot.get()) Worker;
  Expect(Thread::m_threadsActive >= 1, "Thread::m_threadsActive");
  worker->start("consumer", &Work, worker, 0);
  // join() must come before the fields are read, because the worker writes them without a lock.
  worker->join();
  Expect(worker->queueOk, "Thread::getSelf on the worker");
  Expect(!worker->unexpected, "unexpectedTermination");
  Expect(worker->canary == kCanary, "Thread wrote past its declared fields");
  worker->~Worker();
  Expect(slot.intact(), "Thread wrote past its declared size");
}

void Session() {
  const int options[] = {vexa::UNIX_ONLY, vexa::CHECK_AD_FIRST, vexa::GROUP_MEMBERSHIP,
                         vexa::UNIX_NAME, vexa::WINDOWS_NAME};
  const int flushes[] = {vexa::FLUSH_OBJ_CACHE,
                         vexa::FLUSH_DNS_CACHE,
                         vexa::FLUSH_AUTH_STORE,
                         vexa::FLUSH_EXPIRE_OBJ_CACHE,
                         vexa::FLUSH_TRUSTS_CACHE,
                         vexa::FLUSH_REFRESH_BINDING,
                         vexa::FLUSH_PMON,
                         vexa::FLUSH_SYSTEM_HEALTH,
                         vexa::FLUSH_VYCACHE_IF_DISCONNECTED,
                         vexa::FLUSH_REFRESH_CONNECTORS,
                         vexa::FLUSH_FORCE};
  // The array order matters: the entries must be 1, 2, 4, 8 and 16. The flush options start again
  // at 1, so UNIX_ONLY and FLUSH_OBJ_CACHE share a value and the two families can't be mixed in
  // one number.
  int bit = 1;
  for (int option : options) {
    Expect(option == bit, "session option bit");
    bit <<= 1;
  }
  bit = 1;
  for (int flush : flushes) {
    Expect(flush == bit, "flush option bit");
    bit <<= 1;
  }

  // A session that touches no socket: built and destroyed by the library in
  // storage of this program's size.
  WithCanary<vexa::LocalRpcSession> slot;
  vexa::LocalRpcSession* session =
      new (slot.get()) vexa::LocalRpcSession("/nonexistent/daemon", false, false);
  Expect(!session->getFipsMode(), "LocalRpcSession::getFipsMode");
  session->~LocalRpcSession();
  Expect(slot.intact(), "vexa::LocalRpcSession wrote past its declared size");
  Expect(vexa::LocalRpcSession::errorString(vexa::kInvalidPassword) == "Invalid password",
         "LocalRpcSession::errorString");
}

}  // namespace

int main() {
  // Has to be first, so that no other step makes the library read a different file.
  // Configuration() comes last because it rewrites that file.
  UseOwnConfiguration();
  Constants();
  Exceptions();
  Locks();
  IdentityValues();
  StringsAndBytes();
  LoginRecordMutex();
  Threads();
  Session();
  Configuration();
  // The file goes first, since rmdir removes only an empty directory.
  unlink(gConfigFile.c_str());
  rmdir(gConfigDir.c_str());
  if (gFailures != 0) return 1;
  puts("declared consumer ok");
  return 0;
}
