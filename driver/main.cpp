#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "driver/dosbox_option.h"
#include "driver/run.h"
#include "os/posix_host_file_system.h"
#include "os/posix_process.h"
#include "os/posix_program_runner.h"
#include "os/posix_signals.h"

int main(int argc, char** argv) {
  using namespace zundral;
  PosixStopSignals stop_signals;
  stop_signals.Install();
  PosixEnvironment environment;
  PosixHostFileSystem file_system;
  PosixProgramRunner runner;
  StdoutSink stdout_sink;
  // The drive map: the ZUNDRAL_DRIVE_<X> variables, and for the drives they
  // leave unmapped a DOSBox configuration's mounts.
  Result<DosboxOption, std::string> dosbox =
      TakeDosboxOption(std::vector<std::string>(argv + 1, argv + argc), environment, file_system);
  if (!dosbox.ok()) {
    WriteErrorLine(dosbox.error());
    return 1;
  }
  for (const std::string& note : dosbox->notes) WriteErrorLine(note);
  const DriveMap drives = WithDrivesOf(DriveMapFromVariables(environment), dosbox->drives);

  const bool report_on_terminal = StandardOutputIsTerminal();
  Console console(stdout_sink, ConsoleModeFor(report_on_terminal, environment));
  DosPathTranslator paths(file_system, drives, WriteErrorLine);
  DosFiles files(paths, file_system);
  // The shell translates the same DOS paths: it gets the same drive map.
  RunPlatform platform{console,      files,          runner, environment.WithVariables(DriveVariables(drives)),
                       stop_signals, WriteErrorLine, report_on_terminal, FindInstalledShellDirectory()};
  return RunZundral(platform, dosbox->args).exit_code.value;
}
