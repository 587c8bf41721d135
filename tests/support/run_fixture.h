#pragma once

#include <string>
#include <vector>

#include "dos/dos_path.h"
#include "dos/dos_services.h"
#include "tests/support/console_fixture.h"
#include "tests/support/fake_host_file_system.h"
#include "tests/support/fake_program_runner.h"
#include "tests/support/fake_stop_signal.h"
#include "tests/support/map_environment.h"
#include "walk/run_context.h"

namespace zundral::test {

// A run on fakes: drive C mapped to /c in an in-memory file system, the
// current directory /c/BBS, a recording program runner, a plain console
// writing into a string and a stop signal that only the test raises.
// Tests lay files out in `fs`.
class RunFixture {
 public:
  explicit RunFixture(ConsoleMode mode = kPlainConsole)
      : environment(std::map<std::string, std::string>{{"ZUNDRAL_DRIVE_C", "/c"}}),
        paths(fs, environment, [this](const std::string& line) { warnings.push_back(line); }),
        dos(paths, fs, runner),
        screen(mode),
        run{screen.console, dos, stop, {}, {}, {}} {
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
  ConsoleFixture screen;
  FakeStopSignal stop;
  RunContext run;
};

}  // namespace zundral::test
