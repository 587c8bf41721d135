#include "walk/area_walk.h"

#include <cstdint>
#include <string>

#include "bbsdata/area_list.h"
#include "walk/listing_walk.h"

namespace zundral {
namespace {

void ReportUnreadableAreaList(WalkReport& report, const std::string& list_path, RunCounts& counts) {
  report.UnreadableAreaList(list_path);
  counts.area_list_unreadable = true;
}

}  // namespace

WalkStatus WalkAreas(const WalkSettings& settings, WalkTools& tools, RunCounts& counts) {
  const std::string list_path = settings.data_files_directory + "UPLOADS.DAT";
  Result<AreaList, DosError> areas = AreaList::Open(tools.files, list_path);
  if (!areas.ok()) {
    const std::string message = "Could not access " + list_path;
    tools.report.AreaListNotOpened(message);
    return Fail(WalkStop::CannotGoOn(message));
  }

  const Result<RecordFileSize, DosError> size = areas->Size();
  if (!size.ok()) {
    ReportUnreadableAreaList(tools.report, list_path, counts);
    return {};
  }
  counts.listings_listed = size->records;
  for (int64_t n = 0; n < size->records; ++n) {
    if (tools.StopRequested()) return Fail(WalkStop::Requested());
    const Result<FileArea, DosError> area = areas->Read(n);
    if (!area.ok()) {
      // The list shrank or the device failed: no stale record is handed on.
      ReportUnreadableAreaList(tools.report, list_path, counts);
      return {};
    }
    if (WalkStatus walked = WalkListing(settings, tools, counts, area.value()); !walked.ok()) return walked;
  }
  // A list cut within a record: its whole records were walked, the rest is
  // named, and the run counts as failed.
  if (size->stray_bytes != 0) {
    tools.report.AreaListStrayBytes(list_path, size->records, size->stray_bytes);
    counts.area_list_unreadable = true;
  }
  return {};
}

}  // namespace zundral
