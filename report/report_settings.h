#pragma once

namespace zundral {

// The report's form.
enum class ReportFormat {
  kConsole,    // the coloured report on the console
  kJsonLines,  // --json: one JSON object a line
};

// What the options ask of the run's report.
struct ReportSettings {
  ReportFormat format = ReportFormat::kConsole;
  bool problems_only = false;  // --missing-only
  bool check = false;          // --check (and --changed-only): the summary carries its counts
  bool clear_screen = true;    // false with --no-clear
  bool kept = false;           // --keep-existing: the summary carries the count of descriptions kept
  // --changed-only, --keep-existing, --since-last-run: the summary carries
  // the counts of what the run did in place of --check's.
  bool did = false;
};

}  // namespace zundral
