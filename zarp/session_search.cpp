// Session requests that have the daemon search the directory: one search
// with all its results, one fetch, a paged search read through a
// PagedSearchHandle, and the service-principal look-up with its exported
// C entry for the Kerberos libraries.

#include <errno.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "properties.h"
#include "strcls.h"
#include "zarp/session.h"

namespace vexa {

namespace {

// Sends the request with one resend after a failed exchange and reads the
// status block; a non-zero verdict throws the daemon's exception that
// follows it.
void runSearch(LocalRpcSession& session, IPCRequest& request, IPCReply& reply) {
  session.executeWithRetry(request, reply, true);
  if (session.updateVRErrInfo(reply) != VR_SUCCESS) reply.getAndThrowIPCException();
}

// The seven values of a search or paged search.
void searchValues(IPCRequest& request, const std::string& first, const std::string& second,
                  const std::string& third, const char** attrs, LdapSearchScopeType scope,
                  int number, bool option) {
  request += first;
  request += second;
  request += third;
  // A null array is an empty SEQUENCE; the entries are only read.
  request += const_cast<char**>(attrs);
  request += static_cast<int>(scope);
  request += number;
  request += static_cast<int>(option);
}

// The principal look-up's socket; guarded by socketMutex().
std::mutex& socketMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}
std::string& socketPath() {
  static std::string* path = new std::string("/var/tarvolinag/daemon");
  return *path;
}

}  // namespace

// ---- Searches ------------------------------------------------------------------

ADObjectList LocalRpcSession::ldapSearch(const std::string& first, const std::string& second,
                                         const std::string& third, const char** attrs,
                                         LdapSearchScopeType scope, int number, bool option) {
  IPCRequest request(IPC_LDAP_SEARCH);
  searchValues(request, first, second, third, attrs, scope, number, option);
  IPCReply reply;
  runSearch(*this, request, reply);
  return reply.getADObjectList();
}

ADObject LocalRpcSession::ldapFetch(const std::string& first, const std::string& second,
                                    const char** attrs, bool option) {
  IPCRequest request(IPC_LDAP_FETCH);
  request += first;
  request += second;
  request += const_cast<char**>(attrs);
  request += static_cast<int>(option);
  IPCReply reply;
  runSearch(*this, request, reply);
  return reply.getADObject();
}

PagedSearchHandle LocalRpcSession::ldapPagedSearch(const std::string& first,
                                                   const std::string& second,
                                                   const std::string& third, const char** attrs,
                                                   LdapSearchScopeType scope, int number,
                                                   bool option) {
  IPCRequest request(IPC_LDAP_PAGED_SEARCH);
  searchValues(request, first, second, third, attrs, scope, number, option);
  IPCReply reply;
  runSearch(*this, request, reply);
  return PagedSearchHandle(this, reply.getInt());
}

ADObject PagedSearchHandle::getNext() {
  for (;;) {
    if (done) return ADObject();
    ADObjectListImpl& objects = page.list();
    if (!objects.empty()) {
      ADObject object = *position;
      ++position;
      if (position == objects.end()) {
        // A fresh empty list: a copy of the old page stays whole.
        page = ADObjectList();
        position = page.list().end();
      }
      return object;
    }
    // Between pages: ask for the next one. A failure leaves the handle as
    // it was, so a later call asks again.
    IPCRequest request(IPC_LDAP_PAGED_NEXT);
    request += searchId;
    IPCReply reply;
    runSearch(*session, request, reply);
    page = reply.getADObjectList();
    position = page.list().begin();
    if (page.list().empty()) done = true;
  }
}

// ---- Service principals ----------------------------------------------------------

std::string LocalRpcSession::getServicePrincipal(const std::string& host,
                                                 const std::string& service) {
  IPCRequest request(IPC_GET_SPN);
  request += service + "/" + lower(host);
  IPCReply reply;
  executeWithRetry(request, reply, true);
  if (updateVRErrInfo(reply) != VR_SUCCESS) {
    VEXA_THROW(NotFoundException, 0, "failed to get canonicalized service principal name");
  }
  return reply.getString();
}

void SetPrincipalDaemonSocket(const std::string& path) {
  std::lock_guard<std::mutex> guard(socketMutex());
  socketPath() = path;
}

std::string PrincipalDaemonSocket() {
  std::lock_guard<std::mutex> guard(socketMutex());
  return socketPath();
}

}  // namespace vexa

namespace {

// Kerberos 5 error codes, as signed 32-bit values.
const int kSnameUnsuppNameType = static_cast<int>(0x96C73ADAu);
const int kErrBadHostname = static_cast<int>(0x96C73AD8u);
const int kErrNoService = static_cast<int>(0x96C73AF5u);

bool dnsLookupsPermitted() {
  std::string value =
      lower(vexa::Props(false, false).getProperty(vexa::PN::KRB5_PERMIT_DNS_SPN_LOOKUPS));
  return value == "true" || value == "yes" || value == "1";
}

}  // namespace

extern "C" int tarvolinag_sname_to_principal(void* context, const char* host,
                                             const char* service, int type,
                                             char* principal) {
  (void)context;
  boost::shared_ptr<vexa::Logger> logger = vexa::Logger::GetThreadPrivateLogger("zarp.session");
  // NT-UNKNOWN and NT-SRV-HST only.
  if (type != 3 && type != 0) return kSnameUnsuppNameType;
  if (!principal) return EINVAL;

  char hostName[HOST_NAME_MAX + 1] = {0};
  if (!host) {
    if (gethostname(hostName, sizeof(hostName)) != 0) return errno;
    // A name that filled the buffer has no room for its NUL.
    if (hostName[sizeof(hostName) - 1] != '\0') return ENAMETOOLONG;
    host = hostName;
  }
  if (!service) service = "host";

  try {
    std::string canonical;
    {
      // Connects on first request, without process authentication.
      vexa::LocalRpcSession session(vexa::PrincipalDaemonSocket(), false, false);
      canonical = session.getServicePrincipal(host, service);
    }
    // The caller's buffer is TARVOLINAG_PRINCIPAL_MAX bytes; a NUL inside
    // would hand out another, shorter principal than the directory's.
    if (canonical.size() >= TARVOLINAG_PRINCIPAL_MAX) return ERANGE;
    if (canonical.find('\0') != std::string::npos) return EILSEQ;
    memcpy(principal, canonical.c_str(), canonical.size() + 1);
    return 1;
  } catch (const vexa::NotFoundException&) {
    if (!dnsLookupsPermitted()) return kErrBadHostname;
    VEXA_LOG(logger, vexa::Logger::DEBUG, "SPN wasn't found in AD.  Trying DNS...");
    return kErrNoService;
  } catch (const VEXAException&) {
    return kErrNoService;
  }
}
