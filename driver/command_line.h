#pragma once

// The command line of a run, read once before anything else happens:
//   zundral [options] SHELL_DIRECTORY
// Options may stand anywhere on the line; a value follows its option as
// the next argument or after "=" (`--dosbox-conf FILE`, `--dosbox-conf=FILE`);
// "--" ends the options. "-h", "--help" and "/?" anywhere ask for the help
// and win over everything else on the line, and so does "-?". With Windows
// paths "/" and letters is a switch, never the shell directory: "/h" and
// "/help" ask for the help, "/v" and "/version" for the version (any
// letter case), any other is an unknown option named with the option it
// may mean ("/check": "did you mean '--check'?").

#include <string>
#include <vector>

#include "driver/option_table.h"
#include "walk/area_exclusion.h"
#include "os/host_path.h"
#include "report/report_settings.h"

namespace zundral {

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
  // kWrong: what is wrong, as standard error says it after "zundral: "
  // ("unknown option '--chek'; did you mean '--check'?", "unexpected
  // argument 'X'", "--dosbox-dir needs a directory").
  std::string fault;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args, HostPathRules rules = kHostPathRules);

// The lines for standard error of a fault in the command line (kWrong): the
// fault, then where to learn more.
std::vector<std::string> FaultLines(const CommandLine& command_line);

// The options of a run started in `start_directory` with -C DIR, once DIR
// is the current directory: each relative path of the line (the shell
// directory, --dosbox-conf, --dosbox-dir) joined to `start_directory`, so
// that it names what it named where the program was started. A path that
// begins with a separator or a drive letter ("C:\4DOS", "C:4DOS") is kept.
RunOptions WithPathsFrom(RunOptions options, const std::string& start_directory, HostPathRules rules = kHostPathRules);

// True when a run shows its progress line on standard error: the line asks
// for a run without --quiet, standard error is a terminal, and the
// report's lines are not on the screen (--missing-only, --json, or standard
// output not a terminal).
bool ShowsProgress(const CommandLine& command_line, bool stdout_is_terminal, bool stderr_is_terminal);

// What the line asks of the run's report; only a run (kRun) has one other
// than the plain console report, which help, version and faults go to.
// The areas and drives --exclude-area and --exclude-drive leave out.
AreaExclusions LeftOutAreas(const RunOptions& options);

ReportSettings ReportSettingsOf(const CommandLine& command_line);

}  // namespace zundral
