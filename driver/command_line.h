#pragma once

// The command line of a run, read once before anything else happens:
//   zundral [options] SHELL_DIRECTORY
// Options may stand anywhere on the line; a value follows its option as
// the next argument or after "=" (`--dosbox-conf FILE`, `--dosbox-conf=FILE`);
// "--" ends the options. "-h", "--help" and "/?" anywhere ask for the help
// and win over everything else on the line.

#include <optional>
#include <string>
#include <vector>

namespace zundral {

// The settings that the options give a run.
struct RunOptions {
  std::optional<std::string> shell_directory;  // the one argument, as given
  std::optional<std::string> dosbox_conf;      // --dosbox-conf FILE
  std::optional<std::string> dosbox_dir;       // --dosbox-dir DIR
  bool keep_screen = false;                    // --no-clear
  bool check = false;                          // --check: no shell, nothing written
  bool missing_only = false;                   // --missing-only: only the problems
  bool json = false;                           // --json: JSON lines instead of the report
};

struct CommandLine {
  enum class Action {
    kRun,         // the report and the descriptions
    kHelp,        // -h, --help, /?
    kVersion,     // --version
    kListDrives,  // --drives
    kWrong,       // a fault in the command line: see `fault`
  };
  Action action = Action::kRun;
  RunOptions options;
  // kWrong: the line that names the fault. With `fault_shows_usage` it opens
  // the report and the usage follows ("Unknown option: --x", "Unexpected
  // argument: X"); otherwise it is the one line on standard error.
  std::string fault;
  bool fault_shows_usage = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace zundral
