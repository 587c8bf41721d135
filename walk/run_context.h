#pragma once

#include <cstdint>
#include <string>

#include "dos/console.h"
#include "dos/dos_services.h"
#include "os/stop_signal.h"
#include "os/result.h"

namespace zundral {

// The counts of a run, shown by the summary. Wider than the BBS's 16 bits
// so that large runs are counted exactly.
struct RunCounts {
  int64_t listings_processed = 0;
  int64_t present_files = 0;
  int64_t missing_files = 0;
  int64_t descriptions_not_recorded = 0;  // the shell could not record one
  int64_t unreadable_listings = 0;        // listings that could not be read whole
  bool area_list_unreadable = false;      // the walk of the area list stopped early

  // A run that completed but failed somewhere ends with its own exit code.
  bool HadFailures() const {
    return descriptions_not_recorded != 0 || unreadable_listings != 0 || area_list_unreadable;
  }
};

// What the phases of a run share: the platform, the settings that earlier
// phases found, and the counts.
struct RunContext {
  Console& console;
  DosServices& dos;
  StopSignal& stop_signal;
  std::string shell_directory;       // without a trailing backslash
  std::string data_files_directory;  // ending in a backslash
  RunCounts counts;

  // True once a stop signal came or the report could not be written: the
  // run ends at its next safe point.
  bool StopRequested() const { return stop_signal.Pending() != 0 || console.OutputFailure().has_value(); }
};

// Why a phase ended the run early.
struct RunStop {
  enum class Kind {
    kPlanned,    // the run cannot go on; the report holds the message
    kRequested,  // a stop signal or a failed report (RunContext::StopRequested)
  };
  Kind kind = Kind::kPlanned;
  std::string reason;  // kPlanned: the message as one line

  static RunStop Planned(std::string reason) { return {Kind::kPlanned, std::move(reason)}; }
  static RunStop Requested() { return {Kind::kRequested, {}}; }
};

using PhaseStatus = Status<RunStop>;

}  // namespace zundral
