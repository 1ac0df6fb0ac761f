// Loads arbitrary bytes as a configuration file, rewrites the file from the
// object unchanged, and checks that the rewritten file reads back as the
// same values and the same value lists, item by item (in keep mode). Also
// reads the bytes as a value-list file.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>

#include "log.h"
#include "properties.h"

namespace {

using vexa::Properties;

void Check(bool ok) {
  if (!ok) abort();
}

std::string* gDir = nullptr;
std::string* gPath = nullptr;

// The run's directory goes with the process (libFuzzer ends with exit()).
void RemoveDir() {
  for (const char* suffix : {"", ".new", ".lock"}) unlink((*gPath + suffix).c_str());
  rmdir(gDir->c_str());
}

std::string& FilePath() {
  if (gPath == nullptr) {
    char dir[] = "/tmp/zarp_rewrite_fuzz_XXXXXX";
    if (mkdtemp(dir) == nullptr) abort();
    gDir = new std::string(dir);
    gPath = new std::string(*gDir + "/fuzz.conf");
    atexit(RemoveDir);
  }
  return *gPath;
}

// The key gives the same list in both objects: both refer to the same file,
// or both are inline lists of the same items. Referenced files are not
// read. Only a value whose effective form begins with "file:" can be a
// reference; other lists come from getValueList, which keeps nothing for
// the life of the process (getPropertyInterValue would).
void CheckSameList(Properties& before, Properties& after, const std::string& key,
                   const std::string& effective) {
  if (effective.compare(0, 5, "file:") != 0) {
    Check(*before.getValueList(key, "") == *after.getValueList(key, ""));
    return;
  }
  const std::string& want = before.getPropertyInterValue(key);
  const std::string& got = after.getPropertyInterValue(key);
  const bool reference = Properties::isFileReference(want);
  Check(Properties::isFileReference(got) == reference);
  if (reference) {
    Check(Properties::getFileNameFromFileReference(want) ==
          Properties::getFileNameFromFileReference(got));
    return;
  }
  std::list<std::string> wantItems, gotItems;
  Properties::parseValueList(want, wantItems);
  Properties::parseValueList(got, gotItems);
  Check(wantItems == gotItems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    vexa::Logger::SetSystemLogSink([](int, const char*) {});
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::istringstream list(text);
  Properties::getValueList(list);

  const std::string& path = FilePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // The first byte chooses the mode. Values are compared in keep mode
  // only: in expand mode a line is compared with the values as they stand
  // after the whole file was read, so a value naming its own key or a later
  // one may read back otherwise.
  const bool expand = size > 0 && (data[0] & 1) != 0;
  Properties before;
  before.load(path.c_str(), expand);
  if (!before.loaded()) return 0;
  Check(before.saveProperty(path) == 0);
  Properties after;
  after.load(path.c_str(), expand);
  Check(after.loaded());
  if (expand) return 0;
  // Keys are compared without regard to case: a commented line of another
  // spelling may come back to life in the key's place.
  std::unique_ptr<Properties::PropertyMap> want(before.getMap(""));
  std::unique_ptr<Properties::PropertyMap> got(after.getMap(""));
  Check((want == nullptr) == (got == nullptr));
  if (want == nullptr) return 0;
  Check(want->size() == got->size());
  for (const auto& entry : *want) {
    auto found = got->find(entry.first);
    Check(found != got->end() && found->second == entry.second);
    CheckSameList(before, after, entry.first, entry.second);
  }
  return 0;
}
