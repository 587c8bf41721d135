#pragma once

// Which host directory holds each DOS drive, and where each mapping came
// from. The map is made once, at start-up, from the ZUNDRAL_DRIVE_<X>
// variables and a DOSBox configuration, and handed as a value to the path
// translator and, as variables, to the programs the run starts.

#include <map>
#include <string>

#include "os/environment.h"
#include "os/host_path.h"

namespace zundral {

struct DriveMapping {
  std::string directory;  // as given; checked when the drive is first used
  // Names the mapping in messages about it, e.g. "ZUNDRAL_DRIVE_C=/srv/c".
  std::string source;
  // A line for standard error about the value as given (blanks at its end),
  // "zundral: ..."; empty for none.
  std::string note = {};
  // The note names a likely mistake in what the drive maps (kept as given):
  // --drives shows it as the drive's problem.
  bool note_is_problem = false;
  friend bool operator==(const DriveMapping&, const DriveMapping&) = default;
};

// By upper-case drive letter.
using DriveMap = std::map<char, DriveMapping>;

// The name of the variable that maps a drive: ZUNDRAL_DRIVE_C for 'C'.
std::string DriveVariable(char drive);

// A variable's value as the run takes it, with a line for standard error
// when it ends in blanks (a `set NAME=value ` line keeps them): with
// Windows paths, where no path ends in a blank, they are dropped and the
// note says so; elsewhere they are kept, as a name may end in one, and the
// note names them (`doubtful`).
struct TakenValue {
  std::string value;
  std::string note;  // "zundral: ..."; empty when the value ends in no blank
  bool doubtful = false;
};
TakenValue TakeVariableValue(const std::string& name, std::string value, HostPathRules rules = kHostPathRules);

// The drives that ZUNDRAL_DRIVE_A .. ZUNDRAL_DRIVE_Z map, each value taken
// as TakeVariableValue takes it; a variable that is empty (or only blanks
// with Windows paths) maps nothing.
DriveMap DriveMapFromVariables(const Environment& env, HostPathRules rules = kHostPathRules);

// `preferred` with every drive of `fallback` that it does not map.
DriveMap WithDrivesOf(DriveMap preferred, const DriveMap& fallback);

// The variables that hand the map to a started program, so that it
// translates DOS paths as this process does.
std::map<std::string, std::string> DriveVariables(const DriveMap& drives);

}  // namespace zundral
