#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "walk/run_context.h"

namespace zundral {

// The first argument, or none when it is missing or holds nothing but
// blanks and control characters.
std::optional<std::string> FirstArgument(const std::vector<std::string>& args);

// The four lines of the usage text.
void WriteUsage(Console& console);

// Takes the shell directory from the first argument (less one trailing
// backslash) into the run, and makes sure the shell's files are there and
// that its 4DOS.COM can be started here. Without an argument, or without a
// shell to start, it writes its message and stops the run; a 4DOS.COM that
// this system cannot start is answered with the stand-in that came with
// the program, `installed_shell_directory` (when known).
PhaseStatus CheckShellArgument(RunContext& run, const std::vector<std::string>& args,
                               const std::string& installed_shell_directory = "");

}  // namespace zundral
