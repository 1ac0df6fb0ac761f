// Feeds arbitrary bytes to the configuration line reader and every stage of
// the value decoding, in both expansion modes, and checks that each value
// read writes and reads back as the same bytes. The whole input is also
// loaded as a file, so that values may name the keys before them.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <list>
#include <sstream>
#include <string>

#include "log.h"
#include "properties.h"

namespace {

using vexa::Properties;

void Check(bool ok) {
  if (!ok) abort();
}

// Expand mode looks names up and records each one in the object's variables
// table, so every input gets a fresh object; keep mode looks nothing up.
Properties* gExpanding = nullptr;
Properties* gKeeping = nullptr;

// The loader's steps for one logical line.
bool ReadValue(Properties& props, const std::string& line, std::string& key,
               std::string& value) {
  if (!Properties::getPropertyFromLine(line, key, value)) return false;
  props.expandEnvVariables(value);
  Properties::removeEscapes(value);
  Properties::unescapeValue(value);
  return true;
}

void RoundTrip(const std::string& value) {
  std::string written;
  Properties::putPropertyToLine(written, "key", value, true);
  std::istringstream stream(written + "\n");
  std::string line, key, back;
  Properties::getLine(stream, line);
  Check(ReadValue(*gExpanding, line, key, back));
  Check(key == "key" && back == value);
}

void Exercise(const std::string& line) {
  std::string key, value;
  if (!Properties::getPropertyFromLine(line, key, value)) return;
  Properties::isQuoted(value);
  Properties::isEscaped(value);
  std::list<std::string> items;
  Properties::parseValueList(value, items);
  Properties::isFileReference(value);
  Properties::getFileNameFromFileReference(value);

  std::string kept = value;
  gKeeping->expandEnvVariables(kept);
  std::string marked = kept;
  Properties::escapeValue(marked, false, false);
  gKeeping->unexpandEnvVariables(kept);

  std::string effective = value;
  gExpanding->expandEnvVariables(effective);
  Properties::removeEscapes(effective);
  Properties::unescapeValue(effective);
  RoundTrip(effective);
  RoundTrip(key);
}

void QuietLevels() {
  vexa::Logger::GetLogger("")->setLevel(vexa::Logger::DISABLED);
  vexa::Logger::GetLogger("bg.logwriter")->setLevel(vexa::Logger::DISABLED);
  vexa::Logger::GetLogger("client")->setLevel(vexa::Logger::DISABLED);
}

void DropLine(int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Keep the fuzzer's output to its findings; a load applies the input's
  // own log levels, so lines that pass anyway go nowhere.
  vexa::Logger::SetSystemLogSink(&DropLine);
  vexa::Logger::GetLogger("")->setLevel(vexa::Logger::DISABLED);
  vexa::Logger::GetLogger("")->setMemoryLevel(vexa::Logger::DISABLED);
  gKeeping = new Properties;
  std::istringstream empty;
  gKeeping->load(empty, false);  // keep mode
  // Loading applied the (empty) configuration's levels; quiet them again.
  QuietLevels();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Properties expanding;
  gExpanding = &expanding;
  for (bool stopAtComments : {true, false}) {
    std::istringstream stream(text);
    std::string line, buffer;
    while (stream.peek() != std::char_traits<char>::eof()) {
      Properties::getLine(stream, line, buffer, stopAtComments);
      Exercise(line);
    }
  }
  RoundTrip(text);
  gExpanding = nullptr;

  Properties loaded;
  std::istringstream file(text);
  loaded.load(file, true);
  QuietLevels();
  return 0;
}
