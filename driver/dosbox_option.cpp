#include "driver/dosbox_option.h"

#include <optional>

#include "dos/dosbox_shell_line.h"
#include "os/errno_text.h"

namespace zundral {
namespace {

std::string Describe(const std::string& path, const DosboxConfigError& error) {
  switch (error.problem) {
    case DosboxConfigProblem::kUnreadable:
      return "zundral: cannot read DOSBox configuration " + path + ": " + ErrnoText(error.error);
    case DosboxConfigProblem::kNotAFile:
      if (error.kind == EntryKind::kDirectory) return "zundral: DOSBox configuration " + path + " is a directory";
      return "zundral: DOSBox configuration " + path +
             " is not a regular file but a device, FIFO, socket or dangling link";
    case DosboxConfigProblem::kEnvironmentFull:
      return "zundral: " + path + ":" + std::to_string(error.line) + ": SET " + error.variable +
             " does not fit in DOSBox's environment of " + std::to_string(kDosboxEnvironmentBytes) +
             " bytes; DOSBox refuses it (\"Not enough environment space left.\")";
    case DosboxConfigProblem::kTooLarge:
      break;
  }
  return "zundral: DOSBox configuration " + path + " is larger than 1 MiB; not a DOSBox configuration?";
}

std::string MountsNothing(const std::string& path) {
  return "zundral: DOSBox configuration " + path + " mounts no directory in its [autoexec] section";
}

}  // namespace

Result<DosboxOption, std::vector<std::string>> TakeDosboxOption(const std::optional<std::string>& option_file,
                                                                const std::optional<std::string>& dosbox_dir,
                                                                const Environment& env, HostFileSystem& fs) {
  DosboxOption option;
  std::optional<std::string> path = option_file;
  // A variable's blanks at the end as TakeVariableValue takes them.
  const auto variable = [&](const char* name) {
    TakenValue taken = TakeVariableValue(name, env.Get(name).value_or(""));
    if (!taken.note.empty()) option.notes.push_back(std::move(taken.note));
    return std::move(taken.value);
  };
  if (!path) {
    if (std::string from_env = variable("ZUNDRAL_DOSBOX_CONF"); !from_env.empty()) path = std::move(from_env);
  }
  if (!path) return option;
  option.file = *path;

  // DOSBox's working directory, where its relative mounts start: the
  // option's value, else ZUNDRAL_DOSBOX_DIR; empty is not given.
  std::string working_directory = dosbox_dir.value_or("");
  if (working_directory.empty()) working_directory = variable("ZUNDRAL_DOSBOX_DIR");

  // "~" is HOME, as DOSBox takes it; on Windows, where HOME is seldom set,
  // else the user's profile folder.
  std::string home = env.Get("HOME").value_or("");
#ifdef _WIN32
  constexpr HostPathStyle kStyle = HostPathStyle::kWindows;
  if (home.empty()) home = env.Get("USERPROFILE").value_or("");
#else
  constexpr HostPathStyle kStyle = HostPathStyle::kPosix;
#endif
  Result<DosboxDrives, DosboxConfigError> config = ReadDosboxConfig(fs, *path, home, working_directory, kStyle);
  if (!config.ok()) {
    std::vector<std::string> lines = std::move(option.notes);
    lines.push_back(Describe(*path, config.error()));
    return Fail(std::move(lines));
  }
  for (const DosboxNote& note : config->notes)
    option.notes.push_back("zundral: " + *path + ":" + std::to_string(note.line) + ": " + note.text);
  if (config->drives.empty()) {
    // The variables map the drives: a configuration without mounts is no
    // reason to stop.
    if (!DriveMapFromVariables(env).empty()) {
      option.notes.push_back(MountsNothing(*path) + "; the ZUNDRAL_DRIVE_<X> variables map the drives");
      return option;
    }
    // The notes first, as they may say why nothing is mounted; the line
    // that stops the run last.
    std::vector<std::string> lines = std::move(option.notes);
    lines.push_back(MountsNothing(*path));
    return Fail(std::move(lines));
  }
  option.drives = std::move(config->drives);
  return option;
}

}  // namespace zundral
