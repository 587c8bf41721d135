#pragma once

#include <string>

#include "dos/console.h"

namespace zundral {

// The help of `zundral --help`: what the program does, the usage with
// examples, every option, the environment, the exit codes and the
// directory of the shell stand-in that came with the program
// (`installed_shell_directory`; not named when empty).
void WriteHelp(Console& console, const std::string& installed_shell_directory);

}  // namespace zundral
