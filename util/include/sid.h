// Security identifiers of the directory (SIDs) and the well-known SID and RID
// tables.
//
// A SID is held in its binary layout: revision byte, sub-authority count n
// (0 to 15), a 48-bit big-endian identifier authority of which only the last
// byte is used (so authorities are 0 to 255), then n 32-bit sub-authorities,
// least significant byte first; 8 + 4 * n bytes in all. An empty binary form
// is the null SID. The class converts that form to and from the "S-" text
// form, the extended-DN component "<SID=" hex ">", the backslash-escaped form
// (a backslash and two hex digits per byte) and base64.
//
// The text constructor never throws for bad text: the SID stays null. The
// from* parsers throw BaseException (base/osutil.h) with result code 1004;
// operations that need a value throw vexa::BadDataException "SID is Null" on
// a null SID.
//
// A SID is a plain value without a lock: distinct objects may be used from
// different threads, one object must not be changed while another thread uses
// it. The tables are filled when the library is loaded and only read after.
#ifndef ZARP_UTIL_SID_H_
#define ZARP_UTIL_SID_H_

#include <string>

#pragma GCC visibility push(default)

namespace vexa {

class SID {
 public:
  // The null SID.
  SID();
  SID(const SID& other);
  // Parses text of any supported form: "S-" text, a text containing an
  // extended-DN "<SID=...>" component, escaped ('\' first), base64 ('A'
  // first) or a binary SID handed over as a string (byte 0x01 first). Text
  // that cannot be parsed is logged and leaves the SID null.
  explicit SID(const std::string& text);
  SID& operator=(const SID& other);
  virtual ~SID();

  void setNull();
  bool isNull() const { return m_binary.empty(); }

  // Accepts a binary SID: at least 8 + 4 * n bytes where n (the second byte)
  // is at most 15; bytes beyond that are dropped. On false the SID is null.
  bool init(const unsigned char* bytes, unsigned int length);

  // The binary form, as the daemon protocol carries it. getBytes throws
  // BadDataException on a null SID; getLength is 0 then.
  const unsigned char* getBytes() const;
  unsigned int getLength() const {
    return static_cast<unsigned int>(m_binary.size());
  }

  // Parsers: each replaces the value or throws BaseException (rc 1004).
  void fromMSString(const std::string& text);
  void fromExtendedDN(const std::string& text);
  void fromEscapedString(const std::string& text);
  void fromB64String(const std::string& text);

  // "S-1-5-21-..." or "<NULL>" for the null SID.
  std::string toMSString() const;
  // "\01\05..." in lower-case hex; throws on a null SID.
  std::string toEscapedString() const;
  // "<SID=" + lower-case hex + ">"; "<SID=>" for the null SID.
  std::string toDN() const;

  // The domain part of a domain account's SID S-1-5-21-a-b-c-r (the last
  // sub-authority removed), else the null SID.
  SID domainSID() const;
  // Whether the text form begins with "S-1-5-21" (a plain text prefix).
  bool isDomainSID() const;
  // Builtin group (S-1-5-32...), logon session (S-1-5-5...) or one of the
  // entries of WELL_KNOWN_SID::LIST.
  bool isBuiltinGroupSID() const;

  // Sub-authority i, 0 beyond the count.
  unsigned int getSubAuthority(unsigned int index) const;
  // Stores a sub-authority; an index at or beyond the count lengthens the
  // SID (new sub-authorities zero). Indexes above 14 throw BaseException.
  void setSubAuthority(unsigned int index, unsigned int value);
  // The relative identifier of a domain account (sub-authority 4).
  unsigned int getObjectRid() const;
  void setObjectRid(unsigned int rid);

 private:
  std::string m_binary;
  // Reserved; always zero, never carried by copies.
  unsigned int m_reserved[3];
};

// Each source file that includes this header has its own null SID.
static const SID NULL_SID;

// Well-known SIDs in the "S-" text form, under their exported names (some
// misspelt; the names are part of the library's interface). The pointers are
// writable variables; changing one after load does not change LIST.
namespace WELL_KNOWN_SID {
extern const char* NULL_AUTHORITY;
extern const char* NOBODY;
extern const char* WORLD_AUTHORIY;
extern const char* EVERYONE;
extern const char* LOCAL_AUTHORITY;
extern const char* LOCAL;
extern const char* CONSOLE_LOGON;
extern const char* CREATOR_AUTHORITY;
extern const char* CREATOR_OWNER;
extern const char* CREATOR_GROUP;
extern const char* CREATOR_OWNER_SERVER;
extern const char* CREATOR_GROUP_SERVER;
extern const char* OWNER_RIGHTS;
extern const char* NON_UNIQUE_AUTHORITY;
extern const char* NT_AUTHORITY;
extern const char* DIALUP;
extern const char* NETWORK;
extern const char* BATCH;
extern const char* INTERACTIVE;
extern const char* SERVICE;
extern const char* ANONYMOUS;
extern const char* PROXY;
extern const char* ENTERPRISE_DOMAIN_CONTROLLERS;
extern const char* PRINCIPAL_SELF;
extern const char* AUTHENTICATED_USERS;
extern const char* RESTRICTED_CODE;
extern const char* TERMINAL_SERVER_USERS;
extern const char* REMOTE_INTERACTIVE_LOGON;
extern const char* THIS_ORGANIZATION;
extern const char* THIS_ORGANIZATION_IIS;
extern const char* LOCAL_SYSTEM;
extern const char* LOCAL_SERVICE;
extern const char* NETWORK_SERVICE;
extern const char* COMPOUNDED_AUTHENTICATION;
extern const char* CLAIMS_VALID;
extern const char* ADMINISTRATORS;
extern const char* USERS;
extern const char* GUESTS;
extern const char* POWER_USERS;
extern const char* ACCOUNT_OPERATORS;
extern const char* SERVER_OPERATORS;
extern const char* PRINT_OPERATORS;
extern const char* BACKUP_OPERATORS;
extern const char* REPLICATORS;
extern const char* PRE_WINDOWS_2000_COMPATIBLE_ACCESS;
extern const char* REMOTE_DESKTOP_USERS;
extern const char* NETWORK_CONFIGURATION_OPERATORS;
extern const char* INCOMING_FOREST_TRUST_BUILDERS;
extern const char* PERFORMANCE_MONITOR_USERS;
extern const char* PERFORMANCE_LOG_USERS;
extern const char* WINDOWS_AUTHORIZATION_ACCESS_GROUP;
extern const char* TERMINAL_SERVER_LICENSE_SERVERS;
extern const char* DISTRIBUTED_COM_USERS;
extern const char* IIS_USERS;
extern const char* CRYPTOGRAPHIC_OPERATORS;
extern const char* EVENT_LOG_READERS;
extern const char* CERTIFICATE_SERVICE_DCOM_ACCESS;
extern const char* RDS_REMOTE_ACCESS_SERVERS;
extern const char* RDS_ENPOINT_SERVERS;
extern const char* RDS_MANAGEMENT_SERVERS;
extern const char* HYPER_V_ADMINISTRATORS;
extern const char* ACCESS_CONTROL_ASSISTANCE_OPERATORS;
extern const char* REMOTE_MANAGEMENT_USERS;
extern const char* WRITE_RESTRICTED_CODE;
extern const char* NTLM_AUTHENTICATION;
extern const char* SCHANNEL_AUTHENTICATION;
extern const char* DIGEST_AUTHENTICATION;
extern const char* THIS_ORGANIZATION_CERTIFICATE;
extern const char* VIRTUAL_MACHINES;
extern const char* USER_MODE_DRIVERS;
extern const char* LOCAL_ACCOUNT;
extern const char* LOCAL_ACCOUNT_AND_MEMBER_OF_ADMINISTRATORS_GROUP;
extern const char* OTHER_ORGANIZATION;
extern const char* ALL_APP_PACKAGES;
extern const char* NT_SERVICE;
extern const char* ALL_SERVICES;
extern const char* UNTRUSTED_MANDATORY_LEVEL;
extern const char* LOW_MANDATORY_LEVEL;
extern const char* MEDIUM_MANDATORY_LEVEL;
extern const char* MEDIUM_PLUS_MANDATORY_LEVEL;
extern const char* HIGH_MANDATORY_LEVEL;
extern const char* SYSTEM_MANDATORY_LEVEL;
extern const char* PROTECTED_PROCESS_MANDATORY_LEVEL;
extern const char* SECURE_PROCESS_MANDATORY_LEVEL;
extern const char* AUTHENTICATION_AUTHORITY_ASSERTED_IDENTITY;
extern const char* SERVICE_ASSERTED_IDENTITY;
extern const char* LOGON_SESSION_PREFIX;
extern const char* DOMAIN_PREFIX;
extern const char* BUILTIN_GROUP_PREFIX;
extern const char* ASSERTED_IDENTITY_PREFIX;
extern const char* FAKE_SID_REVISION;
extern const char* MIT_REALM_SID;

// The 46 SIDs that isBuiltinGroupSID matches exactly, in a fixed order.
extern const char* LIST[46];
// A copy of MIT_REALM_SID made at load time.
extern std::string MIT_FAKE_SID;
}  // namespace WELL_KNOWN_SID

// Sub-authority indexes (DOMAIN_INDEX, OBJECT_INDEX) and the relative
// identifiers of a domain's well-known accounts and groups.
namespace WELL_KNOWN_RID {
extern const unsigned int DOMAIN_INDEX;
extern const unsigned int OBJECT_INDEX;
extern const unsigned int ENTERPRISE_READ_ONLY_DOMAIN_CONTROLLERS;
extern const unsigned int ADMINISTRATOR;
extern const unsigned int GUEST;
extern const unsigned int KRBTGT;
extern const unsigned int DOMAIN_ADMINS;
extern const unsigned int DOMAIN_USERS;
extern const unsigned int DOMAIN_GUESTS;
extern const unsigned int DOMAIN_COMPUTERS;
extern const unsigned int DOMAIN_CONTROLLERS;
extern const unsigned int CERT_PUBLISHERS;
extern const unsigned int SCHEMA_ADMINS;
extern const unsigned int ENTERPRISE_ADMINS;
extern const unsigned int GP_CREATER_OWNERS;
extern const unsigned int READ_ONLY_DOMAIN_CONTROLLERS;
extern const unsigned int CLONEABLE_DOMAIN_CONTROLLERS;
extern const unsigned int PROTECTED_USERS;
extern const unsigned int RAS_IAS_SERVERS;
extern const unsigned int ALLOWED_RODC_PASSWORD_REPLICATION_GROUP;
extern const unsigned int DENIED_RODC_PASSWORD_REPLICATION_GROUP;
}  // namespace WELL_KNOWN_RID

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_SID_H_
