// Readers of a role's system-rights word, the 32-bit value that the daemon
// hands over as a user's "_SysRights": the audit level the roles ask for,
// the always-permit-login and multi-factor bits, and the merge of the
// rights of two roles.
// Plain functions without state; they throw nothing and any thread may
// call them.
#ifndef ZARP_ZARP_KOR_H_
#define ZARP_ZARP_KOR_H_

#include <string>

#pragma GCC visibility push(default)

namespace kor {

// Audit levels.
const unsigned int AUDIT_IF_POSSIBLE = 0;
const unsigned int AUDIT_NOT_REQUESTED = 1;
const unsigned int AUDIT_REQUIRED = 2;

// Bits of the rights word.
const unsigned int SYSRIGHT_AUDIT_NOT_REQUESTED = 0x10;
const unsigned int SYSRIGHT_AUDIT_REQUIRED = 0x20;
const unsigned int SYSRIGHT_ALWAYS_PERMIT_LOGIN = 0x40;
const unsigned int SYSRIGHT_MFA_REQUIRED = 0x200;

// 2 when 0x20 is set, else 1 when 0x10 is set, else 0.
unsigned int GetAuditLevelFromSysRights(unsigned int rights);
// "AuditIfPossible", "AuditNotRequested", "AuditRequired"; "Unknown" for
// any other level.
std::string AuditLevelToString(unsigned int level);
bool IsAlwaysPermitLogin(unsigned int rights);
bool IsMfaRequired(unsigned int rights);
// Every right of either word, except "audit not requested", which holds
// only when both words carry it. Commutative and associative.
unsigned int MergeSysRights(unsigned int a, unsigned int b);

}  // namespace kor

#pragma GCC visibility pop

#endif  // ZARP_ZARP_KOR_H_
