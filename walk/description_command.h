#pragma once

#include "dos/dos_program.h"
#include "walk/description_step.h"

namespace zundral {

// Has the shell record the description of the file (download path and
// name) and waits for it. A shell that cannot start or fails is reported as
// not recorded, with its reason, and counted; a shell that SIGINT ended asks
// the run to stop, as the operator pressed Ctrl-C, and one ended by a signal
// while the run is asked to stop is no failure and reports no outcome.
class ShellDescription : public DescriptionStep {
 public:
  explicit ShellDescription(DosProgram& shell) : shell_(shell) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;
  // The same for a description judged first: a recorded one is reported
  // and counted as `change` (added or changed).
  void DescribeAs(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file,
                  DescriptionOutcome::Change change);

 private:
  DosProgram& shell_;
};

}  // namespace zundral
