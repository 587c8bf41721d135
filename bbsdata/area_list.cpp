#include "bbsdata/area_list.h"

#include <array>

#include "bbsdata/record_decoding.h"
#include "bbsdata/record_file.h"
#include "bbsdata/tgrec.h"
#include "listing/listing_walk.h"
#include "platform/run_end.h"

namespace zundral {

void FINDDIRFILE(Program& program) {
  ProgramState& state = program.state;
  Console& console = program.console;
  const std::string list_name = state.GFILESPATH + "UPLOADS.DAT";

  RecordFile UPFILE(program.dos, state.INOUTRES);
  UPFILE.Bind(list_name);
  UPFILE.OpenForReading(ULREC::kSize);
  if (state.INOUTRES.Take() != 0) {
    if (UPFILE.is_open()) {
      UPFILE.Close();
      state.INOUTRES.Take();  // keep the message visible
    }
    console.WriteLn("Could not access " + list_name);
    console.WriteLn();
    throw RunEnd{1};
  }

  const int64_t records = UPFILE.SizeInRecords();
  std::array<uint8_t, ULREC::kSize> UPREC{};
  for (int64_t UPRECNUM = 0; UPRECNUM < records; ++UPRECNUM) {
    if (!UPFILE.Seek(UPRECNUM) || !UPFILE.Read(UPREC)) {
      // The list shrank or the device failed: no stale record is handed on.
      state.INOUTRES.Take();
      console.TEXTCOLOR(4);
      console.WriteLn("Could not read " + list_name);
      state.area_list_unreadable = true;
      break;
    }
    PROCDIRFILE(program, ReadString(UPREC, ULREC::FILENAME), ReadString(UPREC, ULREC::DLPATH));
  }
  UPFILE.Close();
}

}  // namespace zundral
