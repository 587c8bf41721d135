#pragma once

#include <span>
#include <string>

#include "dos/console.h"
#include "walk/walk_context.h"

namespace zundral {

// The run summary: the counts of listings processed, present and missing
// files, and of failures when there were any; with `check` (--check,
// --changed-only) then the counts of descriptions up to date, that would
// change and that would be added; with `kept` (--keep-existing) then the
// count of descriptions kept; with `did` (--changed-only, --keep-existing,
// --since-last-run) the counts of what the run did: descriptions added,
// changed, replaced and left unchanged. The areas left out on purpose are
// named once, `left_out` (code page 437). The counts of stale
// DESCRIPT.ION lines found (--check) and removed (--remove-stale) where
// they are not zero.
void WriteRunSummary(Console& console, const RunCounts& counts, bool check = false, bool kept = false, bool did = false,
                     std::span<const std::string> left_out = {});

}  // namespace zundral
