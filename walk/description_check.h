#pragma once

#include "walk/descript_ion_reader.h"
#include "walk/description_step.h"

namespace zundral {

// --check: judges, without starting the shell or writing anything, how the
// DESCRIPT.ION of the file's directory holds its description, as the shell
// stand-in would find it: the file's name as it stands on disk (the DOS
// path translated as the stand-in translates it), the directory's
// DESCRIPT.ION found as the stand-in finds it, and the description written
// as the stand-in writes it (ClassifyDescription). Up to date, would change
// and would be added are counted in their own counts; a description the
// shell would refuse (a UTF-16 file, a DESCRIPT.ION that is no regular file
// or cannot be read) counts as not recorded.
class DescriptionCheck : public DescriptionStep {
 public:
  explicit DescriptionCheck(DescriptIonReader& reader) : reader_(reader) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;

 private:
  DescriptIonReader& reader_;
};

}  // namespace zundral
