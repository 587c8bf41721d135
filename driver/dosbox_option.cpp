#include "driver/dosbox_option.h"

#include <cstring>
#include <optional>

namespace zundral {
namespace {

std::string Describe(const std::string& path, const DosboxConfigError& error) {
  switch (error.problem) {
    case DosboxConfigProblem::kUnreadable:
      return "zundral: cannot read DOSBox configuration " + path + ": " + std::strerror(error.error.value);
    case DosboxConfigProblem::kNoMount:
      break;
  }
  return "zundral: DOSBox configuration " + path + " mounts no directory in its [autoexec] section";
}

}  // namespace

Result<DosboxOption, std::string> TakeDosboxOption(const std::optional<std::string>& option_file,
                                                   const Environment& env, HostFileSystem& fs) {
  DosboxOption option;
  std::optional<std::string> path = option_file;
  if (std::optional<std::string> from_env = env.Get("ZUNDRAL_DOSBOX_CONF"); !path && from_env && !from_env->empty()) {
    path = from_env;
  }
  if (!path) return option;

  Result<DosboxDrives, DosboxConfigError> config = ReadDosboxConfig(fs, *path, env.Get("HOME").value_or(""));
  if (!config.ok()) {
    // The variables map the drives: a configuration without mounts is no
    // reason to stop.
    if (config.error().problem == DosboxConfigProblem::kNoMount && !DriveMapFromVariables(env).empty()) {
      option.notes.push_back(Describe(*path, config.error()) + "; the ZUNDRAL_DRIVE_<X> variables map the drives");
      return option;
    }
    return Fail(Describe(*path, config.error()));
  }
  option.drives = std::move(config->drives);
  for (const DosboxNote& note : config->notes)
    option.notes.push_back("zundral: " + *path + ":" + std::to_string(note.line) + ": " + note.text);
  return option;
}

}  // namespace zundral
