#pragma once

#include <string_view>

#include "dos/console.h"
#include "walk/walk_context.h"
#include "walk/walk_report.h"

namespace zundral {

// How a run stopped early, as its report says it.
struct ReportedStop {
  enum class Kind {
    kPlanned,      // a phase cannot go on: `reason` is its message, already
                   // written on the report's message console
    kInterrupted,  // Ctrl-C, SIGINT or SIGQUIT
    kSignal,       // another stop signal: `reason` names it
  };
  Kind kind = Kind::kPlanned;
  std::string_view reason;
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
  // Where the start-up phases write their messages (a phase that cannot go
  // on writes its message there, then stops the run).
  virtual Console& MessageConsole() = 0;
  virtual void Stop(const ReportedStop& stop) = 0;
  // The counts at the end of a complete run.
  virtual void Summary(const RunCounts& counts) = 0;
};

}  // namespace zundral
