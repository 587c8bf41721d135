#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "driver/data_files_directory.h"
#include "driver/run_stop.h"
#include "driver/shell_argument.h"
#include "driver/summary.h"
#include "driver/title_banner.h"
#include "walk/area_walk.h"
#include "zundral/version.h"

namespace zundral {
namespace {

// The phases in their fixed order; a phase that stops the run ends it.
Result<ExitCode, RunStop> RunPhases(RunPlatform& platform, const std::vector<std::string>& args, RunCounts& counts) {
  Console& console = platform.console;
  const auto stop_requested = [&] { return RunAskedToStop(platform.stop_signal, console); };
  // Options a Linux user types; answered without the banner.
  if (std::optional<std::string> first = FirstArgument(args)) {
    if (*first == "--help" || *first == "-h") {
      WriteUsage(console);
      return exit_code::kComplete;
    }
    if (*first == "--version") {
      console.WriteLine("ZUNDRAL " ZUNDRAL_VERSION);
      return exit_code::kComplete;
    }
    if (first->front() == '-') {
      const std::string message = "Unknown option: " + *first;
      console.WriteLine(message);
      console.WriteLine();
      WriteUsage(console);
      return Fail(RunStop::Planned(message));
    }
  }
  WriteTitleBanner(console, "ZUNDRAL", "4DOS File Description Generator For Telegard", ZUNDRAL_VERSION);
  if (stop_requested()) return Fail(RunStop::Requested());
  const Result<ShellLocation, RunStop> shell =
      CheckShellArgument(console, platform.files, platform.runner, args, platform.installed_shell_directory);
  if (!shell.ok()) return Fail(shell.error());
  const Result<std::string, RunStop> data_files_directory = FindDataFilesDirectory(console, platform.files);
  if (!data_files_directory.ok()) return Fail(data_files_directory.error());
  if (stop_requested()) return Fail(RunStop::Requested());

  const WalkSettings settings{shell->dos_directory, data_files_directory.value()};
  DosProgram shell_program(platform.runner, shell->host_program, platform.shell_environment);
  WalkTools tools{console, platform.files, shell_program, platform.stop_signal};
  if (WalkStatus walked = WalkAreas(settings, tools, counts); !walked.ok()) {
    if (walked.error().kind == WalkStop::Kind::kCannotGoOn) return Fail(RunStop::Planned(walked.error().message));
    return Fail(RunStop::Requested());
  }
  if (stop_requested()) return Fail(RunStop::Requested());
  WriteRunSummary(console, counts);
  return counts.HadFailures() ? exit_code::kCompleteWithFailures : exit_code::kComplete;
}

std::string SignalName(int signal) {
  const char* description = strsignal(signal);
  return "signal " + std::to_string(signal) + " (" + (description ? description : "unknown") + ")";
}

// The exit code of a run that a stop signal ended.
ExitCode EndByStopSignal(RunPlatform& platform, int signal) {
  if (IsInterruptKey(signal)) {
    platform.console.WriteLine("^C");
    return exit_code::kInterrupted;
  }
  platform.console.Finish();
  platform.write_error_line("zundral: run stopped by " + SignalName(signal));
  return ExitCode{exit_code::kStoppedBySignalBase + signal};
}

ExitCode EndRun(RunPlatform& platform, const Result<ExitCode, RunStop>& ran) {
  ExitCode code = exit_code::kComplete;
  if (ran.ok()) {
    code = ran.value();
  } else if (ran.error().kind == RunStop::Kind::kPlanned) {
    code = exit_code::kPlannedStop;
    if (!platform.report_on_terminal) platform.write_error_line("zundral: " + ran.error().reason);
  } else if (const int signal = platform.stop_signal.Pending(); signal != 0) {
    code = EndByStopSignal(platform, signal);
  }
  platform.console.Finish();
  if (std::optional<Errno> failure = platform.console.OutputFailure()) {
    if (failure->value == EPIPE) return exit_code::kBrokenPipe;
    platform.write_error_line(std::string("zundral: cannot write the report: ") + std::strerror(failure->value));
    return exit_code::kPlannedStop;
  }
  return code;
}

std::string RuntimeErrorReport(int number) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at 0000:0000.", number);
  return report;
}

}  // namespace

RunOutcome RunZundral(RunPlatform& platform, const std::vector<std::string>& args) {
  RunCounts counts;
  try {
    const ExitCode exit_code = EndRun(platform, RunPhases(platform, args, counts));
    return {exit_code, counts};
  } catch (const std::bad_alloc&) {
    platform.console.Finish();
    platform.console.WriteLine(RuntimeErrorReport(exit_code::kOutOfMemory));
    platform.console.Flush();
    return {ExitCode{exit_code::kOutOfMemory}, counts};
  }
}

}  // namespace zundral
