#include <unistd.h>

#include <string>
#include <vector>

#include "driver/dosbox_option.h"
#include "driver/run.h"
#include "dos/console.h"
#include "dos/dos_path.h"
#include "dos/dos_services.h"
#include "dos/drive_environment.h"
#include "dos/drive_export.h"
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
  // Drives from a DOSBox configuration, for the translator and the shell.
  Result<DosboxOption, std::string> dosbox =
      TakeDosboxOption(std::vector<std::string>(argv + 1, argv + argc), environment, file_system);
  if (!dosbox.ok()) {
    WriteErrorLine(dosbox.error());
    return 1;
  }
  for (const std::string& note : dosbox->notes) WriteErrorLine(note);
  DriveEnvironment drive_environment(environment, dosbox->drives);
  if (!ExportDriveVariables(drive_environment, dosbox->drives).ok()) {
    WriteErrorLine("zundral: out of memory for the drive variables");
    return 1;
  }

  Console console(stdout_sink, ConsoleModeFor(StandardOutputIsTerminal(), environment));
  DosPathTranslator paths(file_system, drive_environment, WriteErrorLine);
  DosServices dos(paths, file_system, runner);
  RunPlatform platform{console, dos, stop_signals, WriteErrorLine, ::isatty(STDOUT_FILENO) == 1,
                       FindInstalledShellDirectory()};
  return RunZundral(platform, dosbox->args).exit_code.value;
}
