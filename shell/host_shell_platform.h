#pragma once

// The shell's own command tail, for the stand-in's main(): on Windows the
// tail comes from GetCommandLineW, as the program that started the shell
// wrote it; on POSIX it is the arguments joined with blanks.

#include <string>

#include "command_tail/command_tail.h"

#ifdef _WIN32
#include "os/win32_process.h"
#endif

namespace zundral {

#ifdef _WIN32
inline std::string OwnCommandTail(int, char**) { return CommandTailOfThisProcess(); }
#else
inline std::string OwnCommandTail(int argc, char** argv) { return JoinArguments(argc, argv); }
#endif

}  // namespace zundral
