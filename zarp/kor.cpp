// Readers and the merge of a role's system-rights word.

#include "zarp/kor.h"

namespace kor {

unsigned int GetAuditLevelFromSysRights(unsigned int rights) {
  if (rights & SYSRIGHT_AUDIT_REQUIRED) return AUDIT_REQUIRED;
  if (rights & SYSRIGHT_AUDIT_NOT_REQUESTED) return AUDIT_NOT_REQUESTED;
  return AUDIT_IF_POSSIBLE;
}

std::string AuditLevelToString(unsigned int level) {
  switch (level) {
    case AUDIT_IF_POSSIBLE:
      return "AuditIfPossible";
    case AUDIT_NOT_REQUESTED:
      return "AuditNotRequested";
    case AUDIT_REQUIRED:
      return "AuditRequired";
    default:
      return "Unknown";
  }
}

bool IsAlwaysPermitLogin(unsigned int rights) {
  return (rights & SYSRIGHT_ALWAYS_PERMIT_LOGIN) != 0;
}

bool IsMfaRequired(unsigned int rights) {
  return (rights & SYSRIGHT_MFA_REQUIRED) != 0;
}

unsigned int MergeSysRights(unsigned int a, unsigned int b) {
  // Not requesting auditing is a restriction of the other role's choice,
  // so it survives only when both roles agree on it.
  return ((a | b) & ~SYSRIGHT_AUDIT_NOT_REQUESTED) |
         (a & b & SYSRIGHT_AUDIT_NOT_REQUESTED);
}

}  // namespace kor
