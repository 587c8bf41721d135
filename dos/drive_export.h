#pragma once

// Hands the drive mapping on to the programs this process starts (the shell
// stand-in translates the same DOS paths): sets ZUNDRAL_DRIVE_<X> in the
// process environment, as `env` answers it, for every drive of the map.

#include "dos/dosbox_config.h"
#include "os/environment.h"
#include "os/error_codes.h"
#include "os/result.h"

namespace zundral {

Status<Errno> ExportDriveVariables(const Environment& env, const DriveMap& drives);

}  // namespace zundral
