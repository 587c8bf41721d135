#include <string>
#include <vector>

#include "driver/main_program.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/dos_services.h"
#include "platform/posix_host_file_system.h"
#include "platform/posix_process.h"
#include "platform/posix_program_runner.h"

int main(int argc, char** argv) {
  using namespace zundral;
  SigintBreak ctrl_break;
  ctrl_break.Install();
  PosixEnvironment environment;
  PosixHostFileSystem file_system;
  PosixProgramRunner runner;
  StdoutSink stdout_sink;

  ProgramState state;
  Console console(stdout_sink, state.INOUTRES, ctrl_break, DetectConsoleMode(environment));
  DosPathTranslator paths(file_system, environment, WriteErrorLine);
  DosServices dos(paths, file_system, runner);
  Program program{state, console, dos, ctrl_break};
  return RunZundral(program, std::vector<std::string>(argv + 1, argv + argc));
}
