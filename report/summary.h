#pragma once

#include "dos/console.h"
#include "walk/walk_context.h"

namespace zundral {

// The run summary: the counts of listings processed, present and missing
// files, and of failures when there were any; with `check` (--check) then
// the counts of descriptions up to date, that would change and that would
// be added.
void WriteRunSummary(Console& console, const RunCounts& counts, bool check = false);

}  // namespace zundral
