/*
 * Builds a drive map from variables, fills the gaps of one map from another, and turns a map back
 * into variables.
 */
#include "dos/drive_map.h"

namespace zundral {

std::string DriveVariable(char drive) { return std::string("ZUNDRAL_DRIVE_") + drive; }

DriveMap DriveMapFromVariables(const Environment& env) {
  DriveMap drives;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string variable = DriveVariable(drive);
    std::optional<std::string> value = env.Get(variable);
    if (!value || value->empty()) continue;
    drives[drive] = DriveMapping{*value, variable + "=" + *value};
  }
  return drives;
}

DriveMap WithDrivesOf(DriveMap preferred, const DriveMap& fallback) {
  // emplace leaves an existing key alone, so a preferred mapping keeps both its directory and its
  // source.
  for (const auto& [drive, mapping] : fallback) preferred.emplace(drive, mapping);
  return preferred;
}

std::map<std::string, std::string> DriveVariables(const DriveMap& drives) {
  std::map<std::string, std::string> variables;
  // The source is dropped here.
  for (const auto& [drive, mapping] : drives) variables[DriveVariable(drive)] = mapping.directory;
  return variables;
}

}  // namespace zundral
