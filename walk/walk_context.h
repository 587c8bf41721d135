#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_files.h"
#include "os/result.h"
#include "os/stop_signal.h"
#include "walk/area_exclusion.h"
#include "walk/entry_check.h"
#include "walk/walk_report.h"

namespace zundral {

// What the start-up phases found, read by the walks.
struct WalkSettings {
  std::string shell_directory;       // a DOS path, without a trailing backslash
  std::string data_files_directory;  // a DOS path ending in a backslash
  // kWhole with --full-descriptions.
  DescriptionLength description_length = DescriptionLength::kFirst40;
  AreaExclusions left_out = {};  // areas not walked
};

// True once a stop signal came or the report could not be written: the run
// ends at its next safe point.
inline bool RunAskedToStop(const StopSignal& stop_signal, const WalkReport& report) {
  return stop_signal.Pending() != 0 || report.WriteFailed();
}

class DescriptionStep;  // walk/description_step.h
class StaleLineSweep;   // walk/stale_lines.h

// What the walks work with: the BBS's files, what is done with a present
// file's description (the shell records it, or --check judges it), the
// requests to stop, and the report (a failed write stops the run).
struct WalkTools {
  DosFiles& files;
  DescriptionStep& describe;
  StopSignal& stop_signal;
  WalkReport& report;
  // --check, --remove-stale: the folders' stale DESCRIPT.ION lines; none:
  // not looked for.
  StaleLineSweep* stale_lines = nullptr;

  bool StopRequested() const { return RunAskedToStop(stop_signal, report); }
};

// The counts of a run, shown by the summary. 64 bits wide, so that no run
// is too large to be counted exactly.
struct RunCounts {
  int64_t listings_listed = 0;  // areas in the area list, known once it is opened
  int64_t listings_processed = 0;
  int64_t present_files = 0;
  int64_t missing_files = 0;
  int64_t descriptions_not_recorded = 0;  // the shell could not record one
  int64_t unreadable_listings = 0;        // listings that could not be read whole
  bool area_list_unreadable = false;      // the area list could not be read whole
  int64_t files_on_unmapped_drives = 0;   // neither present nor missing: their drive has no files
  // Neither present nor missing: a directory on their way cannot be searched.
  int64_t files_in_unsearchable_directories = 0;
  // --check, --changed-only, --keep-existing: how the present files'
  // descriptions stand in DESCRIPT.ION before any shell starts (one that
  // would not be recorded counts as not recorded).
  int64_t descriptions_up_to_date = 0;
  int64_t descriptions_would_change = 0;
  int64_t descriptions_would_be_added = 0;
  int64_t descriptions_kept = 0;  // --keep-existing: another description kept; or the listing has none
  // --changed-only, --keep-existing, --since-last-run: what the shell did
  // (descriptions_up_to_date are those it left unchanged).
  int64_t descriptions_added = 0;
  int64_t descriptions_changed = 0;
  // The shell replaced another description that the file's line held.
  int64_t descriptions_replaced = 0;
  int64_t areas_left_out = 0;  // --exclude-area, --exclude-drive
  // DESCRIPT.ION lines whose file is gone: found by --check, removed by
  // --remove-stale.
  int64_t stale_lines_found = 0;
  int64_t stale_lines_removed = 0;

  // A run that completed but failed somewhere ends with its own exit code.
  bool HadFailures() const {
    return descriptions_not_recorded != 0 || unreadable_listings != 0 || area_list_unreadable ||
           files_on_unmapped_drives != 0 || files_in_unsearchable_directories != 0;
  }
};

// Why a walk ended before its end.
struct WalkStop {
  enum class Kind {
    kCannotGoOn,     // the area list cannot be opened; the report holds the message
    kStopRequested,  // a stop signal or a failed report (WalkTools::StopRequested)
  };
  Kind kind = Kind::kStopRequested;
  std::string message;  // kCannotGoOn: the report's message as one line
  // kCannotGoOn: the host path of the file that could not be opened, as it
  // was looked for; empty when not known.
  std::string host_path;

  static WalkStop CannotGoOn(std::string message, std::string host_path = {}) {
    return {Kind::kCannotGoOn, std::move(message), std::move(host_path)};
  }
  static WalkStop Requested() { return {Kind::kStopRequested, {}, {}}; }
};

using WalkStatus = Status<WalkStop>;

}  // namespace zundral
