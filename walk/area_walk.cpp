#include "walk/area_walk.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "bbsdata/area_list.h"
#include "os/ascii_case.h"
#include "walk/listing_walk.h"

namespace zundral {

namespace {

// The listing names (in upper case) that two or more areas of the list
// share, read ahead without a word: the walk says what cannot be read.
std::set<std::string> SharedListingNames(DosFiles& files, const std::string& list_path) {
  std::map<std::string, int64_t> areas_of;
  DosFiles quiet = files.Quiet();
  (void)ForEachArea(quiet, list_path, {.visit = [&](const FileArea& area) {
                      ++areas_of[AsciiUpperCase(area.listing_name)];
                      return true;
                    }});
  std::set<std::string> shared;
  for (const auto& [name, areas] : areas_of)
    if (areas > 1) shared.insert(name);
  return shared;
}

}  // namespace

WalkStatus WalkAreas(const WalkSettings& settings, WalkTools& tools, RunCounts& counts) {
  const std::string list_path = settings.data_files_directory + "UPLOADS.DAT";
  const std::set<std::string> shared_names = SharedListingNames(tools.files, list_path);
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
                         walked = WalkListing(settings, tools, counts, area,
                                              shared_names.contains(AsciiUpperCase(area.listing_name)));
                         return walked.ok();
                       }});
  if (!walked.ok()) return walked;
  if (read.ok()) return {};
  switch (read.error().kind) {
    case AreaListFault::Kind::kNotOpened: {
      const std::string message = "Could not access " + list_path;
      tools.report.AreaListNotOpened(message);
      // A file that is there was named with the host's reason already; a
      // missing one is named by where it was looked for.
      const bool there = tools.files.HostPath(list_path).ok();
      return Fail(WalkStop::CannotGoOn(message, there ? "" : tools.files.HostPathTried(list_path).value_or("")));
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
