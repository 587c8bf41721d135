#include "driver/dosbox_option.h"

#include <cstring>
#include <optional>

namespace zundral {
namespace {

constexpr std::string_view kOption = "--dosbox-conf";

std::string Describe(const std::string& path, const DosboxConfigError& error) {
  switch (error.problem) {
    case DosboxConfigProblem::kUnreadable:
      return "zundral: cannot read DOSBox configuration " + path + ": " + std::strerror(error.error.value);
    case DosboxConfigProblem::kNotAFile:
      if (error.kind == EntryKind::kDirectory) return "zundral: DOSBox configuration " + path + " is a directory";
      return "zundral: DOSBox configuration " + path +
             " is not a regular file but a device, FIFO, socket or dangling link";
    case DosboxConfigProblem::kTooLarge:
      break;
  }
  return "zundral: DOSBox configuration " + path + " is larger than 1 MiB; not a DOSBox configuration?";
}

std::string MountsNothing(const std::string& path) {
  return "zundral: DOSBox configuration " + path + " mounts no directory in its [autoexec] section";
}

}  // namespace

Result<DosboxOption, std::string> TakeDosboxOption(const std::vector<std::string>& args, const Environment& env,
                                                   HostFileSystem& fs, const std::optional<std::string>& dosbox_dir) {
  DosboxOption option;
  std::optional<std::string> path;
  size_t used = 0;
  if (!args.empty() && args[0] == kOption) {
    if (args.size() < 2 || args[1].empty())
      return Fail(std::string("zundral: --dosbox-conf needs a DOSBox configuration file"));
    path = args[1];
    used = 2;
  } else if (!args.empty() && args[0].starts_with(std::string(kOption) + "=")) {
    path = args[0].substr(kOption.size() + 1);
    if (path->empty()) return Fail(std::string("zundral: --dosbox-conf needs a DOSBox configuration file"));
    used = 1;
  } else if (std::optional<std::string> from_env = env.Get("ZUNDRAL_DOSBOX_CONF"); from_env && !from_env->empty()) {
    path = from_env;
  }
  option.args.assign(args.begin() + static_cast<std::ptrdiff_t>(used), args.end());
  if (!path) return option;

  // DOSBox's working directory, where its relative mounts start: the
  // option's value, else ZUNDRAL_DOSBOX_DIR; empty is not given.
  std::string working_directory = dosbox_dir.value_or("");
  if (working_directory.empty()) working_directory = env.Get("ZUNDRAL_DOSBOX_DIR").value_or("");

  Result<DosboxDrives, DosboxConfigError> config =
      ReadDosboxConfig(fs, *path, env.Get("HOME").value_or(""), working_directory);
  if (!config.ok()) return Fail(Describe(*path, config.error()));
  for (const DosboxNote& note : config->notes)
    option.notes.push_back("zundral: " + *path + ":" + std::to_string(note.line) + ": " + note.text);
  if (config->drives.empty()) {
    // The notes first, as they may say why nothing is mounted; the line
    // that stops the run last.
    std::string lines;
    for (const std::string& note : option.notes) lines += note + "\n";
    return Fail(lines + MountsNothing(*path));
  }
  option.drives = std::move(config->drives);
  return option;
}

}  // namespace zundral
