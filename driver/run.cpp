#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "report/count_text.h"
#include "driver/data_files_directory.h"
#include "driver/help_text.h"
#include "driver/run_stop.h"
#include "driver/shell_argument.h"
#include "report/chosen_report.h"
#include "report/progress_report.h"
#include "walk/area_walk.h"
#include "walk/changed_only_description.h"
#include "walk/descript_ion_reader.h"
#include "walk/description_check.h"
#include "walk/description_command.h"
#include "zundral/version.h"

namespace zundral {
namespace {

// How far a run got: its counts, and whether the walk over the areas began.
struct RunProgress {
  RunCounts counts;
  bool walk_begun = false;
};

// The phases in their fixed order; a phase that stops the run ends it.
Result<ExitCode, RunStop> RunPhases(RunPlatform& platform, const CommandLine& command_line, RunProgress& progress,
                                    RunReport& report) {
  RunCounts& counts = progress.counts;
  Console& console = platform.console;
  const auto stop_requested = [&] { return RunAskedToStop(platform.stop_signal, console); };
  // Answered without the banner.
  switch (command_line.action) {
    case CommandLine::Action::kHelp:
      WriteHelp(console, platform.installed_shell_directory);
      return exit_code::kComplete;
    case CommandLine::Action::kVersion:
      console.WriteLine("ZUNDRAL " ZUNDRAL_VERSION);
      return exit_code::kComplete;
    case CommandLine::Action::kWrong:
      // On standard error only: the report stays empty.
      for (const std::string& line : FaultLines(command_line)) platform.error_lines.Write(line);
      return exit_code::kPlannedStop;
    case CommandLine::Action::kListDrives:
    case CommandLine::Action::kRun:
      break;
  }
  const RunOptions& options = command_line.options;
  report.Banner();
  // What was said before the banner comes after it, where it stays seen.
  console.Flush();
  platform.error_lines.Release();
  if (stop_requested()) return Fail(RunStop::Requested());
  Console& messages = report.MessageConsole();
  const Result<ShellLocation, RunStop> shell = CheckShellArgument(
      messages, platform.files, platform.runner, options.shell_directory, platform.installed_shell_directory);
  if (!shell.ok()) return Fail(shell.error());
  const Result<std::string, RunStop> data_files_directory = FindDataFilesDirectory(messages, platform.files);
  if (!data_files_directory.ok()) return Fail(data_files_directory.error());
  if (stop_requested()) return Fail(RunStop::Requested());

  WalkSettings settings{shell->dos_directory, data_files_directory.value()};
  if (options.full_descriptions) settings.description_length = DescriptionLength::kWhole;
  // What is done with descriptions, as the options ask.
  DosProgram shell_program(platform.runner, shell->host_program, platform.shell_environment);
  ShellDescription shell_description(shell_program);
  DescriptIonReader descript_ion_reader(platform.host_files);
  DescriptionCheck description_check(descript_ion_reader);
  ChangedOnlyDescription changed_only(descript_ion_reader, shell_description, options.keep_existing);
  DescriptionStep* describe = &shell_description;
  if (options.check)
    describe = &description_check;
  else if (options.changed_only || options.keep_existing)
    describe = &changed_only;

  WalkTools tools{console, platform.files, *describe, platform.stop_signal, report};
  progress.walk_begun = true;
  if (WalkStatus walked = WalkAreas(settings, tools, counts); !walked.ok()) {
    if (walked.error().kind == WalkStop::Kind::kCannotGoOn) return Fail(RunStop::Planned(walked.error().message));
    return Fail(RunStop::Requested());
  }
  if (stop_requested()) return Fail(RunStop::Requested());
  report.Summary(counts);
  return counts.HadFailures() ? exit_code::kCompleteWithFailures : exit_code::kComplete;
}

// What stopped the run and how far it got, with the counts its summary
// would have shown: "zundral: stopped by Ctrl-C after 3 of 12 listings,
// 1,204 files described".
std::string StoppedBySignalLine(int signal, const RunProgress& progress, bool check) {
  const std::string stopped = "zundral: stopped by " + StopSignalName(signal);
  if (!progress.walk_begun) return stopped + " before the first listing";
  const RunCounts& counts = progress.counts;
  return stopped + " after " + WithThousandsSeparators(counts.listings_processed) + " of " +
         CountOf(counts.listings_listed, "listing", "listings") + ", " +
         CountOf(counts.present_files, "file", "files") + (check ? " checked" : " described");
}

// How a stop signal ends the run.
struct SignalEnd {
  ExitCode code;
  std::string stop_line;  // for standard error; empty for none
};

// A run that a stop signal ended: the report says so, and a line on
// standard error says how far it got, unless the report shows an interrupt
// key's "^C" on a terminal.
SignalEnd EndByStopSignal(const RunPlatform& platform, int signal, RunReport& report, const RunProgress& progress,
                          bool check) {
  std::string stop_line = StoppedBySignalLine(signal, progress, check);
  if (IsInterruptKey(signal)) {
    report.Stop({ReportedStop::Kind::kInterrupted, {}});
    if (platform.report_on_terminal) stop_line.clear();
    return {exit_code::kInterrupted, std::move(stop_line)};
  }
  report.Stop({ReportedStop::Kind::kSignal, "stopped by " + StopSignalName(signal)});
  return {exit_code::StoppedBySignal(signal), std::move(stop_line)};
}

// Ends the run: the console finished, then the lines for standard error
// (held lines first, then the stop's reason when the report is not on a
// terminal and not in the same file, or how far a stopped run got, then a
// hint), and the exit code.
ExitCode EndRun(RunPlatform& platform, const Result<ExitCode, RunStop>& ran, RunReport& report,
                const RunProgress& progress, bool check) {
  ErrorLines& error_lines = platform.error_lines;
  error_lines.Release();
  ExitCode code = exit_code::kComplete;
  std::string stop_line;
  std::string hint;
  // A planned stop's reason, written when the report does not show it.
  std::string reason_line;
  if (ran.ok()) {
    code = ran.value();
  } else if (ran.error().kind == RunStop::Kind::kPlanned) {
    code = exit_code::kPlannedStop;
    report.Stop({ReportedStop::Kind::kPlanned, ran.error().reason});
    reason_line = "zundral: " + ran.error().reason;
    if (!platform.report_on_terminal && !platform.error_lines_in_report) stop_line = reason_line;
    hint = ran.error().hint;
  } else if (const int signal = platform.stop_signal.Pending(); signal != 0) {
    SignalEnd end = EndByStopSignal(platform, signal, report, progress, check);
    code = end.code;
    stop_line = std::move(end.stop_line);
  }
  platform.console.Finish();
  if (std::optional<Errno> failure = platform.console.OutputFailure(); failure && failure->value != EPIPE) {
    // One line says both why the run stopped and that its report is lost.
    const std::string lost = std::string("cannot write the report: ") + std::strerror(failure->value);
    if (stop_line.empty()) stop_line = reason_line;
    stop_line = stop_line.empty() ? "zundral: " + lost : stop_line + "; " + lost;
    code = exit_code::kPlannedStop;
  } else if (failure) {
    code = exit_code::kBrokenPipe;
  }
  if (!stop_line.empty()) error_lines.Write(stop_line);
  if (!hint.empty()) error_lines.Write(hint);
  return code;
}

std::string RuntimeErrorReport(ExitCode number) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at 0000:0000.", number.value);
  return report;
}

}  // namespace

RunOutcome RunZundral(RunPlatform& platform, const CommandLine& command_line) {
  RunProgress progress;
  ChosenReport chosen(platform.console, ReportSettingsOf(command_line));
  std::optional<ProgressReport> with_progress;
  if (platform.progress) with_progress.emplace(chosen.Report(), *platform.progress, platform.console, progress.counts);
  RunReport& report = with_progress ? *with_progress : chosen.Report();
  try {
    const Result<ExitCode, RunStop> ran = RunPhases(platform, command_line, progress, report);
    const ExitCode exit_code = EndRun(platform, ran, report, progress, command_line.options.check);
    return {exit_code, progress.counts};
  } catch (const std::bad_alloc&) {
    platform.console.Finish();
    platform.console.WriteLine(RuntimeErrorReport(exit_code::kOutOfMemory));
    platform.console.Flush();
    platform.error_lines.Release();
    return {exit_code::kOutOfMemory, progress.counts};
  }
}

ExitCode WriteDriveListing(OutputSink& out, const std::vector<std::string>& lines, ErrorLines& error_lines) {
  error_lines.Release();
  std::string text;
  for (const std::string& line : lines) text += ShowControlBytes(line) + "\n";
  const Status<Errno> written = out.Write(text);
  if (written.ok()) return exit_code::kComplete;
  if (written.error().value == EPIPE) return exit_code::kBrokenPipe;
  error_lines.Write(std::string("zundral: cannot write the drive list: ") + std::strerror(written.error().value));
  return exit_code::kPlannedStop;
}

}  // namespace zundral
