#pragma once

#include <string>

#include "driver/program.h"

namespace zundral {

// Has the shell record DESC for FILEPATH + FILENAME and waits for it. A
// shell that cannot start or fails gets a red line after the report line;
// a shell killed by Ctrl-C ends the run as Ctrl-Break does.
void RunDescriptionCommand(Program& program, const std::string& FILEPATH, const std::string& FILENAME,
                           const std::string& DESC);

}  // namespace zundral
