/*
 * Turns per-drive environment variables into a map from drive letter to host directory, merges two
 * such maps and writes a map back out as variables. On the way in each value has its trailing
 * blanks examined first, so the directory and the source text hold the value as finally taken. On
 * the way back only the directory is kept.
 */
#include "dos/drive_map.h"

namespace zundral {

std::string DriveVariable(char drive) { return std::string("ZUNDRAL_DRIVE_") + drive; }

TakenValue TakeVariableValue(const std::string& name, std::string value, HostPathRules rules) {
  size_t end = value.size();
  while (end > 0 && (value[end - 1] == ' ' || value[end - 1] == '\t')) --end;
  // Blanks and tabs both count: "C:\bbs" with two blanks behind it has size 8 and end 6, so the
  // note says "2 blanks".
  const size_t blanks = value.size() - end;
  if (blanks == 0) return {std::move(value), {}, false};
  const std::string ends_in = name + " ends in " + (blanks == 1 ? "a blank" : std::to_string(blanks) + " blanks");
  if (rules == HostPathRules::kWindows) {
    value.resize(end);
    return {value, "zundral: " + ends_in + ", which no Windows path can: taken as " + name + "=" + value, false};
  }
  return {value, "zundral: " + ends_in + ", kept as part of the name: '" + value + "'", true};
}

DriveMap DriveMapFromVariables(const Environment& env, HostPathRules rules) {
  DriveMap drives;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string variable = DriveVariable(drive);
    std::optional<std::string> given = env.Get(variable);
    if (!given || given->empty()) continue;
    TakenValue taken = TakeVariableValue(variable, std::move(*given), rules);
    if (taken.value.empty()) continue;
    drives[drive] = DriveMapping{taken.value, variable + "=" + taken.value, std::move(taken.note), taken.doubtful};
  }
  return drives;
}

DriveMap WithDrivesOf(DriveMap preferred, const DriveMap& fallback) {
  // emplace leaves a letter that is already mapped untouched, which is what gives `preferred` its
  // precedence.
  for (const auto& [drive, mapping] : fallback) preferred.emplace(drive, mapping);
  return preferred;
}

std::map<std::string, std::string> DriveVariables(const DriveMap& drives) {
  std::map<std::string, std::string> variables;
  for (const auto& [drive, mapping] : drives) variables[DriveVariable(drive)] = mapping.directory;
  return variables;
}

}  // namespace zundral
