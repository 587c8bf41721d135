#pragma once

// The command line of a run, read once before anything else happens:
//   zundral [options] SHELL_DIRECTORY
// Options may stand anywhere on the line; a value follows its option as
// the next argument or after "=" (`--dosbox-conf FILE`, `--dosbox-conf=FILE`);
// "--" ends the options. "-h", "--help" and "/?" anywhere ask for the help
// and win over everything else on the line.

#include <string>
#include <vector>

#include "driver/option_table.h"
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
  // kWrong: the line that names the fault. With `fault_shows_usage` it opens
  // the report and the usage follows ("Unknown option: --x", with the
  // nearest option's name when one is close: "Unknown option: --chek; did
  // you mean '--check'?", or "Unexpected argument: X"); otherwise it is the
  // one line on standard error.
  std::string fault;
  bool fault_shows_usage = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What the line asks of the run's report; only a run (kRun) has one other
// than the plain console report, which help, version and faults go to.
ReportSettings ReportSettingsOf(const CommandLine& command_line);

}  // namespace zundral
