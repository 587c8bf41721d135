#pragma once

#include "driver/program.h"

namespace zundral {

// Walks UPLOADS.DAT in GFILESPATH and hands every area, in record order,
// to the listing walk. Stops the run (exit code 1) when the list cannot be
// opened; a record that cannot be read whole ends the walk with a message.
void FINDDIRFILE(Program& program);

}  // namespace zundral
