// Session requests that control the daemon or ask about its state: ping and
// stop, session id, network change, state report, cache dump and flush,
// domain mapping and names, group-policy refresh, the role questions, the
// zone's MFA setting, and the daemon's health as the status blocks report it.

#include <string>

#include "error_util.h"
#include "strcls.h"
#include "zarp/session.h"
#include "zarp/session_internal.h"

namespace vexa {

namespace {

// Runs a role or zone question; a non-zero verdict raises SystemException
// with failureText (rc 0).
void askOrThrow(LocalRpcSession& session, IPCRequest& request, IPCReply& reply,
                const char* failureText) {
  // Once this passes, the status block has been read off the reply, so the caller goes on with the
  // first value of the answer itself.
  if (verdictOf(session, request, reply, true) != VR_SUCCESS) {
    VEXA_THROW(SystemException, 0, "%s", failureText);
  }
}

// The answer is one integer after the status block, and any non-zero value counts as yes: 1, 2 and
// -1 all give true, only 0 gives false.
bool yesNoQuestion(LocalRpcSession& session, IPCRequest& request, const char* failureText) {
  IPCReply reply;
  askOrThrow(session, request, reply, failureText);
  return reply.getInt() != 0;
}

// Shared body of the three flushCache overloads. The request carries object, options and name in
// that order every time; an overload that lacks one passes an empty object or string, so the
// positions stay fixed.
ValidationResult flush(LocalRpcSession& session, const ADObject& object, unsigned int options,
                       const std::string& name) {
  IPCRequest request(IPC_FLUSH_CACHE);
  request += object;
  request += static_cast<int>(options);
  request += name;
  return verdictOf(session, request, true);
}

}  // namespace

// ---- Control and state ---------------------------------------------------------

// The status block of these two replies is not read: the session keeps the
// previous request's values.
void LocalRpcSession::ping() {
  IPCRequest request(IPC_PING);
  IPCReply reply;
  // Returning normally means that the exchange worked, even if the reply holds a non-zero verdict.
  executeWithRetry(request, reply, true);
}

// As with ping, a normal return shows that a reply came, not that the daemon agreed to stop.
void LocalRpcSession::stop() {
  IPCRequest request(IPC_STOP);
  IPCReply reply;
  executeWithRetry(request, reply, true);
}

// A refusal comes back as the verdict and is not thrown, so the caller has to check it.
ValidationResult LocalRpcSession::setSessionID(const std::string& id) {
  IPCRequest request(IPC_SET_SESSION_ID);
  request += id;
  return verdictOf(*this, request, true);
}

ValidationResult LocalRpcSession::networkChange() {
  IPCRequest request(IPC_NETWORK_CHANGED);
  return verdictOf(*this, request, true);
}

std::string LocalRpcSession::getSystemInfo(unsigned int selector) {
  IPCRequest request(IPC_READ_DIRGENT_STATE);
  request += static_cast<int>(selector);
  IPCReply reply;
  // The return value is the text itself, so a failure has to be thrown; an empty string is then a
  // real answer.
  if (verdictOf(*this, request, reply, true) != VR_SUCCESS) {
    VEXA_THROW(SystemException, 0, "could not get sysinfo");
  }
  return reply.getString();
}

ValidationResult LocalRpcSession::dumpCache(const std::string& first, const std::string& second,
                                            const std::string& third) {
  // The three strings are told apart by position alone, and swapped arguments would still compile.
  IPCRequest request(IPC_DUMP_CACHE);
  request += first;
  request += second;
  request += third;
  return verdictOf(*this, request, true);
}

// Copies out the health values that the session holds from an earlier status block; without
// refresh they are as old as that request. The return value says whether the daemon could be
// reached, while its health verdict goes into result.
ValidationResult LocalRpcSession::systemHealthInfo(bool refresh, ValidationResult& result,
                                                   int& health1, int& health2,
                                                   std::string& text) {
  if (refresh) {
    // Any reply refreshes the health fields; the fetched object is not wanted.
    try {
      // A non-zero verdict makes ldapFetch throw, but only after it has read the status block. The
      // health fields are therefore already new when the VEXAException handler drops the
      // exception.
      ldapFetch("", "", nullptr, false);
    } catch (const IOException&) {
      // Leaves before the copies below, so the caller's four variables keep their old values.
      return VR_DIRGENT_NOT_RUNNING;
    } catch (const VEXAException&) {
    }
  }
  result = healthResult;
  // The parameters hide the members of the same name; without this-> the line would assign the
  // parameter to itself.
  health1 = this->health1;
  health2 = this->health2;
  text = healthText;
  return VR_SUCCESS;
}

// ---- Domains -------------------------------------------------------------------

ValidationResult LocalRpcSession::mapDomain(const std::string& name, std::string& result1,
                                            std::string& result2, unsigned int flags) {
  IPCRequest request(IPC_MAP_DOMAIN);
  request += name;
  request += static_cast<int>(flags);
  IPCReply reply;
  ValidationResult verdict = verdictOf(*this, request, reply, false);
  if (verdict == VR_SUCCESS) {
    // The reply is read in sequence, so these two reads must keep their order. On any other
    // verdict both outputs stay untouched.
    result1 = reply.getString();
    result2 = reply.getString();
  }
  return verdict;
}

std::string LocalRpcSession::getADDomain(const std::string& name) {
  IPCRequest request(IPC_GET_AD_DOMAIN);
  request += name;
  IPCReply reply;
  // After a non-zero verdict the reply holds the daemon's exception in place of the name, so it
  // must be raised before getString is reached.
  if (verdictOf(*this, request, reply, false) != VR_SUCCESS) reply.getAndThrowIPCException();
  return reply.getString();
}

std::string LocalRpcSession::getNtlmDomain(const std::string& name) {
  IPCRequest request(IPC_GET_NTLM_DOMAIN);
  request += name;
  IPCReply reply;
  if (verdictOf(*this, request, reply, false) != VR_SUCCESS) reply.getAndThrowIPCException();
  return reply.getString();
}

// ---- Group policy --------------------------------------------------------------

namespace {

// Only "Extended error" (9) is raised; every other verdict reports the
// daemon's text, or the default when it sent none.
std::string policyResult(ValidationResult verdict, std::string& errorText, int nativeStatus,
                         const char* defaultText) {
  if (verdict != VR_EXTENDED_ERROR) return errorText.empty() ? defaultText : errorText;
  // This writes through the reference into the session's own errorText, so the default text stays
  // there after the throw. The exception's code is nativeStatus unless that is 0: a status of 5 is
  // thrown as 5, a status of 0 as 9.
  if (errorText.empty()) errorText = "Unknown error";
  // The daemon's text is data, never a format.
  VEXA_THROW(SystemException, nativeStatus != 0 ? nativeStatus : VR_EXTENDED_ERROR, "%s",
             errorText.c_str());
}

}  // namespace

std::string LocalRpcSession::updateUserPolicy(const std::string& user) {
  IPCRequest request(IPC_UPDATE_GP);
  // 1 asks for a user's policy and is followed by the name; the machine request sends 0 and
  // nothing more.
  request += 1;
  request += user;
  // Must be a statement of its own: it updates nativeStatus, which policyResult takes by value,
  // and inside the argument list the old status might be copied first. No resend, so a lost reply
  // cannot start a second refresh.
  ValidationResult verdict = verdictOf(*this, request, false);
  return policyResult(verdict, errorText, nativeStatus, "User Policy Refresh has completed.");
}

std::string LocalRpcSession::updateMachinePolicy() {
  IPCRequest request(IPC_UPDATE_GP);
  request += 0;
  ValidationResult verdict = verdictOf(*this, request, false);
  return policyResult(verdict, errorText, nativeStatus,
                      "Computer Policy Refresh has completed.");
}

// ---- Cache ---------------------------------------------------------------------

ValidationResult LocalRpcSession::flushCache(std::string name) {
  return flush(*this, ADObject(), FLUSH_OBJ_CACHE, name);
}

ValidationResult LocalRpcSession::flushCache(ADObject& object) {
  return flush(*this, object, FLUSH_OBJ_CACHE, "");
}

// The only overload where the caller picks the options; the other two send FLUSH_OBJ_CACHE.
ValidationResult LocalRpcSession::flushCache(unsigned int options) {
  return flush(*this, ADObject(), options, "");
}

// ---- Roles and zone settings ---------------------------------------------------

ADObjectList LocalRpcSession::korGetUserRoles(std::string user, bool option) {
  IPCRequest request(IPC_KOR_GET_ROLES);
  request += user;
  request += static_cast<int>(option);
  IPCReply reply;
  askOrThrow(*this, request, reply, "could not get roles");
  return reply.getADObjectList();
}

ADObjectList LocalRpcSession::korGetUserRolesLocal(std::string user, unsigned int uid,
                                                   unsigned int gid) {
  IPCRequest request(IPC_KOR_GET_ROLES_LOCAL_USER);
  request += user;
  // The match is exact and case-sensitive. For "all users" the request ends after the name and uid
  // and gid are ignored; "All Users" would be sent with both ids, like an ordinary name.
  if (user != "all users") {
    request += uidtoa(uid);
    request += gidtoa(gid);
  }
  IPCReply reply;
  askOrThrow(*this, request, reply, "could not get roles");
  return reply.getADObjectList();
}

bool LocalRpcSession::korIsSandboxed(std::string user, bool option) {
  IPCRequest request(IPC_KOR_SANDBOX_TEST);
  request += user;
  request += static_cast<int>(option);
  return yesNoQuestion(*this, request, "could do sandbox test");
}

bool LocalRpcSession::korEnabled() {
  IPCRequest request(IPC_KOR_TEST_ENABLED);
  return yesNoQuestion(*this, request, "could not test whether roles are enabled");
}

// False means that the daemon answered no. A setting that could not be read raises
// SystemException, which callers must not treat as "MFA is off".
bool LocalRpcSession::mfaEnabled() {
  IPCRequest request(IPC_GET_ZONE_MFA_ENABLED);
  return yesNoQuestion(*this, request, "could not get zone MFA enabled setting");
}

}  // namespace vexa
