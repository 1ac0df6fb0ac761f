// Users and groups built from directory objects.

#include "zarp/vexaobj.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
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

// std::string's order, inline and eight bytes at a time: a library call per
// comparison costs more than comparing attribute names.
int Compare(const std::string& a, const std::string& b) {
  const char* p = a.data();
  const char* q = b.data();
  for (size_t n = std::min(a.size(), b.size()); n > 0;) {
    if (n >= 8) {
      uint64_t x;
      uint64_t y;
      memcpy(&x, p, 8);
      memcpy(&y, q, 8);
      if (x != y) {
        // The first differing byte decides: compare as big-endian words.
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
        return x < y ? -1 : 1;
      }
      p += 8;
      q += 8;
      n -= 8;
      continue;
    }
    const unsigned char x = static_cast<unsigned char>(*p++);
    const unsigned char y = static_cast<unsigned char>(*q++);
    if (x != y) return x < y ? -1 : 1;
    --n;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The attributes an identity's constructor reads, as slots of a table.
enum Slot {
  kUid, kGid, kUnixName, kShell, kGecos, kCn, kHome, kAltPasswordHash,
  kPwSync, kSfuPassword, kR2Password, kAltSecurityIdentities,
  kServicePrincipalName, kDaemonPrincipalName, kUserPrincipalName,
  kAccountName, kAccountExpires, kPasswordLastSet, kMinPasswordAge,
  kMaxPasswordAge, kMaxPasswordAgeDisplay, kLockoutTime, kAccountControl,
  kWorkstations, kPasswordHash, kSysRights, kRequired, kDn, kGroups,
  kMembers,
  kSlots
};

// The name of each slot. VEXA_USERNAME and VEXA_GROUPNAME are one name.
const std::string* const kSlotNames[kSlots] = {
    &VEXA_UID, &VEXA_GID, &VEXA_USERNAME, &VEXA_SHELL, &VEXA_GECOS, &AD_CN,
    &VEXA_HOMEDIR, &VEXA_ALT_PWHASH, &VEXA_USER_PWSYNC, &SFU_PASSWORD,
    &AD_R2_PASSWORD, &AD_ALT_PWSYNC_PWHASH, &AD_SERVER_PRINCIPAL_NAME,
    &VEXA_USER_PRINCIPAL_NAME, &AD_USER_PRINCIPAL_NAME, &AD_USERNAME,
    &AD_USER_EXPIRE, &AD_PWCHG_LAST, &AD_PWCHG_MIN, &AD_PWCHG_MAX,
    &AD_PWCHG_MAX_DISPLAY, &AD_LOCKOUT_TIME, &AD_USER_ACCNT_CONTROL,
    &AD_USER_WORKSTATIONS, &VEXA_PASSWD_HASH, &VEXA_SYSRIGHTS, &VEXA_REQUIRED,
    &AD_DN, &VEXA_GROUPS, &VEXA_GROUP_MEMBERS,
};

// The slots in ascending order of their names, made on first use.
struct SlotOrder {
  Slot order[kSlots];

  SlotOrder() {
    for (int i = 0; i < kSlots; ++i) order[i] = static_cast<Slot>(i);
    std::sort(order, order + kSlots, [](Slot a, Slot b) {
      return *kSlotNames[a] < *kSlotNames[b];
    });
  }
};

// The reads of an identity's constructor, each one look-up.
// - A plain read is ADObject::getString: with GOFAST1 set an absent
//   attribute is inserted empty (and the object then holds it).
// - A guarded read tests existence first and inserts nothing.
// Both leave the object as those calls would. For an object decoded in full
// every slot's attribute is found in one ordered walk of the map, when the
// reads begin, instead of a search of the map each. The map changes
// meanwhile only by the empty attributes that plain reads insert, which
// every read treats as it treats an absent one.
class Reads {
 public:
  explicit Reads(ADObject& object) : object_(object), direct_(false) {
    ADObjectImpl* body = object.impl();
    if (body == NULL || (body->serializer != NULL && !body->deserialized)) {
      return;  // a null handle (raised by the first read), or a form to read
    }
    direct_ = true;
    static const SlotOrder sorted;
    std::map<std::string, ADAttribute>& attributes = body->attributes;
    Iterator it = attributes.begin();
    for (Slot slot : sorted.order) {
      const std::string& name = *kSlotNames[slot];
      int order = 1;
      while (it != attributes.end() && (order = Compare(it->first, name)) < 0) {
        ++it;
      }
      found_[slot] = order == 0 ? &it->second : NULL;
      next_[slot] = it;
    }
  }

  // The attribute of the slot when it has a value, else null.
  const ADAttribute* plain(Slot slot) { return valued(slot, GOFAST1 != 0); }
  const ADAttribute* guarded(Slot slot) { return valued(slot, false); }

  std::string plainString(Slot slot) { return first(plain(slot)); }
  std::string guardedString(Slot slot) { return first(guarded(slot)); }
  unsigned int plainUnsigned(Slot slot) {
    const ADAttribute* attribute = plain(slot);
    return attribute != NULL ? attribute->toUInt() : 0;
  }
  Int64 guardedInt64(Slot slot, Int64 absent) {
    const ADAttribute* attribute = guarded(slot);
    return attribute != NULL ? attribute->toInt64() : absent;
  }

 private:
  static std::string first(const ADAttribute* attribute) {
    return attribute != NULL ? attribute->values.front() : std::string();
  }

  // insert: an absent attribute is inserted empty, as operator[] does.
  const ADAttribute* valued(Slot slot, bool insert) {
    const std::string& name = *kSlotNames[slot];
    if (!direct_) {
      if (!insert && !object_.attributeExists(name, true)) return NULL;
      const ADAttribute& attribute = object_[name];
      return attribute.values.empty() ? NULL : &attribute;
    }
    const ADAttribute* attribute = found_[slot];
    if (attribute == NULL) {
      if (insert) held(slot);
      return NULL;
    }
    // Where operator[] would be reached, let it name the attribute as it does.
    if (insert || !attribute->values.empty()) held(slot);
    return attribute->values.empty() ? NULL : attribute;
  }

 public:
  // The slot's attribute as operator[] gives it: inserted empty when
  // absent, and named as operator[] names it.
  ADAttribute& held(Slot slot) {
    const std::string& name = *kSlotNames[slot];
    if (!direct_) return object_[name];
    ADAttribute* attribute = found_[slot];
    if (attribute == NULL) {
      // Where the walk ended, as operator[] inserts into a decoded object.
      attribute = &object_.impl()
                       ->attributes
                       .emplace_hint(next_[slot], std::piecewise_construct,
                                     std::forward_as_tuple(name),
                                     std::forward_as_tuple(name))
                       ->second;
      found_[slot] = attribute;
    } else if (attribute->type.name != name) {
      object_[name];
    }
    return *attribute;
  }

 private:
  typedef std::map<std::string, ADAttribute>::iterator Iterator;

  ADObject& object_;
  bool direct_;
  ADAttribute* found_[kSlots];
  Iterator next_[kSlots];  // the first attribute after the slot's name
};

// "nss.nobody.uid" and "nss.nobody.gid": 65534 when absent or empty.
unsigned int nobodyId(const std::string& key) {
  std::string text = Props(false, false).getProperty(key);
  return text.empty() ? kNobodyId : atoui(text.c_str());
}

// "x" unless a password hash is found: "_AltPasswordHash" first, else the
// attribute that "_PwSync" names.
std::string passwordOf(Reads& reads) {
  const ADAttribute* alternative = reads.guarded(kAltPasswordHash);
  if (alternative != NULL) return alternative->values.front();
  const ADAttribute* sync = reads.guarded(kPwSync);
  if (sync == NULL) return "x";
  const std::string& source = sync->values.front();
  if (source == SFU_PASSWORD || source == AD_R2_PASSWORD) {
    const ADAttribute* hash =
        reads.guarded(source == SFU_PASSWORD ? kSfuPassword : kR2Password);
    if (hash != NULL) return hash->values.front();
  } else if (source == AD_ALT_PWSYNC_PWHASH) {
    const ADAttribute* identities = reads.guarded(kAltSecurityIdentities);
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
  const ADAttribute* unixGid = reads.guarded(kGid);
  unixEnabled = unixGid != NULL;
  if (!unixEnabled) {
    gid = nobodyId(PN::NSS_NOBODY_GID);
    unixName = Props(false, false).getProperty(PN::NSS_NOBODY_GROUP, NOBODY);
    password = "x";
    required = false;
  } else {
    gid = unixGid->toUInt();
    unixName = reads.plainString(kUnixName);
    password = "x";
    const ADAttribute* requiredFlag = reads.guarded(kRequired);
    if (requiredFlag != NULL) required = requiredFlag->toBool();
  }
  canonicalName = DN::canonicalFromDN(std::string(reads.held(kDn)));
  guid = object.guid();
  sid = object.sid();
  name = reads.plainString(kAccountName);
  const std::list<std::string>& values = reads.held(kMembers).values;
  members.assign(values.begin(), values.end());
  const std::string first = std::string(reads.held(kDn));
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
  const ADAttribute* unixUid = reads.guarded(kUid);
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
    gid = reads.plainUnsigned(kGid);
    unixName = reads.plainString(kUnixName);
    shell = reads.plainString(kShell);
    gecos = reads.plainString(kGecos);
    if (gecos.empty()) gecos = reads.plainString(kCn);
    home = reads.plainString(kHome);
  }

  password = passwordOf(reads);
  altSecurityIdentity = reads.guardedString(kAltSecurityIdentities);
  servicePrincipalName = reads.plainString(kServicePrincipalName);
  userPrincipalName = reads.plainString(kDaemonPrincipalName);
  adUserPrincipalName = reads.plainString(kUserPrincipalName);
  name = reads.plainString(kAccountName);
  guid = object.guid();
  sid = object.sid();

  const Int64 absent(-1);
  accountExpires = reads.guardedInt64(kAccountExpires, absent);
  passwordLastSet = reads.guardedInt64(kPasswordLastSet, absent);
  minPasswordAge = reads.guardedInt64(kMinPasswordAge, absent);
  maxPasswordAge = reads.guardedInt64(kMaxPasswordAge, absent);
  maxPasswordAgeDisplay = reads.guardedInt64(kMaxPasswordAgeDisplay, maxPasswordAge);
  lockoutTime = reads.guardedInt64(kLockoutTime, Int64(0));

  const ADAttribute* control = reads.guarded(kAccountControl);
  if (control != NULL) userAccountControl = control->toInt();
  workstations = reads.guardedString(kWorkstations);

  // A value in no SID form gives a null SID (logged by SID), kept in place.
  const std::list<std::string>& sids = reads.held(kGroups).values;
  groupSids.reserve(sids.size());
  for (const std::string& value : sids) groupSids.emplace_back(value);

  dn = std::string(reads.held(kDn));
  acquired = object.acquired();
  passwordHash = reads.plainString(kPasswordHash);

  // "_SysRights" is read two ways on purpose: the low bits from its decimal
  // reading, the role bits from its base-0 reading (so "0x40" permits login
  // but sets no low bit).
  const ADAttribute* word = reads.plain(kSysRights);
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
