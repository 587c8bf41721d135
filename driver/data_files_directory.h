#pragma once

#include "walk/run_context.h"

namespace zundral {

// Finds the BBS data-files directory through STATUS.DAT in the current
// directory and keeps it in the run. When STATUS.DAT is missing or cannot
// be read whole it writes its message and stops the run.
PhaseStatus FindDataFilesDirectory(RunContext& run);

}  // namespace zundral
