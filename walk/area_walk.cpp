#include "walk/area_walk.h"

#include <cstdint>
#include <string>

#include "bbsdata/area_list.h"
#include "walk/listing_walk.h"

namespace zundral {
namespace {

void ReportUnreadableAreaList(Console& console, const std::string& list_path, RunCounts& counts) {
  console.SetColour(Colour::kRed);
  console.WriteLine("Could not read " + list_path);
  counts.area_list_unreadable = true;
}

// "1 record", "2 records".
std::string Counted(int64_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A list cut within a record: its whole records were walked, the rest is
// named, and the run counts as failed.
void ReportStrayBytes(Console& console, const std::string& list_path, const RecordFileSize& size,
                      RunCounts& counts) {
  console.SetColour(Colour::kRed);
  console.WriteLine(list_path + " ends with " + Counted(size.stray_bytes, "stray byte") + " after " +
                    Counted(size.records, "whole record"));
  counts.area_list_unreadable = true;
}

}  // namespace

WalkStatus WalkAreas(const WalkSettings& settings, WalkTools& tools, RunCounts& counts) {
  const std::string list_path = settings.data_files_directory + "UPLOADS.DAT";
  Result<AreaList, DosError> areas = AreaList::Open(tools.files, list_path);
  if (!areas.ok()) {
    const std::string message = "Could not access " + list_path;
    tools.console.WriteLine(message);
    tools.console.WriteLine();
    return Fail(WalkStop::CannotGoOn(message));
  }

  const Result<RecordFileSize, DosError> size = areas->Size();
  if (!size.ok()) {
    ReportUnreadableAreaList(tools.console, list_path, counts);
    return {};
  }
  for (int64_t n = 0; n < size->records; ++n) {
    if (tools.StopRequested()) return Fail(WalkStop::Requested());
    const Result<FileArea, DosError> area = areas->Read(n);
    if (!area.ok()) {
      // The list shrank or the device failed: no stale record is handed on.
      ReportUnreadableAreaList(tools.console, list_path, counts);
      return {};
    }
    if (WalkStatus walked = WalkListing(settings, tools, counts, area.value()); !walked.ok()) return walked;
  }
  if (size->stray_bytes != 0) ReportStrayBytes(tools.console, list_path, size.value(), counts);
  return {};
}

}  // namespace zundral
