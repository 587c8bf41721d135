#include "walk/area_walk.h"

#include <cstdint>
#include <string>

#include "bbsdata/area_list.h"
#include "walk/listing_walk.h"

namespace zundral {

WalkStatus WalkAreas(const WalkSettings& settings, WalkTools& tools, RunCounts& counts) {
  const std::string list_path = settings.data_files_directory + "UPLOADS.DAT";
  WalkStatus walked;
  int64_t number = 0;
  const Status<AreaListFault> read =
      ForEachArea(tools.files, list_path,
                  {.listed = [&counts](int64_t records) { counts.listings_listed = records; },
                   .go_on =
                       [&] {
                         if (tools.StopRequested()) walked = Fail(WalkStop::Requested());
                         return walked.ok();
                       },
                   .visit =
                       [&](const FileArea& area) {
                         ++number;
                         if (!settings.left_out.empty()) {
                           const std::optional<std::string> why =
                               WhyAreaLeftOut(settings.left_out, area, number, ListingPath(settings, area));
                           if (why) {
                             ++counts.areas_left_out;
                             const std::string listing_name = area.listing_name + ".DIR";
                             tools.report.AreaLeftOut({area.name, number, listing_name, *why});
                             return true;
                           }
                         }
                         walked = WalkListing(settings, tools, counts, area);
                         return walked.ok();
                       }});
  if (!walked.ok()) return walked;
  if (read.ok()) return {};
  switch (read.error().kind) {
    case AreaListFault::Kind::kNotOpened: {
      const std::string message = "Could not access " + list_path;
      tools.report.AreaListNotOpened(message);
      return Fail(WalkStop::CannotGoOn(message));
    }
    case AreaListFault::Kind::kUnreadable:
      tools.report.UnreadableAreaList(list_path);
      break;
    case AreaListFault::Kind::kStrayBytes:
      // A list cut within a record: its whole records were walked, the rest
      // is named.
      tools.report.AreaListStrayBytes(list_path, read.error().records, read.error().stray_bytes);
      break;
  }
  counts.area_list_unreadable = true;
  return {};
}

}  // namespace zundral
