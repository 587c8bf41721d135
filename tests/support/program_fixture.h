#pragma once

#include <string>
#include <vector>

#include "driver/program.h"
#include "platform/dos_path.h"
#include "platform/dos_services.h"
#include "platform/environment.h"
#include "tests/support/console_fixture.h"
#include "tests/support/fake_host_file_system.h"
#include "tests/support/fake_program_runner.h"

namespace zundral::fakes {

// A whole program on fakes: drive C mapped to /c in an in-memory file
// system, the current directory /c/BBS, a recording program runner and a
// plain console writing into a string. Tests lay files out in `fs`.
class ProgramFixture {
 public:
  explicit ProgramFixture(ConsoleMode mode = kPlainConsole)
      : environment(std::map<std::string, std::string>{{"ZUNDRAL_DRIVE_C", "/c"}}),
        paths(fs, environment, [this](const std::string& line) { warnings.push_back(line); }),
        dos(paths, fs, runner),
        screen(mode, state.INOUTRES),
        program{state, screen.console, dos, screen.brk} {
    fs.AddDirectory("/c/BBS");
    fs.SetCurrentDirectory("/c/BBS");
  }

  std::string Output() { return screen.Output(); }

  FakeHostFileSystem fs;
  MapEnvironment environment;
  FakeProgramRunner runner;
  std::vector<std::string> warnings;
  DosPathTranslator paths;
  DosServices dos;
  ProgramState state;
  ConsoleFixture screen;
  Program program;
};

}  // namespace zundral::fakes
