#pragma once

#include <string_view>

#include "walk/walk_context.h"
#include "walk/walk_report.h"

namespace zundral {

// How a run stopped early, as its report says it.
struct ReportedStop {
  enum class Kind {
    kPlanned,      // a phase cannot go on: `reason` is its message, already
                   // in the report (CannotStart, AreaListNotOpened)
    kInterrupted,  // Ctrl-C, SIGINT or SIGQUIT
    kSignal,       // another stop signal: `reason` names it
  };
  Kind kind = Kind::kPlanned;
  std::string_view reason;     // code page 437
  std::string_view host_text;  // kPlanned: host text (a host path) that ends the reason
};

// Why a start-up phase cannot go on, as the report shows it before the run
// stops.
struct StartUpProblem {
  enum class Kind {
    kNoShellDirectory,   // one usage: with no option given the DOS program's usage text,
                         // then where to learn more and where the stand-in is (`host_text`,
                         // a shell word; none when empty); with options (`options_given`)
                         // zundral's usage line and an example with `host_text`
    kCannotGoOn,         // `text`
    kShellNotRunnable,   // `text`, then the stand-in to use instead, `host_text` (none when empty)
    kNotInBbsDirectory,  // `text`, then where the program must be started
  };
  Kind kind = Kind::kCannotGoOn;
  std::string_view text = {};       // code page 437
  std::string_view host_text = {};  // host text (UTF-8 on Linux)
  bool options_given = false;       // kNoShellDirectory
};

// --missing-only: every file of a listing (two or more) has one and the
// same problem, said once in place of a line each.
struct SharedProblem {
  enum class Kind {
    kDriveNotMapped,      // `drive` has no files
    kNotSearchable,       // `directory` cannot be searched, for `reason`
    kNotRecorded,         // the shell did not record their descriptions, for `reason`
    kWouldNotBeRecorded,  // --check: the shell would not, for `reason`
  };
  Kind kind = Kind::kDriveNotMapped;
  int64_t files = 0;
  char drive = 0;
  std::string_view directory = {};  // a host path
  std::string_view reason = {};
};

// The whole run's report: the banner, the start-up phases' messages, every
// listing line (the walk's part, WalkReport), a stop and the summary. A
// report only writes; what it writes comes in the values handed to it.
// The console report, the --missing-only filter and the JSON lines report
// implement it; ChosenReport picks them as the options ask.
class RunReport : public WalkReport {
 public:
  // The title banner, first of the run.
  virtual void Banner() = 0;
  // A start-up phase cannot go on: its message, before the run stops.
  virtual void CannotStart(const StartUpProblem& problem) = 0;
  // The host folder of the board's data files (STATUS.DAT's data-files
  // directory), first of the report once it is known: which board's files
  // the run reads.
  virtual void DataFiles(std::string_view host_folder) = 0;
  virtual void Stop(const ReportedStop& stop) = 0;
  // Said in place of each of a listing's files (MissingOnlyReport).
  virtual void FilesWithOneProblem(const SharedProblem& problem) = 0;
  // The counts at the end of a complete run.
  virtual void Summary(const RunCounts& counts) = 0;
};

}  // namespace zundral
