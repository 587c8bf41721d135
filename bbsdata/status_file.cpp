#include "bbsdata/status_file.h"

#include <array>

#include "bbsdata/record_decoding.h"
#include "bbsdata/record_file.h"
#include "bbsdata/tgrec.h"
#include "platform/run_end.h"

namespace zundral {
namespace {

[[noreturn]] void Stop(Program& program) {
  program.console.NORMVIDEO();
  throw RunEnd{1};
}

}  // namespace

void GETSTATUSDAT(Program& program) {
  Console& console = program.console;
  if (!program.dos.EXIST("STATUS.DAT")) {
    console.WriteLn("Could Not Find STATUS.DAT File...");
    console.WriteLn();
    console.WriteLn("You must run ZUNDRAL from your main BBS directory");
    console.WriteLn();
    Stop(program);
  }

  RecordFile STATFILE(program.dos, program.state.INOUTRES);
  std::array<uint8_t, SYSTATREC::kSize> STATREC{};
  STATFILE.Bind("STATUS.DAT");
  const bool read = STATFILE.OpenForReading(SYSTATREC::kSize) && STATFILE.Read(STATREC);
  if (STATFILE.is_open()) STATFILE.Close();
  if (!read) {
    // No value of a record that was not read whole is used.
    program.state.INOUTRES.Take();
    console.WriteLn("Could Not Read STATUS.DAT File...");
    console.WriteLn();
    Stop(program);
  }

  // Always ends in a backslash, even after 79 characters.
  std::string& GFILESPATH = program.state.GFILESPATH;
  GFILESPATH = ReadString(STATREC, SYSTATREC::GFILEPATH);
  if (GFILESPATH.empty() || GFILESPATH.back() != '\\') GFILESPATH += '\\';
}

}  // namespace zundral
