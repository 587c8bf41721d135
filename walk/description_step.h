#pragma once

#include "walk/walk_context.h"
#include "walk/walk_report.h"

namespace zundral {

// What the walk does with a present file's description, after the file's
// report line: the shell records it (ShellDescription), or --check judges
// how DESCRIPT.ION holds it (DescriptionCheck). Either reports the outcome
// through tools.report and counts it.
class DescriptionStep {
 public:
  virtual ~DescriptionStep() = default;
  virtual void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts,
                        const ReportedFile& file) = 0;
};

}  // namespace zundral
