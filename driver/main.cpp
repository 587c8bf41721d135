#include "driver/command_line.h"
#include "driver/error_lines.h"
#include "driver/run.h"
#include "os/host_platform.h"
#include "os/monotonic_clock.h"
#include "report/progress_line.h"
#include "store/host_directory_store.h"

using namespace zundral;

// Wires the host platform; the run does the rest and decides the exit code.
int main(int argc, char** argv) {
  // The progress line, shown only when the run asks for it; every other
  // line on standard error blanks it out first.
  SteadyClock clock;
  StderrSinkOfThisHost stderr_sink;
  ProgressLine progress(stderr_sink, clock);
  ErrorLines error_lines([&progress](const std::string& line) {
    progress.Erase();
    WriteErrorLine(line);
  });
  HostFileSystemOfThisHost file_system;
  StopSignalsOfThisHost stop_signals;
  stop_signals.Install();
  EnvironmentOfThisHost environment;
  ProgramRunnerOfThisHost runner;
  StdoutSinkOfThisHost stdout_sink;
  DirectoryStoreOfThisHost descript_ion_store;
  RunPlatform platform{.standard_output = stdout_sink,
                       .host_files = file_system,
                       .runner = runner,
                       .environment = environment,
                       .stop_signal = stop_signals,
                       .error_lines = error_lines,
                       .change_directory = ChangeCurrentDirectory,
                       .report_on_terminal = StandardOutputIsTerminal(),
                       .error_lines_on_terminal = StandardErrorIsTerminal(),
                       .installed_shell_directory = FindInstalledShellDirectory(),
                       .error_lines_in_report = StandardErrorIsStandardOutput(),
                       .progress = &progress,
                       .descript_ion_store = &descript_ion_store};
  return RunZundral(platform, ParseCommandLine(CommandLineArguments(argc, argv))).exit_code.value;
}
