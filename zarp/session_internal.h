// Helpers that the session's request sources share; private to the library,
// never installed. No state of their own: they use the caller's session,
// which serves one thread at a time.
#ifndef ZARP_ZARP_SESSION_INTERNAL_H_
#define ZARP_ZARP_SESSION_INTERNAL_H_

#include "zarp/ipcmessage.h"
#include "zarp/session.h"

#pragma GCC visibility push(hidden)

namespace vexa {

// Sends the request (with one resend after a failed exchange when retry is
// set) and reads the status block; returns the verdict.
ValidationResult verdictOf(LocalRpcSession& session, IPCRequest& request, IPCReply& reply,
                           bool retry);
ValidationResult verdictOf(LocalRpcSession& session, IPCRequest& request, bool retry);

// As verdictOf, for a request that carries a password or decides a login:
// it goes on a new connection that carried no request of the caller's
// before, and that connection is closed once the reply is read (or the
// exchange failed). A copy of an earlier reply that the daemon sent late
// can then never be read as its answer.
ValidationResult verdictAlone(LocalRpcSession& session, IPCRequest& request, IPCReply& reply,
                              bool retry);
ValidationResult verdictAlone(LocalRpcSession& session, IPCRequest& request, bool retry);

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_ZARP_SESSION_INTERNAL_H_
