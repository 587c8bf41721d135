#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dos/dos_files.h"
#include "driver/run_stop.h"
#include "os/host_path.h"
#include "os/program_runner.h"
#include "report/run_report.h"

namespace zundral {

// The shell directory argument, or none when it is missing or holds
// nothing but blanks and control characters.
std::optional<std::string> GivenShellArgument(const std::optional<std::string>& argument);

// The `\"` pitfall of cmd.exe: `"C:\ZUNDRAL\"` reaches the program as
// C:\ZUNDRAL" (the backslash makes the closing quote a character of the
// argument). With Windows paths, where no name holds a quote, an argument
// that ends in one loses it; the line for standard error that says so, or
// empty when the argument is kept.
std::string TakeQuotePitfall(std::optional<std::string>& argument, HostPathRules rules = kHostPathRules);

// The shell that the run starts.
struct ShellLocation {
  std::string dos_directory;  // the argument less one trailing backslash
  std::string host_program;   // its 4DOS.COM on the host
};

// Takes the shell directory from the argument (less one trailing
// backslash), and makes sure that the shell's command line can carry it,
// that the shell's files are there and that its 4DOS.COM can be started
// here. With Windows paths a drive-letter path that is a Windows folder
// holding the shell is that folder, whatever the drive map gives the
// board's drive of that letter, and a relative path is taken from the
// host's current directory first (when the shell is there); otherwise the
// drive map applies. The directory is named as host text. Without
// an argument, or without a shell to start, the report says so
// (CannotStart) and the run stops; the stop's hint names the file that is missing (or that
// the argument is a file) and the stand-in that came with the program,
// `installed_shell_directory` (when known and not the folder just looked
// in), which also answers a 4DOS.COM
// that this system cannot start.
Result<ShellLocation, RunStop> CheckShellArgument(RunReport& report, DosFiles& files, ProgramRunner& runner,
                                                  const std::optional<std::string>& argument,
                                                  const std::string& installed_shell_directory = "",
                                                  HostPathStyle host_paths = kHostPathRules,
                                                  bool options_given = false);

}  // namespace zundral
