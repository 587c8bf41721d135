#pragma once

#include <string>
#include <string_view>

#include "walk/run_context.h"

namespace zundral {

// The program started for a description: the shell directory + "\4DOS.COM".
std::string ShellProgramPath(std::string_view shell_directory);
// The shell's command line: "/L:" shell directory " /S:N /C DESCRIBE "
// file path " \"" description "\"", with nothing cut.
std::string BuildDescribeCommandTail(std::string_view shell_directory, std::string_view file_path,
                                     std::string_view description);

// Has the shell record the description of the file (download path and
// name) and waits for it. A shell that cannot start or fails gets a red line
// after the report line and is counted; a shell that SIGINT ended asks the
// run to stop, as the operator pressed Ctrl-C, and one ended by a signal
// while the run is asked to stop is no failure.
void RunDescriptionCommand(RunContext& run, std::string_view file_path, std::string_view description);

}  // namespace zundral
