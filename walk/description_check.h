#pragma once

#include <string>

#include "descript_ion/descript_ion.h"
#include "dos/dos_files.h"
#include "walk/descript_ion_reader.h"
#include "walk/description_step.h"

namespace zundral {

// How the DESCRIPT.ION of a present file's directory holds the file's
// description, judged as the shell stand-in would find it: the file's name
// as it stands on disk (the DOS path translated as the stand-in translates
// it), the directory's DESCRIPT.ION found as the stand-in finds it, and the
// description written as the stand-in writes it (DescriptIonIndex).
struct DescriptionJudgement {
  DescriptionState state = DescriptionState::kRefused;
  std::string refusal;    // kRefused: why the shell would not record it
  bool has_line = false;  // a line of DESCRIPT.ION names the file
  std::string directory;  // the host directory the file is in; empty when it cannot be found
};
DescriptionJudgement JudgeDescription(DescriptIonReader& reader, DosFiles& files, const ReportedFile& file);

// Counts a judgement that is no refusal in its --check count.
void CountJudgement(DescriptionState state, RunCounts& counts);

// --check: judges each description without starting the shell or writing
// anything. Up to date, would change and would be added are counted in
// their own counts; a description the shell would refuse (a UTF-16 file, a
// DESCRIPT.ION that is no regular file, stands under two spellings or
// cannot be read) counts as not recorded.
class DescriptionCheck : public DescriptionStep {
 public:
  explicit DescriptionCheck(DescriptIonReader& reader) : reader_(reader) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;
  void NotDescribed(WalkTools& tools, RunCounts& counts, std::string_view reason) override;

 private:
  DescriptIonReader& reader_;
};

}  // namespace zundral
