#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bbsdata/area_list.h"

namespace zundral {

// The areas a run leaves out on purpose: by name or number, and by the DOS
// drive their files lie on.
struct AreaExclusions {
  std::vector<std::string> areas;  // as given: an area's name (any letter case) or its number from 1
  std::string drives;              // upper-case drive letters

  bool empty() const { return areas.empty() && drives.empty(); }
};

// Why an area is left out, or nothing when it is walked. `number` counts
// the areas of the list from 1; `listing_path` is the listing's DOS path.
// An area is left out by drive when its files or its listing lie there.
std::optional<std::string> WhyAreaLeftOut(const AreaExclusions& exclusions, const FileArea& area, int64_t number,
                                          const std::string& listing_path);

// A drive as --exclude-drive takes it ("e", "E" or "E:"), in upper case;
// nothing for anything else.
std::optional<char> ExcludedDriveLetter(const std::string& given);

}  // namespace zundral
