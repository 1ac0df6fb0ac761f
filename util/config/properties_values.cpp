// Value lists of the configuration object: inline lists, file references
// read through the secure stream, the per-key cache and list changes.
#include "properties.h"

#include <algorithm>
#include <istream>
#include <list>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "log.h"
#include "properties_internal.h"
#include "secure_fstream.h"
#include "secure_open.h"

namespace vexa {

using namespace properties_internal;

bool Properties::isFileReference(const std::string& value) {
  std::string decoded = value;
  removeEscapes(decoded);
  return decoded.compare(0, 5, "file:") == 0;
}

std::string Properties::getFileNameFromFileReference(const std::string& value) {
  std::string decoded = value;
  removeEscapes(decoded);
  if (decoded.compare(0, 5, "file:") != 0) return std::string();
  return decoded.substr(5);
}

void Properties::parseValueList(const std::string& text, std::list<std::string>& items) {
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsListSeparator(text[pos])) ++pos;
    if (pos == text.size()) break;
    // The item ends at the first separator after its first character that
    // is neither escaped nor inside a quotation opened in the item.
    QuoteScanner scan;
    scan.feed(text[pos]);
    size_t end = pos + 1;
    for (; end < text.size(); ++end) {
      if (IsListSeparator(text[end]) && !scan.escaped() && !scan.inQuotes()) break;
      scan.feed(text[end]);
    }
    std::string item = text.substr(pos, end - pos);
    removeEscapes(item);
    unescapeValue(item);
    items.push_back(item);
    pos = end;
  }
}

std::string Properties::valueListToString(const std::list<std::string>& values,
                                          bool escape, bool escapeDollars,
                                          char separator) {
  if (escape) return WrittenList(values, escapeDollars, true, separator);
  std::string out;
  bool first = true;
  for (const std::string& item : values) {
    if (!first) out += separator;
    first = false;
    out += item;
  }
  return out;
}

// ---- Value lists ----------------------------------------------------------------

namespace {

// The line for a referenced file that the secure open refused.
void LogRefusedFile(int status, const std::string& file, const std::string& key) {
  boost::shared_ptr<Logger> log = PropLogger();
  const char* f = file.c_str();
  const char* k = key.c_str();
  switch (status) {
    case SECOPEN_NOT_FOUND:
      VEXA_LOG(log, Logger::DEBUG, "Config file [%s] does not exist.", f);
      break;
    case SECOPEN_BAD_OWNER:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is not owned by root. Skip reading config file for "
               "property %s. Please change its owner to root to enhance security.",
               f, k);
      break;
    case SECOPEN_WORLD_WRITABLE:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is world writable. Skip reading config file for "
               "property %s. Please ensure the file is not world writable to enhance "
               "security.",
               f, k);
      break;
    case SECOPEN_PERMISSION_DENIED:
      VEXA_LOG(log, Logger::WARN,
               "No permission to access config file [%s]. Skip reading config file "
               "for property %s. Please ensure the file is accessible.",
               f, k);
      break;
    case SECOPEN_SYMLINK:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is symlink. Skip reading config file for property "
               "%s. Please ensure the file is not symlink",
               f, k);
      break;
    case SECOPEN_HARD_LINKS:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] has more than one hardlinks. Skip reading config "
               "file for property %s. Please ensure the file has only one hardlink",
               f, k);
      break;
    case SECOPEN_NOT_REGULAR:
      VEXA_LOG(log, Logger::WARN,
               "Config file [%s] is not a regular file. Skip reading config file for "
               "property %s. Please ensure the file is a regular file.",
               f, k);
      break;
    default:
      VEXA_LOG(log, Logger::DEBUG,
               "Cannot open config file [%s] due to unknown error. Skip reading "
               "config file for property %s (status=%d).",
               f, k, status);
  }
}

typedef boost::shared_ptr<std::list<std::string> > MutableList;

// The list that one candidate text gives, or null when it gives none (an
// empty text, or a file that cannot be used).
MutableList ListFromCandidate(const std::string& text, bool isDefault,
                              const std::string& key) {
  if (text.empty()) return MutableList();
  if (!Properties::isFileReference(text)) {
    MutableList items(new std::list<std::string>);
    Properties::parseValueList(text, *items);
    return items;
  }
  const std::string file = Properties::getFileNameFromFileReference(text);
  try {
    secure_ifstream stream(file);
    if (!stream.fail() && !stream.bad()) {
      MutableList items = Properties::getValueList(stream);
      // A read error part-way would give a truncated list.
      if (!stream.bad()) return items;
    }
  } catch (const FileSecurityException& e) {
    LogRefusedFile(e.status(), file, key);
    return MutableList();
  }
  VEXA_LOG(PropLogger(), isDefault ? Logger::DEBUG : Logger::WARN,
           "Unable to open property values file: %s", file.c_str());
  return MutableList();
}

void LogList(const std::string& key, const std::list<std::string>& items) {
  boost::shared_ptr<Logger> log = PropLogger();
  if (!log || !log->isEnabled(Logger::TRACE)) return;
  std::string text = key + ": ";
  for (const std::string& item : items) text += "(" + item + "), ";
  VEXA_LOG(log, Logger::DEBUG, "Property list %s", text.c_str());
}

}  // namespace

Properties::ValueList Properties::getValueList(const std::string& key,
                                               const std::string& defaultValue) {
  bool skipOwnValue = false;
  std::string own;
  unsigned long generation;
  {
    Lock guard(m_mutex);
    std::map<std::string, ValueList>::iterator cached = m_listCache.find(key);
    if (cached != m_listCache.end()) {
      PropertyMap::iterator from = m_listDefaults.find(key);
      if (from == m_listDefaults.end() || from->second == defaultValue) return cached->second;
      // Built from another default: the key's own value gave nothing then.
      m_listDefaults.erase(from);
      m_listCache.erase(cached);
      skipOwnValue = true;
    }
    PropertyMap::const_iterator raw = m_rawValues.find(key);
    if (raw != m_rawValues.end()) own = raw->second;
    generation = m_listGeneration;
  }

  // Files are read without the lock.
  MutableList items;
  bool fromDefault = false;
  if (!skipOwnValue) items = ListFromCandidate(own, false, key);
  if (!items) {
    items = ListFromCandidate(defaultValue, true, key);
    fromDefault = true;
  }
  if (items) {
    LogList(key, *items);
  } else {
    items.reset(new std::list<std::string>);
  }

  ValueList list = items;
  Lock guard(m_mutex);
  // The key changed while its value was parsed: the list is that of the
  // value as it was, and the cache is left to the next call.
  if (generation != m_listGeneration) return list;
  if (fromDefault) {
    m_listDefaults[key] = defaultValue;
  } else {
    m_listDefaults.erase(key);
  }
  m_listCache[key] = list;
  return list;
}

boost::shared_ptr<std::list<std::string> > Properties::getValueList(std::istream& stream) {
  MutableList items(new std::list<std::string>);
  std::string line;
  while (std::getline(stream, line)) {
    size_t first = 0, last = line.size();
    while (first < last && IsWhite(line[first])) ++first;
    while (last > first && IsWhite(line[last - 1])) --last;
    if (first == last || IsCommentStart(line[first])) continue;
    std::string item = line.substr(first, last - first);
    unescapeValue(item);
    items->push_back(item);
  }
  return items;
}

void Properties::setValueList(const std::string& key, const std::list<std::string>& values,
                              bool escapeDollars) {
  Lock guard(m_mutex);
  m_values[key] = valueListToString(values, false, escapeDollars, ' ');
  // The intermediate value in the form the reader gives it: with the
  // control escapes decoded (they stand inside quotes), so that a rewrite
  // writes it back as it is.
  std::string raw = valueListToString(values, true, escapeDollars, ' ');
  replaceSpecials(raw);
  m_rawValues[key] = raw;
  m_listDefaults.erase(key);
  m_listCache.erase(key);
  ++m_listGeneration;
  m_modified = true;
}

// Both changes hold the object's lock from the read to the store, so that
// two changes of one key cannot overwrite each other.
bool Properties::addValueList(const std::string& key, const std::list<std::string>& items,
                              bool escapeDollars) {
  Lock guard(m_mutex);
  ValueList current = getValueList(key, "");
  std::vector<std::string> merged(current->begin(), current->end());
  merged.insert(merged.end(), items.begin(), items.end());
  std::sort(merged.begin(), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  const std::list<std::string> result(merged.begin(), merged.end());
  if (valueListToString(result, false, escapeDollars, ' ') == getProperty(key)) return false;
  setValueList(key, result, escapeDollars);
  return true;
}

bool Properties::delValueList(const std::string& key, const std::list<std::string>& items,
                              bool escapeDollars) {
  Lock guard(m_mutex);
  ValueList current = getValueList(key, "");
  std::list<std::string> rest(current->begin(), current->end());
  bool removed = false;
  for (const std::string& item : items) {
    std::list<std::string>::iterator found = std::find(rest.begin(), rest.end(), item);
    if (found == rest.end()) continue;
    rest.erase(found);
    removed = true;
  }
  if (removed) setValueList(key, rest, escapeDollars);
  return removed;
}

}  // namespace vexa
