#pragma once

#include <string>
#include <vector>

#include "driver/program.h"

namespace zundral {

// The whole run, from the banner to the summary; returns the exit code:
// 0 complete, 1 planned stop, 2 complete with failures, 255 Ctrl-Break, or
// a run-time error's number. The console is finished on every path.
int RunZundral(Program& program, const std::vector<std::string>& args);

}  // namespace zundral
