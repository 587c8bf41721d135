#pragma once

#include <string>
#include <vector>

#include "dos/dos_files.h"
#include "dos/dos_path.h"
#include "dos/dos_program.h"
#include "dos/drive_map.h"
#include "report/console_report.h"
#include "tests/support/console_fixture.h"
#include "tests/support/fake_host_file_system.h"
#include "tests/support/fake_program_runner.h"
#include "tests/support/fake_stop_signal.h"
#include "tests/support/map_environment.h"
#include "walk/description_command.h"
#include "walk/walk_context.h"

namespace zundral::test {

// A run on fakes: drive C mapped to /c in an in-memory file system, the
// current directory /c/BBS, a recording program runner behind the shell
// C:\4DOS\4DOS.COM, a plain console writing into a string and a stop signal
// that only the test raises. Tests lay files out in `fs`.
class RunFixture {
 public:
  explicit RunFixture(ConsoleMode mode = kPlainConsole)
      : environment(std::map<std::string, std::string>{{"ZUNDRAL_DRIVE_C", "/c"}}),
        paths(fs, DriveMapFromVariables(environment), [this](const std::string& line) { warnings.push_back(line); }),
        files(paths, fs, [this](const std::string& line) { warnings.push_back(line); }),
        shell(runner, "/c/4DOS/4DOS.COM", {}),
        screen(mode),
        report(screen.console),
        describe(shell),
        tools{files, describe, stop, report} {
    fs.AddDirectory("/c/BBS");
    fs.SetCurrentDirectory("/c/BBS");
  }

  std::string Output() { return screen.Output(); }

  FakeHostFileSystem fs;
  MapEnvironment environment;
  FakeProgramRunner runner;
  std::vector<std::string> warnings;
  DosPathTranslator paths;
  DosFiles files;
  DosProgram shell;
  ConsoleFixture screen;
  FakeStopSignal stop;
  ConsoleReport report;
  ShellDescription describe;
  WalkTools tools;
  // What the start-up phases find for a shell in C:\4DOS and the BBS's
  // data files in C:\BBS\GFILES.
  WalkSettings settings{"C:\\4DOS", "C:\\BBS\\GFILES\\"};
  RunCounts counts;
};

}  // namespace zundral::test
