// Security identifiers: parsing and printing of the binary, "S-", escaped,
// base64 and extended-DN forms, and the well-known SID and RID tables.
#include "sid.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <boost/shared_ptr.hpp>

#include "base/osutil.h"
#include "byteorder.h"
#include "error_util.h"
#include "log.h"
#include "strcls.h"

namespace vexa {

// Well-known SID and RID tables. They live in this file, ahead of the code
// that reads them, so that LIST is built from the variables' load-time values.
namespace WELL_KNOWN_SID {
const char* NULL_AUTHORITY = "S-1-0";
const char* NOBODY = "S-1-0-0";
const char* WORLD_AUTHORIY = "S-1-1";
const char* EVERYONE = "S-1-1-0";
const char* LOCAL_AUTHORITY = "S-1-2";
const char* LOCAL = "S-1-2-0";
const char* CONSOLE_LOGON = "S-1-2-1";
const char* CREATOR_AUTHORITY = "S-1-3";
const char* CREATOR_OWNER = "S-1-3-0";
const char* CREATOR_GROUP = "S-1-3-1";
const char* CREATOR_OWNER_SERVER = "S-1-3-2";
const char* CREATOR_GROUP_SERVER = "S-1-3-3";
const char* OWNER_RIGHTS = "S-1-3-4";
const char* NON_UNIQUE_AUTHORITY = "S-1-4";
const char* NT_AUTHORITY = "S-1-5";
const char* DIALUP = "S-1-5-1";
const char* NETWORK = "S-1-5-2";
const char* BATCH = "S-1-5-3";
const char* INTERACTIVE = "S-1-5-4";
const char* SERVICE = "S-1-5-6";
const char* ANONYMOUS = "S-1-5-7";
const char* PROXY = "S-1-5-8";
const char* ENTERPRISE_DOMAIN_CONTROLLERS = "S-1-5-9";
const char* PRINCIPAL_SELF = "S-1-5-10";
const char* AUTHENTICATED_USERS = "S-1-5-11";
const char* RESTRICTED_CODE = "S-1-5-12";
const char* TERMINAL_SERVER_USERS = "S-1-5-13";
const char* REMOTE_INTERACTIVE_LOGON = "S-1-5-14";
const char* THIS_ORGANIZATION = "S-1-5-15";
const char* THIS_ORGANIZATION_IIS = "S-1-5-17";
const char* LOCAL_SYSTEM = "S-1-5-18";
const char* LOCAL_SERVICE = "S-1-5-19";
const char* NETWORK_SERVICE = "S-1-5-20";
const char* COMPOUNDED_AUTHENTICATION = "S-1-5-21-0-0-0-496";
const char* CLAIMS_VALID = "S-1-5-21-0-0-0-497";
const char* ADMINISTRATORS = "S-1-5-32-544";
const char* USERS = "S-1-5-32-545";
const char* GUESTS = "S-1-5-32-546";
const char* POWER_USERS = "S-1-5-32-547";
const char* ACCOUNT_OPERATORS = "S-1-5-32-548";
const char* SERVER_OPERATORS = "S-1-5-32-549";
const char* PRINT_OPERATORS = "S-1-5-32-550";
const char* BACKUP_OPERATORS = "S-1-5-32-551";
const char* REPLICATORS = "S-1-5-32-552";
const char* PRE_WINDOWS_2000_COMPATIBLE_ACCESS = "S-1-5-32-554";
const char* REMOTE_DESKTOP_USERS = "S-1-5-32-555";
const char* NETWORK_CONFIGURATION_OPERATORS = "S-1-5-32-556";
const char* INCOMING_FOREST_TRUST_BUILDERS = "S-1-5-32-557";
const char* PERFORMANCE_MONITOR_USERS = "S-1-5-32-558";
const char* PERFORMANCE_LOG_USERS = "S-1-5-32-559";
const char* WINDOWS_AUTHORIZATION_ACCESS_GROUP = "S-1-5-32-560";
const char* TERMINAL_SERVER_LICENSE_SERVERS = "S-1-5-32-561";
const char* DISTRIBUTED_COM_USERS = "S-1-5-32-562";
const char* IIS_USERS = "S-1-5-32-568";
const char* CRYPTOGRAPHIC_OPERATORS = "S-1-5-32-569";
const char* EVENT_LOG_READERS = "S-1-5-32-573";
const char* CERTIFICATE_SERVICE_DCOM_ACCESS = "S-1-5-32-574";
const char* RDS_REMOTE_ACCESS_SERVERS = "S-1-5-32-575";
const char* RDS_ENPOINT_SERVERS = "S-1-5-32-576";
const char* RDS_MANAGEMENT_SERVERS = "S-1-5-32-577";
const char* HYPER_V_ADMINISTRATORS = "S-1-5-32-578";
const char* ACCESS_CONTROL_ASSISTANCE_OPERATORS = "S-1-5-32-579";
const char* REMOTE_MANAGEMENT_USERS = "S-1-5-32-580";
const char* WRITE_RESTRICTED_CODE = "S-1-5-33";
const char* NTLM_AUTHENTICATION = "S-1-5-64-10";
const char* SCHANNEL_AUTHENTICATION = "S-1-5-64-14";
const char* DIGEST_AUTHENTICATION = "S-1-5-64-21";
const char* THIS_ORGANIZATION_CERTIFICATE = "S-1-5-65-1";
const char* VIRTUAL_MACHINES = "S-1-5-83-0";
const char* USER_MODE_DRIVERS = "S-1-5-84-0-0-0-0-0";
const char* LOCAL_ACCOUNT = "S-1-5-113";
const char* LOCAL_ACCOUNT_AND_MEMBER_OF_ADMINISTRATORS_GROUP = "S-1-5-114";
const char* OTHER_ORGANIZATION = "S-1-5-1000";
const char* ALL_APP_PACKAGES = "S-1-15-2-1";
const char* NT_SERVICE = "S-1-5-80";
const char* ALL_SERVICES = "S-1-5-80-0";
const char* UNTRUSTED_MANDATORY_LEVEL = "S-1-16-0";
const char* LOW_MANDATORY_LEVEL = "S-1-16-4096";
const char* MEDIUM_MANDATORY_LEVEL = "S-1-16-8192";
const char* MEDIUM_PLUS_MANDATORY_LEVEL = "S-1-16-8448";
const char* HIGH_MANDATORY_LEVEL = "S-1-16-12288";
const char* SYSTEM_MANDATORY_LEVEL = "S-1-16-16384";
const char* PROTECTED_PROCESS_MANDATORY_LEVEL = "S-1-16-20480";
const char* SECURE_PROCESS_MANDATORY_LEVEL = "S-1-16-28672";
const char* AUTHENTICATION_AUTHORITY_ASSERTED_IDENTITY = "S-1-18-1";
const char* SERVICE_ASSERTED_IDENTITY = "S-1-18-2";
const char* LOGON_SESSION_PREFIX = "S-1-5-5";
const char* DOMAIN_PREFIX = "S-1-5-21";
const char* BUILTIN_GROUP_PREFIX = "S-1-5-32";
const char* ASSERTED_IDENTITY_PREFIX = "S-1-18";
const char* FAKE_SID_REVISION = "99";
const char* MIT_REALM_SID = "S-1-5-21-11-11-11";

const char* LIST[46] = {
    NULL_AUTHORITY,
    NOBODY,
    WORLD_AUTHORIY,
    EVERYONE,
    LOCAL_AUTHORITY,
    LOCAL,
    CONSOLE_LOGON,
    CREATOR_AUTHORITY,
    CREATOR_OWNER,
    CREATOR_GROUP,
    CREATOR_OWNER_SERVER,
    CREATOR_GROUP_SERVER,
    OWNER_RIGHTS,
    NON_UNIQUE_AUTHORITY,
    NT_AUTHORITY,
    DIALUP,
    NETWORK,
    BATCH,
    INTERACTIVE,
    SERVICE,
    ANONYMOUS,
    PROXY,
    ENTERPRISE_DOMAIN_CONTROLLERS,
    PRINCIPAL_SELF,
    AUTHENTICATED_USERS,
    RESTRICTED_CODE,
    TERMINAL_SERVER_USERS,
    REMOTE_INTERACTIVE_LOGON,
    THIS_ORGANIZATION,
    LOCAL_SYSTEM,
    LOCAL_SERVICE,
    NETWORK_SERVICE,
    COMPOUNDED_AUTHENTICATION,
    CLAIMS_VALID,
    WRITE_RESTRICTED_CODE,
    THIS_ORGANIZATION_CERTIFICATE,
    VIRTUAL_MACHINES,
    USER_MODE_DRIVERS,
    LOCAL_ACCOUNT,
    LOCAL_ACCOUNT_AND_MEMBER_OF_ADMINISTRATORS_GROUP,
    OTHER_ORGANIZATION,
    ALL_APP_PACKAGES,
    NT_SERVICE,
    ALL_SERVICES,
    AUTHENTICATION_AUTHORITY_ASSERTED_IDENTITY,
    SERVICE_ASSERTED_IDENTITY,
};

std::string MIT_FAKE_SID(MIT_REALM_SID);
}  // namespace WELL_KNOWN_SID

namespace WELL_KNOWN_RID {
const unsigned int DOMAIN_INDEX = 2;
const unsigned int OBJECT_INDEX = 4;
const unsigned int ENTERPRISE_READ_ONLY_DOMAIN_CONTROLLERS = 498;
const unsigned int ADMINISTRATOR = 500;
const unsigned int GUEST = 501;
const unsigned int KRBTGT = 502;
const unsigned int DOMAIN_ADMINS = 512;
const unsigned int DOMAIN_USERS = 513;
const unsigned int DOMAIN_GUESTS = 514;
const unsigned int DOMAIN_COMPUTERS = 515;
const unsigned int DOMAIN_CONTROLLERS = 516;
const unsigned int CERT_PUBLISHERS = 517;
const unsigned int SCHEMA_ADMINS = 518;
const unsigned int ENTERPRISE_ADMINS = 519;
const unsigned int GP_CREATER_OWNERS = 520;
const unsigned int READ_ONLY_DOMAIN_CONTROLLERS = 521;
const unsigned int CLONEABLE_DOMAIN_CONTROLLERS = 522;
const unsigned int PROTECTED_USERS = 525;
const unsigned int RAS_IAS_SERVERS = 553;
const unsigned int ALLOWED_RODC_PASSWORD_REPLICATION_GROUP = 571;
const unsigned int DENIED_RODC_PASSWORD_REPLICATION_GROUP = 572;
}  // namespace WELL_KNOWN_RID

namespace {

// Binary layout: revision, count, six authority bytes (only the last one
// used), then count little-endian 32-bit sub-authorities.
const size_t kRevisionOffset = 0;
const size_t kCountOffset = 1;
const size_t kAuthorityOffset = 7;
const size_t kHeaderSize = 8;
const unsigned int kMaxSubAuthorities = 15;
const size_t kMaxBinarySize = kHeaderSize + 4 * kMaxSubAuthorities;
// Decoded base64 beyond this is refused before init sees it.
const size_t kB64BufferSize = 1024;

const char kHexDigits[] = "0123456789abcdef";

const boost::shared_ptr<Logger>& sidLogger() {
  static const boost::shared_ptr<Logger>& channel =
      Logger::GetKeptLogger("util.sid");
  return channel;
}

// Parser failures are BaseException "Bad Data" (1004).
#define SID_BAD_DATA(...)                                                 \
  throw BaseException(__FILE__, __LINE__,                                 \
                      VS(__VA_ARGS__).c_str(), "BaseException", 1004)

#define SID_IS_NULL() VEXA_THROW(BadDataException, 0, "SID is Null")

// Reads a number at the cursor as a 32-bit strtoul does in that base, moves
// the cursor past it and then past one '-' or '\' that follows directly.
// The cursor never moves past the terminating NUL of the text.
unsigned int NextNumber(const char*& cursor, int base) {
  char* end = nullptr;
  unsigned int value = strtoul32(cursor, &end, base);
  cursor = end;
  if (*cursor == '-' || *cursor == '\\') ++cursor;
  return value;
}

const unsigned char* AsBytes(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// init never keeps more than kMaxBinarySize bytes, so a longer buffer may be
// offered as exactly that long: the outcome is the same and no length is
// truncated on the way.
unsigned int InitLength(size_t size) {
  return static_cast<unsigned int>(size < kMaxBinarySize ? size : kMaxBinarySize);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::string ToHex(const std::string& bytes) {
  std::string out;
  out.reserve(2 * bytes.size());
  for (unsigned char b : bytes) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0f];
  }
  return out;
}

bool IsB64Space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
         c == '\f';
}

int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard base64 (RFC 4648) with white space skipped. False on an invalid
// character, bad padding or output beyond kB64BufferSize bytes.
bool DecodeB64(const std::string& text, std::string* out) {
  out->clear();
  unsigned int quantum = 0;  // bits gathered, 6 per symbol
  int symbols = 0;           // symbols of the current group of four
  int padding = 0;           // '=' seen in the current (last) group
  bool finished = false;     // a padded group has ended the data
  for (char c : text) {
    if (IsB64Space(c)) continue;
    if (finished) return false;
    if (c == '=') {
      // Padding fills the third and/or fourth place of the last group.
      if (symbols + padding < 2) return false;
      ++padding;
    } else {
      int v = B64Value(c);
      if (v < 0 || padding > 0) return false;
      quantum = (quantum << 6) | static_cast<unsigned int>(v);
      ++symbols;
    }
    if (symbols + padding < 4) continue;
    int bytes = symbols - 1;  // 4 symbols give 3 bytes, 3 give 2, 2 give 1
    if (out->size() > kB64BufferSize - bytes) return false;
    quantum <<= 6 * padding;
    for (int i = 0; i < bytes; ++i)
      *out += static_cast<char>((quantum >> (16 - 8 * i)) & 0xff);
    finished = padding > 0;
    quantum = 0;
    symbols = 0;
    padding = 0;
  }
  return symbols + padding == 0;
}

}  // namespace

// Null, as setNull leaves a SID, but without its room: most default SIDs are
// assigned or never set, and parsing makes the room first (setNull).
SID::SID() : m_reserved{0, 0, 0} {}

SID::SID(const SID& other) : m_binary(other.m_binary), m_reserved{0, 0, 0} {}

SID::SID(const std::string& text) : m_reserved{0, 0, 0} {
  setNull();
  if (text.empty()) return;
  try {
    if (text.compare(0, 2, "S-") == 0) {
      fromMSString(text);
      return;
    }
    if (text.find("<SID=") != std::string::npos) {
      fromExtendedDN(text);
      return;
    }
    switch (text[0]) {
      case '\\':
        fromEscapedString(text);
        return;
      case 'A':
        fromB64String(text);
        return;
      case '\x01':
        // A binary SID handed over as a string.
        init(AsBytes(text), InitLength(text.size()));
        return;
      default:
        break;
    }
  } catch (const BaseException& e) {
    setNull();
    VEXA_LOG(sidLogger(), Logger::DEBUG, "SID(): Invalid SID string: %s %s",
             text.c_str(), e.what());
    return;
  }
  // An extended DN that carries only a GUID has no SID to give.
  if (text.find("<GUID=") != std::string::npos) return;
  VEXA_LOG(sidLogger(), Logger::ERROR, "Bad SID string: %s",
           printable(text).c_str());
}

SID& SID::operator=(const SID& other) {
  if (this == &other) return *this;
  setNull();
  m_binary = other.m_binary;
  return *this;
}

SID::~SID() {}

void SID::setNull() {
  m_binary.clear();
  m_binary.reserve(kMaxBinarySize);
  m_reserved[0] = m_reserved[1] = m_reserved[2] = 0;
}

bool SID::init(const unsigned char* bytes, unsigned int length) {
  setNull();
  if (bytes == nullptr || length < 2) return false;
  unsigned int count = bytes[kCountOffset];
  if (count > kMaxSubAuthorities) return false;
  size_t size = kHeaderSize + 4 * count;
  if (length < size) return false;
  m_binary.assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}

const unsigned char* SID::getBytes() const {
  if (isNull()) SID_IS_NULL();
  return reinterpret_cast<const unsigned char*>(m_binary.data());
}

void SID::fromMSString(const std::string& text) {
  VEXA_LOG(sidLogger(), Logger::TRACE, "SID::fromMSString - %s", text.c_str());
  setNull();
  if (text.empty()) {
    VEXA_LOG(sidLogger(), Logger::WARN,
             "Empty sid string supplied for MS style SID string");
    return;
  }
  if (text.size() < 5)
    SID_BAD_DATA("Sid too short: (%ld) %s", static_cast<long>(text.size()),
                 text.c_str());
  if (text.compare(0, 2, "S-") != 0)
    SID_BAD_DATA("Bad SID prefix: %s", text.c_str());

  const char* cursor = text.c_str() + 2;
  const char* const end = text.c_str() + text.size();
  // Revision and authority keep their low 8 bits, so 257 counts as 1.
  unsigned char revision = static_cast<unsigned char>(NextNumber(cursor, 10));
  if (revision != 1 && revision != atoui(WELL_KNOWN_SID::FAKE_SID_REVISION))
    SID_BAD_DATA("Unknown SID revision: %s", text.c_str());
  unsigned char authority = static_cast<unsigned char>(NextNumber(cursor, 10));

  // One sub-authority, plus one per '-' still ahead. A text that ends after
  // the authority still gets one sub-authority (S-1-5 reads as S-1-5-0).
  unsigned int count = 1;
  for (const char* p = cursor; p < end; ++p) {
    if (*p == '-' && ++count > kMaxSubAuthorities)
      SID_BAD_DATA("Too many SID sub-authorities: %s", text.c_str());
  }

  // Into the room setNull keeps, without a second buffer. Nothing below
  // throws, so the SID is never left half made.
  m_binary.assign(kHeaderSize + 4 * count, '\0');
  unsigned char* b = reinterpret_cast<unsigned char*>(&m_binary[0]);
  b[kRevisionOffset] = revision;
  b[kCountOffset] = static_cast<unsigned char>(count);
  b[kAuthorityOffset] = authority;
  for (unsigned int i = 0; i < count; ++i) {
    // Little-endian, as PutLoHi32 writes it, without a call per byte.
    const unsigned int value = NextNumber(cursor, 10);
    unsigned char* sub = b + kHeaderSize + 4 * i;
    sub[0] = static_cast<unsigned char>(value);
    sub[1] = static_cast<unsigned char>(value >> 8);
    sub[2] = static_cast<unsigned char>(value >> 16);
    sub[3] = static_cast<unsigned char>(value >> 24);
  }
}

void SID::fromExtendedDN(const std::string& text) {
  setNull();
  size_t start = text.find("<SID=");
  size_t stop =
      start == std::string::npos ? std::string::npos : text.find('>', start);
  if (stop == std::string::npos)
    SID_BAD_DATA("SID: Bad extended DN: %s", text.c_str());
  start += 5;
  // Two hex digits per byte, high digit first; an odd last digit is ignored
  // and a character that is no hex digit counts as 0.
  // Bytes past the longest SID cannot change the outcome; they are not read.
  size_t n = std::min((stop - start) / 2, kMaxBinarySize);
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    bytes[i] = static_cast<char>(HexValue(text[start + 2 * i]) << 4 |
                                 HexValue(text[start + 2 * i + 1]));
  }
  if (n > 0) init(AsBytes(bytes), static_cast<unsigned int>(n));
}

void SID::fromEscapedString(const std::string& text) {
  VEXA_LOG(sidLogger(), Logger::TRACE, "SID::fromEscString - %s", text.c_str());
  if (text.empty() || text[0] != '\\')
    SID_BAD_DATA("Escape SID must start with a '\\' ");
  if (text.size() % 3 != 0)
    SID_BAD_DATA("Escape SID length must be a factor of three: (length=%ld)",
                 static_cast<long>(text.size()));
  // Bytes past the longest SID cannot change the outcome; they are not read.
  size_t n = std::min(text.size() / 3, kMaxBinarySize);
  std::string bytes(n, '\0');
  const char* cursor = text.c_str() + 1;
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>(NextNumber(cursor, 16) & 0xff);
  if (!init(AsBytes(bytes), static_cast<unsigned int>(n)))
    SID_BAD_DATA("SID cannot be extracted");
}

void SID::fromB64String(const std::string& text) {
  VEXA_LOG(sidLogger(), Logger::TRACE, "SID::fromB54String - %s", text.c_str());
  // A binary SID starts with revision 1, so its base64 starts with 'A'.
  if (text.empty() || text[0] != 'A' || text.size() < 2 ||
      text.compare(text.size() - 2, 2, "==") != 0)
    SID_BAD_DATA("Base 64 SID must start with a 'A' and end with '=='");
  std::string bytes;
  if (!DecodeB64(text, &bytes)) SID_BAD_DATA("Base 64 conversion failed");
  if (!init(AsBytes(bytes), InitLength(bytes.size())))
    SID_BAD_DATA("SID cannot be extracted");
}

std::string SID::toMSString() const {
  if (isNull()) return "<NULL>";
  const unsigned char* b = reinterpret_cast<const unsigned char*>(m_binary.data());
  std::string out;
  out.reserve(80);
  char buf[128];
  snprintf(buf, sizeof buf, "S-%u-%u",
           static_cast<unsigned int>(b[kRevisionOffset]),
           static_cast<unsigned int>(m_binary.size() > kAuthorityOffset
                                         ? b[kAuthorityOffset]
                                         : 0));
  out += buf;
  unsigned int count = m_binary.size() > kCountOffset ? b[kCountOffset] : 0;
  for (unsigned int i = 0; i < count && i < kMaxSubAuthorities; ++i) {
    size_t offset = kHeaderSize + 4 * i;
    if (m_binary.size() < offset + 4) break;
    snprintf(buf, sizeof buf, "-%u", GetLoHi32(b + offset));
    out += buf;
  }
  return out;
}

std::string SID::toEscapedString() const {
  if (isNull()) SID_IS_NULL();
  std::string out;
  out.reserve(3 * m_binary.size());
  for (unsigned char c : m_binary) {
    out += '\\';
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0x0f];
  }
  return out;
}

std::string SID::toDN() const { return "<SID=" + ToHex(m_binary) + ">"; }

SID SID::domainSID() const {
  if (isNull()) SID_IS_NULL();
  const unsigned char* b = getBytes();
  unsigned int count = b[kCountOffset];
  // Revision 1, authority 5 (NT), a RID after the three domain
  // sub-authorities, and first sub-authority 21 (by its low byte). The count
  // is checked first: a SID without sub-authorities has no byte 8.
  if (count >= 4 && b[kRevisionOffset] == 1 && b[kAuthorityOffset] == 5 &&
      b[kHeaderSize] == 21) {
    SID domain(*this);
    domain.m_binary[kCountOffset] = static_cast<char>(count - 1);
    domain.m_binary.resize(kHeaderSize + 4 * (count - 1));
    VEXA_LOG(sidLogger(), Logger::TRACE, "Domain SID of %s is %s",
             toMSString().c_str(), domain.toMSString().c_str());
    return domain;
  }
  return SID();
}

bool SID::isDomainSID() const {
  return toMSString().compare(0, strlen(WELL_KNOWN_SID::DOMAIN_PREFIX),
                              WELL_KNOWN_SID::DOMAIN_PREFIX) == 0;
}

bool SID::isBuiltinGroupSID() const {
  std::string text = toMSString();
  if (startsWith(text, WELL_KNOWN_SID::BUILTIN_GROUP_PREFIX, true, false) ||
      startsWith(text, WELL_KNOWN_SID::LOGON_SESSION_PREFIX, true, false))
    return true;
  for (const char* entry : WELL_KNOWN_SID::LIST) {
    // Entries are null only while the library is still being loaded.
    if (entry != nullptr && text == entry) return true;
  }
  return false;
}

unsigned int SID::getSubAuthority(unsigned int index) const {
  if (isNull()) SID_IS_NULL();
  const unsigned char* b = getBytes();
  if (index >= b[kCountOffset] || index >= kMaxSubAuthorities) return 0;
  size_t offset = kHeaderSize + 4 * static_cast<size_t>(index);
  if (m_binary.size() < offset + 4) return 0;
  return GetLoHi32(b + offset);
}

void SID::setSubAuthority(unsigned int index, unsigned int value) {
  if (isNull()) SID_IS_NULL();
  if (index >= kMaxSubAuthorities)
    SID_BAD_DATA("setSubAuthority index must be less than %d",
                 static_cast<int>(kMaxSubAuthorities));
  size_t needed = kHeaderSize + 4 * (static_cast<size_t>(index) + 1);
  if (index >= static_cast<unsigned char>(m_binary[kCountOffset])) {
    m_binary[kCountOffset] = static_cast<char>(index + 1);
    m_binary.resize(needed, '\0');
  } else if (m_binary.size() < needed) {
    m_binary.resize(needed, '\0');
  }
  PutLoHi32(reinterpret_cast<unsigned char*>(&m_binary[0]) + needed - 4, value);
}

unsigned int SID::getObjectRid() const {
  return getSubAuthority(WELL_KNOWN_RID::OBJECT_INDEX);
}

void SID::setObjectRid(unsigned int rid) {
  setSubAuthority(WELL_KNOWN_RID::OBJECT_INDEX, rid);
}

}  // namespace vexa
