/*
 * Builds the run's report as a chain: the format's own report innermost, the notes report around
 * it and, for problems only, the filter outermost.
 */
#include "report/chosen_report.h"

#include "report/console_report.h"
#include "report/json_lines_report.h"

namespace zundral {

ChosenReport::ChosenReport(Console& console, const ReportSettings& settings,
                           NoteLinesReport::WriteLine write_error_line) {
  switch (settings.format) {
    case ReportFormat::kConsole:
      full_ = std::make_unique<ConsoleReport>(console, settings);
      break;
    case ReportFormat::kJsonLines:
      full_ = std::make_unique<JsonLinesReport>(console, settings);
      break;
  }
  // Each wrapper is given a reference to the report inside it, so the inner one must exist first
  // and live as long.
  with_notes_ = std::make_unique<NoteLinesReport>(*full_, std::move(write_error_line));
  if (settings.problems_only) filter_ = std::make_unique<MissingOnlyReport>(*with_notes_);
}

ConsoleMode ReportConsoleMode(const ReportSettings& settings, const ConsoleMode& screen_mode) {
  return settings.format == ReportFormat::kJsonLines ? ConsoleMode{.line_by_line = screen_mode.line_by_line}
                                                     : screen_mode;
}

}  // namespace zundral
