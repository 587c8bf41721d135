#pragma once

#include <string>
#include <vector>

#include "dos/console.h"
#include "driver/error_lines.h"
#include "driver/option_table.h"
#include "os/environment.h"
#include "os/error_codes.h"
#include "os/host_file_system.h"
#include "os/result.h"
#include "os/state_files.h"
#include "report/recording_report.h"

namespace zundral {

// --since-last-run: where the board's state file is (--state FILE, or one
// per board in the user's state directory), or why none can be used: no
// state directory is known, or the file would lie among the board's own
// files (in its main directory or below it). `board_directory` is the
// board's main directory, absolute.
Result<std::string, std::string> StateFilePath(const RunOptions& options, const Environment& environment,
                                               const std::string& board_directory);

// What the news phase works with.
struct NewsTools {
  HostFileSystem& host_files;
  StateFiles& state_files;
  ErrorLines& error_lines;
  // The run's notes for standard error (the hints that fix the drives with
  // no files among them), said after the summary when there is news.
  std::vector<std::string> notes = {};
  // The host folder of the data files, which a night with news names first.
  std::string data_files_folder = {};
};

// The news of a complete run: the last run's record read from the state
// file (a damaged or foreign one is named on standard error and not
// trusted: the run counts as the first), the news written on `console`
// and, when there is any, the summary through `shown`; then this run's
// record replaces the state file. The exit code: 2 when a failure is new
// (or, with --fail-on-missing, a file is newly missing), 1 when the state
// file cannot be written, else 0.
ExitCode WriteNewsSinceLastRun(NewsTools& tools, const std::string& state_path, const std::string& board_directory,
                               const RunRecord& record, const RunCounts& counts, const RunOptions& options,
                               Console& console, RunReport& shown);

}  // namespace zundral
