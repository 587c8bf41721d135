/*
 * Creates the one report that fits the chosen format and, when only problems are wanted, a filter
 * that passes events on to it.
 */
#include "report/chosen_report.h"

#include "report/console_report.h"
#include "report/json_lines_report.h"

namespace zundral {

ChosenReport::ChosenReport(Console& console, const ReportSettings& settings) {
  switch (settings.format) {
    case ReportFormat::kConsole:
      full_ = std::make_unique<ConsoleReport>(console, settings);
      break;
    case ReportFormat::kJsonLines:
      full_ = std::make_unique<JsonLinesReport>(console, settings);
      break;
  }
  // The filter is given a reference to *full_, so full_ must be set by then.
  if (settings.problems_only) filter_ = std::make_unique<MissingOnlyReport>(*full_);
}

ConsoleMode ReportConsoleMode(const ReportSettings& settings, const ConsoleMode& screen_mode) {
  // For JSON, the fields other than line_by_line take their defaults.
  return settings.format == ReportFormat::kJsonLines ? ConsoleMode{.line_by_line = screen_mode.line_by_line}
                                                     : screen_mode;
}

}  // namespace zundral
