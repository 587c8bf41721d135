#pragma once

// Which host directory holds each DOS drive, and where each mapping came
// from. The map is made once, at start-up, from the ZUNDRAL_DRIVE_<X>
// variables and a DOSBox configuration, and handed as a value to the path
// translator and, as variables, to the programs the run starts.

#include <map>
#include <string>

#include "os/environment.h"

namespace zundral {

struct DriveMapping {
  std::string directory;  // as given; checked when the drive is first used
  // Names the mapping in messages about it, e.g. "ZUNDRAL_DRIVE_C=/srv/c".
  std::string source;
  friend bool operator==(const DriveMapping&, const DriveMapping&) = default;
};

// By upper-case drive letter.
using DriveMap = std::map<char, DriveMapping>;

// The name of the variable that maps a drive: ZUNDRAL_DRIVE_C for 'C'.
std::string DriveVariable(char drive);

// The drives that ZUNDRAL_DRIVE_A .. ZUNDRAL_DRIVE_Z map; a variable that is
// empty maps nothing.
DriveMap DriveMapFromVariables(const Environment& env);

// `preferred` with every drive of `fallback` that it does not map.
DriveMap WithDrivesOf(DriveMap preferred, const DriveMap& fallback);

// The variables that hand the map to a started program, so that it
// translates DOS paths as this process does.
std::map<std::string, std::string> DriveVariables(const DriveMap& drives);

}  // namespace zundral
