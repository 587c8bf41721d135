#include "walk/shared_line_check.h"

#include "descript_ion/descript_ion_refusal.h"
#include "os/host_path.h"

namespace zundral {

const NamesSharingLines& SharedLineCheck::NamesOf(DosFiles& files, const std::string& directory) {
  auto known = directories_.find(directory);
  if (known != directories_.end()) return known->second;
  // A directory that cannot be listed shows no names that share a line;
  // the shell finds its file all the same.
  return directories_.emplace(directory, NamesSharingLines(files.NamesIn(directory))).first->second;
}

void SharedLineCheck::Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts,
                               const ReportedFile& file) {
  const HostPathParts parts = SplitHostPath(file.host_path);
  const std::span<const std::string> sharing = NamesOf(tools.files, parts.directory).With(parts.name);
  if (sharing.empty()) {
    step_.Describe(settings, tools, counts, file);
    return;
  }
  if (named_.insert(JoinHostPath(parts.directory, sharing.front())).second)
    tools.report.NamesSharingLine(parts.directory, sharing);
  step_.NotDescribed(tools, counts, kNameSharesLine);
}

}  // namespace zundral
