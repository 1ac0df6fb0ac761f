// ADObject::category(): the short category name of a directory object, and
// the finer names of the product's own objects (zones, NIS maps and their
// entries, automount maps, local users and groups), which the directory
// stores as generic containers, class stores and service connection points.

#include <stddef.h>

#include <string>

#include "const.h"
#include "strcls.h"
#include "zarp/adobject.h"

namespace vexa {

namespace {

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// A NIS-map kind of a class store: its display-name tag, the container it
// lives in (lower case) and its category. Tried in this order.
struct NisKind {
  const std::string& tag;
  const char* path;
  const std::string& category;
};

const NisKind kNisKinds[] = {
    {NETGROUP_VERSION, "cn=netgroup,cn=nismaps", AD_NETGROUP_CATEGORY},
    {PROTOCOL_VERSION, "cn=protocols,cn=nismaps", AD_PROTOCOL_CATEGORY},
    {RPC_VERSION, "cn=rpc,cn=nismaps", AD_RPC_CATEGORY},
    {HOST_VERSION, "cn=hosts,cn=nismaps", AD_HOST_CATEGORY},
    {ETHER_VERSION, "cn=ethers,cn=nismaps", AD_ETHER_CATEGORY},
    {NET_VERSION, "cn=networks,cn=nismaps", AD_NET_CATEGORY},
    {ALIAS_VERSION, "cn=aliases,cn=nismaps", AD_ALIAS_CATEGORY},
    {SERVICE_VERSION, "cn=services,cn=nismaps", AD_SERVICE_CATEGORY},
    {AUUSER_VERSION, "cn=audit_user,cn=nismaps", AD_AUUSER_CATEGORY},
    {PROFATTR_VERSION, "cn=prof_attr,cn=nismaps", AD_PROF_ATTR_CATEGORY},
    {EXECATTR_VERSION, "cn=exec_attr,cn=nismaps", AD_EXEC_ATTR_CATEGORY},
    {AUTHATTR_VERSION, "cn=auth_attr,cn=nismaps", AD_AUTH_ATTR_CATEGORY},
    {USERATTR_VERSION, "cn=user_attr,cn=nismaps", AD_USER_ATTR_CATEGORY},
    {BOOTPARAMS_VERSION, "cn=bootparams,cn=nismaps", AD_BOOTPARAMS_CATEGORY},
    {PRINTER_VERSION, "cn=printers,cn=nismaps", AD_PRINTER_CATEGORY},
    {PROJECT_VERSION, "cn=project,cn=nismaps", AD_PROJECT_CATEGORY},
    {NETMASK_VERSION, "cn=netmasks,cn=nismaps", AD_NETMASK_CATEGORY},
};

// Zones and automount maps are containers (or organizational units).
std::string containerCategory(ADObject& object, const std::string& dnl) {
  std::string display = object.getString(AD_DISPLAY_NAME, EMPTY_STRING);
  if (contains(display, "$VexaZoneVersion") ||
      contains(display, "$VexaComputerZoneVersion")) {
    return VEXA_ZONE_CATEGORY;
  }
  if (contains(display, "$VexaAutomountMapVersion")) {
    return AD_AUTO_MAP_CATEGORY;
  }
  // The map's own container: its name begins with "auto" below the NIS maps.
  if (contains(dnl, "cn=nismaps") && dnl.compare(0, 7, "cn=auto") == 0) {
    return AD_AUTO_MAP_CATEGORY;
  }
  return AD_CONTAINER_CATEGORY;
}

// NIS-map entries are class stores; the display-name tags must match whole.
std::string classStoreCategory(ADObject& object, const std::string& dnl) {
  std::string display = object.getString(AD_DISPLAY_NAME, EMPTY_STRING);
  for (const NisKind& kind : kNisKinds) {
    if (display == kind.tag || contains(dnl, kind.path)) return kind.category;
  }
  // An automount entry: anywhere below an automount map of the NIS maps.
  if (display == AUTOMOUNT_VERSION ||
      (contains(dnl, "cn=nismaps") && contains(dnl, "cn=auto"))) {
    return AD_AUTOMOUNT_CATEGORY;
  }
  return AD_CLSSTORE_CATEGORY;
}

std::string scpCategory(ADObject& object) {
  std::string display = object.getString(AD_DISPLAY_NAME, EMPTY_STRING);
  if (contains(display, "$VexaLocalUserVersion")) return AD_LOCAL_USER_CATEGORY;
  if (contains(display, "$VexaLocalGroupVersion")) {
    return AD_LOCAL_GROUP_CATEGORY;
  }
  return AD_SCP_CATEGORY;
}

// "ms-DS-Az-Admin-Manager" -> "msDS-AzAdminManager".
std::string azCategory(const std::string& cat) {
  std::string result = "msDS-Az";
  for (size_t i = 9; i < cat.size(); ++i) {
    if (cat[i] != '-') result += cat[i];
  }
  return result;
}

}  // namespace

std::string ADObject::category() {
  if (attributeExists(VEXA_OBJECT_CATEGORY, true)) {
    return (*this)[VEXA_OBJECT_CATEGORY].values.front();
  }
  if (!attributeExists(AD_OBJECT_CATEGORY, true)) return std::string();

  // The class is the first relative name of the category's DN, such as
  // CN=Person,CN=Schema,CN=Configuration,DC=x.
  const std::string oc = (*this)[AD_OBJECT_CATEGORY].values.front();
  size_t start = oc.find("CN=");
  if (start == std::string::npos) return std::string();
  start += 3;
  size_t end = oc.find(',', start);
  if (end == std::string::npos) return std::string();

  const std::string dnl = lower(std::string((*this)[AD_DN]));
  std::string cat = oc.substr(start, end - start);

  if (cat == AD_CONTAINER_CATEGORY || cat == AD_ORGUNIT_CATEGORY) {
    cat = containerCategory(*this, dnl);
  } else if (cat == AD_CLSSTORE_CATEGORY) {
    cat = classStoreCategory(*this, dnl);
  } else if (startsWith(cat, "ms-DS-Az-", true, false)) {
    cat = azCategory(cat);
  } else if (cat == AD_SCP_CATEGORY) {
    cat = scpCategory(*this);
  }

  // Kept in the body, so every holder of it gets the answer at once.
  (*this)[VEXA_OBJECT_CATEGORY] = cat;
  return cat;
}

}  // namespace vexa
