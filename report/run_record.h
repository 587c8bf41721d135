#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "walk/walk_report.h"

namespace zundral {

// What one run found, as --since-last-run keeps it from one run to the
// next: every listed file's state and every listing's. Text is as the
// BBS's files hold it (code page 437).
struct RecordedFile {
  enum class State { kPresent, kMissing, kDriveNotMapped, kNotSearchable };
  State state = State::kPresent;
  std::string dos_path;     // where it was looked for
  std::string description;  // the listing's, as cleaned
  // kPresent: why its description was not recorded; empty when it was (or
  // was up to date). kNotSearchable: the system's reason.
  std::string problem;
  char drive = 0;  // kDriveNotMapped
  // This run only (never kept): what recording did to DESCRIPT.ION.
  enum class Change { kNone, kAdded, kChanged };
  Change change = Change::kNone;
  // This run only: kChanged, the other text the line held (code page 437).
  std::string previous = {};
};

struct RecordedListing {
  enum class State { kRead, kUnreadable, kDriveNotMapped };
  State state = State::kRead;
  std::string dos_path;
  char drive = 0;  // kDriveNotMapped
};

struct RunRecord {
  // By listing key and file name in upper case: "C:\BBS\GFILES\AREA1.DIR>C:\FILES\|FILE.ZIP".
  std::map<std::string, RecordedFile> files;
  // By listing key: the listing's DOS path and the download directory of
  // its area, in upper case.
  std::map<std::string, RecordedListing> listings;
  bool area_list_unreadable = false;
  // This run only (never kept): the DOS paths whose stale DESCRIPT.ION
  // lines --remove-stale removed, and those it could not, with why.
  std::vector<std::string> stale_lines_removed;
  std::vector<std::pair<std::string, std::string>> stale_lines_not_removed;
  // This run only: the areas left out on purpose, as the walk said them.
  struct LeftOut {
    std::string area_name, listing_name, why;
    int64_t number = 0;
    LeftOutArea View() const { return {area_name, number, listing_name, why}; }
  };
  std::vector<LeftOut> left_out;
};

// The key of a listing's file in RunRecord::files.
std::string RecordedFileKey(std::string_view listing_key, std::string_view file_name);

}  // namespace zundral
