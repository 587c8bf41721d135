#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/program.h"

namespace zundral {

// The first argument, or none when it is missing or holds nothing but
// blanks and control characters.
std::optional<std::string> FirstArgument(const std::vector<std::string>& args);

// The four lines of the usage text.
void WriteUsage(Console& console);

// Zeroes the run counters, takes DOSPATH from the first argument (less one
// trailing backslash) and makes sure the shell's files are there; stops the
// run with exit code 1 otherwise.
void CHECKPARM(Program& program, const std::vector<std::string>& args);

}  // namespace zundral
