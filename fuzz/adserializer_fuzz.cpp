// Feeds arbitrary bytes to the serialised object form as a borrowed block:
// look-ups by name (find against the first-value accessor), existence
// tests, removal, the dump-style record walk and
// the full decoder, then checks that a decoded object writes a form that
// decodes to the same attributes. Malformed input may only raise
// BadDataException.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "error_util.h"
#include "log.h"
#include "zarp/adobject.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

const char* const kNames[] = {"", "a", "_dn", "cn", "flag", "uSNChanged",
                              "objectClass", "zz"};

// The bytes in a block of their own, exactly as long as the input, so that
// any read past the end is caught.
std::vector<char> Block(const uint8_t* data, size_t size) {
  return std::vector<char>(data, data + size);
}

void LookUps(const uint8_t* data, size_t size) {
  std::vector<char> block = Block(data, size);
  try {
    vexa::ADObject object(static_cast<unsigned>(block.size()), block.data(),
                          false, NULL);
    for (const char* name : kNames) {
      try {
        object.attributeExists(name, true);
        object.getString(name, "");
        vexa::ADSerializer* s = object.impl()->serializer;
        vexa::ADAttribute found = s->find(name);
        // The first value straight from the bytes is find()'s first value;
        // it reads only bytes that find() has checked, so it cannot fail.
        const char* value = NULL;
        unsigned length = 0;
        try {
          if (s->findFirstValue(name, value, length)) {
            Check(!found.values.empty() &&
                  found.values.front() == std::string(value, length));
          } else {
            Check(found.values.empty());
          }
        } catch (const vexa::BadDataException&) {
          Check(false);
        }
        char* record = s->findAttributeKey(name);
        if (record != NULL) {
          char* values = s->findAttributeData(record);
          s->attributeValueIterator(values, NULL, NULL);
        }
      } catch (const vexa::BadDataException&) {
      }
    }
    try {
      object.erase(kNames[size % (sizeof kNames / sizeof kNames[0])]);
      object.impl()->serializer->find("a");
    } catch (const vexa::BadDataException&) {
    }
  } catch (const vexa::BadDataException&) {
  }
}

void RoundTrip(const uint8_t* data, size_t size) {
  std::vector<char> block = Block(data, size);
  std::map<std::string, std::list<std::string>> first;
  std::string written;
  try {
    vexa::ADObject object(static_cast<unsigned>(block.size()), block.data(),
                          false, NULL);
    object.deSerialize(false);
    for (const auto& e : object.impl()->attributes) first[e.first] = e.second.values;
    // Mark one attribute changed so that a new form is written.
    if (!first.empty()) object[first.begin()->first].serialized = false;
    vexa::ADSerializer* s = object.getSerialized();
    written.assign(s->data, s->size);
  } catch (const vexa::BadDataException&) {
    return;
  }
  if (first.empty()) return;
  std::vector<char> again(written.begin(), written.end());
  vexa::ADObject copy(static_cast<unsigned>(again.size()), again.data(), false,
                      NULL);
  for (const auto& e : first) {
    vexa::ADAttribute found = copy.impl()->serializer->find(e.first);
    Check(found.values == e.second);
  }
  copy.deSerialize(false);
  Check(copy.impl()->attributes.size() == first.size());
  for (const auto& e : copy.impl()->attributes) Check(first[e.first] == e.second.values);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexa::Logger::GetLogger("")->setLevel(vexa::Logger::DISABLED);
  vexa::Logger::GetLogger("")->setMemoryLevel(vexa::Logger::DISABLED);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LookUps(data, size);
  RoundTrip(data, size);
  return 0;
}
