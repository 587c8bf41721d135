#include "driver/command_line.h"

#include <algorithm>
#include <string_view>

#include "os/ascii_case.h"
#include "walk/area_exclusion.h"

namespace zundral {
namespace {

// A Windows switch as cmd.exe programs take it: "/" and letters ("/check",
// "/H", "/?"), with no further separator, so no path.
bool IsWindowsSwitch(std::string_view arg, HostPathRules rules) {
  if (rules != HostPathRules::kWindows || arg.size() < 2 || arg.front() != '/') return false;
  return std::all_of(arg.begin() + 1, arg.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '?' || c == '-'; });
}

// The help's names in the table, and "/h" and "/help" in any letter case on
// Windows.
bool AsksForHelp(std::string_view arg, HostPathRules rules) {
  if (IsWindowsSwitch(arg, rules)) {
    const std::string lower = AsciiLowerCase(arg);
    if (lower == "/h" || lower == "/help") return true;
  }
  const Option* option = FindOption(arg);
  return option && option->kind == Option::Kind::kHelp;
}

// "/v" and "/version" in any letter case on Windows.
bool AsksForVersion(std::string_view arg, HostPathRules rules) {
  if (!IsWindowsSwitch(arg, rules)) return false;
  const std::string lower = AsciiLowerCase(arg);
  return lower == "/v" || lower == "/version";
}

CommandLine Wrong(std::string fault) {
  CommandLine wrong;
  wrong.action = CommandLine::Action::kWrong;
  wrong.fault = std::move(fault);
  return wrong;
}

CommandLine UnknownOption(const std::string& arg, std::string_view name) {
  // The fault quotes the whole argument, but the suggestion is sought for the name alone: --chek=x
  // is compared as --chek.
  std::string fault = "unknown option '" + arg + "'";
  if (const std::optional<std::string_view> nearest = NearestOptionName(name))
    fault += "; did you mean '" + std::string(*nearest) + "'?";
  return Wrong(std::move(fault));
}

// True for a path that names something from the current directory: it
// begins with no separator and no drive letter. "\\" separates for a DOS
// path (the shell directory) on every host.
bool IsRelative(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  return !HasDriveLetter(path);
}

// An option that was not given stays unset.
void TakeFrom(std::optional<std::string>& path, const std::string& start_directory, HostPathRules rules) {
  if (path && IsRelative(*path)) path = JoinHostPath(start_directory, *path, rules);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, HostPathRules rules) {
  const auto options_end = std::find(args.begin(), args.end(), "--");
  if (std::any_of(args.begin(), options_end, [rules](const std::string& arg) { return AsksForHelp(arg, rules); })) {
    CommandLine help;
    help.action = CommandLine::Action::kHelp;
    return help;
  }
  GivenOptions given;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && AsksForVersion(arg, rules)) {
      given.version = true;
      continue;
    }
    // "/check" is "--check" as cmd.exe programs spell it: named, with the
    // option meant, rather than taken for the shell directory.
    if (!options_ended && IsWindowsSwitch(arg, rules)) return UnknownOption(arg, "--" + AsciiLowerCase(arg.substr(1)));
    if (options_ended || arg.empty() || arg.front() != '-') {
      if (given.options.shell_directory) return Wrong("unexpected argument '" + arg + "'");
      given.options.shell_directory = arg;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const Option* option = FindOption(name);
    if (!option) return UnknownOption(arg, name);
    given.options.options_given = true;
    switch (option->kind) {
      case Option::Kind::kEndOfOptions:
        if (equals != std::string::npos) return UnknownOption(arg, name);
        options_ended = true;
        break;
      case Option::Kind::kFlag:
        if (equals != std::string::npos) return UnknownOption(arg, name);
        option->set(given, {});
        break;
      case Option::Kind::kValue: {
        std::string value;
        if (equals != std::string::npos)
          value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
          value = args[++i];
        if (value.empty()) return Wrong(name + " " + std::string(option->missing_value));
        option->set(given, std::move(value));
        break;
      }
      case Option::Kind::kHelp:  // answered above unless given a value
        return UnknownOption(arg, name);
    }
  }
  // --check starts no shell at all, so a choice of where the shell starts
  // has nothing to act on: named as a fault rather than dropped unseen.
  if (given.options.check && given.options.changed_only)
    return Wrong("--changed-only cannot go with --check, which starts no shell");
  if (given.options.check && given.options.keep_existing)
    return Wrong("--keep-existing cannot go with --check, which starts no shell");
  if (given.options.check && given.options.since_last_run)
    return Wrong("--since-last-run cannot go with --check: it keeps what the run did");
  if (given.options.check && given.options.remove_stale)
    return Wrong(
        "--remove-stale cannot go with --check, which writes nothing: --check lists the lines it would remove");
  if (given.options.state_file && !given.options.since_last_run)
    return Wrong("--state is the state file of --since-last-run, which is not given");
  for (std::string& drive : given.options.exclude_drives) {
    const std::optional<char> letter = ExcludedDriveLetter(drive);
    if (!letter) return Wrong("--exclude-drive takes a drive letter, not '" + drive + "'");
    drive = std::string(1, *letter);
  }
  if (given.options.check && given.options.convert_to_cp437)
    return Wrong("--convert-to-cp437 cannot go with --check, which writes nothing");
  CommandLine line;
  line.options = std::move(given.options);
  if (given.version)
    line.action = CommandLine::Action::kVersion;
  else if (given.list_drives)
    line.action = CommandLine::Action::kListDrives;
  return line;
}

std::vector<std::string> FaultLines(const CommandLine& command_line) {
  return {"zundral: " + command_line.fault, "Try 'zundral --help' for more."};
}

RunOptions WithPathsFrom(RunOptions options, const std::string& start_directory, HostPathRules rules) {
  TakeFrom(options.shell_directory, start_directory, rules);
  TakeFrom(options.dosbox_conf, start_directory, rules);
  TakeFrom(options.dosbox_dir, start_directory, rules);
  TakeFrom(options.state_file, start_directory, rules);
  return options;
}

bool ShowsProgress(const CommandLine& command_line, bool stdout_is_terminal, bool stderr_is_terminal) {
  const RunOptions& options = command_line.options;
  if (command_line.action != CommandLine::Action::kRun || options.quiet || !stderr_is_terminal) return false;
  // With standard output sent to a file and standard error on a terminal, this is false and the
  // progress line is shown.
  const bool lines_on_screen =
      stdout_is_terminal && !options.missing_only && options.report_format == ReportFormat::kConsole;
  return !lines_on_screen;
}

AreaExclusions LeftOutAreas(const RunOptions& options) {
  AreaExclusions left_out{options.exclude_areas, {}};
  for (const std::string& drive : options.exclude_drives) left_out.drives += drive;
  return left_out;
}

ReportSettings ReportSettingsOf(const CommandLine& command_line) {
  if (command_line.action != CommandLine::Action::kRun) return {};
  const RunOptions& options = command_line.options;
  ReportSettings settings{options.report_format, options.missing_only, options.check, !options.keep_screen};
  settings.clear_screen = !options.keep_screen && options.shell_directory.has_value();
  // A run that judges before it starts the shell shows what it did.
  settings.did = options.changed_only || options.keep_existing || options.since_last_run;
  settings.kept = options.keep_existing;
  return settings;
}

}  // namespace zundral
