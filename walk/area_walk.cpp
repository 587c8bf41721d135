#include "walk/area_walk.h"

#include "bbsdata/area_list.h"
#include "walk/listing_walk.h"

namespace zundral {
namespace {

void ReportUnreadableAreaList(RunContext& run, const std::string& list_path) {
  run.console.SetColour(Colour::kRed);
  run.console.WriteLine("Could not read " + list_path);
  run.counts.area_list_unreadable = true;
}

}  // namespace

PhaseStatus WalkAreas(RunContext& run) {
  const std::string list_path = run.data_files_directory + "UPLOADS.DAT";
  Result<AreaList, DosError> areas = AreaList::Open(run.dos, list_path);
  if (!areas.ok()) {
    const std::string message = "Could not access " + list_path;
    run.console.WriteLine(message);
    run.console.WriteLine();
    return Fail(RunStop::Planned(message));
  }

  const Result<int64_t, DosError> count = areas->Size();
  if (!count.ok()) {
    ReportUnreadableAreaList(run, list_path);
    return {};
  }
  for (int64_t n = 0; n < count.value(); ++n) {
    if (run.StopRequested()) return Fail(RunStop::Requested());
    const Result<FileArea, DosError> area = areas->Read(n);
    if (!area.ok()) {
      // The list shrank or the device failed: no stale record is handed on.
      ReportUnreadableAreaList(run, list_path);
      break;
    }
    if (PhaseStatus walked = WalkListing(run, area.value()); !walked.ok()) return walked;
  }
  return {};
}

}  // namespace zundral
