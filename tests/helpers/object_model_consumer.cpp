// A program built, as the product's programs are, from the object model's
// declarations alone: no header of the project. It links only if the
// library defines every member that these declarations leave out of line
// (trivial ones included), and it checks at run time that what it gets
// behaves as declared. Exits 0 when everything holds; prints what failed.
#include <cstddef>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include <boost/unordered_map.hpp>

namespace vexa {

struct murhash {
  std::size_t operator()(const std::string& key) const;
};
typedef std::vector<std::string> DictionaryVector;
typedef boost::unordered_map<std::string, int, murhash> DictionaryMap;

const DictionaryVector& GetDictionaryVector();
const DictionaryMap& GetDictionaryMap();
int GetDictionarySum();
int GetDictionarySum00719();
const DictionaryVector& GetDictionaryVector00719();
const DictionaryVector& GetDictionaryVector(int checksum);

class ADAttributeType {
 public:
  ADAttributeType();
  explicit ADAttributeType(const std::string& name);
  std::string name;
  std::string lname;
};

class ADAttribute {
 public:
  ADAttribute();
  explicit ADAttribute(const std::string& name);
  void addVal(const std::string& value, bool dirty, bool serialized);
  int toInt() const;
  std::list<std::string> values;
  bool dirty;
  bool serialized;
  ADAttributeType type;
};

class StringArray {
 public:
  StringArray(const DictionaryMap* map, const DictionaryVector* vector, int count);
  virtual ~StringArray();
  const std::string& operator[](int index) const;
  int operator[](const std::string& name) const;
  const DictionaryMap* m_map;
  const DictionaryVector* m_vector;
  int m_count;
};

}  // namespace vexa

namespace kor {
unsigned int MergeSysRights(unsigned int a, unsigned int b);
std::string AuditLevelToString(unsigned int level);
}  // namespace kor

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::printf("failed: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  const vexa::ADAttributeType none;
  check(none.name.empty() && none.lname.empty(), "default ADAttributeType is empty");
  const vexa::ADAttributeType type("sAMAccountName");
  check(type.name == "sAMAccountName" && type.lname == "samaccountname", "ADAttributeType(name)");

  vexa::ADAttribute attribute("uidNumber");
  check(attribute.values.empty() && !attribute.dirty && !attribute.serialized,
        "ADAttribute(name) starts empty and clean");
  attribute.addVal("1001", false, true);
  check(attribute.toInt() == 1001 && attribute.serialized && attribute.type.lname == "uidnumber",
        "ADAttribute fields at their declared places");

  const vexa::DictionaryVector& names = vexa::GetDictionaryVector();
  const vexa::StringArray view(&vexa::GetDictionaryMap(), &names, static_cast<int>(names.size()));
  check(view[304] == "cn" && view["cn"] == 304 && view[-1].empty(), "StringArray look-ups");
  const vexa::StringArray* made =
      new vexa::StringArray(&vexa::GetDictionaryMap(), &names, static_cast<int>(names.size()));
  check(made->m_count == 429, "StringArray fields");
  delete made;  // through the library's virtual table

  check(vexa::GetDictionarySum() == 0x13311, "GetDictionarySum()");
  check(&vexa::GetDictionaryVector(vexa::GetDictionarySum00719()) ==
            &vexa::GetDictionaryVector00719(),
        "selection by checksum");
  check(kor::MergeSysRights(0x10, 0) == 0 && kor::AuditLevelToString(2) == "AuditRequired",
        "kor functions");
  return failures == 0 ? 0 : 1;
}
