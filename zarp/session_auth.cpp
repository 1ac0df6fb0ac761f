// Session requests that check credentials and change passwords: plain-text,
// Kerberos and NTLM validation, group membership, password change and set
// (also for new users and the machine account), the MS-RPC logon and
// password change, credential renewal, login and logout, and the status of
// the last machine-password change.
//
// Passwords go to the daemon as plain octet strings inside the request; they
// are never written to a log line.

#include <string>
#include <vector>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "zarp/session.h"
#include "zarp/session_internal.h"

namespace vexa {

namespace {

// The channel is looked up on the first call only and kept as a static reference, so later calls
// neither repeat the look-up nor copy the shared_ptr, and no logger is needed while the library is
// still loading.
const boost::shared_ptr<Logger>& authLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("zarp.session");
  return channel;
}

// Name kind of a group-membership check: 2 for both name kinds, 0 for the
// Unix name alone, 1 otherwise.
int nameKind(int flags) {
  // With UNIX_NAME 8 and WINDOWS_NAME 16, flags 24 gives 2, flags 8 gives 0 and flags 16 gives 1.
  // Other bits do not matter: 12 also gives 0.
  bool unixName = (flags & UNIX_NAME) != 0;
  bool windowsName = (flags & WINDOWS_NAME) != 0;
  // Must be tested before the single-bit case, or 24 would leave as 0.
  if (unixName && windowsName) return 2;
  if (unixName) return 0;
  // Also the answer when neither bit is set, so flags 0 is sent just like WINDOWS_NAME alone.
  return 1;
}

}  // namespace

// ---- Verdicts ----------------------------------------------------------------

ValidationResult LocalRpcSession::validatePlainTextUser(const std::string& user,
                                                        const Shredder& password, bool option) {
  IPCRequest request(IPC_VALIDATE_PLAIN);
  request += user;
  // The cast picks the string form of the password, so it is appended as one string value like the
  // user name.
  request += static_cast<const std::string&>(password);
  request += static_cast<int>(option);
  // A refusal is a return value here, for example 2 for VR_INVALID_PASSWORD. Success is 0, so
  // callers must compare with VR_SUCCESS and not test the result as a truth value.
  return verdictAlone(*this, request, true);
}

// The two passwords are neither compared nor checked here: equal or empty ones go out as they
// stand, and judging them is left to the daemon's verdict.
ValidationResult LocalRpcSession::changePassword(const std::string& user,
                                                 const Shredder& password1,
                                                 const Shredder& password2, bool option) {
  IPCRequest request(IPC_CHANGE_PASSWORD);
  request += user;
  request += static_cast<const std::string&>(password1);
  request += static_cast<const std::string&>(password2);
  request += static_cast<int>(option);
  return verdictAlone(*this, request, false);
}

// All four values travel as strings in parameter order, with text between the passwords. Swapping
// two of the lines would still compile but would change what the daemon reads in each place.
ValidationResult LocalRpcSession::setPassword(const std::string& user, const Shredder& password1,
                                              const std::string& text,
                                              const Shredder& password2) {
  IPCRequest request(IPC_SET_PASSWORD);
  request += user;
  request += static_cast<const std::string&>(password1);
  request += text;
  request += static_cast<const std::string&>(password2);
  return verdictAlone(*this, request, false);
}

// Has an opcode of its own, so its two values cannot be taken for a short setPassword request.
ValidationResult LocalRpcSession::setPasswordKrb5(const std::string& user,
                                                  const Shredder& password) {
  IPCRequest request(IPC_SET_PASSWORD_KRB5);
  request += user;
  request += static_cast<const std::string&>(password);
  return verdictAlone(*this, request, false);
}

ValidationResult LocalRpcSession::validateUserGroup(const std::string& user,
                                                    const std::vector<std::string>& groups,
                                                    bool option, int flags) {
  IPCRequest request(IPC_VALIDATE_USER_GROUP);
  request += user;
  // The whole list is one value of the request; an empty list is still appended, which keeps
  // option and the name kind in their places.
  request += groups;
  request += static_cast<int>(option);
  // The daemon gets the reduced kind, not the caller's option bits.
  request += nameKind(flags);
  return verdictAlone(*this, request, true);
}

ValidationResult LocalRpcSession::addUser(const std::string& name, const Shredder& password1,
                                          const std::string& text1, const std::string& text2,
                                          const std::string& text3, const std::string& text4,
                                          const std::string& text5, const std::string& text6,
                                          const std::string& text7,
                                          const Shredder& password2) {
  // Ten values in all: name, password1, seven texts, password2. An empty text must still be sent,
  // because the count of values carries meaning for this opcode.
  IPCRequest request(IPC_ADD_NEW_USER);
  request += name;
  request += static_cast<const std::string&>(password1);
  // The list holds pointers because a braced list of strings would copy each text.
  for (const std::string* text : {&text1, &text2, &text3, &text4, &text5, &text6, &text7}) {
    request += *text;
  }
  request += static_cast<const std::string&>(password2);
  return verdictAlone(*this, request, false);
}

// The daemon tells this from addUser by the number of values: both use the
// "add new user" opcode.
ValidationResult LocalRpcSession::addUserKrb5(const std::string& name, const Shredder& password,
                                              const std::string& text1, const std::string& text2,
                                              const std::string& text3, const std::string& text4,
                                              const std::string& text5,
                                              const std::string& text6) {
  // Eight values: name, password and six texts, against the ten of addUser. Adding or dropping one
  // here would disturb how the two are told apart.
  IPCRequest request(IPC_ADD_NEW_USER);
  request += name;
  request += static_cast<const std::string&>(password);
  for (const std::string* text : {&text1, &text2, &text3, &text4, &text5, &text6}) {
    request += *text;
  }
  return verdictAlone(*this, request, false);
}

ValidationResult LocalRpcSession::setMachinePassword(const std::string& text1,
                                                     const Shredder& password1,
                                                     const std::string& text2,
                                                     const Shredder& password2) {
  IPCRequest request(IPC_SET_MACHINE_PASSWORD);
  request += text1;
  request += static_cast<const std::string&>(password1);
  request += text2;
  request += static_cast<const std::string&>(password2);
  ValidationResult verdict = verdictAlone(*this, request, true);
  // Only the verdict is logged; the texts and passwords stay out of the line.
  VEXA_LOG(authLogger(), Logger::DEBUG, "LocalRpcSession::setMachinePassword returns (%d)",
           static_cast<int>(verdict));
  return verdict;
}

ValidationResult LocalRpcSession::setMachinePassword(const Shredder& password) {
  // Fills the unused places so that the request has four values in either form. The temporary
  // Shredder lives until the call has returned, so the reference to it stays valid.
  return setMachinePassword(EMPTY_STRING, password, EMPTY_STRING, Shredder());
}

// ---- Login and logout --------------------------------------------------------

bool LocalRpcSession::userLogin(const std::string& user) {
  IPCRequest request(IPC_USER_LOGIN);
  request += user;
  // The verdict is reduced to yes or no, with true meaning refusal: 0 gives false, while 3 and 29
  // both give true. The session's status getters still hold the details until its next reply.
  return verdictOf(*this, request, false) != VR_SUCCESS;
}

bool LocalRpcSession::userLogout(const std::string& user) {
  IPCRequest request(IPC_USER_LOGOUT);
  request += user;
  return verdictOf(*this, request, false) != VR_SUCCESS;
}

// ---- Results -----------------------------------------------------------------

boost::shared_ptr<User> LocalRpcSession::validateKerberosUser(const std::string& first,
                                                              const std::string& second) {
  IPCRequest request(IPC_VALIDATE_KRB5);
  request += first;
  request += second;
  IPCReply reply;
  // The verdict comes first because the status block precedes the object in the reply; the object
  // is read only on success.
  if (verdictAlone(*this, request, reply, true) != VR_SUCCESS) {
    // The message is fixed and does not carry the verdict; the daemon's own text remains available
    // from getErrorText.
    VEXA_THROW(SystemException, 0, "failed to validate Kerberos user");
  }
  return boost::shared_ptr<User>(new User(reply.getADObject()));
}

std::string LocalRpcSession::getNtlmChallenge(const std::string& text) {
  IPCRequest request(IPC_NTLM_CHALLENGE);
  request += text;
  IPCReply reply;
  // This fetches a challenge and settles no login, so it uses verdictOf, where validateNtlmUser
  // uses verdictAlone.
  if (verdictOf(*this, request, reply, true) != VR_SUCCESS) {
    VEXA_THROW(SystemException, 0, "failed to get NLTM challenge");
  }
  return reply.getString();
}

boost::shared_ptr<User> LocalRpcSession::validateNtlmUser(const std::string& text) {
  IPCRequest request(IPC_VALIDATE_NTLM);
  request += text;
  IPCReply reply;
  if (verdictAlone(*this, request, reply, false) != VR_SUCCESS) {
    VEXA_THROW(SystemException, 0, "failed to validate NTLM user");
  }
  // The result is never a null pointer: a refusal has already left as an exception.
  return boost::shared_ptr<User>(new User(reply.getADObject()));
}

std::string LocalRpcSession::pwdChangeStatus() {
  IPCRequest request(IPC_GET_LAST_MACHINE_PASSWORD_STATUS);
  IPCReply reply;
  // Passes on the exception held in the reply, unlike the fixed messages of the validations above.
  if (verdictOf(*this, request, reply, false) != VR_SUCCESS) reply.getAndThrowIPCException();
  return reply.getString();
}

// ---- Traced operations -------------------------------------------------------

ValidationResult LocalRpcSession::netLogonSamLogon(const std::string& user,
                                                   const std::string& second,
                                                   const std::string& third, unsigned int number,
                                                   std::string& output, int& ntStatus,
                                                   std::string& errorText) {
  VEXA_LOG(authLogger(), Logger::DEBUG, "I:ZARP::netLogonSamLogon - user=%s", user.c_str());
  // Cleared first, so that an exchange that throws leaves 0 and not the caller's old value; output
  // and errorText are then untouched.
  ntStatus = 0;
  IPCRequest request(IPC_MSRPC_USER_AUTH);
  request += user;
  request += second;
  request += third;
  // For example, 4294967295 is sent as -1.
  request += static_cast<int>(number);  // its 32-bit pattern
  IPCReply reply;
  ValidationResult verdict = verdictAlone(*this, request, reply, true);
  // Taken from the status block that the exchange just stored in the session, whatever the
  // verdict. It must be copied before another request replaces it.
  ntStatus = nativeStatus;
  // The parameter hides the field of the same name; without this-> the string would be assigned to
  // itself.
  errorText = this->errorText;
  // On a refusal output keeps what the caller had in it.
  if (verdict == VR_SUCCESS) output = reply.getString();
  // The unsigned cast suits %x: a status of -1073741718 is logged as 0xc000006a.
  VEXA_LOG(authLogger(), Logger::DEBUG,
           "O:ZARP::netLogonSamLogon - user=%s (rc=%d) (ntStatus=0x%x)", user.c_str(),
           static_cast<int>(verdict), static_cast<unsigned int>(ntStatus));
  return verdict;
}

ValidationResult LocalRpcSession::samChangeUserPassword2(const std::string& user,
                                                         const std::string& text1,
                                                         const std::string& text2,
                                                         const std::string& text3,
                                                         const std::string& text4,
                                                         int& ntStatus, std::string& errorText) {
  VEXA_LOG(authLogger(), Logger::DEBUG, "I:ZARP::samChangeUserPassword2 - user=%s",
           user.c_str());
  ntStatus = 0;
  IPCRequest request(IPC_MSRPC_CHANGE_PASSWORD_MSCHAP2);
  request += user;
  for (const std::string* text : {&text1, &text2, &text3, &text4}) request += *text;
  // No reply object is needed, since the results are the verdict and the status fields kept by the
  // session.
  ValidationResult verdict = verdictAlone(*this, request, true);
  ntStatus = nativeStatus;
  errorText = this->errorText;
  VEXA_LOG(authLogger(), Logger::DEBUG,
           "O:ZARP::samChangeUserPassword2 - user=%s (rc=%d) (ntStatus=0x%x)", user.c_str(),
           static_cast<int>(verdict), static_cast<unsigned int>(ntStatus));
  return verdict;
}

ValidationResult LocalRpcSession::renewCredentials(const std::string& user, int& count) {
  VEXA_LOG(authLogger(), Logger::DEBUG, "I:ZARP::renewCredentials - user=%s", user.c_str());
  IPCRequest request(IPC_RENEW_USER_CREDENTIALS);
  request += user;
  IPCReply reply;
  ValidationResult verdict = verdictOf(*this, request, reply, true);
  // The count follows the status block and is read only on success. Otherwise the caller's value
  // stays and is what the log line below prints, so it should be set before the call.
  if (verdict == VR_SUCCESS) count = reply.getInt();
  VEXA_LOG(authLogger(), Logger::DEBUG, "O:ZARP::renewCredentials user=%s (count=%d) (rc=%d)",
           user.c_str(), count, static_cast<int>(verdict));
  return verdict;
}

}  // namespace vexa
