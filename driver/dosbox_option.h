#pragma once

// The DOSBox configuration of a run: `--dosbox-conf FILE` (or
// `--dosbox-conf=FILE`) before the shell directory, or else the file named
// by ZUNDRAL_DOSBOX_CONF when it is set and not empty. Its mounts map the
// drives that no ZUNDRAL_DRIVE_<X> maps (see dos/dosbox_config.h).

#include <string>
#include <vector>

#include "dos/dosbox_config.h"
#include "os/environment.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

struct DosboxOption {
  std::vector<std::string> args;   // the arguments left for the run
  DriveMap drives;                 // empty when no configuration is named
  std::vector<std::string> notes;  // lines for standard error: skipped mounts
};

// The arguments without the option, and the configuration's drives; or the
// one line for standard error when the option lacks its file or the file
// cannot be read or mounts no directory (the run then ends with exit 1).
Result<DosboxOption, std::string> TakeDosboxOption(const std::vector<std::string>& args, const Environment& env,
                                                   HostFileSystem& fs);

}  // namespace zundral
