#pragma once

#include "walk/descript_ion_reader.h"
#include "walk/description_command.h"
#include "walk/description_step.h"

namespace zundral {

// --changed-only and --keep-existing: each description is judged first, as
// --check judges it, and counted in the --check counts; the shell starts
// only where it would change DESCRIPT.ION, so the files end as a full run
// leaves them.
//  - Up to date: no shell (reported as kAlreadyRecorded).
//  - Would change: the shell records it; with `keep_existing`, a file that
//    DESCRIPT.ION holds a line of keeps that line whatever it says, with no
//    shell (kKept, counted as kept instead).
//  - Would be added: the shell records it.
// A description recorded is counted as added or changed.
//  - What the shell would refuse, or a DESCRIPT.ION that cannot be read:
//    the shell is started all the same, so that the run fails and reports
//    as a full run does, in the shell's words.
// After each start the directory's file is read again before its next
// file is judged, so a name listed twice is judged against what the shell
// wrote for its first entry.
class ChangedOnlyDescription : public DescriptionStep {
 public:
  ChangedOnlyDescription(DescriptIonReader& reader, ShellDescription& shell, bool keep_existing)
      : reader_(reader), shell_(shell), keep_existing_(keep_existing) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;

 private:
  DescriptIonReader& reader_;
  ShellDescription& shell_;
  const bool keep_existing_;
};

}  // namespace zundral
