#pragma once

#include "walk/run_context.h"

namespace zundral {

// Walks UPLOADS.DAT in the data-files directory and walks every area's
// listing, in record order. Stops the run (kPlanned) when the list cannot
// be opened; a record that cannot be read whole ends the walk with a
// message and counts as a failure.
PhaseStatus WalkAreas(RunContext& run);

}  // namespace zundral
