/*
 * Writes the closing totals to the console from the counts in the program's state, which it only
 * reads.
 */
#include "driver/summary.h"

namespace zundral {

void DONE(Program& program) {
  const ProgramState& state = program.state;
  Console& console = program.console;
  console.TEXTCOLOR(10);
  console.WriteLn("ZUNDRAL Finished!");
  console.WriteLn();
  console.TEXTCOLOR(15);
  // Labels of 29 characters, so the counts line up in column 30.
  console.WriteLn("Total *.DIR Files Processed: " + std::to_string(state.TOTALDIRS));
  console.WriteLn("       Total Good Filenames: " + std::to_string(state.TOTALGOOD));
  console.WriteLn("   Total Non-Existing Files: " + std::to_string(state.TOTALBAD));
  // A zero count drops its row: 0 unrecorded descriptions and 2 unreadable files give four rows of
  // counts.
  if (state.descriptions_not_recorded != 0)
    console.WriteLn("  Descriptions Not Recorded: " + std::to_string(state.descriptions_not_recorded));
  if (state.unreadable_dir_files != 0)
    console.WriteLn("     Unreadable *.DIR Files: " + std::to_string(state.unreadable_dir_files));
  console.WriteLn();
  // Comes last, so the colour set above does not carry over into later output.
  console.NORMVIDEO();
}

}  // namespace zundral
