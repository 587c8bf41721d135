#include <unistd.h>

#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/dos_services.h"
#include "platform/posix_host_file_system.h"
#include "platform/posix_process.h"
#include "platform/posix_program_runner.h"
#include "platform/posix_signals.h"

int main(int argc, char** argv) {
  using namespace zundral;
  PosixStopSignals stop_signals;
  stop_signals.Install();
  PosixEnvironment environment;
  PosixHostFileSystem file_system;
  PosixProgramRunner runner;
  StdoutSink stdout_sink;

  const ConsoleMode mode = DetectConsoleMode(environment);
  Console console(stdout_sink, mode);
  DosPathTranslator paths(file_system, environment, WriteErrorLine);
  DosServices dos(paths, file_system, runner);
  RunPlatform platform{console, dos, stop_signals, WriteErrorLine, ::isatty(STDOUT_FILENO) == 1,
                       FindInstalledShellDirectory()};
  return RunZundral(platform, std::vector<std::string>(argv + 1, argv + argc)).exit_code.value;
}
