// The client session: one connection to the directory daemon over its
// Unix-domain socket, and every request the library sends on it.
//
// A session owns its socket. It opens it on first use and reuses it until it
// has been idle longer than "zarp.session.timeout" (30 seconds by default),
// the process has forked, the descriptor no longer refers to the socket it
// opened (the caller closed it behind the session's back: the number, now
// another file's, is forgotten and never closed; every close of the
// session's first checks that the number is still its socket, by type,
// device and inode), or the connection has
// bytes waiting or was hung up before a request is sent (a daemon that went
// away or replaced its socket, or one that answered more than once); then
// it opens a new one, and authenticates the process (opcode 15) when the
// session was made to. A reply must carry its request's opcode, and a
// look-up's reply must answer what was asked where its object shows it
// (its kind, the uid or gid, the name, SID or GUID); another is a garbled
// reply. A request that carries a password or decides a login goes on a
// connection of its own, closed after its reply, so that no late copy of
// an earlier reply can be read as its answer. The socket
// is blocking, with a receive time-out of "zarp.timeout", so that a reply
// that is there takes one system call; sends never block. Every reply begins with a status block (verdict,
// sub-code, native status, error text and the daemon's health values),
// which the session keeps until the next reply is read.
//
// Requests run through execute (one exchange) or executeWithRetry (after a
// failed exchange: reconnect and send the same bytes once more).
//
// No locks: a session, and a PagedSearchHandle that uses it, serve one
// thread at a time. Sessions cannot be copied. The verdict texts are built
// at load time and only read afterwards, so errorString may be called from
// any thread. The identity objects and directory objects handed out do not
// refer to the session.
#ifndef ZARP_ZARP_SESSION_H_
#define ZARP_ZARP_SESSION_H_

#include <sys/types.h>
#include <time.h>

#include <functional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "base/guid.h"
#include "shredder.h"
#include "sid.h"
#include "zarp/adobject.h"
#include "zarp/ipcmessage.h"
#include "zarp/vexaobj.h"

#pragma GCC visibility push(default)

// Kinds of object a look-up asks for, sent as their integer value.
enum DSObjectType {
  DS_USER = 0,
  DS_GROUP = 1,
  DS_SHADOW = 2,
  // By SID: users, computers and groups.
  DS_SID_OBJECT = 26,
};

namespace vexa {

// The daemon's verdict on a request; 0 is success. Held as a plain int, so
// that any value a reply carries is a valid ValidationResult.
enum ValidationResult : int {
  VR_SUCCESS = 0,
  VR_INVALID_PRINCIPAL = 1,
  VR_INVALID_PASSWORD = 2,
  VR_ACCOUNT_LOCKED = 3,
  VR_PASSWORD_EXPIRED = 4,
  VR_PASSWORD_POLICY = 5,
  VR_PASSWORD_CHANGE_REJECTED = 6,
  VR_ACCOUNT_EXPIRED = 7,
  VR_WORKSTATION_DENIED = 8,
  VR_EXTENDED_ERROR = 9,
  VR_INSUFFICIENT_PERMISSION = 10,
  VR_SYSTEM_ERROR = 11,
  VR_BAD_PACKET = 12,
  VR_UNSPECIFIED_ERROR = 13,
  VR_NOT_JOINED = 14,
  VR_VALUE_NOT_SET = 15,
  VR_SERVER_UNREACHABLE = 16,
  VR_NOT_FOUND = 17,
  VR_JOINED_ELSEWHERE = 18,
  VR_DISCONNECTED_MODE = 19,
  VR_PROCESS_AUTH_FAILED = 20,
  VR_NETWORK_ERROR = 21,
  VR_ALREADY_JOINED = 22,
  VR_NAME_IS_DC = 23,
  VR_INVALID_CONTAINER = 24,
  VR_GP_NOT_FOUND = 25,
  VR_ZONE_ACCESS = 26,
  VR_OUTBOUND_TRUST = 27,
  VR_NO_MEMORY = 28,
  VR_ACCOUNT_DISABLED = 29,
  VR_POLICY_RESTRICTION = 30,
  VR_NO_SUCH_ATTRIBUTE = 31,
  VR_NO_SUCH_OBJECT = 32,
  VR_BAD_PARAMETER = 33,
  VR_IN_PROGRESS = 34,
  VR_NO_DNS_SERVER = 35,
  VR_LOGON_FAILURE = 36,
  VR_COMPUTER_OBJECT = 37,
  VR_DIRGENT_NOT_RUNNING = 38,
  VR_BAD_DATA = 39,
  VR_LOGON_HOURS = 40,
  VR_LOGON_WORKSTATION = 41,
  VR_NO_MORE = 42,
  VR_IO_ERROR = 43,
  VR_TRY_AGAIN = 44,
  VR_NOT_GROUP_MEMBER = 45,
  VR_FIPS_NON_COMPLIANT = 46,
  VR_NAME_BLOCKED = 47,
  // Only as the health result of a session that has read no reply yet.
  VR_NOTHING_RECEIVED = 48,
};

// Scope of a directory search run by the daemon.
enum LdapSearchScopeType {
  SEARCH_SCOPE_BASE = 0,
  SEARCH_SCOPE_ONELEVEL = 1,
  SEARCH_SCOPE_SUBTREE = 2,
};

// Option bits of validateUserGroup; only UNIX_NAME and WINDOWS_NAME are
// read by the library. Exported objects (programs link against them by
// name), defined in the session's source; they are not constant
// expressions outside it.
extern const int UNIX_ONLY;         // 1
extern const int CHECK_AD_FIRST;    // 2
extern const int GROUP_MEMBERSHIP;  // 4
extern const int UNIX_NAME;         // 8
extern const int WINDOWS_NAME;      // 16

// Option bits of flushCache(unsigned int), combined with bitwise OR;
// exported objects as above.
extern const int FLUSH_OBJ_CACHE;                // 1
extern const int FLUSH_DNS_CACHE;                // 2
extern const int FLUSH_AUTH_STORE;               // 4
extern const int FLUSH_EXPIRE_OBJ_CACHE;         // 8
extern const int FLUSH_TRUSTS_CACHE;             // 16
extern const int FLUSH_REFRESH_BINDING;          // 32
extern const int FLUSH_PMON;                     // 64
extern const int FLUSH_SYSTEM_HEALTH;            // 128
extern const int FLUSH_VYCACHE_IF_DISCONNECTED;  // 256
extern const int FLUSH_REFRESH_CONNECTORS;       // 512
extern const int FLUSH_FORCE;                    // 1024

class LocalRpcSession;

// Cursor over a paged search that the daemon runs: hands out one object at
// a time and asks the daemon for the next page when the current one is
// used up. Refers to its session without owning it; the session must
// outlive the handle, and both serve one thread at a time.
class PagedSearchHandle {
 public:
  PagedSearchHandle(LocalRpcSession* session, int searchId)
      : session(session), searchId(searchId), done(false),
        position(page.list().end()) {}

  // The next object, or an ADObject with no body once the search is
  // exhausted. A non-zero verdict on a page request throws the daemon's
  // exception and leaves the handle as it was.
  ADObject getNext();

  LocalRpcSession* session;
  int searchId;
  bool done;           // the daemon returned an empty page
  ADObjectList page;   // the current page; never null
  ADObjectListImpl::iterator position;  // next object of page to hand out
};

class LocalRpcSession {
 public:
  // Touches no socket unless connectNow; then connects (and authenticates
  // when authenticate is set), logging and swallowing a failure of the
  // library's exception family so that the next request tries again.
  LocalRpcSession(const std::string& path, bool connectNow, bool authenticate);
  ~LocalRpcSession();
  LocalRpcSession(const LocalRpcSession&) = delete;
  LocalRpcSession& operator=(const LocalRpcSession&) = delete;

  // ---- Connection and execution ----------------------------------------

  // Makes fd a usable connection of this process: reuses the open one unless
  // it is idle, inherited across fork() or its socket was replaced.
  void reConnect(bool authenticate);
  // Sends the process-authentication request unless this connection is
  // authenticated; every later reconnection authenticates too.
  void authenticateProcess();
  // One exchange, never resent. A broken connection, a time-out or a garbled
  // frame closes the connection before the exception passes on (the stream
  // may stand inside a reply); a non-zero transport result leaves it open.
  void execute(IPCRequest& request, IPCReply& reply, bool authenticate);
  // One exchange; after a failure of the library's exception family, one
  // reconnect and one resend of the same bytes.
  void executeWithRetry(IPCRequest& request, IPCReply& reply, bool authenticate);
  // A request of the caller's own making: execute(request, reply, true).
  void zarp(IPCRequest& request, IPCReply& reply);
  // Reads the status block into the session and returns the verdict.
  // Throws nothing for a short or damaged block: what was not read keeps
  // its default, and the verdict is 11 when even it was missing.
  ValidationResult updateVRErrInfo(IPCReply& reply);
  // Close the connection, if any; the two are the same.
  void lostConnection();
  void dropConnection();
  // The verdict's text; "unexpected error" outside 0..47.
  static std::string errorString(ValidationResult code);
  bool getFipsMode();

  // Status block of the last reply read.
  int getSubCode() const { return subCode; }
  int getNativeStatus() const { return nativeStatus; }
  const std::string& getErrorText() const { return errorText; }

  // ---- Authentication and passwords ------------------------------------

  ValidationResult validatePlainTextUser(const std::string& user,
                                         const Shredder& password, bool option);
  ValidationResult changePassword(const std::string& user, const Shredder& password1,
                                  const Shredder& password2, bool option);
  ValidationResult setPassword(const std::string& user, const Shredder& password1,
                               const std::string& text, const Shredder& password2);
  ValidationResult setPasswordKrb5(const std::string& user, const Shredder& password);
  ValidationResult validateUserGroup(const std::string& user,
                                     const std::vector<std::string>& groups,
                                     bool option, int flags);
  ValidationResult addUser(const std::string& name, const Shredder& password1,
                           const std::string& text1, const std::string& text2,
                           const std::string& text3, const std::string& text4,
                           const std::string& text5, const std::string& text6,
                           const std::string& text7, const Shredder& password2);
  ValidationResult addUserKrb5(const std::string& name, const Shredder& password,
                               const std::string& text1, const std::string& text2,
                               const std::string& text3, const std::string& text4,
                               const std::string& text5, const std::string& text6);
  ValidationResult setMachinePassword(const std::string& text1, const Shredder& password1,
                                      const std::string& text2, const Shredder& password2);
  ValidationResult setMachinePassword(const Shredder& password);
  // True when the daemon objected.
  bool userLogin(const std::string& user);
  bool userLogout(const std::string& user);
  boost::shared_ptr<User> validateKerberosUser(const std::string& first,
                                               const std::string& second);
  std::string getNtlmChallenge(const std::string& text);
  boost::shared_ptr<User> validateNtlmUser(const std::string& text);
  std::string pwdChangeStatus();
  ValidationResult netLogonSamLogon(const std::string& user, const std::string& second,
                                    const std::string& third, unsigned int number,
                                    std::string& output, int& ntStatus,
                                    std::string& errorText);
  ValidationResult samChangeUserPassword2(const std::string& user, const std::string& text1,
                                          const std::string& text2, const std::string& text3,
                                          const std::string& text4, int& ntStatus,
                                          std::string& errorText);
  ValidationResult renewCredentials(const std::string& user, int& count);

  // ---- Object look-ups and listings ------------------------------------
  //
  // flags: bit 0 selects cache mode 0 (else 2), bits 1 and 2 are sent as
  // they are; other bits are ignored. The name "@#" (the next entry of a
  // listing) is sent without a resend, every other key with one.

  ADObject getObject(const std::string& name, DSObjectType type, int flags);
  ADObject getUserObj(const std::string& name, int flags);
  ADObject getGroupObj(const std::string& name, int flags);
  boost::shared_ptr<User> getUser(const std::string& name, int flags);
  boost::shared_ptr<Group> getGroup(const std::string& name, int flags);
  boost::shared_ptr<User> getShadow(const std::string& name, int flags);

  ADObject getUserObj(int uid, int flags);
  ADObject getGroupObj(int gid, int flags);
  boost::shared_ptr<User> getUser(int uid, int flags);
  boost::shared_ptr<Group> getGroup(int gid, int flags);

  boost::shared_ptr<User> getUser(const SID& sid, int flags);
  boost::shared_ptr<Group> getGroup(const SID& sid, int flags);
  // A User for a person or computer, a Group for a group.
  boost::shared_ptr<VexaObj> getObject(const SID& sid, int flags);
  boost::shared_ptr<User> getUser(const Guid& guid, int flags);
  boost::shared_ptr<Group> getGroup(const Guid& guid, int flags);

  // Entries of a listing; EndOfListException at its end.
  boost::shared_ptr<User> getUser2(const std::string& name, int flags);
  boost::shared_ptr<Group> getGroup2(const std::string& name, int flags);

  // True when the daemon objected.
  bool startListUser();
  bool startListGroup(bool option);
  bool startListShadow();
  bool endListUser();
  bool endListGroup();
  bool endListShadow();

  // ---- Directory searches and service principals -----------------------

  // attrs: C strings ended by a null pointer; null names no attribute.
  ADObjectList ldapSearch(const std::string& first, const std::string& second,
                          const std::string& third, const char** attrs,
                          LdapSearchScopeType scope, int number, bool option);
  ADObject ldapFetch(const std::string& first, const std::string& second,
                     const char** attrs, bool option);
  PagedSearchHandle ldapPagedSearch(const std::string& first, const std::string& second,
                                    const std::string& third, const char** attrs,
                                    LdapSearchScopeType scope, int number, bool option);
  std::string getServicePrincipal(const std::string& host, const std::string& service);

  // ---- Daemon control, policy, cache, roles and state ------------------

  void ping();
  void stop();
  ValidationResult setSessionID(const std::string& id);
  ValidationResult networkChange();
  std::string getSystemInfo(unsigned int selector);
  ValidationResult dumpCache(const std::string& first, const std::string& second,
                             const std::string& third);
  // 0, or 38 when the daemon could not be reached for the refresh.
  ValidationResult systemHealthInfo(bool refresh, ValidationResult& result, int& health1,
                                    int& health2, std::string& text);
  ValidationResult mapDomain(const std::string& name, std::string& result1,
                             std::string& result2, unsigned int flags);
  std::string getADDomain(const std::string& name);
  std::string getNtlmDomain(const std::string& name);
  std::string updateUserPolicy(const std::string& user);
  std::string updateMachinePolicy();
  ValidationResult flushCache(std::string name);
  ValidationResult flushCache(ADObject& object);
  ValidationResult flushCache(unsigned int options);
  ADObjectList korGetUserRoles(std::string user, bool option);
  ADObjectList korGetUserRolesLocal(std::string user, unsigned int uid, unsigned int gid);
  bool korIsSandboxed(std::string user, bool option);
  bool korEnabled();
  bool mfaEnabled();

 protected:
  int fd;                      // -1: no connection
  pid_t pid;                   // process that opened fd
  ino_t inode;                 // fd's inode when it was opened
  time_t lastUse;              // last connect, reuse check or exchange
  std::string socketPath;
  bool authenticateWanted;     // new connections send the auth request
  bool authenticated;          // the current connection did
  // The receive time-out set on fd, coded by receiveTimeoutCode (0: none
  // known). Kept in what would be padding: the field list is fixed.
  unsigned short receiveTimeout;
  int nativeStatus;
  std::string errorText;
  int subCode;
  ValidationResult healthResult;
  int health1;
  int health2;
  std::string healthText;

 private:
  // What one request reads of the configuration, once.
  struct Settings {
    long idleLimit;  // "zarp.session.timeout"
    int timeout;     // "zarp.timeout"
  };
  static Settings readSettings();
  void reConnectWith(bool authenticate, const Settings& settings);
  // executeWithRetry when retry is set, else execute; check (when given)
  // reads each reply that came and throws IOException when it does not
  // answer this request, which then fails as a garbled frame does.
  __attribute__((visibility("hidden"))) void runChecked(
      IPCRequest& request, IPCReply& reply, bool authenticate, bool retry,
      const std::function<void(IPCReply&)>* check);
  // Whether the open connection may carry the next request; a descriptor
  // that is no longer this session's socket is forgotten, not closed.
  bool reusable(time_t now, pid_t current, const Settings& settings);
  // Blocking, with the receive time-out of settings (see IPCWait).
  void prepareSocket(const Settings& settings);
  IPCWait waitOf(const Settings& settings);

  // One look-up request: opcode, then type, cache mode, key kind and the
  // two flag bits; the key is appended by the caller.
  static void lookUpHeader(IPCRequest& request, int type, int cacheMode, int keyKind,
                           int flags);
  // Runs a look-up: "@#" without a resend, all else with one.
  void runLookUp(IPCRequest& request, IPCReply& reply, const std::string& name);
  // Status block, then the object on verdict 0; an ADObject with no body on
  // another verdict, after throwing the daemon's exception when the reply
  // carries one and readException is set.
  ADObject readObject(IPCReply& reply, bool readException);
  bool listRequest(IPC_OPCODE opcode, int type, int third, bool retry);
  // A look-up by SID or GUID, always with one resend: the object on verdict
  // 0, NotFoundException with notFound on any other.
  template <typename Key>
  ADObject lookUpByKey(int type, int keyKind, const Key& key, int flags, const char* notFound);
  // The next entry of a listing: the object on verdict 0; otherwise the
  // daemon's exception, EndOfListException at the end, or notFound.
  ADObject nextListEntry(int type, const std::string& name, int flags, const char* notFound);
};

// The whole content of a file. SystemException "OS call failed: <error>"
// when it cannot be read.
std::string readFile(std::string path);

}  // namespace vexa

// The longest principal tarvolinag_sname_to_principal writes, in bytes, the
// terminating NUL included: service, host and realm fit with room to spare.
// The caller's buffer must hold this many bytes.
const unsigned int TARVOLINAG_PRINCIPAL_MAX = 1024;

// The canonical service principal the directory knows for service on host
// (null: the local host, "host"), written into principal with its NUL. 1 on
// success, else an errno value or a Kerberos 5 error code: EINVAL for a null
// principal, ERANGE for an answer that does not fit in
// TARVOLINAG_PRINCIPAL_MAX bytes and EILSEQ for one with a NUL inside; in
// both of these nothing is written. Each call uses a session of its own on
// PrincipalDaemonSocket().
extern "C" int tarvolinag_sname_to_principal(void* context, const char* host,
                                             const char* service, int type,
                                             char* principal);

// ---- For tests and embedding programs ----------------------------------
namespace vexa {

// The daemon socket that tarvolinag_sname_to_principal connects to,
// "/var/tarvolinag/daemon" unless SetPrincipalDaemonSocket gave another
// path. Call it before the first look-up; there is no environment variable
// for it.
void SetPrincipalDaemonSocket(const std::string& path);
std::string PrincipalDaemonSocket();

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_ZARP_SESSION_H_
