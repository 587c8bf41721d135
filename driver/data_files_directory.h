#pragma once

#include <string>

#include "dos/dos_files.h"
#include "driver/run_stop.h"
#include "report/run_report.h"

namespace zundral {

// The BBS data-files directory (a DOS path ending in a backslash), found
// through STATUS.DAT in the current directory. When STATUS.DAT is missing
// or cannot be read whole the report says so and the run stops.
Result<std::string, RunStop> FindDataFilesDirectory(RunReport& report, DosFiles& files);

}  // namespace zundral
