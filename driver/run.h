#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "driver/command_line.h"
#include "driver/error_lines.h"
#include "os/environment.h"
#include "os/error_codes.h"
#include "os/host_file_system.h"
#include "os/program_runner.h"
#include "os/stop_signal.h"
#include "report/progress_line.h"
#include "walk/walk_context.h"

namespace zundral {

// The exit codes of a run.
namespace exit_code {
inline constexpr ExitCode kComplete{0};
inline constexpr ExitCode kPlannedStop{1};  // also: a fault in the command line or the DOSBox
                                            // configuration, a report that could not be written
inline constexpr ExitCode kCompleteWithFailures{2};
inline constexpr ExitCode kBrokenPipe{141};  // the report's reader has gone
inline constexpr ExitCode kInterrupted{255};
inline constexpr ExitCode kOutOfMemory{203};  // a run-time error number
inline constexpr ExitCode kStoppedBySignalBase{128};
// Stopped by signal `signal`: 128 + its number.
constexpr ExitCode StoppedBySignal(int signal) { return ExitCode{kStoppedBySignalBase.value + signal}; }
}  // namespace exit_code

// What a run works on; main() wires the host platform (POSIX or Win32),
// tests wire fakes.
struct RunPlatform {
  // Where the report goes: in --json mode a plain console that carries the
  // JSON lines.
  Console& console;
  DosFiles& files;
  // The host files behind `files`: --check reads DESCRIPT.ION through it.
  HostFileSystem& host_files;
  ProgramRunner& runner;
  // The environment of every shell started: it carries the drive map.
  EnvironmentBlock shell_environment;
  StopSignal& stop_signal;
  // Every line for standard error: held until the banner is out.
  ErrorLines& error_lines;
  // Standard output is a terminal: messages there are seen, so a stop's
  // reason is not repeated on standard error.
  bool report_on_terminal = false;
  // Where the shell stand-in that came with the program lies, if known.
  std::string installed_shell_directory;
  // Standard error is the report's own file (`2>&1`): a stop's reason,
  // already in the report, is not written there again.
  bool error_lines_in_report = false;
  // The progress line on standard error, when the run shows one.
  ProgressLine* progress = nullptr;
};

// How a run ended: its exit code and what it counted.
struct RunOutcome {
  ExitCode exit_code;
  RunCounts counts;
};

// The whole run, from the banner to the summary, and the one place that
// decides the exit code: 0 complete, 1 planned stop or a report that could
// not be written, 2 complete with failures, 141 the report's reader has
// gone, 255 interrupted, 128 + N stopped by signal N, or a run-time error's
// number. It answers the help, the version and a command line fault (on
// standard error only, as main answers one before anything is read), and
// runs the report for kRun; --drives is answered by
// WriteDriveListing. The options choose the report (ChosenReport: the
// banner, the start-up messages, the listings, a stop and the summary all
// go through it) and what is done with present files' descriptions (the
// shell, or --check). The console is finished on every path, and the held
// lines of `error_lines` are out.
RunOutcome RunZundral(RunPlatform& platform, const CommandLine& command_line);

// The answer of --drives: `lines` on `out` as they are (control bytes
// shown as glyphs); 0, or 141 when the reader has gone, or 1 with a line
// on standard error when they cannot be written.
ExitCode WriteDriveListing(OutputSink& out, const std::vector<std::string>& lines, ErrorLines& error_lines);

}  // namespace zundral
