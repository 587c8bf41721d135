#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "driver/board_drives.h"
#include "driver/command_line.h"
#include "driver/dosbox_option.h"
#include "driver/drive_listing.h"
#include "driver/error_lines.h"
#include "driver/run.h"
#include "os/host_platform.h"
#include "os/monotonic_clock.h"
#include "report/chosen_report.h"
#include "report/progress_line.h"

using namespace zundral;

namespace {

// -C DIR: DIR becomes the current directory, and the line's relative paths
// are taken from where the program was started. False, with the line for
// standard error written, when DIR cannot be made current.
bool StartInDirectory(CommandLine& command_line, HostFileSystem& file_system, ErrorLines& error_lines) {
  const std::string& directory = *command_line.options.directory;
  const Result<std::string, Errno> start = file_system.CurrentDirectory();
  if (const Status<Errno> changed = ChangeCurrentDirectory(directory); !changed.ok()) {
    error_lines.Release();
    error_lines.Write("zundral: cannot change to " + directory + ": " + std::strerror(changed.error().value));
    return false;
  }
  if (start.ok()) command_line.options = WithPathsFrom(std::move(command_line.options), start.value());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The command line first: nothing is read before it is known to be right.
  CommandLine command_line = ParseCommandLine(CommandLineArguments(argc, argv));
  // The progress line, shown only when the run asks for it (below); every
  // other line on standard error blanks it out first.
  SteadyClock clock;
  StderrSinkOfThisHost stderr_sink;
  ProgressLine progress(stderr_sink, clock);
  ErrorLines error_lines([&progress](const std::string& line) {
    progress.Erase();
    WriteErrorLine(line);
  });
  if (command_line.action == CommandLine::Action::kWrong) {
    error_lines.Release();
    for (const std::string& line : FaultLines(command_line)) error_lines.Write(line);
    return exit_code::kPlannedStop.value;
  }
  HostFileSystemOfThisHost file_system;
  if (command_line.options.directory && command_line.action != CommandLine::Action::kHelp &&
      !StartInDirectory(command_line, file_system, error_lines))
    return exit_code::kPlannedStop.value;
  StopSignalsOfThisHost stop_signals;
  stop_signals.Install();
  EnvironmentOfThisHost environment;
  ProgramRunnerOfThisHost runner;
  StdoutSinkOfThisHost stdout_sink;
  // The drive map: the ZUNDRAL_DRIVE_<X> variables, and for the drives they
  // leave unmapped a DOSBox configuration's mounts.
  DriveMap drives = DriveMapFromVariables(environment);
  std::string dosbox_config;  // named in the hint for a drive that it does not mount
  const bool needs_drives =
      command_line.action == CommandLine::Action::kRun || command_line.action == CommandLine::Action::kListDrives;
  if (needs_drives) {
    Result<DosboxOption, std::vector<std::string>> dosbox =
        TakeDosboxOption(command_line.options.dosbox_conf, command_line.options.dosbox_dir, environment, file_system);
    if (!dosbox.ok()) {
      error_lines.Release();
      for (const std::string& line : dosbox.error()) error_lines.Write(line);
      return exit_code::kPlannedStop.value;
    }
    for (const std::string& note : dosbox->notes) error_lines.Write(note);
    drives = WithDrivesOf(std::move(drives), dosbox->drives);
    dosbox_config = dosbox->file;
  }
  const HostPathStyle host_paths = kHostHasDriveLetters ? HostPathStyle::kWindows : HostPathStyle::kPosix;
  if (command_line.action == CommandLine::Action::kListDrives) {
    // In a board's main directory its own files say which drives it needs.
    DosPathTranslator board_paths(file_system, drives, nullptr, host_paths);
    DosFiles board_files(board_paths, file_system);
    const std::optional<BoardDrives> board = ReadBoardDrives(board_files);
    const DriveListing listing =
        board ? ListBoardDrives(*board, drives, file_system, host_paths) : ListDrives(drives, file_system, host_paths);
    const ExitCode written = WriteDriveListing(stdout_sink, listing.lines, error_lines);
    // A drive that cannot be used fails the listing once it is written.
    if (written.value == exit_code::kComplete.value && listing.has_problem)
      return exit_code::kCompleteWithFailures.value;
    return written.value;
  }

  const auto write_error_line = [&error_lines](const std::string& line) { error_lines.Write(line); };
  const bool report_on_terminal = StandardOutputIsTerminal();
  const bool show_progress = ShowsProgress(command_line, report_on_terminal, StandardErrorIsTerminal());
  // On the terminal the progress line is on, the report blanks it out first.
  ProgressErasingSink erasing_stdout(stdout_sink, progress);
  OutputSink& report_sink =
      show_progress && report_on_terminal ? static_cast<OutputSink&>(erasing_stdout) : stdout_sink;
  Console console(report_sink,
                  ReportConsoleMode(ReportSettingsOf(command_line), ConsoleModeFor(report_on_terminal, environment)));
  // Whatever the report holds is out before a line on standard error.
  error_lines.BeforeEachLine([&console] { console.Finish(); });
  DosPathTranslator paths(file_system, drives, write_error_line, host_paths, dosbox_config);
  DosFiles files(paths, file_system, write_error_line);
  // The shell translates the same DOS paths: it gets the same drive map.
  RunPlatform platform{console,
                       files,
                       file_system,
                       runner,
                       environment.WithVariables(DriveVariables(drives)),
                       stop_signals,
                       error_lines,
                       report_on_terminal,
                       FindInstalledShellDirectory(),
                       StandardErrorIsStandardOutput()};
  if (show_progress) platform.progress = &progress;
  return RunZundral(platform, command_line).exit_code.value;
}
