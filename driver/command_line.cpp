#include "driver/command_line.h"

#include <algorithm>
#include <string_view>

namespace zundral {
namespace {

bool AsksForHelp(std::string_view arg) { return arg == "-h" || arg == "--help" || arg == "/?"; }

// The options that take a value, with the line for a value that is missing.
struct ValueOption {
  std::string_view name;
  std::optional<std::string> RunOptions::*field;
  std::string_view missing;
};
constexpr ValueOption kValueOptions[] = {
    {"--dosbox-conf", &RunOptions::dosbox_conf, "zundral: --dosbox-conf needs a DOSBox configuration file"},
    {"--dosbox-dir", &RunOptions::dosbox_dir, "zundral: --dosbox-dir needs a directory"},
};

CommandLine Wrong(std::string fault, bool shows_usage) {
  CommandLine wrong;
  wrong.action = CommandLine::Action::kWrong;
  wrong.fault = std::move(fault);
  wrong.fault_shows_usage = shows_usage;
  return wrong;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  const auto options_end = std::find(args.begin(), args.end(), "--");
  if (std::any_of(args.begin(), options_end, AsksForHelp)) {
    CommandLine help;
    help.action = CommandLine::Action::kHelp;
    return help;
  }
  CommandLine line;
  bool version = false;
  bool list_drives = false;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || arg.empty() || arg.front() != '-') {
      if (line.options.shell_directory) return Wrong("Unexpected argument: " + arg, true);
      line.options.shell_directory = arg;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const auto value_option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                           [&](const ValueOption& option) { return option.name == name; });
    if (value_option != std::end(kValueOptions)) {
      std::string value;
      if (equals != std::string::npos) value = arg.substr(equals + 1);
      else if (i + 1 < args.size()) value = args[++i];
      if (value.empty()) return Wrong(std::string(value_option->missing), false);
      line.options.*(value_option->field) = std::move(value);
      continue;
    }
    if (name == "--no-clear" && equals == std::string::npos) line.options.keep_screen = true;
    else if (name == "--check" && equals == std::string::npos) line.options.check = true;
    else if (name == "--missing-only" && equals == std::string::npos) line.options.missing_only = true;
    else if (name == "--json" && equals == std::string::npos) line.options.json = true;
    else if (name == "--drives" && equals == std::string::npos) list_drives = true;
    else if (name == "--version" && equals == std::string::npos) version = true;
    else return Wrong("Unknown option: " + arg, true);
  }
  if (version) line.action = CommandLine::Action::kVersion;
  else if (list_drives) line.action = CommandLine::Action::kListDrives;
  return line;
}

}  // namespace zundral
