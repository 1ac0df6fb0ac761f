// What the settings store offers the configuration loader only; not part of
// the installed interface.
#ifndef ZARP_UTIL_SETTING_INTERNAL_H_
#define ZARP_UTIL_SETTING_INTERNAL_H_

#include <string>

namespace vexa {

// loadSettingFromFile(name) into value, and true; or false, without building
// an exception, where loadSettingFromFile would fail only because the
// setting's file does not exist. Other failures throw as loadSettingFromFile
// does. The configuration loader reads five settings at every load, and on
// a host that has not joined none of them exists.
bool LoadSettingFromFileIfExists(const std::string& name, std::string& value);

}  // namespace vexa

#endif  // ZARP_UTIL_SETTING_INTERNAL_H_
