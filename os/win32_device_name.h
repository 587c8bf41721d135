#pragma once

#include <string_view>

namespace zundral {

// True when Windows takes `name` (one path component, UTF-8) as a device
// in every directory: CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 in any
// letter case, also with an extension or trailing blanks or dots
// ("nul.txt", "CON ."). Such a name never reaches a file.
bool IsWindowsDeviceName(std::string_view name);

}  // namespace zundral
