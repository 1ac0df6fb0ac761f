// Identity objects: users and groups as a name-service or login module sees
// them, built in one step from the directory object that the daemon
// returned. VexaObj is their abstract base; the session hands them out in
// boost::shared_ptr handles.
//
// An identity object is complete when its constructor returns and is never
// changed afterwards, so any thread may read its fields. It keeps a copy of
// the object handle it was built from, which shares that object's body (and
// follows the body's one-thread-at-a-time rule). Building one reads the
// object and may insert empty attributes into the shared body (see
// ADObject::getString and GOFAST1), so nothing else may use the object while
// it is built. Identities that are not Unix-enabled take their Unix fields
// from the "nss.nobody.*" and "nss.shell.nologin" configuration keys.
#ifndef ZARP_ZARP_VEXAOBJ_H_
#define ZARP_ZARP_VEXAOBJ_H_

#include <string>
#include <vector>

#include "base/guid.h"
#include "int64.h"
#include "sid.h"
#include "zarp/adobject.h"

#pragma GCC visibility push(default)

namespace vexa {

// Cache options: the words that programs give as the option argument of the
// session's look-ups. Nothing in the library reads them.
static const int COPS_NOCACHE = 0;
static const int COPS_WONLY = 0x2;
static const int COPS_RONLY = 0x1 | 0x4;
static const int COPS_REFRESH = 0x1 | 0x2 | 0x4 | 0x8;
static const int COPS_REFRESH_RONLY = 0x1 | 0x4 | 0x8;
static const int COPS_DEFAULTS = 0x1 | 0x2 | 0x4;
static const int COPS_NOXREAD = 0x1 | 0x2 | 0x10;
static const int COPS_CACHE_ONLY = 0x1 | 0x2 | 0x10 | 0x40;
static const int COPS_EXPIRE_REFRESH = 0x1 | 0x2 | 0x4 | 0x8 | 0x100;
static const int COPS_CLIENT_DEFAULTS = 0x1 | 0x2 | 0x4 | 0x400;
static const int COPS_CLIENT_REFRESH = 0x1 | 0x2 | 0x4 | 0x8 | 0x400;

// The Unix name of the nobody user and group when the configuration names
// none. Built before every other static object of the library and
// destroyed after all of them, like the constants of const.h, so code that
// runs at load time or at exit may read it.
extern const std::string NOBODY;  // "nobody"

class VexaObj {
 public:
  static const int USER_TYPE = 0;
  static const int GROUP_TYPE = 1;

  virtual ~VexaObj();

  // The numeric Unix id: uid or gid.
  virtual unsigned int getId() const = 0;
  virtual std::string getName() const = 0;
  virtual bool isUnix() const;
  virtual Guid getGuid() const;
  virtual SID getSid() const;
  // USER_TYPE or GROUP_TYPE.
  virtual int getType() const;
  virtual std::string getDN() const;
  // A copy of the handle; it shares the object's body.
  virtual ADObject getObject() const;

  // Seconds since 1970-01-01 UTC at which the object was acquired.
  long getAcquired() const { return acquired; }

  // The fields, in the order and of the types that programs built against
  // the library read them (the object model defines no other accessors of
  // its own); set by the constructors and never changed afterwards.
  bool unixEnabled;
  Guid guid;
  SID sid;
  long acquired;
  int type;
  std::string dn;
  ADObject object;

 protected:
  VexaObj(const ADObject& object, int type);
};

class Group : public VexaObj {
 public:
  // Throws what reading the object throws: SystemException "Null adobject"
  // for a null handle, SystemException naming "_dn" when it has no value,
  // BadDataException for a "_dn" that is no distinguished name.
  explicit Group(ADObject object);
  ~Group() override;

  unsigned int getId() const override;  // gid
  // The canonical name of the group's DN ("domain/Users/name"), not its
  // account name.
  std::string getName() const override;

  unsigned int getGid() const { return gid; }
  const std::string& getAccountName() const { return name; }
  const std::string& getCanonicalName() const { return canonicalName; }
  const std::string& getUnixName() const { return unixName; }
  const std::string& getPassword() const { return password; }
  const std::vector<std::string>& getMembers() const { return members; }
  bool isRequired() const { return required; }

  unsigned int gid;
  std::string name;
  std::string canonicalName;
  std::string unixName;
  std::string password;
  std::vector<std::string> members;
  bool required;
};

class User : public VexaObj {
 public:
  // Throws SystemException "Null adobject" for a null handle, and
  // SystemException naming "_dn" when the object has no "_dn" value.
  explicit User(ADObject object);
  ~User() override;

  unsigned int getId() const override;  // uid
  // The directory login name ("sAMAccountName").
  std::string getName() const override;

  unsigned int getUid() const { return uid; }
  unsigned int getGid() const { return gid; }
  const std::string& getUnixName() const { return unixName; }
  const std::string& getPassword() const { return password; }
  const std::string& getServicePrincipalName() const {
    return servicePrincipalName;
  }
  const std::string& getUserPrincipalName() const { return userPrincipalName; }
  const std::string& getADUserPrincipalName() const {
    return adUserPrincipalName;
  }
  const std::string& getShell() const { return shell; }
  const std::string& getGecos() const { return gecos; }
  const std::string& getHome() const { return home; }
  const std::vector<SID>& getGroupSids() const { return groupSids; }
  const std::string& getPasswordHash() const { return passwordHash; }
  const std::string& getWorkstations() const { return workstations; }
  const std::string& getAltSecurityIdentity() const {
    return altSecurityIdentity;
  }
  // Directory time values as stored; -1 when absent (lockoutTime: 0).
  Int64 getAccountExpires() const { return accountExpires; }
  Int64 getPasswordLastSet() const { return passwordLastSet; }
  Int64 getMinPasswordAge() const { return minPasswordAge; }
  Int64 getMaxPasswordAge() const { return maxPasswordAge; }
  Int64 getMaxPasswordAgeDisplay() const { return maxPasswordAgeDisplay; }
  Int64 getLockoutTime() const { return lockoutTime; }
  int getUserAccountControl() const { return userAccountControl; }
  // Role rights (see kor).
  bool isLowRightsSet() const { return lowRightsSet; }
  const std::string& getAuditLevel() const { return auditLevel; }
  bool isAlwaysPermitLogin() const { return alwaysPermitLogin; }
  bool isMfaRequired() const { return mfaRequired; }

  unsigned int uid;
  std::string name;
  std::string unixName;
  unsigned int gid;
  std::string password;
  std::string servicePrincipalName;
  std::string userPrincipalName;
  std::string adUserPrincipalName;
  std::string shell;
  std::string gecos;
  std::string home;
  std::vector<SID> groupSids;
  std::string passwordHash;
  std::string workstations;
  std::string altSecurityIdentity;
  Int64 accountExpires;
  Int64 passwordLastSet;
  Int64 minPasswordAge;
  Int64 maxPasswordAge;
  Int64 maxPasswordAgeDisplay;
  Int64 lockoutTime;
  int userAccountControl;
  bool lowRightsSet;
  std::string auditLevel;
  bool alwaysPermitLogin;
  bool mfaRequired;
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_ZARP_VEXAOBJ_H_
