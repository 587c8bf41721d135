#pragma once

#include "driver/program_state.h"
#include "platform/break_signal.h"
#include "platform/console.h"
#include "platform/dos_services.h"

namespace zundral {

// What every phase works on: the program-wide state and the platform.
struct Program {
  ProgramState& state;
  Console& console;
  DosServices& dos;
  BreakSignal& ctrl_break;
};

}  // namespace zundral
