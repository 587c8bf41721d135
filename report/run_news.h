#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/console.h"
#include "report/report_settings.h"
#include "report/run_record.h"
#include "walk/walk_context.h"

namespace zundral {

// One piece of news: what changed since the last run, one line each. A
// problem that many files share (a drive not mapped, descriptions not
// recorded in one folder for one reason) is one item with their count.
struct NewsItem {
  enum class Kind {
    kNewlyMissing,
    kBack,                   // missing last time, present now
    kDescriptionAdded,       // the run added its line to DESCRIPT.ION
    kDescriptionChanged,     // the run changed its line
    kDescriptionRemoved,     // listed last time, no longer in its listing
    kNotRecorded,            // descriptions newly not recorded in `place` for `reason`
    kNotSearchable,          // files newly in a folder that cannot be searched
    kDriveNotMapped,         // files newly on drive `drive`, which has no files
    kListingUnreadable,      // a listing newly not read whole
    kListingDriveNotMapped,  // a listing newly on a drive with no files
    kAreaListUnreadable,
    kStaleLineRemoved,     // --remove-stale removed the line of a file gone
    kStaleLinesNotRemoved  // --remove-stale could not clean `place`, a folder, for `reason`
  };
  Kind kind = Kind::kNewlyMissing;
  std::string place = {};        // a file's or listing's DOS path, or a folder's ending in "\"
  std::string description = {};  // kDescriptionAdded, kDescriptionChanged
  std::string reason = {};       // kNotRecorded, kNotSearchable
  std::string listing = {};      // kDescriptionRemoved: the listing it was in
  char drive = 0;
  int64_t files = 1;
  std::string previous = {};  // kDescriptionChanged: the other text the line held, when known
};

// A problem known from the last run, summed up in one line: the files (or
// listings) it concerns now, and how many of them are new.
struct KnownProblem {
  enum class Kind { kMissing, kNotRecorded, kNotSearchable, kDriveNotMapped, kUnreadableListings };
  Kind kind = Kind::kMissing;
  int64_t count = 0;
  int64_t new_count = 0;
  char drive = 0;  // kDriveNotMapped
};

struct RunNews {
  bool first_run = false;  // no last run to compare with: every problem is new
  std::vector<NewsItem> items;
  std::vector<KnownProblem> known;
  int64_t newly_missing = 0;
  // A failure that was not there last time: a description not recorded,
  // a drive not mapped, a listing or folder that cannot be read.
  bool new_failures = false;
  // Nothing changed: the run says nothing at all.
  bool Empty() const { return items.empty(); }
};

// What changed from `before` (none: the first run) to `now`. On a first
// run the descriptions added or changed are summed up, not listed.
RunNews NewsSince(const RunRecord* before, const RunRecord& now);

// The news as lines on the console (code page 437), or as JSON lines
// ({"type":"news"}, {"type":"known"}); nothing when it is empty. The
// summary follows from the run's report.
void WriteNews(Console& console, ReportFormat format, const RunNews& news, const RunCounts& counts);

}  // namespace zundral
