#include "dos/dos_wildcard.h"

#include "os/ascii_case.h"

namespace zundral {
namespace {

// Splits a name at its last dot into the name part and the extension.
void SplitName(std::string_view name, std::string_view& base, std::string_view& ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

// Matches one part: "*" takes the rest of the part, "?" one character or
// none when the part has ended.
bool PartMatches(std::string_view pattern, std::string_view part) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (p == '?') continue;  // any character, or none past the end
    if (i >= part.size() || AsciiUpper(p) != AsciiUpper(part[i])) return false;
  }
  // The pattern may run past the part only with "?"s; the part may not run
  // past the pattern.
  return part.size() <= pattern.size();
}

}  // namespace

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool DosNameMatches(std::string_view pattern, std::string_view name) {
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitName(pattern, pattern_base, pattern_ext);
  SplitName(name, name_base, name_ext);
  return PartMatches(pattern_base, name_base) && PartMatches(pattern_ext, name_ext);
}

}  // namespace zundral
