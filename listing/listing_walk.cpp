#include "listing/listing_walk.h"

#include <array>

#include "bbsdata/record_decoding.h"
#include "bbsdata/record_file.h"
#include "bbsdata/tgrec.h"
#include "listing/description_command.h"
#include "listing/listing_entry.h"

namespace zundral {
namespace {

constexpr int kReportColumn = 15;

// Two blanks and the name in white, " = " in light gray at column 15.
void WriteReportStart(Console& console, const std::string& FILENAME) {
  console.TEXTCOLOR(15);
  console.Write("  " + FILENAME);
  console.TEXTCOLOR(7);
  console.GOTOXY(kReportColumn, console.WHEREY());
  console.Write(" = ");
}

}  // namespace

void PROCDIRFILE(Program& program, std::string DIRFILENAME, std::string FILEPATH) {
  ProgramState& state = program.state;
  Console& console = program.console;

  console.TEXTCOLOR(14);
  DIRFILENAME += ".DIR";
  console.WriteLn("Processing *.DIR file: " + DIRFILENAME);
  console.WriteLn();

  RecordFile DIRFILE(program.dos, state.INOUTRES);
  std::array<uint8_t, ULFREC::kSize> DIRREC{};
  DIRFILE.Bind(state.GFILESPATH + DIRFILENAME);
  bool whole = DIRFILE.OpenForReading(ULFREC::kSize) && DIRFILE.Seek(0) && DIRFILE.Read(DIRREC);
  if (whole) {
    const int16_t TOTALRECS = ReadInt16(DIRREC, ULFREC::BLOCKS);
    for (int RECNUM = 1; RECNUM <= TOTALRECS; ++RECNUM) {
      if (!DIRFILE.Seek(RECNUM) || !DIRFILE.Read(DIRREC)) {
        whole = false;  // fewer entries than the header counts
        break;
      }
      const std::string DESC = CleanDescription(ReadString(DIRREC, ULFREC::DESCRIPTION));
      if (FILEPATH.empty() || FILEPATH.back() != '\\') FILEPATH += '\\';
      const std::string FILENAME = CleanFileName(ReadString(DIRREC, ULFREC::FILENAME));

      // A name that cannot name a file of this directory is never looked
      // for nor described: it is reported missing.
      if (NamesDescribableFile(FILEPATH, FILENAME) && program.dos.EXIST(FILEPATH + FILENAME)) {
        ++state.TOTALGOOD;
        WriteReportStart(console, FILENAME);
        console.TEXTCOLOR(9);
        console.WriteLn(DESC);
        RunDescriptionCommand(program, FILEPATH, FILENAME, DESC);
      } else {
        ++state.TOTALBAD;
        WriteReportStart(console, FILENAME);
        console.TEXTCOLOR(4);
        console.WriteLn("File Does Not Actually Exist!");
      }
    }
  }
  if (DIRFILE.is_open() && !DIRFILE.Close()) whole = false;

  if (whole) {
    ++state.TOTALDIRS;
  } else {
    // Taken first, so that this line and the rest of the run are shown.
    state.INOUTRES.Take();
    ++state.unreadable_dir_files;
    console.TEXTCOLOR(4);
    console.WriteLn("Could not read " + state.GFILESPATH + DIRFILENAME);
  }
  console.WriteLn();
}

}  // namespace zundral
