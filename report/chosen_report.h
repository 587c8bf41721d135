#pragma once

#include <memory>

#include "dos/console.h"
#include "report/missing_only_report.h"
#include "report/note_lines_report.h"
#include "report/report_settings.h"
#include "report/run_report.h"

namespace zundral {

// The run's report as the settings ask: the console report or JSON lines on
// `console`, with the walk's notes on standard error (NoteLinesReport,
// through `write_error_line`), behind the --missing-only filter when only
// the problems are asked for.
class ChosenReport {
 public:
  ChosenReport(Console& console, const ReportSettings& settings, NoteLinesReport::WriteLine write_error_line);
  RunReport& Report() { return filter_ ? static_cast<RunReport&>(*filter_) : *with_notes_; }

 private:
  std::unique_ptr<RunReport> full_;
  std::unique_ptr<NoteLinesReport> with_notes_;
  std::unique_ptr<MissingOnlyReport> filter_;
};

// The console mode the report needs, given the mode for the screen or file
// standard output is: JSON lines go out plain (no colours, no cursor
// moves, "\n" line ends), line by line on a terminal as the report.
ConsoleMode ReportConsoleMode(const ReportSettings& settings, const ConsoleMode& screen_mode);

}  // namespace zundral
