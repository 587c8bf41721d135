#pragma once

#include "store/directory_store.h"
#include <string>

#include "dos/dos_path.h"
#include "driver/command_line.h"
#include "driver/error_lines.h"
#include "driver/start_directory.h"
#include "os/environment.h"
#include "os/error_codes.h"
#include "os/host_file_system.h"
#include "os/output_sink.h"
#include "os/program_runner.h"
#include "os/state_files.h"
#include "os/stop_signal.h"
#include "report/progress_line.h"
#include "store/directory_store.h"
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
// tests wire fakes. The run builds the rest itself: the drive map, the DOS
// files over the host files, the console of the report.
struct RunPlatform {
  // Standard output: the report, the help, the version or the drive list.
  OutputSink& standard_output;
  HostFileSystem& host_files;
  ProgramRunner& runner;
  // The environment: the drive map's variables, the DOSBox configuration,
  // the console's TERM and NO_COLOR, and what every shell started gets.
  const Environment& environment;
  StopSignal& stop_signal;
  // Every line for standard error: held until the banner is out.
  ErrorLines& error_lines;
  // Makes a directory the current one (-C).
  ChangeDirectory change_directory = {};
  // Standard output is a terminal: the report gets the terminal's console,
  // and messages there are seen, so a stop's reason is not repeated on
  // standard error.
  bool report_on_terminal = false;
  bool error_lines_on_terminal = false;  // standard error is a terminal
  // Where the shell stand-in that came with the program lies, if known.
  std::string installed_shell_directory = {};
  // Standard error is the report's own file (`2>&1`): a stop's reason,
  // already in the report, is not written there again.
  bool error_lines_in_report = false;
  // The progress line on standard error, shown when the run asks for one
  // (ShowsProgress); none: never shown.
  ProgressLine* progress = nullptr;
  HostPathStyle host_paths = kHostPathRules;
  // The host's ANSI code page, under whose characters DOSBox 0.74 keeps
  // DOS names on Windows; all empty elsewhere.
  AnsiCodePageCharacters ansi_code_page = {};
  // Where --since-last-run writes its state file; none: it cannot be used.
  StateFiles* state_files = nullptr;
  // Where the run writes a DESCRIPT.ION itself (--remove-stale,
  // --convert-to-cp437, --respell-names), under the same lock as the shell;
  // none: it does not.
  DirectoryStore* directory_store = nullptr;
};

// How a run ended: its exit code and what it counted.
struct RunOutcome {
  ExitCode exit_code;
  RunCounts counts;
};

// The whole run, from the command line to the summary, and the one place
// that decides the exit code: 0 complete, 1 planned stop, a fault in the
// command line, -C's directory or the DOSBox configuration, or a report
// that could not be written, 2 complete with failures (or a drive of
// --drives that cannot be used), 141 the report's reader has gone, 255
// interrupted, 128 + N stopped by signal N, or a run-time error's number.
// A fault in the command line is answered on standard error only, before
// anything is read; -C's directory is made current for everything but the
// help; the DOSBox configuration is taken for --drives and the report.
// The options choose the report (ChosenReport: the banner, the start-up
// messages, the listings, a stop and the summary all go through it) and
// what is done with present files' descriptions (the shell, or --check).
// The console is finished on every path, and the held lines of
// `error_lines` are out.
RunOutcome RunZundral(RunPlatform& platform, const CommandLine& command_line);

}  // namespace zundral
