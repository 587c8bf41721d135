#pragma once

#include "dos/console.h"
#include "walk/walk_context.h"

namespace zundral {

// The run summary: the counts of listings processed, present and missing
// files, and of failures when there were any; with `check` (--check,
// --changed-only) then the counts of descriptions up to date, that would
// change and that would be added; with `kept` (--keep-existing) then the
// count of descriptions kept.
void WriteRunSummary(Console& console, const RunCounts& counts, bool check = false, bool kept = false);

}  // namespace zundral
