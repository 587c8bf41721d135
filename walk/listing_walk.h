#pragma once

#include "bbsdata/area_list.h"
#include "walk/walk_context.h"

namespace zundral {

// The path of an area's listing: its name + ".DIR" in the data-files
// directory, or in the area's download directory when the area keeps it
// there.
std::string ListingPath(const WalkSettings& settings, const FileArea& area);

// Walks one area's listing: announces it, reports every entry as present
// or missing, hands the description of every present file to tools.describe,
// and counts. Ends early, with kStopRequested, when the run is asked to
// stop.
// `name_shared`: another area's listing has the same name (ReportedListing).
WalkStatus WalkListing(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const FileArea& area,
                       bool name_shared = false);

}  // namespace zundral
