#pragma once

#include "walk/walk_context.h"

namespace zundral {

// Walks UPLOADS.DAT in the data-files directory and walks every area's
// listing, in record order, adding to `counts`. Ends with kCannotGoOn when
// the list cannot be opened; a record that cannot be read whole ends the
// walk with a message and counts as a failure. Stray bytes after the last
// whole record count as a failure too, named once the whole records are
// walked.
WalkStatus WalkAreas(const WalkSettings& settings, WalkTools& tools, RunCounts& counts);

}  // namespace zundral
