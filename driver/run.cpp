#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "driver/data_files_directory.h"
#include "driver/shell_argument.h"
#include "driver/summary.h"
#include "driver/title_banner.h"
#include "walk/area_walk.h"
#include "zundral/version.h"

namespace zundral {
namespace {

// The phases in their fixed order; a phase that stops the run ends it.
Result<ExitCode, RunStop> RunPhases(RunContext& run, const std::vector<std::string>& args,
                                    const std::string& installed_shell_directory) {
  // Options a Linux user types; answered without the banner.
  if (std::optional<std::string> first = FirstArgument(args)) {
    if (*first == "--help" || *first == "-h") {
      WriteUsage(run.console);
      return exit_code::kComplete;
    }
    if (*first == "--version") {
      run.console.WriteLine("ZUNDRAL " ZUNDRAL_VERSION);
      return exit_code::kComplete;
    }
    if (first->front() == '-') {
      const std::string message = "Unknown option: " + *first;
      run.console.WriteLine(message);
      run.console.WriteLine();
      WriteUsage(run.console);
      return Fail(RunStop::Planned(message));
    }
  }
  WriteTitleBanner(run.console, "ZUNDRAL", "4DOS File Description Generator For Telegard", ZUNDRAL_VERSION);
  if (run.StopRequested()) return Fail(RunStop::Requested());
  if (PhaseStatus checked = CheckShellArgument(run, args, installed_shell_directory); !checked.ok()) return Fail(checked.error());
  if (PhaseStatus found = FindDataFilesDirectory(run); !found.ok()) return Fail(found.error());
  if (run.StopRequested()) return Fail(RunStop::Requested());
  if (PhaseStatus walked = WalkAreas(run); !walked.ok()) return Fail(walked.error());
  if (run.StopRequested()) return Fail(RunStop::Requested());
  WriteRunSummary(run.console, run.counts);
  return run.counts.HadFailures() ? exit_code::kCompleteWithFailures : exit_code::kComplete;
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
  RunContext run{platform.console, platform.dos, platform.stop_signal, {}, {}, {}};
  try {
    const ExitCode exit_code = EndRun(platform, RunPhases(run, args, platform.installed_shell_directory));
    return {exit_code, run.counts};
  } catch (const std::bad_alloc&) {
    platform.console.Finish();
    platform.console.WriteLine(RuntimeErrorReport(exit_code::kOutOfMemory));
    platform.console.Flush();
    return {ExitCode{exit_code::kOutOfMemory}, run.counts};
  }
}

}  // namespace zundral
