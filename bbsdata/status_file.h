#pragma once

#include "driver/program.h"

namespace zundral {

// Reads STATUS.DAT in the current directory and sets GFILESPATH, ending in
// a backslash. Stops the run (exit code 1) when the file is missing or
// cannot be read as one whole record.
void GETSTATUSDAT(Program& program);

}  // namespace zundral
