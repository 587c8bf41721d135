/*
 * Prints the closing summary of a run as right-aligned labels, each followed by its count. Three
 * rows are always there; the others depend on the caller's flags or on a count that is not zero,
 * so a plain run without trouble stays short. The function only reads the counts and changes
 * nothing but the console, whose colour it sets back at the end.
 */
#include "report/summary.h"

#include <string>

namespace zundral {

void WriteRunSummary(Console& console, const RunCounts& counts, bool check, bool kept, bool did,
                     std::span<const std::string> left_out) {
  console.SetColour(Colour::kLightGreen);
  console.WriteLine("ZUNDRAL Finished!");
  console.WriteLine();
  console.SetColour(Colour::kWhite);
  // Labels of 29 characters, so the counts line up in column 30.
  console.WriteLine("Total *.DIR Files Processed: " + std::to_string(counts.listings_processed));
  console.WriteLine("       Total Good Filenames: " + std::to_string(counts.present_files));
  console.WriteLine("   Total Non-Existing Files: " + std::to_string(counts.missing_files));
  // Rows for failures appear only when there were some.
  if (counts.files_on_unmapped_drives != 0)
    console.WriteLine("   Files On Unmapped Drives: " + std::to_string(counts.files_on_unmapped_drives));
  if (counts.files_in_unsearchable_directories != 0)
    console.WriteLine(" Files In Unsearchable Dirs: " + std::to_string(counts.files_in_unsearchable_directories));
  if (counts.descriptions_not_recorded != 0)
    console.WriteLine("  Descriptions Not Recorded: " + std::to_string(counts.descriptions_not_recorded));
  if (counts.unreadable_listings != 0)
    console.WriteLine("     Unreadable *.DIR Files: " + std::to_string(counts.unreadable_listings));
  // With `did` the replaced count has its own row further down, even at zero, so it is skipped
  // here to avoid printing it twice.
  if (!did && counts.descriptions_replaced != 0)
    console.WriteLine("      Descriptions Replaced: " + std::to_string(counts.descriptions_replaced));
  if (check) {
    console.WriteLine("    Descriptions Up To Date: " + std::to_string(counts.descriptions_up_to_date));
    console.WriteLine("  Descriptions Would Change: " + std::to_string(counts.descriptions_would_change));
    console.WriteLine("   Descriptions To Be Added: " + std::to_string(counts.descriptions_would_be_added));
  }
  if (did) {
    console.WriteLine("         Descriptions Added: " + std::to_string(counts.descriptions_added));
    console.WriteLine("       Descriptions Changed: " + std::to_string(counts.descriptions_changed));
    console.WriteLine("      Descriptions Replaced: " + std::to_string(counts.descriptions_replaced));
    // The same count as "Up To Date" above; with both `check` and `did` it appears under each
    // label.
    console.WriteLine("     Descriptions Unchanged: " + std::to_string(counts.descriptions_up_to_date));
  }
  if (counts.stale_lines_found != 0)
    console.WriteLine("   Stale DESCRIPT.ION Lines: " + std::to_string(counts.stale_lines_found));
  if (counts.stale_lines_removed != 0)
    console.WriteLine("        Stale Lines Removed: " + std::to_string(counts.stale_lines_removed));
  // With `kept` the row is shown even at zero, otherwise only when something was kept.
  if (kept || counts.descriptions_kept != 0)
    console.WriteLine("          Descriptions Kept: " + std::to_string(counts.descriptions_kept));
  if (counts.areas_left_out != 0) {
    std::string names;
    // The separator goes before each name once `names` holds text, so two areas A and B end the
    // row as "2 (A, B)". With no names the number stands alone.
    for (const std::string& name : left_out) names += (names.empty() ? "" : ", ") + name;
    console.WriteLine("             Areas Left Out: " + std::to_string(counts.areas_left_out) +
                      (names.empty() ? "" : " (" + names + ")"));
  }
  console.WriteLine();
  console.RestoreNormalColour();
}

}  // namespace zundral
