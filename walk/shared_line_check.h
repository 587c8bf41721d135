#pragma once

#include <map>
#include <set>
#include <string>

#include "descript_ion/descript_ion_name.h"
#include "os/host_file_system.h"
#include "walk/description_step.h"

namespace zundral {

// A present file's description is handed on to `step` (the shell, --check,
// --changed-only), unless other files of its directory share its
// DESCRIPT.ION line (NamesSharingLines: names that differ only in letter
// case). Then one description would replace the other's at every run, so
// none of them is described: the group is named first, once per run
// (WalkReport::NamesSharingLine), then `step` reports the file's
// description as not described (DescriptionStep::NotDescribed,
// kNameSharesLine). Each directory is listed once per run, when its first
// present file comes; only the names that share a line are kept.
class SharedLineCheck : public DescriptionStep {
 public:
  SharedLineCheck(DescriptionStep& step, HostFileSystem& fs) : step_(step), fs_(fs) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;
  void NotDescribed(WalkTools& tools, RunCounts& counts, std::string_view reason) override {
    step_.NotDescribed(tools, counts, reason);
  }

 private:
  const NamesSharingLines& NamesOf(const std::string& directory);

  DescriptionStep& step_;
  HostFileSystem& fs_;
  std::map<std::string, NamesSharingLines> directories_;  // by host directory
  std::set<std::string> named_;                           // the first host path of each group named
};

}  // namespace zundral
