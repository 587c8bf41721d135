#pragma once

#include <string_view>

namespace zundral {

// True when the name has a DOS wildcard ("*" or "?").
bool HasWildcard(std::string_view name);

// Matches a file name against a DOS pattern as a DOS directory search does:
// the name part and the extension (after the last dot) are matched
// separately, "*" matches the rest of its part, "?" one character or none at
// the end of its part; letters compare case-insensitively. "4DOS*.EXE"
// matches "4DOS.EXE" and "4dosx.exe", not "4DOS.EXE.BAK" nor "X4DOS.EXE".
bool DosNameMatches(std::string_view pattern, std::string_view name);

}  // namespace zundral
