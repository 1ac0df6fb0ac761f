/*
 * Drives category() with hand-built objects and checks both the string it returns and the copy it
 * leaves in the object under "_objectCategory". The answer comes from the object's objectCategory,
 * display name and path, and the table covers which of these wins. The later tests cover the
 * stored answer: it is absent when nothing was found, it takes precedence once present, and
 * handles that share one body share it. Objects must be filled in before category() is called,
 * because later changes do not alter a stored answer.
 */
#include <string>

#include <gtest/gtest.h>

#include "error_util.h"
#include "zarp/adobject.h"

namespace {

using vexa::ADObject;

// A null argument leaves the attribute absent, which is a different input from an attribute
// holding an empty string.
ADObject makeObject(const char* dn, const char* oc, const char* display) {
  ADObject object{std::string(dn)};
  if (oc != nullptr) object["objectCategory"] = oc;
  if (display != nullptr) object["displayName"] = display;
  return object;
}

// Counts directly in the body's map, so the probe cannot itself insert or decode the attribute it
// looks for.
bool holds(ADObject& object, const char* name) {
  return object.impl()->attributes.count(name) != 0;
}

TEST(ADCategory, Table) {
  struct Case { const char* dn; const char* oc; const char* display; const char* want; };
  // The zone text may stand anywhere in the display name, but the host text must match whole:
  // "$VexaHostVersion1" gives ipHost, while a trailing blank or a leading x falls back to
  // Class-Store. Display text counts just for some categories, so a Group with a zone's display
  // name stays Group.
  const Case cases[] = {
      {"CN=u,DC=x", "CN=Person,CN=Schema,CN=Configuration,DC=x", nullptr, "Person"},
      {"CN=g,DC=x", "CN=Group,CN=Schema,DC=x", "$VexaZoneVersion2.0", "Group"},
      {"CN=z,DC=x", "CN=Container,CN=Schema,DC=x", "$VexaZoneVersion2.0", "_zone"},
      {"CN=z,DC=x", "CN=Container,CN=Schema,DC=x", "x $VexaComputerZoneVersion1", "_zone"},
      {"CN=z,DC=x", "CN=Organizational-Unit,CN=Schema,DC=x", "$VexaZoneVersion", "_zone"},
      {"CN=m,DC=x", "CN=Container,CN=Schema,DC=x", "a$VexaAutomountMapVersion1", "automountMap"},
      {"CN=auto.home,CN=nisMaps,CN=Zone1,DC=x", "CN=Container,CN=Schema,DC=x", "other", "automountMap"},
      {"CN=x,CN=auto.home,CN=nisMaps,CN=Zone1,DC=x", "CN=Container,CN=Schema,DC=x", nullptr, "Container"},
      {"CN=auto.home,CN=Zone1,DC=x", "CN=Container,CN=Schema,DC=x", nullptr, "Container"},
      {"OU=o,DC=x", "CN=Organizational-Unit,CN=Schema,DC=x", nullptr, "Container"},
      {"CN=h,DC=x", "CN=Class-Store,CN=Schema,DC=x", "$VexaHostVersion1", "ipHost"},
      {"CN=h,DC=x", "CN=Class-Store,CN=Schema,DC=x", "$VexaHostVersion1 ", "Class-Store"},
      {"CN=h,DC=x", "CN=Class-Store,CN=Schema,DC=x", "x$VexaHostVersion1", "Class-Store"},
      {"CN=k,CN=Hosts,CN=NisMaps,DC=x", "CN=Class-Store,CN=Schema,DC=x", nullptr, "ipHost"},
      // Display name wins over the path when it is an earlier kind.
      {"CN=k,CN=hosts,CN=nismaps,DC=x", "CN=Class-Store,CN=Schema,DC=x", "$VexaNetgroupVersion1", "NisNetgroup"},
      {"CN=k,CN=netmasks,CN=nismaps,DC=x", "CN=Class-Store,CN=Schema,DC=x", nullptr, "IpNetmask"},
      {"CN=k,CN=project,CN=nismaps,DC=x", "CN=Class-Store,CN=Schema,DC=x", nullptr, "SolarisProject"},
      {"CN=key1,CN=auto.home,CN=nisMaps,CN=Zone1,DC=x", "CN=Class-Store,CN=Schema,DC=x", nullptr, "automount"},
      {"CN=key1,DC=x", "CN=Class-Store,CN=Schema,DC=x", "$VexaAutomountVersion1", "automount"},
      {"CN=a,DC=x", "CN=ms-DS-Az-Admin-Manager,CN=Schema,DC=x", nullptr, "msDS-AzAdminManager"},
      {"CN=a,DC=x", "CN=MS-DS-AZ-Scope,CN=Schema,DC=x", nullptr, "msDS-AzScope"},
      {"CN=a,DC=x", "CN=ms-DS-Az-Role,CN=Schema,DC=x", nullptr, "msDS-AzRole"},
      {"CN=l,DC=x", "CN=Service-Connection-Point,CN=Schema,DC=x", "$VexaLocalGroupVersion1", "LocalGroup"},
      {"CN=l,DC=x", "CN=Service-Connection-Point,CN=Schema,DC=x", "$VexaLocalUserVersion1", "LocalUser"},
      {"CN=l,DC=x", "CN=Service-Connection-Point,CN=Schema,DC=x", "other", "Service-Connection-Point"},
      {"CN=c,DC=x", "CN=Computer,CN=Schema,DC=x", nullptr, "Computer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.oc) + " | " + c.dn);
    ADObject object = makeObject(c.dn, c.oc, c.display);
    EXPECT_EQ(c.want, object.category());
    // Separates a missing attribute from one with the wrong text, since getString would hide the
    // first behind its default.
    ASSERT_TRUE(object.attributeExists("_objectCategory", true));
    EXPECT_EQ(c.want, object.getString("_objectCategory", ""));
  }
}

TEST(ADCategory, NoResultStoresNothing) {
  // Lower-case keys, a single component with nothing after it, and a bare name each give the empty
  // string.
  const char* categories[] = {"cn=Person,cn=Schema", "CN=Person", "Person"};
  for (const char* oc : categories) {
    SCOPED_TRACE(oc);
    ADObject object = makeObject("CN=u,DC=x", oc, nullptr);
    EXPECT_EQ("", object.category());
    EXPECT_FALSE(holds(object, "_objectCategory"));
  }
  // A missing objectCategory is treated as no result, not as an error.
  ADObject bare = makeObject("CN=u,DC=x", nullptr, nullptr);
  EXPECT_EQ("", bare.category());
  EXPECT_FALSE(holds(bare, "_objectCategory"));
}

TEST(ADCategory, StoredResultWinsAndSharesBody) {
  ADObject object = makeObject("CN=u,DC=x", "CN=Group,CN=Schema,DC=x", nullptr);
  // The category would work out as Group, so getting Person shows that the stored value is read
  // first.
  object["_objectCategory"] = "Person";
  EXPECT_EQ("Person", object.category());

  ADObject other = makeObject("CN=u,DC=x", "CN=Group,CN=Schema,DC=x", nullptr);
  // Copies the handle, not the body, so the answer stored through other is visible through copy.
  ADObject copy = other;
  EXPECT_EQ("Group", other.category());
  // Later changes do not alter the stored answer, seen through any handle.
  other["objectCategory"] = "CN=Person,CN=Schema,DC=x";
  EXPECT_EQ("Group", copy.category());
}

TEST(ADCategory, FromSerializedForm) {
  ADObject source = makeObject("CN=u,DC=x", "CN=Person,CN=Schema,DC=x", nullptr);
  vexa::ADSerializer* s = vexa::ADSerializer::serialize(source);
  ADObject object(s->size, s->data, true, nullptr);
  // The buffer now belongs to object; clearing owns first keeps the delete from releasing it.
  s->owns = false;
  delete s;
  EXPECT_EQ("Person", object.category());
  EXPECT_EQ("Person", object.getString("_objectCategory", ""));
}

TEST(ADCategory, Errors) {
  // With an empty name there is no usable "_dn", and the exception names that attribute.
  ADObject nodn = makeObject("", "CN=Person,CN=Schema,DC=x", nullptr);
  try {
    nodn.category();
    FAIL() << "no exception";
  } catch (const vexa::SystemException& e) {
    EXPECT_NE(std::string(e.what()).find("'_dn'"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(holds(nodn, "_objectCategory"));

  // A default-constructed handle has no body, so even the call itself raises.
  ADObject null;
  try {
    null.category();
    FAIL() << "no exception";
  } catch (const vexa::SystemException& e) {
    EXPECT_STREQ("Null adobject", e.what());
  }
}

}  // namespace
