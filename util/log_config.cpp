// Applying the configuration to the log channels: the level of the root
// channel ("log") and of named channels ("log.<channel>").
//
// The settings are read from the configuration object first, under its own
// lock only; the channels are changed afterwards through the channel table,
// so the configuration locks always come before the logging locks.
#include <map>
#include <string>
#include <vector>

#include "const.h"
#include "log.h"
#include "log_file.h"
#include "properties.h"
#include "strcls.h"

namespace vexa {

namespace {

// The logging module's own channel: it carries the warnings about bad
// settings.
const char kLogWriterChannel[] = "bg.logwriter";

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
  const std::string rootText = properties.getProperty(PN::ROOT_LOGGER_NAME, "INFO");
  int rootLevel = TextToLevel(rootText);
  if (rootLevel < 0) {
    warnings.push_back(VS("Illegal value for property 'log': '%s'. Using 'INFO'.",
                          rootText.c_str()));
    rootLevel = INFO;
  }

  // Later entries win: the writer's own WARN, then the keys, then "client",
  // which always writes everything.
  std::map<Logger*, std::pair<boost::shared_ptr<Logger>, int> > levels;
  levels[writer.get()] = std::make_pair(writer, static_cast<int>(WARN));
  const std::string prefix = std::string(PN::ROOT_LOGGER_NAME) + ".";
  std::unique_ptr<Properties::PropertyMap> keys = properties.getMap(prefix);
  if (keys) {
    for (const Properties::PropertyMap::value_type& entry : *keys) {
      const std::string name = entry.first.substr(prefix.size());
      if (name.empty()) {
        warnings.push_back(VS("Illegal log name: '%s'", entry.first.c_str()));
        continue;
      }
      int level = TextToLevel(entry.second);
      if (level < 0) {
        warnings.push_back(VS("Illegal log level. Property: '%s', value: '%s'",
                              entry.first.c_str(), entry.second.c_str()));
        continue;  // the channel keeps inheriting
      }
      boost::shared_ptr<Logger> channel = GetLogger(name);
      if (channel) levels[channel.get()] = std::make_pair(channel, level);
    }
  }
  levels[client.get()] = std::make_pair(client, static_cast<int>(TRACE));

  // 2. Apply. The configured levels are set first and every other named
  //    channel is reset to inherit last, which also drops the levels that
  //    channels cached from their parents under the previous settings.
  root->setLevel(rootLevel);
  for (const auto& entry : levels) entry.second.first->setLevel(entry.second.second);
  writer->setMemoryLevel(WARN);
  Logger* rootPtr = root.get();
  ForEachLogger([&levels, rootPtr](Logger& channel) {
    if (&channel != rootPtr && levels.find(&channel) == levels.end()) {
      channel.setLevel(-1);
    }
  });

  for (const std::string& text : warnings) {
    VEXA_LOG(writer, WARN, "%s", text.c_str());
  }
}

}  // namespace vexa
