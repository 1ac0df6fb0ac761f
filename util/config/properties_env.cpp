// Dollar-sign variables of the configuration file: expanding, marking and
// writing them back, and the variables read from the settings store.
#include "properties.h"

#include <stdlib.h>

#include <string>

#include "error_util.h"
#include "log.h"
#include "properties_internal.h"

namespace vexa {

namespace {

// Bytes that variable references may insert into one value. A reference
// may insert the intermediate value of an earlier key, so without a bound a
// few dozen lines that each name the line before twice would double the
// value at every line.
const size_t kMaxInsertedPerValue = 64 * 1024;

}  // namespace

using namespace properties_internal;

// ---- Variables ----------------------------------------------------------------

void Properties::expandEnvVariables(std::string& value) {
  if (value.find('$') == std::string::npos) return;
  Lock guard(m_mutex);
  std::string out;
  out.reserve(value.size());
  // Quote and escape state follow the written text only: inserted text is
  // not scanned again.
  QuoteScanner scan;
  size_t room = kMaxInsertedPerValue;
  bool warned = false;
  size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (c != '$') {
      out += c;
      scan.feed(c);
      ++i;
      continue;
    }
    if (scan.inSingle()) {
      out += m_expand ? "$" : "$$";
      scan.feed(c);
      ++i;
      continue;
    }
    if (scan.escaped()) {
      if (!m_expand) out += "$\\";
      out += '$';
      scan.feed(c);
      ++i;
      continue;
    }
    size_t nameEnd = i + 1;
    if (nameEnd < value.size() && IsAsciiDigit(value[nameEnd])) {
      ++nameEnd;
    } else if (nameEnd < value.size() &&
               (IsAsciiLetter(value[nameEnd]) || value[nameEnd] == '_')) {
      while (nameEnd < value.size() && IsNameChar(value[nameEnd])) ++nameEnd;
    }
    const std::string name = value.substr(i + 1, nameEnd - i - 1);
    for (size_t k = i; k < nameEnd; ++k) scan.feed(value[k]);
    i = nameEnd;
    if (!m_expand) {
      out += '$';
      out += name;
      out += '$';
      continue;
    }
    std::string text = m_variables[name];
    if (text.empty()) {
      const char* env = secure_getenv(name.c_str());
      if (env != nullptr) {
        text = env;
      } else {
        PropertyMap::const_iterator raw = m_rawValues.find(name);
        if (raw != m_rawValues.end()) text = raw->second;
      }
    }
    if (text.empty()) continue;
    unescapeValue(text);
    if (text.size() > room) {
      if (!warned) {
        VEXA_LOG(PropLogger(), Logger::WARN,
                 "Variable expansion in property file exceeds %zu bytes; $%s is dropped.",
                 kMaxInsertedPerValue, name.c_str());
        warned = true;
      }
      continue;
    }
    room -= text.size();
    out += text;
  }
  value.swap(out);
}

void Properties::unexpandEnvVariables(std::string& value) {
  Lock guard(m_mutex);
  if (m_expand) return;
  std::string out;
  out.reserve(value.size());
  QuoteScanner scan;
  size_t i = 0;
  auto advance = [&](size_t count) {
    for (size_t k = 0; k < count && i < value.size(); ++k) scan.feed(value[i++]);
  };
  while (i < value.size()) {
    const char c = value[i];
    if (c != '$') {
      out += c;
      advance(1);
      continue;
    }
    const bool pair = i + 1 < value.size() && value[i + 1] == '$';
    if (scan.inSingle()) {
      out += '$';
      advance(pair ? 2 : 1);
      continue;
    }
    if (scan.escaped()) {
      // "\$\$" is the marked form of a written "\$".
      out += '$';
      advance(i + 2 < value.size() && value[i + 1] == '\\' && value[i + 2] == '$' ? 3 : 1);
      continue;
    }
    if (pair) {
      out += '$';
      advance(2);
      continue;
    }
    size_t later = value.find('$', i + 1);
    if (later == std::string::npos) {
      out += '$';
      advance(1);
      continue;
    }
    // A name of one digit never runs into what follows, so what follows
    // stays as it is (an escape would not be decoded where the value ends
    // inside an unclosed quotation).
    const bool digitName = later == i + 2 && IsAsciiDigit(value[i + 1]);
    out.append(value, i, later - i);
    advance(later - i + 1);
    if (!digitName && i < value.size() && IsNameChar(value[i])) {
      AppendHexEscape(out, value[i]);
      advance(1);
    }
  }
  value.swap(out);
}

std::string Properties::zoneNameFromDN(const std::string& dn) {
  size_t at = dn.find("CN=");
  if (at == std::string::npos) at = dn.find("OU=");
  if (at == std::string::npos) return dn;
  at += 3;
  size_t comma = dn.find(',', at);
  return dn.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
}

void Properties::loadVariable(const std::string& setting, const std::string& variable) {
  Lock guard(m_mutex);
  std::string text = "<unknown>";
  try {
    std::string stored;
    if (ReadStoredSetting(setting, stored)) {
      text = setting == "zonename" ? zoneNameFromDN(stored) : stored;
    }
  } catch (const VEXAException&) {
    text = "<unknown>";
  }
  m_variables[variable] = text;
}

}  // namespace vexa
