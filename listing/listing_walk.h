#pragma once

#include <string>

#include "driver/program.h"

namespace zundral {

// Walks one area's listing GFILESPATH + DIRFILENAME + ".DIR": announces it,
// reports every entry as present or missing, has the shell record the
// description of every present file, and raises the run counters.
void PROCDIRFILE(Program& program, std::string DIRFILENAME, std::string FILEPATH);

}  // namespace zundral
