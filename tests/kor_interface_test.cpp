// The role system-rights functions have exactly the types that programs
// built against the library were compiled with: plain functions of the
// namespace kor. Checked when this file compiles.
#include <string>

#include "interface_check.h"
#include "zarp/kor.h"

namespace {

ZARP_DECLARED(&kor::GetAuditLevelFromSysRights, unsigned int (*)(unsigned int));
ZARP_DECLARED(&kor::AuditLevelToString, std::string (*)(unsigned int));
ZARP_DECLARED(&kor::IsAlwaysPermitLogin, bool (*)(unsigned int));
ZARP_DECLARED(&kor::IsMfaRequired, bool (*)(unsigned int));
ZARP_DECLARED(&kor::MergeSysRights, unsigned int (*)(unsigned int, unsigned int));

}  // namespace
