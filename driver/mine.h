#pragma once

#include <string>

#include "driver/program.h"

namespace zundral {

// The title banner: clears the screen and writes NAME, DESCRIPTION, the
// credit text and "v" VERSION in colour, then an empty line. A pending I/O
// error after any of its writes ends the run with a run-time error.
void ORVASTITLE(Program& program, std::string NAME, std::string DESCRIPTION, std::string VERSION);

}  // namespace zundral
