// Users and groups built from directory objects.

#include "zarp/vexaobj.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// std::string's order and equality, inline: attribute names mostly differ
// in their first bytes, where a library call per comparison costs more than
// the comparison.
bool NameBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
  }
  return a.size() < b.size();
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The reads of an identity's constructor, each one look-up.
// - A plain read is ADObject::getString: with GOFAST1 set an absent
//   attribute is inserted empty (and the object then holds it).
// - A guarded read tests existence first and inserts nothing.
// Both leave the object as those calls would. For an object decoded in full
// the attributes are looked up in a sorted array of the map's entries, made
// when the reads begin, instead of a search of the map each. The map changes
// meanwhile only by the empty attributes that plain reads insert, which every
// read treats as it treats an absent one.
class Reads {
 public:
  explicit Reads(ADObject& object) : object_(object), direct_(false) {
    ADObjectImpl* body = object.impl();
    if (body == NULL || (body->serializer != NULL && !body->deserialized)) {
      return;  // a null handle (raised by the first read), or a form to read
    }
    direct_ = true;
    entries_.reserve(body->attributes.size());
    for (auto& entry : body->attributes) {
      entries_.emplace_back(&entry.first, &entry.second);
    }
  }

  // The attribute of name when it has a value, else null.
  const ADAttribute* plain(const std::string& name) {
    return valued(name, GOFAST1 != 0);
  }
  const ADAttribute* guarded(const std::string& name) {
    return valued(name, false);
  }

  std::string plainString(const std::string& name) { return first(plain(name)); }
  std::string guardedString(const std::string& name) {
    return first(guarded(name));
  }
  unsigned int plainUnsigned(const std::string& name) {
    const ADAttribute* attribute = plain(name);
    return attribute != NULL ? attribute->toUInt() : 0;
  }
  Int64 guardedInt64(const std::string& name, Int64 absent) {
    const ADAttribute* attribute = guarded(name);
    return attribute != NULL ? attribute->toInt64() : absent;
  }

 private:
  static std::string first(const ADAttribute* attribute) {
    return attribute != NULL ? attribute->values.front() : std::string();
  }

  // insert: an absent attribute is inserted empty, as operator[] does.
  const ADAttribute* valued(const std::string& name, bool insert) {
    if (!direct_) {
      if (!insert && !object_.attributeExists(name, true)) return NULL;
      const ADAttribute& attribute = object_[name];
      return attribute.values.empty() ? NULL : &attribute;
    }
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), name,
        [](const Entry& entry, const std::string& key) {
          return NameBefore(*entry.first, key);
        });
    if (it == entries_.end() || !SameName(*it->first, name)) {
      if (insert) object_[name];
      return NULL;
    }
    ADAttribute& attribute = *it->second;
    // Where operator[] would be reached, let it name the attribute as it does.
    if ((insert || !attribute.values.empty()) &&
        !SameName(attribute.type.name, name)) {
      object_[name];
    }
    return attribute.values.empty() ? NULL : &attribute;
  }

  typedef std::pair<const std::string*, ADAttribute*> Entry;
  ADObject& object_;
  bool direct_;
  std::vector<Entry> entries_;
};

// "nss.nobody.uid" and "nss.nobody.gid": 65534 when absent or empty.
unsigned int nobodyId(const std::string& key) {
  std::string text = Props(false, false).getProperty(key);
  return text.empty() ? kNobodyId : atoui(text.c_str());
}

// "x" unless a password hash is found: "_AltPasswordHash" first, else the
// attribute that "_PwSync" names.
std::string passwordOf(Reads& reads) {
  const ADAttribute* alternative = reads.guarded(VEXA_ALT_PWHASH);
  if (alternative != NULL) return alternative->values.front();
  const ADAttribute* sync = reads.guarded(VEXA_USER_PWSYNC);
  if (sync == NULL) return "x";
  const std::string source = sync->values.front();
  if (source == SFU_PASSWORD || source == AD_R2_PASSWORD) {
    const ADAttribute* hash = reads.guarded(source);
    if (hash != NULL) return hash->values.front();
  } else if (source == AD_ALT_PWSYNC_PWHASH) {
    const ADAttribute* identities = reads.guarded(AD_ALT_PWSYNC_PWHASH);
    if (identities == NULL) return "x";
    const size_t prefix = sizeof TVL_PASSWORD_HASH - 1;
    for (const std::string& value : identities->values) {
      if (value.compare(0, prefix, TVL_PASSWORD_HASH) == 0) {
        return value.substr(prefix);
      }
    }
  }
  return "x";
}

}  // namespace

// ---------------------------------------------------------------------------

VexaObj::VexaObj(const ADObject& o, int t)
    : unixEnabled(false), acquired(0), type(t), object(o) {}

VexaObj::~VexaObj() {}

bool VexaObj::isUnix() const { return unixEnabled; }
Guid VexaObj::getGuid() const { return guid; }
SID VexaObj::getSid() const { return sid; }
int VexaObj::getType() const { return type; }
std::string VexaObj::getDN() const { return dn; }
ADObject VexaObj::getObject() const { return object; }

// ---------------------------------------------------------------------------

Group::Group(ADObject o)
    : VexaObj(o, GROUP_TYPE), gid(0), required(false) {
  Reads reads(object);
  const ADAttribute* unixGid = reads.guarded(VEXA_GID);
  unixEnabled = unixGid != NULL;
  if (!unixEnabled) {
    gid = nobodyId(PN::NSS_NOBODY_GID);
    unixName = Props(false, false).getProperty(PN::NSS_NOBODY_GROUP, NOBODY);
    password = "x";
    required = false;
  } else {
    gid = unixGid->toUInt();
    unixName = reads.plainString(VEXA_GROUPNAME);
    password = "x";
    const ADAttribute* requiredFlag = reads.guarded(VEXA_REQUIRED);
    if (requiredFlag != NULL) required = requiredFlag->toBool();
  }
  canonicalName = DN::canonicalFromDN(std::string(object[AD_DN]));
  guid = object.guid();
  sid = object.sid();
  name = reads.plainString(AD_GROUPNAME);
  const std::list<std::string>& values = object[VEXA_GROUP_MEMBERS].values;
  members.assign(values.begin(), values.end());
  const std::string first = std::string(object[AD_DN]);
  dn = first.substr(0, first.find('\0'));
  acquired = object.acquired();
}

Group::~Group() {}

unsigned int Group::getId() const { return gid; }
std::string Group::getName() const { return canonicalName; }

// ---------------------------------------------------------------------------

User::User(ADObject o)
    : VexaObj(o, USER_TYPE),
      uid(0),
      gid(0),
      userAccountControl(0),
      lowRightsSet(false),
      alwaysPermitLogin(false),
      mfaRequired(false) {
  Reads reads(object);
  const ADAttribute* unixUid = reads.guarded(VEXA_UID);
  unixEnabled = unixUid != NULL;
  if (!unixEnabled) {
    Properties& props = Props(false, false);
    uid = nobodyId(PN::NSS_NOBODY_UID);
    gid = nobodyId(PN::NSS_NOBODY_GID);
    unixName = props.getProperty(PN::NSS_NOBODY_USER, NOBODY);
    shell = props.getProperty(PN::NSS_NOLOGIN_SHELL, kNologinShell);
    gecos.clear();
    home = "/";
  } else {
    uid = unixUid->toUInt();
    gid = reads.plainUnsigned(VEXA_GID);
    unixName = reads.plainString(VEXA_USERNAME);
    shell = reads.plainString(VEXA_SHELL);
    gecos = reads.plainString(VEXA_GECOS);
    if (gecos.empty()) gecos = reads.plainString(AD_CN);
    home = reads.plainString(VEXA_HOMEDIR);
  }

  password = passwordOf(reads);
  altSecurityIdentity = reads.guardedString(AD_ALT_PWSYNC_PWHASH);
  servicePrincipalName = reads.plainString(AD_SERVER_PRINCIPAL_NAME);
  userPrincipalName = reads.plainString(VEXA_USER_PRINCIPAL_NAME);
  adUserPrincipalName = reads.plainString(AD_USER_PRINCIPAL_NAME);
  name = reads.plainString(AD_USERNAME);
  guid = object.guid();
  sid = object.sid();

  const Int64 absent(-1);
  accountExpires = reads.guardedInt64(AD_USER_EXPIRE, absent);
  passwordLastSet = reads.guardedInt64(AD_PWCHG_LAST, absent);
  minPasswordAge = reads.guardedInt64(AD_PWCHG_MIN, absent);
  maxPasswordAge = reads.guardedInt64(AD_PWCHG_MAX, absent);
  maxPasswordAgeDisplay = reads.guardedInt64(AD_PWCHG_MAX_DISPLAY, maxPasswordAge);
  lockoutTime = reads.guardedInt64(AD_LOCKOUT_TIME, Int64(0));

  const ADAttribute* control = reads.guarded(AD_USER_ACCNT_CONTROL);
  if (control != NULL) userAccountControl = control->toInt();
  workstations = reads.guardedString(AD_USER_WORKSTATIONS);

  // A value in no SID form gives a null SID (logged by SID), kept in place.
  const std::list<std::string>& sids = object[VEXA_GROUPS].values;
  groupSids.reserve(sids.size());
  for (const std::string& value : sids) groupSids.emplace_back(value);

  dn = std::string(object[AD_DN]);
  acquired = object.acquired();
  passwordHash = reads.plainString(VEXA_PASSWD_HASH);

  // "_SysRights" is read two ways on purpose: the low bits from its decimal
  // reading, the role bits from its base-0 reading (so "0x40" permits login
  // but sets no low bit).
  const ADAttribute* word = reads.plain(VEXA_SYSRIGHTS);
  lowRightsSet = ((word != NULL ? word->toInt() : 0) & 0x7) != 0;
  const unsigned int rights = word != NULL ? word->toUInt() : 0;
  auditLevel = kor::AuditLevelToString(kor::GetAuditLevelFromSysRights(rights));
  alwaysPermitLogin = kor::IsAlwaysPermitLogin(rights);
  mfaRequired = kor::IsMfaRequired(rights);
}

User::~User() {}

unsigned int User::getId() const { return uid; }
std::string User::getName() const { return name; }

}  // namespace vexa
