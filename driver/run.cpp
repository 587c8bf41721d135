#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "driver/data_files_directory.h"
#include "driver/help_text.h"
#include "driver/run_stop.h"
#include "driver/shell_argument.h"
#include "report/chosen_report.h"
#include "walk/area_walk.h"
#include "walk/changed_only_description.h"
#include "walk/descript_ion_reader.h"
#include "walk/description_check.h"
#include "walk/description_command.h"
#include "zundral/version.h"

namespace zundral {
namespace {

// The phases in their fixed order; a phase that stops the run ends it.
Result<ExitCode, RunStop> RunPhases(RunPlatform& platform, const CommandLine& command_line, RunCounts& counts,
                                    RunReport& report) {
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

  const WalkSettings settings{shell->dos_directory, data_files_directory.value()};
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
  if (WalkStatus walked = WalkAreas(settings, tools, counts); !walked.ok()) {
    if (walked.error().kind == WalkStop::Kind::kCannotGoOn) return Fail(RunStop::Planned(walked.error().message));
    return Fail(RunStop::Requested());
  }
  if (stop_requested()) return Fail(RunStop::Requested());
  report.Summary(counts);
  return counts.HadFailures() ? exit_code::kCompleteWithFailures : exit_code::kComplete;
}

std::string SignalName(int signal) {
  const char* description = strsignal(signal);
  return "signal " + std::to_string(signal) + " (" + (description ? description : "unknown") + ")";
}

// The exit code of a run that a stop signal ended.
ExitCode EndByStopSignal(RunPlatform& platform, int signal, RunReport& report) {
  if (IsInterruptKey(signal)) {
    report.Stop({ReportedStop::Kind::kInterrupted, {}});
    return exit_code::kInterrupted;
  }
  report.Stop({ReportedStop::Kind::kSignal, "stopped by " + SignalName(signal)});
  platform.console.Finish();
  platform.error_lines.Write("zundral: run stopped by " + SignalName(signal));
  return exit_code::StoppedBySignal(signal);
}

// Ends the run: the console finished, then the lines for standard error
// (held lines first, then the stop's reason when the report is not on a
// terminal, then its hint), and the exit code.
ExitCode EndRun(RunPlatform& platform, const Result<ExitCode, RunStop>& ran, RunReport& report) {
  ErrorLines& error_lines = platform.error_lines;
  error_lines.Release();
  ExitCode code = exit_code::kComplete;
  std::string stop_line;
  std::string hint;
  if (ran.ok()) {
    code = ran.value();
  } else if (ran.error().kind == RunStop::Kind::kPlanned) {
    code = exit_code::kPlannedStop;
    report.Stop({ReportedStop::Kind::kPlanned, ran.error().reason});
    if (!platform.report_on_terminal) stop_line = "zundral: " + ran.error().reason;
    hint = ran.error().hint;
  } else if (const int signal = platform.stop_signal.Pending(); signal != 0) {
    code = EndByStopSignal(platform, signal, report);
  }
  platform.console.Finish();
  if (std::optional<Errno> failure = platform.console.OutputFailure(); failure && failure->value != EPIPE) {
    // One line says both why the run stopped and that its report is lost.
    const std::string lost = std::string("cannot write the report: ") + std::strerror(failure->value);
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
  RunCounts counts;
  ChosenReport chosen(platform.console, ReportSettingsOf(command_line));
  RunReport& report = chosen.Report();
  try {
    const ExitCode exit_code = EndRun(platform, RunPhases(platform, command_line, counts, report), report);
    return {exit_code, counts};
  } catch (const std::bad_alloc&) {
    platform.console.Finish();
    platform.console.WriteLine(RuntimeErrorReport(exit_code::kOutOfMemory));
    platform.console.Flush();
    platform.error_lines.Release();
    return {exit_code::kOutOfMemory, counts};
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
