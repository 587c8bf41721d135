#pragma once

#include <map>
#include <set>
#include <string>

#include "descript_ion/descript_ion_name.h"
#include "walk/description_step.h"

namespace zundral {

// A present file's description is handed on to `step` (the shell, --check,
// --changed-only), unless other files of its directory share its
// DESCRIPT.ION line (NamesSharingLines: names that differ only in letter
// case). Then one description would replace the other's at every run, so
// none of them is described: the group is named first, once per run
// (WalkReport::NamesSharingLine), then `step` reports the file's
// description as not described (DescriptionStep::NotDescribed,
// kNameSharesLine). Each directory's names are taken from the DOS files'
// listing, read once per run; only the names that share a line are kept.
class SharedLineCheck : public DescriptionStep {
 public:
  explicit SharedLineCheck(DescriptionStep& step) : step_(step) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;
  void ListingDone(WalkTools& tools) override { step_.ListingDone(tools); }
  void NotDescribed(WalkTools& tools, RunCounts& counts, std::string_view reason) override {
    step_.NotDescribed(tools, counts, reason);
  }

 private:
  const NamesSharingLines& NamesOf(DosFiles& files, const std::string& directory);

  DescriptionStep& step_;
  std::map<std::string, NamesSharingLines> directories_;  // by host directory
  std::set<std::string> named_;                           // the first host path of each group named
};

}  // namespace zundral
