// Users and groups built from directory objects.

#include "zarp/vexaobj.h"

#include <string>

#include "base/dn.h"
#include "const.h"
#include "properties.h"
#include "strcls.h"
#include "zarp/kor.h"

namespace vexa {

const std::string NOBODY __attribute__((init_priority(101))) = "nobody";

namespace {

const unsigned int kNobodyId = 65534;
const char kNologinShell[] = "/bin/false";
const char TVL_PASSWORD_HASH[] = "tvlPasswordHash:";

// The reads of an identity's constructor. The plain reads follow
// ADObject::getString: with GOFAST1 set, an absent attribute is inserted
// empty; the guarded reads test existence first and insert nothing.

std::string stringRead(ADObject& object, const std::string& name) {
  return object.getString(name, EMPTY_STRING);
}

// The attribute to read a number from, or null when it has no value.
const ADAttribute* numberSource(ADObject& object, const std::string& name) {
  if (GOFAST1 == 0 && !object.attributeExists(name, true)) return NULL;
  const ADAttribute& attribute = object[name];
  return attribute.values.empty() ? NULL : &attribute;
}

unsigned int unsignedRead(ADObject& object, const std::string& name) {
  const ADAttribute* attribute = numberSource(object, name);
  return attribute != NULL ? attribute->toUInt() : 0;
}

int integerRead(ADObject& object, const std::string& name) {
  const ADAttribute* attribute = numberSource(object, name);
  return attribute != NULL ? attribute->toInt() : 0;
}

std::string guardedString(ADObject& object, const std::string& name) {
  if (!object.attributeExists(name, true)) return std::string();
  return object[name].values.front();
}

Int64 guardedInt64(ADObject& object, const std::string& name, Int64 absent) {
  if (!object.attributeExists(name, true)) return absent;
  return object[name].toInt64();
}

// "nss.nobody.uid" and "nss.nobody.gid": 65534 when absent or empty.
unsigned int nobodyId(const std::string& key) {
  std::string text = Props(false, false).getProperty(key);
  return text.empty() ? kNobodyId : atoui(text.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------

VexaObj::VexaObj(const ADObject& o, int t)
    : unixEnabled(false), acquired(0), type(t), object(o) {}

VexaObj::~VexaObj() {}

// ---------------------------------------------------------------------------

Group::Group(ADObject o)
    : VexaObj(o, GROUP_TYPE), gid(0), required(false) {
  unixEnabled = object.attributeExists(VEXA_GID, true);
  if (!unixEnabled) {
    gid = nobodyId(PN::NSS_NOBODY_GID);
    unixName = Props(false, false).getProperty(PN::NSS_NOBODY_GROUP, NOBODY);
    password = "x";
    required = false;
  } else {
    gid = object[VEXA_GID].toUInt();
    unixName = stringRead(object, VEXA_GROUPNAME);
    password = "x";
    if (object.attributeExists(VEXA_REQUIRED, true)) {
      required = object[VEXA_REQUIRED].toBool();
    }
  }
  canonicalName = DN::canonicalFromDN(std::string(object[AD_DN]));
  guid = object.guid();
  sid = object.sid();
  name = stringRead(object, AD_GROUPNAME);
  const std::list<std::string> values = object[VEXA_GROUP_MEMBERS].values;
  members.assign(values.begin(), values.end());
  const std::string first = std::string(object[AD_DN]);
  dn = first.substr(0, first.find('\0'));
  acquired = object.acquired();
}

Group::~Group() {}

// ---------------------------------------------------------------------------

User::User(ADObject o)
    : VexaObj(o, USER_TYPE),
      uid(0),
      gid(0),
      userAccountControl(0),
      lowRightsSet(false),
      alwaysPermitLogin(false),
      mfaRequired(false) {
  unixEnabled = object.attributeExists(VEXA_UID, true);
  if (!unixEnabled) {
    Properties& props = Props(false, false);
    uid = nobodyId(PN::NSS_NOBODY_UID);
    gid = nobodyId(PN::NSS_NOBODY_GID);
    unixName = props.getProperty(PN::NSS_NOBODY_USER, NOBODY);
    shell = props.getProperty(PN::NSS_NOLOGIN_SHELL, kNologinShell);
    gecos.clear();
    home = "/";
  } else {
    uid = unsignedRead(object, VEXA_UID);
    gid = unsignedRead(object, VEXA_GID);
    unixName = stringRead(object, VEXA_USERNAME);
    shell = stringRead(object, VEXA_SHELL);
    gecos = stringRead(object, VEXA_GECOS);
    if (gecos.empty()) gecos = stringRead(object, AD_CN);
    home = stringRead(object, VEXA_HOMEDIR);
  }

  readPassword();
  altSecurityIdentity = guardedString(object, AD_ALT_PWSYNC_PWHASH);
  servicePrincipalName = stringRead(object, AD_SERVER_PRINCIPAL_NAME);
  userPrincipalName = stringRead(object, VEXA_USER_PRINCIPAL_NAME);
  adUserPrincipalName = stringRead(object, AD_USER_PRINCIPAL_NAME);
  name = stringRead(object, AD_USERNAME);
  guid = object.guid();
  sid = object.sid();
  readTimes();
  if (object.attributeExists(AD_USER_ACCNT_CONTROL, true)) {
    userAccountControl = object[AD_USER_ACCNT_CONTROL].toInt();
  }
  workstations = guardedString(object, AD_USER_WORKSTATIONS);

  // A value in no SID form gives a null SID (logged by SID), kept in place.
  const std::list<std::string> sids = object[VEXA_GROUPS].values;
  for (const std::string& value : sids) groupSids.push_back(SID(value));

  dn = std::string(object[AD_DN]);
  acquired = object.acquired();
  passwordHash = stringRead(object, VEXA_PASSWD_HASH);
  readRights();
}

// "x" unless a password hash is found: "_AltPasswordHash" first, else the
// attribute that "_PwSync" names.
void User::readPassword() {
  password = "x";
  if (object.attributeExists(VEXA_ALT_PWHASH, true)) {
    password = stringRead(object, VEXA_ALT_PWHASH);
    return;
  }
  if (!object.attributeExists(VEXA_USER_PWSYNC, true)) return;
  const std::string source = stringRead(object, VEXA_USER_PWSYNC);
  if (source == SFU_PASSWORD || source == AD_R2_PASSWORD) {
    const std::string& attribute = source == SFU_PASSWORD ? SFU_PASSWORD
                                                          : AD_R2_PASSWORD;
    if (object.attributeExists(attribute, true)) {
      password = stringRead(object, attribute);
    }
  } else if (source == AD_ALT_PWSYNC_PWHASH) {
    if (!object.attributeExists(AD_ALT_PWSYNC_PWHASH, true)) return;
    const size_t prefix = sizeof TVL_PASSWORD_HASH - 1;
    const std::list<std::string> values = object[AD_ALT_PWSYNC_PWHASH].values;
    for (const std::string& value : values) {
      if (value.compare(0, prefix, TVL_PASSWORD_HASH) == 0) {
        password = value.substr(prefix);
        return;
      }
    }
  }
}

void User::readTimes() {
  const Int64 absent(-1);
  accountExpires = guardedInt64(object, AD_USER_EXPIRE, absent);
  passwordLastSet = guardedInt64(object, AD_PWCHG_LAST, absent);
  minPasswordAge = guardedInt64(object, AD_PWCHG_MIN, absent);
  maxPasswordAge = guardedInt64(object, AD_PWCHG_MAX, absent);
  maxPasswordAgeDisplay =
      guardedInt64(object, AD_PWCHG_MAX_DISPLAY, maxPasswordAge);
  lockoutTime = guardedInt64(object, AD_LOCKOUT_TIME, Int64(0));
}

// "_SysRights" is read twice on purpose: the low bits from its decimal
// reading, the role bits from its base-0 reading (so "0x40" permits login
// but sets no low bit).
void User::readRights() {
  lowRightsSet = (integerRead(object, VEXA_SYSRIGHTS) & 0x7) != 0;
  const unsigned int rights = unsignedRead(object, VEXA_SYSRIGHTS);
  auditLevel =
      kor::AuditLevelToString(kor::GetAuditLevelFromSysRights(rights));
  alwaysPermitLogin = kor::IsAlwaysPermitLogin(rights);
  mfaRequired = kor::IsMfaRequired(rights);
}

User::~User() {}

}  // namespace vexa
