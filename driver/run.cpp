#include "driver/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <optional>

#include "descript_ion/descript_ion_hint.h"
#include "dos/cp437.h"
#include "dos/drive_map.h"
#include "dos/host_text.h"
#include "driver/board_drives.h"
#include "driver/board_place.h"
#include "driver/data_files_directory.h"
#include "driver/dosbox_option.h"
#include "driver/drive_listing.h"
#include "driver/help_text.h"
#include "driver/news_phase.h"
#include "driver/run_stop.h"
#include "driver/shell_argument.h"
#include "driver/start_directory.h"
#include "os/errno_text.h"
#include "report/count_text.h"
#include "report/chosen_report.h"
#include "report/progress_report.h"
#include "report/recording_report.h"
#include "walk/area_walk.h"
#include "walk/changed_only_description.h"
#include "walk/descript_ion_reader.h"
#include "walk/description_check.h"
#include "walk/description_command.h"
#include "walk/shared_line_check.h"
#include "walk/stale_lines.h"
#include "zundral/version.h"

namespace zundral {
namespace {

// How far a run got: its counts, and whether the walk over the areas began.
struct RunProgress {
  RunCounts counts;
  bool walk_begun = false;
};

// What a run answers on its console: the help, the version, or the report.
enum class ConsoleAnswer { kHelp, kVersion, kReport };

// What the report's phases work on, beside the platform: the console of
// the report and the DOS files over the host's, by the run's drive map.
struct ReportTools {
  Console& console;
  DosFiles& files;
  // The environment of every shell started: it carries the drive map.
  EnvironmentBlock shell_environment;
  const DriveMap& drives;
};

// The line for standard error that names the host path a file that could
// not be opened was looked for under; none when it is not known.
std::string TriedLine(const std::string& host_path) {
  return host_path.empty() ? "" : "zundral: looked for as " + ShowHostText(host_path);
}

// The phases in their fixed order; a phase that stops the run ends it.
// --since-last-run: the record of the run, and the report the news's
// summary goes through.
struct NewsReports {
  RecordingReport& recording;
  RunReport& shown;
  // The run's notes for standard error, held: said after the news, or not
  // at all on a night with none.
  std::vector<std::string>& held_notes;
};

Result<ExitCode, RunStop> RunPhases(RunPlatform& platform, ReportTools& run, ConsoleAnswer answer,
                                    const RunOptions& options, RunProgress& progress, RunReport& report,
                                    const std::optional<NewsReports>& news) {
  RunCounts& counts = progress.counts;
  Console& console = run.console;
  const auto stop_requested = [&] { return RunAskedToStop(platform.stop_signal, report); };
  // Answered without the banner.
  switch (answer) {
    case ConsoleAnswer::kHelp:
      WriteHelp(console, platform.installed_shell_directory);
      return exit_code::kComplete;
    case ConsoleAnswer::kVersion:
      console.WriteLine("ZUNDRAL " ZUNDRAL_VERSION);
      return exit_code::kComplete;
    case ConsoleAnswer::kReport:
      break;
  }
  report.Banner();
  // What was said before the banner comes after it, where it stays seen.
  console.Flush();
  platform.error_lines.Release();
  if (stop_requested()) return Fail(RunStop::Requested());
  std::optional<std::string> shell_directory = options.shell_directory;
  if (const std::string note = TakeQuotePitfall(shell_directory, platform.host_paths); !note.empty())
    platform.error_lines.Write(note);
  const Result<ShellLocation, RunStop> shell =
      CheckShellArgument(report, run.files, platform.runner, shell_directory, platform.installed_shell_directory,
                         platform.host_paths, options.options_given);
  if (!shell.ok()) return Fail(shell.error());
  const Result<std::string, RunStop> data_files_directory = FindDataFilesDirectory(report, run.files);
  if (!data_files_directory.ok()) return Fail(data_files_directory.error());
  // Before another board's files can be read: this board's own.
  const Result<std::string, RunStop> data_files_folder =
      CheckBoardPlace(report, run.files, run.drives, data_files_directory.value(), platform.host_paths);
  if (!data_files_folder.ok()) return Fail(data_files_folder.error());
  if (!data_files_folder->empty()) report.DataFiles(data_files_folder.value());
  if (stop_requested()) return Fail(RunStop::Requested());

  // The state file is found before anything is walked.
  std::string board_directory, state_path;
  if (news) {
    const Result<std::string, Errno> current = platform.host_files.CurrentDirectory();
    Result<std::string, std::string> path = Fail(std::string("zundral: --since-last-run needs a state file"));
    if (current.ok() && platform.state_files) {
      board_directory = current.value();
      path = StateFilePath(options, platform.environment, board_directory);
    }
    if (!path.ok()) {
      report.CannotStart({StartUpProblem::Kind::kCannotGoOn, path.error()});
      return Fail(RunStop::Planned(path.error()));
    }
    state_path = std::move(path).value();
  }

  WalkSettings settings{shell->dos_directory, data_files_directory.value()};
  settings.left_out = LeftOutAreas(options);
  if (options.full_descriptions) settings.description_length = DescriptionLength::kWhole;
  // What is done with descriptions, as the options ask.
  DosProgram shell_program(platform.runner, shell->host_program, run.shell_environment);
  ShellDescription shell_description(shell_program);
  DescriptIonReader descript_ion_reader(platform.host_files);
  DescriptionCheck description_check(descript_ion_reader, options.respell_names);
  using Mode = ChangedOnlyDescription::Mode;
  const Mode mode = options.keep_existing                            ? Mode::kKeepExisting
                    : options.changed_only || options.since_last_run ? Mode::kChangedOnly
                                                                     : Mode::kFull;
  ChangedOnlyDescription judged(descript_ion_reader, shell_description, mode,
                                {platform.directory_store, options.convert_to_cp437, options.respell_names});
  DescriptionStep* describe = &judged;
  if (options.check) describe = &description_check;

  // No description is recorded where two names share a DESCRIPT.ION line.
  SharedLineCheck shared_line_check(*describe);
  WalkTools tools{run.files, shared_line_check, platform.stop_signal, report};
  // The lines of files gone: listed by --check, removed by --remove-stale.
  std::optional<StaleLineSweep> stale_lines;
  if (options.check)
    tools.stale_lines = &stale_lines.emplace(descript_ion_reader, nullptr);
  else if (options.remove_stale && platform.directory_store)
    tools.stale_lines = &stale_lines.emplace(descript_ion_reader, platform.directory_store);
  progress.walk_begun = true;
  if (WalkStatus walked = WalkAreas(settings, tools, counts); !walked.ok()) {
    if (walked.error().kind == WalkStop::Kind::kCannotGoOn)
      return Fail(RunStop::Planned(walked.error().message, TriedLine(walked.error().host_path)));
    return Fail(RunStop::Requested());
  }
  if (stop_requested()) return Fail(RunStop::Requested());
  if (news) {
    // The notes held (the hints for drives with no files among them) come
    // after the news's summary.
    NewsTools tools{platform.host_files, *platform.state_files, platform.error_lines, std::move(news->held_notes),
                    news->recording.DataFilesFolder()};
    news->held_notes.clear();
    return WriteNewsSinceLastRun(tools, state_path, board_directory, news->recording.Record(), counts, options, console,
                                 news->shown);
  }
  report.Summary(counts);
  // The hints that fix a drive with no files, said again after the
  // summary, where they are seen: the first came before the drive's lines.
  for (const std::string& hint : run.files.ReportedDriveProblems()) platform.error_lines.Write(hint);
  if (counts.HadFailures() || (options.fail_on_missing && counts.missing_files != 0))
    return exit_code::kCompleteWithFailures;
  return exit_code::kComplete;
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
    report.Stop({ReportedStop::Kind::kInterrupted, {}, {}});
    if (platform.report_on_terminal) stop_line.clear();
    return {exit_code::kInterrupted, std::move(stop_line)};
  }
  report.Stop({ReportedStop::Kind::kSignal, "stopped by " + StopSignalName(signal), {}});
  return {exit_code::StoppedBySignal(signal), std::move(stop_line)};
}

// Ends the run: the console finished, then the lines for standard error
// (held lines first, then the stop's reason when the report is not on a
// terminal and not in the same file, or how far a stopped run got, then a
// hint), and the exit code.
ExitCode EndRun(RunPlatform& platform, Console& console, const Result<ExitCode, RunStop>& ran, RunReport& report,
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
    report.Stop({ReportedStop::Kind::kPlanned, ran.error().reason, ran.error().host_text});
    // Shown as the report shows it: DOS text in its code page's glyphs.
    reason_line = "zundral: " + Cp437AsUtf8(ran.error().reason) + ShowHostText(ran.error().host_text);
    if (!platform.report_on_terminal && !platform.error_lines_in_report) stop_line = reason_line;
    hint = ran.error().hint;
  } else if (const int signal = platform.stop_signal.Pending(); signal != 0) {
    SignalEnd end = EndByStopSignal(platform, signal, report, progress, check);
    code = end.code;
    stop_line = std::move(end.stop_line);
  }
  console.Finish();
  if (std::optional<Errno> failure = console.OutputFailure(); failure && failure->value != EPIPE) {
    // One line says both why the run stopped and that its report is lost.
    const std::string lost = std::string("cannot write the report: ") + ErrnoText(*failure);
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

// The answer of --drives: `lines` on standard output as they are (control
// bytes shown as glyphs); 0, or 141 when the reader has gone, or 1 with a
// line on standard error when they cannot be written.
ExitCode WriteDriveListing(OutputSink& out, const std::vector<std::string>& lines, ErrorLines& error_lines) {
  error_lines.Release();
  std::string text;
  for (const std::string& line : lines) text += ShowHostText(line) + "\n";
  const Status<Errno> written = out.Write(text);
  if (written.ok()) return exit_code::kComplete;
  if (written.error().value == EPIPE) return exit_code::kBrokenPipe;
  error_lines.Write(std::string("zundral: cannot write the drive list: ") + ErrnoText(written.error()));
  return exit_code::kPlannedStop;
}

// --drives: in a board's main directory its own files say which drives it
// needs first. A drive that cannot be used fails the listing once it is
// written.
ExitCode AnswerDrives(RunPlatform& platform, const DriveMap& drives, const RunOptions& options) {
  DosPathTranslator board_paths(platform.host_files, drives, nullptr, platform.host_paths, {}, platform.ansi_code_page);
  DosFiles board_files(board_paths, platform.host_files);
  // The areas and drives a run would leave out are shown as left out.
  const AreaExclusions left_out = LeftOutAreas(options);
  const std::optional<BoardDrives> board = ReadBoardDrives(board_files, left_out);
  DriveListing listing =
      board ? ListBoardDrives(*board, drives, platform.host_files, platform.host_paths, left_out.drives)
            : ListDrives(drives, platform.host_files, platform.host_paths);
  // A copied board: what the run would stop for, and the variable to set.
  if (board && !board->data_files_directory.empty()) {
    if (const std::optional<CopiedBoard> copied =
            FindCopiedBoard(platform.host_files, drives, board->data_files_directory, platform.host_paths)) {
      listing.lines.push_back("problem: this board is a copy in " + copied->copy + " of drive " + copied->drive +
                              ":; set " + DriveVariable(copied->drive) + "=" + copied->copy);
      listing.has_problem = true;
    }
  }
  const ExitCode written = WriteDriveListing(platform.standard_output, listing.lines, platform.error_lines);
  if (written.value == exit_code::kComplete.value && listing.has_problem) return exit_code::kCompleteWithFailures;
  return written;
}

// The help, the version or the report, on the console of the report.
RunOutcome AnswerOnConsole(RunPlatform& platform, ConsoleAnswer answer, const CommandLine& command_line,
                           const DriveMap& drives, const std::string& dosbox_config) {
  ErrorLines& error_lines = platform.error_lines;
  // --since-last-run: the notes of a night are what it knew the night
  // before too, unless its news says otherwise; they are held for the news.
  const bool news_run = command_line.options.since_last_run && answer == ConsoleAnswer::kReport;
  std::vector<std::string> held_notes;
  const auto write_error_line = [&error_lines, &held_notes, news_run](const std::string& line) {
    if (news_run)
      held_notes.push_back(line);
    else
      error_lines.Write(line);
  };
  const bool show_progress =
      platform.progress && ShowsProgress(command_line, platform.report_on_terminal, platform.error_lines_on_terminal);
  // On the terminal the progress line is on, the report blanks it out first.
  std::optional<ProgressErasingSink> erasing_output;
  if (show_progress && platform.report_on_terminal)
    erasing_output.emplace(platform.standard_output, *platform.progress);
  OutputSink& report_sink = erasing_output ? static_cast<OutputSink&>(*erasing_output) : platform.standard_output;
  Console console(report_sink, ReportConsoleMode(ReportSettingsOf(command_line),
                                                 ConsoleModeFor(platform.report_on_terminal, platform.environment)));
  // Whatever the report holds is out before a line on standard error.
  error_lines.BeforeEachLine([&console] { console.Finish(); });
  DosPathTranslator paths(platform.host_files, drives, write_error_line, platform.host_paths, dosbox_config,
                          platform.ansi_code_page);
  DosFiles files(paths, platform.host_files, write_error_line);
  // The shell translates the same DOS paths: it gets the same drive map.
  std::map<std::string, std::string> shell_variables = DriveVariables(drives);
  // Empty, so that no hint or quiet mode from this process's own
  // environment reaches a start; a start that needs one puts its own in
  // place (ShellDescription::StartOptions).
  shell_variables[kDescriptIonHintVariable] = "";
  shell_variables[kQuietShellVariable] = "";
  ReportTools run{console, files, platform.environment.WithVariables(shell_variables), drives};

  RunProgress progress;
  ChosenReport chosen(console, ReportSettingsOf(command_line), write_error_line);
  // --since-last-run: the walk is recorded, not shown.
  std::optional<RecordingReport> recording;
  std::optional<NewsReports> news;
  if (news_run) {
    recording.emplace(chosen.Report());
    news.emplace(NewsReports{*recording, chosen.Report(), held_notes});
  }
  RunReport& unwrapped = recording ? static_cast<RunReport&>(*recording) : chosen.Report();
  std::optional<ProgressReport> with_progress;
  if (show_progress) with_progress.emplace(unwrapped, *platform.progress, console, progress.counts);
  RunReport& report = with_progress ? *with_progress : unwrapped;
  try {
    const Result<ExitCode, RunStop> ran =
        RunPhases(platform, run, answer, command_line.options, progress, report, news);
    // A run that stopped says what it held.
    for (const std::string& line : held_notes) error_lines.Write(line);
    const ExitCode exit_code = EndRun(platform, console, ran, report, progress, command_line.options.check);
    error_lines.BeforeEachLine(nullptr);
    return {exit_code, progress.counts};
  } catch (const std::bad_alloc&) {
    console.Finish();
    console.WriteLine(RuntimeErrorReport(exit_code::kOutOfMemory));
    console.Flush();
    error_lines.Release();
    error_lines.BeforeEachLine(nullptr);
    return {exit_code::kOutOfMemory, progress.counts};
  }
}

// The drive map of a run: the ZUNDRAL_DRIVE_<X> variables, and for the
// drives they leave unmapped a DOSBox configuration's mounts; or the lines
// for standard error that end the run.
struct RunDrives {
  DriveMap drives;
  std::string dosbox_config;  // named in the hint for a drive that it does not mount
};

Result<RunDrives, std::vector<std::string>> TakeRunDrives(RunPlatform& platform, const RunOptions& options) {
  Result<DosboxOption, std::vector<std::string>> dosbox =
      TakeDosboxOption(options.dosbox_conf, options.dosbox_dir, platform.environment, platform.host_files);
  if (!dosbox.ok()) return Fail(dosbox.error());
  DriveMap from_variables = DriveMapFromVariables(platform.environment, platform.host_paths);
  for (const auto& [letter, mapping] : from_variables)
    if (!mapping.note.empty()) platform.error_lines.Write(mapping.note);
  for (const std::string& note : dosbox->notes) platform.error_lines.Write(note);
  return RunDrives{WithDrivesOf(std::move(from_variables), dosbox->drives), dosbox->file};
}

// Ends the run before its console is made: the lines on standard error,
// exit 1.
RunOutcome StopBeforeTheReport(ErrorLines& error_lines, const std::vector<std::string>& lines) {
  error_lines.Release();
  for (const std::string& line : lines) error_lines.Write(line);
  return {exit_code::kPlannedStop, {}};
}

// -C DIR: the command line once DIR is the current directory, or the end of
// the run when it cannot be made current.
Result<CommandLine, RunOutcome> InStartDirectory(RunPlatform& platform, CommandLine command_line) {
  if (!command_line.options.directory) return command_line;
  Result<RunOptions, std::string> started =
      StartInDirectory(std::move(command_line.options), platform.host_files, platform.change_directory);
  if (!started.ok()) return Fail(StopBeforeTheReport(platform.error_lines, {started.error()}));
  command_line.options = std::move(started).value();
  return command_line;
}

}  // namespace

RunOutcome RunZundral(RunPlatform& platform, const CommandLine& command_line) {
  switch (command_line.action) {
    case CommandLine::Action::kWrong:
      // A fault in the command line: nothing is read.
      return StopBeforeTheReport(platform.error_lines, FaultLines(command_line));
    case CommandLine::Action::kHelp:
      return AnswerOnConsole(platform, ConsoleAnswer::kHelp, command_line,
                             DriveMapFromVariables(platform.environment, platform.host_paths), {});
    case CommandLine::Action::kVersion: {
      const Result<CommandLine, RunOutcome> started = InStartDirectory(platform, command_line);
      if (!started.ok()) return started.error();
      return AnswerOnConsole(platform, ConsoleAnswer::kVersion, started.value(),
                             DriveMapFromVariables(platform.environment, platform.host_paths), {});
    }
    case CommandLine::Action::kListDrives: {
      const Result<CommandLine, RunOutcome> started = InStartDirectory(platform, command_line);
      if (!started.ok()) return started.error();
      const Result<RunDrives, std::vector<std::string>> drives = TakeRunDrives(platform, started->options);
      if (!drives.ok()) return StopBeforeTheReport(platform.error_lines, drives.error());
      return {AnswerDrives(platform, drives->drives, started->options), {}};
    }
    case CommandLine::Action::kRun:
      break;
  }
  const Result<CommandLine, RunOutcome> started = InStartDirectory(platform, command_line);
  if (!started.ok()) return started.error();
  const Result<RunDrives, std::vector<std::string>> drives = TakeRunDrives(platform, started->options);
  if (!drives.ok()) return StopBeforeTheReport(platform.error_lines, drives.error());
  return AnswerOnConsole(platform, ConsoleAnswer::kReport, started.value(), drives->drives, drives->dosbox_config);
}

}  // namespace zundral
