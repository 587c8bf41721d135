#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zundral {

// The names a directory's DESCRIPT.ION goes by. DOS finds it under any
// letter case; on a case-sensitive file system these names are tried first,
// in this order (the name this shell gives a new file, the DOS spelling,
// and the one some Windows programs write), and only when none of them
// stands is the directory read.
inline constexpr std::string_view kProbedDescriptIonNames[] = {"descript.ion", "DESCRIPT.ION", "Descript.ion"};

// The name a new file is created under.
inline constexpr std::string_view kNewDescriptIonName = "descript.ion";

// Among a directory's names, the one that is DESCRIPT.ION in some letter
// case: the first in byte order, or nothing.
std::optional<std::string> DescriptIonNameAmong(const std::vector<std::string>& names);

}  // namespace zundral
