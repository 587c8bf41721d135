/*
 * Compares two run records and writes the differences as text or JSON lines. NewsSince walks the
 * files and listings of the current record, looks each up by key in the earlier one, and sorts
 * what is new into items and all present problems into sums. Problems that many files share go
 * through GroupedProblems, so that a folder or drive gives one item with a file count. WriteNews
 * then prints the items first and the sums after them, using the helpers that turn each kind into
 * a line or a JSON name.
 */
#include "report/run_news.h"

#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

#include "dos/cp437.h"

namespace zundral {
namespace {

using Json = nlohmann::ordered_json;

// The folder of a file's DOS path, ending in "\".
std::string FolderOf(const std::string& dos_path) {
  // "C:\FILES\GAME.ZIP" gives "C:\FILES\"; a path without a backslash gives an empty folder.
  const size_t last = dos_path.rfind('\\');
  return last == std::string::npos ? std::string() : dos_path.substr(0, last + 1);
}

// The listing name of a RunRecord key.
std::string ListingOfKey(const std::string& key) { return key.substr(0, key.rfind('|')); }
// Takes what follows the last bar, in capitals because RecordedFileKey stores it so. For a key
// without a bar, npos + 1 wraps to 0 and the whole key is returned.
std::string NameOfKey(const std::string& key) { return key.substr(key.rfind('|') + 1); }
// The listing's DOS path of a listing key.
std::string ListingPathOfKey(const std::string& key) { return key.substr(0, key.find('>')); }

// Problems that many files share, counted by folder and reason (or drive),
// in the order first met.
class GroupedProblems {
 public:
  // `index_` maps each group to its position in `order_`, so a repeated group only raises its
  // count. The kind stored here is a placeholder that MoveInto replaces.
  void Add(const std::string& place, const std::string& reason, char drive) {
    const auto key = std::make_tuple(place, reason, drive);
    auto [at, added] = index_.try_emplace(key, order_.size());
    if (added) order_.push_back({NewsItem::Kind::kNewlyMissing, place, {}, reason, {}, drive, 0});
    ++order_[at->second].files;
  }
  // Moves the items out, so it is meant to be called once, after the last Add.
  void MoveInto(NewsItem::Kind kind, std::vector<NewsItem>& items) {
    for (NewsItem& item : order_) {
      item.kind = kind;
      items.push_back(std::move(item));
    }
  }

 private:
  std::map<std::tuple<std::string, std::string, char>, size_t> index_;
  std::vector<NewsItem> order_;
};

std::string Plural(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// For 5 problems, 0 new gives "none new", 2 give "2 new" and 5 give "all new"; a single new one of
// 1 gives just "new".
std::string NewCount(int64_t count, int64_t new_count) {
  if (new_count == 0) return "none new";
  if (new_count == count) return count == 1 ? "new" : "all new";
  return std::to_string(new_count) + " new";
}

// A news line's text (code page 437, as the report's DOS paths and
// descriptions are); a line with a reason ends in ": ", and the reason,
// which names host paths, follows as host text (ItemReason).
std::string ItemLine(const NewsItem& item) {
  using Kind = NewsItem::Kind;
  const std::string files = " (" + Plural(item.files, "file", "files") + ")";
  switch (item.kind) {
    case Kind::kNewlyMissing:
      return "Newly missing: " + item.place;
    case Kind::kBack:
      return "Back: " + item.place;
    case Kind::kDescriptionAdded:
      return "Description added: " + item.place + " = " + item.description;
    case Kind::kDescriptionChanged:
      // The earlier text is added only when there is one, so no empty quotation appears.
      return "Description changed: " + item.place + " = " + item.description +
             (item.previous.empty() ? "" : " (it said \"" + item.previous + "\")");
    case Kind::kDescriptionRemoved:
      return "Description removed: " + item.place + " is no longer in " + item.listing;
    case Kind::kNotRecorded:
      if (item.files == 1) return "Description not recorded: " + item.place + ": ";
      return "Descriptions not recorded in " + item.place + files + ": ";
    case Kind::kNotSearchable:
      return "Folder not searchable: " + item.place + files + ": ";
    case Kind::kDriveNotMapped:
      return std::string("Drive ") + item.drive + ": Not Mapped" + files;
    case Kind::kListingUnreadable:
      return "Could not read " + item.place;
    case Kind::kListingDriveNotMapped:
      return std::string("Drive ") + item.drive + ": Not Mapped: " + item.place;
    case Kind::kAreaListUnreadable:
      return "Could not read the area list";
    case Kind::kStaleLineRemoved:
      return "DESCRIPT.ION line removed, file gone: " + item.place;
    case Kind::kStaleLinesNotRemoved:
      return "DESCRIPT.ION lines of files gone not removed in " + item.place + files + ": ";
  }
  return {};
}

// The kinds chosen here must be those whose ItemLine ends in ": ". A kind added to one place only
// would print a dangling colon or lose its reason.
std::string_view ItemReason(const NewsItem& item) {
  using Kind = NewsItem::Kind;
  const bool has_reason =
      item.kind == Kind::kNotRecorded || item.kind == Kind::kNotSearchable || item.kind == Kind::kStaleLinesNotRemoved;
  return has_reason ? std::string_view(item.reason) : std::string_view();
}

// Gives the total and how much of it is new, such as "5 files missing, 2 new". A drive with
// nothing new says "as before" instead of "none new".
std::string KnownLine(const KnownProblem& known) {
  using Kind = KnownProblem::Kind;
  const std::string news = NewCount(known.count, known.new_count);
  switch (known.kind) {
    case Kind::kMissing:
      return Plural(known.count, "file", "files") + " missing, " + news;
    case Kind::kNotRecorded:
      return Plural(known.count, "description", "descriptions") + " not recorded, " + news;
    case Kind::kNotSearchable:
      return Plural(known.count, "file", "files") + " in folders that cannot be searched, " + news;
    case Kind::kDriveNotMapped:
      return std::string("Drive ") + known.drive + ": Not Mapped (" + Plural(known.count, "file", "files") + "), " +
             (known.new_count == 0 ? "as before" : news);
    case Kind::kUnreadableListings:
      return Plural(known.count, "listing", "listings") + " not read whole, " + news;
  }
  return {};
}

// These strings are the "news" values of the JSON lines, so changing one changes the output format
// for whoever reads it.
const char* ItemKindName(NewsItem::Kind kind) {
  using Kind = NewsItem::Kind;
  switch (kind) {
    case Kind::kNewlyMissing:
      return "newly_missing";
    case Kind::kBack:
      return "back";
    case Kind::kDescriptionAdded:
      return "description_added";
    case Kind::kDescriptionChanged:
      return "description_changed";
    case Kind::kDescriptionRemoved:
      return "description_removed";
    case Kind::kNotRecorded:
      return "not_recorded";
    case Kind::kNotSearchable:
      return "directory_not_searchable";
    case Kind::kDriveNotMapped:
      return "drive_not_mapped";
    case Kind::kListingUnreadable:
      return "listing_unreadable";
    case Kind::kListingDriveNotMapped:
      return "listing_drive_not_mapped";
    case Kind::kAreaListUnreadable:
      return "area_list_unreadable";
    case Kind::kStaleLineRemoved:
      return "stale_line_removed";
    case Kind::kStaleLinesNotRemoved:
      return "stale_lines_not_removed";
  }
  return "";
}

// The "problem" values of the JSON lines; three of them are spelled like the matching news names.
const char* KnownKindName(KnownProblem::Kind kind) {
  using Kind = KnownProblem::Kind;
  switch (kind) {
    case Kind::kMissing:
      return "missing";
    case Kind::kNotRecorded:
      return "not_recorded";
    case Kind::kNotSearchable:
      return "directory_not_searchable";
    case Kind::kDriveNotMapped:
      return "drive_not_mapped";
    case Kind::kUnreadableListings:
      return "unreadable_listings";
  }
  return "";
}

void WriteJsonLine(Console& console, const Json& object) {
  // An indent of -1 keeps the object on one line, and `true` escapes everything beyond ASCII. With
  // `replace`, bytes that are not valid UTF-8, which a reason with host paths may hold, become
  // replacement characters instead of making dump throw.
  console.WriteLine(object.dump(-1, ' ', true, Json::error_handler_t::replace));
}

}  // namespace

// Builds the news from `now` against `before`, where null means a first run. Problems become items
// only when they are new or changed, while the sums count every current one. The items are
// gathered by kind first and joined at the end in the order they are printed.
RunNews NewsSince(const RunRecord* before, const RunRecord& now) {
  using State = RecordedFile::State;
  RunNews news;
  news.first_run = before == nullptr;
  const RunRecord empty;
  // A first run is compared with an empty record, so every problem counts as new. Both operands
  // are const objects, so `last` refers to one of them without a copy, and `empty` has to live as
  // long as it does.
  const RunRecord& last = before ? *before : empty;
  std::vector<NewsItem> missing, back, described;
  GroupedProblems not_recorded, not_searchable, unmapped;
  KnownProblem missing_sum{KnownProblem::Kind::kMissing};
  KnownProblem not_recorded_sum{KnownProblem::Kind::kNotRecorded};
  KnownProblem not_searchable_sum{KnownProblem::Kind::kNotSearchable};
  std::map<char, KnownProblem> unmapped_sums;
  for (const auto& [key, file] : now.files) {
    const auto was = last.files.find(key);
    const RecordedFile* earlier = was == last.files.end() ? nullptr : &was->second;
    // True only when `earlier` is set, so the tests below may use `earlier->` once `!same_state`
    // has failed.
    const bool same_state = earlier && earlier->state == file.state;
    switch (file.state) {
      case State::kMissing:
        ++missing_sum.count;
        if (!same_state) {
          ++missing_sum.new_count;
          missing.push_back({NewsItem::Kind::kNewlyMissing, file.dos_path});
        }
        break;
      case State::kPresent:
        // Only a file that was recorded as missing comes back; one whose drive was not mapped or
        // whose folder could not be searched gives no such item.
        if (earlier && earlier->state == State::kMissing) back.push_back({NewsItem::Kind::kBack, file.dos_path});
        if (!file.problem.empty()) {
          ++not_recorded_sum.count;
          // A different reason is news too: a file that failed before with reason A and now fails
          // with B is counted as new, and so is one that had no problem last time.
          if (!same_state || earlier->problem != file.problem) {
            ++not_recorded_sum.new_count;
            not_recorded.Add(FolderOf(file.dos_path), file.problem, 0);
          }
        } else if (file.change != RecordedFile::Change::kNone && !news.first_run) {
          // Reached only without a problem and after the first run. On a first run WriteNews gives
          // totals instead, so that a large collection does not list each description.
          const bool added = file.change == RecordedFile::Change::kAdded;
          NewsItem item{added ? NewsItem::Kind::kDescriptionAdded : NewsItem::Kind::kDescriptionChanged, file.dos_path,
                        file.description};
          item.previous = file.previous;
          described.push_back(std::move(item));
        }
        break;
      case State::kNotSearchable:
        ++not_searchable_sum.count;
        if (!same_state) {
          ++not_searchable_sum.new_count;
          not_searchable.Add(FolderOf(file.dos_path), file.problem, 0);
        }
        break;
      case State::kDriveNotMapped: {
        // One sum for each drive letter, made when its first file is met, so every sum in the map
        // has a count of at least 1.
        KnownProblem& sum =
            unmapped_sums.try_emplace(file.drive, KnownProblem{KnownProblem::Kind::kDriveNotMapped}).first->second;
        sum.drive = file.drive;
        ++sum.count;
        // The state alone is not enough: a file that moved from one unmapped drive to another is
        // new for the second.
        if (!same_state || earlier->drive != file.drive) {
          ++sum.new_count;
          // Place and reason stay empty so that the drive alone makes the group: 200 files on one
          // drive give one item with a count of 200.
          unmapped.Add({}, {}, file.drive);
        }
        break;
      }
    }
  }
  // Entries gone from a listing that was read this time.
  std::vector<NewsItem> removed;
  for (const auto& [key, file] : last.files) {
    if (now.files.contains(key)) continue;
    const auto listing = now.listings.find(ListingOfKey(key));
    // Entries absent from a listing that was not read, or is not in this record, say nothing about
    // removal and are passed over.
    if (listing == now.listings.end() || listing->second.state != RecordedListing::State::kRead) continue;
    // Both texts come from the key, so the name and the listing path appear in capitals.
    removed.push_back({NewsItem::Kind::kDescriptionRemoved, NameOfKey(key), {}, {}, ListingPathOfKey(key)});
  }
  std::vector<NewsItem> listings;
  KnownProblem unreadable_sum{KnownProblem::Kind::kUnreadableListings};
  for (const auto& [name, listing] : now.listings) {
    if (listing.state == RecordedListing::State::kRead) continue;
    ++unreadable_sum.count;
    const auto was = last.listings.find(name);
    // A listing in the same bad state as last time is only counted. One that went from unreadable
    // to an unmapped drive, or the other way, is news again.
    if (was != last.listings.end() && was->second.state == listing.state) continue;
    ++unreadable_sum.new_count;
    const bool unmapped_drive = listing.state == RecordedListing::State::kDriveNotMapped;
    listings.push_back({unmapped_drive ? NewsItem::Kind::kListingDriveNotMapped : NewsItem::Kind::kListingUnreadable,
                        listing.dos_path,
                        {},
                        {},
                        {},
                        listing.drive});
  }

  GroupedProblems not_cleaned;
  // These are not compared with the earlier record, so each run reports all of its own failed
  // removals, grouped by folder and reason.
  for (const auto& [path, reason] : now.stale_lines_not_removed) not_cleaned.Add(FolderOf(path), reason, 0);

  std::vector<NewsItem>& items = news.items;
  // From here on the order of the statements is the order of the output.
  if (now.area_list_unreadable && !last.area_list_unreadable) items.push_back({NewsItem::Kind::kAreaListUnreadable});
  unmapped.MoveInto(NewsItem::Kind::kDriveNotMapped, items);
  items.insert(items.end(), listings.begin(), listings.end());
  not_searchable.MoveInto(NewsItem::Kind::kNotSearchable, items);
  not_recorded.MoveInto(NewsItem::Kind::kNotRecorded, items);
  // Must stay between these steps: it counts the area list, drives, listings, folders and
  // descriptions added above, but not the stale lines or missing files that follow. Moving an item
  // kind across this line changes the flag.
  news.new_failures = !items.empty();
  not_cleaned.MoveInto(NewsItem::Kind::kStaleLinesNotRemoved, items);
  items.insert(items.end(), missing.begin(), missing.end());
  items.insert(items.end(), back.begin(), back.end());
  items.insert(items.end(), described.begin(), described.end());
  items.insert(items.end(), removed.begin(), removed.end());
  for (const std::string& path : now.stale_lines_removed) items.push_back({NewsItem::Kind::kStaleLineRemoved, path});
  // Kept apart from `new_failures`, which does not cover missing files.
  news.newly_missing = missing_sum.new_count;

  // A sum with nothing to count is left out, while one whose problems are all old stays in, so
  // known problems are still mentioned.
  for (const KnownProblem& sum : {missing_sum, not_recorded_sum, not_searchable_sum, unreadable_sum})
    if (sum.count != 0) news.known.push_back(sum);
  for (const auto& [drive, sum] : unmapped_sums) news.known.push_back(sum);
  return news;
}

// Writes nothing at all for empty news. The JSON form has neither the heading nor the first run's
// description totals, and returns before the text form begins.
void WriteNews(Console& console, ReportFormat format, const RunNews& news, const RunCounts& counts) {
  if (news.Empty()) return;
  if (format == ReportFormat::kJsonLines) {
    for (const NewsItem& item : news.items) {
      Json line;
      line["type"] = "news";
      line["news"] = ItemKindName(item.kind);
      // A removed entry has only its bare file name, so it goes under "name" instead of "path". An
      // item without a place, such as one for a drive, gets neither.
      if (!item.place.empty())
        line[item.kind == NewsItem::Kind::kDescriptionRemoved ? "name" : "path"] = Cp437AsUtf8(item.place);
      if (!item.listing.empty()) line["listing"] = Cp437AsUtf8(item.listing);
      if (item.kind == NewsItem::Kind::kDescriptionAdded || item.kind == NewsItem::Kind::kDescriptionChanged)
        line["description"] = Cp437AsUtf8(item.description);
      if (!item.previous.empty()) line["previous_description"] = Cp437AsUtf8(item.previous);
      // Not converted like the fields above, because a reason is host text and not code page 437.
      if (!item.reason.empty()) line["reason"] = item.reason;
      if (item.drive != 0) line["drive"] = std::string(1, item.drive);
      line["files"] = item.files;
      WriteJsonLine(console, line);
    }
    for (const KnownProblem& known : news.known) {
      Json line;
      line["type"] = "known";
      line["problem"] = KnownKindName(known.kind);
      if (known.drive != 0) line["drive"] = std::string(1, known.drive);
      line["count"] = known.count;
      line["new"] = known.new_count;
      WriteJsonLine(console, line);
    }
    return;
  }
  console.WriteLine(news.first_run ? "ZUNDRAL: first run with this state file; what it found:"
                                   : "ZUNDRAL: news since the last run:");
  for (const NewsItem& item : news.items) {
    // A line is written in up to two parts, as the DOS text and the host text need different
    // output calls. The second part is empty for kinds without a reason, and the line ends only
    // after both.
    console.Write(ItemLine(item));
    console.WriteHostText(ItemReason(item));
    console.WriteLine();
  }
  // Stands in for the items that NewsSince leaves out on a first run. With 3 added and none
  // changed it reads "3 descriptions added, 0 changed".
  if (news.first_run && (counts.descriptions_added != 0 || counts.descriptions_changed != 0))
    console.WriteLine(Plural(counts.descriptions_added, "description", "descriptions") + " added, " +
                      std::to_string(counts.descriptions_changed) + " changed");
  if (!news.known.empty()) {
    console.WriteLine();
    for (const KnownProblem& known : news.known) console.WriteLine(KnownLine(known));
  }
  console.WriteLine();
}

}  // namespace zundral
