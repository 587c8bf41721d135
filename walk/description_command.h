#pragma once

#include <string>
#include <string_view>

#include "walk/walk_context.h"

namespace zundral {

// Has the shell record the description of the file (download path and
// name) and waits for it. A shell that cannot start or fails gets a red line
// after the report line and is counted; a shell that SIGINT ended asks the
// run to stop, as the operator pressed Ctrl-C, and one ended by a signal
// while the run is asked to stop is no failure.
void RunDescriptionCommand(std::string_view shell_directory, WalkTools& tools, RunCounts& counts,
                           std::string_view file_path, std::string_view description);

}  // namespace zundral
