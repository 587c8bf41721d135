#pragma once

#include <string>
#include <string_view>

#include "walk/walk_context.h"
#include "walk/walk_report.h"

namespace zundral {

// What the walk does with a present file's description, after the file's
// report line: the shell records it (ShellDescription), --check judges
// how DESCRIPT.ION holds it (DescriptionCheck), or --changed-only judges it
// and starts the shell only where it changes (ChangedOnlyDescription). Each
// reports the outcome through tools.report and counts it.
class DescriptionStep {
 public:
  virtual ~DescriptionStep() = default;
  virtual void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts,
                        const ReportedFile& file) = 0;
  // The walk does not hand the file's description on, for `reason`: the
  // outcome is reported as the step reports a description it cannot
  // record (not recorded; --check: would not be recorded), and counted as
  // not recorded.
  // The walk is done with a listing's entries: what the step holds back
  // for a folder is said now.
  virtual void ListingDone(WalkTools&) {}
  virtual void NotDescribed(WalkTools& tools, RunCounts& counts, std::string_view reason) {
    ++counts.descriptions_not_recorded;
    tools.report.Description({DescriptionOutcome::Kind::kNotRecorded, std::string(reason), {}});
  }
};

}  // namespace zundral
