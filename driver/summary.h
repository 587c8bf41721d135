#pragma once

#include "dos/console.h"
#include "walk/walk_context.h"

namespace zundral {

// The run summary: the counts of listings processed, present and missing
// files, and of failures when there were any.
void WriteRunSummary(Console& console, const RunCounts& counts);

}  // namespace zundral
