#pragma once

#include <string>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "driver/run_stop.h"

namespace zundral {

// The BBS data-files directory (a DOS path ending in a backslash), found
// through STATUS.DAT in the current directory. When STATUS.DAT is missing
// or cannot be read whole it writes its message and stops the run.
Result<std::string, RunStop> FindDataFilesDirectory(Console& console, DosFiles& files);

}  // namespace zundral
