#include <optional>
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
#include "report/chosen_report.h"

int main(int argc, char** argv) {
  using namespace zundral;
  // The command line first: nothing is read before it is known to be right.
  const CommandLine command_line = ParseCommandLine(CommandLineArguments(argc, argv));
  ErrorLines error_lines(WriteErrorLine);
  if (command_line.action == CommandLine::Action::kWrong) {
    error_lines.Release();
    for (const std::string& line : FaultLines(command_line)) error_lines.Write(line);
    return exit_code::kPlannedStop.value;
  }
  StopSignalsOfThisHost stop_signals;
  stop_signals.Install();
  EnvironmentOfThisHost environment;
  HostFileSystemOfThisHost file_system;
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
  Console console(stdout_sink,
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
  return RunZundral(platform, command_line).exit_code.value;
}
