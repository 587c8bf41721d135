/*
 * Writes the coloured title piece by piece, checking for an I/O error after each write so that the
 * banner stops at the first failure.
 */
#include "driver/mine.h"

#include "bbsdata/record_file.h"

namespace zundral {
namespace {
constexpr const char* kCreditText = " by the Zundral crew ";
}

void ORVASTITLE(Program& program, std::string NAME, std::string DESCRIPTION, std::string VERSION) {
  Console& console = program.console;
  // A reference, not a copy, so each check sees the error state left by the latest write.
  const PendingIoError& io_error = program.state.INOUTRES;
  console.CLRSCR();
  console.TEXTCOLOR(9);
  console.Write(NAME + " ");
  CheckIoError(io_error);
  console.TEXTCOLOR(15);
  console.Write(DESCRIPTION);
  CheckIoError(io_error);
  console.TEXTCOLOR(14);
  console.Write(kCreditText);
  CheckIoError(io_error);
  console.TEXTCOLOR(15);
  console.WriteLn("v" + VERSION);
  CheckIoError(io_error);
  console.WriteLn();
  CheckIoError(io_error);
  console.NORMVIDEO();
}

}  // namespace zundral
