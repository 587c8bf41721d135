#pragma once

#include <string>

#include "driver/program.h"

namespace zundral {

// The program started for a description: DOSPATH + "\4DOS.COM".
std::string BuildExecStr(const std::string& DOSPATH);
// The shell's command line: "/L:" DOSPATH " /S:N /C DESCRIBE " FILEPATH
// FILENAME " \"" DESC "\"", with nothing cut.
std::string BuildParam(const std::string& DOSPATH, const std::string& FILEPATH, const std::string& FILENAME,
                       const std::string& DESC);

// Has the shell record DESC for FILEPATH + FILENAME and waits for it. A
// shell that cannot start or fails gets a red line after the report line;
// a shell killed by Ctrl-C ends the run as Ctrl-Break does.
void RunDescriptionCommand(Program& program, const std::string& FILEPATH, const std::string& FILENAME,
                           const std::string& DESC);

}  // namespace zundral
