// Checks that the settings store has the functions, objects, types and
// layouts that programs built against the library expect: at compile time
// for the types, at run time for the exported objects' values.
#include <stddef.h>
#include <time.h>

#include <map>
#include <string>
#include <type_traits>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "interface_check.h"
#include "setting.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsetof in classes with strings

using vexa::KSetData;
using vexa::KSets;
using vexa::Setting;

// ---- Functions and objects

#define STORE_DECLARATIONS(X)                                                                  \
  X(&vexa::loadSetting, std::string (*)(const std::string&, bool, bool))                        \
  X(&vexa::loadSettingFromFile, std::string (*)(const std::string&))                           \
  X(&vexa::GetSetting, std::string (*)(const std::string&, const std::string&, bool))          \
  X(&vexa::saveSetting,                                                                        \
    void (*)(const std::string&, const std::string&, SettingAccess, bool, bool))               \
  X(&vexa::readSettingFile, std::string (*)(const std::string&, const std::string&))           \
  X(&vexa::writeSettingFile,                                                                   \
    void (*)(const std::string&, const std::string&, SettingAccess, const std::string&))       \
  X(&vexa::rewriteSettingFiles, int (*)())                                                     \
  X(&vexa::clearSettingsMap, void (*)())                                                       \
  X(&vexa::SettingExists, bool (*)(const std::string&))                                        \
  X(&vexa::SettingModTime, time_t (*)(const std::string&))                                     \
  X(&vexa::getDataDir, std::string (*)())                                                      \
  X(&vexa::chgDataDir, void (*)(const std::string&))                                           \
  X(&vexa::createDataDir, void (*)())                                                          \
  X(&vexa::deleteDataDir, void (*)())                                                          \
  X(&vexa::joined, bool (*)())                                                                 \
  X(&vexa::CheckEssentialKSets, void (*)())                                                    \
  X(&KSets::isKSetFile, bool (*)(const char*))                                                 \
  X(&KSets::isKSetDCFile, bool (*)(const char*))                                               \
  X(&KSets::copyDCs, void (KSets::*)(const std::string&, const std::string&))                  \
  X(&KSets::snapShot, void (KSets::*)(const std::string&))                                     \
  X(&KSets::rollBack, void (KSets::*)(const std::string&))                                     \
  X(&KSets::clean, void (KSets::*)(const std::string&))                                        \
  X(vexa::SETTING_DEFAULT, const int)                                                          \
  X(::SETTING_DEFAULT, SettingAccess)                                                          \
  X(::SETTING_PUBLIC, SettingAccess)                                                           \
  X(vexa::TVL_CACHE_VERSION, const vexa::Guid)                                                 \
  X(vexa::TVL_ENCRYPTED_CACHE_VERSION, const vexa::Guid)                                       \
  X(vexa::TVL_STRING_DICTIONARY, const vexa::Guid)
// Each table row becomes one complete ZARP_DECLARED statement. The rows have no separator between
// them, so the semicolon has to come from this macro.
#define CHECK_DECLARED(entity, ...) ZARP_DECLARED(entity, __VA_ARGS__);
STORE_DECLARATIONS(CHECK_DECLARED)

ZARP_OVERLOAD(&KSets::copy, void (KSets::*)(const std::string&, const std::string&));
// `&KSets::copy` names an overload set and has no single type until a target type picks one
// member. That is why the two forms are checked one by one here and not as rows of the table.
ZARP_OVERLOAD(&KSets::copy,
              void (KSets::*)(const std::string&, const std::string&, const std::string&));
static_assert(std::is_enum_v<SettingAccess>);
// Both names are the global enumerators. `vexa::SETTING_DEFAULT` is a separate const int, so a
// `using namespace vexa` in this file would make the unqualified name ambiguous.
static_assert(SETTING_DEFAULT == 0 && SETTING_PUBLIC == 1);

// The exported setting-name constants and their texts.
#define SETTING_NAMES(X)                                         \
  X(SETTING_MACHINE_SITE, "site")                                \
  X(SETTING_SUBNET_SITE, "subnetsite")                           \
  X(SETTING_DOMAIN_NAME, "domain")                               \
  X(SETTING_HOST_NAME, "host")                                   \
  X(SETTING_PREW2K_HOST_NAME, "prew2k.host")                     \
  X(SETTING_PASSWORD_TIMESTAMP, "password.change.timestamp")     \
  X(SETTING_ZONE_GUID, "zone")                                   \
  X(SETTING_ZONE_REALNAME, "zonename")                           \
  X(SETTING_DOMAIN_CONTROLLER, "domaincontroller")               \
  X(SETTING_SCHEMA, "schema")                                    \
  X(SETTING_NIS_DOMAIN, "sfudomain")                             \
  X(SETTING_PREFERRED_ENCTYPE, "preferred.enctype")              \
  X(SETTING_DES_SALT, "des.salt")                                \
  X(SETTING_GLOBAL_CATALOG, "globalcatalog")                     \
  X(SETTING_FOREST_NAME, "forest")                               \
  X(SETTING_HOSTSID, "hostsid")                                  \
  X(SETTING_CACHE_EXPIRED, "cache.expired")                      \
  X(SETTING_LOCAL_ACCT_EXPIRED, "local.account.expired")         \
  X(SETTING_TRUSTS, "trusts")                                    \
  X(SETTING_CLOUD_CONNECTORS, "cloud.connectors")                \
  X(SETTING_ALTUPN, "altupn")
// The text is ignored here, as only the constant's type can be checked from it at this point. The
// same table is expanded again in the test below, where the text is compared, so one new row gets
// both checks.
#define CHECK_NAME_TYPE(constant, text) ZARP_DECLARED(constant, const char*);
SETTING_NAMES(CHECK_NAME_TYPE)

// ---- Layouts

// The declared fields in order.
struct SettingFields {
  // The order matters as much as the types: the expected offsets below are computed from this
  // struct, so it changes only together with Setting.
  std::string value;
  SettingAccess access;
};
struct KSetDataFields {
  std::string data;
  int mode;
};
// Stands in for KSets in the size and offset sums, and its map type is also what `m_snapshot` is
// compared with.
struct KSetsFields {
  std::map<std::string, boost::shared_ptr<KSetData> > snapshot;
  std::string defaultDir;
};

// The expected size comes from the mirror struct, so padding is counted by the compiler. With a
// 32-byte string and 8-byte alignment, a 4-byte member after it gives 36, rounded up to 40.
ZARP_LAYOUT(Setting, sizeof(SettingFields));
// Size alone would miss a swap of the two members: the total stays 40, but `value` would move from
// offset 0 to 8.
ZARP_OFFSET(Setting, value, offsetof(SettingFields, value));
ZARP_OFFSET(Setting, access, offsetof(SettingFields, access));
ZARP_MEMBER_TYPE(Setting::value, std::string);
ZARP_MEMBER_TYPE(Setting::access, SettingAccess);
ZARP_LAYOUT(KSetData, sizeof(KSetDataFields));
ZARP_OFFSET(KSetData, data, offsetof(KSetDataFields, data));
ZARP_OFFSET(KSetData, mode, offsetof(KSetDataFields, mode));
ZARP_MEMBER_TYPE(KSetData::data, std::string);
// Catches what size and offset cannot: an unsigned `mode` would still take 4 bytes at the same
// place.
ZARP_MEMBER_TYPE(KSetData::mode, int);

// A full specialization is an ordinary class, so its assertions are checked right here without
// anything instantiating it. It must come before any use that would instantiate the general
// template for KSets.
template <>
struct ZarpLayoutProbe<KSets> {
  ZARP_OFFSET(KSets, m_snapshot, offsetof(KSetsFields, snapshot));
  ZARP_OFFSET(KSets, m_defaultDir, offsetof(KSetsFields, defaultDir));
  static_assert(std::is_same_v<decltype(KSets::m_snapshot), decltype(KSetsFields::snapshot)>);
  static_assert(std::is_same_v<decltype(KSets::m_defaultDir), std::string>);
};
ZARP_LAYOUT(KSets, sizeof(KSetsFields));
// The line above compares two types built with the same library, so both could shift together and
// still match. This fixed number catches that: a 48-byte map plus a 32-byte string is 80, while an
// 8-byte string would give 56.
ZARP_LAYOUT(KSets, 80);  // LP64

namespace {

TEST(SettingInterfaceTest, ExportedObjectsHoldTheirValues) {
  // An object of its own, not only a constant expression.
  const int* exported = &vexa::SETTING_DEFAULT;
  // Taking the address needs a real definition at link time, and reading through the pointer
  // checks what that object holds.
  EXPECT_EQ(*exported, 0);
  // The int and the enumerator share a name but are separate entities, so nothing else here ties
  // their values together.
  EXPECT_EQ(*exported, static_cast<int>(::SETTING_DEFAULT));

  struct Case {
    const char* constant;
    const char* value;
    const char* want;
  };
// `#constant` keeps the name for the failure trace. The row for the zone becomes
// {"SETTING_ZONE_GUID", SETTING_ZONE_GUID, "zone"}, and the comma at its end separates it from the
// next.
#define NAME_CASE(constant, text) {#constant, constant, text},
  const Case cases[] = {
      SETTING_NAMES(NAME_CASE)  // the texts beside the store:
      NAME_CASE(JOIN_IN_PROGRESS_TAG, "/var/tarvolinag//TVL_HOLLIN_IN_PROGRESS")
      NAME_CASE(VEXA_CACHE_COOKIE, "vexaCacheCookie")
      NAME_CASE(VEXA_LAST_PAGE, "LastPage")
      NAME_CASE(VEXA_PAGE_INTERRUPTED, "PagingInterrupted")
      NAME_CASE(vexa::VEXA_DICTIONARY_VECTOR, "VEXA_DICTIONARY_VECTOR")
      NAME_CASE(vexa::VEXA_DICTIONARY_CHECKSUM, "VEXA_DICTIONARY_CHECKSUM")
      NAME_CASE(vexa::UNMAPPED_ATTR_PREFIX, "UNMAPPED_ATTR_PREFIX")};
#undef NAME_CASE
  for (const auto& c : cases) {
    SCOPED_TRACE(c.constant);
    // Compares the characters; EXPECT_EQ on two `const char*` would compare addresses.
    EXPECT_STREQ(c.value, c.want);
  }

  struct GuidCase {
    // A reference, so the comparison reads the exported object itself and not a copy.
    const vexa::Guid& guid;
    const char* text;
  };
  const GuidCase guids[] = {
      {vexa::TVL_CACHE_VERSION, "<GUID=ffff0000ffff0000ffffB7A0Cacbe440>"},
      {vexa::TVL_ENCRYPTED_CACHE_VERSION, "<GUID=ffff0000ffff0000ffffB7AECacbe440>"},
      {vexa::TVL_STRING_DICTIONARY, "<GUID=ffff0000ffff0000ffff0D1C7102A513>"},
  };
  for (const auto& g : guids) {
    SCOPED_TRACE(g.text);
    EXPECT_TRUE(g.guid == vexa::Guid(std::string(g.text)));
    // The expected value comes from Guid's own text constructor. If that gave an empty Guid and
    // the exported object were empty too, the equality above would still pass, so an empty value
    // is ruled out separately.
    EXPECT_FALSE(g.guid == vexa::Guid());
  }
}

}  // namespace
