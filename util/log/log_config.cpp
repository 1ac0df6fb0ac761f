// Applying the configuration to the logging system: the level, facility,
// show-more flags and memory level of the root and of named channels, the
// destination, and the ring buffer; and the list of ignored programs.
//
// The settings are read from the configuration object first, under its own
// lock only; the channels are changed afterwards through the channel table,
// so the configuration locks always come before the logging locks. Warnings
// about bad values are written once everything has been applied.
#include <errno.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "const.h"
#include "log.h"
#include "log_file.h"
#include "log_ring.h"
#include "osport.h"
#include "properties.h"
#include "strcls.h"

namespace vexa {

namespace {

// The logging module's own channel: it carries the warnings about bad
// settings.
const char kLogWriterChannel[] = "bg.logwriter";
const int kUnset = -2;  // a memory level that no key names: left as it is

// What one run decides for a channel. level, facility and showMore at -1
// mean inherit.
struct ChannelPlan {
  boost::shared_ptr<Logger> channel;
  int level = -1;
  int facility = -1;
  int showMore = -1;
  int memoryLevel = kUnset;
};

class Plan {
 public:
  // The channel's entry, made (with the channel) on first use; null after
  // logging has been closed.
  ChannelPlan* at(const std::string& name) {
    boost::shared_ptr<Logger> channel = Logger::GetLogger(name);
    if (!channel) return nullptr;
    ChannelPlan& entry = m_entries[channel.get()];
    entry.channel = channel;
    return &entry;
  }
  const ChannelPlan* find(Logger* channel) const {
    auto found = m_entries.find(channel);
    return found == m_entries.end() ? nullptr : &found->second;
  }
  const std::map<Logger*, ChannelPlan>& entries() const { return m_entries; }

 private:
  std::map<Logger*, ChannelPlan> m_entries;
};

const char* ProgramName() {
  if (program_invocation_short_name == nullptr || *program_invocation_short_name == '\0') {
    detect_progname();
  }
  return program_invocation_short_name ? program_invocation_short_name : "";
}

// Calls f(key, channel name, value) for every key under prefix + ".".
template <typename F>
void ForEachUnder(Properties& properties, const std::string& prefix, F f) {
  const std::string withDot = prefix + ".";
  std::unique_ptr<Properties::PropertyMap> keys(properties.getMap(withDot));
  if (!keys) return;
  for (const Properties::PropertyMap::value_type& entry : *keys) {
    f(entry.first, entry.first.substr(withDot.size()), entry.second);
  }
}

// The facility a key names, or -1 when it has no value; a value that names
// no facility gives auth and a warning.
int GetFacility(Properties& properties, const std::string& key,
                std::vector<std::string>& warnings) {
  const std::string value = properties.getProperty(key);
  if (value.empty()) return -1;
  int facility = Logger::TextToFacility(value);
  if (facility >= 0) return facility;
  warnings.push_back(VS("Illegal value facility name: '%s' for '%s'. Using '%s'.",
                        value.c_str(), key.c_str(), "auth"));
  return Logger::TextToFacility("auth");
}

// The root facility for every program ("*"), then for this one, and the
// facilities of named channels.
void ReadFacilities(Properties& properties, const std::string& suffix, int& rootFacility,
                    Plan& plan, std::vector<std::string>& warnings) {
  int facility = GetFacility(properties, std::string(PN::LOGGER_FACILITY) + "." + suffix,
                             warnings);
  if (facility != -1) rootFacility = facility;
  ForEachUnder(properties, PN::LOGGER_FACILITY,
               [&](const std::string& key, const std::string& name, const std::string& value) {
                 if (name.empty()) {
                   warnings.push_back(VS("Illegal facility name: '%s'", key.c_str()));
                   return;
                 }
                 int f = Logger::TextToFacility(value);
                 if (f == -1) {
                   warnings.push_back(VS("Illegal log facility. Property: '%s', value: '%s'",
                                         key.c_str(), value.c_str()));
                   return;
                 }
                 if (ChannelPlan* entry = plan.at(name)) entry->facility = f;
               });
}

int ParseShowMore(const std::string& value) {
  return static_cast<int>(strtol(value.c_str(), nullptr, 10));
}

void ReadShowMore(Properties& properties, int& rootShowMore, Plan& plan,
                  std::vector<std::string>& warnings) {
  const std::string value = properties.getProperty(PN::LOGGER_SHOW_MORE);
  rootShowMore = value.empty() ? 0 : ParseShowMore(value);
  if (rootShowMore < 0) rootShowMore = 0;  // the root always has a value
  ForEachUnder(properties, PN::LOGGER_SHOW_MORE,
               [&](const std::string& key, const std::string& name, const std::string& v) {
                 if (name.empty()) {
                   warnings.push_back(VS("Illegal log name: '%s'", key.c_str()));
                   return;
                 }
                 if (ChannelPlan* entry = plan.at(name)) {
                   entry->showMore = v.empty() ? -1 : ParseShowMore(v);
                 }
               });
}

}  // namespace

void Logger::ReconfigureLevels(Properties& properties) {
  init();
  boost::shared_ptr<Logger> root = GetLogger(std::string());
  boost::shared_ptr<Logger> writer = GetLogger(kLogWriterChannel);
  boost::shared_ptr<Logger> client = GetLogger("client");
  if (!root || !writer || !client) return;  // logging has been closed

  // The destination may have changed: choose it again from this object.
  openLog(true, properties);

  // 1. Read the settings. Channels named by a key are made here, before the
  //    table is walked.
  std::vector<std::string> warnings;
  Plan plan;
  const std::string rootText = properties.getProperty(PN::ROOT_LOGGER_NAME, "INFO");
  int rootLevel = TextToLevel(rootText);
  if (rootLevel < 0) {
    warnings.push_back(VS("Illegal value for property 'log': '%s'. Using 'INFO'.",
                          rootText.c_str()));
    rootLevel = INFO;
  }

  // The writer's own settings come first, so that keys naming it win; then
  // the level keys, then "client", which always writes everything.
  ChannelPlan* own = plan.at(kLogWriterChannel);
  if (!own) return;
  own->level = WARN;
  own->memoryLevel = WARN;
  own->facility = TextToFacility("auth");
  ForEachUnder(properties, PN::ROOT_LOGGER_NAME,
               [&](const std::string& key, const std::string& name, const std::string& value) {
                 if (name.empty()) {
                   warnings.push_back(VS("Illegal log name: '%s'", key.c_str()));
                   return;
                 }
                 int level = TextToLevel(value);
                 if (level < 0) {
                   warnings.push_back(VS("Illegal log level. Property: '%s', value: '%s'",
                                         key.c_str(), value.c_str()));
                   return;  // the channel keeps inheriting
                 }
                 if (ChannelPlan* entry = plan.at(name)) entry->level = level;
               });
  if (ChannelPlan* entry = plan.at("client")) entry->level = TRACE;

  // Facilities: "*" first, then this program's key, which wins; the
  // channel keys are read with each, as the two passes always have been.
  // The root keeps its facility when no key sets one.
  int rootFacility = -1;
  ReadFacilities(properties, "*", rootFacility, plan, warnings);
  ReadFacilities(properties, ProgramName(), rootFacility, plan, warnings);

  int rootShowMore = 0;
  ReadShowMore(properties, rootShowMore, plan, warnings);

  // Memory levels and the ring buffer, only when the program allows it.
  boost::shared_ptr<CircularBuffer> ring = CircularBuffer::GetCircularBuffer();
  const bool memory = ring && ring->activated();
  int rootMemoryLevel = kUnset;
  bool enableRing = false;
  unsigned ringSize = 0;
  if (memory) {
    rootMemoryLevel = TextToLevel(properties.getProperty(PN::ROOT_MEMORY_NAME, "INFO"));
    if (rootMemoryLevel < 0) {
      warnings.push_back("Circular buffer log level cannot be NONE. Using 'INFO'.");
      rootMemoryLevel = INFO;
    }
    ForEachUnder(properties, PN::ROOT_MEMORY_NAME,
                 [&](const std::string& key, const std::string& name, const std::string& value) {
                   if (name.empty()) {
                     warnings.push_back(VS("Illegal log.memory name: '%s'", key.c_str()));
                     return;
                   }
                   if (ChannelPlan* entry = plan.at(name)) entry->memoryLevel = TextToLevel(value);
                 });
    enableRing = properties.getBool(PN::LOGGER_MEMORY_ENABLED, false);
    if (enableRing) ringSize = CircularBuffer::SizeFrom(properties);
  }
  // 2. Apply. Every named channel is set to what the run decided, inherit
  //    otherwise. Memory levels change only where a key names them.
  root->setLevel(rootLevel);
  if (rootFacility != -1) root->setFacility(rootFacility);
  root->setShowMore(rootShowMore);
  if (rootMemoryLevel != kUnset) root->setMemoryLevel(rootMemoryLevel);
  Logger* rootPtr = root.get();
  ForEachLogger([&plan, rootPtr](Logger& channel) {
    if (&channel == rootPtr) return;
    const ChannelPlan* entry = plan.find(&channel);
    channel.setLevel(entry ? entry->level : -1);
    channel.setFacility(entry ? entry->facility : -1);
    channel.setShowMore(entry ? entry->showMore : -1);
    if (entry && entry->memoryLevel != kUnset) channel.setMemoryLevel(entry->memoryLevel);
  });
  // Levels that channels cached from their parents meanwhile, or under the
  // previous settings, are looked up again.
  LevelsChanged();

  for (const std::string& text : warnings) {
    VEXA_LOG(writer, WARN, "%s", text.c_str());
  }
  if (enableRing) {
    if (ring->init(writer, ringSize)) {
      VEXA_LOG(writer, INFO, "circular buffer has been enabled ");
    } else {
      VEXA_LOG(writer, WARN, "circular buffer is not enabled ");
    }
  }
}

bool Logger::ignoreProgram(const char* programName) {
  if (programName == nullptr) return false;
  Properties::ValueList list = Props().getValueList(PN::LOGGER_PROGRAM_IGNORE, "");
  if (!list) return false;
  for (const std::string& item : *list) {
    if (item == programName) return true;
  }
  return false;
}

}  // namespace vexa
