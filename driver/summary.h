#pragma once

#include "driver/program.h"

namespace zundral {

// The run summary: the counts of listings processed, present and missing
// files, and of failures when there were any.
void DONE(Program& program);

}  // namespace zundral
